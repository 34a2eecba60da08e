#pragma once

#include <QtGlobal>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace KHM {

class SKHMDataScan;

namespace DS {

// The KHM data scan's group of the profile: the tracking generator and the
// ranges, each range with defaults of its own. A restore asked before the
// device's options came waits for them, and a save until then keeps the
// profile's group as it is.
class KHMScanSettings {
public:
    explicit KHMScanSettings(SKHMDataScan& khm_ds);
    KHMScanSettings(const KHMScanSettings&) = delete;
    KHMScanSettings& operator=(const KHMScanSettings&) = delete;

    // The device's options came (true) or went with the link (false).
    void setDeviceParamsParsed(bool parsed) { _device_params_parsed = parsed; }
    // A restore asked for: false, and remembered, while the device's
    // options are still to come.
    bool restoreCanRun();
    bool isRestoreWaiting() const { return _restore_waiting; }

    // The group of a new profile.
    void generateDefaults(ZCore::ZSettings& settings) const;
    // The group as the scan has it now.
    void save(ZCore::ZSettings& settings) const;
    // The generator and the ranges from the profile's group.
    void restore(ZCore::ZSettings& settings) const;

private:
    void restoreRanges(ZCore::ZSettings& settings) const;

    SKHMDataScan& _khm_ds;
    bool _device_params_parsed = false;
    bool _restore_waiting = false;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
