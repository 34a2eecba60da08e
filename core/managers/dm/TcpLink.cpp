#include "TcpLink.h"

#include "core/common/EStates.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TLinkTiming.h"

#include <QCoreApplication>
#include <QDebug>

namespace ZData {
namespace DM {

namespace {

constexpr int KEEP_ALIVE_INTERVAL_MS = 30000;

bool isReceiving(DMM::EStates state)
{
    return state == DMM::EStates::RECEIVE_REPLY || state == DMM::EStates::RECEIVE_BUSY
           || state == DMM::EStates::RECEIVE_HEADER || state == DMM::EStates::RECEIVE_BODY;
}

} // namespace

TcpLink::TcpLink()
{
    _config.type = 1;
    _settleTimer.setSingleShot(true);
    connect(&_settleTimer, &QTimer::timeout, this, &TcpLink::finishOpen);
    _deliveryTimer.setSingleShot(true);
    connect(&_deliveryTimer, &QTimer::timeout, this, &TcpLink::deliverPending);
}

TcpLink::~TcpLink()
{
    // The transport is destroyed after the other members: it must not call
    // back into them, nor into the other managers, which may be gone too.
    _transport.disconnect(this);
    _transport.close();
}

void TcpLink::endNetworkAtExit()
{
    TcpLink* link = instance();
    link->_transport.disconnect(link);
    link->_transport.releaseNetwork();
}

QString TcpLink::tag() const
{
    return QStringLiteral("TcpLink[%1]").arg(_config.name);
}

bool TcpLink::init()
{
    if (_initialised)
        return true;
    _transport.setParent(this);
    _transport.init();
    // The transport's network thread ends while the application object
    // still stands; this singleton itself outlives it.
    qRemovePostRoutine(&TcpLink::endNetworkAtExit);
    qAddPostRoutine(&TcpLink::endNetworkAtExit);
    connect(&_transport, &Transport::TCPTransport::signalDataReady, this, &TcpLink::slotTransportDataReady);
    connect(&_transport, &Transport::TCPTransport::signalOpening, this, &TcpLink::signalOpening);
    connect(&_transport, &Transport::TCPTransport::signalOpened, this,
            [this] { _settleTimer.start(TLinkTiming::scaled(TLinkTiming::TCP_SETTLE_MS)); });
    connect(&_transport, &Transport::TCPTransport::signalClosing, this, [this] {
        _settleTimer.stop();
        dropPending();
        emit signalClosing();
    });
    connect(&_transport, &Transport::TCPTransport::signalClosed, this, [this] {
        MDeviceMessage::instance()->reset();
        emit signalClosed();
    });
    // An error that leaves the transport shut (a failed open) loses the
    // link; one that a request ends with is the frame receiver's matter.
    connect(&_transport, &Transport::TCPTransport::signalError, this, [this](const QString& error) {
        if (_transport.isOpen())
            return;
        qWarning().noquote() << tag() << QStringLiteral("[TcpLink] lost: ") + error;
        emit signalLost();
    });
    connect(&_transport, &Transport::TCPTransport::signalConnectionLost, this, &TcpLink::loseConnection);
    // A bridge, or an instrument behind it, that stopped answering: the
    // transport has closed by now.
    connect(&_transport, &Transport::TCPTransport::signalGaveUp, this, [this] {
        // Unless a listener of the close opened the link again meanwhile.
        if (_transport.state() != Transport::TCPTransport::DISCONNECTED)
            return;
        qWarning().noquote() << tag() << QStringLiteral("[TcpLink] lost: the bridge stopped answering");
        emit signalLost();
    });
    _initialised = true;
    return true;
}

void TcpLink::loseConnection(const QString& error)
{
    qWarning().noquote() << tag() << QStringLiteral("[TcpLink] bridge gone: ") + error;
    // A connect refused at once is told from inside write(): the link
    // closes once that is over, unless it was closed or opened again.
    const quint64 session = _session;
    QTimer::singleShot(0, this, [this, session] {
        if (session != _session || !_transport.isOpen())
            return;
        close();
        emit signalLost();
    });
}

void TcpLink::finishOpen()
{
    MDeviceMessage::instance()->reset();
    TCommandHeader::resetFrameIndex();
    emit signalOpened();
}

void TcpLink::open(const QString& address)
{
    // As the serial port does: the link open now ends first, closed as any
    // close ends it, so that what ran on it (an update among others) is
    // told ended before the next start-up begins.
    if (_transport.isOpen())
        close();
    _config.name = address;
    _config.params.insert(QStringLiteral("endpoint"), QStringLiteral("/"));
    _config.params.insert(QStringLiteral("timeout"), LINK_TIMEOUT_MS);
    _config.params.insert(QStringLiteral("keep_alive_interval"), KEEP_ALIVE_INTERVAL_MS);
    _config.params.insert(QStringLiteral("payload_key"), QStringLiteral("data"));
    _config.params.insert(QStringLiteral("protocol"), QStringLiteral("http"));
    _config.params.insert(QStringLiteral("http_wire"), QStringLiteral("raw"));
    _transport.setConfig(_config);
    qDebug().noquote() << tag()
                       << QStringLiteral("[TcpLink] open(): transport timeout(ms)=%1")
                              .arg(_config.params.value(QStringLiteral("timeout")).toInt());
    MDeviceMessage::instance()->reset();
    ++_session;
    _transport.open();
}

bool TcpLink::isOpen() const
{
    return _transport.isOpen();
}

qint64 TcpLink::write(const QByteArray& frame)
{
    // One request on the wire at a time: a new one supersedes the one
    // still in flight, whose late answer must not be taken for its own.
    dropPending();
    _transport.dropRequests();
    return _transport.write(frame);
}

bool TcpLink::isRequestInFlight() const
{
    return _transport.isRequestInFlight();
}

void TcpLink::close()
{
    ++_session;
    _settleTimer.stop();
    dropPending();
    _transport.close();
}

void TcpLink::setTimeout(int ms)
{
    _config.params.insert(QStringLiteral("timeout"), ms);
    _transport.setTimeout(ms);
    qDebug().noquote() << tag() << QStringLiteral("[TcpLink] setTimeout: %1 ms").arg(ms);
}

void TcpLink::dropPending()
{
    _deliveryScheduled = false;
    _deliveryTimer.stop();
    _pendingRx.clear();
}

void TcpLink::slotTransportDataReady()
{
    const QByteArray bytes = _transport.readAll();
    if (bytes.isEmpty())
        return;
    MDeviceMessage* const receiver = MDeviceMessage::instance();

    if (isReceiving(receiver->state())) {
        _pendingRx.clear();
        receiver->receive(bytes);
        return;
    }
    // Bytes that no reception waits for: whichever reception takes them,
    // the instrument may still owe the host a reply.
    receiver->markOutOfStep();

    if (_deliveryScheduled) {
        if (_pendingRx.size() + bytes.size() > MAX_PENDING_RX) {
            qWarning().noquote() << tag() << QStringLiteral("[TcpLink] pendingRx overflow — clearing buffer");
            _pendingRx.clear();
        }
        qInfo().noquote() << tag()
                          << QStringLiteral("[TcpLink] append pendingRx, bytes=%1 incoming=%2")
                                 .arg(_pendingRx.size())
                                 .arg(bytes.size());
        // A single piece larger than the whole allowance is not held at all.
        if (bytes.size() <= MAX_PENDING_RX)
            _pendingRx += bytes;
        return;
    }

    // Hold this arrival too: a reply that beat the receiver's arming is
    // the very bytes the coming reception needs.
    _pendingRx = bytes.size() <= MAX_PENDING_RX ? bytes : QByteArray();
    _deliveryScheduled = true;
    qDebug().noquote() << tag() << QStringLiteral("[TcpLink] scheduling pendingRx delivery");
    _deliveryTimer.start(TLinkTiming::scaled(TLinkTiming::TCP_PENDING_DELIVERY_MS));
}

void TcpLink::deliverPending()
{
    _deliveryScheduled = false;
    MDeviceMessage* const receiver = MDeviceMessage::instance();
    if (isReceiving(receiver->state()) && !_pendingRx.isEmpty()) {
        qDebug().noquote() << tag()
                           << QStringLiteral("[TcpLink] delivering pendingRx bytes=%1").arg(_pendingRx.size());
        const QByteArray bytes = std::exchange(_pendingRx, QByteArray());
        receiver->receive(bytes);
    }
    _pendingRx.clear();
}

} // namespace DM
} // namespace ZData
