#include "SJNXMarkSourceTrace.h"

#include "charts/JNX/ZJNXMark.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

namespace ZChart {
namespace JNX {
namespace MarkSource {

SJNXMarkSourceTrace::SJNXMarkSourceTrace(ZJNXMark* target_mark)
    : AJNXMarkSource(target_mark)
{
    ZData::JNX::SJNXTraces* jnx_trace = ZData::JNX::Services::traces();
    if (!Z_ASSERT_PTR(jnx_trace))
        return;
    ZData::JNX::TrM::JNXTracesStore* traces_store = jnx_trace->getTracesStore();
    if (!Z_ASSERT_PTR(traces_store) || !_target_mark)
        return;
    _trace_data = traces_store->getTrace(int(_target_mark->state()->getSeriesIndex()) - 1);
    Z_ASSERT_PTR(_trace_data.data());
}

ZData::TScanPoint SJNXMarkSourceTrace::scanPointAt(int index) const
{
    if (!_trace_data || _trace_data->isEmpty())
        return ZData::TScanPoint();
    const QVector<ZData::TScanPoint>& points = _trace_data->getPoints();
    const int last = qMin(int(pointCount()), points.size()) - 1;
    return points.value(qMax(qMin(index, last), 0));
}

bool SJNXMarkSourceTrace::hasPoint(int index) const
{
    return _trace_data && index >= 0 && index < int(pointCount());
}

double SJNXMarkSourceTrace::startValue() const
{
    return _trace_data ? _trace_data->getStartHz().mhz() : 0.0;
}

double SJNXMarkSourceTrace::stopValue() const
{
    return _trace_data ? _trace_data->getStopHz().mhz() : 0.0;
}

double SJNXMarkSourceTrace::spanValue() const
{
    return stopValue() - startValue();
}

quint32 SJNXMarkSourceTrace::pointCount() const
{
    return _trace_data ? quint32(qMax(_trace_data->getPointsCount(), 0)) : 0;
}

} // namespace MarkSource
} // namespace JNX
} // namespace ZChart
