#pragma once

#include "JNXChartsBasePage.h"
#include "ui/controllers/WBQ/pccharts/TChartsSWRPage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// The SWR limit line of the JNX SWR, Smith and polar charts; the base of their pages.
class JNXChartsSWRPage : public WBQ::PgCharts_Page::TChartsSWRPage<JNXChartsBasePage> {
    Q_OBJECT
protected:
    JNXChartsSWRPage(QWidget* main_window, const QString& chart_type_name);

public:
    ~JNXChartsSWRPage() override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
