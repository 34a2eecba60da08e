#pragma once

#include "WBQChartsSWRPage.h"

class QDoubleSpinBox;
class QLabel;

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The SWR chart: its limit line, grid step and reference level.
class WBQChartsSWRLinePage : public WBQChartsSWRPage {
    Q_OBJECT
public:
    WBQChartsSWRLinePage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsSWRLinePage() override;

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
    QDoubleSpinBox* _sb_step = nullptr;
    QDoubleSpinBox* _sb_level = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
