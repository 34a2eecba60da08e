#include "SWBQMarkSourceScan.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

namespace ZChart {
namespace WBQ {
namespace MarkSource {

SWBQMarkSourceScan::SWBQMarkSourceScan(ZWBQMark* target_mark)
    : AWBQMarkSource(target_mark)
{
}

ZData::TScanPoint SWBQMarkSourceScan::scanPointAt(quint16 channel, int index) const
{
    return _wbq_ds ? _wbq_ds->getScanPoint(channel, quint32(qMax(index, 0))) : ZData::TScanPoint();
}

bool SWBQMarkSourceScan::hasPoint(quint16 channel, int index) const
{
    return _wbq_ds && index >= 0 && _wbq_ds->hasScanPoint(channel, quint32(index));
}

QPointF SWBQMarkSourceScan::chartPointAt(int index) const
{
    return _chart_view ? _chart_view->chartPointAt(_target_mark->state()->getSeriesIndex(), index) : QPointF();
}

double SWBQMarkSourceScan::startValue() const
{
    const auto* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    return range ? range->getStart().mhz() : 0.0;
}

double SWBQMarkSourceScan::stopValue() const
{
    const auto* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    return range ? range->getStop().mhz() : 0.0;
}

double SWBQMarkSourceScan::spanValue() const
{
    const auto* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    return range ? range->getSpan().mhz() : 0.0;
}

int SWBQMarkSourceScan::pointCount() const
{
    const auto* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    return range ? int(range->getPoints()) : 0;
}

} // namespace MarkSource
} // namespace WBQ
} // namespace ZChart
