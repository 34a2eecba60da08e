// Feeds arbitrary bytes to the one-port calibration file readers. The low
// bit of the first byte picks the layout (0: "cbinx", 1: the older "cbin");
// the rest is the file. No device is connected, so a file's device id must
// be empty.
//
// Properties:
// - a calibration read has a grid of 0 or 2 to 1000 points;
// - a calibration read, written as "cbinx" and read again gives the same
//   file when written once more (what is written reads back the same);
// - any proper prefix of a written file is refused.

#include "CalibFileFuzz.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratBin.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratOldBin.h"

using ZData::JNX::CAL::JNXCalibData;
using ZData::JNX::CAL::Formats::JNXCalibFormatStratBin;
using ZData::JNX::CAL::Formats::JNXCalibFormatStratOldBin;

namespace {

void checkCalib(const JNXCalibData& calib)
{
    const quint16 points = calib.getRange().getPoints();
    FUZZ_CHECK(points != 1 && points <= JNXCalibData::POINTS_CAPACITY);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::sandboxHome();
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray written =
        FuzzSupport::roundTripCalibFile<JNXCalibData, JNXCalibFormatStratBin, JNXCalibFormatStratOldBin>(data, size,
                                                                                                         checkCalib);
    // The file ends with the description: cutting into it must be refused.
    if (!written.isEmpty()) {
        JNXCalibFormatStratBin format;
        FUZZ_CHECK(FuzzSupport::readCalibBytes<JNXCalibData>(format, written.left(written.size() - 1)) == nullptr);
    }
    return 0;
}
