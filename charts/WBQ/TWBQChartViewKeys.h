#pragma once

#include <QtGlobal>

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace WBQ {

// The keys a WBQ chart view keeps in its own settings group, with their
// defaults. Reading never throws: a missing or unconvertible key keeps its
// default, the scan channel is limited to 1..2 and the alternative tick
// counts to 2..50 (every tick costs each redraw a label).
struct TWBQChartViewKeys {
    static constexpr int MIN_ALT_TICKS = 2;
    static constexpr int MAX_ALT_TICKS = 50;

    quint16 x_alt_ticks = 11;
    bool x_use_alt_ticks = false;
    quint16 y_alt_ticks = 13;
    bool y_use_alt_ticks = false;
    quint16 scan_channel = 1;
    quint16 chart_type = 4;

    static TWBQChartViewKeys read(const ZCore::ZSettings& settings);
    // All keys in their stored order, with the notes for a reader.
    void write(ZCore::ZSettings& settings) const;
};

} // namespace WBQ
} // namespace ZChart
