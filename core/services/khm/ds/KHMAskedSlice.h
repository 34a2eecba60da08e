#pragma once

#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/ds/KHMPassLayout.h"

#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace DS {

class KHMRangeSliced;

// The slice out: its reply goes to this range at this first point, under
// the layout the range had when it was asked for, whatever the rotation or
// the range did since.
class KHMAskedSlice {
public:
    // The slice the range has just cut (nextSlice), asked with the
    // bandwidth index sent.
    void take(const KHMRangeSliced& range, quint8 bw_index);
    // No slice asked on the ranges as loaded: FIRST, from its first point.
    void reset() { *this = KHMAskedSlice(); }

    EKHMRangeNo range() const { return _range; }
    quint16 start() const { return _start; }
    const KHMPassLayout& layout() const { return _layout; }

private:
    EKHMRangeNo _range = EKHMRangeNo::FIRST;
    quint16 _start = 0;
    KHMPassLayout _layout;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
