#include "SWBQMarkSourceTrace.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

namespace ZChart {
namespace WBQ {
namespace MarkSource {

SWBQMarkSourceTrace::SWBQMarkSourceTrace(ZWBQMark* target_mark)
    : AWBQMarkSource(target_mark)
{
    ZData::WBQ::SWBQTraces* wbq_trace = ZData::WBQ::Services::traces();
    if (!Z_ASSERT_PTR(wbq_trace))
        return;
    ZData::WBQ::TrM::WBQTracesStore* traces_store = wbq_trace->getTracesStore();
    if (!Z_ASSERT_PTR(traces_store) || !_target_mark)
        return;
    _trace_data = traces_store->getTrace(int(_target_mark->state()->getSeriesIndex()) - 1);
    Z_ASSERT_PTR(_trace_data);
}

ZData::TScanPoint SWBQMarkSourceTrace::scanPointAt(quint16 channel, int index) const
{
    if (!_trace_data || _trace_data->isChannelEmpty(channel))
        return ZData::TScanPoint();
    const QVector<ZData::TScanPoint>& points = _trace_data->getChannelData(channel);
    const int clamped = qMax(qMin(index, qMin(pointCount(), points.size()) - 1), 0);
    return points.value(clamped);
}

bool SWBQMarkSourceTrace::hasPoint(quint16 channel, int index) const
{
    return _trace_data && !_trace_data->isChannelEmpty(channel) && index >= 0 && index < pointCount();
}

QPointF SWBQMarkSourceTrace::chartPointAt(int index) const
{
    return _chart_view ? _chart_view->chartPointAt(_target_mark->state()->getSeriesIndex(), index) : QPointF();
}

double SWBQMarkSourceTrace::startValue() const
{
    return _trace_data ? _trace_data->getStartHz().mhz() : 0.0;
}

double SWBQMarkSourceTrace::stopValue() const
{
    return _trace_data ? _trace_data->getStopHz().mhz() : 0.0;
}

double SWBQMarkSourceTrace::spanValue() const
{
    return stopValue() - startValue();
}

int SWBQMarkSourceTrace::pointCount() const
{
    return _trace_data ? _trace_data->getPoints() : 0;
}

} // namespace MarkSource
} // namespace WBQ
} // namespace ZChart
