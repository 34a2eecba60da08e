#pragma once

#include "core/services/JNX/cal/IJNXCalibFormatStrat.h"
#include "core/services/JNX/cal/formats/JNXCalibBinLayout.h"
#include "core/services/abstract/cal/TCalibFormatStratBin.h"

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

// The older ".cbin" layout: the device id and the fixed block. Read only:
// a write is refused (reported).
class JNXCalibFormatStratOldBin
    : public ZData::Abstract::CAL::TCalibFormatStratBin<IJNXCalibFormatStrat, JNXCalibData, JNXCalibBinLayout> {
public:
    JNXCalibFormatStratOldBin();
    ~JNXCalibFormatStratOldBin() override;
};

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
