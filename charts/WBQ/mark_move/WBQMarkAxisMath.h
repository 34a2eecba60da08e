#pragma once

#include "charts/abstract/MarkAxisMath.h"

#include <QPointF>

namespace ZChart {
namespace WBQ {
namespace MarkMove {

// Position math of the mark move strategies: value, point index and axis
// fraction on the frequency axis (MHz) and the distance-to-fault axis
// (domain units), free of any chart so it can be checked on its own.
namespace AxisMath {

// The frequency axis and the visible area work as for every family's marks.
using ZChart::MarkAxisMath::clampIndex;
using ZChart::MarkAxisMath::freqValueToIndex;
using ZChart::MarkAxisMath::isInVisibleArea;
// Nearest point on a DTF series of count points, whose step is (hi - lo) / count;
// a zero or invalid step gives index 0.
int dtfValueToIndex(double value, double lo, double hi, int count);
// Number of points of the DTF series made from scan_points scan points.
int dtfPointCount(int scan_points);
double valueToAxisFraction(double value, double lo, double span);
double axisFractionToValue(double fraction, double lo, double span);

} // namespace AxisMath
} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
