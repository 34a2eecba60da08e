#include "WBQStTransform_2_7_293.h"

#include "core/common/AppVersions.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>

namespace ZCore {
namespace WBQ {
namespace SU {

WBQStTransform_2_7_293::WBQStTransform_2_7_293()
    : AStTransform(AppVersions::v2_7_293(), AppVersions::latest())
{
}

WBQStTransform_2_7_293::~WBQStTransform_2_7_293() {}

qint16 WBQStTransform_2_7_293::transform(ZSettings* settings)
{
    qDebug().noquote() << tag() << ">> ZCore::WBQ::SU::WBQStTransform_2_7_293::transform..";
    const qint16 result = AStTransform::transform(settings);
    if (result != ResultDone)
        return result;

    settings->endAllGroups();
    if (!settings->contains(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Scan)))
        return ResultModuleMismatch;

    const QString ul = EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners::UL);
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Charts));
    if (!settings->contains(ul)) {
        settings->endAllGroups();
        return ResultModuleMismatch;
    }
    settings->beginGroup(ul);
    const bool has_scan_channel = settings->contains(QStringLiteral("scan_channel"));
    settings->endAllGroups();
    // The two-port chart views always write a scan channel.
    if (!has_scan_channel)
        return ResultModuleMismatch;

    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::General));
    settings->setValue(QStringLiteral("app_module"),
                       EnumPrinter<ZData::EDeviceClasses>::toString(AppConfigurator::instance()->activeDeviceClass()));
    settings->endGroup();

    // Reference resistance came with this version; values already there stay.
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::Scan));
    if (!settings->contains(QStringLiteral("ref_resist_value")))
        settings->setValue(QStringLiteral("ref_resist_value"), 50);
    if (!settings->contains(QStringLiteral("ref_resist_enabled")))
        settings->setValue(QStringLiteral("ref_resist_enabled"), false);
    settings->endGroup();
    return ResultDone;
}

} // namespace SU
} // namespace WBQ
} // namespace ZCore
