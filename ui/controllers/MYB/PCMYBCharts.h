#pragma once

#include "charts/MYB/EMYBChartType.h"
#include "charts/MYB/ZMYBChartView.h"
#include "ui/controllers/abstract/APgController.h"

#include <QHash>
#include <QPointer>

namespace Ui {
namespace MYB {
namespace PgCharts_Page {
class MYBChartsBasePage;
}
}
}

namespace Controller {
namespace MYB {

// The MYB charts page: one chart-settings page per chart type, stacked in
// one place; the page of the selected MYB view's type is shown. Four pages
// switch the view to the paired type, two have no settings.
class PCMYBCharts : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCMYBCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCMYBCharts() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    ZChart::MYB::ZMYBChartView* selectedChartView() const { return _selected_chartview; }
    // The page filed under a type; null when there is none.
    Ui::MYB::PgCharts_Page::MYBChartsBasePage* chartPage(ZChart::MYB::EMYBChartType chart_type) const
    {
        return _chart_pages.value(chart_type, nullptr);
    }

public slots:
    void slotRetranslate() override;
    void slotUICInitialized() override;
    void slotUIChartArrangeChanged(int target_idx);
    void slotUIChartTypeChanged(int);
    void slotChangedChartType();
    void slotSelectedNewChartView();
    void slotChangedArrangementConfig(uint new_config_idx);

private:
    void showChartSettingsPage(ZChart::MYB::EMYBChartType chart_type);

    QPointer<ZChart::MYB::ZMYBChartView> _selected_chartview;
    QHash<ZChart::MYB::EMYBChartType, Ui::MYB::PgCharts_Page::MYBChartsBasePage*> _chart_pages;
};

} // namespace MYB
} // namespace Controller
