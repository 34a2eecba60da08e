#pragma once

#include "core/common/IFormatScanReplyBin.h"
#include "core/common/ITaggable.h"
#include "core/services/JNX/cal/IJNXCalibFormatStrat.h"

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

// The ".cbinx" layout: format, module and version texts, the device id,
// the fixed block and the kit description. Read and written.
class JNXCalibFormatStratBin : public IJNXCalibFormatStrat,
                              public ZCore::IFormatScanReplyBin,
                              public ZCore::ITaggable {
public:
    JNXCalibFormatStratBin();
    ~JNXCalibFormatStratBin() override;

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
