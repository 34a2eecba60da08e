#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "ui/controllers/abstract/AChartsSettingsPage.h"

namespace ZChart {
namespace WBQ {
class ZWBQChartView;
}
} // namespace ZChart

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The WBQ chart-settings page: acts on the selected WBQ chart view. This base
// is also the page of the types without settings.
class WBQChartsBasePage : public Ui::Abstract::AChartsSettingsPage {
    Q_OBJECT
public:
    using ChartType = ZChart::WBQ::EWBQChartType;

    WBQChartsBasePage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsBasePage() override;

    ZChart::WBQ::ZWBQChartView* chartView() const { return _chart_view; }

protected:
    void takeSelectedChartView() override;

    // The held view's configuration; null without a view.
    ZChart::WBQ::ZWBQChartConfig* chartConfig() const;
    void notifyConfigChanged(ChartType type);
    void setViewCircularZoom(double factor);

    ZChart::WBQ::ZWBQChartView* _chart_view = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
