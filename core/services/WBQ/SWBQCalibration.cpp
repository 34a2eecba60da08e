#include "SWBQCalibration.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"

#include <QDebug>

namespace ZData {
namespace WBQ {

SWBQCalibration::SWBQCalibration() {}

SWBQCalibration::~SWBQCalibration()
{
    // A preset still loaded at exit leaves its resources here.
    delete _calib_transfer;
    delete _calib_data;
    delete _factory_calib_data;
}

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
// ---- calibration transfer block ----

void SWBQCalibration::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::loadResources..";
    _calib_transfer = new CAL::WBQCalibTransfer(this);
    _calib_data = new CAL::WBQCalibData();
    _factory_calib_data = new CAL::WBQCalibData();
}

void SWBQCalibration::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::unloadResources..";
    // The transfer first: it reads into the two calibrations.
    delete _calib_transfer;
    _calib_transfer = nullptr;
    delete _calib_data;
    _calib_data = nullptr;
    delete _factory_calib_data;
    _factory_calib_data = nullptr;
}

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

CAL::WBQCalibData* SWBQCalibration::getFactoryCalibData() const
{
    return _factory_calib_data;
}

CAL::WBQCalibTransfer* SWBQCalibration::getCalibTransfer() const
{
    return _calib_transfer;
}

} // namespace WBQ
} // namespace ZData
