#include "SJNXTraces.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"

namespace ZData {
namespace JNX {

SJNXTraces::SJNXTraces() {}

SJNXTraces::~SJNXTraces() {}

QString SJNXTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXTraces");
    return the_tag;
}

void SJNXTraces::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_JNX);
    _jnx_calib = preset ? qobject_cast<SJNXCalibration*>(preset->calibration()) : nullptr;
    Z_ASSERT_PTR(_jnx_calib);
    _jnx_ds = preset ? qobject_cast<SJNXDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_jnx_ds);
    _jnx_dp = preset ? qobject_cast<SJNXDeviceParams*>(preset->deviceParams()) : nullptr;
    Z_ASSERT_PTR(_jnx_dp);
}

} // namespace JNX
} // namespace ZData
