#pragma once

#include "charts/KHM/KHMTraceSeriesStore.h"
#include "ui/components/KHM/KHMTracesListEntry.h"
#include "ui/components/TChartTracesListEntry.h"

namespace ZChart {
namespace KHM {
class ZKHMChartView;
}
}

namespace Ui {
namespace Components {
namespace KHM {

// One row of the KHM charts page's trace list: the trace as drawn on one
// chart view.
class KHMChartTracesListEntry
    : public TChartTracesListEntry<KHMTracesListEntry,
                                   TOneSeries<ZChart::KHM::ZKHMChartView, ZChart::KHM::KHMTraceSeriesStore>> {
    Q_OBJECT
public:
    explicit KHMChartTracesListEntry(int pool_index);
    ~KHMChartTracesListEntry() override;
};

} // namespace KHM
} // namespace Components
} // namespace Ui
