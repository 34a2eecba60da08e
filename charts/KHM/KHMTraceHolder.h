#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QPointF>
#include <QVector>
#include <deque>

namespace ZChart {
namespace KHM {

// The arithmetic of a view's trace holder: minimum and maximum hold over
// the scans, and the running average over the last 5, 10 or 20 scans kept
// as one sum and one bounded queue per point. Levels that are not finite
// are left out; a point without any measured level has a NaN level.
class KHMTraceHolder {
public:
    static constexpr int AVERAGE_WINDOWS[] = {5, 10, 20};

    // Folds the scan into the held minimum (or maximum). A refresh flag
    // different from the copy seen last restarts the hold first; a pending
    // range change empties the held points after the fold.
    void holdMinimum(const QVector<ZData::KHM::DS::KHMScanPoint>& points, bool refresh_flag);
    void holdMaximum(const QVector<ZData::KHM::DS::KHMScanPoint>& points, bool refresh_flag);
    // Adds the scan to the running average over window index 0..2 (5, 10,
    // 20); false, with nothing changed, for another index.
    bool holdAverage(const QVector<ZData::KHM::DS::KHMScanPoint>& points, int window_index);

    // Empties sums, counts, held points, queues and holder points.
    void reset();
    // Mode off: the held and holder points only.
    void clearHeld();
    void setRangeChanged() { _range_changed = true; }
    bool isRangeChanged() const { return _range_changed; }

    const QVector<QPointF>& heldPoints() const { return _held; }
    const QVector<ZData::KHM::DS::KHMScanPoint>& holderPoints() const { return _holder_points; }
    int windowIndex() const { return _window_index; }
    int queuedCount(int point_idx) const { return _counts.value(point_idx); }

private:
    template <typename Better>
    void hold(const QVector<ZData::KHM::DS::KHMScanPoint>& points, bool refresh_flag, Better better);
    void storeHolderPoints();

    QVector<QPointF> _held;
    QVector<double> _sums;
    QVector<int> _counts;
    QVector<std::deque<double>> _queues;
    int _window_index = -1;
    bool _refresh_copy = false;
    bool _range_changed = false;
    QVector<ZData::KHM::DS::KHMScanPoint> _holder_points;
};

} // namespace KHM
} // namespace ZChart
