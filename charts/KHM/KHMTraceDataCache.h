#pragma once

#include "charts/KHM/EKHMChartType.h"
#include "core/services/khm/trm/KHMTraceData.h"

#include <QPointF>
#include <QPointer>
#include <QVector>

namespace ZChart {
namespace KHM {

class KHMChartScanDataProcessor;

// The chart points of one stored trace or trace holder, built on each
// request from the trace's own points.
class KHMTraceDataCache {
public:
    KHMTraceDataCache(const KHMChartScanDataProcessor* ds_processor, ZData::KHM::TrM::KHMTraceData* trace_data);

    // x in MHz plus i × 1e-9 for point i, y the level. Read from the one
    // vector the trace holds, so a holder (whose snapshot is not its own
    // points) gives none; empty once the trace is gone.
    QVector<QPointF> points(EKHMChartType chart_type) const;
    ZData::KHM::TrM::KHMTraceData* traceData() const { return _trace_data; }

private:
    const KHMChartScanDataProcessor* _ds_processor = nullptr;
    // The store deletes traces; the cache never outlives what it reads.
    QPointer<ZData::KHM::TrM::KHMTraceData> _trace_data;
};

} // namespace KHM
} // namespace ZChart
