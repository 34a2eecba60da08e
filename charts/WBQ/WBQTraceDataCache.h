#pragma once

#include "charts/WBQ/EWBQChartType.h"

#include <QPointF>
#include <QVector>

namespace ZData {
namespace WBQ {
namespace TrM {
class WBQTraceData;
}
}
}

namespace ZChart {
namespace WBQ {

class WBQChartScanDataProcessor;

// Converts a stored trace's points of one channel for a chart type, anew on
// every request, with the trace's own frequency step.
class WBQTraceDataCache {
public:
    WBQTraceDataCache(WBQChartScanDataProcessor* ds_processor, ZData::WBQ::TrM::WBQTraceData* trace_data);

    // Empty when the trace holds no points of the channel (clamped to 1..2).
    QVector<QPointF> chartPoints(quint16 channel, EWBQChartType chart_type) const;
    ZData::WBQ::TrM::WBQTraceData* traceData() const { return _trace_data; }

private:
    QVector<QPointF> convertPoints(quint16 channel, EWBQChartType chart_type) const;

    WBQChartScanDataProcessor* _ds_processor = nullptr;
    ZData::WBQ::TrM::WBQTraceData* _trace_data = nullptr;
};

} // namespace WBQ
} // namespace ZChart
