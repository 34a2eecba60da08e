#pragma once

#include "ui/components/KHM/KHMTracesListEntry.h"

namespace ZChart {
namespace KHM {
class KHMTraceSeriesStore;
class ZKHMChartView;
}
}

namespace Ui {
namespace Components {
namespace KHM {

// One row of the KHM charts page's trace list: the trace as drawn on one
// chart view. Its button shows the series' colour and visibility there and
// toggles the visibility; the row neither removes nor saves the trace.
class KHMChartTracesListEntry : public KHMTracesListEntry {
    Q_OBJECT
public:
    explicit KHMChartTracesListEntry(int pool_index);
    ~KHMChartTracesListEntry() override;

    void build() override;
    void initWidgets() override;
    void initConnections() override;
    void slotUiActionButtonPressed() override;
    void setTraceData(ZData::KHM::TrM::KHMTraceData* trace_data) override;
    void resetForReuse() override;

    void setChartView(ZChart::KHM::ZKHMChartView* chart_view) { _chart_view = chart_view; }
    // Null leaves the row unbound, keeping its icon and colour.
    void setSeriesStore(ZChart::KHM::KHMTraceSeriesStore* series_store);

private:
    void disconnectSeriesStore();
    void updateColor();
    void updateVisibility();

    ZChart::KHM::ZKHMChartView* _chart_view = nullptr;
    ZChart::KHM::KHMTraceSeriesStore* _series_store = nullptr;
};

} // namespace KHM
} // namespace Components
} // namespace Ui
