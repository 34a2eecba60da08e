#include "AJNXMarkSource.h"

#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "core/services/JNX/JNXServices.h"

namespace ZChart {
namespace JNX {

AJNXMarkSource::AJNXMarkSource(ZJNXMark* target_mark)
    : TMarkSource(target_mark)
{
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
}

AJNXMarkSource::~AJNXMarkSource() = default;

} // namespace JNX

namespace Abstract {
template class TMarkSource<JNX::ZJNXMark, JNX::ZJNXChartView>;
}
} // namespace ZChart
