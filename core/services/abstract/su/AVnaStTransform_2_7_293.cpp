/*
 * Upgrades a network-analyzer profile in a fixed order: version stamp, family checks, device
 * class, then new keys. A derived family picks the expected profile kind through the constructor
 * flag and can override the hook called when the upper-left chart group is absent.
 */
#include "AVnaStTransform_2_7_293.h"

#include "core/common/AppVersions.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"

namespace ZCore {
namespace Abstract {
namespace SU {

AVnaStTransform_2_7_293::AVnaStTransform_2_7_293(bool two_port)
    : AStTransform(AppVersions::v2_7_293(), AppVersions::latest())
    , _two_port(two_port)
{
}

AVnaStTransform_2_7_293::~AVnaStTransform_2_7_293() {}

qint16 AVnaStTransform_2_7_293::transformProfile(ZSettings* settings)
{
    const qint16 result = AStTransform::transform(settings);
    if (result != ResultDone)
        return result;

    settings->endAllGroups();
    if (!settings->contains(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Scan)))
        return ResultModuleMismatch;

    const QString ul = EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners::UL);
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Charts));
    if (!settings->contains(ul)) {
        // Closed before the hook runs, so an override and the caller both find the document at its
        // root.
        settings->endAllGroups();
        reportMissingChart();
        return ResultModuleMismatch;
    }
    settings->beginGroup(ul);
    const bool has_scan_channel = settings->contains(QStringLiteral("scan_channel"));
    settings->endAllGroups();
    // Both directions are refused: with _two_port false, a profile that has scan_channel gives
    // true != false and is a mismatch.
    if (has_scan_channel != _two_port)
        return ResultModuleMismatch;

    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::General));
    // The class comes from the running configuration, not from the profile, so the checks above
    // must pass first.
    settings->setValue(QStringLiteral("app_module"),
                       EnumPrinter<ZData::EDeviceClasses>::toString(AppConfigurator::instance()->activeDeviceClass()));
    settings->endGroup();

    // Reference resistance came with this version; values already there stay.
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Scan));
    // Each key is tested on its own: a stored 75 without an enabled flag stays 75 and gains false.
    if (!settings->contains(QStringLiteral("ref_resist_value")))
        settings->setValue(QStringLiteral("ref_resist_value"), 50);
    if (!settings->contains(QStringLiteral("ref_resist_enabled")))
        settings->setValue(QStringLiteral("ref_resist_enabled"), false);
    settings->endGroup();
    return ResultDone;
}

} // namespace SU
} // namespace Abstract
} // namespace ZCore
