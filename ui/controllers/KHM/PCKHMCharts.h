#pragma once

#include "ui/controllers/abstract/APgController.h"

#include <QList>
#include <QPointer>

namespace ZChart {
namespace KHM {
class ZKHMChartView;
}
} // namespace ZChart

namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMTraces;
} // namespace KHM
} // namespace ZData

namespace Controller {
namespace KHM {

// The KHM charts page: the arrangement of the chart grid (fixed while the
// generator sweeps in S21), the power axis limits and the waterfall of
// every KHM chart view, and the stored traces of the selected view. The
// limits and the waterfall live in the views; the page only pushes what
// the user chose.
class PCKHMCharts : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCKHMCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMCharts() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The KHM views of the main window's grid, in its order.
    QList<ZChart::KHM::ZKHMChartView*> chartViews() const;

public slots:
    void slotUICInitialized() override;
    void slotChangedMode();
    void slotUIChartArrangeChanged(int target_idx);
    void slotChangedArrangementConfig(uint new_config_idx);
    void slotUIWfall(int target_idx);
    void slotUIpaletteWfall(int target_idx);
    void slotSelectedNewChartView();
    void slotUiShowTraces();
    void slotUiHideTraces();
    void slotUIModeSpeed(int target_idx);
    void slotUIScaleWFall(int target_idx);
    void slotUIPowerAxisMinChanged(int value);
    void slotUIPowerAxisMaxChanged(int value);

private:
    void setWaterfallControlsVisible(bool visible);
    // Sets a power limit on the selected view first, then on the others.
    void applyPowerLimit(bool minimum, int value);

    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_traces = nullptr;
    QPointer<ZChart::KHM::ZKHMChartView> _selected_chartview;
    // The stored traces' rows of the selected view join here: list,
    // pool and their slots (loaded, removing, clearing traces).
};

} // namespace KHM
} // namespace Controller
