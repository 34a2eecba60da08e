#pragma once

#include "charts/WBQ/AWBQMarkMove.h"

namespace ZChart {
namespace WBQ {
namespace MarkMove {

// Along the distance-to-fault axis, in the DTF domain's unit.
class SWBQMarkMoveDTF : public AWBQMarkMove {
public:
    explicit SWBQMarkMoveDTF(ZWBQMark* target_mark);

    void syncToValue() override;
    void updateValueFromIndex() override;
    int valueToIndex(double value) const override;
    double valueToAxisFraction() const override;
    double axisFractionToValue(double fraction) const override;
    int getIndex() const override;
    double getValue() const override;
    double getReferenceOffset() const override;

protected:
    int pointCount() const override;
    void visibleXRange(double& x0, double& x1) const override;
    void axisMargins(double& mx, double& my) const override;
    void storeIndex(int index) override;
    void storeReferenceOffset(double offset) override;
    double referenceValue(const ZWBQMark& reference) const override;

private:
    // The whole DTF axis, [0, T].
    void fullLimits(double& lo, double& hi) const;
};

} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
