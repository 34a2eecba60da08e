#pragma once

#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"

namespace TestSupport {

// The repository and the configurator are process-wide: set them up once
// per test executable, whichever test class comes first.
inline void ensureServicesInitialized()
{
    ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
    if (configurator->preset(ZData::EDeviceClasses::DEFAULT))
        return;
    ZCore::ServicesRepo::init();
    configurator->init();
}

} // namespace TestSupport
