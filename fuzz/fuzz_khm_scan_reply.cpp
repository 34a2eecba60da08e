// Feeds arbitrary 0xDA00 replies to the KHM data scan while it sweeps, as
// the device manager hands them over (no link is open: requests are built
// and dropped, replies come from the input), and the raw bytes to the reply
// parser itself.
//
// The input is a small program, so that mutations reach whole replies:
//   first byte      bit 0 the S21 layout of FIRST, bit 1 multi-scan,
//                   bits 2-3 range users (0..3)
//   0x00..0x7F  b   a reply of (b x 17) raw payload bytes from the input
//   0x80..0xBF  b   a reply built here for the slice asked for: points bits
//                   0-2 (as asked, one less, one more, 1010, 1020, none,
//                   one, 2000), bit 3 a length that is not a multiple of 8;
//                   then 8 value bytes from the input
//   0xC0..0xCF      pause or resume the scan
//   0xD0..0xDF      a range user on (bit 0 set) or off
//   0xE0..0xEF      a reply to the generator command, or of another command
//   0xF0..0xFF  b   rewind range b & 3 and resume
//
// Properties, after every step:
// - the parser reads payload length / 8 points, frequencies then levels,
//   a level no instrument reports as NaN;
// - FIRST's processed points are as many as its accumulated ones;
// - a stored slice lies inside the range's stored points, starting inside
//   its sweep; the current and next ranges are ranges that exist.

#include "FamilyFuzz.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanSliceCodec.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

using ZData::EDeviceCommands;
using ZData::TDeviceReply;
using ZData::DM::CommandQueue;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::DS::KHMScanSliceCodec;

namespace {

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

TDeviceReply replyOf(EDeviceCommands command, const QByteArray& payload)
{
    return FuzzSupport::replyOf(command, payload, 104);
}

void deliver(const TDeviceReply& reply)
{
    FuzzSupport::deliver(ds(), reply);
}

void checkParser(const QByteArray& payload)
{
    QVector<KHMScanPoint> points;
    const int n = KHMScanSliceCodec::parseReply(payload, points);
    FUZZ_CHECK(n == payload.size() / 8 && points.size() == n);
    for (int k = 0; k < n; ++k) {
        FUZZ_CHECK(std::memcmp(&points[k].frequency, payload.constData() + 4 * k, 4) == 0);
        float sent = 0.0f;
        std::memcpy(&sent, payload.constData() + 4 * (n + k), 4);
        if (ZData::KHM::DS::isMeasuredLevel(sent))
            FUZZ_CHECK(std::memcmp(&points[k].level, &sent, 4) == 0);
        else
            FUZZ_CHECK(std::isnan(points[k].level));
    }
}

QByteArray builtReply(FuzzSupport::Input& in, quint8 op)
{
    const ZData::KHM::DS::KHMRangeSliced* range = ds()->getRangeSliced(ds()->getCurrentRange());
    const int points = range ? range->getPointsCount() : 0;
    const int start = range ? range->getLastSliceStart() : 0;
    const int asked = qMax(1, qMin(int(range ? range->getSliceLength() : 1), points - start));
    static const int kinds[8] = {0, -1, 1, 1010, 1020, -2, 1, 2000};
    int n = asked;
    switch (op & 0x7) {
    case 0: n = asked; break;
    case 1: n = asked - 1; break;
    case 2: n = asked + 1; break;
    case 5: n = 0; break;
    default: n = kinds[op & 0x7]; break;
    }
    n = qMax(n, 0);
    const QByteArray value = in.take(8).leftJustified(8, '\0');
    QByteArray payload;
    payload.reserve(8 * n + 7);
    for (int k = 0; k < n; ++k)
        payload.append(value.constData(), 4);
    for (int k = 0; k < n; ++k)
        payload.append(value.constData() + 4, 4);
    if (op & 0x8)
        payload.append(QByteArray(1 + (op & 0x30) / 0x10, '\x01'));
    return payload;
}

void checkScan()
{
    const QVector<KHMScanPoint>& processed = ds()->getRangeData(EKHMRangeNo::FIRST);
    const ZData::KHM::DS::KHMDataScanAccumulator* first = ds()->getAccumulator(EKHMRangeNo::FIRST);
    FUZZ_CHECK(first != nullptr);
    // An empty pass leaves the processed points of the last one.
    FUZZ_CHECK(first->getData().isEmpty() || processed.size() == first->getData().size());
    FUZZ_CHECK(quint8(ds()->getCurrentRange()) < SKHMDataScan::RANGES_COUNT);
    FUZZ_CHECK(quint8(ds()->getNextRange()) < SKHMDataScan::RANGES_COUNT);
    ds()->getRangePoint(EKHMRangeNo::FIRST, 70000);
}

void setOptions(bool multi_scan)
{
    ZData::KHM::SKHMDeviceParams* dp = ZData::KHM::SKHMDeviceParams::instance();
    dp->clearData();
    const QString key = QStringLiteral("MSCAN");
    const QString value = multi_scan ? QStringLiteral("1") : QStringLiteral("0");
    dp->parse(QStringRef(&key), {QStringRef(&value)});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qRegisterMetaType<EKHMRangeNo>();
    FuzzSupport::startFamily(argc, argv, ZData::EDeviceClasses::KHM);
    FUZZ_CHECK(ds()->getRangeSliced(EKHMRangeNo::FIRST) != nullptr);

    QObject::connect(ds(), &SKHMDataScan::signalParsedScanRangeData,
                     [](EKHMRangeNo range_no, quint16 start, quint16 length) {
                         const ZData::KHM::DS::KHMDataScanAccumulator* acc = ds()->getAccumulator(range_no);
                         FUZZ_CHECK(acc != nullptr);
                         FUZZ_CHECK(int(start) + int(length) <= acc->getData().size());
                         FUZZ_CHECK(start < qMax<quint16>(acc->getRangeSliced()->getPointsCount(), 1));
                     });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Input in(data, size);
    const quint8 setup = in.byte();

    ds()->setIsPaused(true, true);
    CommandQueue::instance()->clear();
    // Each input on a connection of its own: no reply of the last one is due.
    ds()->slotSerialPortClosed();
    setOptions(setup & 0x2);
    for (int k = 0; k < SKHMDataScan::RANGES_COUNT; ++k) {
        while (ds()->getRangeUsers(EKHMRangeNo(k)) > 0)
            ds()->changeRangeUsers(EKHMRangeNo(k), false);
    }
    ds()->slotFinishedParsingDeviceParams();
    ds()->slotPostDeviceStartup();
    ds()->setIsPaused(true, true);
    ds()->getRangeSliced(EKHMRangeNo::FIRST)->applyScanLayout((setup & 0x1) ? 2 : 0);
    for (int k = 0; k < ((setup >> 2) & 0x3); ++k)
        ds()->changeRangeUsers(EKHMRangeNo(k), true);
    ds()->slotRewind(EKHMRangeNo::FIRST);
    for (int k = 0; k < SKHMDataScan::RANGES_COUNT; ++k)
        ds()->slotClearBuffersData(EKHMRangeNo(k));
    QCoreApplication::processEvents();
    ds()->setIsPaused(false, true);
    QCoreApplication::processEvents();
    checkScan();

    while (!in.atEnd()) {
        const quint8 op = in.byte();
        if (op < 0x80) {
            const QByteArray payload = in.take(size_t(op) * 17);
            checkParser(payload);
            deliver(replyOf(EDeviceCommands::DA_GET_SCAN_DATA, payload));
        } else if (op < 0xC0) {
            const QByteArray payload = builtReply(in, op);
            checkParser(payload);
            deliver(replyOf(EDeviceCommands::DA_GET_SCAN_DATA, payload));
        } else if (op < 0xD0) {
            ds()->setIsPaused(!ds()->isPaused(), true);
            QCoreApplication::processEvents();
        } else if (op < 0xE0) {
            ds()->changeRangeUsers(EKHMRangeNo((op >> 1) & 0x3), op & 0x1);
        } else if (op < 0xF0) {
            deliver(replyOf((op & 0x1) ? EDeviceCommands::DA_SET_GENERATOR : EDeviceCommands::D_GET_OPTIONS,
                            in.take(10)));
        } else {
            ds()->requestRewind(EKHMRangeNo(in.byte() & 0x3));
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
