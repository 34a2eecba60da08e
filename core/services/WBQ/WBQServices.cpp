#include "WBQServices.h"

#include "core/common/EDeviceClasses.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/su/SWBQSettingsUpgrader.h"

namespace ZData {
namespace WBQ {

ZCore::TClassServices classServices()
{
    return {
        [] () -> Abstract::ASCalibration* { return SWBQCalibration::instance(); },
        [] () -> Abstract::ASDataScan* { return SWBQDataScan::instance(); },
        [] () -> Abstract::ASDeviceParams* { return SWBQDeviceParams::instance(); },
        [] () -> ZCore::Abstract::ASSettingsUpgrader* { return ZCore::WBQ::SWBQSettingsUpgrader::instance(); },
        [] () -> Abstract::ASTraces* { return SWBQTraces::instance(); },
    };
}

namespace Services {

namespace {

const ZCore::AppConfigPreset* wbqPreset()
{
    return ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_WBQ);
}

} // namespace

SWBQCalibration* calibration()
{
    const ZCore::AppConfigPreset* preset = wbqPreset();
    return preset ? qobject_cast<SWBQCalibration*>(preset->calibration()) : nullptr;
}

SWBQDataScan* dataScan()
{
    const ZCore::AppConfigPreset* preset = wbqPreset();
    return preset ? qobject_cast<SWBQDataScan*>(preset->dataScan()) : nullptr;
}

SWBQDeviceParams* deviceParams()
{
    const ZCore::AppConfigPreset* preset = wbqPreset();
    return preset ? qobject_cast<SWBQDeviceParams*>(preset->deviceParams()) : nullptr;
}

SWBQTraces* traces()
{
    const ZCore::AppConfigPreset* preset = wbqPreset();
    return preset ? qobject_cast<SWBQTraces*>(preset->traces()) : nullptr;
}

} // namespace Services

} // namespace WBQ
} // namespace ZData
