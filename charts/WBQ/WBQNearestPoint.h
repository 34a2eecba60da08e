#pragma once

#include <QPointF>
#include <QVector>

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

// The point of a series a pointer means: in the plane on the Smith and polar
// charts, by x alone on the others. The first of equally near points wins.
class WBQNearestPoint {
public:
    // -1 for no points.
    static int indexOf(const QVector<QPointF>& points, const QPointF& target, bool in_plane);
    // The frequency of a point of the view's channel, clamped into the series.
    static double frequencyMHz(const ZWBQChartView& view, quint16 series_idx, int point_idx);
};

} // namespace WBQ
} // namespace ZChart
