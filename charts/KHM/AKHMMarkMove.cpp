#include "AKHMMarkMove.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "core/common/ZAssert.h"

namespace ZChart {
namespace KHM {

AKHMMarkMove::AKHMMarkMove(ZKHMMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<ZKHMChartView*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
}

AKHMMarkMove::~AKHMMarkMove() = default;

} // namespace KHM
} // namespace ZChart
