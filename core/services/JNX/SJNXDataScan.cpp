#include "SJNXDataScan.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDeviceParams.h"

namespace ZData {
namespace JNX {

SJNXDataScan::SJNXDataScan() {}

SJNXDataScan::~SJNXDataScan() {}

QString SJNXDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXDataScan");
    return the_tag;
}

void SJNXDataScan::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_JNX);
    _jnx_calib = preset ? qobject_cast<SJNXCalibration*>(preset->calibration()) : nullptr;
    Z_ASSERT_PTR(_jnx_calib);
    _jnx_dp = preset ? qobject_cast<SJNXDeviceParams*>(preset->deviceParams()) : nullptr;
    Z_ASSERT_PTR(_jnx_dp);
}

void SJNXDataScan::slotStart() {}

void SJNXDataScan::slotStop() {}

void SJNXDataScan::slotResetScan() {}

} // namespace JNX
} // namespace ZData
