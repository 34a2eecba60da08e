#pragma once

#include <QtGlobal>

namespace QtCharts {
class QValueAxis;
}

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace Abstract {

// The keys a chart view keeps in its own settings group, with their
// defaults: the axes' alternative tick counts and the chart type. Reading
// never throws: a missing or unconvertible key keeps its default and the
// alternative tick counts are limited to 2..50 (every tick costs each
// redraw a label).
struct TChartViewKeys {
    static constexpr int MIN_ALT_TICKS = 2;
    static constexpr int MAX_ALT_TICKS = 50;

    quint16 x_alt_ticks = 11;
    bool x_use_alt_ticks = false;
    quint16 y_alt_ticks = 13;
    bool y_use_alt_ticks = false;
    quint16 chart_type = 4;

    static TChartViewKeys read(const ZCore::ZSettings& settings);
    // All keys in their stored order, with the notes for a reader.
    void write(ZCore::ZSettings& settings) const;

    // The tick keys of a chart configuration.
    template <typename Config>
    static TChartViewKeys of(const Config& config)
    {
        TChartViewKeys keys;
        keys.x_alt_ticks = config.getXAltTickCount();
        keys.x_use_alt_ticks = config.isXAltTicksUsed();
        keys.y_alt_ticks = config.getYAltTickCount();
        keys.y_use_alt_ticks = config.isYAltTicksUsed();
        return keys;
    }
    // The alternative count of an axis that uses it, else the standard one.
    template <typename Config>
    static void applyTickCounts(const Config& config, QtCharts::QValueAxis* x_axis, QtCharts::QValueAxis* y_axis)
    {
        setTickCount(x_axis, config.isXAltTicksUsed() ? config.getXAltTickCount() : config.getXTickCount());
        setTickCount(y_axis, config.isYAltTicksUsed() ? config.getYAltTickCount() : config.getYTickCount());
    }

protected:
    // The tick keys alone, before and after which a family puts its own.
    void readTicks(const ZCore::ZSettings& settings);
    void writeTicks(ZCore::ZSettings& settings) const;
    void readChartType(const ZCore::ZSettings& settings);
    void writeChartType(ZCore::ZSettings& settings) const;

private:
    static void setTickCount(QtCharts::QValueAxis* axis, int count);
};

} // namespace Abstract
} // namespace ZChart
