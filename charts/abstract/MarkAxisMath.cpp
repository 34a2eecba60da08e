#include "MarkAxisMath.h"

#include "core/common/ZMath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace ZChart {
namespace MarkAxisMath {

int clampIndex(int index, int count)
{
    return std::max(std::min(index, count - 1), 0);
}

// The quotient is bounded in double before it becomes an int so a tiny
// step cannot overflow it.
int indexOnGrid(double value, double lo, double hi, double step, int count)
{
    if (count <= 0 || std::isnan(value) || !(step > 0.0) || !std::isfinite(step))
        return 0;
    const double clamped = std::max(std::min(value, hi), lo);
    const double index = std::round((clamped - lo) / step);
    if (!(index > 0.0))
        return 0;
    return int(std::min(index, double(count - 1)));
}

int freqValueToIndex(double value, double lo, double hi, int count)
{
    // The divisor wraps for an empty axis on purpose: the step turns tiny
    // and the index is clamped to 0.
    const quint32 divisor = quint32(count - 1);
    double step = (hi - lo) / double(divisor);
    if (!(step >= 1e-9))
        step = 1e-9;
    return indexOnGrid(value, lo, hi, step, count);
}

double freqIndexToValue(int index, double lo, double hi, int count)
{
    if (count < 2)
        return lo;
    return lo + (hi - lo) * double(clampIndex(index, count)) / double(count - 1);
}

bool isInVisibleArea(const QPointF& point, double x0, double x1, double y0, double y1, double x_margin,
                     double y_margin)
{
    const double dx = (x1 - x0) * x_margin;
    const double dy = (y1 - y0) * y_margin;
    return x0 - dx <= point.x() && point.x() <= x1 + dx && y0 - dy <= point.y() && point.y() <= y1 + dy;
}

int dtfValueToIndex(double value, double lo, double hi, int count)
{
    return indexOnGrid(value, lo, hi, (hi - lo) / double(count), count);
}

int dtfPointCount(int scan_points)
{
    return ZCore::UtilityModules::ZMath::nextPowerOfTwo(scan_points);
}

double valueToAxisFraction(double value, double lo, double span)
{
    if (!(span > 0.0) || !std::isfinite(span) || !std::isfinite(value))
        return 0.0;
    return (value - lo) / span;
}

double axisFractionToValue(double fraction, double lo, double span)
{
    return span * fraction + lo;
}

} // namespace MarkAxisMath
} // namespace ZChart
