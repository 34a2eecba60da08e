#include "AWBQMarkSource.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"

namespace ZChart {
namespace WBQ {

AWBQMarkSource::AWBQMarkSource(ZWBQMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<ZWBQChartView*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
}

AWBQMarkSource::~AWBQMarkSource() = default;

} // namespace WBQ
} // namespace ZChart
