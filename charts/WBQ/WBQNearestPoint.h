#pragma once

#include <QPointF>
#include <QVector>

namespace ZChart {
namespace WBQ {

// The point of a series a pointer means: in the plane on the Smith and polar
// charts, by x alone on the others. The first of equally near points wins.
class WBQNearestPoint {
public:
    // -1 for no points.
    static int indexOf(const QVector<QPointF>& points, const QPointF& target, bool in_plane);
};

} // namespace WBQ
} // namespace ZChart
