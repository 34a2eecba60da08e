#pragma once

#include "WBQChartsBasePage.h"
#include "TChartsPhasePage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Grid step and reference level of the phase chart, in degrees.
class WBQChartsPhasePage : public TChartsPhasePage<WBQChartsBasePage> {
    Q_OBJECT
public:
    WBQChartsPhasePage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsPhasePage() override;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
