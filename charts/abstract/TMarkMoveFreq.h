#pragma once

#include "charts/abstract/MarkAxisMath.h"
#include "core/common/TFrequency.h"

#include <QValueAxis>

namespace ZChart {
namespace Abstract {

// Along the frequency axis (MHz) of the mark's source. Base is the family's
// move base; it gives sourcePointAt(index), the scan point the mark's
// source holds there as the view reads it.
template <typename Base>
class TMarkMoveFreq : public Base {
public:
    using Mark = typename Base::MarkType;

    explicit TMarkMoveFreq(Mark* target_mark)
        : Base(target_mark)
    {
    }

    void syncToValue() override { this->setIndex(valueToIndex(getValue())); }

    void updateValueFromIndex() override
    {
        const auto* source = this->_target_mark->sourceStrategy();
        if (!source)
            return;
        const int index = getIndex();
        if (this->sourceHasPoint(index)) {
            const auto point = this->sourcePointAt(index);
            this->_target_mark->state()->setFrequency(ZCore::TFrequency(double(point.frequency)));
            return;
        }
        // A sweep started again holds fewer points than the mark's index:
        // the mark keeps its frequency while that still names its point,
        // and takes the grid's otherwise.
        if (valueToIndex(getValue()) == index)
            return;
        const double mhz
            = MarkAxisMath::freqIndexToValue(index, source->startValue(), source->stopValue(), pointCount());
        this->_target_mark->state()->setFrequency(ZCore::TFrequency(mhz, ZCore::TFrequency::MHz));
    }

    int valueToIndex(double value) const override
    {
        const auto* source = this->_target_mark->sourceStrategy();
        if (!source)
            return 0;
        return MarkAxisMath::freqValueToIndex(value, source->startValue(), source->stopValue(), pointCount());
    }

    double valueToAxisFraction() const override
    {
        const auto* source = this->_target_mark->sourceStrategy();
        return source ? MarkAxisMath::valueToAxisFraction(getValue(), source->startValue(), source->spanValue())
                      : 0.0;
    }

    double axisFractionToValue(double fraction) const override
    {
        const auto* source = this->_target_mark->sourceStrategy();
        return source ? MarkAxisMath::axisFractionToValue(fraction, source->startValue(), source->spanValue()) : 0.0;
    }

    int getIndex() const override { return this->_target_mark->state()->getFreqPointIndex(); }
    double getValue() const override { return this->_target_mark->state()->getFrequency().mhz(); }
    double getReferenceOffset() const override { return this->_target_mark->state()->getFreqReferenceOffset(); }

protected:
    int pointCount() const override
    {
        const auto* source = this->_target_mark->sourceStrategy();
        return source ? int(source->pointCount()) : 0;
    }

    void visibleXRange(double& x0, double& x1) const override
    {
        const QtCharts::QValueAxis* x = this->_chart_view ? this->_chart_view->getXAxis() : nullptr;
        x0 = x ? x->min() : 0.0;
        x1 = x ? x->max() : 0.0;
    }

    void axisMargins(double& mx, double& my) const override
    {
        mx = this->_target_mark->state()->getFreqAxisMarginX();
        my = this->_target_mark->state()->getFreqAxisMarginY();
    }

    void storeIndex(int index) override { this->_target_mark->state()->setFreqPointIndex(index); }
    void storeReferenceOffset(double offset) override { this->_target_mark->state()->setFreqReferenceOffset(offset); }
    double referenceValue(const Mark& reference) const override { return reference.state()->getFrequency().mhz(); }
};

} // namespace Abstract
} // namespace ZChart
