#pragma once

#include "ui/controllers/abstract/APgController.h"

#include <QMetaObject>
#include <QPointer>

namespace ZCore {
template <typename T>
class ObjectPool;
}
namespace ZChart {
namespace KHM {
class ZKHMChartView;
class ZKHMMark;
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
class ZDoubleValidator;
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
class PCKHMMarkers : public Abstract::APgController {
    Q_OBJECT
public:
    PCKHMMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMMarkers() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;
    void refreshPage() override;

    // The toolboxes in list order.
    QList<Ui::Components::KHM::KHMMarkToolbox*> markToolboxes() const { return _used_toolboxes; }

public slots:
    void slotRetranslate() override;
    void slotLoadedTrace(int new_trace_data_index);
    void slotLoadedTraceHolder(int new_trace_data_index);
    void slotClearedTraces();
    void slotRemovingChartTrace(int removing_trace_data_index);
    void slotSelectedNewChartView();
    void slotChangedChartType();
    void slotChartConfigChangesApplied();
    void slotRangeUpdated();
    void slotUICreateMark();
    void slotClearedMarks();
    void slotUiChangedAddMarkSeries(int new_index);
    void slotCreatedMark(int new_mark_index);
    void slotRemovingMark(int removing_mark_index);
    void slotChangedShowMarks(int new_state);
    void slotClearMarks();

private:
    void connectChartView();
    void disconnectChartView();
    void chartViewDestroyed();
    void addMarkToolbox(ZChart::KHM::ZKHMMark* mark);
    void releaseAllMarkToolboxes();
    void removeTraceSeriesItems();
    // leaving: marks still in the store that are on their way out.
    void updateMarkControls(int leaving = 0);
    void updateAddMarkValidator();
    void updateAddMarkLabels();

    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_tr = nullptr;
    QPointer<ZChart::KHM::ZKHMChartView> _chart_view;
    ZChart::KHM::ZKHMMarksStore* _marks_store = nullptr;
    // Kept only to disconnect it: the slicer of the view's range at the
    // time the view was connected.
    QPointer<ZData::KHM::DS::KHMRangeSliced> _target_range;
    Ui::Components::ZDoubleValidator* _add_mark_validator = nullptr;
    ZCore::ObjectPool<Ui::Components::KHM::KHMMarkToolbox>* _toolbox_pool = nullptr;
    QList<Ui::Components::KHM::KHMMarkToolbox*> _used_toolboxes;
    bool _disconnecting = false;
    QMetaObject::Connection _destroyed_watch;
};

} // namespace KHM
} // namespace Controller
