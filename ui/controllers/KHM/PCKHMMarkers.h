#pragma once

#include "ui/controllers/abstract/APgMarkers.h"

#include <QMetaObject>
#include <QPointer>

namespace ZChart {
namespace KHM {
class ZKHMChartView;
class ZKHMMarksStore;
} // namespace KHM
} // namespace ZChart
namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMTraces;
namespace DS {
class KHMRangeSliced;
}
} // namespace KHM
} // namespace ZData
namespace Ui {
namespace Components {
namespace KHM {
class KHMMarkToolbox;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace KHM {

// The KHM markers page: adds marks at a typed frequency to the selected
// chart view, picks the series for new marks (the live scan, a stored trace
// or the trace holder), shows or removes all marks and lists one toolbox per
// mark of the view's store. The store keeps the marks; the page follows it.
// The traces page adds and removes the "Holder" entry of the series combo.
class PCKHMMarkers : public Abstract::APgMarkers {
    Q_OBJECT
public:
    PCKHMMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMMarkers() override;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The toolboxes in list order.
    QList<Ui::Components::KHM::KHMMarkToolbox*> markToolboxes() const;

public slots:
    void slotLoadedTrace(int new_trace_data_index) override;
    void slotLoadedTraceHolder(int new_trace_data_index);
    void slotSelectedNewChartView() override;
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
    void chartViewDestroyed();

    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_tr = nullptr;
    QPointer<ZChart::KHM::ZKHMChartView> _chart_view;
    ZChart::KHM::ZKHMMarksStore* _marks_store = nullptr;
    // Kept only to disconnect it: the slicer of the view's range at the
    // time the view was connected.
    QPointer<ZData::KHM::DS::KHMRangeSliced> _target_range;
    bool _disconnecting = false;
    QMetaObject::Connection _destroyed_watch;
};

} // namespace KHM
} // namespace Controller
