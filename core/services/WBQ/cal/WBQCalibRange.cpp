#include "WBQCalibRange.h"

#include "core/services/WBQ/WBQLimits.h"

#include <QDebug>
#include <limits>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

// Truncation to whole hertz that stays defined for values out of range.
quint64 truncatedHz(double hz)
{
    if (!(hz > 0.0))
        return 0;
    if (hz >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(hz);
}

} // namespace

void WBQCalibRange::setRange(quint64 start_hz, quint64 stop_hz, quint16 points_count)
{
    if (points_count > MAX_POINTS) {
        qWarning().noquote() << "WBQCalibRange"
                             << QStringLiteral(">> refused calib range with %1 points (at most %2): %3 .. %4 Hz")
                                    .arg(points_count)
                                    .arg(MAX_POINTS)
                                    .arg(start_hz)
                                    .arg(stop_hz);
        clear();
        return;
    }
    start = start_hz;
    stop = stop_hz;
    points = points_count;
    // A stop below the start would wrap the unsigned difference into a
    // huge step; such a grid has no cells to interpolate in.
    step = (points >= 2 && stop > start) ? (stop - start) / (points - 1u) : 0;
}

void WBQCalibRange::updateMatchState(double scan_start_hz, double scan_stop_hz, quint32 scan_points)
{
    if (points == 0)
        return;
    const quint64 scan_start = truncatedHz(scan_start_hz);
    const quint64 scan_stop = truncatedHz(scan_stop_hz);
    if (scan_start == start && scan_stop == stop)
        match = (scan_points == points) ? 1 : 2;
    else if (scan_start < start || scan_stop > stop)
        match = 3;
    else
        match = 2;
}

void WBQCalibRange::clear()
{
    start = 0;
    stop = 0;
    step = 0;
    points = 0;
}

QString WBQCalibRange::toString() const
{
    return QStringLiteral("start: %1, stop: %2, points: %3").arg(start).arg(stop).arg(points);
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
