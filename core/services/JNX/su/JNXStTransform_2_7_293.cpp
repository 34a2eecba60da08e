/*
 * Upgrade step for 2.7.293 profiles: it logs its run and returns the result of the profile
 * transformation in the shared VNA base.
 */
#include "JNXStTransform_2_7_293.h"

#include "core/common/ZAssert.h"

#include <QDebug>

namespace ZCore {
namespace JNX {
namespace SU {

JNXStTransform_2_7_293::JNXStTransform_2_7_293()
    : AVnaStTransform_2_7_293(false)
{
}

JNXStTransform_2_7_293::~JNXStTransform_2_7_293() {}

qint16 JNXStTransform_2_7_293::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::JNX::SU::JNXStTransform_2_7_293::transform..";
    return transformProfile(settings);
}

// Called back by the base class; a missing chart trips an assertion here.
void JNXStTransform_2_7_293::reportMissingChart()
{
    Z_ASSERT(false);
}

} // namespace SU
} // namespace JNX
} // namespace ZCore
