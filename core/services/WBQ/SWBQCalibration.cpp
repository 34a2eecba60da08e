#include "SWBQCalibration.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQDataScan.h"

namespace ZData {
namespace WBQ {

SWBQCalibration::SWBQCalibration() {}

SWBQCalibration::~SWBQCalibration() {}

QString SWBQCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQCalibration");
    return the_tag;
}

void SWBQCalibration::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_WBQ);
    _wbq_ds = preset ? qobject_cast<SWBQDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_wbq_ds);
}

// ---- traces block ----

quint8 SWBQCalibration::getBandwidthIdx() const
{
    return _bandwidth_idx;
}

void SWBQCalibration::setBandwidthIdx(quint8 index)
{
    _bandwidth_idx = index;
    emit signalChangedBandwidthIdx(index);
}

// ---- calibration files block ----

CAL::WBQCalibData* SWBQCalibration::getCalibData() const
{
    return _calib_data;
}

CAL::WBQCalibAdjust* SWBQCalibration::getCalibAdjust() const
{
    return _calib_adjust;
}

// ---- calibration state block ----

qint32 SWBQCalibration::getCalibState() const
{
    return _calib_state;
}

void SWBQCalibration::setCalibState(qint32 state)
{
    _calib_state = state;
}

} // namespace WBQ
} // namespace ZData
