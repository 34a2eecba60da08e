#include "WBQChartsDTFPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsDTFPage::WBQChartsDTFPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsDTFPage(main_window, chart_type_name)
{
}

WBQChartsDTFPage::~WBQChartsDTFPage() = default;

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
