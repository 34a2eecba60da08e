#pragma once

#include "JNXChartsSWRPage.h"
#include "ui/controllers/WBQ/pccharts/TChartsSWRLinePage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// The JNX SWR chart: its limit line, grid step and reference level.
class JNXChartsSWRLinePage : public WBQ::PgCharts_Page::TChartsSWRLinePage<JNXChartsSWRPage> {
    Q_OBJECT
public:
    JNXChartsSWRLinePage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsSWRLinePage() override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
