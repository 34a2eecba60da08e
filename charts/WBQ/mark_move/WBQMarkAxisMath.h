#pragma once

#include <QPointF>

namespace ZChart {
namespace WBQ {
namespace MarkMove {

// Position math of the mark move strategies: value, point index and axis
// fraction on the frequency axis (MHz) and the distance-to-fault axis
// (domain units), free of any chart so it can be checked on its own.
namespace AxisMath {

// The index kept within [0, count - 1]; 0 on an empty axis.
int clampIndex(int index, int count);
// Nearest point to value (clamped to [lo, hi]) on count points spread
// from lo to hi; one point and no point give index 0.
int freqValueToIndex(double value, double lo, double hi, int count);
// The same on a DTF series of count points, whose step is (hi - lo) / count;
// a zero or invalid step gives index 0.
int dtfValueToIndex(double value, double lo, double hi, int count);
// Number of points of the DTF series made from scan_points scan points.
int dtfPointCount(int scan_points);
double valueToAxisFraction(double value, double lo, double span);
double axisFractionToValue(double fraction, double lo, double span);
// Whether point lies in [x0, x1] x [y0, y1] widened on each side by the
// margin fractions of the range widths.
bool isInVisibleArea(const QPointF& point, double x0, double x1, double y0, double y1, double x_margin,
                     double y_margin);

} // namespace AxisMath
} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
