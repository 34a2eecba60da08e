#pragma once

#include "core/services/JNX/cal/IJNXCalibFormatStrat.h"
#include "core/services/JNX/cal/formats/JNXCalibBinLayout.h"
#include "core/services/abstract/cal/TCalibFormatStratBin.h"

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

// The ".cbinx" layout: format, module and version texts, the device id,
// the fixed block and the kit description. Read and written.
class JNXCalibFormatStratBin
    : public ZData::Abstract::CAL::TCalibFormatStratBin<IJNXCalibFormatStrat, JNXCalibData, JNXCalibBinLayout> {
public:
    JNXCalibFormatStratBin();
    ~JNXCalibFormatStratBin() override;

protected:
    void writeHead(QDataStream& stream, const JNXCalibData& calib_data) override;
    // The version text is read and not kept.
    bool readHead(QDataStream& stream, JNXCalibData& calib_data) override;
    void writeTail(QDataStream& stream, const JNXCalibData& calib_data) override;
    void readTail(QDataStream& stream, JNXCalibData& calib_data) override;
};

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
