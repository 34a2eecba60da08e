#pragma once

#include "JNXChartsSWRPage.h"
#include "ui/controllers/WBQ/pccharts/TChartsSWRCircularPage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// JNX Smith and polar charts: the SWR limit circle and the zoom of the picture.
class JNXChartsSWRCircularPage : public WBQ::PgCharts_Page::TChartsSWRCircularPage<JNXChartsSWRPage> {
    Q_OBJECT
public:
    JNXChartsSWRCircularPage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsSWRCircularPage() override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
