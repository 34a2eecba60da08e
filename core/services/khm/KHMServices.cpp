#include "KHMServices.h"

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

} // namespace KHM
} // namespace ZData
