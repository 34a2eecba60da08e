#include "MDeviceMessage.h"

#include "core/common/EnumPrinter.h"
#include "core/common/modules/Crc32.h"
#include "core/managers/TLinkTiming.h"

#include <QDataStream>
#include <QDebug>
#include <QHash>
#include <QtEndian>

namespace ZData {

namespace {

constexpr int HEADER_SIZE = 13; // start byte and six words
constexpr int CRC_SIZE = 4;
constexpr char FRAME_START_BYTE = char(0xAA);
constexpr qint16 RETRIES = 3;

QString commandText(quint16 command)
{
    return ZCore::EnumPrinter<EDeviceCommands>::toString(EDeviceCommands(command));
}

} // namespace

MDeviceMessage::MDeviceMessage()
    : _receivingStates{DMM::EStates::RECEIVE_REPLY, DMM::EStates::RECEIVE_HEADER, DMM::EStates::RECEIVE_BODY,
                       DMM::EStates::RECEIVE_BUSY}
{
    _replyTimer.setSingleShot(true);
    // The reply time-out must run out before the HTTP bridge transport's
    // own, 250 ms longer: a coarse timer may be off by 5 %.
    _replyTimer.setTimerType(Qt::PreciseTimer);
}

QString MDeviceMessage::tag() const
{
    static const QString the_tag = QStringLiteral("MDeviceMessage");
    return the_tag;
}

bool MDeviceMessage::init()
{
    qDebug().noquote() << tag() << ">> ZData::MDeviceMessage::init..";
    _retryCount = RETRIES;
    _replyTimer.setInterval(TLinkTiming::DEFAULT_REPLY_TIMEOUT_MS);
    _replyTimer.setSingleShot(true);
    connect(&_replyTimer, &QTimer::timeout, this, &MDeviceMessage::slotTimerReply, Qt::UniqueConnection);
    return true;
}

int MDeviceMessage::replyTimeoutFor(EDeviceCommands command)
{
    static const QHash<quint16, int> the_timeouts = {
        {quint16(EDeviceCommands::B_INIT_UPDATE), TLinkTiming::UPDATE_REPLY_TIMEOUT_MS},
        {quint16(EDeviceCommands::B_SEND_MAINAPP_CHUNK), TLinkTiming::UPDATE_REPLY_TIMEOUT_MS},
        {quint16(EDeviceCommands::D_GET_DEVICE_ID), TLinkTiming::LONG_REPLY_TIMEOUT_MS},
        {quint16(EDeviceCommands::DA_GET_SCAN_DATA), TLinkTiming::LONG_REPLY_TIMEOUT_MS},
        {quint16(EDeviceCommands::F_WRITE_CALIB_DATA), TLinkTiming::LONG_REPLY_TIMEOUT_MS},
    };
    return the_timeouts.value(quint16(command), TLinkTiming::DEFAULT_REPLY_TIMEOUT_MS);
}

bool MDeviceMessage::isReceivingState(DMM::EStates state) const
{
    return _receivingStates.contains(state);
}

void MDeviceMessage::setState(DMM::EStates state)
{
    StateRequest request;
    request.state = state;
    processState(request);
}

void MDeviceMessage::reset()
{
    _rxBuffer.clear();
    _reply = TDeviceReply();
    _rxCrc.clear();
    _awaitedCommand = 0xFFFF;
    _replyTimer.stop();
    _dropsForeignReplies = false;
    _outOfStep = false;
    setState(DMM::EStates::FREE);
}

void MDeviceMessage::markOutOfStep()
{
    if (!_outOfStep)
        qWarning().noquote() << tag() << ">> out of step with the device: the next request waits for an exchange in step";
    _outOfStep = true;
}

void MDeviceMessage::processState(const StateRequest& request)
{
    using S = DMM::EStates;
    const S state = request.state;

    // The timer guards a reception until its frame is complete or has
    // failed. It is stopped before anything below can emit a reply, since
    // the reply's handler usually arms it again for the next request.
    if (state != S::RECEIVE_REPLY && state != S::RECEIVE_BUSY && state != S::RECEIVE_HEADER)
        _replyTimer.stop();

    switch (state) {
    case S::FREE:
        _retryCount = RETRIES;
        _state = request;
        return;
    case S::RECEIVE_REPLY:
    case S::RECEIVE_BUSY:
        _rxBuffer.clear();
        _reply.data.clear();
        _rxCrc.clear();
        TCommandHeader::nextFrameIndex();
        _replyTimer.start(TLinkTiming::scaled(request.timeouts.value(0, TLinkTiming::DEFAULT_REPLY_TIMEOUT_MS)));
        _state = request;
        return;
    case S::RECEIVE_HEADER:
        if (!_reply.header.isChecksumValid()) {
            processState({S::E_HEADER_FAILED, request.timeouts});
            return;
        }
        _state = request;
        return;
    case S::RECEIVE_BODY: {
        const bool crc_ok = checkFrameCrc(_reply.header, _reply.data, _rxCrc);
        processState({crc_ok ? S::RECEIVE_COMPLETE : S::E_PACKET_FAILED, request.timeouts});
        return;
    }
    case S::RECEIVE_COMPLETE:
        if (_reply.header.command() == _awaitedCommand) {
            // A frame begun behind the reply was asked for by nobody: the
            // next reception must not take its rest for a frame of its own.
            // Behind the answer that brought the link back in step nothing
            // is owed any more, and the next reception drops what came.
            if (!_dropsForeignReplies && _rxBuffer.indexOf(FRAME_START_BYTE, _frameEnd) >= 0)
                markOutOfStep();
            setState(S::FREE);
            emit signalGotReply();
        } else if (_dropsForeignReplies) {
            skipForeignReply();
        } else {
            processState({S::E_COMMAND_MISMATCH, request.timeouts});
        }
        return;
    case S::E_COMMAND_MISMATCH:
    case S::E_REPLY_TIMEOUT:
    case S::E_HEAD_CRC_TIMEOUT:
    case S::E_RECEIVE_TIMEOUT:
    case S::E_HEADER_FAILED:
    case S::E_PACKET_FAILED:
    case S::E_REPLY_FAILED:
    case S::E_UNREACHABLE:
        failWith(request);
        return;
    case S::E_UNKNOWN_STATE:
    case S::SEND_BUSY:
        break;
    }
    _state = request;
}

void MDeviceMessage::failWith(const StateRequest& request)
{
    const quint16 failed = quint16(request.state);
    qWarning().noquote() << tag()
                         << QStringLiteral("[ %1 ] >> %2")
                                .arg(TCommandHeader::currentFrameIndex())
                                .arg(ZCore::EnumPrinter<DMM::EStates>::toString(request.state));
    qDebug().noquote() << tag() << QStringLiteral("<< ") + QString::fromLatin1(_rxBuffer.toHex(' '));

    // The request given up on may still be answered, and a frame for
    // another request may be one the instrument owed before.
    if (request.state == DMM::EStates::E_REPLY_TIMEOUT || request.state == DMM::EStates::E_COMMAND_MISMATCH)
        markOutOfStep();
    --_retryCount;
    if (_retryCount == 0) {
        _reply.header = TCommandHeader(quint16(EDeviceCommands::DISCONNECT), 0xFFFF, failed, 0, 0, 0);
        _retryCount = RETRIES;
    } else {
        _reply.header = TCommandHeader(quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE), 0xFFFF, failed, 0, 0, 0);
    }
    // Stored before the reply goes out: its handler usually sends the resend
    // at once, which arms the receiver again; storing the failure afterwards
    // would overwrite that and drop the resend's reply.
    _state = request;
    emit signalGotReply();
}

void MDeviceMessage::skipForeignReply()
{
    qWarning().noquote() << tag()
                         << QStringLiteral(">> dropping a reply out of step: %1, awaiting %2")
                                .arg(commandText(_reply.header.command()), commandText(_awaitedCommand));
    _rxBuffer.remove(0, _frameEnd);
    _reply.data.clear();
    _rxCrc.clear();
    _state.state = DMM::EStates::RECEIVE_REPLY;
    // The awaited reply gets its whole time again.
    _replyTimer.start();
    // A frame written together with the dropped one.
    if (!_rxBuffer.isEmpty())
        receive(QByteArray());
}

void MDeviceMessage::dropWhatBeginsNoFrame()
{
    int dropped = 0;
    for (;;) {
        const int start = _rxBuffer.indexOf(FRAME_START_BYTE, dropped);
        if (start < 0) {
            dropped = _rxBuffer.size();
            break;
        }
        dropped = start;
        TCommandHeader header;
        // A header not yet whole may still begin the awaited frame.
        if (!readHeader(_rxBuffer.mid(start, HEADER_SIZE), header) || header.isChecksumValid())
            break;
        dropped = start + 1;
    }
    if (dropped == 0)
        return;
    qDebug().noquote() << tag() << QStringLiteral(">> out of step, dropping %1 bytes that begin no frame").arg(dropped);
    _rxBuffer.remove(0, dropped);
}

void MDeviceMessage::receive(const QByteArray& bytes)
{
    using S = DMM::EStates;
    if (_state.state == S::E_REPLY_TIMEOUT) {
        // Late data after a time-out is taken as a new frame.
        _rxBuffer.clear();
        _reply.data.clear();
        _rxCrc.clear();
    } else if (!isReceivingState(_state.state)) {
        qWarning().noquote() << tag() << ">> got data while NOT receiving";
        markOutOfStep();
        return;
    }

    _rxBuffer.append(bytes);
    const bool awaits_header =
        _state.state == S::E_REPLY_TIMEOUT || _state.state == S::RECEIVE_REPLY || _state.state == S::RECEIVE_BUSY;
    if (awaits_header && (_dropsForeignReplies || _outOfStep))
        dropWhatBeginsNoFrame();
    const int start = _rxBuffer.indexOf(FRAME_START_BYTE);
    if (start < 0) {
        if (!_rxBuffer.isEmpty())
            qWarning().noquote() << tag() << ">> message doesn't contain FRAME_START";
        return;
    }
    const int available = _rxBuffer.size() - start;

    switch (_state.state) {
    case S::E_REPLY_TIMEOUT:
    case S::RECEIVE_REPLY:
    case S::RECEIVE_BUSY:
        if (available < HEADER_SIZE)
            return; // the reply timer keeps running while the frame is incomplete
        readHeader(_rxBuffer.mid(start, HEADER_SIZE), _reply.header);
        setState(S::RECEIVE_HEADER);
        // A failed header has been answered already, and its handler may have
        // armed a new reception: nothing of this buffer is cut then.
        if (_state.state != S::RECEIVE_HEADER)
            return;
        break;
    case S::RECEIVE_HEADER:
    case S::RECEIVE_BODY:
        break;
    default:
        return;
    }

    const int length = _reply.header.length();
    if (available < HEADER_SIZE + length + CRC_SIZE)
        return;
    _reply.data = _rxBuffer.mid(start + HEADER_SIZE, length);
    _rxCrc = _rxBuffer.mid(start + HEADER_SIZE + length, CRC_SIZE);
    _frameEnd = start + HEADER_SIZE + length + CRC_SIZE;
    setState(S::RECEIVE_BODY);
}

void MDeviceMessage::slotLinkClosed()
{
    _replyTimer.stop();
}

void MDeviceMessage::slotTimerReply()
{
    qWarning().noquote() << tag()
                         << QStringLiteral("[MDeviceMessage] reply timeout: last_cmd=%1, frame_index=%2, buffer_len=%3")
                                .arg(commandText(_awaitedCommand))
                                .arg(TCommandHeader::currentFrameIndex())
                                .arg(_rxBuffer.size());
    setState(DMM::EStates::E_REPLY_TIMEOUT);
}

quint32 MDeviceMessage::crc32(const char* begin, const char* end)
{
    return ZCore::UtilityModules::Generics::crc32(begin, end);
}

quint16 MDeviceMessage::buildFrame(TCommandHeader& header, const QByteArray& payload, QByteArray& frame,
                                   bool await_reply)
{
    if (await_reply)
        _awaitedCommand = header.command();

    frame.clear();
    {
        QDataStream stream(&frame, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        header.finalize();
        header.writeTo(stream);
        stream.writeRawData(payload.constData(), payload.size());
        stream << crc32(frame.constData(), frame.constData() + frame.size());
    }
    frame.prepend(FRAME_START_BYTE);
    return quint16(frame.size());
}

bool MDeviceMessage::readHeader(const QByteArray& bytes, TCommandHeader& header)
{
    if (bytes.size() < HEADER_SIZE)
        return false;
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.skipRawData(1);
    header.readFrom(stream);
    return stream.status() == QDataStream::Ok;
}

bool MDeviceMessage::checkFrameCrc(const TCommandHeader& header, const QByteArray& payload,
                                   const QByteArray& crc_bytes)
{
    QByteArray covered;
    {
        QDataStream stream(&covered, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        header.writeTo(stream);
        stream.writeRawData(payload.constData(), qMin(payload.size(), int(header.length())));
    }
    const quint32 expected = crc_bytes.size() == CRC_SIZE ? qFromLittleEndian<quint32>(crc_bytes.constData()) : 0u;
    return crc32(covered.constData(), covered.constData() + covered.size()) == expected;
}

} // namespace ZData
