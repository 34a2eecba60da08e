/*
 * Turns a running slice count into a percentage: for 3 slices, successive calls return 33, 66 and
 * 100.
 */
#include "ScanProgress.h"

#include <algorithm>
#include <cmath>

namespace ZData {
namespace Abstract {

quint16 ScanProgress::addSlice(quint16 slices)
{
    ++_slices;
    const float percent = float(_slices) / float(std::max<quint16>(slices, 1)) * 100.0f;
    if (_slices >= slices)
        _slices = 0;
    return quint16(std::trunc(percent));
}

} // namespace Abstract
} // namespace ZData
