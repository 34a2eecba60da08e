/*
 * Gathers a range's replies into one buffer: takeLayout settles whether the pass held goes on or
 * starts anew, and addSlice then copies points in at their index.
 */
#include "KHMDataScanAccumulator.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

#include <algorithm>
#include <cstring>

namespace ZData {
namespace KHM {
namespace DS {

KHMDataScanAccumulator::KHMDataScanAccumulator(SKHMDataScan* khm_ds, EKHMRangeNo range_no)
    : _khm_ds(khm_ds)
    , _range(new KHMRangeSliced(range_no))
    , _range_no(range_no)
{
    Z_ASSERT_PTR(_khm_ds);
    // Room for the longest reply a normal slice asks for: a pass never
    // reallocates.
    _points.reserve(KHMRangeSliced::SLICE_LENGTH);
}

KHMDataScanAccumulator::~KHMDataScanAccumulator()
{
    delete _range;
}

QString KHMDataScanAccumulator::tag() const
{
    return QStringLiteral("KHMDataScanAccumulator [ %1 ]").arg(ZCore::EnumPrinter<EKHMRangeNo>::toString(_range_no));
}

void KHMDataScanAccumulator::addSlice(const QVector<KHMScanPoint>& points, quint16 start, quint16 n)
{
    // A reply shorter than n copies only what it holds: n = 100 with 60 points at start 200 gives
    // an end of 260.
    const int count = std::min(int(n), points.size());
    const int end = int(start) + count;
    if (_points.size() < end)
        _points.resize(end);
    // A raw byte copy, so KHMScanPoint must stay trivially copyable.
    if (count > 0)
        std::memcpy(_points.data() + start, points.constData(), size_t(count) * sizeof(KHMScanPoint));
    _has_data = true;
}

void KHMDataScanAccumulator::takeLayout(const KHMPassLayout& layout)
{
    // Two layouts are compared only while points are held; an empty pass just takes the new one.
    if (_has_data && layout != _layout)
        clear();
    _layout = layout;
}

void KHMDataScanAccumulator::clear()
{
    _has_data = false;
    _points.clear();
}

} // namespace DS
} // namespace KHM
} // namespace ZData
