#pragma once

#include "core/services/WBQ/cal/WBQCalibStore.h"

namespace ZData {
namespace JNX {
namespace CAL {

// Where one-port calibration files live and the table of the calibration
// file used last per device: the WBQ store's layout under the JNX class
// directory (<app data>/calibs/VNA_JNX), with the JNX names of its
// operations.
class JNXCalibStore : public ZData::WBQ::CAL::WBQCalibStore {
public:
    JNXCalibStore();
    ~JNXCalibStore() override;

    QString tag() const override;

    // Sets and creates the device directory and the autosave path. An id
    // that cannot name a directory inside the base directory is refused as
    // a directory that cannot be created (both paths emptied). True when the
    // device directory exists afterwards.
    bool createDeviceDir(const QString& device_id);

    QString getBaseDir() const { return getRootDir(); }
    QString getAutosaveFilePath() const { return getAutosaveFile(); }
    ZCore::ZSettings* getCalibTable() const { return calibTable(); }
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
