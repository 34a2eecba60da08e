// Feeds arbitrary bytes to the frame receiver, armed for each request as the
// device manager arms it, and checks every reply it announces.
//
// The input is a small program, so that mutations reach whole frames (whose
// header checksum and CRC-32 random bytes would almost never hit):
//   first byte       the first request
//   0x00..0xBF  b    (b & 0x3F) + 1 raw bytes follow, fed as one piece
//   0xC0..0xDF  b    a frame built here: flags b & 0x1F (bits 0-1 damage:
//                    none, CRC, header checksum, truncated; bits 2-3 piece
//                    size: whole, 1, 5, 13; bit 4 command from the input),
//                    then [command] argument, fulltype, length, payload
//   0xE0..0xEF       the reply timer fires (only while a reply is awaited)
//   0xF0..0xF7       a keep-alive frame is written (no reply awaited)
//   0xF8..0xFF       the link is reset, then the next request is sent
//
// Set TESSALY_FUZZ_VERBOSE to see the receiver's log.

#include "FuzzSupport.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TCommandHeader.h"

#include <QCoreApplication>
#include <QVector>
#include <QtEndian>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using FuzzSupport::Input;
using ZData::EDeviceCommands;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::DMM::EStates;

namespace {

// Requests the host sends with a reply awaited.
constexpr EDeviceCommands REQUESTS[] = {
    EDeviceCommands::D_GET_DEVICE_ID,      EDeviceCommands::D_GET_DEVICE_TYPE,
    EDeviceCommands::D_GET_FIRMWARE_VERSION, EDeviceCommands::D_GET_OPTIONS,
    EDeviceCommands::DA_GET_SCAN_DATA,     EDeviceCommands::F_READ_CALIB_DATA,
    EDeviceCommands::B_SEND_MAINAPP_CHUNK, EDeviceCommands::A_REBOOT_TO_UPDATE_MODE,
};
constexpr int REQUEST_COUNT = int(sizeof(REQUESTS) / sizeof(REQUESTS[0]));
constexpr quint16 DEVICE_FULLTYPE = 100;
constexpr int FAILURES_BEFORE_DISCONNECT = 3;

struct Reply {
    quint16 command = 0;
    quint16 argument = 0;
    QByteArray data;
};

// The device manager's side, reduced to what the receiver sees of it: a
// synthesised resend repeats the last request at once, DISCONNECT leaves the
// receiver alone (the link goes down), a good reply lets the next request go.
// A request sent while the receiver is out of step drops the frames of other
// commands ahead of its reply, as the exchange that brings the instrument
// back in step does.
class Host {
public:
    void begin(quint8 first_request)
    {
        _rx = MDeviceMessage::instance();
        _rx->reset();
        TCommandHeader::resetFrameIndex();
        _next = first_request % REQUEST_COUNT;
        _failures = 0;
        _awaiting = false;
        _clean = false;
        _arms = 0;
        _replies.clear();
        sendNext();
    }

    void sendNext()
    {
        const EDeviceCommands command = REQUESTS[_next];
        _next = (_next + 1) % REQUEST_COUNT;
        send(command, QByteArray(4, char(_next)), quint16(_next));
    }

    void send(EDeviceCommands command, const QByteArray& payload, quint16 argument)
    {
        _lastCommand = command;
        _lastPayload = payload;
        _lastArgument = argument;
        _drops = _rx->isOutOfStep();
        _rx->clearOutOfStep();
        _rx->setState(EStates::SEND_BUSY);
        _rx->setDropsForeignReplies(_drops);
        TCommandHeader header(quint16(command), DEVICE_FULLTYPE, argument, quint16(payload.size()), 0, 0);
        QByteArray frame;
        _rx->buildFrame(header, payload, frame, true);
        FUZZ_CHECK(header.frameIndex() == TCommandHeader::currentFrameIndex());
        MDeviceMessage::StateRequest request;
        request.state = EStates::RECEIVE_REPLY;
        request.timeouts = {MDeviceMessage::replyTimeoutFor(command)};
        _rx->processState(request);
        FUZZ_CHECK(_rx->state() == EStates::RECEIVE_REPLY);
        FUZZ_CHECK(_rx->awaitedCommand() == quint16(command));
        _awaiting = true;
        _clean = true;
        ++_arms;
    }

    void onReply()
    {
        const ZData::TDeviceReply& reply = _rx->reply();
        const quint16 command = reply.header.command();
        _replies.append({command, reply.header.argument(), reply.data});

        if (command == quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE)
            || command == quint16(EDeviceCommands::DISCONNECT)) {
            // Synthesised: the argument is the failed state, which is the
            // state the receiver is left in.
            const quint16 failed = reply.header.argument();
            FUZZ_CHECK(failed >= quint16(EStates::E_COMMAND_MISMATCH) && failed <= quint16(EStates::E_UNREACHABLE));
            FUZZ_CHECK(quint16(_rx->state()) == failed);
            ++_failures;
            const bool disconnect = command == quint16(EDeviceCommands::DISCONNECT);
            FUZZ_CHECK(disconnect == (_failures == FAILURES_BEFORE_DISCONNECT));
            if (disconnect) {
                _failures = 0;
                _awaiting = false;
                return;
            }
            send(_lastCommand, _lastPayload, _lastArgument);
            return;
        }

        // A frame from the wire: whole, checked, and the one awaited.
        FUZZ_CHECK(_rx->state() == EStates::FREE);
        FUZZ_CHECK(command == _rx->awaitedCommand());
        FUZZ_CHECK(reply.header.isChecksumValid());
        FUZZ_CHECK(reply.data.size() == int(reply.header.length()));
        _failures = 0;
        _awaiting = false;
        sendNext();
    }

    // Feeds bytes in pieces, as a link hands them over.
    void feed(const QByteArray& bytes, int piece)
    {
        if (piece <= 0)
            piece = bytes.size();
        for (int pos = 0; pos < bytes.size(); pos += piece) {
            const int arms = _arms;
            _rx->receive(bytes.mid(pos, piece));
            // Bytes after a reply in the same piece are dropped by the
            // re-armed reception, so it still starts clean.
            if (_arms == arms)
                _clean = false;
        }
    }

    void rawBytes(Input& in, quint8 op)
    {
        feed(in.take((op & 0x3F) + 1), 0);
    }

    void builtFrame(Input& in, quint8 op)
    {
        static const int PIECES[] = {0, 1, 5, 13};
        const int damage = op & 0x3;
        const int piece = PIECES[(op >> 2) & 0x3];
        const bool own_command = op & 0x10;

        quint16 command = _rx->awaitedCommand();
        if (own_command) {
            const quint8 low = in.byte();
            command = quint16(low | (in.byte() << 8));
        }
        const quint16 argument = in.byte();
        const quint16 fulltype = quint16(in.byte() << 4);
        const QByteArray payload = in.take(in.byte() * 17u); // up to about 4 KiB
        const quint16 length = quint16(payload.size());
        const quint16 index = TCommandHeader::currentFrameIndex();

        quint16 checksum = quint16(~TCommandHeader::foldedSum(quint32(command) + length + fulltype + index + argument));
        if (damage == 2)
            checksum = quint16(~checksum);
        const TCommandHeader header(command, fulltype, argument, length, index, checksum);

        QByteArray frame(1, char(0xAA));
        const quint16 words[] = {command, index, fulltype, argument, length, checksum};
        for (quint16 w : words) {
            frame.append(char(w & 0xFF));
            frame.append(char(w >> 8));
        }
        frame.append(payload);
        quint32 crc = MDeviceMessage::crc32(frame.constData() + 1, frame.constData() + frame.size());
        if (damage == 1)
            crc = ~crc;
        char crc_bytes[4];
        qToLittleEndian(crc, crc_bytes);
        frame.append(crc_bytes, 4);
        if (damage == 3)
            frame.truncate(1 + in.byte() % (frame.size() - 1));

        // What must come of it when the reception starts clean.
        const bool judged = _clean && _awaiting && _rx->state() == EStates::RECEIVE_REPLY;
        const quint16 awaited = _rx->awaitedCommand();
        const bool drops = _drops;
        // Out of step, or bringing the link back in step, the reception
        // drops what begins no frame: a start byte whose header fails.
        const bool resyncs = drops || _rx->isOutOfStep();
        const int before = _replies.size();
        feed(frame, piece);
        if (!judged)
            return;
        if (resyncs && !header.isChecksumValid()) {
            // Its data may still hold a start byte whose header checks, and
            // what the reception armed after its reply makes of the rest is
            // another matter; the first reply is still this reception's.
            if (_replies.size() > before)
                FUZZ_CHECK(_replies[before].argument != quint16(EStates::E_HEADER_FAILED));
            return;
        }

        if (damage == 3) {
            FUZZ_CHECK(_replies.size() == before);
            FUZZ_CHECK(_awaiting);
            return;
        }
        if (drops && damage == 0 && header.isChecksumValid() && command != awaited) {
            FUZZ_CHECK(_replies.size() == before);
            FUZZ_CHECK(_rx->state() == EStates::RECEIVE_REPLY);
            return;
        }
        FUZZ_CHECK(_replies.size() > before);
        const Reply& first = _replies[before];
        if (!header.isChecksumValid()) {
            FUZZ_CHECK(first.argument == quint16(EStates::E_HEADER_FAILED));
        } else if (damage == 1) {
            FUZZ_CHECK(first.argument == quint16(EStates::E_PACKET_FAILED));
        } else if (command != awaited) {
            FUZZ_CHECK(first.argument == quint16(EStates::E_COMMAND_MISMATCH));
        } else {
            FUZZ_CHECK(first.command == awaited);
            FUZZ_CHECK(first.argument == argument);
            FUZZ_CHECK(first.data == payload);
        }
    }

    void timeout()
    {
        const EStates state = _rx->state();
        // The reply timer runs only while a reply is awaited.
        if (!_awaiting || (state != EStates::RECEIVE_REPLY && state != EStates::RECEIVE_HEADER))
            return;
        const int before = _replies.size();
        _rx->slotTimerReply();
        FUZZ_CHECK(_replies.size() == before + 1);
        FUZZ_CHECK(_replies.last().argument == quint16(EStates::E_REPLY_TIMEOUT));
    }

    void keepAlive()
    {
        const quint16 awaited = _rx->awaitedCommand();
        const EStates state = _rx->state();
        TCommandHeader header(quint16(EDeviceCommands::D_KEEP_ALIVE), DEVICE_FULLTYPE, 0, 0, 0, 0);
        QByteArray frame;
        _rx->buildFrame(header, QByteArray(), frame, false);
        FUZZ_CHECK(frame.size() == 17);
        FUZZ_CHECK(_rx->awaitedCommand() == awaited);
        FUZZ_CHECK(_rx->state() == state);
    }

    // A reply is awaited only in a state that the reply timer ends.
    void checkNotStuck() const
    {
        if (_awaiting)
            FUZZ_CHECK(_rx->state() == EStates::RECEIVE_REPLY || _rx->state() == EStates::RECEIVE_HEADER);
    }

    void relink()
    {
        _rx->reset();
        FUZZ_CHECK(_rx->state() == EStates::FREE);
        TCommandHeader::resetFrameIndex();
        _failures = 0;
        _awaiting = false;
        sendNext();
    }

private:
    MDeviceMessage* _rx = nullptr;
    EDeviceCommands _lastCommand = EDeviceCommands::UNDEFINED;
    QByteArray _lastPayload;
    quint16 _lastArgument = 0;
    int _next = 0;
    int _failures = 0;
    bool _awaiting = false;
    // The reception was armed and has seen no bytes since.
    bool _clean = false;
    int _arms = 0;
    // The request out drops the frames of other commands ahead of its reply.
    bool _drops = false;
    QVector<Reply> _replies;
};

Host& host()
{
    static Host the_host;
    return the_host;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);

    MDeviceMessage* rx = MDeviceMessage::instance();
    FUZZ_CHECK(rx->init());
    QObject::connect(rx, &MDeviceMessage::signalGotReply, [] { host().onReply(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    Host& h = host();
    h.begin(in.byte());
    while (!in.atEnd()) {
        const quint8 op = in.byte();
        if (op < 0xC0)
            h.rawBytes(in, op);
        else if (op < 0xE0)
            h.builtFrame(in, op);
        else if (op < 0xF0)
            h.timeout();
        else if (op < 0xF8)
            h.keepAlive();
        else
            h.relink();
        h.checkNotStuck();
    }
    MDeviceMessage::instance()->reset();
    return 0;
}
