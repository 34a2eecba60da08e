#include "AWBQMarkMove.h"

#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"

namespace ZChart {
namespace WBQ {

AWBQMarkMove::AWBQMarkMove(ZWBQMark* target_mark)
    : TMarkMove(target_mark)
{
}

AWBQMarkMove::~AWBQMarkMove() = default;

ZData::TScanPoint AWBQMarkMove::sourcePointAt(int index) const
{
    const AWBQMarkSource* source = _target_mark ? _target_mark->sourceStrategy() : nullptr;
    return source && _chart_view ? source->scanPointAt(_chart_view->getScanChannel(), index) : ZData::TScanPoint();
}

bool AWBQMarkMove::sourceHasPoint(int index) const
{
    const AWBQMarkSource* source = _target_mark ? _target_mark->sourceStrategy() : nullptr;
    return source && _chart_view ? source->hasPoint(_chart_view->getScanChannel(), index) : false;
}

} // namespace WBQ

namespace Abstract {
template class TMarkMove<WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
