#pragma once

#include "WBQChartsBasePage.h"
#include "TChartsSWRPage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The SWR limit line of the SWR, Smith and polar charts; the base of their
// pages, which add their rows to its grid.
class WBQChartsSWRPage : public TChartsSWRPage<WBQChartsBasePage> {
    Q_OBJECT
public:
    ~WBQChartsSWRPage() override;

    using TChartsSWRPage::setChartType;
    void setChartType(ZChart::WBQ::EWBQChartType type) { setChartType(static_cast<int>(type)); }

protected:
    WBQChartsSWRPage(QWidget* main_window, const QString& chart_type_name);
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
