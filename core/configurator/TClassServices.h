#pragma once

namespace ZData {
namespace Abstract {
class ASCalibration;
class ASDataScan;
class ASDeviceParams;
class ASTraces;
} // namespace Abstract
} // namespace ZData

namespace ZCore {
namespace Abstract {
class ASSettingsUpgrader;
} // namespace Abstract

// The five services one device class runs with, as the getters of their
// singletons: the repository calls them role by role, so the services come
// into existence in the same order whichever family lists them.
struct TClassServices {
    ZData::Abstract::ASCalibration* (*calibration)();
    ZData::Abstract::ASDataScan* (*data_scan)();
    ZData::Abstract::ASDeviceParams* (*device_params)();
    Abstract::ASSettingsUpgrader* (*settings_upgrader)();
    ZData::Abstract::ASTraces* (*traces)();
};

} // namespace ZCore
