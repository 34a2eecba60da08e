#include "JNXPSElDelay.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"

namespace ZData {
namespace JNX {
namespace DS {

JNXPSElDelay::JNXPSElDelay()
{
    _jnx_ds = Services::dataScan();
    // Without the data scan the points pass unchanged.
    Z_ASSERT_PTR(_jnx_ds);
}

JNXPSElDelay::~JNXPSElDelay() {}

bool JNXPSElDelay::readDelay(qint32& picoseconds) const
{
    if (_jnx_ds == nullptr)
        return false;
    picoseconds = _jnx_ds->getElDelayValue();
    return true;
}

} // namespace DS
} // namespace JNX
} // namespace ZData
