#include "WBQChartsPhasePage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsPhasePage::WBQChartsPhasePage(QWidget* main_window, const QString& chart_type_name)
    : TChartsPhasePage(main_window, chart_type_name)
{
}

WBQChartsPhasePage::~WBQChartsPhasePage() = default;

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
