#include "JNXConfigDTF.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

#include <algorithm>
#include <cmath>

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

// The metre conversions divide by the factor: a hand-edited profile never
// brings it outside what the DTF page offers.
double JNXConfigDTF::restoredVelocityFactor(double stored) const
{
    if (std::isnan(stored))
        return RESTORED_VELOCITY_FACTOR;
    return std::max(MIN_VELOCITY_FACTOR, std::min(stored, MAX_VELOCITY_FACTOR));
}

} // namespace Config
} // namespace JNX
} // namespace ZChart
