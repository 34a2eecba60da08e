#pragma once

#include "charts/FQT/ZFQTChartView.h"
#include "ui/controllers/abstract/APgController.h"

#include <QPointer>

namespace Controller {
namespace FQT {

// The FQT settings page: start and end drawing the upper or the lower limit
// curve of the selected FQT view. Drawing lives in the view; a view selected
// later does not end drawing on the one before.
class PCFQTSettings : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCFQTSettings(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCFQTSettings() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // Null until an FQT view is selected.
    ZChart::FQT::ZFQTChartView* chartView() const { return _chart_view; }

public slots:
    void slotSelectedNewChartView();
    void slotStartDrawingUpperCurve();
    void slotStartDrawingLowerCurve();
    void slotEndDrawingCurve();

private:
    QPointer<ZChart::FQT::ZFQTChartView> _chart_view;
};

} // namespace FQT
} // namespace Controller
