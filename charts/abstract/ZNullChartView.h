#pragma once

#include "AChartView.h"

namespace ZChart {
namespace NullImpl {

// The chart view of device class 0 (no instrument): an empty chart that
// takes the theme and can be selected.
class ZNullChartView : public ZChart::Abstract::AChartView {
public:
    explicit ZNullChartView(QWidget* parent = nullptr);
    ~ZNullChartView() override;

    void setChartArrange(int chart_arrange) override { _chart_arrange = chart_arrange; }
    int getChartArrange() const override { return _chart_arrange; }

private:
    int _chart_arrange = -1;
};

} // namespace NullImpl
} // namespace ZChart
