#pragma once

#include "JNXChartsBasePage.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "ui/controllers/WBQ/pccharts/TChartsGridPage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// Grid step and reference level of the JNX magnitude charts; the logarithmic
// step is a whole number of decibels.
class JNXChartsGridPage : public WBQ::PgCharts_Page::TChartsGridPage<JNXChartsBasePage> {
    Q_OBJECT
public:
    JNXChartsGridPage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsGridPage() override;

protected:
    void setupLogMagStep(QDoubleSpinBox* step) override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
