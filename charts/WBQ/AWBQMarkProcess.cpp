#include "AWBQMarkProcess.h"

#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"

namespace ZChart {
namespace WBQ {

QString MarkProcess::noValueText()
{
    return WBQDataMarkProcessor::noDataText();
}

AWBQMarkProcess::AWBQMarkProcess(ZWBQMark* target_mark)
    : TMarkProcess(target_mark)
{
}

AWBQMarkProcess::~AWBQMarkProcess() = default;

bool AWBQMarkProcess::pointOf(const ZWBQMark& mark, ZData::TScanPoint* point) const
{
    const AWBQMarkSource* source = mark.sourceStrategy();
    if (!source || !_chart_view)
        return false;
    const quint16 channel = _chart_view->getScanChannel();
    const int index = mark.state()->getFreqPointIndex();
    if (!source->hasPoint(channel, index))
        return false;
    if (point)
        *point = source->scanPointAt(channel, index);
    return true;
}

} // namespace WBQ

namespace Abstract {
template class TMarkProcess<WBQ::ZWBQMark, WBQ::ZWBQChartView, WBQ::WBQDataMarkProcessor>;
}
} // namespace ZChart
