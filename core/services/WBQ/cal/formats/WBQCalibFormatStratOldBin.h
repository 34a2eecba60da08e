#pragma once

#include "core/services/WBQ/cal/IWBQCalibFormatStrat.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibBinLayout.h"
#include "core/services/abstract/cal/TCalibFormatStratBin.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The older calibration file layout ("cbin"): device id and the fixed block,
// without tag, module, version or description. Read only: files are written
// in the current layout, a write is refused (reported).
class WBQCalibFormatStratOldBin
    : public ZData::Abstract::CAL::TCalibFormatStratBin<IWBQCalibFormatStrat, WBQCalibData, WBQCalibBinLayout> {
public:
    WBQCalibFormatStratOldBin();
};

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
