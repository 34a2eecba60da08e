#include "SWBQMarkMoveFreq.h"

#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/mark_move/WBQMarkAxisMath.h"
#include "core/common/TScanPoint.h"

#include <QValueAxis>

namespace ZChart {
namespace WBQ {
namespace MarkMove {

SWBQMarkMoveFreq::SWBQMarkMoveFreq(ZWBQMark* target_mark)
    : AWBQMarkMove(target_mark)
{
}

int SWBQMarkMoveFreq::pointCount() const
{
    const AWBQMarkSource* source = _target_mark->sourceStrategy();
    return source ? source->pointCount() : 0;
}

void SWBQMarkMoveFreq::visibleXRange(double& x0, double& x1) const
{
    x0 = _chart_view->getXAxis() ? _chart_view->getXAxis()->min() : 0.0;
    x1 = _chart_view->getXAxis() ? _chart_view->getXAxis()->max() : 0.0;
}

void SWBQMarkMoveFreq::axisMargins(double& mx, double& my) const
{
    mx = _target_mark->state()->getFreqAxisMarginX();
    my = _target_mark->state()->getFreqAxisMarginY();
}

void SWBQMarkMoveFreq::storeIndex(int index)
{
    _target_mark->state()->setFreqPointIndex(index);
}

void SWBQMarkMoveFreq::storeReferenceOffset(double offset)
{
    _target_mark->state()->setFreqReferenceOffset(offset);
}

double SWBQMarkMoveFreq::referenceValue(const ZWBQMark& reference) const
{
    return reference.state()->getFrequency().mhz();
}

void SWBQMarkMoveFreq::syncToValue()
{
    setIndex(valueToIndex(getValue()));
}

void SWBQMarkMoveFreq::updateValueFromIndex()
{
    const AWBQMarkSource* source = _target_mark->sourceStrategy();
    if (!source)
        return;
    const ZData::TScanPoint point = source->scanPointAt(_chart_view->getScanChannel(), getIndex());
    _target_mark->state()->setFrequency(ZCore::TFrequency(double(point.frequency)));
}

int SWBQMarkMoveFreq::valueToIndex(double value) const
{
    const AWBQMarkSource* source = _target_mark->sourceStrategy();
    if (!source)
        return 0;
    return AxisMath::freqValueToIndex(value, source->startValue(), source->stopValue(), pointCount());
}

double SWBQMarkMoveFreq::valueToAxisFraction() const
{
    const AWBQMarkSource* source = _target_mark->sourceStrategy();
    return source ? AxisMath::valueToAxisFraction(getValue(), source->startValue(), source->spanValue()) : 0.0;
}

double SWBQMarkMoveFreq::axisFractionToValue(double fraction) const
{
    const AWBQMarkSource* source = _target_mark->sourceStrategy();
    return source ? AxisMath::axisFractionToValue(fraction, source->startValue(), source->spanValue()) : 0.0;
}

int SWBQMarkMoveFreq::getIndex() const
{
    return _target_mark->state()->getFreqPointIndex();
}

double SWBQMarkMoveFreq::getValue() const
{
    return _target_mark->state()->getFrequency().mhz();
}

double SWBQMarkMoveFreq::getReferenceOffset() const
{
    return _target_mark->state()->getFreqReferenceOffset();
}

} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
