#include "FQTServices.h"

#include "core/common/EDeviceClasses.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/abstract/null/SNullCalibration.h"
#include "core/services/abstract/null/SNullDeviceParams.h"
#include "core/services/abstract/null/SNullSettingsUpgrader.h"
#include "core/services/abstract/null/SNullTraces.h"
#include "core/services/fqtest/SFQTDataScan.h"

namespace ZData {
namespace FQT {

ZCore::TClassServices classServices()
{
    return {
        [] () -> Abstract::ASCalibration* { return NullImpl::SNullCalibration::instance(); },
        [] () -> Abstract::ASDataScan* { return SFQTDataScan::instance(); },
        [] () -> Abstract::ASDeviceParams* { return NullImpl::SNullDeviceParams::instance(); },
        [] () -> ZCore::Abstract::ASSettingsUpgrader* { return ZCore::NullImpl::SNullSettingsUpgrader::instance(); },
        [] () -> Abstract::ASTraces* { return NullImpl::SNullTraces::instance(); },
    };
}

namespace Services {

SFQTDataScan* dataScan()
{
    const ZCore::AppConfigPreset* preset = ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_FQ_TEST);
    return preset ? qobject_cast<SFQTDataScan*>(preset->dataScan()) : nullptr;
}

} // namespace Services

} // namespace FQT
} // namespace ZData
