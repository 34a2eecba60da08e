#include "ChartSeriesMath.h"

#include <cmath>

namespace ZChart {
namespace Abstract {

QPair<int, int> ChartSeriesMath::findMinMaxIndices(const QVector<QPointF>& points)
{
    // Points the chart does not draw are no extreme.
    int min_index = -1;
    int max_index = -1;
    for (int i = 0; i < points.size(); ++i) {
        const double y = points[i].y();
        if (!std::isfinite(y))
            continue;
        if (min_index < 0 || y < points[min_index].y())
            min_index = i;
        if (max_index < 0 || y >= points[max_index].y())
            max_index = i;
    }
    if (min_index < 0)
        return qMakePair(0, 0);
    return qMakePair(min_index, max_index);
}

int ChartSeriesMath::seriesIndexAfterRemoval(int series_idx, int removed_series)
{
    if (series_idx == removed_series)
        return 0;
    return series_idx > removed_series ? series_idx - 1 : series_idx;
}

} // namespace Abstract
} // namespace ZChart
