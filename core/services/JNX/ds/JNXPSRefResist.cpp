#include "JNXPSRefResist.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"

namespace ZData {
namespace JNX {
namespace DS {

JNXPSRefResist::JNXPSRefResist()
{
    _jnx_ds = Services::dataScan();
    // Without the data scan the points pass unchanged.
    Z_ASSERT_PTR(_jnx_ds);
}

JNXPSRefResist::~JNXPSRefResist() {}

bool JNXPSRefResist::readOhms(quint16& ohms) const
{
    if (_jnx_ds == nullptr)
        return false;
    ohms = _jnx_ds->getRefResistValue();
    return true;
}

} // namespace DS
} // namespace JNX
} // namespace ZData
