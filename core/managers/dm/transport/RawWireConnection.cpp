#include "RawWireConnection.h"

#include "core/common/ZAssert.h"
#include "core/managers/TLinkTiming.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTimer>
#include <climits>

namespace ZData::Transport {

namespace {

// What a socket says when a connect or a write took too long.
const char* const TIMED_OUT_TEXT = "Socket operation timed out";

QString hexPreview(const QByteArray& bytes, int count)
{
    return QString::fromLatin1(bytes.left(count).toHex(' '));
}

QTimer* singleShotTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

RawWireConnection::RawWireConnection(int max_head_bytes, int max_body_bytes, QObject* parent)
    : QObject(parent)
    , _maxBodyBytes(max_body_bytes)
    , _wire(max_head_bytes, max_body_bytes)
{
    _wire.setChunkedNotice(
        [this] { logInfo(QStringLiteral("[TCP] << raw HTTP: response uses transfer-encoding: chunked")); });
}

void RawWireConnection::init()
{
    if (!_socket) {
        _socket = new QTcpSocket(this);
        connect(_socket, &QTcpSocket::readyRead, this, &RawWireConnection::socketReadyRead);
        connect(_socket, &QTcpSocket::errorOccurred, this, &RawWireConnection::socketError);
        connect(_socket, &QTcpSocket::disconnected, this, &RawWireConnection::socketDisconnected);
        connect(_socket, &QTcpSocket::connected, this, &RawWireConnection::slotSocketConnected);
        connect(_socket, &QTcpSocket::bytesWritten, this, &RawWireConnection::slotSocketBytesWritten);
    }
    if (!_requestTimer) {
        _requestTimer = singleShotTimer(this);
        // Runs out after the frame receiver's reply time-out, never before.
        _requestTimer->setTimerType(Qt::PreciseTimer);
        connect(_requestTimer, &QTimer::timeout, this, &RawWireConnection::requestTimedOut);
    }
    if (!_connectTimer) {
        _connectTimer = singleShotTimer(this);
        connect(_connectTimer, &QTimer::timeout, this, &RawWireConnection::slotConnectDue);
    }
    if (!_stepTimer) {
        _stepTimer = singleShotTimer(this);
        connect(_stepTimer, &QTimer::timeout, this, &RawWireConnection::slotStepTimeout);
    }
    if (!_retryTimer) {
        _retryTimer = singleShotTimer(this);
        connect(_retryTimer, &QTimer::timeout, this, &RawWireConnection::slotRetry);
    }
    if (!_streamWriteTimer) {
        _streamWriteTimer = singleShotTimer(this);
        connect(_streamWriteTimer, &QTimer::timeout, this, &RawWireConnection::slotStreamWriteTimeout);
    }
}

bool RawWireConnection::isConnected() const
{
    return _socket && _socket->state() == QAbstractSocket::ConnectedState;
}

void RawWireConnection::connectSocket(EStep step)
{
    // Set first: the end of the old connection is no response.
    _step = step;
    _stepTimer->stop();
    // Qt goes on with a socket that reported a failed read or write: it
    // resets or aborts it right after the report. A connection made from
    // inside the report would go down with it, unannounced, and its request
    // would wait for its time-out; it is made on the next turn instead.
    if (_inSocketReport) {
        _connectTimer->start(0);
        return;
    }
    _connectTimer->stop();
    // Leave no half-open attempt behind.
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
    _socket->connectToHost(_settings.host, _settings.port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (_step == step && _socket->state() != QAbstractSocket::UnconnectedState)
        _stepTimer->start(TLinkTiming::scaled(_settings.timeoutMs));
}

// ---------------------------------------------------------------------------
// Opening

void RawWireConnection::connectForOpen()
{
    connectSocket(EStep::OPENING);
}

void RawWireConnection::endOpening()
{
    if (_step != EStep::OPENING)
        return;
    _stepTimer->stop();
    _step = EStep::IDLE;
}

void RawWireConnection::abandonOpening()
{
    _stepTimer->stop();
    _step = EStep::IDLE;
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
}

void RawWireConnection::close()
{
    _inFlight = false;
    ++_generation;
    _queue.clear();
    _payload.clear();
    _request.clear();
    _retried = false;
    _step = EStep::IDLE;
    for (QTimer* timer : {_requestTimer, _connectTimer, _stepTimer, _retryTimer, _streamWriteTimer})
        if (timer)
            timer->stop();
    _wire.reset();

    if (_socket && _socket->isOpen()) {
        _socket->disconnectFromHost();
        _socket->close();
    }
    if (_socket)
        _socket->abort();
}

void RawWireConnection::dropRequests()
{
    _queue.clear();
    if (!_inFlight)
        return;
    ++_generation;
    _inFlight = false;
    _payload.clear();
    _request.clear();
    _retried = false;
    for (QTimer* timer : {_requestTimer, _connectTimer, _stepTimer, _retryTimer})
        timer->stop();
    _step = EStep::IDLE;
    // Reset first: the end of the old connection is no response.
    _wire.reset();
    _socket->abort();
}

// ---------------------------------------------------------------------------
// Plain TCP stream

qint64 RawWireConnection::writeStream(const QByteArray& payload)
{
    if (!Z_ASSERT_PTR(_socket) || !Z_ASSERT_PTR(_streamWriteTimer))
        return -1;
    const qint64 written = _socket->write(payload);
    if (_socket->bytesToWrite() > 0 && !_streamWriteTimer->isActive())
        _streamWriteTimer->start(TLinkTiming::scaled(_settings.timeoutMs));
    return written;
}

void RawWireConnection::slotStreamWriteTimeout()
{
    if (_settings.protocolRaw && _socket->bytesToWrite() > 0)
        emit signalError(QStringLiteral("Write timeout"));
}

// ---------------------------------------------------------------------------
// Requests

qint64 RawWireConnection::send(const QByteArray& payload)
{
    if (_inFlight) {
        _queue.append(payload);
        return payload.size();
    }
    return startRequest(payload);
}

int RawWireConnection::requestTimeoutMs() const
{
    return qMin(INT_MAX - TLinkTiming::HTTP_RESPONSE_GRACE_MS, TLinkTiming::scaled(_settings.timeoutMs))
           + TLinkTiming::scaled(TLinkTiming::HTTP_RESPONSE_GRACE_MS);
}

qint64 RawWireConnection::startRequest(const QByteArray& payload)
{
    if (!Z_ASSERT_PTR(_socket) || !Z_ASSERT_PTR(_stepTimer))
        return -1;
    if (!_settings.hasTarget)
        return -1;
    if (!_settings.refusal.isEmpty()) {
        emit signalError(_settings.refusal);
        return -1;
    }
    if (!_settings.format.get && _settings.format.postMode == RawHttpWire::POST_MULTIPART) {
        emit signalError(QStringLiteral("Multipart not supported in raw HTTP mode"));
        return -1;
    }
    _inFlight = true;
    _payload = payload;
    _retried = false;
    const quint64 generation = ++_generation;
    sendRequest();
    // A connect refused at once fails the write at once.
    if (generation == _generation && !_inFlight)
        return -1;
    return payload.size();
}

void RawWireConnection::sendNext()
{
    if (_queue.isEmpty() || _inFlight)
        return;
    startRequest(_queue.takeFirst());
}

// A fresh connection for each request: connect, write, then the response
// timer. Every step goes on from a socket signal or a timer.
void RawWireConnection::sendRequest()
{
    if (!Z_ASSERT(_settings.hasTarget))
        return;
    _request = RawHttpWire::requestBytes(_settings.format, _settings.host, _settings.port, _payload);
    _reconnected = false;
    _reconnecting = false;
    _wire.reset();
    connectSocket(EStep::CONNECTING);
}

void RawWireConnection::slotConnectDue()
{
    // Nothing is left to connect for once the open or the request is over.
    if (_step == EStep::OPENING || _step == EStep::CONNECTING)
        connectSocket(_step);
}

void RawWireConnection::slotSocketConnected()
{
    switch (_step) {
    case EStep::OPENING:
        emit signalOpened();
        return;
    case EStep::CONNECTING:
        _stepTimer->stop();
        writeRequest();
        return;
    default:
        return;
    }
}

void RawWireConnection::writeRequest()
{
    _wire.reset();
    if (_socket->state() != QAbstractSocket::ConnectedState) {
        logDebug(QStringLiteral("[TCP] >> socket not connected, reconnecting..."));
        _reconnecting = true;
        connectSocket(EStep::CONNECTING);
        return;
    }
    const qint64 written = _socket->write(_request);
    if (written <= 0) {
        logWarning(QStringLiteral("[TCP] !! raw HTTP write(): write() returned %1, state=%2, err=%3")
                       .arg(written)
                       .arg(int(_socket->state()))
                       .arg(_socket->errorString()));
        recoverWrite();
        return;
    }
    _step = EStep::WRITING;
    _stepTimer->start(TLinkTiming::scaled(_settings.timeoutMs));
}

void RawWireConnection::slotSocketBytesWritten()
{
    if (_socket->bytesToWrite() > 0)
        return;
    if (_settings.protocolRaw) {
        _streamWriteTimer->stop();
        return;
    }
    if (_step == EStep::WRITING)
        requestWritten();
}

void RawWireConnection::requestWritten()
{
    _stepTimer->stop();
    _step = EStep::AWAITING;
    _requestTimer->start(requestTimeoutMs());
}

// A write that failed gets one fresh connection and one more write.
void RawWireConnection::recoverWrite()
{
    if (_reconnected) {
        failSend(QStringLiteral("Raw HTTP write failed after reconnect"));
        return;
    }
    _reconnected = true;
    _reconnecting = true;
    connectSocket(EStep::CONNECTING);
}

void RawWireConnection::failSend(const QString& error)
{
    const bool was_retry = _retried;
    const quint64 generation = _generation;
    _stepTimer->stop();
    _step = EStep::IDLE;
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
    _inFlight = false;
    _payload.clear();
    _request.clear();
    _retried = false;
    emit signalError(error);
    // A failed first send leaves the queue for the next write or response.
    if (!was_retry || generation != _generation || _inFlight)
        return;
    emit signalError(QStringLiteral("Raw HTTP retry send failed"));
    if (generation == _generation)
        sendNext();
}

void RawWireConnection::slotStepTimeout()
{
    switch (_step) {
    case EStep::OPENING:
        emit signalOpenFailed(QString::fromLatin1(TIMED_OUT_TEXT));
        return;
    case EStep::CONNECTING: {
        const quint64 generation = _generation;
        emit signalError(QStringLiteral("%1: %2").arg(
            _reconnecting ? QStringLiteral("Reconnect failed") : QStringLiteral("Connect failed"),
            QString::fromLatin1(TIMED_OUT_TEXT)));
        // The listeners may have closed the transport or moved on meanwhile.
        if (generation != _generation || _step != EStep::CONNECTING)
            return;
        // A bridge that takes no connection in time (its host gone from the
        // network) answers nothing either: the request is sent once more,
        // then given up, as one whose response never came. Else a request
        // nothing else waits for (a keep-alive) would fail alone each time,
        // and the link would never end.
        retryOrGiveUp(QStringLiteral("connect timeout"));
        return;
    }
    case EStep::WRITING:
        logWarning(QStringLiteral("[TCP] !! raw HTTP write(): waitForBytesWritten timeout, state=%1, err=%2")
                       .arg(int(_socket->state()))
                       .arg(_socket->errorString()));
        recoverWrite();
        return;
    case EStep::IDLE:
    case EStep::AWAITING:
        return;
    }
}

void RawWireConnection::requestTimedOut()
{
    if (!_settings.httpWireRaw || !_inFlight)
        return;
    retryOrGiveUp(QStringLiteral("timeout"));
}

// A response that cannot be read is treated like one that never came: the
// request is sent once more, then given up.
void RawWireConnection::retryOrGiveUp(const QString& why)
{
    if (!_retried) {
        _retried = true;
        logWarning(QStringLiteral("[TCP] !! raw HTTP %1: retrying once, payload_bytes=%2, payload_preview=%3")
                       .arg(why)
                       .arg(_payload.size())
                       .arg(hexPreview(_payload, 16)));
        _requestTimer->stop();
        _stepTimer->stop();
        _step = EStep::IDLE;
        // Reset first: what the peer sent so far is no response, even if
        // dropping the connection looks like its end.
        _wire.reset();
        _socket->abort();
        _retryTimer->start(TLinkTiming::scaled(TLinkTiming::HTTP_RETRY_PAUSE_MS));
        return;
    }

    logWarning(why == QLatin1String("timeout") ? QStringLiteral("[TCP] !! raw HTTP timeout: no response, giving up")
                                               : QStringLiteral("[TCP] !! raw HTTP %1: giving up").arg(why));
    // Nothing of this request may run on: its timers, step and bytes end here.
    endRequest();
    emit signalGaveUp();
}

void RawWireConnection::slotRetry()
{
    if (!_inFlight)
        return;
    if (_payload.isEmpty()) {
        _inFlight = false;
        const quint64 generation = _generation;
        emit signalError(QStringLiteral("Raw HTTP retry has empty payload"));
        if (generation == _generation)
            sendNext();
        return;
    }
    sendRequest();
}

// ---------------------------------------------------------------------------
// Responses

void RawWireConnection::endRequest()
{
    _requestTimer->stop();
    _stepTimer->stop();
    _step = EStep::IDLE;
    _payload.clear();
    _request.clear();
    _retried = false;
    _inFlight = false;
    _wire.reset();
}

void RawWireConnection::failOversizedResponse()
{
    logWarning(QStringLiteral("[TCP] !! raw HTTP: response larger than %1 bytes, dropped").arg(_maxBodyBytes));
    endRequest();
    _socket->abort();
    const quint64 generation = _generation;
    emit signalError(QStringLiteral("Response too large"));
    if (generation == _generation)
        sendNext();
}

void RawWireConnection::socketReadyRead()
{
    if (!_socket)
        return;
    if (!_settings.httpWireRaw) {
        emit signalStreamBytes(_socket->readAll());
        return;
    }

    const QByteArray bytes = _socket->readAll();
    // Only the request written on this connection has a response.
    if (bytes.isEmpty() || (_step != EStep::WRITING && _step != EStep::AWAITING))
        return;
    handleResult(_wire.feed(bytes));
}

void RawWireConnection::handleResult(RawHttpWire::EResult result)
{
    switch (result) {
    case RawHttpWire::EResult::INCOMPLETE:
        return;
    case RawHttpWire::EResult::TOO_LARGE:
        failOversizedResponse();
        return;
    case RawHttpWire::EResult::BROKEN:
        logWarning(QStringLiteral("[TCP] << raw HTTP: ") + _wire.failure());
        retryOrGiveUp(QStringLiteral("broken response"));
        return;
    case RawHttpWire::EResult::CUT_OFF:
        // The last chunk never came: these are not the device's bytes.
        logWarning(QStringLiteral("[TCP] << raw HTTP: chunked body cut off, dropped bytes=%1").arg(_wire.cutOffBytes()));
        endRequest();
        sendNext();
        return;
    case RawHttpWire::EResult::COMPLETE:
        break;
    }
    const bool chunked = _wire.isChunked();
    const bool delimited_by_close = !chunked && _wire.contentLength() < 0;
    const QByteArray body = _wire.body();
    const QString content_type = _wire.contentType();
    endRequest();
    if (chunked && _socket->state() == QAbstractSocket::ConnectedState)
        _socket->disconnectFromHost();
    // The owner may write the next request from the signal: the request is
    // over by then.
    const quint64 generation = _generation;
    emit signalResponse(body, content_type, chunked, delimited_by_close);
    if (generation == _generation)
        sendNext();
}

// A body without length and without chunks ends with the connection.
void RawWireConnection::connectionEnded()
{
    if (_step != EStep::AWAITING && _step != EStep::WRITING)
        return;
    const RawHttpWire::EResult result = _wire.connectionClosed();
    // Nothing more comes on a closed connection: a response still missing
    // never will, so the retry need not wait for the time-out.
    if (result == RawHttpWire::EResult::INCOMPLETE) {
        retryOrGiveUp(QStringLiteral("connection closed"));
        return;
    }
    handleResult(result);
}

void RawWireConnection::socketDisconnected()
{
    const QScopedValueRollback<bool> report(_inSocketReport, true);
    connectionEnded();
}

void RawWireConnection::socketError(QAbstractSocket::SocketError error)
{
    // What the dropped connection still reports while the next one is due
    // is no news.
    if (_connectTimer && _connectTimer->isActive())
        return;
    const QScopedValueRollback<bool> report(_inSocketReport, true);
    const QString text = _socket ? _socket->errorString() : QString();
    // On the raw wire the peer's hang-up ends a body, or a write.
    if (_settings.httpWireRaw && !_settings.protocolRaw && error == QAbstractSocket::RemoteHostClosedError) {
        if (_step == EStep::WRITING) {
            recoverWrite();
            return;
        }
        if (_step == EStep::AWAITING || _step == EStep::IDLE) {
            connectionEnded();
            return;
        }
    }
    const EStep step = _step;
    const quint64 generation = _generation;
    emit signalError(text);
    // The listeners may have closed the transport or moved on meanwhile.
    if (_step != step || generation != _generation)
        return;
    switch (step) {
    case EStep::OPENING:
        emit signalOpenFailed(text);
        return;
    case EStep::CONNECTING: {
        const QString why = QStringLiteral("%1: %2").arg(
            _reconnecting ? QStringLiteral("Reconnect failed") : QStringLiteral("Connect failed"), text);
        if (error == QAbstractSocket::ConnectionRefusedError) {
            emit signalConnectionLost(why);
            if (generation != _generation)
                return;
            failSend(why);
            return;
        }
        // No route or no name (the bridge's host, or this one, off the
        // network): the request waits out its connect time-out as one whose
        // connect is never taken, then is sent once more and given up.
        emit signalError(why);
        if (generation == _generation && _step == EStep::CONNECTING && !_stepTimer->isActive())
            _stepTimer->start(TLinkTiming::scaled(_settings.timeoutMs));
        return;
    }
    case EStep::WRITING:
        recoverWrite();
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------

void RawWireConnection::logDebug(const QString& text) const
{
    qDebug().noquote() << _settings.logName << text;
}

void RawWireConnection::logInfo(const QString& text) const
{
    qInfo().noquote() << _settings.logName << text;
}

void RawWireConnection::logWarning(const QString& text) const
{
    qWarning().noquote() << _settings.logName << text;
}

} // namespace ZData::Transport
