// Feeds arbitrary scan replies to the JNX data scan while it sweeps, as the
// device manager hands them over (no link is open: requests are built and
// dropped, replies come from the input).
//
// The input is a small program, so that mutations reach whole replies:
//   first byte      bit 0 time averaging on, bits 1-7 its window
//   second byte     sweep points: 1 + 4 x value (up to 1021, above what the
//                   passes hold)
//   0x00..0x7F  b   a reply of (b x 17) raw payload bytes from the input
//   0x80..0xBF  b   a reply built here for the slice asked for: count bits
//                   0-2 (as asked, one less, one, one more, as asked + 0.5,
//                   NaN, 1e30, 65535), bit 3 one byte short; then 8 value
//                   bytes from the input (real and imaginary part of every
//                   point)
//   0xC0..0xCF      pause or resume the scan
//   0xD0..0xDF      calibration started (odd) or finished (even)
//   0xE0..0xEF      a reply of another command, or of CW mode
//   0xF0..0xFF      rewind, clear the buffers and resume
//
// Properties, after every step:
// - processed and raw points never outnumber the sweep's points, nor what
//   the accumulator's passes hold, and each lies on the sweep's range;
// - a parsed slice lies inside the sweep and holds at most one request's
//   points; no slice handed out holds more than a request carries.

#include "FamilyFuzz.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

#include <QtEndian>

#include <cmath>

using ZData::EDeviceCommands;
using ZData::TDeviceReply;
using ZData::DM::CommandQueue;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::DS::JNXRangeSliced;

namespace {

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

TDeviceReply replyOf(EDeviceCommands command, const QByteArray& payload)
{
    return FuzzSupport::replyOf(command, payload, 8);
}

void deliver(const TDeviceReply& reply)
{
    FuzzSupport::deliver(ds(), reply);
}

QByteArray builtReply(FuzzSupport::Input& in, quint8 op)
{
    const int asked = ds()->getScanRange()->getLastSlice().size();
    float count = 0.0f;
    int points = 0;
    if (!FuzzSupport::announcedCount(op, asked, count, points))
        count = 65535.0f;
    points = qMax(points, 0);
    const QByteArray value = in.take(8).leftJustified(8, '\0');
    QByteArray payload(8, '\0');
    qToLittleEndian(count, payload.data());
    for (int k = 0; k < points; ++k)
        payload.append(value);
    if (op & 0x8)
        payload.chop(1);
    return payload;
}

void checkScan()
{
    const JNXRangeSliced* range = ds()->getScanRange();
    FUZZ_CHECK(range != nullptr);
    const quint32 points = range->getPoints();
    FUZZ_CHECK(points <= JNXRangeSliced::MAX_POINTS);
    FUZZ_CHECK(range->getLastSlice().size() <= JNXRangeSliced::SLICE_LENGTH);
    const double start = range->getStart().hz();
    const double stop = range->getStop().hz();
    const quint32 count = ds()->getPointsCount();
    FUZZ_CHECK(count <= points);
    for (quint32 k = 0; k < count; ++k) {
        const double f = double(ds()->getScanPoint(k).frequency);
        if (!(f >= std::floor(start) && f <= std::ceil(stop))) {
            std::fprintf(stderr, "point %u of %u: %.0f Hz outside %.0f .. %.0f Hz (%u points)\n", k, count, f, start,
                         stop, points);
            FUZZ_CHECK(false);
        }
    }
    QVector<ZData::TScanPoint> raw;
    ds()->copyRawScanPoints(0, 0xFFFFFFFFu, raw);
    FUZZ_CHECK(quint32(raw.size()) <= points);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startFamily(argc, argv, ZData::EDeviceClasses::VNA_JNX);
    FUZZ_CHECK(ds()->getScanRange() != nullptr);

    QObject::connect(ds(), &SJNXDataScan::signalParsedScanChannelData, [](quint32 start, quint16 length) {
        FUZZ_CHECK(length <= JNXRangeSliced::SLICE_LENGTH);
        FUZZ_CHECK(quint64(start) + length <= ds()->getScanRange()->getPoints());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Input in(data, size);
    const quint8 setup = in.byte();
    const quint8 points = in.byte();

    ds()->setIsPaused(true, true);
    CommandQueue::instance()->clear();
    // Each input on a connection of its own: no reply of the last one is due.
    ds()->slotSerialPortClosed();
    ds()->setTimeAvgWindowSize(quint16(setup >> 1));
    ds()->setTimeAvgEnabled(setup & 0x1);
    ds()->getScanRange()->setPoints(1u + 4u * points, true);
    ds()->slotPostDeviceStartup();
    ds()->slotRewind();
    ds()->slotClearBufferData();
    QCoreApplication::processEvents();
    ds()->setIsPaused(false, true);
    QCoreApplication::processEvents();
    checkScan();

    while (!in.atEnd()) {
        const quint8 op = in.byte();
        if (op < 0x80) {
            deliver(replyOf(EDeviceCommands::DA_GET_SCAN_DATA, in.take(size_t(op) * 17)));
        } else if (op < 0xC0) {
            deliver(replyOf(EDeviceCommands::DA_GET_SCAN_DATA, builtReply(in, op)));
        } else if (op < 0xD0) {
            ds()->setIsPaused(!ds()->isPaused(), true);
            QCoreApplication::processEvents();
        } else if (op < 0xE0) {
            if (op & 1)
                ds()->slotStartedCalibration();
            else
                ds()->slotFinishedCalibration();
            QCoreApplication::processEvents();
        } else if (op < 0xF0) {
            deliver(replyOf((op & 1) ? EDeviceCommands::D_SET_CW_MODE : EDeviceCommands::D_GET_OPTIONS, in.take(8)));
        } else {
            ds()->slotRewind();
            ds()->slotClearBufferData();
            ds()->setIsPaused(false, true);
            QCoreApplication::processEvents();
        }
        checkScan();
    }
    ds()->setIsPaused(true, true);
    CommandQueue::instance()->clear();
    QCoreApplication::processEvents();
    return 0;
}
