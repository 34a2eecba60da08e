#pragma once

#include "ui/controllers/abstract/APgController.h"

namespace ZCore {
template <typename T>
class ObjectPool;
}
namespace ZChart {
namespace WBQ {
class ZWBQChartView;
class ZWBQMark;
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
class ZDoubleValidator;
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
class PCWBQMarkers : public Abstract::APgController {
    Q_OBJECT
public:
    PCWBQMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQMarkers() override;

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
    QList<Ui::Components::WBQ::WBQMarkToolbox*> markToolboxes() const { return _used_toolboxes; }

public slots:
    void slotRetranslate() override;
    void slotLoadedTrace(int new_trace_data_index);
    void slotClearedTraces();
    void slotRemovingChartTrace(int removing_trace_data_index);
    void slotSelectedNewChartView();
    void slotChangedChartType();
    void slotChartConfigChangesApplied();
    void slotRangeUpdated();
    void slotUICreateMark();
    void slotUiChangedAddMarkSeries(int new_index);
    void slotClearedMarks();
    void slotCreatedMark(int new_mark_index);
    void slotRemovingMark(int removing_mark_index);
    void slotChangedShowMarks(int new_state);
    void slotClearMarks();
    void slotChangedUseCWMode(bool cw_mode_enabled);

private:
    void connectChartView();
    void disconnectChartView();
    void addMarkToolbox(ZChart::WBQ::ZWBQMark* mark);
    void releaseAllMarkToolboxes();
    void removeTraceSeriesItems();
    // leaving: marks still in the store that are on their way out.
    void updateMarkControls(int leaving = 0);
    void selectMarkSeriesItem();
    void updateAddMarkFrequency();
    void updateUnitsLabel();

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
    ZChart::WBQ::ZWBQChartView* _chart_view = nullptr;
    ZChart::WBQ::ZWBQMarksStore* _marks_store = nullptr;
    Ui::Components::ZDoubleValidator* _add_mark_validator = nullptr;
    ZCore::ObjectPool<Ui::Components::WBQ::WBQMarkToolbox>* _toolbox_pool = nullptr;
    QList<Ui::Components::WBQ::WBQMarkToolbox*> _used_toolboxes;
};

} // namespace WBQ
} // namespace Controller
