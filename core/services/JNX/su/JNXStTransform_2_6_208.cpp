/*
 * Upgrade step for profiles from 2.6.208 up to 2.7.293: it gives both versions to the base class
 * and leaves the transformation to it, adding a log line.
 */
#include "JNXStTransform_2_6_208.h"

#include "core/common/AppVersions.h"

#include <QDebug>

namespace ZCore {
namespace JNX {
namespace SU {

JNXStTransform_2_6_208::JNXStTransform_2_6_208()
    : AStTransform(AppVersions::v2_6_208(), AppVersions::v2_7_293())
{
}

JNXStTransform_2_6_208::~JNXStTransform_2_6_208() {}

qint16 JNXStTransform_2_6_208::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::JNX::SU::JNXStTransform_2_6_208::transform..";
    return AStTransform::transform(settings);
}

} // namespace SU
} // namespace JNX
} // namespace ZCore
