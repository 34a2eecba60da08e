#pragma once

#include "core/common/IFormatScanReplyBin.h"
#include "core/common/ITaggable.h"
#include "core/services/WBQ/cal/IWBQCalibFormatStrat.h"

#include <QString>

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// What the binary calibration layouts share: the device id, the fixed block
// after it (WBQCalibBinLayout) and the point codec. A layout adds its own
// fields in front of the device id and after the fixed block.
class AWBQCalibFormatStratBin : public IWBQCalibFormatStrat,
                                public ZCore::IFormatScanReplyBin,
                                public ZCore::ITaggable {
public:
    ~AWBQCalibFormatStratBin() override;

    bool write(QIODevice* device, WBQCalibData* calib_data) override;
    WBQCalibData* read(QIODevice* device) override;

    void writePoint(QDataStream& stream, const point& value) override;
    void readPoint(QDataStream& stream, point& value) override;

    QString tag() const override;

protected:
    // The tag is the layout's class name.
    explicit AWBQCalibFormatStratBin(const QString& tag);

    // The fields in front of the device id; none by default.
    virtual void writeHead(QDataStream&, const WBQCalibData&) {}
    // False (reported) when the file is refused.
    virtual bool readHead(QDataStream&, WBQCalibData&) { return true; }
    // The fields after the fixed block; none by default. The stream status
    // is checked after them.
    virtual void writeTail(QDataStream&, const WBQCalibData&) {}
    virtual void readTail(QDataStream&, WBQCalibData&) {}

private:
    const QString _tag;
};

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
