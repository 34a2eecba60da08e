/*
 * Logs its tag and leaves the rest to AStTransform::transform(), which stamps version 2.7.293 into
 * the profile; that result is returned unchanged, so a failure there reaches the caller.
 */
#include "DefStTransform_2_6_208.h"

#include "core/common/AppVersions.h"

#include <QDebug>

namespace ZCore {
namespace Default {
namespace SU {

DefStTransform_2_6_208::DefStTransform_2_6_208()
    : AStTransform(AppVersions::v2_6_208(), AppVersions::v2_7_293())
{
}

DefStTransform_2_6_208::~DefStTransform_2_6_208() {}

qint16 DefStTransform_2_6_208::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::Default::SU::DefStTransform_2_6_208::transform..";
    return AStTransform::transform(settings);
}

} // namespace SU
} // namespace Default
} // namespace ZCore
