#include "WBQChartsSWRCircularPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsSWRCircularPage::WBQChartsSWRCircularPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsSWRCircularPage(main_window, chart_type_name)
{
}

WBQChartsSWRCircularPage::~WBQChartsSWRCircularPage() = default;

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
