#include "WBQPSRefResist.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/SWBQDataScan.h"

namespace ZData {
namespace WBQ {
namespace DS {

WBQPSRefResist::WBQPSRefResist()
{
    _wbq_ds = Services::dataScan();
    // Without the data scan the points pass unchanged.
    Z_ASSERT_PTR(_wbq_ds);
}

WBQPSRefResist::~WBQPSRefResist() {}

bool WBQPSRefResist::readOhms(quint16& ohms) const
{
    if (_wbq_ds == nullptr)
        return false;
    ohms = _wbq_ds->getRefResistValue();
    return true;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
