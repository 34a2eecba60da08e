#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TCommandHeader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

using ZData::EDeviceCommands;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::DMM::EStates;

namespace {

constexpr int SCAN_REPLY_BYTES = 4096;
constexpr quint16 WBQ_FULLTYPE = 100;

// The receiver's reply timer needs an event dispatcher.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_frames";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

QByteArray scanPayload()
{
    QByteArray payload(SCAN_REPLY_BYTES, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return payload;
}

} // namespace

// Frames written per second: header stamping, header checksum, CRC-32 over
// a 4 KiB scan payload.
static void BM_BuildScanFrame4KiB(benchmark::State& state)
{
    ensureApplication();
    MDeviceMessage* writer = MDeviceMessage::instance();
    const QByteArray payload = scanPayload();
    QByteArray frame;
    for (auto _ : state) {
        TCommandHeader header(quint16(EDeviceCommands::DA_GET_SCAN_DATA), WBQ_FULLTYPE, 0, quint16(payload.size()), 0,
                              0);
        benchmark::DoNotOptimize(writer->buildFrame(header, payload, frame, false));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.size());
    state.SetLabel("frames");
}
BENCHMARK(BM_BuildScanFrame4KiB);

// Replies received per second: arming, cutting, header check, CRC-32 and
// signalGotReply for a 4 KiB scan reply handed over whole or in pieces
// (argument: piece size in bytes, 0 for whole).
static void BM_ReceiveScanReply4KiB(benchmark::State& state)
{
    ensureApplication();
    MDeviceMessage* receiver = MDeviceMessage::instance();
    receiver->reset();

    // The reply, built once; the receiver does not check its frame index.
    const quint16 scan = quint16(EDeviceCommands::DA_GET_SCAN_DATA);
    TCommandHeader reply_header(scan, WBQ_FULLTYPE, 0, SCAN_REPLY_BYTES, 0, 0);
    QByteArray reply;
    receiver->buildFrame(reply_header, scanPayload(), reply, false);
    const int piece = state.range(0) > 0 ? int(state.range(0)) : reply.size();
    QVector<QByteArray> pieces;
    for (int pos = 0; pos < reply.size(); pos += piece)
        pieces.append(reply.mid(pos, piece));

    // The request arms the receiver as the device manager does.
    TCommandHeader request(scan, WBQ_FULLTYPE, 0, 0, 0, 0);
    QByteArray request_frame;
    MDeviceMessage::StateRequest armed;
    armed.state = EStates::RECEIVE_REPLY;
    armed.timeouts = {MDeviceMessage::replyTimeoutFor(EDeviceCommands::DA_GET_SCAN_DATA)};

    int64_t replies = 0;
    const QMetaObject::Connection counter =
        QObject::connect(receiver, &MDeviceMessage::signalGotReply, [&replies] { ++replies; });
    for (auto _ : state) {
        receiver->setState(EStates::SEND_BUSY);
        request = TCommandHeader(scan, WBQ_FULLTYPE, 0, 0, 0, 0);
        receiver->buildFrame(request, QByteArray(), request_frame, true);
        receiver->processState(armed);
        for (const QByteArray& bytes : pieces)
            receiver->receive(bytes);
    }
    QObject::disconnect(counter);

    if (replies != static_cast<int64_t>(state.iterations())
        || receiver->reply().header.command() != scan || receiver->reply().data.size() != SCAN_REPLY_BYTES) {
        state.SkipWithError("a reply was not received whole");
    }
    receiver->reset();
    state.SetItemsProcessed(replies);
    state.SetBytesProcessed(replies * reply.size());
    state.SetLabel("replies");
}
BENCHMARK(BM_ReceiveScanReply4KiB)->Arg(0)->Arg(512)->Arg(64);
