#pragma once

#include "ui/controllers/abstract/APgMarkers.h"

namespace ZChart {
namespace WBQ {
class ZWBQChartView;
class ZWBQMarksStore;
} // namespace WBQ
} // namespace ZChart
namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
} // namespace WBQ
} // namespace ZData
namespace Ui {
namespace Components {
namespace WBQ {
class WBQMarkToolbox;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace WBQ {

// The markers page: adds marks at a typed value to the selected chart view,
// picks the series for new marks, shows or removes all marks and lists one
// toolbox per mark of the view's store. The store keeps the marks; the page
// follows it.
class PCWBQMarkers : public Abstract::APgMarkers {
    Q_OBJECT
public:
    PCWBQMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQMarkers() override;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The toolboxes in list order.
    QList<Ui::Components::WBQ::WBQMarkToolbox*> markToolboxes() const;

public slots:
    void slotLoadedTrace(int new_trace_data_index);
    void slotSelectedNewChartView();
    void slotUiChangedAddMarkSeries(int new_index) override;

protected:
    PageWidgets pageWidgets() const override;
    bool hasMarksStore() const override;
    int marksCount() const override;
    bool marksVisible() const override;
    void setMarksVisible(bool visible) override;
    void createMark(double value) override;
    void clearMarks() override;
    void bindToolbox(QWidget* toolbox, int mark_index) override;
    int toolboxMarkIndex(QWidget* toolbox) const override;
    int markSeriesIndex() const override;
    bool addMarkRange(double& start, double& stop) const override;
    void updateAddMarkLabels() override;

private:
    void connectChartView();
    void disconnectChartView();

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
    ZChart::WBQ::ZWBQChartView* _chart_view = nullptr;
    ZChart::WBQ::ZWBQMarksStore* _marks_store = nullptr;
};

} // namespace WBQ
} // namespace Controller
