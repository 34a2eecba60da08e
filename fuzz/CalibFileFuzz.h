#pragma once

// What the calibration file targets share: a file read from bytes by one of
// a family's layouts, and the round trip of what was read through the
// current layout (written again, read back, written the same).

#include "FuzzSupport.h"

#include <QBuffer>

#include <memory>

namespace FuzzSupport {

template <class TCalib, class TFormat>
std::unique_ptr<TCalib> readCalibBytes(TFormat& format, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    return std::unique_ptr<TCalib>(format.read(&buffer));
}

template <class TFormat, class TCalib>
QByteArray writeCalibBytes(TCalib& calib)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::WriteOnly));
    TFormat format;
    FUZZ_CHECK(format.write(&buffer, &calib));
    buffer.close();
    return bytes;
}

// The first byte's low bit picks the layout (0: TBin, 1: the older TOldBin),
// the rest is the file. A calibration read is checked, written with TBin,
// read back, checked and written to the same bytes. Returns those bytes;
// empty when the file was refused.
template <class TCalib, class TBin, class TOldBin, class TCheck>
QByteArray roundTripCalibFile(const uint8_t* data, size_t size, const TCheck& check)
{
    Input in(data, size);
    const bool old_layout = in.byte() & 0x1;
    const QByteArray file = in.rest();

    std::unique_ptr<TCalib> calib;
    if (old_layout) {
        TOldBin format;
        calib = readCalibBytes<TCalib>(format, file);
    } else {
        TBin format;
        calib = readCalibBytes<TCalib>(format, file);
    }
    if (!calib)
        return QByteArray();
    check(*calib);

    const QByteArray written = writeCalibBytes<TBin>(*calib);
    TBin format;
    const std::unique_ptr<TCalib> again = readCalibBytes<TCalib>(format, written);
    FUZZ_CHECK(again != nullptr);
    check(*again);
    FUZZ_CHECK(writeCalibBytes<TBin>(*again) == written);
    return written;
}

} // namespace FuzzSupport
