#include "WBQMarkAxisMath.h"

#include "core/common/ZMath.h"

namespace ZChart {
namespace WBQ {
namespace MarkMove {
namespace AxisMath {

int dtfValueToIndex(double value, double lo, double hi, int count)
{
    return MarkAxisMath::indexOnGrid(value, lo, hi, (hi - lo) / double(count), count);
}

int dtfPointCount(int scan_points)
{
    return ZCore::UtilityModules::ZMath::nextPowerOfTwo(scan_points);
}

double valueToAxisFraction(double value, double lo, double span)
{
    return (value - lo) / span;
}

double axisFractionToValue(double fraction, double lo, double span)
{
    return span * fraction + lo;
}

} // namespace AxisMath
} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
