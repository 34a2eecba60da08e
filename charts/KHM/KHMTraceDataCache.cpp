#include "KHMTraceDataCache.h"

#include "charts/KHM/KHMChartScanDataProcessor.h"
#include "core/common/ZAssert.h"
#include "core/services/khm/trm/KHMTraceData.h"

namespace ZChart {
namespace KHM {

KHMTraceDataCache::KHMTraceDataCache(const KHMChartScanDataProcessor* ds_processor,
                                     ZData::KHM::TrM::KHMTraceData* trace_data)
    : _ds_processor(ds_processor)
    , _trace_data(trace_data)
{
    Z_ASSERT_PTR(_ds_processor);
    Z_ASSERT_PTR(_trace_data);
}

QVector<QPointF> KHMTraceDataCache::points(EKHMChartType chart_type) const
{
    if (!_trace_data)
        return {};
    const QVector<ZData::KHM::DS::KHMScanPoint>& trace = _trace_data->getPoints();
    const int n = trace.size();
    QVector<QPointF> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = QPointF(double(trace[i].frequency), double(trace[i].level));
    if (_ds_processor)
        _ds_processor->process(out, out, chart_type);
    for (int i = 0; i < n; ++i)
        out[i].rx() += double(i) * 1e-9;
    return out;
}

} // namespace KHM
} // namespace ZChart
