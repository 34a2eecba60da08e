#include "KHMTraceHolderData.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/trm/IKHMTraceSource.h"

namespace ZData {
namespace KHM {
namespace TrM {

KHMTraceHolderData::KHMTraceHolderData(ZCore::TFrequency start, ZCore::TFrequency stop, int points,
                                       const IKHMTraceSource* source)
    : KHMTraceData(start, stop, points)
    , _source(source)
{
}

KHMTraceHolderData::~KHMTraceHolderData() {}

void KHMTraceHolderData::makeMemoryName() {}

QVector<DS::KHMScanPoint>& KHMTraceHolderData::refreshPoints()
{
    _no_points.clear();
    if (!Z_ASSERT_PTR(_source))
        return _no_points;
    const QVector<DS::KHMScanPoint> held = _source->holderData();
    if (held.isEmpty())
        return _no_points;
    // Shares the curve instead of copying it: the chart view replaces it
    // once per sweep.
    if (!_holder_points.isSharedWith(held))
        _holder_points = held;
    setPointsCount(_holder_points.size());
    _holder_start = ZCore::TFrequency(double(_holder_points.constFirst().frequency), ZCore::TFrequency::MHz);
    _holder_stop = ZCore::TFrequency(double(_holder_points.constLast().frequency), ZCore::TFrequency::MHz);
    return _holder_points;
}

void KHMTraceHolderData::setStartHz(ZCore::TFrequency)
{
    setSpanHz(ZCore::TFrequency(_holder_stop.hz() - _holder_start.hz()));
}

ZCore::TFrequency KHMTraceHolderData::getStartHz() const
{
    return _holder_start;
}

void KHMTraceHolderData::setStopHz(ZCore::TFrequency)
{
    setSpanHz(ZCore::TFrequency(_holder_stop.hz() - _holder_start.hz()));
}

ZCore::TFrequency KHMTraceHolderData::getStopHz() const
{
    return _holder_stop;
}

void KHMTraceHolderData::setSpanHz(ZCore::TFrequency span)
{
    _holder_span = span;
}

ZCore::TFrequency KHMTraceHolderData::getSpanHz() const
{
    return _holder_span;
}

void KHMTraceHolderData::setPointsCount(int points)
{
    _holder_points_count = points;
}

int KHMTraceHolderData::getPointsCount() const
{
    return _holder_points_count;
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
