#pragma once

#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "ui/controllers/abstract/AChartsSettingsPage.h"

namespace ZChart {
namespace JNX {
class ZJNXChartView;
}
} // namespace ZChart

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// The JNX chart-settings page: acts on the selected JNX chart view. This
// base is also the page of the impedance types, which have no settings.
class JNXChartsBasePage : public Ui::Abstract::AChartsSettingsPage {
    Q_OBJECT
public:
    using ChartType = ZChart::JNX::EJNXChartType;

    JNXChartsBasePage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsBasePage() override;

    ZChart::JNX::ZJNXChartView* chartView() const { return _chart_view; }

protected:
    void takeSelectedChartView() override;

    // The held view's configuration; null without a view.
    ZChart::JNX::ZJNXChartConfig* chartConfig() const;
    void notifyConfigChanged(ChartType type);
    void setViewCircularZoom(double factor);

    ZChart::JNX::ZJNXChartView* _chart_view = nullptr;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
