#include "MeasuredGrid.h"

#include "core/services/abstract/ARangeSliced.h"

namespace ZData {
namespace Abstract {
namespace CAL {

void MeasuredGrid::take(const ARangeSliced& range, quint8 bandwidth_idx)
{
    _taken = true;
    _start_hz = range.getStart().hz();
    _stop_hz = range.getStop().hz();
    _points = range.getPoints();
    _bandwidth_idx = bandwidth_idx;
}

void MeasuredGrid::clear()
{
    _taken = false;
}

bool MeasuredGrid::isLeftBy(const ARangeSliced* range, quint8 bandwidth_idx) const
{
    if (!_taken)
        return false;
    // A range that went away leaves nothing to measure on.
    if (range == nullptr)
        return true;
    return range->getStart().hz() != _start_hz || range->getStop().hz() != _stop_hz || range->getPoints() != _points
           || bandwidth_idx != _bandwidth_idx;
}

} // namespace CAL
} // namespace Abstract
} // namespace ZData
