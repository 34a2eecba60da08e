/*
 * Copies the range number, the last slice's start and the pass layout by value, so later changes
 * to the range cannot reach them.
 */
#include "KHMAskedSlice.h"

#include "core/services/khm/ds/KHMRangeSliced.h"

namespace ZData {
namespace KHM {
namespace DS {

void KHMAskedSlice::take(const KHMRangeSliced& range, quint8 bw_index)
{
    _range = range.getRangeNo();
    _start = range.getLastSliceStart();
    _layout = KHMPassLayout{range.getStart().hz(), range.getStop().hz(), range.getPointsCount(), bw_index};
}

} // namespace DS
} // namespace KHM
} // namespace ZData
