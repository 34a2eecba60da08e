#include "SWBQDataScan.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QDebug>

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

// ---- traces block ----

void SWBQDataScan::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::loadResources..";
    if (!_scan_range)
        _scan_range = new DS::WBQRangeSliced();
}

void SWBQDataScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::unloadResources..";
    delete _scan_range;
    _scan_range = nullptr;
    for (QVector<ZData::TScanPoint>& points : _processed)
        points.clear();
}

DS::WBQRangeSliced* SWBQDataScan::getRangeSliced() const
{
    return _scan_range;
}

void SWBQDataScan::copyProcessedPoints(quint16 channel, quint32 start_idx, quint32 n,
                                       QVector<ZData::TScanPoint>& out) const
{
    out.clear();
    const QVector<ZData::TScanPoint>& points = _processed.at(qBound<quint16>(1, channel, 2) - 1);
    if (n == 0 || start_idx >= static_cast<quint32>(points.size()))
        return;
    const quint32 count = qMin(n, static_cast<quint32>(points.size()) - start_idx);
    out = points.mid(static_cast<int>(start_idx), static_cast<int>(count));
}

float SWBQDataScan::getRefImpedance() const
{
    return isRefResistApplied() ? static_cast<float>(_ref_resist_value) : 50.0f;
}

} // namespace WBQ
} // namespace ZData
