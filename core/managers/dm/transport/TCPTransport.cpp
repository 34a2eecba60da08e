#include "TCPTransport.h"

#include "core/common/ZAssert.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/transport/BridgePayloadCodec.h"
#include "core/managers/dm/transport/NamHttpEngine.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimer>
#include <climits>
#include <utility>

namespace ZData::Transport {

namespace {

// What a socket says when a connect or a write took too long.
const char* const TIMED_OUT_TEXT = "Socket operation timed out";

QString hexPreview(const QByteArray& bytes, int count)
{
    return QString::fromLatin1(bytes.left(count).toHex(' '));
}

// Printable ASCII without blanks: nothing in it can end a request line or
// a header line, or split one into two.
bool isWireSafe(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool isSafeHeaderName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    for (char c : name)
        if (c <= 0x20 || c >= 0x7F || c == ':')
            return false;
    return true;
}

bool isSafeHeaderValue(const QByteArray& value)
{
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// Unsigned number of ms from a config value; larger than an int can hold
// would wait forever, so it is clamped.
int msFromVariant(const QVariant& value)
{
    return int(qMin<uint>(value.toUInt(), uint(INT_MAX)));
}

} // namespace

TCPTransport::TCPTransport(QObject* parent)
    : ATransport(parent)
    , _nam(new NamHttpEngine(MAX_RESPONSE_HEAD_BYTES, MAX_RESPONSE_BYTES, this))
{
    connect(_nam, &NamHttpEngine::signalPayload, this, &TCPTransport::appendRx);
    connect(_nam, &NamHttpEngine::signalReplyEnded, this, &TCPTransport::namReplyEnded);
    connect(_nam, &NamHttpEngine::signalError, this, &TCPTransport::signalError);
    syncEngine();
    _wire.setChunkedNotice(
        [this] { logInfo(QStringLiteral("[TCP] << raw HTTP: response uses transfer-encoding: chunked")); });
}

TCPTransport::~TCPTransport()
{
    close();
    if (_keepAliveTimer) {
        _keepAliveTimer->stop();
        delete _keepAliveTimer;
        _keepAliveTimer = nullptr;
    }
}

bool TCPTransport::init()
{
    _nam->init();

    if (!_socket) {
        _socket = new QTcpSocket(this);
        connect(_socket, &QTcpSocket::readyRead, this, &TCPTransport::slotSocketReadyRead);
        connect(_socket, &QTcpSocket::errorOccurred, this, &TCPTransport::slotSocketError);
        connect(_socket, &QTcpSocket::disconnected, this, &TCPTransport::slotSocketDisconnected);
        connect(_socket, &QTcpSocket::connected, this, &TCPTransport::slotSocketConnected);
        connect(_socket, &QTcpSocket::bytesWritten, this, &TCPTransport::slotSocketBytesWritten);
    }

    delete _keepAliveTimer;
    _keepAliveTimer = new QTimer(this);
    _keepAliveTimer->setSingleShot(false);
    _keepAliveTimer->setInterval(_keepAliveIntervalMs);
    connect(_keepAliveTimer, &QTimer::timeout, this, &TCPTransport::slotKeepAlive);

    if (!_requestTimer) {
        _requestTimer = new QTimer(this);
        _requestTimer->setSingleShot(true);
        // Runs out after the frame receiver's reply time-out, never before.
        _requestTimer->setTimerType(Qt::PreciseTimer);
        connect(_requestTimer, &QTimer::timeout, this, &TCPTransport::slotHttpRequestTimeout);
    }
    if (!_stepTimer) {
        _stepTimer = new QTimer(this);
        _stepTimer->setSingleShot(true);
        connect(_stepTimer, &QTimer::timeout, this, &TCPTransport::slotStepTimeout);
    }
    if (!_retryTimer) {
        _retryTimer = new QTimer(this);
        _retryTimer->setSingleShot(true);
        connect(_retryTimer, &QTimer::timeout, this, &TCPTransport::slotRetryRawRequest);
    }
    if (!_plainWriteTimer) {
        _plainWriteTimer = new QTimer(this);
        _plainWriteTimer->setSingleShot(true);
        connect(_plainWriteTimer, &QTimer::timeout, this, &TCPTransport::slotPlainWriteTimeout);
    }
    return true;
}

QString TCPTransport::name() const
{
    return QStringLiteral("TCPTransport[%1]").arg(_config.name);
}

void TCPTransport::setConfig(const TTransportConfig& config)
{
    _config = config;
    const QVariantMap& p = config.params;
    const QString TIMEOUT = QStringLiteral("timeout");
    const QString KEEP_ALIVE = QStringLiteral("keep_alive_interval");
    const QString ENDPOINT = QStringLiteral("endpoint");
    const QString RECEIVE_ENDPOINT = QStringLiteral("receive_endpoint");
    const QString RECEIVE_QUERY = QStringLiteral("receive_query");
    const QString FOLLOW_UP = QStringLiteral("follow_up_get");
    const QString PAYLOAD_KEY = QStringLiteral("payload_key");
    const QString HEADERS = QStringLiteral("headers");
    const QString POST_MODE = QStringLiteral("post_mode");
    const QString HTTP_METHOD = QStringLiteral("http_method");
    const QString HTTP_WIRE = QStringLiteral("http_wire");
    const QString PROTOCOL = QStringLiteral("protocol");

    if (p.contains(TIMEOUT))
        _timeoutMs = msFromVariant(p.value(TIMEOUT));
    if (p.contains(KEEP_ALIVE))
        _keepAliveIntervalMs = msFromVariant(p.value(KEEP_ALIVE));
    if (p.contains(ENDPOINT))
        _endpoint = p.value(ENDPOINT).toString();
    if (p.contains(RECEIVE_ENDPOINT))
        _receiveEndpoint = p.value(RECEIVE_ENDPOINT).toString();
    if (p.contains(RECEIVE_QUERY))
        _receiveQuery = p.value(RECEIVE_QUERY).toString();
    if (p.contains(FOLLOW_UP))
        _followUpGet = p.value(FOLLOW_UP).toBool();
    if (p.contains(PAYLOAD_KEY)) {
        const QString key = p.value(PAYLOAD_KEY).toString();
        if (!key.isEmpty())
            _payloadKey = key;
    }

    _headers.clear();
    if (p.contains(HEADERS) && p.value(HEADERS).canConvert<QVariantMap>()) {
        const QVariantMap map = p.value(HEADERS).toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QByteArray header_name = it.key().toUtf8();
            const QByteArray header_value = it.value().toString().toUtf8();
            // A line break in a header would start a header of its own.
            if (!isSafeHeaderName(header_name) || !isSafeHeaderValue(header_value)) {
                logWarning(QStringLiteral("[TCP] !! header refused: ") + QString::fromUtf8(header_name.toPercentEncoding()));
                continue;
            }
            _headers.append({header_name, header_value});
        }
    }

    if (p.contains(POST_MODE)) {
        const QString mode = p.value(POST_MODE).toString().toLower();
        if (mode == QLatin1String("json_base64") || mode == QLatin1String("json-b64") || mode == QLatin1String("json"))
            _postMode = POST_JSON_BASE64;
        else if (mode == QLatin1String("form_base64") || mode == QLatin1String("form-b64")
                 || mode == QLatin1String("x-www-form-urlencoded-b64"))
            _postMode = POST_FORM_BASE64;
        else if (mode == QLatin1String("form_hex") || mode == QLatin1String("form-hex"))
            _postMode = POST_FORM_HEX;
        else if (mode == QLatin1String("multipart") || mode == QLatin1String("multipart_form")
                 || mode == QLatin1String("multipart-form"))
            _postMode = POST_MULTIPART;
        else
            _postMode = POST_RAW;
    }
    if (p.contains(HTTP_METHOD))
        _httpGet = p.value(HTTP_METHOD).toString().toLower() == QLatin1String("get");
    if (p.contains(HTTP_WIRE))
        _httpWireRaw = p.value(HTTP_WIRE).toString().toLower() == QLatin1String("raw");
    if (p.contains(PROTOCOL))
        _protocolRaw = p.value(PROTOCOL).toString().toLower() == QLatin1String("raw");

    _state = DISCONNECTED;
    syncEngine();
}

TTransportConfig TCPTransport::config() const
{
    return _config;
}

void TCPTransport::setTimeout(int ms)
{
    _timeoutMs = ms;
    syncEngine();
}

void TCPTransport::syncEngine()
{
    NamHttpEngine::TSettings settings;
    settings.logName = name();
    settings.baseUrl = _baseUrl;
    settings.endpoint = _endpoint;
    settings.receiveEndpoint = _receiveEndpoint;
    settings.receiveQuery = _receiveQuery;
    settings.payloadKey = _payloadKey;
    settings.postMode = _postMode;
    settings.httpGet = _httpGet;
    settings.timeoutMs = _timeoutMs;
    settings.headers = _headers;
    _nam->setSettings(settings);
}

QString TCPTransport::unsafeConfigText() const
{
    if (!isWireSafe(_config.name))
        return QStringLiteral("Invalid characters in address");
    if (_protocolRaw)
        return QString();
    if (!isWireSafe(_endpoint) || !isWireSafe(_receiveEndpoint) || !isWireSafe(_receiveQuery))
        return QStringLiteral("Invalid characters in endpoint");
    // The key also goes into a JSON string without escaping.
    if (!isWireSafe(_payloadKey) || _payloadKey.contains(QLatin1Char('"')) || _payloadKey.contains(QLatin1Char('\\')))
        return QStringLiteral("Invalid characters in payload key");
    return QString();
}

std::optional<TCPTransport::HostPort> TCPTransport::hostPort(const QString& name)
{
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == name.size() - 1)
        return HostPort{name, 80};
    const QString port_text = name.mid(colon + 1);
    for (const QChar c : port_text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int port = port_text.toInt(&ok, 10);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return HostPort{name.left(colon), quint16(port)};
}

void TCPTransport::connectSocket(const HostPort& target, ESocketStep step)
{
    // Set first: the end of the old connection is no response. And leave
    // no half-open attempt behind.
    _step = step;
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
    _socket->connectToHost(target.host, target.port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (_step == step && _socket->state() != QAbstractSocket::UnconnectedState)
        _stepTimer->start(TLinkTiming::scaled(_timeoutMs));
}

void TCPTransport::open()
{
    if (_state == CONNECTING || _state == CONNECTED)
        return;
    if (_config.name.isEmpty()) {
        _state = CONNECTION_ERROR;
        emit signalError(QStringLiteral("TCP config not set"));
        return;
    }
    if (!Z_ASSERT_PTR(_socket) || !Z_ASSERT_PTR(_keepAliveTimer) || !Z_ASSERT_PTR(_stepTimer))
        return;
    emit signalOpening();
    _state = CONNECTING;

    const QString unsafe = unsafeConfigText();
    if (!unsafe.isEmpty()) {
        _state = CONNECTION_ERROR;
        logWarning(QStringLiteral("[TCP] !! open(): ") + unsafe);
        emit signalError(unsafe);
        return;
    }

    if (!_protocolRaw) {
        _baseUrl = _config.name;
        if (!_baseUrl.startsWith(QLatin1String("http://")) && !_baseUrl.startsWith(QLatin1String("https://")))
            _baseUrl.prepend(QLatin1String("http://"));
        if (_baseUrl.endsWith(QLatin1Char('/')))
            _baseUrl.chop(1);
        logInfo(QStringLiteral("[TCP] >> open(): base_url=") + _baseUrl);
        syncEngine();
    }

    // The network access manager contacts nobody before the first request.
    if (!_protocolRaw && !_httpWireRaw) {
        finishOpen();
        return;
    }
    const std::optional<HostPort> target = hostPort(_config.name);
    if (!target) {
        _state = CONNECTION_ERROR;
        emit signalError(QStringLiteral("Bad host:port in name"));
        return;
    }
    if (_socket->state() == QAbstractSocket::ConnectedState) {
        finishOpen();
        return;
    }
    connectSocket(*target, ESocketStep::OPENING);
}

void TCPTransport::finishOpen()
{
    if (_step == ESocketStep::OPENING) {
        _stepTimer->stop();
        _step = ESocketStep::IDLE;
    }
    _state = CONNECTED;
    if (_protocolRaw) {
        emit signalOpened();
        logInfo(QStringLiteral("[TCP] >> open(): CONNECTED (raw socket)"));
        return;
    }
    if (!_keepAliveTimer->isActive())
        _keepAliveTimer->start();
    emit signalOpened();
    logInfo(QStringLiteral("[TCP] >> open(): CONNECTED"));
}

void TCPTransport::failOpen(const QString& error_text)
{
    _stepTimer->stop();
    _step = ESocketStep::IDLE;
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
    _state = CONNECTION_ERROR;
    emit signalError(QStringLiteral("Connect failed: %1").arg(error_text));
}

void TCPTransport::close()
{
    if (_state == DISCONNECTED)
        return;
    emit signalClosing();
    if (_keepAliveTimer)
        _keepAliveTimer->stop();

    _rawInFlight = false;
    ++_rawGeneration;
    _rawQueue.clear();
    _rxBuffer.clear();
    _lastPayload.clear();
    _rawRequest.clear();
    _retried = false;
    _step = ESocketStep::IDLE;

    for (QTimer* timer : {_requestTimer, _stepTimer, _retryTimer, _plainWriteTimer})
        if (timer)
            timer->stop();
    resetRawParser();

    _nam->dropCurrent();

    if (_socket && _socket->isOpen()) {
        _socket->disconnectFromHost();
        _socket->close();
    }
    if (_socket)
        _socket->abort();

    _state = DISCONNECTED;
    emit signalClosed();
}

void TCPTransport::dropRequests()
{
    _rawQueue.clear();
    if (_rawInFlight) {
        ++_rawGeneration;
        _rawInFlight = false;
        _lastPayload.clear();
        _rawRequest.clear();
        _retried = false;
        for (QTimer* timer : {_requestTimer, _stepTimer, _retryTimer})
            timer->stop();
        _step = ESocketStep::IDLE;
        // Reset first: the end of the old connection is no response.
        resetRawParser();
        _socket->abort();
    }
    _nam->dropCurrent();
    _rxBuffer.clear();
}

bool TCPTransport::isOpen() const
{
    return _state == CONNECTED;
}

TCPTransport::EState TCPTransport::state() const
{
    return _state;
}

QString TCPTransport::stateText() const
{
    return stateTextOf(_state, _config.name);
}

bool TCPTransport::isAvailable() const
{
    return true;
}

QByteArray TCPTransport::readAll()
{
    return std::exchange(_rxBuffer, QByteArray());
}

// ---------------------------------------------------------------------------
// Requests

qint64 TCPTransport::write(const QByteArray& payload)
{
    if (_state != CONNECTED)
        return -1;

    if (_protocolRaw) {
        if (!Z_ASSERT_PTR(_socket) || !Z_ASSERT_PTR(_plainWriteTimer))
            return -1;
        const qint64 written = _socket->write(payload);
        if (_socket->bytesToWrite() > 0 && !_plainWriteTimer->isActive())
            _plainWriteTimer->start(TLinkTiming::scaled(_timeoutMs));
        return written;
    }

    if (_httpWireRaw) {
        if (_rawInFlight) {
            _rawQueue.append(payload);
            return payload.size();
        }
        return startRawRequest(payload);
    }

    return _nam->send(payload) ? payload.size() : -1;
}

int TCPTransport::requestTimeoutMs() const
{
    return qMin(INT_MAX - TLinkTiming::HTTP_RESPONSE_GRACE_MS, TLinkTiming::scaled(_timeoutMs))
           + TLinkTiming::scaled(TLinkTiming::HTTP_RESPONSE_GRACE_MS);
}

qint64 TCPTransport::startRawRequest(const QByteArray& payload)
{
    if (!Z_ASSERT_PTR(_socket) || !Z_ASSERT_PTR(_stepTimer))
        return -1;
    if (!hostPort(_config.name))
        return -1;
    const QString unsafe = unsafeConfigText();
    if (!unsafe.isEmpty()) {
        emit signalError(unsafe);
        return -1;
    }
    if (!_httpGet && _postMode == POST_MULTIPART) {
        emit signalError(QStringLiteral("Multipart not supported in raw HTTP mode"));
        return -1;
    }
    _rawInFlight = true;
    _lastPayload = payload;
    _retried = false;
    const quint64 generation = ++_rawGeneration;
    sendRawRequest();
    // A connect refused at once fails the write at once.
    if (generation == _rawGeneration && !_rawInFlight)
        return -1;
    return payload.size();
}

void TCPTransport::sendNextRaw()
{
    if (_rawQueue.isEmpty() || _rawInFlight)
        return;
    startRawRequest(_rawQueue.takeFirst());
}

// A fresh connection for each request: connect, write, then the response
// timer. Every step goes on from a socket signal or a timer.
void TCPTransport::sendRawRequest()
{
    const std::optional<HostPort> target = hostPort(_config.name);
    if (!Z_ASSERT(target.has_value()))
        return;
    _rawRequest = rawHttpRequestBytes(*target, _lastPayload);
    _rawReconnected = false;
    _reconnecting = false;
    resetRawParser();
    connectSocket(*target, ESocketStep::CONNECTING);
}

void TCPTransport::slotSocketConnected()
{
    switch (_step) {
    case ESocketStep::OPENING:
        finishOpen();
        return;
    case ESocketStep::CONNECTING:
        _stepTimer->stop();
        writeRawRequest();
        return;
    default:
        return;
    }
}

void TCPTransport::writeRawRequest()
{
    resetRawParser();
    if (_socket->state() != QAbstractSocket::ConnectedState) {
        logDebug(QStringLiteral("[TCP] >> socket not connected, reconnecting..."));
        _reconnecting = true;
        connectSocket(*hostPort(_config.name), ESocketStep::CONNECTING);
        return;
    }
    const qint64 written = _socket->write(_rawRequest);
    if (written <= 0) {
        logWarning(QStringLiteral("[TCP] !! raw HTTP write(): write() returned %1, state=%2, err=%3")
                       .arg(written)
                       .arg(int(_socket->state()))
                       .arg(_socket->errorString()));
        recoverRawWrite();
        return;
    }
    _step = ESocketStep::WRITING;
    _stepTimer->start(TLinkTiming::scaled(_timeoutMs));
}

void TCPTransport::slotSocketBytesWritten()
{
    if (_socket->bytesToWrite() > 0)
        return;
    if (_protocolRaw) {
        _plainWriteTimer->stop();
        return;
    }
    if (_step == ESocketStep::WRITING)
        rawRequestWritten();
}

void TCPTransport::rawRequestWritten()
{
    _stepTimer->stop();
    _step = ESocketStep::AWAITING;
    _requestTimer->start(requestTimeoutMs());
}

// A write that failed gets one fresh connection and one more write.
void TCPTransport::recoverRawWrite()
{
    if (_rawReconnected) {
        failRawSend(QStringLiteral("Raw HTTP write failed after reconnect"));
        return;
    }
    _rawReconnected = true;
    _reconnecting = true;
    connectSocket(*hostPort(_config.name), ESocketStep::CONNECTING);
}

void TCPTransport::failRawSend(const QString& error)
{
    const bool was_retry = _retried;
    const quint64 generation = _rawGeneration;
    _stepTimer->stop();
    _step = ESocketStep::IDLE;
    if (_socket->state() != QAbstractSocket::UnconnectedState)
        _socket->abort();
    _rawInFlight = false;
    _lastPayload.clear();
    _rawRequest.clear();
    _retried = false;
    emit signalError(error);
    // A failed first send leaves the queue for the next write or response.
    if (!was_retry || generation != _rawGeneration || _rawInFlight)
        return;
    emit signalError(QStringLiteral("Raw HTTP retry send failed"));
    if (generation == _rawGeneration)
        sendNextRaw();
}

void TCPTransport::slotStepTimeout()
{
    switch (_step) {
    case ESocketStep::OPENING:
        failOpen(QString::fromLatin1(TIMED_OUT_TEXT));
        return;
    case ESocketStep::CONNECTING:
        failRawSend(QStringLiteral("%1: %2")
                        .arg(_reconnecting ? QStringLiteral("Reconnect failed") : QStringLiteral("Connect failed"),
                             QString::fromLatin1(TIMED_OUT_TEXT)));
        return;
    case ESocketStep::WRITING:
        logWarning(QStringLiteral("[TCP] !! raw HTTP write(): waitForBytesWritten timeout, state=%1, err=%2")
                       .arg(int(_socket->state()))
                       .arg(_socket->errorString()));
        recoverRawWrite();
        return;
    case ESocketStep::IDLE:
    case ESocketStep::AWAITING:
        return;
    }
}

void TCPTransport::slotPlainWriteTimeout()
{
    if (_protocolRaw && _socket->bytesToWrite() > 0)
        emit signalError(QStringLiteral("Write timeout"));
}

QByteArray TCPTransport::rawHttpRequestBytes(const HostPort& target, const QByteArray& payload) const
{
    RawHttpWire::TRequestFormat format;
    format.path = _endpoint.toUtf8();
    format.payloadKey = _payloadKey.toUtf8();
    format.get = _httpGet;
    format.postMode = _postMode;
    return RawHttpWire::requestBytes(format, target.host, target.port, payload);
}

void TCPTransport::slotHttpRequestTimeout()
{
    if (!_httpWireRaw || !_rawInFlight)
        return;
    retryOrGiveUp(QStringLiteral("timeout"));
}

void TCPTransport::retryOrGiveUp(const QString& why)
{
    if (!_retried) {
        _retried = true;
        logWarning(QStringLiteral("[TCP] !! raw HTTP %1: retrying once, payload_bytes=%2, payload_preview=%3")
                       .arg(why)
                       .arg(_lastPayload.size())
                       .arg(hexPreview(_lastPayload, 16)));
        _requestTimer->stop();
        _stepTimer->stop();
        _step = ESocketStep::IDLE;
        // Reset first: what the peer sent so far is no response, even if
        // dropping the connection looks like its end.
        resetRawParser();
        _socket->abort();
        _retryTimer->start(TLinkTiming::scaled(TLinkTiming::HTTP_RETRY_PAUSE_MS));
        return;
    }

    logWarning(why == QLatin1String("timeout") ? QStringLiteral("[TCP] !! raw HTTP timeout: no response, giving up")
                                               : QStringLiteral("[TCP] !! raw HTTP %1: giving up").arg(why));
    resetRawParser();
    _rawInFlight = false;
    _lastPayload.clear();
    _retried = false;
    close();
}

void TCPTransport::slotRetryRawRequest()
{
    if (!_rawInFlight)
        return;
    if (_lastPayload.isEmpty()) {
        _rawInFlight = false;
        const quint64 generation = _rawGeneration;
        emit signalError(QStringLiteral("Raw HTTP retry has empty payload"));
        if (generation == _rawGeneration)
            sendNextRaw();
        return;
    }
    sendRawRequest();
}

void TCPTransport::slotKeepAlive()
{
    if (!isOpen() || _protocolRaw || _httpWireRaw || !_nam->hasManager())
        return;
    _nam->sendKeepAlive();
}

// ---------------------------------------------------------------------------
// Replies

QPair<bool, QByteArray> TCPTransport::extractPayload(const QByteArray& body, const QString& content_type) const
{
    // Requests go out in hex with this mode (POST and GET alike).
    return BridgePayloadCodec::extractPayload(body, content_type, _payloadKey.toUtf8(), _postMode == POST_FORM_HEX);
}

QByteArray TCPTransport::payloadOrBody(const QByteArray& body, const QString& content_type) const
{
    const QPair<bool, QByteArray> extracted = extractPayload(body, content_type);
    return extracted.first ? extracted.second : body;
}

void TCPTransport::appendRx(const QByteArray& bytes)
{
    if (_rxBuffer.size() + bytes.size() > MAX_RESPONSE_BYTES) {
        logWarning(QStringLiteral("[TCP] !! receive buffer overflow, dropped bytes=%1").arg(_rxBuffer.size()));
        _rxBuffer.clear();
        if (bytes.size() > MAX_RESPONSE_BYTES)
            return;
    }
    _rxBuffer += bytes;
}

void TCPTransport::resetRawParser()
{
    _wire.reset();
}

void TCPTransport::endRawRequest()
{
    _requestTimer->stop();
    _stepTimer->stop();
    _step = ESocketStep::IDLE;
    _lastPayload.clear();
    _rawRequest.clear();
    _retried = false;
    _rawInFlight = false;
    resetRawParser();
}

void TCPTransport::failOversizedResponse()
{
    logWarning(QStringLiteral("[TCP] !! raw HTTP: response larger than %1 bytes, dropped").arg(MAX_RESPONSE_BYTES));
    endRawRequest();
    _socket->abort();
    const quint64 generation = _rawGeneration;
    emit signalError(QStringLiteral("Response too large"));
    if (generation == _rawGeneration)
        sendNextRaw();
}

void TCPTransport::slotSocketReadyRead()
{
    if (!_socket)
        return;
    if (!_httpWireRaw) {
        const QByteArray bytes = _socket->readAll();
        appendRx(bytes);
        emit signalDataReady();
        return;
    }

    const QByteArray bytes = _socket->readAll();
    // Only the request written on this connection has a response.
    if (bytes.isEmpty() || (_step != ESocketStep::WRITING && _step != ESocketStep::AWAITING))
        return;
    handleRawResult(_wire.feed(bytes));
}

void TCPTransport::handleRawResult(RawHttpWire::EResult result)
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
    case RawHttpWire::EResult::CUT_OFF: {
        // The last chunk never came: these are not the device's bytes.
        logWarning(QStringLiteral("[TCP] << raw HTTP: chunked body cut off, dropped bytes=%1").arg(_wire.cutOffBytes()));
        endRawRequest();
        sendNextRaw();
        return;
    }
    case RawHttpWire::EResult::COMPLETE:
        break;
    }
    const bool chunked = _wire.isChunked();
    const bool delimited_by_close = !chunked && _wire.contentLength() < 0;
    // The body is whole only now; decode it once, like any other.
    appendRx(payloadOrBody(_wire.body(), _wire.contentType()));
    if (chunked)
        logInfo(QStringLiteral("[TCP] << raw HTTP: chunked body complete, total bytes=%1").arg(_rxBuffer.size()));
    endRawRequest();
    if (chunked && _socket->state() == QAbstractSocket::ConnectedState)
        _socket->disconnectFromHost();
    // The user may write the next request from the signal: the request is
    // over by then. A body that ended with the connection is announced
    // only when it holds something.
    const quint64 generation = _rawGeneration;
    if (!delimited_by_close || !_rxBuffer.isEmpty())
        emit signalDataReady();
    if (generation == _rawGeneration)
        sendNextRaw();
}

// A body without length and without chunks ends with the connection.
void TCPTransport::rawConnectionEnded()
{
    if (_step != ESocketStep::AWAITING && _step != ESocketStep::WRITING)
        return;
    handleRawResult(_wire.connectionClosed());
}

void TCPTransport::slotSocketDisconnected()
{
    rawConnectionEnded();
}

void TCPTransport::slotSocketError(QAbstractSocket::SocketError error)
{
    const QString text = _socket ? _socket->errorString() : QString();
    // On the raw wire the peer's hang-up ends a body, or a write.
    if (_httpWireRaw && !_protocolRaw && error == QAbstractSocket::RemoteHostClosedError) {
        if (_step == ESocketStep::WRITING) {
            recoverRawWrite();
            return;
        }
        if (_step == ESocketStep::AWAITING || _step == ESocketStep::IDLE) {
            rawConnectionEnded();
            return;
        }
    }
    const ESocketStep step = _step;
    const quint64 generation = _rawGeneration;
    emit signalError(text);
    // The listeners may have closed the transport or moved on meanwhile.
    if (_step != step || generation != _rawGeneration)
        return;
    switch (step) {
    case ESocketStep::OPENING:
        failOpen(text);
        return;
    case ESocketStep::CONNECTING:
        failRawSend(QStringLiteral("%1: %2").arg(
            _reconnecting ? QStringLiteral("Reconnect failed") : QStringLiteral("Connect failed"), text));
        return;
    case ESocketStep::WRITING:
        recoverRawWrite();
        return;
    default:
        return;
    }
}

void TCPTransport::slotRequestReadyRead()
{
    _nam->replyReadyRead(qobject_cast<QNetworkReply*>(sender()));
}

void TCPTransport::slotRequestFinished()
{
    _nam->replyFinished(qobject_cast<QNetworkReply*>(sender()));
}

void TCPTransport::slotRequestError(QNetworkReply::NetworkError code)
{
    _nam->replyError(qobject_cast<QNetworkReply*>(sender()), code);
}

// What a finished reply of the manager leads to: the bytes it brought, a
// follow-up GET while the bridge has nothing yet, or its failure.
void TCPTransport::namReplyEnded(int status, bool acceptable, const QString& content_type, const QString& error_text)
{
    if (!_rxBuffer.isEmpty()) {
        logDebug(QStringLiteral("[TCP] << write(): finished, total bytes=%1, httpStatus=%2, content-type=%3")
                     .arg(_rxBuffer.size())
                     .arg(status)
                     .arg(content_type));
        emit signalDataReady();
    } else if (acceptable) {
        logInfo(QStringLiteral("[TCP] << write(): empty body, httpStatus=%1").arg(status));
        if (!_protocolRaw && _followUpGet && !_receiveEndpoint.isEmpty()) {
            logDebug(QStringLiteral("[TCP] << write(): empty body + follow_up_get active, will GET ") + _baseUrl
                     + _receiveEndpoint);
            _nam->sendFollowUpGet();
        }
    } else {
        emit signalError(QStringLiteral("Request failed: %1").arg(error_text));
        logWarning(QStringLiteral("[TCP] << write(): error -> %1, httpStatus=%2").arg(error_text).arg(status));
    }
}

// ---------------------------------------------------------------------------

void TCPTransport::logDebug(const QString& text) const
{
    qDebug().noquote() << name() << text;
}

void TCPTransport::logInfo(const QString& text) const
{
    qInfo().noquote() << name() << text;
}

void TCPTransport::logWarning(const QString& text) const
{
    qWarning().noquote() << name() << text;
}

} // namespace ZData::Transport
