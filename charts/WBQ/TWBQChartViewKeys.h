#pragma once

#include "charts/abstract/TChartViewKeys.h"

namespace ZChart {
namespace WBQ {

// The keys a WBQ chart view keeps in its own settings group: the shared
// ones and the scan channel, limited to 1..2, between the tick keys and
// the chart type.
struct TWBQChartViewKeys : Abstract::TChartViewKeys {
    quint16 scan_channel = 1;

    static TWBQChartViewKeys read(const ZCore::ZSettings& settings);
    // All keys in their stored order, with the notes for a reader.
    void write(ZCore::ZSettings& settings) const;
};

} // namespace WBQ
} // namespace ZChart
