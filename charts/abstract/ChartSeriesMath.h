#pragma once

#include <QPair>
#include <QPointF>
#include <QVector>

namespace ZChart {
namespace Abstract {

// Series arithmetic every chart family shares.
class ChartSeriesMath {
public:
    // (first smallest y, last largest y) in one pass over the finite y;
    // (0, 0) for none.
    static QPair<int, int> findMinMaxIndices(const QVector<QPointF>& points);
    // The series a mark or a view reads after series removed_series left:
    // higher series move down by one, the removed one falls back to the live
    // series (0), lower ones stay.
    static int seriesIndexAfterRemoval(int series_idx, int removed_series);
};

} // namespace Abstract
} // namespace ZChart
