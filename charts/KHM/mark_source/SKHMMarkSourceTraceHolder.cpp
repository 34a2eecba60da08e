/*
 * Lets a mark read the trace-holder curve that its view currently keeps. Count, end frequencies
 * and points all come from the vector returned by points(), so they agree with each other within
 * one state of the curve.
 */
#include "SKHMMarkSourceTraceHolder.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/mark_source/KHMMarkPoints.h"

namespace ZChart {
namespace KHM {
namespace MarkSource {

SKHMMarkSourceTraceHolder::SKHMMarkSourceTraceHolder(ZKHMMark* target_mark)
    : AKHMMarkSource(target_mark)
{
}

const QVector<ZData::KHM::DS::KHMScanPoint>& SKHMMarkSourceTraceHolder::points() const
{
    // Stands in when there is no view; static because the method returns a reference.
    static const QVector<ZData::KHM::DS::KHMScanPoint> none;
    return _chart_view ? _chart_view->getHolderPoints() : none;
}

ZData::KHM::DS::KHMScanPoint SKHMMarkSourceTraceHolder::scanPointAt(int index) const
{
    return KHMMarkPoints::pointAt(points(), index);
}

bool SKHMMarkSourceTraceHolder::hasPoint(int index) const
{
    return KHMMarkPoints::hasPoint(points(), index);
}

QPointF SKHMMarkSourceTraceHolder::chartPointAt(int index) const
{
    // Takes the position straight from the holder points, where the scan and trace sources ask
    // viewSeriesPoint().
    return KHMMarkPoints::chartPointAt(points(), index);
}

double SKHMMarkSourceTraceHolder::startValue() const
{
    return KHMMarkPoints::firstFrequency(points());
}

double SKHMMarkSourceTraceHolder::stopValue() const
{
    return KHMMarkPoints::lastFrequency(points());
}

double SKHMMarkSourceTraceHolder::spanValue() const
{
    // A curve from 88 to 108 MHz spans 20; an empty curve or a single point spans 0.
    return stopValue() - startValue();
}

int SKHMMarkSourceTraceHolder::pointCount() const
{
    return points().size();
}

} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
