// Feeds arbitrary bytes to the calibration file readers. The low bit of the
// first byte picks the layout (0: "cbinx", 1: the older "cbin"); the rest is
// the file. No device is connected, so a file's device id must be empty.
//
// Properties:
// - a calibration read has ranges within the calibration's capacity;
// - a calibration read, written as "cbinx" and read again gives the same
//   file when written once more (what is written reads back the same).

#include "FuzzSupport.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratBin.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratOldBin.h"

#include <QBuffer>

#include <memory>

using ZData::WBQ::CAL::IWBQCalibFormatStrat;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::Formats::WBQCalibFormatStratBin;
using ZData::WBQ::CAL::Formats::WBQCalibFormatStratOldBin;

namespace {

std::unique_ptr<WBQCalibData> readBytes(IWBQCalibFormatStrat& format, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    return std::unique_ptr<WBQCalibData>(format.read(&buffer));
}

QByteArray writeBytes(WBQCalibData& calib)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::WriteOnly));
    WBQCalibFormatStratBin format;
    FUZZ_CHECK(format.write(&buffer, &calib));
    buffer.close();
    return bytes;
}

void checkCalib(const WBQCalibData& calib)
{
    for (quint16 channel : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
        const auto* range = calib.getRange(channel);
        FUZZ_CHECK(range != nullptr);
        FUZZ_CHECK(range->getPoints() <= ZData::WBQ::maxScanPoints);
    }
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

    std::unique_ptr<WBQCalibData> calib;
    if (old_layout) {
        WBQCalibFormatStratOldBin format;
        calib = readBytes(format, file);
    } else {
        WBQCalibFormatStratBin format;
        calib = readBytes(format, file);
    }
    if (!calib)
        return 0;
    checkCalib(*calib);

    const QByteArray written = writeBytes(*calib);
    WBQCalibFormatStratBin format;
    const std::unique_ptr<WBQCalibData> again = readBytes(format, written);
    FUZZ_CHECK(again != nullptr);
    checkCalib(*again);
    FUZZ_CHECK(writeBytes(*again) == written);
    return 0;
}
