#pragma once

#include "ui/controllers/MYB/pccharts/MYBChartsBasePage.h"

class QGridLayout;
class QPushButton;

namespace Ui {
namespace MYB {
namespace PgCharts_Page {

// One button that switches the selected view to the page's chart type
// ("Switch to" and the type's name).
class MYBChartsSwitchPage : public MYBChartsBasePage {
    Q_OBJECT
public:
    MYBChartsSwitchPage(QWidget* main_window, const QString& page_name);
    ~MYBChartsSwitchPage() override;

    // The button switches to the page's chart type (setChartType).
    QPushButton* switchButton() const { return _b_switch; }

protected:
    void initUi() override;
    void initConnections() override;
    void applyToChartView() override;
    void loadFromChartView() override;
    void retranslateUi() override;

private:
    void switchChartType();

    QGridLayout* _layout = nullptr;
    QPushButton* _b_switch = nullptr;
};

} // namespace PgCharts_Page
} // namespace MYB
} // namespace Ui
