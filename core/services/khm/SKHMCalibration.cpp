#include "SKHMCalibration.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/khm/SKHMDataScan.h"

namespace ZData {
namespace KHM {

SKHMCalibration::SKHMCalibration() {}

SKHMCalibration::~SKHMCalibration() {}

QString SKHMCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMCalibration");
    return the_tag;
}

void SKHMCalibration::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::KHM);
    _khm_ds = preset ? qobject_cast<SKHMDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_khm_ds);
}

bool SKHMCalibration::isCalibrated() const
{
    return false;
}

void SKHMCalibration::applyCalibration(QVector<DS::KHMScanPoint>& points, quint16 start_idx, quint16 count) const
{
    Q_UNUSED(points);
    Q_UNUSED(start_idx);
    Q_UNUSED(count);
}

} // namespace KHM
} // namespace ZData
