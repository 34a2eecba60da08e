#include "WBQChartsSWRPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsSWRPage::WBQChartsSWRPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsSWRPage(main_window, chart_type_name)
{
}

WBQChartsSWRPage::~WBQChartsSWRPage() = default;

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
