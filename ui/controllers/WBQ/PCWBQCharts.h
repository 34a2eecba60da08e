#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "ui/controllers/abstract/APgController.h"

#include <QHash>

namespace Controller {
template <typename Entry>
class PooledTraceRows;
}
namespace ZChart {
namespace WBQ {
class ZWBQChartView;
}
} // namespace ZChart
namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
namespace TrM {
class WBQTracesStore;
}
} // namespace WBQ
} // namespace ZData
namespace Ui {
namespace Components {
namespace WBQ {
class WBQChartTracesListEntry;
}
} // namespace Components
namespace WBQ {
namespace PgCharts_Page {
class WBQChartsBasePage;
}
} // namespace WBQ
} // namespace Ui

namespace Controller {
namespace WBQ {

// The charts page: arrangement of the chart grid, scan channel, chart type,
// alternative ticks, the settings page of the chart type and the stored
// traces of the selected chart view. It keeps no values: all it shows is
// read back from the view.
class PCWBQCharts : public Abstract::APgController {
    Q_OBJECT
public:
    PCWBQCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQCharts() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The settings page of a chart type; null while unloaded.
    Ui::WBQ::PgCharts_Page::WBQChartsBasePage* chartPage(ZChart::WBQ::EWBQChartType type) const
    {
        return _chart_pages.value(type);
    }
    // The list's entries in list order.
    QList<Ui::Components::WBQ::WBQChartTracesListEntry*> traceEntries() const;

public slots:
    void slotRetranslate() override;
    void slotUICInitialized() override;
    void slotUIChartArrangeChanged(int target_idx);
    void slotChangedArrangementConfig(uint new_config_idx);
    void slotUIChartScanChannelChanged(int target_idx);
    void slotUIChartTypeChanged(int);
    void slotChangedChartType();
    void slotUIXAxisUseAltTicksChanged(int new_state);
    void slotUIYAxisUseAltTicksChanged(int new_state);
    void slotSelectedNewChartView();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearingTraces();
    void slotUiShowTraces();
    void slotUiHideTraces();
    void slotRangeUpdated();
    void slotChangedUseCWMode(bool cw_mode_enabled);
    void slotTracesSavedMemoryFile();

private:
    void createChartPages();
    void connectChartView();
    void disconnectChartView();
    void addTraceEntry(int trace_index);
    // The selected view's rows again, from the traces store.
    void rebuildTraceEntries();
    // The selected view's scan channel in its combo, without acting on it.
    void showScanChannelItem();
    void rebuildChartTypeItems();
    void retranslateChartTypeItems();
    void selectChartTypeItem();
    void showChartSettingsPage(ZChart::WBQ::EWBQChartType type);
    void updateDTFItemEnabled();
    void updateTicksVisibility();

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_traces = nullptr;
    ZData::WBQ::TrM::WBQTracesStore* _traces_store = nullptr;
    ZChart::WBQ::ZWBQChartView* _selected_chartview = nullptr;
    Controller::PooledTraceRows<Ui::Components::WBQ::WBQChartTracesListEntry>* _trace_rows = nullptr;
    QHash<ZChart::WBQ::EWBQChartType, Ui::WBQ::PgCharts_Page::WBQChartsBasePage*> _chart_pages;
};

} // namespace WBQ
} // namespace Controller
