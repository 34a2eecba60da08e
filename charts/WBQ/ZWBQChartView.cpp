#include "ZWBQChartView.h"

#include "charts/WBQ/ZWBQChartConfig.h"

namespace ZChart {
namespace WBQ {

ZWBQChartView::ZWBQChartView(QWidget* parent)
    : QtCharts::QChartView(parent)
{
}

ZWBQChartView::~ZWBQChartView() = default;

EWBQChartType ZWBQChartView::getChartType() const
{
    return _chart_config ? _chart_config->getChartType() : EWBQChartType::NONE;
}

} // namespace WBQ
} // namespace ZChart
