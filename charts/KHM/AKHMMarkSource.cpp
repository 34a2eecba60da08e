#include "AKHMMarkSource.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "core/common/ZAssert.h"
#include "core/services/khm/KHMServices.h"

namespace ZChart {
namespace KHM {

AKHMMarkSource::AKHMMarkSource(ZKHMMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<ZKHMChartView*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _khm_ds = ZData::KHM::Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
}

AKHMMarkSource::~AKHMMarkSource() = default;

QPointF AKHMMarkSource::viewSeriesPoint(int index) const
{
    return _chart_view && _target_mark ? _chart_view->getSeriesPoint(_target_mark->getSeriesIndex(), index)
                                       : QPointF();
}

} // namespace KHM
} // namespace ZChart
