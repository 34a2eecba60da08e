#include "WBQChartsSWRLinePage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsSWRLinePage::WBQChartsSWRLinePage(QWidget* main_window, const QString& chart_type_name)
    : TChartsSWRLinePage(main_window, chart_type_name)
{
}

WBQChartsSWRLinePage::~WBQChartsSWRLinePage() = default;

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
