#pragma once

#include "ui/controllers/abstract/APgVnaCharts.h"

namespace Controller {
namespace Abstract {

// The network analyzers' charts page over a family's view: the WBQ and JNX
// views answer the page's questions with the same calls on their own
// chart-type enum (ChartType, printable with ZCore::EnumPrinter).
template <typename View, typename ChartType>
class TPgVnaCharts : public APgVnaCharts {
public:
    using APgVnaCharts::APgVnaCharts;

protected:
    View* chartView() const { return static_cast<View*>(_selected_chartview); }

    QString chartTypeName(uint chart_type) const override
    {
        return ZCore::EnumPrinter<ChartType>::toString(static_cast<ChartType>(chart_type));
    }
    uint chartType() const override
    {
        return static_cast<uint>(chartView() ? chartView()->getChartType() : ChartType::NONE);
    }
    void setChartType(uint chart_type) override
    {
        if (View* view = chartView())
            view->setChartType(static_cast<ChartType>(chart_type));
    }
    bool isCircularChart() const override { return chartView() && chartView()->isCircularChart(); }
    bool isAltTicksUsed(Qt::Orientation axis) const override
    {
        const View* view = chartView();
        if (!view)
            return false;
        return axis == Qt::Horizontal ? view->isXAltTicksUsed() : view->isYAltTicksUsed();
    }
    void setAltTicksUsed(Qt::Orientation axis, bool used) override
    {
        View* view = chartView();
        if (!view)
            return;
        if (axis == Qt::Horizontal)
            view->setXAltTicksUsed(used);
        else
            view->setYAltTicksUsed(used);
    }
    void setTracesVisible(bool visible) override
    {
        if (View* view = chartView())
            view->setTracesVisible(visible);
    }
};

} // namespace Abstract
} // namespace Controller
