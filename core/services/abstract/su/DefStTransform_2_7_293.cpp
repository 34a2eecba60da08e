/*
 * Upgrades a default profile from 2.7.293 by stamping the version, refusing a profile that has a
 * Scan section, and recording the active device class. A result other than ResultDone from the
 * base step ends the work before the profile is examined.
 */
#include "DefStTransform_2_7_293.h"

#include "core/common/AppVersions.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>

namespace ZCore {
namespace Default {
namespace SU {

DefStTransform_2_7_293::DefStTransform_2_7_293()
    : AStTransform(AppVersions::v2_7_293(), AppVersions::latest())
{
}

DefStTransform_2_7_293::~DefStTransform_2_7_293() {}

qint16 DefStTransform_2_7_293::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::Default::SU::DefStTransform_2_7_293::transform..";
    const qint16 result = AStTransform::transform(settings);
    if (result != ResultDone)
        return result;

    settings->endAllGroups();
    // Only the device families write a Scan section.
    if (settings->contains(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Scan)))
        return ResultModuleMismatch;

    // Reached only once the Scan check has passed, so a device family's profile never gets this
    // app_module value from here.
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::General));
    settings->setValue(QStringLiteral("app_module"),
                       EnumPrinter<ZData::EDeviceClasses>::toString(AppConfigurator::instance()->activeDeviceClass()));
    settings->endGroup();
    return ResultDone;
}

} // namespace SU
} // namespace Default
} // namespace ZCore
