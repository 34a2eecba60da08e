#pragma once

class QIODevice;

namespace ZData {
namespace JNX {
namespace CAL {

class JNXCalibData;

// Writes a one-port calibration in one file layout and reads it back. The
// file (or another device) is open in the right mode; the caller owns it.
class IJNXCalibFormatStrat {
public:
    virtual ~IJNXCalibFormatStrat() {}
    // False when nothing complete was written (a refusal is reported); the
    // caller then keeps any existing file as it was.
    virtual bool write(QIODevice* file, JNXCalibData* calib_data) = 0;
    // A new calibration owned by the caller, or null (reported) when the
    // file is refused.
    virtual JNXCalibData* read(QIODevice* file) = 0;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
