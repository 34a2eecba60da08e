#include "JNXChartsBasePage.h"

#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "core/common/ZAssert.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsBasePage::JNXChartsBasePage(QWidget* main_window, const QString& chart_type_name)
    : AChartsSettingsPage(main_window, QStringLiteral("JNXCharts_Page::") + chart_type_name)
{
    Z_ASSERT_PTR(main_window);
}

JNXChartsBasePage::~JNXChartsBasePage() = default;

void JNXChartsBasePage::takeSelectedChartView()
{
    _chart_view = qobject_cast<ZChart::JNX::ZJNXChartView*>(selectedChartView());
    Z_ASSERT_PTR(_chart_view);
}

ZChart::JNX::ZJNXChartConfig* JNXChartsBasePage::chartConfig() const
{
    return _chart_view ? _chart_view->getChartConfig() : nullptr;
}

void JNXChartsBasePage::notifyConfigChanged(ChartType type)
{
    if (ZChart::JNX::ZJNXChartConfig* config = chartConfig())
        config->notifyConfigChanged(type);
}

void JNXChartsBasePage::setViewCircularZoom(double factor)
{
    if (_chart_view)
        _chart_view->setCircularZoom(factor);
}

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
