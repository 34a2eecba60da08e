#pragma once

#include "charts/JNX/EJNXChartType.h"

#include <QPointF>
#include <QVector>

namespace ZData {
namespace JNX {
namespace TrM {
class JNXTraceData;
}
}
}

namespace ZChart {
namespace JNX {

class JNXChartScanDataProcessor;

// A stored trace's points in the coordinates of a chart type, converted
// anew on every request; its DTF spans the time range of its own sweep.
class JNXTraceDataCache {
public:
    JNXTraceDataCache(JNXChartScanDataProcessor* ds_processor, ZData::JNX::TrM::JNXTraceData* trace_data);

    QVector<QPointF> pointsFor(EJNXChartType chart_type) const;
    ZData::JNX::TrM::JNXTraceData* traceData() const { return _trace_data; }

private:
    JNXChartScanDataProcessor* _ds_processor = nullptr;
    ZData::JNX::TrM::JNXTraceData* _trace_data = nullptr;
};

} // namespace JNX
} // namespace ZChart
