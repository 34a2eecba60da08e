#include "SWBQMarkMoveDTF.h"

#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/mark_move/WBQMarkAxisMath.h"

namespace ZChart {
namespace WBQ {
namespace MarkMove {

SWBQMarkMoveDTF::SWBQMarkMoveDTF(ZWBQMark* target_mark)
    : AWBQMarkMove(target_mark)
{
}

void SWBQMarkMoveDTF::fullLimits(double& lo, double& hi) const
{
    lo = 0.0;
    hi = 0.0;
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (config && config->getDTFConfig())
        config->getDTFConfig()->getFullLimits(lo, hi);
}

int SWBQMarkMoveDTF::pointCount() const
{
    const AWBQMarkSource* source = _target_mark->sourceStrategy();
    return source ? AxisMath::dtfPointCount(source->pointCount()) : 0;
}

void SWBQMarkMoveDTF::visibleXRange(double& x0, double& x1) const
{
    _chart_view->getVisibleXRange(x0, x1);
}

void SWBQMarkMoveDTF::axisMargins(double& mx, double& my) const
{
    mx = _target_mark->state()->getDTFAxisMarginX();
    my = _target_mark->state()->getDTFAxisMarginY();
}

void SWBQMarkMoveDTF::storeIndex(int index)
{
    _target_mark->state()->setDTFPointIndex(index);
}

void SWBQMarkMoveDTF::storeReferenceOffset(double offset)
{
    _target_mark->state()->setDTFReferenceOffset(offset);
}

double SWBQMarkMoveDTF::referenceValue(const ZWBQMark& reference) const
{
    return reference.state()->getDTFPosition();
}

void SWBQMarkMoveDTF::syncToValue()
{
    // Peak marks are placed by the marks table, not by a value.
    if (_target_mark->state()->getType() == EWBQMarkType::DTF_PEAK)
        return;
    setIndex(valueToIndex(getValue()));
}

void SWBQMarkMoveDTF::updateValueFromIndex()
{
    if (const AWBQMarkSource* source = _target_mark->sourceStrategy())
        _target_mark->state()->setDTFPosition(source->chartPointAt(getIndex()).x());
}

int SWBQMarkMoveDTF::valueToIndex(double value) const
{
    double lo = 0.0;
    double hi = 0.0;
    fullLimits(lo, hi);
    return AxisMath::dtfValueToIndex(value, lo, hi, pointCount());
}

double SWBQMarkMoveDTF::valueToAxisFraction() const
{
    double lo = 0.0;
    double hi = 0.0;
    fullLimits(lo, hi);
    return AxisMath::valueToAxisFraction(getValue(), lo, hi - lo);
}

double SWBQMarkMoveDTF::axisFractionToValue(double fraction) const
{
    double lo = 0.0;
    double hi = 0.0;
    fullLimits(lo, hi);
    return AxisMath::axisFractionToValue(fraction, lo, hi - lo);
}

int SWBQMarkMoveDTF::getIndex() const
{
    return _target_mark->state()->getDTFPointIndex();
}

double SWBQMarkMoveDTF::getValue() const
{
    return _target_mark->state()->getDTFPosition();
}

double SWBQMarkMoveDTF::getReferenceOffset() const
{
    return _target_mark->state()->getDTFReferenceOffset();
}

} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
