#include "JNXConfigDTF.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace ZChart {
namespace JNX {
namespace Config {

JNXConfigDTF::JNXConfigDTF(const QString& name)
    : WBQConfigDTF(name, 1)
{
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
}

JNXConfigDTF::~JNXConfigDTF() = default;

const ZData::Abstract::ARangeSliced* JNXConfigDTF::scanRange() const
{
    return _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
}

} // namespace Config
} // namespace JNX
} // namespace ZChart
