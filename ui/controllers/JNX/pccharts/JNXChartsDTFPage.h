#pragma once

#include "JNXChartsBasePage.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "ui/controllers/WBQ/pccharts/TChartsDTFPage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// The JNX distance-to-fault window, domain and velocity factor.
class JNXChartsDTFPage : public WBQ::PgCharts_Page::TChartsDTFPage<JNXChartsBasePage> {
    Q_OBJECT
public:
    JNXChartsDTFPage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsDTFPage() override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
