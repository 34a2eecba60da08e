#include "JNXChartsSWRPage.h"

#include "charts/JNX/ZJNXChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsSWRPage::JNXChartsSWRPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsSWRPage(main_window, chart_type_name)
{
}

JNXChartsSWRPage::~JNXChartsSWRPage() = default;

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
