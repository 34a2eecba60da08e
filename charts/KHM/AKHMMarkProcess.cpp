#include "AKHMMarkProcess.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "core/common/ZAssert.h"

namespace ZChart {
namespace KHM {

AKHMMarkProcess::AKHMMarkProcess(ZKHMMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<ZKHMChartView*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _mark_processor = _chart_view ? _chart_view->getDataMarkProcessor() : nullptr;
    Z_ASSERT_PTR(_mark_processor);
}

AKHMMarkProcess::~AKHMMarkProcess() = default;

} // namespace KHM
} // namespace ZChart
