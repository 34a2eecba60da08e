#pragma once

#include "WBQChartsBasePage.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Kind of the loss chart (dB or dB per metre) and the cable length it uses.
class WBQChartsLossPage : public WBQChartsBasePage {
    Q_OBJECT
public:
    WBQChartsLossPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsLossPage() override;

protected:
    void initUi() override;
    void initConnections() override;
    void applyToChartView() override;
    void loadFromChartView() override;
    void updateControlsState() override;
    void retranslateUi() override;

private:
    QLabel* _l_type = nullptr;
    QLabel* _l_length = nullptr;
    QComboBox* _cb_type = nullptr;
    QDoubleSpinBox* _sb_length = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
