#include "SWBQTraces.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"

namespace ZData {
namespace WBQ {

SWBQTraces::SWBQTraces() {}

SWBQTraces::~SWBQTraces() {}

QString SWBQTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQTraces");
    return the_tag;
}

void SWBQTraces::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_WBQ);
    _wbq_calib = preset ? qobject_cast<SWBQCalibration*>(preset->calibration()) : nullptr;
    Z_ASSERT_PTR(_wbq_calib);
    _wbq_ds = preset ? qobject_cast<SWBQDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_dp = preset ? qobject_cast<SWBQDeviceParams*>(preset->deviceParams()) : nullptr;
    Z_ASSERT_PTR(_wbq_dp);
}

} // namespace WBQ
} // namespace ZData
