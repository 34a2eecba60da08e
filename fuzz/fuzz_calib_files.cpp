// Feeds arbitrary bytes to the calibration file readers. The low bit of the
// first byte picks the layout (0: "cbinx", 1: the older "cbin"); the rest is
// the file. No device is connected, so a file's device id must be empty.
//
// Properties:
// - a calibration read has ranges within the calibration's capacity;
// - a calibration read, written as "cbinx" and read again gives the same
//   file when written once more (what is written reads back the same).

#include "CalibFileFuzz.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratBin.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratOldBin.h"

using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::Formats::WBQCalibFormatStratBin;
using ZData::WBQ::CAL::Formats::WBQCalibFormatStratOldBin;

namespace {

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
    FuzzSupport::roundTripCalibFile<WBQCalibData, WBQCalibFormatStratBin, WBQCalibFormatStratOldBin>(data, size,
                                                                                                     checkCalib);
    return 0;
}
