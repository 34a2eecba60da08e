#pragma once

#include "WBQChartsBasePage.h"
#include "TChartsGridPage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Grid step and reference level of the linear and logarithmic magnitude
// charts. The linear step is stored scaled by 1000.
class WBQChartsGridPage : public TChartsGridPage<WBQChartsBasePage> {
    Q_OBJECT
public:
    WBQChartsGridPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsGridPage() override;

    void setupStepSpinBoxes(ZChart::WBQ::EWBQChartType type) { setChartType(static_cast<int>(type)); }

protected:
    void setupLogMagStep(QDoubleSpinBox* step) override;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
