// Feeds arbitrary level replies to the FQT data scan while it sweeps, as the
// device manager hands them over (no link is open: requests are built and
// dropped, replies come from the input).
//
// The input is a small program, so that mutations reach whole replies:
//   first byte      sweep points: 2 + 4 x value (up to 1022)
//   second byte     points per request as a profile may hold it (0..255)
//   0x00..0x7F  b   a reply whose argument word is the next two bytes and
//                   whose payload is (b x 6) bytes from the input
//   0x80..0xBF  b   a reply built here for the slice asked for: argument bits
//                   0-2 (as asked, one less, one more, 0, 65535, twice as
//                   asked, 1, as asked with a point more sent), bit 3 the
//                   payload cut by one byte; then 4 level bytes from the input
//   0xC0..0xDF      pause or resume the scan
//   0xE0..0xEF      a reply of another command
//   0xF0..0xFF      rewind, clear the buffers and resume
//
// Properties, after every step:
// - the three channels are equally long and never longer than the sweep;
// - every stored frequency lies on the sweep's range (or is an unset 0);
// - no slice handed out holds more than a request carries.

#include "FuzzSupport.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "core/services/fqtest/ds/FQTRangeSliced.h"

#include <cmath>

using ZData::EDeviceCommands;
using ZData::TDeviceReply;
using ZData::DM::CommandQueue;
using ZData::FQT::EFQTScanChannels;
using ZData::FQT::SFQTDataScan;
using ZData::FQT::TFQTScanPoint;
using ZData::FQT::DS::FQTRangeSliced;

namespace {

SFQTDataScan* ds()
{
    return SFQTDataScan::instance();
}

TDeviceReply replyOf(EDeviceCommands command, quint16 argument, const QByteArray& payload)
{
    TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(command), 8, argument, quint16(payload.size()), 0, 0);
    reply.data = payload;
    return reply;
}

// As the device manager hands a reply to the family: with the running
// queue element, which the handler finishes.
void deliver(const TDeviceReply& reply)
{
    CommandQueue* queue = CommandQueue::instance();
    const bool awaited = !queue->isEmpty() && queue->head()->header().command() == reply.header.command();
    ds()->slotProcessDeviceReply(awaited ? queue->head() : nullptr, reply);
    QCoreApplication::processEvents();
}

TDeviceReply builtReply(FuzzSupport::Input& in, quint8 op)
{
    const int asked = ds()->getRangeSliced()->getLastSlice().size();
    int sent = asked;
    quint16 argument = quint16(asked);
    switch (op & 0x7) {
    case 1:
        argument = quint16(qMax(asked - 1, 0));
        break;
    case 2:
        argument = quint16(asked + 1);
        break;
    case 3:
        argument = 0;
        break;
    case 4:
        argument = 65535;
        break;
    case 5:
        argument = quint16(2 * asked);
        break;
    case 6:
        argument = 1;
        break;
    case 7:
        sent = asked + 1;
        argument = quint16(sent);
        break;
    default:
        break;
    }
    const QByteArray level = in.take(4).leftJustified(4, '\0');
    QByteArray payload;
    for (int k = 0; k < 3 * sent; ++k)
        payload.append(level);
    if (op & 0x8)
        payload.chop(1);
    return replyOf(EDeviceCommands::DA_GET_DBG_DATA, argument, payload);
}

void checkScan()
{
    const FQTRangeSliced* range = ds()->getRangeSliced();
    FUZZ_CHECK(range != nullptr);
    FUZZ_CHECK(range->getLastSlice().size() <= FQTRangeSliced::MAX_POINTS_PER_REQUEST);
    const quint32 points = range->getPoints();
    const quint32 length = ds()->getChannelLength(EFQTScanChannels::Reflected);
    FUZZ_CHECK(length == ds()->getChannelLength(EFQTScanChannels::Incident));
    FUZZ_CHECK(length == ds()->getChannelLength(EFQTScanChannels::Transmitted));
    FUZZ_CHECK(length <= points);
    const double start = range->getStart().hz();
    const double stop = range->getStop().hz();
    QVector<TFQTScanPoint> stored;
    ds()->copyChannelPoints(EFQTScanChannels::Incident, 0, length, stored);
    FUZZ_CHECK(quint32(stored.size()) == length);
    for (const TFQTScanPoint& p : qAsConst(stored)) {
        const double f = double(p.frequency);
        FUZZ_CHECK(p.frequency == 0 || (f >= std::floor(start) && f <= std::ceil(stop)));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::sandboxHome();
    FuzzSupport::startApplication(argc, argv);
    TDeviceReply::registerMetaType();
    ZCore::ServicesRepo::init();
    FUZZ_CHECK(ZCore::AppConfigurator::instance()->init());
    FUZZ_CHECK(ZCore::MSettings::instance()->init());

    ZData::TDeviceInfo info;
    info.state = ZData::EDeviceStates::MAINAPP;
    ZData::MDevice::instance()->setDeviceInfo(info);
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_FQ_TEST);
    FUZZ_CHECK(ds()->getRangeSliced() != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Input in(data, size);
    const quint8 points = in.byte();
    const quint8 per_request = in.byte();

    ds()->setIsPaused(true, true);
    CommandQueue::instance()->clear();
    // Each input on a connection of its own: no reply of the last one is due.
    ds()->slotSerialPortClosed();
    FQTRangeSliced::setPointsPerRequest(per_request);
    ds()->getRangeSliced()->setPoints(2u + 4u * points, true);
    ds()->slotRewind();
    QCoreApplication::processEvents();
    ds()->slotPostDeviceStartup();
    QCoreApplication::processEvents();
    checkScan();

    while (!in.atEnd()) {
        const quint8 op = in.byte();
        if (op < 0x80) {
            const quint16 argument = in.word();
            deliver(replyOf(EDeviceCommands::DA_GET_DBG_DATA, argument, in.take(size_t(op) * 6)));
        } else if (op < 0xC0) {
            deliver(builtReply(in, op));
        } else if (op < 0xE0) {
            ds()->setIsPaused(!ds()->isPaused(), true);
            QCoreApplication::processEvents();
        } else if (op < 0xF0) {
            deliver(replyOf(EDeviceCommands::DA_GET_SCAN_DATA, 0, in.take(8)));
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
