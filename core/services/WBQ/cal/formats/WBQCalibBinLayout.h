#pragma once

#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/WBQCalibVCO.h"

#include <QDataStream>
#include <QString>

namespace ZCore {
class IFormatScanReplyBin;
}

namespace ZData {
namespace WBQ {
namespace CAL {

class WBQCalibData;

namespace Formats {

// What the "cbinx" and "cbin" layouts share: the stream set-up, the fixed
// block after the device id (bandwidth index, type, both ranges, every
// standard record and every VCO record), and the refusal messages.
class WBQCalibBinLayout {
public:
    // 2 + 2 x 18 + 32000 + 6514 bytes.
    static constexpr qint64 FIXED_BLOCK_BYTES =
        2 + 2 * (8 + 8 + 2) + qint64(maxScanPoints) * 4 * 8 + qint64(WBQCalibVCO::POINTS_CAPACITY) * 2;

    // Little-endian, 4-byte floats.
    static void setUpStream(QDataStream& stream);

    static void writeFixedBlock(QDataStream& stream, const WBQCalibData& calib_data,
                                ZCore::IFormatScanReplyBin& codec);
    // Reads the fixed block into a new calibration. False (reported under
    // the tag) when a range holds more points than a calibration can; the
    // caller checks the stream status for a file that ended early.
    static bool readFixedBlock(QDataStream& stream, WBQCalibData& calib_data, ZCore::IFormatScanReplyBin& codec,
                               const QString& tag);

    // The file's device id against the connected device's; a mismatch is
    // reported under the tag.
    static bool checkDeviceId(const QString& file_device_id, const QString& tag);
    // Reported under the tag when the stream ended before the data did.
    static bool checkComplete(const QDataStream& stream, const QString& tag);

    // "<tag> >> <message>" in a warning box.
    static void report(const QString& tag, const QString& message);
    // A text read from a file as it may appear in a message: bounded, no
    // control characters.
    static QString printable(const QString& text);
};

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
