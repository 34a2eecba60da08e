#include "WBQChartsBasePage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/ZAssert.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsBasePage::WBQChartsBasePage(QWidget* main_window, const QString& chart_type_name)
    : AChartsSettingsPage(main_window, QStringLiteral("WBQCharts_Page::") + chart_type_name)
{
    Z_ASSERT_PTR(main_window);
}

WBQChartsBasePage::~WBQChartsBasePage() = default;

void WBQChartsBasePage::takeSelectedChartView()
{
    _chart_view = qobject_cast<ZChart::WBQ::ZWBQChartView*>(selectedChartView());
    Z_ASSERT_PTR(_chart_view);
}

ZChart::WBQ::ZWBQChartConfig* WBQChartsBasePage::chartConfig() const
{
    return _chart_view ? _chart_view->getChartConfig() : nullptr;
}

void WBQChartsBasePage::notifyConfigChanged(ChartType type)
{
    if (ZChart::WBQ::ZWBQChartConfig* config = chartConfig())
        emit config->signalConfigChanged(type);
}

void WBQChartsBasePage::setViewCircularZoom(double factor)
{
    if (_chart_view)
        _chart_view->setCircularZoom(factor);
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
