/*
 * Finds the point closest to a pointer position and turns a point index into a frequency. Series 0
 * reads the live data scan, while a higher series index n reads stored trace n - 1, both for the
 * channel the view shows. A missing service or an empty trace gives 0.0 instead of a frequency.
 */
#include "WBQNearestPoint.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

#include <cmath>
#include <limits>

namespace ZChart {
namespace WBQ {

int WBQNearestPoint::indexOf(const QVector<QPointF>& points, const QPointF& target, bool in_plane)
{
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < points.size(); ++i) {
        const QPointF d = points.at(i) - target;
        const double distance = in_plane ? std::hypot(d.x(), d.y()) : std::abs(d.x());
        // The first point is taken even at an infinite distance, so a non-empty list gives an
        // index. With x values 1 and 3 and a target of 2, both distances are 1 and the strict
        // comparison keeps index 0.
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

double WBQNearestPoint::frequencyMHz(const ZWBQChartView& view, quint16 series_idx, int point_idx)
{
    const quint16 channel = view.getScanChannel();
    if (series_idx == 0) {
        const ZData::WBQ::SWBQDataScan* data_scan = ZData::WBQ::Services::dataScan();
        if (!data_scan)
            return 0.0;
        // Without qMax an index of -1 would wrap to a huge unsigned number.
        const ZData::TScanPoint point = data_scan->getScanPoint(channel, quint32(qMax(point_idx, 0)));
        return ZCore::TFrequency(double(point.frequency)).mhz();
    }
    const ZData::WBQ::SWBQTraces* traces = ZData::WBQ::Services::traces();
    ZData::WBQ::TrM::WBQTracesStore* traces_store = traces ? traces->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return 0.0;
    ZData::WBQ::TrM::WBQTraceData* trace_data = traces_store->getTrace(series_idx - 1);
    if (!Z_ASSERT_PTR(trace_data) || trace_data->isChannelEmpty(channel))
        return 0.0;
    const QVector<ZData::TScanPoint>& points = trace_data->getChannelData(channel);
    // The channel is known to be non-empty here, so the upper bound is at least 0; with 201
    // points, index 500 reads point 200.
    return ZCore::TFrequency(double(points.value(qBound(0, point_idx, points.size() - 1)).frequency)).mhz();
}

} // namespace WBQ
} // namespace ZChart
