#include "SKHMTraces.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"

namespace ZData {
namespace KHM {

SKHMTraces::SKHMTraces() {}

SKHMTraces::~SKHMTraces() {}

QString SKHMTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMTraces");
    return the_tag;
}

void SKHMTraces::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::KHM);
    _khm_calib = preset ? qobject_cast<SKHMCalibration*>(preset->calibration()) : nullptr;
    Z_ASSERT_PTR(_khm_calib);
    _khm_ds = preset ? qobject_cast<SKHMDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_khm_ds);
    _khm_dp = preset ? qobject_cast<SKHMDeviceParams*>(preset->deviceParams()) : nullptr;
    Z_ASSERT_PTR(_khm_dp);
}

} // namespace KHM
} // namespace ZData
