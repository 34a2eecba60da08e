#include "WBQChartsGridPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsGridPage::WBQChartsGridPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsGridPage(main_window, chart_type_name)
{
}

WBQChartsGridPage::~WBQChartsGridPage() = default;

void WBQChartsGridPage::setupLogMagStep(QDoubleSpinBox* step)
{
    step->setDecimals(2);
    using Limits = ZChart::WBQ::Config::WBQConfigGridStep;
    step->setRange(Limits::LOG_MAG_MIN_STEP, Limits::LOG_MAG_MAX_STEP);
    step->setSingleStep(0.25);
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
