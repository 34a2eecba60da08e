#include "NullServices.h"

#include "core/services/abstract/null/SNullCalibration.h"
#include "core/services/abstract/null/SNullDataScan.h"
#include "core/services/abstract/null/SNullDeviceParams.h"
#include "core/services/abstract/null/SNullTraces.h"
#include "core/services/abstract/su/SDefSettingsUpgrader.h"

namespace ZData {
namespace NullImpl {

ZCore::TClassServices defaultClassServices()
{
    return {
        [] () -> Abstract::ASCalibration* { return SNullCalibration::instance(); },
        [] () -> Abstract::ASDataScan* { return SNullDataScan::instance(); },
        [] () -> Abstract::ASDeviceParams* { return SNullDeviceParams::instance(); },
        [] () -> ZCore::Abstract::ASSettingsUpgrader* { return ZCore::Default::SDefSettingsUpgrader::instance(); },
        [] () -> Abstract::ASTraces* { return SNullTraces::instance(); },
    };
}

} // namespace NullImpl
} // namespace ZData
