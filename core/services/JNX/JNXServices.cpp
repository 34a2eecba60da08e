#include "JNXServices.h"

#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/su/SJNXSettingsUpgrader.h"

namespace ZData {
namespace JNX {

ZCore::TClassServices classServices()
{
    return {
        [] () -> Abstract::ASCalibration* { return SJNXCalibration::instance(); },
        [] () -> Abstract::ASDataScan* { return SJNXDataScan::instance(); },
        [] () -> Abstract::ASDeviceParams* { return SJNXDeviceParams::instance(); },
        [] () -> ZCore::Abstract::ASSettingsUpgrader* { return ZCore::JNX::SJNXSettingsUpgrader::instance(); },
        [] () -> Abstract::ASTraces* { return SJNXTraces::instance(); },
    };
}

} // namespace JNX
} // namespace ZData
