#pragma once

#include "charts/WBQ/EWBQMarkType.h"
#include "charts/abstract/MarkAxisMath.h"

namespace ZChart {
namespace Abstract {

// Along the distance-to-fault axis, in the DTF domain's unit, over the
// whole window 0 .. T of the view's DTF configuration. Base is the family's
// move base.
template <typename Base>
class TMarkMoveDTF : public Base {
public:
    using Mark = typename Base::MarkType;

    explicit TMarkMoveDTF(Mark* target_mark)
        : Base(target_mark)
    {
    }

    void syncToValue() override
    {
        // Peak marks are placed by the marks table, not by a value.
        if (this->_target_mark->state()->getType() == WBQ::EWBQMarkType::DTF_PEAK)
            return;
        this->setIndex(valueToIndex(getValue()));
    }

    void updateValueFromIndex() override
    {
        if (const auto* source = this->_target_mark->sourceStrategy())
            this->_target_mark->state()->setDTFPosition(source->chartPointAt(getIndex()).x());
    }

    // Before the first range T is 0: every value gives index 0.
    int valueToIndex(double value) const override
    {
        double lo = 0.0;
        double hi = 0.0;
        fullLimits(lo, hi);
        return MarkAxisMath::dtfValueToIndex(value, lo, hi, pointCount());
    }

    double valueToAxisFraction() const override
    {
        double lo = 0.0;
        double hi = 0.0;
        fullLimits(lo, hi);
        return MarkAxisMath::valueToAxisFraction(getValue(), lo, hi - lo);
    }

    double axisFractionToValue(double fraction) const override
    {
        double lo = 0.0;
        double hi = 0.0;
        fullLimits(lo, hi);
        return MarkAxisMath::axisFractionToValue(fraction, lo, hi - lo);
    }

    int getIndex() const override { return this->_target_mark->state()->getDTFPointIndex(); }
    double getValue() const override { return this->_target_mark->state()->getDTFPosition(); }
    double getReferenceOffset() const override { return this->_target_mark->state()->getDTFReferenceOffset(); }

protected:
    int pointCount() const override
    {
        const auto* source = this->_target_mark->sourceStrategy();
        return source ? MarkAxisMath::dtfPointCount(int(source->pointCount())) : 0;
    }

    void visibleXRange(double& x0, double& x1) const override { this->_chart_view->getVisibleXRange(x0, x1); }

    void axisMargins(double& mx, double& my) const override
    {
        mx = this->_target_mark->state()->getDTFAxisMarginX();
        my = this->_target_mark->state()->getDTFAxisMarginY();
    }

    void storeIndex(int index) override { this->_target_mark->state()->setDTFPointIndex(index); }
    void storeReferenceOffset(double offset) override { this->_target_mark->state()->setDTFReferenceOffset(offset); }
    double referenceValue(const Mark& reference) const override { return reference.state()->getDTFPosition(); }

private:
    // The whole DTF axis, [0, T].
    void fullLimits(double& lo, double& hi) const
    {
        lo = 0.0;
        hi = 0.0;
        const auto* config = this->_chart_view ? this->_chart_view->getChartConfig() : nullptr;
        if (config && config->getDTFConfig())
            config->getDTFConfig()->getFullLimits(lo, hi);
    }
};

} // namespace Abstract
} // namespace ZChart
