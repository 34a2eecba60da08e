#include "SJNXMarkSourceScan.h"

#include "charts/JNX/ZJNXMark.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace ZChart {
namespace JNX {
namespace MarkSource {

SJNXMarkSourceScan::SJNXMarkSourceScan(ZJNXMark* target_mark)
    : AJNXMarkSource(target_mark)
{
}

ZData::TScanPoint SJNXMarkSourceScan::scanPointAt(int index) const
{
    return _jnx_ds ? _jnx_ds->getScanPoint(quint32(qMax(index, 0))) : ZData::TScanPoint();
}

bool SJNXMarkSourceScan::hasPoint(int index) const
{
    return _jnx_ds && index >= 0 && _jnx_ds->hasScanPoint(quint32(index));
}

double SJNXMarkSourceScan::startValue() const
{
    const auto* range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    return range ? range->getStart().mhz() : 0.0;
}

double SJNXMarkSourceScan::stopValue() const
{
    const auto* range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    return range ? range->getStop().mhz() : 0.0;
}

double SJNXMarkSourceScan::spanValue() const
{
    const auto* range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    return range ? range->getSpan().mhz() : 0.0;
}

quint32 SJNXMarkSourceScan::pointCount() const
{
    const auto* range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    return range ? range->getPoints() : 0;
}

} // namespace MarkSource
} // namespace JNX
} // namespace ZChart
