#include "WBQPSElDelay.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/SWBQDataScan.h"

namespace ZData {
namespace WBQ {
namespace DS {

WBQPSElDelay::WBQPSElDelay()
{
    _wbq_ds = Services::dataScan();
    // Without the data scan the points pass unchanged.
    Z_ASSERT_PTR(_wbq_ds);
}

WBQPSElDelay::~WBQPSElDelay() {}

bool WBQPSElDelay::readDelay(qint32& picoseconds) const
{
    if (_wbq_ds == nullptr)
        return false;
    picoseconds = _wbq_ds->getElDelayValue();
    return true;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
