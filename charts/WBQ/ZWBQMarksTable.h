#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"

#include <QFont>
#include <QPair>
#include <QVector>
#include <QWidget>

class QLabel;

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;
class ZWBQMarksStore;

// The read-out panel in the top-right corner of a WBQ chart view: one block
// of text per mark, shown while the view has marks.
class ZWBQMarksTable : public QWidget, public ZCore::ITaggable, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    explicit ZWBQMarksTable(ZWBQChartView* chart_view);
    ~ZWBQMarksTable() override;

    QString tag() const override;

    // 0 light (black text), any other dark (white text).
    void applyTheme(int theme_index);
    // Marks follow the scan; text rebuilt.
    void updateMarksOnScan();
    // Marks re-placed after a range change.
    void resyncMarks();
    void updatePos();
    void updateHeight();
    void updateText();

    QLabel* label() const { return _label; }
    quint16 getFontSize() const { return _font_size; }

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalMarksUpdatedPos();

public slots:
    void slotLangLoaded();
    void slotMarkUpdated();
    void slotMarkChangedPos();
    void slotMarkCreated(int new_mark_index);
    void slotMarkRemoving(int removing_mark_index);
    void slotMarksListBecameEmpty();

private:
    void buildLayout();
    void connectSignals();
    void applyFontSize();
    int heightFor(int label_height) const;
    static bool placeAutoMark(ZWBQMark* mark, QVector<QVector<int>>& peaks, const QVector<QPair<int, int>>& min_max);

    ZWBQChartView* _chart_view = nullptr;
    ZWBQMarksStore* _marks_store = nullptr;
    int _right_margin = 10;
    int _vertical_margin = 10;
    QLabel* _label = nullptr;
    quint16 _font_size = 9;
    QFont _font;
    int _theme_index = 1;
};

} // namespace WBQ
} // namespace ZChart
