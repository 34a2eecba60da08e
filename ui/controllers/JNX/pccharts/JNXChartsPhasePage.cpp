#include "JNXChartsPhasePage.h"

#include "charts/JNX/ZJNXChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsPhasePage::JNXChartsPhasePage(QWidget* main_window, const QString& chart_type_name)
    : TChartsPhasePage(main_window, chart_type_name)
{
}

JNXChartsPhasePage::~JNXChartsPhasePage() = default;

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
