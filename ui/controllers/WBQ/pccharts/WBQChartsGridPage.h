#pragma once

#include "WBQChartsBasePage.h"
#include "charts/WBQ/EWBQChartType.h"

class QDoubleSpinBox;
class QLabel;

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Grid step and reference level of the linear and logarithmic magnitude
// charts. The linear step is stored scaled by 1000.
class WBQChartsGridPage : public WBQChartsBasePage {
    Q_OBJECT
public:
    WBQChartsGridPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsGridPage() override;

    void setupStepSpinBoxes(ZChart::WBQ::EWBQChartType type);
    void updateUnitsLabels();

protected:
    void initUi() override;
    void initConnections() override;
    void applyToChartView() override;
    void loadFromChartView() override;
    void retranslateUi() override;

private:
    QLabel* _l_title = nullptr;
    QLabel* _l_step = nullptr;
    QLabel* _l_level = nullptr;
    QLabel* _l_step_units = nullptr;
    QLabel* _l_level_units = nullptr;
    QDoubleSpinBox* _sb_step = nullptr;
    QDoubleSpinBox* _sb_level = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
