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
    // Bit 4 of the post-processing word: reference resistance.
    return (_post_process & 4) ? static_cast<float>(_ref_resist_value) : 50.0f;
}

} // namespace WBQ
} // namespace ZData
