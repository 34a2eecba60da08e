#include "TCPTransport.h"

#include "core/common/ZAssert.h"
#include "core/managers/TLinkTiming.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <climits>
#include <utility>

namespace ZData::Transport {

namespace {

// What a socket says when a connect or a write took too long.
const char* const TIMED_OUT_TEXT = "Socket operation timed out";

const char* const PING_PATH = "/ping";

bool isAcceptableStatus(int status)
{
    return (status >= 200 && status <= 399) || status == 404;
}

QString hexPreview(const QByteArray& bytes, int count)
{
    return QString::fromLatin1(bytes.left(count).toHex(' '));
}

QByteArray base64Url(const QByteArray& payload)
{
    return payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

int base64Digit(char c, bool url_safe)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == (url_safe ? '-' : '+'))
        return 62;
    if (c == (url_safe ? '_' : '/'))
        return 63;
    return -1;
}

// Characters outside the alphabet (the padding too) are skipped.
QByteArray decodeBase64Lenient(const QByteArray& text, bool url_safe)
{
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (char c : text) {
        const int d = base64Digit(c, url_safe);
        if (d < 0)
            continue;
        bits = (bits << 6) | quint32(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xFF));
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Non-digits are skipped; digits pair from the end, so with an odd count
// the first digit alone forms the first byte.
QByteArray decodeHexLenient(const QByteArray& text)
{
    QByteArray digits;
    for (char c : text)
        if (hexDigit(c) >= 0)
            digits.append(c);
    QByteArray out((digits.size() + 1) / 2, '\0');
    int o = out.size() - 1;
    for (int i = digits.size() - 1; i >= 0; i -= 2, --o) {
        int value = hexDigit(digits.at(i));
        if (i > 0)
            value |= hexDigit(digits.at(i - 1)) << 4;
        out[o] = char(value);
    }
    return out;
}

bool isHexText(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (hexDigit(c) < 0)
            return false;
    return true;
}

// Every hex digit is a base64 character too, so hex is told apart first:
// after a request posted in hex, a text of hex digits is hex; otherwise a
// text of an even number of hex digits is (a device frame in base64 starts
// with "q", never a hex digit). Then URL-safe base64, standard base64, and
// hex again. A text holding a character of the other base64 alphabet is
// not tried with this one: skipping "+" and "/" as foreign would shift
// every later bit and give wrong bytes instead of no bytes.
QByteArray decodeValue(const QByteArray& text, bool hex_posted)
{
    if (isHexText(text) && (hex_posted || text.size() % 2 == 0))
        return decodeHexLenient(text);
    QByteArray bytes;
    if (!text.contains('+') && !text.contains('/'))
        bytes = decodeBase64Lenient(text, true);
    if (bytes.isEmpty() && !text.contains('-') && !text.contains('_'))
        bytes = decodeBase64Lenient(text, false);
    if (bytes.isEmpty())
        bytes = decodeHexLenient(text);
    return bytes;
}

bool looksLikeJsonText(const QByteArray& body)
{
    for (char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126)))
            return false;
    }
    return body.trimmed().startsWith('{');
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
{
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
    delete _manager;
    _manager = nullptr;
}

bool TCPTransport::init()
{
    delete _manager;
    _manager = new QNetworkAccessManager(this);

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
}

TTransportConfig TCPTransport::config() const
{
    return _config;
}

void TCPTransport::setTimeout(int ms)
{
    _timeoutMs = ms;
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

    if (_reply)
        dropReply(_reply);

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
    if (_reply)
        dropReply(_reply);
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

QNetworkRequest TCPTransport::buildRequest() const
{
    QNetworkRequest request;
    request.setRawHeader("User-Agent", "Go-http-client/1.1");
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& header : _headers)
        request.setRawHeader(header.first, header.second);
    request.setTransferTimeout(_timeoutMs);
    return request;
}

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

    if (!Z_ASSERT_PTR(_manager))
        return -1;
    QNetworkRequest request = buildRequest();
    QUrl url(_baseUrl + _endpoint);
    const QByteArray key = _payloadKey.toUtf8();
    QByteArray body;
    if (_httpGet) {
        const QByteArray value = _postMode == POST_FORM_HEX ? payload.toHex() : base64Url(payload);
        QUrlQuery query(url);
        query.addQueryItem(_payloadKey, QString::fromLatin1(value));
        url.setQuery(query);
    } else {
        switch (_postMode) {
        case POST_JSON_BASE64:
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            body = "{\"" + key + "\":\"" + payload.toBase64() + "\"}";
            break;
        case POST_FORM_BASE64:
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            body = key + '=' + base64Url(payload).toPercentEncoding();
            break;
        case POST_FORM_HEX:
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            body = key + '=' + payload.toHex();
            break;
        case POST_MULTIPART: {
            const QByteArray boundary =
                "----QuenlinBoundary" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
            request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
            body = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"" + key
                   + "\"; filename=\"data.bin\"\r\n" + "Content-Type: application/octet-stream\r\n\r\n" + payload
                   + "\r\n--" + boundary + "--\r\n";
            break;
        }
        default:
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
            body = payload;
            break;
        }
    }
    request.setUrl(url);

    if (_reply)
        dropReply(_reply);

    const QString preview = hexPreview(payload, 32);
    if (_httpGet)
        logDebug(QStringLiteral("[TCP] >> write(): GET %1, bytes=%2, payload_preview=%3")
                     .arg(url.toString(QUrl::FullyEncoded))
                     .arg(payload.size())
                     .arg(preview));
    else
        logDebug(QStringLiteral("[TCP] >> write(): POST %1%2, bytes=%3, payload_preview=%4")
                     .arg(_baseUrl, _endpoint)
                     .arg(payload.size())
                     .arg(preview));

    QNetworkReply* reply = _httpGet ? _manager->get(request) : _manager->post(request, body);
    watchReply(reply);
    return payload.size();
}

void TCPTransport::watchReply(QNetworkReply* reply)
{
    _reply = reply;
    _firstChunkPending = true;
    reply->setReadBufferSize(MAX_RESPONSE_BYTES);
    connect(reply, &QObject::destroyed, this, [this, reply] {
        _replyBodies.remove(reply);
        if (_reply == reply)
            _reply = nullptr;
    });
    connect(reply, &QNetworkReply::finished, this, &TCPTransport::slotRequestFinished);
    connect(reply, &QNetworkReply::readyRead, this, &TCPTransport::slotRequestReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &TCPTransport::slotRequestError);
}

// A reply given up on purpose: its cancellation is no failure to report.
void TCPTransport::dropReply(QNetworkReply* reply)
{
    disconnect(reply, nullptr, this, nullptr);
    _replyBodies.remove(reply);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    if (_reply == reply)
        _reply = nullptr;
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
    if (!isOpen() || _protocolRaw || _httpWireRaw || !_manager)
        return;
    QNetworkRequest request = buildRequest();
    request.setUrl(QUrl(_baseUrl + QLatin1String(PING_PATH)));
    QNetworkReply* reply = _manager->get(request);
    // The body is not wanted; do not let a chatty peer fill memory with it.
    reply->setReadBufferSize(MAX_RESPONSE_HEAD_BYTES);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && !isAcceptableStatus(status)) {
            emit signalError(QStringLiteral("Keep-alive failed"));
            logWarning(QStringLiteral("[TCP] << keep-alive failed, httpStatus=%1: %2").arg(status).arg(reply->errorString()));
        }
        reply->deleteLater();
    });
}

// ---------------------------------------------------------------------------
// Replies

QPair<bool, QByteArray> TCPTransport::extractPayload(const QByteArray& body, const QString& content_type) const
{
    const QString type = content_type.toLower();
    const QList<QByteArray> keys{_payloadKey.toUtf8(), "data", "payload", "cmd", "bytes", "buffer"};
    // Requests go out in hex with this mode (POST and GET alike).
    const bool hex_posted = _postMode == POST_FORM_HEX;

    const bool try_json = type.contains(QLatin1String("json")) || looksLikeJsonText(body);
    if (try_json) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            const QJsonObject object = doc.object();
            for (const QByteArray& key : keys) {
                const QJsonValue value = object.value(QString::fromUtf8(key));
                if (!value.isString())
                    continue;
                const QByteArray bytes = decodeValue(value.toString().toLatin1(), hex_posted);
                if (!bytes.isEmpty())
                    return {true, bytes};
            }
        }
    }

    if (type.contains(QLatin1String("x-www-form-urlencoded")) || type.contains(QLatin1String("text"))) {
        const QList<QByteArray> parts = body.split('&');
        for (const QByteArray& part : parts) {
            const int eq = part.indexOf('=');
            if (eq < 1)
                continue;
            const QByteArray field = QByteArray::fromPercentEncoding(part.left(eq));
            if (!keys.contains(field))
                continue;
            const QByteArray bytes = decodeValue(QByteArray::fromPercentEncoding(part.mid(eq + 1)), hex_posted);
            if (!bytes.isEmpty())
                return {true, bytes};
        }
    }
    return {false, QByteArray()};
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
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty())
        return;

    // Pieces are kept whole until the reply has finished: half a JSON text
    // decodes to nothing, or to the wrong bytes.
    QByteArray& body = _replyBodies[reply];
    if (body.size() + bytes.size() > MAX_RESPONSE_BYTES) {
        logWarning(QStringLiteral("[TCP] << write(): reply larger than %1 bytes, dropped").arg(MAX_RESPONSE_BYTES));
        dropReply(reply);
        emit signalError(QStringLiteral("Response too large"));
        return;
    }
    body += bytes;

    const QString preview = hexPreview(bytes, 32);
    if (_firstChunkPending) {
        _firstChunkPending = false;
        QStringList raw_headers;
        const QList<QNetworkReply::RawHeaderPair> pairs = reply->rawHeaderPairs();
        for (const auto& pair : pairs)
            raw_headers << QString::fromLatin1(pair.first + ": " + pair.second);
        logDebug(QStringLiteral("[TCP] << write(): readyRead bytes=%1, content-type=%2, preview=%3, headers=[%4]")
                     .arg(bytes.size())
                     .arg(QString::fromLatin1(reply->rawHeader("Content-Type")), preview,
                          raw_headers.join(QStringLiteral("; "))));
    }
    logInfo(QStringLiteral("[TCP] << write(): chunk readyRead bytes=%1, preview=%2, startsWithFrameStart=%3")
                .arg(bytes.size())
                .arg(preview)
                .arg(bytes.at(0) == char(0xAA) ? QStringLiteral("true") : QStringLiteral("false")));
}

void TCPTransport::slotRequestFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool acceptable = isAcceptableStatus(status);
    const QString content_type = QString::fromLatin1(reply->rawHeader("Content-Type"));

    QByteArray body = _replyBodies.take(reply);
    const QByteArray rest = reply->readAll();
    if (body.size() + rest.size() <= MAX_RESPONSE_BYTES)
        body += rest;
    // A network failure mid-body leaves it incomplete; an HTTP error status
    // still comes with a whole body.
    const int error = int(reply->error());
    const bool whole = error == QNetworkReply::NoError || (error >= 201 && error <= 299) || (error >= 401 && error <= 499);
    if (!body.isEmpty()) {
        if (whole)
            appendRx(payloadOrBody(body, content_type));
        else
            logWarning(QStringLiteral("[TCP] << write(): incomplete body dropped, bytes=%1, err=%2")
                           .arg(body.size())
                           .arg(reply->errorString()));
    }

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
            sendFollowUpGet();
        }
    } else {
        emit signalError(QStringLiteral("Request failed: %1").arg(reply->errorString()));
        logWarning(QStringLiteral("[TCP] << write(): error -> %1, httpStatus=%2").arg(reply->errorString()).arg(status));
    }

    disconnect(reply, nullptr, this, nullptr);
    _replyBodies.remove(reply);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    if (_reply == reply)
        _reply = nullptr;
}

void TCPTransport::slotRequestError(QNetworkReply::NetworkError code)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    const QString text = reply ? reply->errorString() : QString();
    if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::RemoteHostClosedError) {
        logInfo(QStringLiteral("[TCP] << write(): non-fatal network error -> ") + text);
    } else {
        emit signalError(QStringLiteral("Network error: %1").arg(text));
        logWarning(QStringLiteral("[TCP] << write(): network error -> ") + text);
    }
    if (reply && _reply == reply)
        _reply = nullptr;
}

void TCPTransport::sendFollowUpGet()
{
    if (!Z_ASSERT_PTR(_manager))
        return;
    QNetworkRequest request = buildRequest();
    QUrl url(_baseUrl + _receiveEndpoint);
    if (!_receiveQuery.isEmpty())
        url.setQuery(_receiveQuery);
    request.setUrl(url);
    if (_reply)
        dropReply(_reply);
    logDebug(QStringLiteral("[TCP] >> follow-up GET: ") + url.toString(QUrl::FullyEncoded));
    watchReply(_manager->get(request));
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
