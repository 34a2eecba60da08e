/*
 * Runs a stored trace's scan points through the scan processor and then through the X conversion,
 * handing the caller a fresh vector of its own.
 */
#include "JNXTraceDataCache.h"

#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/trm/JNXTraceData.h"

namespace ZChart {
namespace JNX {

JNXTraceDataCache::JNXTraceDataCache(JNXChartScanDataProcessor* ds_processor,
                                     ZData::JNX::TrM::JNXTraceData* trace_data)
    : _ds_processor(ds_processor)
    , _trace_data(trace_data)
{
    Z_ASSERT_PTR(_ds_processor);
    Z_ASSERT_PTR(_trace_data);
}

QVector<QPointF> JNXTraceDataCache::pointsFor(EJNXChartType chart_type) const
{
    if (!_trace_data || !_ds_processor)
        return {};
    QVector<ZData::TScanPoint> points = _trace_data->getPoints();
    // There is one slot per scan point before processTrace gets the vector; toChartX then rewrites
    // the same vector, so it must come second.
    QVector<QPointF> result(points.size());
    _ds_processor->processTrace(points, result, chart_type);
    JNXChartScanDataProcessor::toChartX(result, chart_type);
    return result;
}

} // namespace JNX
} // namespace ZChart
