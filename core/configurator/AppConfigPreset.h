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

// The five services of one device class, loaded and unloaded together.
// The services are singletons: the preset does not own them.
class AppConfigPreset {
public:
    AppConfigPreset(ZData::Abstract::ASCalibration* calibration,
                    ZData::Abstract::ASDataScan* data_scan,
                    ZData::Abstract::ASDeviceParams* device_params,
                    Abstract::ASSettingsUpgrader* settings_upgrader,
                    ZData::Abstract::ASTraces* traces);

    // Both run calibration, data scan, device parameters, upgrader, traces,
    // in this order; a service that fails is reported and the rest go on.
    void load();
    void unload();

    ZData::Abstract::ASCalibration* calibration() const;
    ZData::Abstract::ASDataScan* dataScan() const;
    ZData::Abstract::ASDeviceParams* deviceParams() const;
    Abstract::ASSettingsUpgrader* settingsUpgrader() const;
    ZData::Abstract::ASTraces* traces() const;

private:
    ZData::Abstract::ASCalibration* const _cb;
    ZData::Abstract::ASDataScan* const _ds;
    ZData::Abstract::ASDeviceParams* const _dp;
    Abstract::ASSettingsUpgrader* const _su;
    ZData::Abstract::ASTraces* const _tr;
};

} // namespace ZCore
