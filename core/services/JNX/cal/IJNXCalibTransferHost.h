#pragma once

#include <QtGlobal>

namespace ZData {
namespace JNX {
namespace CAL {

class JNXCalibData;

// What the calibration transfer needs of the calibration service: the two
// calibrations it reads into and writes from, asked afresh at every step
// (the service replaces its current calibration when it loads a file), and
// the bandwidth index stored with a calibration read from a slot.
class IJNXCalibTransferHost {
public:
    virtual ~IJNXCalibTransferHost() {}
    virtual JNXCalibData* getCalibData() const = 0;
    virtual JNXCalibData* getFactoryCalibData() const = 0;
    virtual quint8 getBandwidthIdx() const = 0;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
