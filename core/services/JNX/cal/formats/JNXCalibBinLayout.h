#pragma once

#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibBinLayout.h"

#include <QDataStream>
#include <QString>

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

// What the "cbinx" and "cbin" layouts share: the block after the device id
// (bandwidth index, type, range, the standard triples and the VCO pairs).
// Stream set-up, device-id check and messages are those of the WBQ files;
// a file that ended early is told with the open-file message.
class JNXCalibBinLayout : public ZData::WBQ::CAL::Formats::WBQCalibBinLayout {
public:
    // 2 + 18 + 1000 x 24 + 3257 x 2 bytes.
    static constexpr qint64 FIXED_BLOCK_BYTES =
        2 + (8 + 8 + 2) + qint64(JNXCalibData::POINTS_CAPACITY) * 3 * 8 + qint64(JNXCalibVCO::POINTS_CAPACITY) * 2;

    static void writeFixedBlock(QDataStream& stream, const JNXCalibData& calib_data,
                                ZCore::IFormatScanReplyBin& codec);
    // Reads the fixed block into calib_data. False (reported under the tag)
    // when the range is no grid of a calibration: 1 point, a negative count or
    // more than the capacity.
    static bool readFixedBlock(QDataStream& stream, JNXCalibData& calib_data, ZCore::IFormatScanReplyBin& codec,
                               const QString& tag);
    // A stream that ended before the data did is refused with the open-file
    // message naming the stream's file (of a file device).
    static bool checkComplete(const QDataStream& stream, const QString& tag);
};

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
