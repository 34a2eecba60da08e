#include "KHMServices.h"

#include "core/common/EDeviceClasses.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/su/SKHMSettingsUpgrader.h"

namespace ZData {
namespace KHM {

ZCore::TClassServices classServices()
{
    return {
        [] () -> Abstract::ASCalibration* { return SKHMCalibration::instance(); },
        [] () -> Abstract::ASDataScan* { return SKHMDataScan::instance(); },
        [] () -> Abstract::ASDeviceParams* { return SKHMDeviceParams::instance(); },
        [] () -> ZCore::Abstract::ASSettingsUpgrader* { return ZCore::KHM::SKHMSettingsUpgrader::instance(); },
        [] () -> Abstract::ASTraces* { return SKHMTraces::instance(); },
    };
}

namespace Services {

namespace {

const ZCore::AppConfigPreset* khmPreset()
{
    return ZCore::AppConfigurator::instance()->preset(EDeviceClasses::KHM);
}

} // namespace

SKHMCalibration* calibration()
{
    const ZCore::AppConfigPreset* preset = khmPreset();
    return preset ? qobject_cast<SKHMCalibration*>(preset->calibration()) : nullptr;
}

SKHMDataScan* dataScan()
{
    const ZCore::AppConfigPreset* preset = khmPreset();
    return preset ? qobject_cast<SKHMDataScan*>(preset->dataScan()) : nullptr;
}

SKHMDeviceParams* deviceParams()
{
    const ZCore::AppConfigPreset* preset = khmPreset();
    return preset ? qobject_cast<SKHMDeviceParams*>(preset->deviceParams()) : nullptr;
}

SKHMTraces* traces()
{
    const ZCore::AppConfigPreset* preset = khmPreset();
    return preset ? qobject_cast<SKHMTraces*>(preset->traces()) : nullptr;
}

} // namespace Services

} // namespace KHM
} // namespace ZData
