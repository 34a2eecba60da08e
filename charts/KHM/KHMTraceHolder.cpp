#include "KHMTraceHolder.h"

#include <cmath>
#include <limits>

namespace ZChart {
namespace KHM {

using ZData::KHM::DS::KHMScanPoint;

constexpr int KHMTraceHolder::AVERAGE_WINDOWS[];

template <typename Better>
void KHMTraceHolder::hold(const QVector<KHMScanPoint>& points, bool refresh_flag, Better better)
{
    if (refresh_flag != _refresh_copy) {
        reset();
        _refresh_copy = !_refresh_copy;
    }
    const int n = points.size();
    // Another point count drops the whole history, not only the new points.
    // A point without a measured level yet is not drawn.
    if (_held.size() != n)
        _held.fill(QPointF(0.0, std::numeric_limits<double>::quiet_NaN()), n);
    QPointF* held = _held.data();
    for (int i = 0; i < n; ++i) {
        // A point not measured yet still lies at its frequency.
        held[i].setX(double(points[i].frequency));
        // A level that was not measured is never held.
        const double level = double(points[i].level);
        if (ZData::KHM::DS::isMeasuredLevel(level) && (std::isnan(held[i].y()) || better(level, held[i].y())))
            held[i].setY(level);
    }
    if (_range_changed) {
        reset();
        _range_changed = false;
    }
    storeHolderPoints();
}

void KHMTraceHolder::holdMinimum(const QVector<KHMScanPoint>& points, bool refresh_flag)
{
    hold(points, refresh_flag, [](double level, double held) { return held > level; });
}

void KHMTraceHolder::holdMaximum(const QVector<KHMScanPoint>& points, bool refresh_flag)
{
    hold(points, refresh_flag, [](double level, double held) { return level > held; });
}

bool KHMTraceHolder::holdAverage(const QVector<KHMScanPoint>& points, int window_index)
{
    if (window_index < 0 || window_index > 2)
        return false;
    const int window = AVERAGE_WINDOWS[window_index];
    if (window_index != _window_index) {
        _sums.clear();
        _counts.clear();
        _queues.clear();
        _window_index = window_index;
    }
    const int n = points.size();
    _sums.resize(n);
    _counts.resize(n);
    _queues.resize(n);
    _held.resize(n);
    for (int i = 0; i < n; ++i) {
        std::deque<double>& queue = _queues[i];
        // A level not measured (not finite, or beyond any instrument's)
        // would spoil the sum for good: the average goes on over the
        // measured ones.
        const double level = double(points[i].level);
        if (ZData::KHM::DS::isMeasuredLevel(level)) {
            if (int(queue.size()) >= window) {
                _sums[i] -= queue.front();
                queue.pop_front();
            }
            queue.push_back(level);
            _sums[i] += level;
        }
        _counts[i] = int(queue.size());
        const double x = double(points[i].frequency) + double(i) * 1e-9;
        // Nothing measured yet is not drawn.
        _held[i] = QPointF(x, _counts[i] < 1 ? std::numeric_limits<double>::quiet_NaN() : _sums[i] / _counts[i]);
    }
    storeHolderPoints();
    return true;
}

void KHMTraceHolder::reset()
{
    _sums.clear();
    _counts.clear();
    _held.clear();
    _queues.clear();
    _holder_points.clear();
}

void KHMTraceHolder::clearHeld()
{
    _held.clear();
    _holder_points.clear();
}

void KHMTraceHolder::storeHolderPoints()
{
    _holder_points.clear();
    _holder_points.reserve(_held.size());
    for (const QPointF& point : qAsConst(_held))
        _holder_points.append(KHMScanPoint{float(point.x()), float(point.y())});
}

} // namespace KHM
} // namespace ZChart
