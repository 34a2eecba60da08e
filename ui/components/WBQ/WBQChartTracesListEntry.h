#pragma once

#include "core/services/WBQ/EWBQScanChannels.h"
#include "ui/components/WBQ/WBQTracesListEntry.h"

namespace ZChart {
namespace WBQ {
class WBQTraceSeriesStore;
class ZWBQChartView;
}
}

namespace Ui {
namespace Components {
namespace WBQ {

// One row of the charts page's trace list: the trace as drawn on one chart
// view. Its button shows the series' colour and visibility there and
// toggles the visibility; the row neither removes nor saves the trace.
class WBQChartTracesListEntry : public WBQTracesListEntry {
    Q_OBJECT
public:
    explicit WBQChartTracesListEntry(int pool_index);
    ~WBQChartTracesListEntry() override;

    void build() override;
    void initWidgets() override;
    void initConnections() override;
    void slotUiActionButtonPressed() override;
    void setTraceData(ZData::WBQ::TrM::WBQTraceData* trace_data) override;
    void resetForReuse() override;

    void setChartView(ZChart::WBQ::ZWBQChartView* chart_view) { _chart_view = chart_view; }
    // Null leaves the row unbound, keeping its icon and colour.
    void setSeriesStore(ZChart::WBQ::WBQTraceSeriesStore* series_store);

private:
    void disconnectSeriesStore();
    void updateColor(ZData::WBQ::EWBQScanChannels channel);
    void updateVisibility(ZData::WBQ::EWBQScanChannels channel);

    ZChart::WBQ::ZWBQChartView* _chart_view = nullptr;
    ZChart::WBQ::WBQTraceSeriesStore* _series_store = nullptr;
};

} // namespace WBQ
} // namespace Components
} // namespace Ui
