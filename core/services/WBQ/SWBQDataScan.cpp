#include "SWBQDataScan.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDeviceParams.h"

namespace ZData {
namespace WBQ {

SWBQDataScan::SWBQDataScan() {}

SWBQDataScan::~SWBQDataScan() {}

QString SWBQDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQDataScan");
    return the_tag;
}

void SWBQDataScan::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_WBQ);
    _wbq_calib = preset ? qobject_cast<SWBQCalibration*>(preset->calibration()) : nullptr;
    Z_ASSERT_PTR(_wbq_calib);
    _wbq_dp = preset ? qobject_cast<SWBQDeviceParams*>(preset->deviceParams()) : nullptr;
    Z_ASSERT_PTR(_wbq_dp);
}

void SWBQDataScan::slotStart() {}

void SWBQDataScan::slotStop() {}

void SWBQDataScan::slotResetScan() {}

} // namespace WBQ
} // namespace ZData
