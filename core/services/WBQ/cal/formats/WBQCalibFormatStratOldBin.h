#pragma once

#include "AWBQCalibFormatStratBin.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The older calibration file layout ("cbin"): device id and the fixed block,
// without tag, module, version or description. Read only.
class WBQCalibFormatStratOldBin : public AWBQCalibFormatStratBin {
public:
    WBQCalibFormatStratOldBin();

    // Refused (reported): files are written in the current layout only.
    bool write(QIODevice* device, WBQCalibData* calib_data) override;
};

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
