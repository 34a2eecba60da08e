#pragma once

namespace ZChart {
namespace KHM {

class ZKHMChartView;
class ZKHMMark;

// Keeps a mark on one point of its source along the frequency axis: point
// index, frequency, moves and the mark's visibility. The position lives in
// the mark's state, so the strategy can be rebuilt freely.
class AKHMMarkMove {
public:
    explicit AKHMMarkMove(ZKHMMark* target_mark);
    virtual ~AKHMMarkMove();
    AKHMMarkMove(const AKHMMarkMove&) = delete;
    AKHMMarkMove& operator=(const AKHMMarkMove&) = delete;

    virtual void updatePos() = 0;
    virtual void syncToValue() = 0;
    virtual void updateValueFromIndex() = 0;
    virtual bool isInVisibleArea() const { return true; }
    virtual void updateVisibility() {}
    virtual int valueToIndex(double value_mhz) const = 0;
    virtual void setIndex(int index) = 0;
    virtual void moveBySteps(int steps) = 0;
    virtual void moveToValue(double value_mhz) = 0;
    virtual void followReference(double offset_mhz) = 0;
    virtual int getIndex() const = 0;
    virtual double getValue() const = 0;
    virtual double getReferenceOffset() const = 0;

protected:
    ZKHMChartView* _chart_view = nullptr;
    ZKHMMark* _target_mark = nullptr;
};

} // namespace KHM
} // namespace ZChart
