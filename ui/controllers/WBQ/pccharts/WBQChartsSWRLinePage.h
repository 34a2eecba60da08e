#pragma once

#include "WBQChartsSWRPage.h"
#include "TChartsSWRLinePage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The SWR chart: its limit line, grid step and reference level.
class WBQChartsSWRLinePage : public TChartsSWRLinePage<WBQChartsSWRPage> {
    Q_OBJECT
public:
    WBQChartsSWRLinePage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsSWRLinePage() override;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
