#pragma once

#include "WBQChartsSWRPage.h"
#include "TChartsSWRCircularPage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Smith and polar charts: the SWR limit circle and the zoom of the picture.
class WBQChartsSWRCircularPage : public TChartsSWRCircularPage<WBQChartsSWRPage> {
    Q_OBJECT
public:
    WBQChartsSWRCircularPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsSWRCircularPage() override;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
