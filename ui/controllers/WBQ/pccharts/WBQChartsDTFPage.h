#pragma once

#include "WBQChartsBasePage.h"
#include "TChartsDTFPage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The window of the distance-to-fault chart (start, stop, center, span) in
// the units of its domain, the domain and the velocity factor.
class WBQChartsDTFPage : public TChartsDTFPage<WBQChartsBasePage> {
    Q_OBJECT
public:
    WBQChartsDTFPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsDTFPage() override;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
