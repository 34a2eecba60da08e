#include "AWBQMarkMove.h"

#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/mark_move/WBQMarkAxisMath.h"
#include "core/common/ZAssert.h"

#include <QValueAxis>

namespace ZChart {
namespace WBQ {

AWBQMarkMove::AWBQMarkMove(ZWBQMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<ZWBQChartView*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
}

AWBQMarkMove::~AWBQMarkMove() = default;

void AWBQMarkMove::updatePos()
{
    if (!_target_mark)
        return;
    if (AWBQMarkSource* source = _target_mark->sourceStrategy())
        _target_mark->setValuePos(source->chartPointAt(getIndex()));
    updateVisibility();
    if (AWBQMarkProcess* process = _target_mark->processStrategy())
        process->updateReferenceOffset();
}

bool AWBQMarkMove::isInVisibleArea() const
{
    if (!_chart_view || !_chart_view->getYAxis())
        return false;
    double mx = 0.0;
    double my = 0.0;
    axisMargins(mx, my);
    double x0 = 0.0;
    double x1 = 0.0;
    visibleXRange(x0, x1);
    const QtCharts::QValueAxis* y = _chart_view->getYAxis();
    return MarkMove::AxisMath::isInVisibleArea(_target_mark->getPos(), x0, x1, y->min(), y->max(), mx, my);
}

void AWBQMarkMove::updateVisibility()
{
    const ZWBQMarksStore* store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    _target_mark->setVisible(store && store->isVisible() && isInVisibleArea());
}

void AWBQMarkMove::setIndex(int index)
{
    storeIndex(MarkMove::AxisMath::clampIndex(index, pointCount()));
}

void AWBQMarkMove::moveBySteps(int steps)
{
    setIndex(getIndex() + steps);
    updateValueFromIndex();
    updatePos();
}

void AWBQMarkMove::moveToValue(double value)
{
    setIndex(valueToIndex(value));
    updateValueFromIndex();
    updatePos();
}

void AWBQMarkMove::followReference(double offset)
{
    const ZWBQMark* reference = _target_mark->state()->getReferenceMark();
    if (!reference)
        return;
    storeReferenceOffset(offset);
    moveToValue(referenceValue(*reference) + getReferenceOffset());
}

} // namespace WBQ
} // namespace ZChart
