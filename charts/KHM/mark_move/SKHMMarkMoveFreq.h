/*
 * Declares the mover that ties a mark's index, frequency and chart position together on a
 * frequency grid.
 */
#pragma once

#include "charts/KHM/AKHMMarkMove.h"

namespace ZChart {
namespace KHM {
namespace MarkMove {

// Along the frequency axis (MHz) of the mark's source.
class SKHMMarkMoveFreq : public AKHMMarkMove {
public:
    explicit SKHMMarkMoveFreq(ZKHMMark* target_mark);

    void updatePos() override;
    void syncToValue() override;
    void updateValueFromIndex() override;
    bool isInVisibleArea() const override;
    void updateVisibility() override;
    int valueToIndex(double value_mhz) const override;
    // Changes the index alone; updateValueFromIndex() and updatePos() must follow for the
    // frequency and the drawn position to match it.
    void setIndex(int index) override;
    void moveBySteps(int steps) override;
    void moveToValue(double value_mhz) override;
    void followReference(double offset_mhz) override;
    int getIndex() const override;
    double getValue() const override;
    double getReferenceOffset() const override;
};

} // namespace MarkMove
} // namespace KHM
} // namespace ZChart
