#pragma once

#include "charts/abstract/AChartMark.h"
#include "charts/abstract/ChartSeriesMath.h"

#include <QVector>

namespace ZChart {
namespace Abstract {

// What every family's marks store does with its list of marks, for any
// mark class with the family marks' accessors.
namespace MarksListOps {

template <typename Mark>
void blockSignalsOf(const QVector<Mark*>& marks, bool block)
{
    for (Mark* mark : marks)
        mark->blockSignals(block);
}

// Delta marks are numbered 0, 1, ... in list order; every other mark gets
// no number (all bits set).
template <typename Mark>
void renumberDeltas(const QVector<Mark*>& marks)
{
    int n = 0;
    for (Mark* mark : marks)
        mark->setDeltaNumber(mark->getModType() == AChartMark::MOD_DELTA ? n++ : -1);
}

// After the stored series removed_series left the view: marks above it
// follow their trace down one, marks on it fall back to the live scan,
// marks below it stay where they are.
template <typename Mark>
void followRemovedSeries(const QVector<Mark*>& marks, int removed_series)
{
    for (Mark* mark : marks) {
        const int series_idx = mark->getSeriesIndex();
        const int moved = ChartSeriesMath::seriesIndexAfterRemoval(series_idx, removed_series);
        if (moved != series_idx)
            mark->setSeriesIndex(quint16(moved), false);
    }
}

} // namespace MarksListOps
} // namespace Abstract
} // namespace ZChart
