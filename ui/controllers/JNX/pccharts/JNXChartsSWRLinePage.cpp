#include "JNXChartsSWRLinePage.h"

#include "charts/JNX/ZJNXChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsSWRLinePage::JNXChartsSWRLinePage(QWidget* main_window, const QString& chart_type_name)
    : TChartsSWRLinePage(main_window, chart_type_name)
{
}

JNXChartsSWRLinePage::~JNXChartsSWRLinePage() = default;

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
