/*
 * Runs one identification over the transport given to setTransport(). start() sends the id request
 * at once or, while the transport is still connecting, leaves that to slotTransportOpened().
 * Received bytes gather in _rxBuffer, parse() cuts checked frames out of it, and the inherited
 * takeReply() follows each with the next request or the end of the run. finish() lets only the
 * first result through and closes the transport before emitting it.
 */
#include "TCPDeviceID.h"

#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/transport/ATransport.h"

#include <QDebug>
#include <QtEndian>

namespace ZData {
namespace DMI {

namespace {

constexpr char FRAME_START = char(0xAA);
constexpr int HEADER_SIZE = 13;         // start byte and six words
constexpr int FRAME_OVERHEAD = 17;      // header and CRC-32
constexpr int CRC_SIZE = 4;
} // namespace

TCPDeviceID::TCPDeviceID(QObject* parent)
    : ADeviceIDProbe({IDENTIFIED, E_SHORT_DEVICE_ID, E_SHORT_FIRMWARE_VERSION}, parent)
    , _device_info(std::make_unique<IDDeviceInfo>())
{
    qRegisterMetaType<ZData::DMI::TCPDeviceID::EResult>();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &TCPDeviceID::slotTimerFinishTimeout);
}

TCPDeviceID::~TCPDeviceID() = default;

QString TCPDeviceID::tag() const
{
    return QStringLiteral("TCPDeviceID [ %1 ]").arg(_transport ? _transport->config().name : QString());
}

void TCPDeviceID::setTransport(Transport::Abstract::ATransport* transport)
{
    // Drops all connections from the old transport, so its later signals do not reach this probe
    // and setting the same one twice does not run the slots twice.
    if (_transport)
        disconnect(_transport, nullptr, this, nullptr);
    _transport = transport;
    if (!_transport)
        return;
    connect(_transport, &Transport::Abstract::ATransport::signalDataReady, this,
            &TCPDeviceID::slotTransportDataReady);
    connect(_transport, &Transport::Abstract::ATransport::signalError, this, &TCPDeviceID::slotTransportError);
    connect(_transport, &Transport::Abstract::ATransport::signalOpened, this, &TCPDeviceID::slotTransportOpened);
}

void TCPDeviceID::setTimeout(int ms)
{
    _timeoutMs = ms;
}

IDDeviceInfo TCPDeviceID::deviceInfo() const
{
    return _device_info ? *_device_info : IDDeviceInfo();
}

void TCPDeviceID::start()
{
    qDebug().noquote() << tag() << ">> ZData::DMI::TCPDeviceID::start..";
    // An id left from the last run would let a firmware reply end this one without a new id.
    _device_info->reset();
    // reset() leaves this mark alone, so it is cleared here.
    _device_info->seen = 0;
    _rxBuffer.clear();
    // Set before the first check that can fail: finish() reports nothing while no run is active.
    _running = true;
    if (!_transport) {
        slotTransportError(QStringLiteral("no transport"));
        return;
    }
    // If the transport opens within open(), slotTransportOpened() ignores the signal and the
    // isOpen() branch below sends the request, so it goes out once.
    _awaitingOpen = false;
    if (!_transport->isOpen())
        _transport->open(); // a failure is reported through signalError
    // open() may fail at once, which ends the run through slotTransportError() before it returns.
    if (!_running)
        return;
    if (_transport->isOpen()) {
        sendCommand(EDeviceCommands::D_GET_DEVICE_ID);
    } else if (_transport->state() == Transport::Abstract::ATransport::CONNECTING) {
        _awaitingOpen = true; // the time-out covers the connecting too
    } else {
        slotTransportError(QStringLiteral("transport is not open"));
        return;
    }
    if (_running && _timeoutMs != 0)
        _timer.start(TLinkTiming::scaled(_timeoutMs));
}

void TCPDeviceID::slotTransportOpened()
{
    if (!_running || !_awaitingOpen)
        return;
    // Cleared first, so a repeated opened signal does not send the id request again.
    _awaitingOpen = false;
    sendCommand(EDeviceCommands::D_GET_DEVICE_ID);
}

void TCPDeviceID::sendCommand(EDeviceCommands command)
{
    if (!_transport || !_transport->isOpen())
        return;
    TCommandHeader header(quint16(command), 0, 0, 0, 0, 0);
    QByteArray frame;
    MDeviceMessage::instance()->buildFrame(header, QByteArray(), frame, false);
    // A partial write counts as a failure just as an error value does, since the device would not
    // get a whole frame.
    if (_transport->write(frame) != frame.size()) {
        qWarning().noquote() << tag() << ">> Failed to send complete packet";
        finish(E_TRANSPORT);
    }
}

void TCPDeviceID::slotTransportDataReady()
{
    if (!_transport)
        return;
    // Emptied even when no run is active, so old bytes do not turn up at the start of a later one.
    const QByteArray bytes = _transport->readAll();
    // Whatever comes before start() or after the result is not a reply.
    if (!bytes.isEmpty() && _running)
        parse(bytes);
}

// A frame may arrive in pieces or together with others. An incomplete one stays in the buffer
// until the next call, and the loop takes out complete ones until the data runs short or the run
// ends.
void TCPDeviceID::parse(const QByteArray& bytes)
{
    _rxBuffer.append(bytes);
    while (_running) {
        const int start = _rxBuffer.indexOf(FRAME_START);
        if (start < 0) {
            // Bytes without a start byte cannot begin a frame, so dropping them loses no reply.
            if (_rxBuffer.size() > MAX_RX_BUFFER) {
                qWarning().noquote() << tag()
                                     << QStringLiteral(">> dropped %1 bytes without a frame start")
                                            .arg(_rxBuffer.size());
                _rxBuffer.clear();
            }
            return;
        }
        // The start byte is now at index 0, which the offsets below rely on.
        _rxBuffer.remove(0, start);
        if (_rxBuffer.size() < HEADER_SIZE)
            return;
        TCommandHeader header;
        MDeviceMessage::readHeader(_rxBuffer, header);
        if (!header.isChecksumValid()) {
            qWarning().noquote() << tag() << ">> Invalid header checksum";
            // Only the false start byte goes: a real frame may begin among the bytes behind it.
            _rxBuffer.remove(0, 1);
            continue;
        }
        // With a length of 12 the frame has 29 bytes: payload at 13 to 24, CRC at 25 to 28. If
        // only 20 have arrived, the rest is awaited.
        const int frame_size = FRAME_OVERHEAD + int(header.length());
        if (_rxBuffer.size() < frame_size)
            return;
        const QByteArray payload = _rxBuffer.mid(HEADER_SIZE, header.length());
        if (!MDeviceMessage::checkFrameCrc(header, payload, _rxBuffer.mid(HEADER_SIZE + header.length(), CRC_SIZE))) {
            qWarning().noquote() << tag() << ">> Invalid frame checksum";
            // The length may have come from a chance match, so the search resumes one byte on
            // instead of skipping the whole frame.
            _rxBuffer.remove(0, 1);
            continue;
        }
        // Taken out first: answering may deliver more bytes at once.
        _rxBuffer.remove(0, frame_size);

        takeReply(header, payload);
    }
}

IDDeviceInfo& TCPDeviceID::info()
{
    return *_device_info;
}

void TCPDeviceID::finishWith(quint16 result)
{
    finish(EResult(result));
}

void TCPDeviceID::onReadDeviceId()
{
    // Marked as soon as the id is known, so a device whose firmware reply fails or never comes
    // still counts as seen. The version logged below is still 0, 0, 0.
    _device_info->seen = 1;
    qInfo().noquote() << tag() << ">> Identified TCP device:" << _device_info->toString();
}

void TCPDeviceID::slotTimerFinishTimeout()
{
    if (!_running)
        return;
    qWarning().noquote() << tag() << ">> Device identification timeout";
    finish(E_REPLY_TIMEOUT);
}

// start() calls this directly as well, so a missing or closed transport ends the run with the same
// result as a signalled error.
void TCPDeviceID::slotTransportError(QString error)
{
    if (!_running)
        return;
    qWarning().noquote() << tag() << ">> Transport error:" << error;
    finish(E_TRANSPORT);
}

void TCPDeviceID::finish(EResult result)
{
    if (!_running)
        return;
    // Cleared before close(), so an error signalled while closing is not reported as a second
    // result.
    _running = false;
    _awaitingOpen = false;
    _timer.stop();
    // A transport still connecting is given up as well.
    if (_transport && (_transport->isOpen() || _transport->state() == Transport::Abstract::ATransport::CONNECTING))
        _transport->close();
    qDebug().noquote() << tag() << ">> Finished with result:" + QString::number(result);
    emit signalGotResult(result);
}

} // namespace DMI
} // namespace ZData
