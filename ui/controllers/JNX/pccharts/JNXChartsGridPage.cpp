#include "JNXChartsGridPage.h"

#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/config/JNXConfigGridStep.h"

#include <QDoubleSpinBox>

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

JNXChartsGridPage::JNXChartsGridPage(QWidget* main_window, const QString& chart_type_name)
    : TChartsGridPage(main_window, chart_type_name)
{
}

JNXChartsGridPage::~JNXChartsGridPage() = default;

void JNXChartsGridPage::setupLogMagStep(QDoubleSpinBox* step)
{
    step->setDecimals(0);
    step->setRange(ZChart::JNX::Config::JNXConfigGridStep::LOG_MAG_MIN_STEP,
                   ZChart::JNX::Config::JNXConfigGridStep::LOG_MAG_MAX_STEP);
    step->setSingleStep(1.0);
}

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
