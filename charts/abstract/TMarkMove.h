#pragma once

#include "charts/abstract/MarkAxisMath.h"
#include "core/common/ZAssert.h"

#include <QValueAxis>

namespace ZChart {
namespace Abstract {

// Keeps a mark on one point of its series along one x axis: value, point
// index and axis fraction, moves, and the mark's visibility. The position
// itself lives in the mark's state, so strategies can be swapped freely.
// The same for every family whose marks know a frequency and a DTF axis;
// Mark and View are the family's mark and chart view.
template <typename Mark, typename View>
class TMarkMove {
public:
    using MarkType = Mark;
    using ViewType = View;

    explicit TMarkMove(Mark* target_mark);
    virtual ~TMarkMove() = default;
    TMarkMove(const TMarkMove&) = delete;
    TMarkMove& operator=(const TMarkMove&) = delete;

    virtual void updatePos();
    virtual void syncToValue() = 0;
    virtual void updateValueFromIndex() = 0;
    virtual bool isInVisibleArea() const;
    virtual void updateVisibility();
    virtual int valueToIndex(double value) const = 0;
    virtual double valueToAxisFraction() const = 0;
    virtual double axisFractionToValue(double fraction) const = 0;
    virtual void setIndex(int index);
    virtual void moveBySteps(int steps);
    virtual void moveToValue(double value);
    virtual void followReference(double offset);
    virtual int getIndex() const = 0;
    virtual double getValue() const = 0;
    virtual double getReferenceOffset() const = 0;

protected:
    // Points of the axis, its x range shown, and the state's fields of it.
    virtual int pointCount() const = 0;
    virtual void visibleXRange(double& x0, double& x1) const = 0;
    virtual void axisMargins(double& mx, double& my) const = 0;
    virtual void storeIndex(int index) = 0;
    virtual void storeReferenceOffset(double offset) = 0;
    virtual double referenceValue(const Mark& reference) const = 0;

    View* _chart_view = nullptr;
    Mark* _target_mark = nullptr;
};

template <typename Mark, typename View>
TMarkMove<Mark, View>::TMarkMove(Mark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<View*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
}

template <typename Mark, typename View>
void TMarkMove<Mark, View>::updatePos()
{
    if (!_target_mark)
        return;
    if (auto* source = _target_mark->sourceStrategy())
        _target_mark->setValuePos(source->chartPointAt(getIndex()));
    updateVisibility();
    if (auto* process = _target_mark->processStrategy())
        process->updateReferenceOffset();
}

template <typename Mark, typename View>
bool TMarkMove<Mark, View>::isInVisibleArea() const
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
    return MarkAxisMath::isInVisibleArea(_target_mark->getPos(), x0, x1, y->min(), y->max(), mx, my);
}

template <typename Mark, typename View>
void TMarkMove<Mark, View>::updateVisibility()
{
    const auto* store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    _target_mark->setVisible(store && store->isVisible() && isInVisibleArea());
}

template <typename Mark, typename View>
void TMarkMove<Mark, View>::setIndex(int index)
{
    storeIndex(MarkAxisMath::clampIndex(index, pointCount()));
}

template <typename Mark, typename View>
void TMarkMove<Mark, View>::moveBySteps(int steps)
{
    setIndex(getIndex() + steps);
    updateValueFromIndex();
    updatePos();
}

template <typename Mark, typename View>
void TMarkMove<Mark, View>::moveToValue(double value)
{
    setIndex(valueToIndex(value));
    updateValueFromIndex();
    updatePos();
}

template <typename Mark, typename View>
void TMarkMove<Mark, View>::followReference(double offset)
{
    const Mark* reference = _target_mark->state()->getReferenceMark();
    if (!reference)
        return;
    storeReferenceOffset(offset);
    moveToValue(referenceValue(*reference) + getReferenceOffset());
}

} // namespace Abstract
} // namespace ZChart
