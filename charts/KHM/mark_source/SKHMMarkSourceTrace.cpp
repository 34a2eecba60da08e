/*
 * Lets a mark read a stored trace, picked once at construction from the mark's series index. Reads
 * of scan points go through points(), which decides whether the trace's own vector or the view's
 * holder curve is used. The start and stop follow a similar choice, so the grid describes the same
 * curve as the points.
 */
#include "SKHMMarkSourceTrace.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/mark_source/KHMMarkPoints.h"
#include "core/common/ZAssert.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"

namespace ZChart {
namespace KHM {
namespace MarkSource {

namespace {

const QVector<ZData::KHM::DS::KHMScanPoint>& noPoints()
{
    // Static, so that the reference handed out stays valid after the call returns.
    static const QVector<ZData::KHM::DS::KHMScanPoint> none;
    return none;
}

} // namespace

SKHMMarkSourceTrace::SKHMMarkSourceTrace(ZKHMMark* target_mark)
    : AKHMMarkSource(target_mark)
{
    ZData::KHM::SKHMTraces* khm_trace = ZData::KHM::Services::traces();
    if (!Z_ASSERT_PTR(khm_trace))
        return;
    ZData::KHM::TrM::KHMTracesStore* traces_store = khm_trace->getTracesStore();
    if (!Z_ASSERT_PTR(traces_store) || !_target_mark)
        return;
    // Series 1 maps to trace 0. Series 0 gives -1, which the range check rejects, leaving the
    // trace pointer null; the cast comes first so that the subtraction is signed.
    const int trace_idx = int(_target_mark->getSeriesIndex()) - 1;
    if (trace_idx >= 0 && trace_idx < traces_store->getTracesCount())
        _trace_data = traces_store->getTrace(trace_idx);
    Z_ASSERT_PTR(_trace_data);
}

const QVector<ZData::KHM::DS::KHMScanPoint>& SKHMMarkSourceTrace::points() const
{
    if (!_trace_data)
        return noPoints();
    // This test must come before getPoints(), since a holder's own vector is empty and would leave
    // the mark without points.
    if (qobject_cast<const ZData::KHM::TrM::KHMTraceHolderData*>(_trace_data.data()))
        return _chart_view ? _chart_view->getHolderPoints() : noPoints();
    return _trace_data->getPoints();
}

ZData::KHM::DS::KHMScanPoint SKHMMarkSourceTrace::scanPointAt(int index) const
{
    return KHMMarkPoints::pointAt(points(), index);
}

bool SKHMMarkSourceTrace::hasPoint(int index) const
{
    return KHMMarkPoints::hasPoint(points(), index);
}

QPointF SKHMMarkSourceTrace::chartPointAt(int index) const
{
    return viewSeriesPoint(index);
}

double SKHMMarkSourceTrace::startValue() const
{
    if (!_trace_data)
        return 0.0;
    // A trace with points reports its stored start. With none of its own, as for a holder, the
    // first frequency of the curve in use is taken, or 0 if that is empty too.
    return _trace_data->getPoints().isEmpty() ? KHMMarkPoints::firstFrequency(points())
                                              : _trace_data->getStartHz().mhz();
}

double SKHMMarkSourceTrace::stopValue() const
{
    if (!_trace_data)
        return 0.0;
    return _trace_data->getPoints().isEmpty() ? KHMMarkPoints::lastFrequency(points())
                                              : _trace_data->getStopHz().mhz();
}

double SKHMMarkSourceTrace::spanValue() const
{
    return stopValue() - startValue();
}

int SKHMMarkSourceTrace::pointCount() const
{
    return points().size();
}

} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
