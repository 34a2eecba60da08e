/*
 * Carries a chart view's tick settings and chart type between the profile and a plain value
 * object. Reading starts from a default-built object and passes each member's present value as the
 * fallback, so an absent key keeps its default. Tick counts are bounded on reading, while the
 * chart type is passed on unchecked for the caller to judge. Writing uses the same key names,
 * which must stay matched with the reading side.
 */
#include "TChartViewKeys.h"

#include "charts/abstract/AxisTickFit.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QValueAxis>

namespace ZChart {
namespace Abstract {

namespace {

// A count the axis fit can lay out, with one warning when it had to move.
quint16 altTicks(const char* key, int stored)
{
    // The count arrives as int so that it is bounded before it is narrowed: 70000 cast straight to
    // quint16 would wrap to 4464 and could not be recognised as out of range.
    const int taken = qBound(TChartViewKeys::MIN_ALT_TICKS, stored, TChartViewKeys::MAX_ALT_TICKS);
    if (taken != stored)
        qWarning().noquote() << QStringLiteral("TChartViewKeys >> %1 %2 in the profile is outside %3 .. %4, %5 taken")
                                    .arg(QLatin1String(key))
                                    .arg(stored)
                                    .arg(TChartViewKeys::MIN_ALT_TICKS)
                                    .arg(TChartViewKeys::MAX_ALT_TICKS)
                                    .arg(taken);
    return quint16(taken);
}

} // namespace

TChartViewKeys TChartViewKeys::read(const ZCore::ZSettings& settings)
{
    TChartViewKeys keys;
    keys.readTicks(settings);
    keys.readChartType(settings);
    return keys;
}

void TChartViewKeys::write(ZCore::ZSettings& settings) const
{
    writeTicks(settings);
    writeChartType(settings);
}

void TChartViewKeys::readTicks(const ZCore::ZSettings& settings)
{
    x_alt_ticks = altTicks("x_axis_alt_ticks", settings.value<int>(QStringLiteral("x_axis_alt_ticks"), x_alt_ticks));
    x_use_alt_ticks = settings.value<bool>(QStringLiteral("x_axis_use_alt_ticks"), x_use_alt_ticks);
    y_alt_ticks = altTicks("y_axis_alt_ticks", settings.value<int>(QStringLiteral("y_axis_alt_ticks"), y_alt_ticks));
    y_use_alt_ticks = settings.value<bool>(QStringLiteral("y_axis_use_alt_ticks"), y_use_alt_ticks);
}

void TChartViewKeys::writeTicks(ZCore::ZSettings& settings) const
{
    // The _NOTE entries explain the counts to someone editing the profile; readTicks() does not
    // read them.
    settings.setValue(QStringLiteral("x_axis_alt_ticks_NOTE"), "Alternative ticks count of X axis");
    settings.setValue(QStringLiteral("x_axis_alt_ticks"), x_alt_ticks);
    settings.setValue(QStringLiteral("x_axis_use_alt_ticks"), x_use_alt_ticks);
    settings.setValue(QStringLiteral("y_axis_alt_ticks_NOTE"), "Alternative ticks count of Y axis");
    settings.setValue(QStringLiteral("y_axis_alt_ticks"), y_alt_ticks);
    settings.setValue(QStringLiteral("y_axis_use_alt_ticks"), y_use_alt_ticks);
}

void TChartViewKeys::readChartType(const ZCore::ZSettings& settings)
{
    chart_type = settings.value<quint16>(QStringLiteral("chart_type"), chart_type);
}

void TChartViewKeys::writeChartType(ZCore::ZSettings& settings) const
{
    settings.setValue(QStringLiteral("chart_type"), chart_type);
}

void TChartViewKeys::setTickCount(QtCharts::QValueAxis* axis, int count)
{
    // A null axis is ignored, so callers may pass one that does not exist yet.
    if (axis)
        AxisTickFit::askTickCount(axis, count);
}

} // namespace Abstract
} // namespace ZChart
