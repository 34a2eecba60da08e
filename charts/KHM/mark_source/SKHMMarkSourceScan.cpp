/*
 * Lets a mark read the live scan of the range its view is targeting. The range is looked up again
 * on each call, so a change of target takes effect without rebuilding the source. Grid values come
 * from the range's settings, whereas hasPoint() asks the scan data, so an index within
 * pointCount() may still have no point.
 */
#include "SKHMMarkSourceScan.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

namespace ZChart {
namespace KHM {
namespace MarkSource {

SKHMMarkSourceScan::SKHMMarkSourceScan(ZKHMMark* target_mark)
    : AKHMMarkSource(target_mark)
{
}

const ZData::KHM::DS::KHMRangeSliced* SKHMMarkSourceScan::range() const
{
    // Null without scan data or a view, so callers test the result before using it.
    return _khm_ds && _chart_view ? _khm_ds->getRangeSliced(_chart_view->getTargetScanRange()) : nullptr;
}

ZData::KHM::DS::KHMScanPoint SKHMMarkSourceScan::scanPointAt(int index) const
{
    // Returns a default point when there is no scan or view; hasPoint() tells that case from a
    // real reading.
    return _khm_ds && _chart_view ? _khm_ds->getRangePoint(_chart_view->getTargetScanRange(), index)
                                  : ZData::KHM::DS::KHMScanPoint();
}

bool SKHMMarkSourceScan::hasPoint(int index) const
{
    return _khm_ds && _chart_view && _khm_ds->isRangePointIndexValid(_chart_view->getTargetScanRange(), index);
}

QPointF SKHMMarkSourceScan::chartPointAt(int index) const
{
    return viewSeriesPoint(index);
}

double SKHMMarkSourceScan::startValue() const
{
    const auto* scan_range = range();
    return scan_range ? scan_range->getStart().mhz() : 0.0;
}

double SKHMMarkSourceScan::stopValue() const
{
    const auto* scan_range = range();
    return scan_range ? scan_range->getStop().mhz() : 0.0;
}

double SKHMMarkSourceScan::spanValue() const
{
    const auto* scan_range = range();
    return scan_range ? scan_range->getSpan().mhz() : 0.0;
}

int SKHMMarkSourceScan::pointCount() const
{
    const auto* scan_range = range();
    // Without a range the count is 0 and both ends are 0.0, which describes an empty grid.
    return scan_range ? int(scan_range->getPointsCount()) : 0;
}

} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
