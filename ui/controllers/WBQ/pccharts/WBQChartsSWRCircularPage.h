#pragma once

#include "WBQChartsSWRPage.h"

class QDoubleSpinBox;
class QLabel;

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Smith and polar charts: the SWR limit circle and the zoom of the picture.
class WBQChartsSWRCircularPage : public WBQChartsSWRPage {
    Q_OBJECT
public:
    WBQChartsSWRCircularPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsSWRCircularPage() override;

protected:
    void initUi() override;
    void initConnections() override;
    void loadFromChartView() override;
    void retranslateUi() override;

private:
    QLabel* _l_zoom_title = nullptr;
    QLabel* _l_zoom_value = nullptr;
    QDoubleSpinBox* _sb_zoom = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
