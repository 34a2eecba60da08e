// Feeds arbitrary scan replies to the WBQ data scan while it sweeps, as the
// device manager hands them over (no link is open: requests are built and
// dropped, replies come from the input).
//
// The input is a small program, so that mutations reach whole replies:
//   first byte      bits 0-1 scan channel (both, S11, S21, S21), bit 2 the
//                   packet size of device type 23 instead of 100
//   second byte     sweep points: 1 + 4 x value
//   0x00..0x7F  b   a reply of (b x 17) raw payload bytes from the input
//   0x80..0xBF  b   a reply built here for the slice asked for: count bits
//                   0-2 (as asked, one less, one, one more, as asked + 0.5,
//                   NaN, 1e30, the other channel layout), bit 3 one byte
//                   short; then 8 value bytes from the input
//                   (real and imaginary part of every point)
//   0xC0..0xCF      pause or resume the scan
//   0xD0..0xDF  b   switch to scan channel b & 3
//   0xE0..0xEF      a reply of another command
//   0xF0..0xFF      rewind, clear the buffers and resume
//
// Properties, after every step:
// - processed points never outnumber the sweep's points, and each lies on
//   the sweep's range;
// - a parsed slice lies inside the sweep.

#include "FamilyFuzz.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QtEndian>

#include <cmath>

using ZData::EDeviceCommands;
using ZData::TDeviceReply;
using ZData::DM::CommandQueue;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQDataScan;

namespace {

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

TDeviceReply replyOf(EDeviceCommands command, const QByteArray& payload)
{
    return FuzzSupport::replyOf(command, payload, 100, ds()->getActiveScanChannel());
}

void deliver(const TDeviceReply& reply)
{
    FuzzSupport::deliver(ds(), reply);
}

QByteArray builtReply(FuzzSupport::Input& in, quint8 op)
{
    const int asked = ds()->getRangeSliced()->getLastSlice().size();
    const bool both = ds()->getActiveScanChannel() == quint16(EWBQScanChannels::BOTH);
    int stride = both ? 16 : 8;
    float count = 0.0f;
    int points = 0;
    if (!FuzzSupport::announcedCount(op, asked, count, points))
        stride = both ? 8 : 16;
    points = qMax(points, 0);
    const QByteArray value = in.take(8).leftJustified(8, '\0');
    QByteArray payload(8, '\0');
    qToLittleEndian(count, payload.data());
    for (int k = 0; k < points; ++k) {
        for (int part = 0; part < stride; part += 8)
            payload.append(value);
    }
    if (op & 0x8)
        payload.chop(1);
    return payload;
}

void checkScan()
{
    const ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
    FUZZ_CHECK(range != nullptr);
    const quint32 points = range->getPoints();
    const double start = range->getStart().hz();
    const double stop = range->getStop().hz();
    for (quint16 channel = 1; channel <= 2; ++channel) {
        const quint32 count = ds()->getPointsCount(channel);
        FUZZ_CHECK(count <= points);
        for (quint32 k = 0; k < count; ++k) {
            const double f = double(ds()->getScanPoint(channel, k).frequency);
            if (!(f >= std::floor(start) && f <= std::ceil(stop))) {
                std::fprintf(stderr, "channel %d point %u of %u: %.0f Hz outside %.0f .. %.0f Hz (%u points)\n",
                             int(channel), k, count, f, start, stop, points);
                FUZZ_CHECK(false);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qRegisterMetaType<EWBQScanChannels>();
    FuzzSupport::startFamily(argc, argv, ZData::EDeviceClasses::VNA_WBQ);
    FUZZ_CHECK(ds()->getRangeSliced() != nullptr);

    QObject::connect(ds(), &SWBQDataScan::signalParsedScanChannelData,
                     [](EWBQScanChannels, quint32 start, quint16 length) {
                         FUZZ_CHECK(quint64(start) + length <= ds()->getRangeSliced()->getPoints());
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
    ds()->setActiveScanChannel(EWBQScanChannels(setup & 0x3));
    ds()->getRangeSliced()->setPoints(1u + 4u * points, true);
    // As after a device's start-up: its packet limits, then the slices.
    ZData::TDeviceInfo info;
    info.state = ZData::EDeviceStates::MAINAPP;
    info.setFulltype((setup & 0x4) ? 23 : 100);
    ZData::MDevice::instance()->setDeviceInfo(info);
    ds()->slotPostDeviceStartup();
    ds()->slotRewind();
    ds()->slotClearBuffersData();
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
            ds()->setActiveScanChannel(EWBQScanChannels(op & 0x3));
            QCoreApplication::processEvents();
        } else if (op < 0xF0) {
            deliver(replyOf(EDeviceCommands::D_GET_OPTIONS, in.take(8)));
        } else {
            ds()->slotRewind();
            ds()->slotClearBuffersData();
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
