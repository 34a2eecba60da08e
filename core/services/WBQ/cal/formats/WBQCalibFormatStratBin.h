#pragma once

#include "core/services/WBQ/cal/IWBQCalibFormatStrat.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibBinLayout.h"
#include "core/services/abstract/cal/TCalibFormatStratBin.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The current calibration file layout ("cbinx"): format tag, module, version,
// device id, the fixed block and the description. Read and written.
class WBQCalibFormatStratBin
    : public ZData::Abstract::CAL::TCalibFormatStratBin<IWBQCalibFormatStrat, WBQCalibData, WBQCalibBinLayout> {
public:
    WBQCalibFormatStratBin();

protected:
    void writeHead(QDataStream& stream, const WBQCalibData& calib_data) override;
    bool readHead(QDataStream& stream, WBQCalibData& calib_data) override;
    void writeTail(QDataStream& stream, const WBQCalibData& calib_data) override;
    void readTail(QDataStream& stream, WBQCalibData& calib_data) override;
};

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
