#pragma once

#include <QPointF>

namespace ZChart {

// Position math shared by the marks of every family: point index on an
// evenly spaced axis and the visible area with its margins, free of any
// chart so it can be checked on its own.
namespace MarkAxisMath {

// The index kept within [0, count - 1]; 0 on an empty axis.
int clampIndex(int index, int count);
// Nearest of count points spaced by step from lo (value clamped to
// [lo, hi]), halves away from zero; 0 for no point or an invalid step.
int indexOnGrid(double value, double lo, double hi, double step, int count);
// Nearest point to value (clamped to [lo, hi]) on count points spread
// from lo to hi; one point and no point give index 0.
int freqValueToIndex(double value, double lo, double hi, int count);
// The value of point index (clamped) of count points spread from lo to hi;
// lo for one point or none.
double freqIndexToValue(int index, double lo, double hi, int count);
// Whether point lies in [x0, x1] x [y0, y1] widened on each side by the
// margin fractions of the range widths.
bool isInVisibleArea(const QPointF& point, double x0, double x1, double y0, double y1, double x_margin,
                     double y_margin);
// Nearest point on a DTF series of count points, whose step is (hi - lo) / count;
// a zero or invalid step gives index 0.
int dtfValueToIndex(double value, double lo, double hi, int count);
// Number of points of the DTF series made from scan_points scan points.
int dtfPointCount(int scan_points);
// Where value lies on an axis from lo over span, as a fraction; 0 on an
// empty or invalid axis, so a chained mark never receives a NaN.
double valueToAxisFraction(double value, double lo, double span);
double axisFractionToValue(double fraction, double lo, double span);

} // namespace MarkAxisMath
} // namespace ZChart
