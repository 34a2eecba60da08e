/*
 * Moves a mark along the frequency axis by keeping three things in step: a point index, the
 * frequency in MHz that goes with it, and the position on the chart. A move runs setIndex(),
 * updateValueFromIndex() and updatePos() in that order, because the later steps read the index
 * stored by the first. Index, frequency and offset live in the mark's state and the grid comes
 * from its source, so nothing is cached here.
 */
#include "SKHMMarkMoveFreq.h"

#include "charts/KHM/AKHMMarkProcess.h"
#include "charts/KHM/AKHMMarkSource.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/abstract/MarkAxisMath.h"

#include <QValueAxis>

namespace ZChart {
namespace KHM {
namespace MarkMove {

SKHMMarkMoveFreq::SKHMMarkMoveFreq(ZKHMMark* target_mark)
    : AKHMMarkMove(target_mark)
{
}

void SKHMMarkMoveFreq::updatePos()
{
    if (!_target_mark)
        return;
    // The position is set before updateVisibility(), which tests it against the axes. Without a
    // source the old position stays, but visibility is still refreshed.
    if (const AKHMMarkSource* source = _target_mark->getSource())
        _target_mark->setChartPos(source->chartPointAt(getIndex()));
    updateVisibility();
    if (AKHMMarkProcess* process = _target_mark->getProcess())
        process->updateReferenceOffset();
}

void SKHMMarkMoveFreq::syncToValue()
{
    // Recomputes the index alone. The stored frequency is left as it is, so a changed grid does
    // not shift the value the mark was given.
    setIndex(valueToIndex(getValue()));
}

void SKHMMarkMoveFreq::updateValueFromIndex()
{
    const AKHMMarkSource* source = _target_mark ? _target_mark->getSource() : nullptr;
    if (!source)
        return;
    const int index = getIndex();
    // A point that exists supplies its own frequency; the grid is used only for an index that has
    // no point yet.
    if (source->hasPoint(index)) {
        const float mhz = source->scanPointAt(index).frequency;
        _target_mark->getState()->setFreq(ZCore::TFrequency(double(mhz), ZCore::TFrequency::MHz));
        return;
    }
    // A sweep started again holds fewer points than the mark's index: the
    // mark keeps its frequency while that still names its point, and takes
    // the grid's otherwise.
    if (valueToIndex(getValue()) == index)
        return;
    const double mhz = MarkAxisMath::freqIndexToValue(index, source->startValue(), source->stopValue(),
                                                      source->pointCount());
    _target_mark->getState()->setFreq(ZCore::TFrequency(mhz, ZCore::TFrequency::MHz));
}

bool SKHMMarkMoveFreq::isInVisibleArea() const
{
    const QtCharts::QValueAxis* x = _chart_view ? _chart_view->getAxisX() : nullptr;
    const QtCharts::QValueAxis* y = _chart_view ? _chart_view->getAxisY() : nullptr;
    if (!x || !y || !_target_mark)
        return false;
    const QPair<double, double> margins = _target_mark->getState()->getFreqMargins();
    return MarkAxisMath::isInVisibleArea(_target_mark->getPos(), x->min(), x->max(), y->min(), y->max(),
                                         margins.first, margins.second);
}

void SKHMMarkMoveFreq::updateVisibility()
{
    if (!_target_mark)
        return;
    const ZKHMMarksStore* store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    // A mark without a view or a marks store is hidden, as is one whose axes are missing.
    _target_mark->setVisible(store && store->isVisible() && isInVisibleArea());
}

int SKHMMarkMoveFreq::valueToIndex(double value_mhz) const
{
    const AKHMMarkSource* source = _target_mark ? _target_mark->getSource() : nullptr;
    if (!source)
        return 0;
    return MarkAxisMath::freqValueToIndex(value_mhz, source->startValue(), source->stopValue(),
                                          source->pointCount());
}

void SKHMMarkMoveFreq::setIndex(int index)
{
    const AKHMMarkSource* source = _target_mark ? _target_mark->getSource() : nullptr;
    if (_target_mark)
        _target_mark->getState()->setPointIndex(MarkAxisMath::clampIndex(index, source ? source->pointCount() : 0));
}

void SKHMMarkMoveFreq::moveBySteps(int steps)
{
    // Index 10 moved by -3 steps asks for 7. The sum may leave the grid at either end, since
    // setIndex() clamps it to the source's point count.
    setIndex(getIndex() + steps);
    updateValueFromIndex();
    updatePos();
}

void SKHMMarkMoveFreq::moveToValue(double value_mhz)
{
    setIndex(valueToIndex(value_mhz));
    updateValueFromIndex();
    updatePos();
}

void SKHMMarkMoveFreq::followReference(double offset_mhz)
{
    const ZKHMMark* reference = _target_mark ? _target_mark->getState()->getReferenceMark() : nullptr;
    if (!reference)
        return;
    // With the reference at 100 MHz and an offset of 2.5 the mark aims for 102.5. If it lands on a
    // point at 102.4, updatePos() ends in the process, and SKHMMarkProcessFreq then stores the
    // offset actually reached, 2.4.
    _target_mark->getState()->setReferenceOffset(offset_mhz);
    moveToValue(reference->getState()->getFreq().mhz() + offset_mhz);
}

int SKHMMarkMoveFreq::getIndex() const
{
    return _target_mark ? _target_mark->getState()->getPointIndex() : 0;
}

double SKHMMarkMoveFreq::getValue() const
{
    return _target_mark ? _target_mark->getState()->getFreq().mhz() : 0.0;
}

double SKHMMarkMoveFreq::getReferenceOffset() const
{
    return _target_mark ? _target_mark->getState()->getReferenceOffset() : 0.0;
}

} // namespace MarkMove
} // namespace KHM
} // namespace ZChart
