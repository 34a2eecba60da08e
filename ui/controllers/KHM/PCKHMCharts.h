#pragma once

#include "ui/controllers/abstract/APgController.h"

#include <QList>
#include <QPointer>

namespace Controller {
template <typename Entry>
class PooledTraceRows;
}
namespace ZChart {
namespace KHM {
class ZKHMChartView;
}
} // namespace ZChart
namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMTraces;
namespace TrM {
class KHMTracesStore;
}
} // namespace KHM
} // namespace ZData
namespace Ui {
namespace Components {
namespace KHM {
class KHMChartTracesListEntry;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace KHM {

// The KHM charts page: the arrangement of the chart grid (fixed while the
// generator sweeps in S21), the power axis limits and the waterfall of
// every KHM chart view, and the stored traces of the selected view. The
// limits and the waterfall live in the views; the page only pushes what
// the user chose.
class PCKHMCharts : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCKHMCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMCharts() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The KHM views of the main window's grid, in its order.
    QList<ZChart::KHM::ZKHMChartView*> chartViews() const;
    // The rows of the selected view's stored traces, in list order.
    QList<Ui::Components::KHM::KHMChartTracesListEntry*> traceEntries() const;

public slots:
    void slotUICInitialized() override;
    void slotChangedMode();
    void slotUIChartArrangeChanged(int target_idx);
    void slotChangedArrangementConfig(uint new_config_idx);
    void slotUIWfall(int target_idx);
    void slotUIpaletteWfall(int target_idx);
    void slotSelectedNewChartView();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearingTraces();
    void slotUiShowTraces();
    void slotUiHideTraces();
    void slotUIModeSpeed(int target_idx);
    void slotUIScaleWFall(int target_idx);
    void slotUIPowerAxisMinChanged(int value);
    void slotUIPowerAxisMaxChanged(int value);

private:
    void setWaterfallControlsVisible(bool visible);
    // Sets a power limit on the selected view first, then on the others.
    void applyPowerLimit(bool minimum, int value);
    void connectSelectedView();
    void disconnectSelectedView();
    void addTraceEntry(int trace_index);

    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_traces = nullptr;
    ZData::KHM::TrM::KHMTracesStore* _traces_store = nullptr;
    QPointer<ZChart::KHM::ZKHMChartView> _selected_chartview;
    Controller::PooledTraceRows<Ui::Components::KHM::KHMChartTracesListEntry>* _trace_rows = nullptr;
};

} // namespace KHM
} // namespace Controller
