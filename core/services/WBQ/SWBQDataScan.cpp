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

// ---- Post-processing switches and values ----

qint32 SWBQDataScan::getElDelayValue() const
{
    return _el_delay_value;
}

quint16 SWBQDataScan::getRefResistValue() const
{
    return _ref_resist_value;
}

bool SWBQDataScan::isElDelayApplied() const
{
    return (_post_process & quint16(EWBQScanPP::EL_DELAY)) != 0;
}

bool SWBQDataScan::isRefResistApplied() const
{
    return (_post_process & quint16(EWBQScanPP::REF_RESIST)) != 0;
}

void SWBQDataScan::setElDelayValue(qint32 picoseconds)
{
    _el_delay_value = qBound(-EL_DELAY_LIMIT_PS, picoseconds, EL_DELAY_LIMIT_PS);
}

void SWBQDataScan::setRefResistValue(quint16 ohms)
{
    _ref_resist_value = qBound(REF_RESIST_MIN, ohms, REF_RESIST_MAX);
}

void SWBQDataScan::setPostProcess(EWBQScanPP bit, bool enabled)
{
    if (enabled)
        _post_process = quint16(_post_process | quint16(bit));
    else
        _post_process = quint16(_post_process & ~quint16(bit));
}

// ---- end of post-processing block ----

} // namespace WBQ
} // namespace ZData
