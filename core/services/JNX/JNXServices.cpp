/*
 * Gives access to the JNX services in two ways: as a bundle of getters for the singletons, and as
 * typed lookups of what the VNA_JNX preset holds. Each lookup takes the same path: fetch the
 * preset, read one service through its abstract type, then cast it to the type the caller needs. A
 * missing preset and a failed cast both end in null, so a caller can't tell the two apart.
 */
#include "JNXServices.h"

#include "core/common/EDeviceClasses.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/JNX/IJNXScanCorrection.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/su/SJNXSettingsUpgrader.h"

namespace ZData {
namespace JNX {

ZCore::TClassServices classServices()
{
    // The entries are matched by position, so their order counts. As lambdas they reach a
    // singleton when called, not while the bundle is built.
    return {
        [] () -> Abstract::ASCalibration* { return SJNXCalibration::instance(); },
        [] () -> Abstract::ASDataScan* { return SJNXDataScan::instance(); },
        [] () -> Abstract::ASDeviceParams* { return SJNXDeviceParams::instance(); },
        [] () -> ZCore::Abstract::ASSettingsUpgrader* { return ZCore::JNX::SJNXSettingsUpgrader::instance(); },
        [] () -> Abstract::ASTraces* { return SJNXTraces::instance(); },
    };
}

namespace Services {

namespace {

const ZCore::AppConfigPreset* jnxPreset()
{
    return ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_JNX);
}

} // namespace

SJNXCalibration* calibration()
{
    const ZCore::AppConfigPreset* preset = jnxPreset();
    return preset ? qobject_cast<SJNXCalibration*>(preset->calibration()) : nullptr;
}

SJNXDataScan* dataScan()
{
    const ZCore::AppConfigPreset* preset = jnxPreset();
    return preset ? qobject_cast<SJNXDataScan*>(preset->dataScan()) : nullptr;
}

SJNXDeviceParams* deviceParams()
{
    const ZCore::AppConfigPreset* preset = jnxPreset();
    return preset ? qobject_cast<SJNXDeviceParams*>(preset->deviceParams()) : nullptr;
}

SJNXTraces* traces()
{
    const ZCore::AppConfigPreset* preset = jnxPreset();
    return preset ? qobject_cast<SJNXTraces*>(preset->traces()) : nullptr;
}

IJNXScanCorrection* scanCorrection()
{
    const ZCore::AppConfigPreset* preset = jnxPreset();
    // IJNXScanCorrection is no QObject, so this needs dynamic_cast where the other lookups use
    // qobject_cast.
    return preset ? dynamic_cast<IJNXScanCorrection*>(preset->calibration()) : nullptr;
}

} // namespace Services

} // namespace JNX
} // namespace ZData
