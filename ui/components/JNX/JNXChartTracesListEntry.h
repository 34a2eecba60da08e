#pragma once

#include "charts/JNX/JNXTraceSeriesStore.h"
#include "ui/components/JNX/JNXTracesListEntry.h"
#include "ui/components/TChartTracesListEntry.h"

namespace ZChart {
namespace JNX {
class ZJNXChartView;
}
}

namespace Ui {
namespace Components {
namespace JNX {

// One row of the JNX charts page's trace list: the trace as drawn on one
// chart view.
class JNXChartTracesListEntry
    : public TChartTracesListEntry<JNXTracesListEntry,
                                   TOneSeries<ZChart::JNX::ZJNXChartView, ZChart::JNX::JNXTraceSeriesStore>> {
    Q_OBJECT
public:
    explicit JNXChartTracesListEntry(int pool_index);
    ~JNXChartTracesListEntry() override;
};

} // namespace JNX
} // namespace Components
} // namespace Ui
