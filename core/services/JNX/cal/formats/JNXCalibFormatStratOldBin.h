#pragma once

#include "core/common/IFormatScanReplyBin.h"
#include "core/common/ITaggable.h"
#include "core/services/JNX/cal/IJNXCalibFormatStrat.h"

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

// The older ".cbin" layout: the device id and the fixed block. Read only.
class JNXCalibFormatStratOldBin : public IJNXCalibFormatStrat,
                              public ZCore::IFormatScanReplyBin,
                              public ZCore::ITaggable {
public:
    JNXCalibFormatStratOldBin();
    ~JNXCalibFormatStratOldBin() override;

    bool write(QIODevice* file, JNXCalibData* calib_data) override;
    JNXCalibData* read(QIODevice* file) override;

    void writePoint(QDataStream& stream, const point& value) override;
    void readPoint(QDataStream& stream, point& value) override;

    QString tag() const override;
};

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
