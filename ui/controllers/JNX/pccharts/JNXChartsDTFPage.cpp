#include "JNXChartsDTFPage.h"

#include "charts/JNX/ZJNXChartView.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsDTFPage::JNXChartsDTFPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsDTFPage(main_window, chart_type_name)
{
}

JNXChartsDTFPage::~JNXChartsDTFPage() = default;

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
