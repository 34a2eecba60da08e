#pragma once

#include "core/common/IFormatScanReplyBin.h"
#include "core/common/ITaggable.h"
#include "core/services/WBQ/cal/IWBQCalibFormatStrat.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The current calibration file layout ("cbinx"): format tag, module, version,
// device id, the fixed block and the description. Read and written.
class WBQCalibFormatStratBin : public IWBQCalibFormatStrat,
                               public ZCore::IFormatScanReplyBin,
                               public ZCore::ITaggable {
public:
    bool write(QIODevice* device, WBQCalibData* calib_data) override;
    WBQCalibData* read(QIODevice* device) override;

    void writePoint(QDataStream& stream, const point& value) override;
    void readPoint(QDataStream& stream, point& value) override;

    QString tag() const override;
};

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
