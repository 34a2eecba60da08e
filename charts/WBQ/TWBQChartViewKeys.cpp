#include "TWBQChartViewKeys.h"

#include "core/managers/stm/ZSettings.h"

namespace ZChart {
namespace WBQ {

namespace {

quint16 altTicks(int stored)
{
    return quint16(qBound(TWBQChartViewKeys::MIN_ALT_TICKS, stored, TWBQChartViewKeys::MAX_ALT_TICKS));
}

} // namespace

TWBQChartViewKeys TWBQChartViewKeys::read(const ZCore::ZSettings& settings)
{
    TWBQChartViewKeys keys;
    keys.x_alt_ticks = altTicks(settings.value<int>(QStringLiteral("x_axis_alt_ticks"), keys.x_alt_ticks));
    keys.x_use_alt_ticks = settings.value<bool>(QStringLiteral("x_axis_use_alt_ticks"), keys.x_use_alt_ticks);
    keys.y_alt_ticks = altTicks(settings.value<int>(QStringLiteral("y_axis_alt_ticks"), keys.y_alt_ticks));
    keys.y_use_alt_ticks = settings.value<bool>(QStringLiteral("y_axis_use_alt_ticks"), keys.y_use_alt_ticks);
    keys.scan_channel = quint16(qBound(1, settings.value<int>(QStringLiteral("scan_channel"), 1), 2));
    keys.chart_type = settings.value<quint16>(QStringLiteral("chart_type"), keys.chart_type);
    return keys;
}

void TWBQChartViewKeys::write(ZCore::ZSettings& settings) const
{
    settings.setValue(QStringLiteral("x_axis_alt_ticks_NOTE"), "Alternative ticks count of X axis");
    settings.setValue(QStringLiteral("x_axis_alt_ticks"), x_alt_ticks);
    settings.setValue(QStringLiteral("x_axis_use_alt_ticks"), x_use_alt_ticks);
    settings.setValue(QStringLiteral("y_axis_alt_ticks_NOTE"), "Alternative ticks count of Y axis");
    settings.setValue(QStringLiteral("y_axis_alt_ticks"), y_alt_ticks);
    settings.setValue(QStringLiteral("y_axis_use_alt_ticks"), y_use_alt_ticks);
    settings.setValue(QStringLiteral("scan_channel"), scan_channel);
    settings.setValue(QStringLiteral("chart_type"), chart_type);
}

} // namespace WBQ
} // namespace ZChart
