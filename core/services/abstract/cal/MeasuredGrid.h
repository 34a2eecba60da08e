#pragma once

#include <QtGlobal>

namespace ZData {
namespace Abstract {

class ARangeSliced;

namespace CAL {

// The sweep a standard is being measured on: its range, point count and
// bandwidth. A slice of any other sweep does not belong to the standard,
// whose points are stored by index on this grid.
class MeasuredGrid {
public:
    void take(const ARangeSliced& range, quint8 bandwidth_idx);
    void clear();
    bool isTaken() const { return _taken; }
    // True while a grid is taken and the sweep is no longer on it.
    bool isLeftBy(const ARangeSliced* range, quint8 bandwidth_idx) const;

private:
    bool _taken = false;
    double _start_hz = 0.0;
    double _stop_hz = 0.0;
    quint32 _points = 0;
    quint8 _bandwidth_idx = 0;
};

} // namespace CAL
} // namespace Abstract
} // namespace ZData
