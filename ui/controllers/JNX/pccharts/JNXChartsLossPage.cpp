#include "JNXChartsLossPage.h"

#include "charts/JNX/ZJNXChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsLossPage::JNXChartsLossPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsLossPage(main_window, chart_type_name)
{
}

JNXChartsLossPage::~JNXChartsLossPage() = default;

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
