/*
 * Holds the version pair an upgrade step converts between and does the work the steps share,
 * writing the target version into the profile. Derived steps run transform() first and build on
 * the root position it leaves behind.
 */
#include "AStTransform.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

namespace ZCore {
namespace Abstract {
namespace SU {

AStTransform::AStTransform(const TVersion& base_version, const TVersion& target_version)
    : _base_version(base_version)
    , _target_version(target_version)
{
    // Only the base is checked: a failed target is accepted here, and tag() then prints it as
    // "latest".
    Z_ASSERT(!_base_version.isFailed());
}

AStTransform::~AStTransform() {}

QString AStTransform::tag() const
{
    const QString target = _target_version.isFailed() ? QStringLiteral("latest") : _target_version.toString();
    return QStringLiteral("StTransform-%1-%2").arg(_base_version.toString(), target);
}

qint16 AStTransform::transform(ZSettings* settings)
{
    if (!Z_ASSERT_PTR(settings))
        return ResultFailed;
    // A group left open by the caller would otherwise put General beneath it.
    settings->endAllGroups();
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::General));
    settings->setValue(QStringLiteral("app_ver"), _target_version.toString());
    settings->endGroup();
    return ResultDone;
}

void AStTransform::setTargetVersion(const TVersion& version)
{
    _target_version = version;
}

const TVersion& AStTransform::baseVersion() const
{
    return _base_version;
}

const TVersion& AStTransform::targetVersion() const
{
    return _target_version;
}

} // namespace SU
} // namespace Abstract
} // namespace ZCore
