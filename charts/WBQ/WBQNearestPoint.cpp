#include "WBQNearestPoint.h"

#include <cmath>
#include <limits>

namespace ZChart {
namespace WBQ {

int WBQNearestPoint::indexOf(const QVector<QPointF>& points, const QPointF& target, bool in_plane)
{
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < points.size(); ++i) {
        const QPointF d = points.at(i) - target;
        const double distance = in_plane ? std::hypot(d.x(), d.y()) : std::abs(d.x());
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace WBQ
} // namespace ZChart
