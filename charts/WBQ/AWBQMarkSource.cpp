#include "AWBQMarkSource.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"

namespace ZChart {
namespace WBQ {

AWBQMarkSource::AWBQMarkSource(ZWBQMark* target_mark)
    : TMarkSource(target_mark)
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
}

AWBQMarkSource::~AWBQMarkSource() = default;

} // namespace WBQ

namespace Abstract {
template class TMarkSource<WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
