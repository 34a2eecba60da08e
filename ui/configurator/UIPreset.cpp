/*
 * Holds the chart views, page controllers and arrangements of one device class and switches views
 * and controllers on and off together, working from copies of the lists taken at construction.
 */
#include "UIPreset.h"

#include "PFCharts.h"
#include "charts/abstract/AChartView.h"
#include "core/common/ZAssert.h"
#include "ui/controllers/abstract/APgController.h"

namespace UI {

UIPreset::UIPreset(const QVector<Controller::Abstract::APgController*>& controllers, quint16 arrangement_set_id,
                   const QVector<UIConfig::ChartArrangement>& arrangements, int default_arrangement_index)
    : _arrangement_set_id(arrangement_set_id)
    , _default_arrangement_index(default_arrangement_index)
    // The views are filed under the set id, which equals the device class.
    , _chart_views(UIConfig::PFCharts::instance()->charts(arrangement_set_id, UIConfig::PFCharts::VIEWS_PER_CLASS))
    , _controllers(controllers)
    , _arrangements(arrangements)
{
}

// The calls stand inside Z_ASSERT, so the macro must evaluate its argument in every build, or
// nothing would be loaded.
void UIPreset::load()
{
    for (ZChart::Abstract::AChartView* chart : qAsConst(_chart_views))
        Z_ASSERT(chart->load());
    for (Controller::Abstract::APgController* controller : qAsConst(_controllers))
        Z_ASSERT(controller->load());
}

// Classes missing from the view table hold the same views as class 0, so the old preset has to be
// unloaded before the next one loads.
void UIPreset::unload()
{
    for (Controller::Abstract::APgController* controller : qAsConst(_controllers))
        Z_ASSERT(controller->unload());
    for (ZChart::Abstract::AChartView* chart : qAsConst(_chart_views))
        Z_ASSERT(chart->unload());
}

} // namespace UI
