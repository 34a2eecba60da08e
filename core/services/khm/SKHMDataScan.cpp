#include "SKHMDataScan.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDeviceParams.h"

namespace ZData {
namespace KHM {

SKHMDataScan::SKHMDataScan() {}

SKHMDataScan::~SKHMDataScan() {}

QString SKHMDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMDataScan");
    return the_tag;
}

void SKHMDataScan::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::KHM);
    _khm_calib = preset ? qobject_cast<SKHMCalibration*>(preset->calibration()) : nullptr;
    Z_ASSERT_PTR(_khm_calib);
    _khm_dp = preset ? qobject_cast<SKHMDeviceParams*>(preset->deviceParams()) : nullptr;
    Z_ASSERT_PTR(_khm_dp);
}

void SKHMDataScan::slotStart() {}

void SKHMDataScan::slotStop() {}

void SKHMDataScan::slotResetScan() {}

} // namespace KHM
} // namespace ZData
