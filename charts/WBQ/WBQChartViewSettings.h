#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/TWBQChartViewKeys.h"

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

// The WBQ keys of a chart view: the scan channel and the chart type it
// offers.
class WBQChartViewSettings {
public:
    static TWBQChartViewKeys currentKeys(const ZWBQChartView& view);
    // A chart type the channel does not offer is replaced, with a warning.
    static void restoreChartType(ZWBQChartView& view, EWBQChartType type);
};

} // namespace WBQ
} // namespace ZChart
