#include "WBQChartsLossPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsLossPage::WBQChartsLossPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsLossPage(main_window, chart_type_name)
{
}

WBQChartsLossPage::~WBQChartsLossPage() = default;

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
