#pragma once

#include "charts/MYB/ZMYBChartView.h"
#include "ui/controllers/abstract/AChartsSettingsPage.h"

#include <QPointer>
#include <QString>

namespace Ui {
namespace MYB {
namespace PgCharts_Page {

// The settings of one MYB chart type for the selected MYB view; every page
// follows the main window's selection itself. This base is the page of the
// types without settings.
class MYBChartsBasePage : public Ui::Abstract::AChartsSettingsPage {
    Q_OBJECT
public:
    MYBChartsBasePage(QWidget* main_window, const QString& page_name);
    ~MYBChartsBasePage() override;

    ZChart::MYB::ZMYBChartView* chartView() const { return _chart_view; }

protected:
    void takeSelectedChartView() override;

    QPointer<ZChart::MYB::ZMYBChartView> _chart_view;
};

} // namespace PgCharts_Page
} // namespace MYB
} // namespace Ui
