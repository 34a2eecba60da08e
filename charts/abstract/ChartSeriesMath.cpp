#include "ChartSeriesMath.h"

#include <algorithm>

namespace ZChart {
namespace Abstract {

QPair<int, int> ChartSeriesMath::findMinMaxIndices(const QVector<QPointF>& points)
{
    if (points.isEmpty())
        return qMakePair(0, 0);
    const auto result = std::minmax_element(points.cbegin(), points.cend(),
                                            [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    return qMakePair(int(result.first - points.cbegin()), int(result.second - points.cbegin()));
}

int ChartSeriesMath::seriesIndexAfterRemoval(int series_idx, int removed_series)
{
    if (series_idx == removed_series)
        return 0;
    return series_idx > removed_series ? series_idx - 1 : series_idx;
}

} // namespace Abstract
} // namespace ZChart
