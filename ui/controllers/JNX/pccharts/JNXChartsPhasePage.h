#pragma once

#include "JNXChartsBasePage.h"
#include "ui/controllers/WBQ/pccharts/TChartsPhasePage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// Grid step and reference level of the JNX phase chart, in degrees.
class JNXChartsPhasePage : public WBQ::PgCharts_Page::TChartsPhasePage<JNXChartsBasePage> {
    Q_OBJECT
public:
    JNXChartsPhasePage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsPhasePage() override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
