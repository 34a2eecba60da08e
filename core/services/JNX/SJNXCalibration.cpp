#include "SJNXCalibration.h"

#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/JNX/SJNXDataScan.h"

namespace ZData {
namespace JNX {

SJNXCalibration::SJNXCalibration() {}

SJNXCalibration::~SJNXCalibration() {}

QString SJNXCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXCalibration");
    return the_tag;
}

void SJNXCalibration::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_JNX);
    _jnx_ds = preset ? qobject_cast<SJNXDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_jnx_ds);
}

bool SJNXCalibration::loadConnections()
{
    const ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
    connect(configurator, &ZCore::AppConfigurator::signalChangingPreset, this,
            &SJNXCalibration::slotChangingAppPreset);
    connect(configurator, &ZCore::AppConfigurator::signalPostChangedPreset, this,
            &SJNXCalibration::slotPostChangedAppPreset);
    return true;
}

bool SJNXCalibration::unloadConnections()
{
    const ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
    disconnect(configurator, &ZCore::AppConfigurator::signalChangingPreset, this,
               &SJNXCalibration::slotChangingAppPreset);
    disconnect(configurator, &ZCore::AppConfigurator::signalPostChangedPreset, this,
               &SJNXCalibration::slotPostChangedAppPreset);
    return true;
}

void SJNXCalibration::slotChangingAppPreset() {}

void SJNXCalibration::slotPostChangedAppPreset() {}

} // namespace JNX
} // namespace ZData
