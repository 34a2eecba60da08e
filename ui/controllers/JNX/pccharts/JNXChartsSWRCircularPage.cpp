#include "JNXChartsSWRCircularPage.h"

#include "charts/JNX/ZJNXChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsSWRCircularPage::JNXChartsSWRCircularPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsSWRCircularPage(main_window, chart_type_name)
{
}

JNXChartsSWRCircularPage::~JNXChartsSWRCircularPage() = default;

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
