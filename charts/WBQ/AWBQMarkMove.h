#pragma once

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;

// Keeps a mark on one point of its series along one x axis: value, point
// index and axis fraction, moves, and the mark's visibility. The position
// itself lives in the mark's state, so strategies can be swapped freely.
class AWBQMarkMove {
public:
    explicit AWBQMarkMove(ZWBQMark* target_mark);
    virtual ~AWBQMarkMove();
    AWBQMarkMove(const AWBQMarkMove&) = delete;
    AWBQMarkMove& operator=(const AWBQMarkMove&) = delete;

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
    virtual double referenceValue(const ZWBQMark& reference) const = 0;

    ZWBQChartView* _chart_view = nullptr;
    ZWBQMark* _target_mark = nullptr;
};

} // namespace WBQ
} // namespace ZChart
