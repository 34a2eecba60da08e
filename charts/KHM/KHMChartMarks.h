#pragma once

class QGraphicsItem;
class QWidget;

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;
class ZKHMMarksStore;
class ZKHMMarksTable;

// The marks of one KHM chart view: its marks store and its on-chart marks
// table, built with the view's components and driven by the view through
// the calls below. Every call does nothing while there are no marks.
class KHMChartMarks {
public:
    explicit KHMChartMarks(ZKHMChartView* chart_view);
    ~KHMChartMarks();
    KHMChartMarks(const KHMChartMarks&) = delete;
    KHMChartMarks& operator=(const KHMChartMarks&) = delete;

    // Builds the store and the table; the view puts tableWidget() into its
    // scene.
    void create();
    // Deletes the store; the table belongs to the scene item that holds it.
    void destroy();

    ZKHMMarksStore* store() const { return _store; }
    ZKHMMarksTable* table() const { return _table; }
    QWidget* tableWidget() const;

    void switchOn();
    void switchOff();

    // The table re-places itself, moves the automatic min/max marks, rebuilds
    // its text, follows a range change, takes a theme.
    void updateGeometry();
    void updateAutoMarks();
    void updateText();
    void updateMarksOnRangeChange();
    void applyTheme(int theme_index);

    // Inside the view's group.
    void generateDefaultSettings(ZCore::ZSettings& settings);
    // A store whose stored marks are not restored yet leaves them in the
    // profile.
    void saveSettings(ZCore::ZSettings& settings, bool store_restored);
    void restoreTableSettings(ZCore::ZSettings& settings);
    void restoreStoreSettings(ZCore::ZSettings& settings);

    // A press on a mark selects it; false when the item is no mark.
    bool selectMarkAt(QGraphicsItem* item);
    void createMark(double freq_mhz);

private:
    ZKHMChartView* _chart_view = nullptr;
    ZKHMMarksStore* _store = nullptr;
    ZKHMMarksTable* _table = nullptr;
};

} // namespace KHM
} // namespace ZChart
