#pragma once

class QIODevice;

namespace ZData {
namespace WBQ {
namespace CAL {

class WBQCalibData;

// Writes a calibration in one file layout and reads it back. The device is
// open in the right mode; the caller owns it.
class IWBQCalibFormatStrat {
public:
    virtual ~IWBQCalibFormatStrat() {}
    // False when nothing complete was written; the caller then keeps any
    // existing file as it was.
    virtual bool write(QIODevice* device, WBQCalibData* calib_data) = 0;
    // A new calibration owned by the caller, or null (reported) when the
    // file is refused.
    virtual WBQCalibData* read(QIODevice* device) = 0;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
