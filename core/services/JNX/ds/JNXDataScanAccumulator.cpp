/*
 * Binds the shared sweep accumulator to the owner's scan range and to the JNX pass size of 1000
 * points.
 */
#include "JNXDataScanAccumulator.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace ZData {
namespace JNX {
namespace DS {

namespace {

// Called while the base class is being constructed, hence a free function; a null owner is
// asserted and gives the base a null range.
const JNXRangeSliced* rangeOf(const SJNXDataScan* owner)
{
    const SJNXDataScan* _jnx_ds = owner;
    return Z_ASSERT_PTR(_jnx_ds) ? owner->getScanRange() : nullptr;
}

} // namespace

JNXDataScanAccumulator::JNXDataScanAccumulator(const SJNXDataScan* owner)
    : AScanAccumulator(rangeOf(owner), JNXRangeSliced::MAX_POINTS)
{
}

JNXDataScanAccumulator::~JNXDataScanAccumulator() {}

QString JNXDataScanAccumulator::tag() const
{
    static const QString the_tag = QStringLiteral("JNXDataScanAccumulator");
    return the_tag;
}

} // namespace DS
} // namespace JNX
} // namespace ZData
