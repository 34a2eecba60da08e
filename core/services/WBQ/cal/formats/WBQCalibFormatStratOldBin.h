#pragma once

#include "core/common/IFormatScanReplyBin.h"
#include "core/common/ITaggable.h"
#include "core/services/WBQ/cal/IWBQCalibFormatStrat.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The older calibration file layout ("cbin"): device id and the fixed block,
// without tag, module, version or description. Read only.
class WBQCalibFormatStratOldBin : public IWBQCalibFormatStrat,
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
