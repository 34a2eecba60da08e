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

#include "FuzzSupport.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratBin.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratOldBin.h"

#include <QBuffer>

#include <memory>

using ZData::JNX::CAL::IJNXCalibFormatStrat;
using ZData::JNX::CAL::JNXCalibData;
using ZData::JNX::CAL::Formats::JNXCalibFormatStratBin;
using ZData::JNX::CAL::Formats::JNXCalibFormatStratOldBin;

namespace {

std::unique_ptr<JNXCalibData> readBytes(IJNXCalibFormatStrat& format, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    return std::unique_ptr<JNXCalibData>(format.read(&buffer));
}

QByteArray writeBytes(JNXCalibData& calib)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::WriteOnly));
    JNXCalibFormatStratBin format;
    FUZZ_CHECK(format.write(&buffer, &calib));
    buffer.close();
    return bytes;
}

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
    FuzzSupport::Input in(data, size);
    const bool old_layout = in.byte() & 0x1;
    const QByteArray file = in.rest();

    std::unique_ptr<JNXCalibData> calib;
    if (old_layout) {
        JNXCalibFormatStratOldBin format;
        calib = readBytes(format, file);
    } else {
        JNXCalibFormatStratBin format;
        calib = readBytes(format, file);
    }
    if (!calib)
        return 0;
    checkCalib(*calib);

    const QByteArray written = writeBytes(*calib);
    JNXCalibFormatStratBin format;
    const std::unique_ptr<JNXCalibData> again = readBytes(format, written);
    FUZZ_CHECK(again != nullptr);
    checkCalib(*again);
    FUZZ_CHECK(writeBytes(*again) == written);
    // The file ends with the description: cutting into it must be refused.
    FUZZ_CHECK(readBytes(format, written.left(written.size() - 1)) == nullptr);
    return 0;
}
