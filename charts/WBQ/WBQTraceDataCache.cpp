/*
 * Converts one channel of a stored trace into chart points: chartPoints settles the channel and
 * turns missing data into an empty list, then convertPoints runs the scan data processor.
 */
#include "WBQTraceDataCache.h"

#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/trm/WBQTraceData.h"

namespace ZChart {
namespace WBQ {

WBQTraceDataCache::WBQTraceDataCache(WBQChartScanDataProcessor* ds_processor,
                                     ZData::WBQ::TrM::WBQTraceData* trace_data)
    : _ds_processor(ds_processor)
    , _trace_data(trace_data)
{
    Z_ASSERT_PTR(_ds_processor);
    Z_ASSERT_PTR(_trace_data);
}

QVector<QPointF> WBQTraceDataCache::chartPoints(quint16 channel, EWBQChartType chart_type) const
{
    // Widening to int first lets 0 become 1 and 0xFFFF become 2.
    const quint16 clamped = quint16(qBound(1, int(channel), 2));
    if (!_trace_data || !_ds_processor || _trace_data->isChannelEmpty(clamped))
        return QVector<QPointF>();
    return convertPoints(clamped, chart_type);
}

QVector<QPointF> WBQTraceDataCache::convertPoints(quint16 channel, EWBQChartType chart_type) const
{
    QVector<ZData::TScanPoint> points = _trace_data->getChannelData(channel);
    // Sized to one entry per scan point before processTrace receives it; toChartX then works on
    // that converted vector, so the two calls cannot be swapped.
    QVector<QPointF> result(points.size());
    _ds_processor->processTrace(points, result, chart_type);
    WBQChartScanDataProcessor::toChartX(result, chart_type);
    return result;
}

} // namespace WBQ
} // namespace ZChart
