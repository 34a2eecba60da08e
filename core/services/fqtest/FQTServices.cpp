#include "FQTServices.h"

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

} // namespace FQT
} // namespace ZData
