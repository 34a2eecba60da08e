#pragma once

#include "WBQChartsBasePage.h"
#include "charts/WBQ/EWBQChartType.h"

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The SWR limit line of the SWR, Smith and polar charts; the base of their
// pages, which add their rows to its grid.
class WBQChartsSWRPage : public WBQChartsBasePage {
    Q_OBJECT
public:
    ~WBQChartsSWRPage() override;

    using AChartsSettingsPage::setChartType;
    void setChartType(ZChart::WBQ::EWBQChartType type) { setChartType(static_cast<int>(type)); }

protected:
    WBQChartsSWRPage(QWidget* main_window, const QString& chart_type_name);

    void initUi() override;
    void initConnections() override;
    void applyToChartView() override;
    void loadFromChartView() override;
    void updateControlsState() override;
    void retranslateUi() override;

    QGridLayout* _grid = nullptr;
    QDoubleSpinBox* _sb_limit = nullptr;

private:
    QLabel* _l_title = nullptr;
    QLabel* _l_value = nullptr;
    QCheckBox* _cb_enabled = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
