/*
 * Carries payloads to a bridge in one of three ways picked by the config: HTTP requests through
 * NamHttpEngine, HTTP requests through RawWireConnection, or a plain TCP byte stream through that
 * same RawWireConnection. setConfig() parses the parameters and syncEngine() pushes them into both
 * engines, so a changed setting counts only after a sync. init() must run before open(), which
 * needs the socket and the keep-alive timer. Received bytes from the engines meet in _rxBuffer,
 * are announced by signalDataReady and are taken out by readAll().
 */
#include "TCPTransport.h"

#include "core/common/ZAssert.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/transport/BridgePayloadCodec.h"
#include "core/managers/dm/transport/NamHttpEngine.h"
#include "core/managers/dm/transport/RawWireConnection.h"

#include <QDebug>
#include <QTimer>
#include <climits>
#include <utility>

namespace ZData::Transport {

namespace {

// Printable ASCII without blanks: nothing in it can end a request line or
// a header line, or split one into two.
bool isWireSafe(const QString& text)
{
    // The check runs over UTF-16 units, so a character outside ASCII fails too. The bounds leave
    // out the blank (0x20) and DEL (0x7F); an empty text passes.
    for (const QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool isSafeHeaderName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    // A byte above 0x7F is refused whether char is signed or not: as a signed value it is negative
    // and meets the first test, as an unsigned one it meets the second. The colon would end the
    // name early.
    for (char c : name)
        if (c <= 0x20 || c >= 0x7F || c == ':')
            return false;
    return true;
}

bool isSafeHeaderValue(const QByteArray& value)
{
    // Looser than the name check: blanks, colons and UTF-8 bytes may stand in a value. Only the
    // characters that end a line or a C string are refused, and an empty value passes.
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

// Unsigned number of ms from a config value; larger than an int can hold
// would wait forever, so it is clamped.
int msFromVariant(const QVariant& value)
{
    // For example 3000000000 becomes 2147483647, while 5000 stays as it is. The comparison is done
    // unsigned, before the cast, so the result is never negative. A text that is no number gives
    // 0.
    return int(qMin<uint>(value.toUInt(), uint(INT_MAX)));
}

} // namespace

TCPTransport::TCPTransport(QObject* parent)
    : ATransport(parent)
    , _nam(new NamHttpEngine(MAX_RESPONSE_HEAD_BYTES, MAX_RESPONSE_BYTES, this))
    , _raw(new RawWireConnection(MAX_RESPONSE_HEAD_BYTES, MAX_RESPONSE_BYTES, this))
{
    // Both engines are children of this object and live as long as it does, so these connections
    // need no undoing. Errors pass straight on to the transport's own signal and leave _state
    // alone; only opening, failing to open and giving up change it.
    connect(_nam, &NamHttpEngine::signalPayload, this, &TCPTransport::appendRx);
    connect(_nam, &NamHttpEngine::signalReplyEnded, this, &TCPTransport::namReplyEnded);
    connect(_nam, &NamHttpEngine::signalError, this, &TCPTransport::signalError);
    connect(_raw, &RawWireConnection::signalOpened, this, &TCPTransport::finishOpen);
    connect(_raw, &RawWireConnection::signalOpenFailed, this, &TCPTransport::failOpen);
    connect(_raw, &RawWireConnection::signalStreamBytes, this, &TCPTransport::streamBytes);
    connect(_raw, &RawWireConnection::signalResponse, this, &TCPTransport::rawResponse);
    connect(_raw, &RawWireConnection::signalGaveUp, this, [this] {
        // Closing comes first, so a listener of signalGaveUp finds the transport DISCONNECTED and
        // may call open() right away.
        close();
        emit signalGaveUp();
    });
    connect(_raw, &RawWireConnection::signalConnectionLost, this, &TCPTransport::signalConnectionLost);
    connect(_raw, &RawWireConnection::signalError, this, &TCPTransport::signalError);
    syncEngine();
}

TCPTransport::~TCPTransport()
{
    // Runs while the engines still exist, as children are deleted only after this destructor's
    // body. It emits the closing signals unless the state is DISCONNECTED already.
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
    _raw->init();

    // A repeated init() replaces the timer instead of adding a second one. The new timer is
    // stopped until finishOpen() starts it, and it takes the interval that is set at this moment.
    delete _keepAliveTimer;
    _keepAliveTimer = new QTimer(this);
    _keepAliveTimer->setSingleShot(false);
    _keepAliveTimer->setInterval(_keepAliveIntervalMs);
    connect(_keepAliveTimer, &QTimer::timeout, this, &TCPTransport::slotKeepAlive);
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

    // A parameter that is absent leaves the earlier value in place, here and for the others read
    // with contains(). Only the headers are rebuilt from nothing on every call.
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
        // An empty key is ignored and the previous one stays, since the key names the field that
        // carries the payload.
        if (!key.isEmpty())
            _payloadKey = key;
    }

    // Cleared even when the new config brings no headers, so none of an earlier config remain.
    _headers.clear();
    if (p.contains(HEADERS) && p.value(HEADERS).canConvert<QVariantMap>()) {
        const QVariantMap map = p.value(HEADERS).toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QByteArray header_name = it.key().toUtf8();
            const QByteArray header_value = it.value().toString().toUtf8();
            // A line break in a header would start a header of its own.
            if (!isSafeHeaderName(header_name) || !isSafeHeaderValue(header_value)) {
                // The name is percent-encoded for the log, so that a line break inside it cannot
                // start a log line of its own. The value is not logged.
                logWarning(QStringLiteral("[TCP] !! header refused: ") + QString::fromUtf8(header_name.toPercentEncoding()));
                continue;
            }
            _headers.append({header_name, header_value});
        }
    }

    if (p.contains(POST_MODE)) {
        // Spellings are compared in lower case. A mode that matches none of them falls back to
        // POST_RAW rather than keeping the earlier mode.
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
    // Only "get" in any case switches to GET; any other text means POST. The two options below
    // work alike, with "raw" as the one value that switches them on.
    if (p.contains(HTTP_METHOD))
        _httpGet = p.value(HTTP_METHOD).toString().toLower() == QLatin1String("get");
    if (p.contains(HTTP_WIRE))
        _httpWireRaw = p.value(HTTP_WIRE).toString().toLower() == QLatin1String("raw");
    if (p.contains(PROTOCOL))
        _protocolRaw = p.value(PROTOCOL).toString().toLower() == QLatin1String("raw");

    _state = DISCONNECTED;
    // RawWireConnection works from its own copy of the settings, so the fields set above reach it
    // only through this call.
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

RawHttpWire::TRequestFormat TCPTransport::requestFormat() const
{
    // The one place that turns the fields into a request format. Both the live raw connection and
    // rawHttpRequestBytes() use it, so they agree on how a request looks. The configured headers
    // are not set here; syncEngine() hands them to NamHttpEngine.
    RawHttpWire::TRequestFormat format;
    format.path = _endpoint.toUtf8();
    format.payloadKey = _payloadKey.toUtf8();
    format.get = _httpGet;
    format.postMode = _postMode;
    return format;
}

void TCPTransport::syncEngine()
{
    // Both engines get their settings whatever the mode, so write() can pick either without
    // preparing it. Call this after changing any field read here. _baseUrl is filled in by open(),
    // which therefore syncs once more.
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

    RawWireConnection::TSettings raw;
    raw.logName = settings.logName;
    // An address with a bad port leaves hasTarget false; the port then keeps its default of 80,
    // which means nothing without a target.
    if (const std::optional<HostPort> target = hostPort(_config.name)) {
        raw.host = target->host;
        raw.port = target->port;
        raw.hasTarget = true;
    }
    raw.format = requestFormat();
    // The same text that makes open() fail also goes to the raw connection, as its reason to
    // refuse requests.
    raw.refusal = unsafeConfigText();
    raw.timeoutMs = _timeoutMs;
    raw.protocolRaw = _protocolRaw;
    raw.httpWireRaw = _httpWireRaw;
    _raw->setSettings(raw);
}

QString TCPTransport::unsafeConfigText() const
{
    // The result is the first reason found, or an empty text when nothing is wrong. The address is
    // checked in every mode.
    if (!isWireSafe(_config.name))
        return QStringLiteral("Invalid characters in address");
    // A plain stream sends no request line and no payload key, so the endpoints and the key do not
    // matter there.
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
    // The last colon separates the port: "bridge:8080" gives host "bridge" and port 8080, and
    // "bridge" alone gives port 80. No value comes back when the text after the colon is no valid
    // port, as in "bridge:80a" or "bridge:70000".
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == name.size() - 1)
        return HostPort{name, 80};
    const QString port_text = name.mid(colon + 1);
    // Digits are checked one by one because toInt() would also accept a sign, as in "+80".
    for (const QChar c : port_text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int port = port_text.toInt(&ok, 10);
    // ok is false when the digits do not fit an int. Port 0 is refused as well, and the upper
    // bound makes the cast to quint16 lossless.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return HostPort{name.left(colon), quint16(port)};
}

void TCPTransport::open()
{
    // A second call while connecting or connected is ignored without a signal. After
    // CONNECTION_ERROR the call goes through, so a failed open can be repeated.
    if (_state == CONNECTING || _state == CONNECTED)
        return;
    if (_config.name.isEmpty()) {
        _state = CONNECTION_ERROR;
        emit signalError(QStringLiteral("TCP config not set"));
        return;
    }
    // init() makes the socket and the timer. Without them the call ends here, with the state
    // unchanged and before signalOpening.
    if (!Z_ASSERT(_raw->hasSocket()) || !Z_ASSERT_PTR(_keepAliveTimer))
        return;
    emit signalOpening();
    _state = CONNECTING;

    // Checked before anything is built from the address or sent to it. Listeners have already had
    // signalOpening by now, so the failure follows as signalError.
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
        // The engines were last given the _baseUrl of an earlier open, or an empty one, and need
        // the new one before the first request.
        syncEngine();
    }

    // The network access manager contacts nobody before the first request.
    if (!_protocolRaw && !_httpWireRaw) {
        finishOpen();
        return;
    }
    // Both raw modes connect a socket themselves and need a host and a port. This is told here,
    // before a connect is started.
    if (!hostPort(_config.name)) {
        _state = CONNECTION_ERROR;
        emit signalError(QStringLiteral("Bad host:port in name"));
        return;
    }
    // A socket that is already connected is taken over as it is, and signalOpened comes before
    // open() returns.
    if (_raw->isConnected()) {
        finishOpen();
        return;
    }
    // The outcome comes later, through finishOpen() or failOpen(); until then the state stays
    // CONNECTING and write() returns -1.
    _raw->connectForOpen();
}

void TCPTransport::finishOpen()
{
    // Reached from a raw connect as well as directly from open(). The raw connection stops
    // treating its work as an opening before any listener hears of the success.
    _raw->endOpening();
    // Set before signalOpened, so that a listener can call write() from its handler.
    _state = CONNECTED;
    if (_protocolRaw) {
        emit signalOpened();
        logInfo(QStringLiteral("[TCP] >> open(): CONNECTED (raw socket)"));
        return;
    }
    // The timer runs in both HTTP modes, though slotKeepAlive() sends nothing on the raw wire. A
    // running timer is left alone so its interval does not start over.
    if (!_keepAliveTimer->isActive())
        _keepAliveTimer->start();
    emit signalOpened();
    logInfo(QStringLiteral("[TCP] >> open(): CONNECTED"));
}

void TCPTransport::failOpen(const QString& error_text)
{
    // The failed connect is dropped before signalError, so a listener that calls open() again does
    // not meet its remains.
    _raw->abandonOpening();
    _state = CONNECTION_ERROR;
    emit signalError(QStringLiteral("Connect failed: %1").arg(error_text));
}

void TCPTransport::close()
{
    // Makes repeated calls harmless: the destructor, releaseNetwork() and the giving-up handler
    // can all call close() without checking first. CONNECTION_ERROR is not stopped here and is
    // closed like an open connection.
    if (_state == DISCONNECTED)
        return;
    // Sent while the state and _rxBuffer are still as they were, so a listener can take the unread
    // bytes with readAll() for the last time.
    emit signalClosing();
    if (_keepAliveTimer)
        _keepAliveTimer->stop();

    _rxBuffer.clear();
    _raw->close();
    _nam->dropCurrent();

    // Changed only after both engines have let go of their requests, and before signalClosed,
    // whose listeners then see the final state.
    _state = DISCONNECTED;
    emit signalClosed();
}

void TCPTransport::releaseNetwork()
{
    // The current request is dropped before the engine releases what it holds. If the transport is
    // closed already, only the release happens.
    close();
    _nam->release();
}

void TCPTransport::dropRequests()
{
    // Drops the work but not the connection state: the transport stays CONNECTED and the next
    // write() goes out. Unread bytes go too, so that the answer to a dropped request is not read
    // as part of the next one.
    _raw->dropRequests();
    _nam->dropCurrent();
    _rxBuffer.clear();
}

bool TCPTransport::isRequestInFlight() const
{
    // Speaks for the raw connection only; a request running in NamHttpEngine is not counted.
    return _raw->isRequestInFlight();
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
    // Hands the bytes over and leaves the buffer empty, so each byte is read once. namReplyEnded()
    // and rawResponse() test that emptiness, and bytes left unread would count as new data there.
    return std::exchange(_rxBuffer, QByteArray());
}

// ---------------------------------------------------------------------------
// Requests

qint64 TCPTransport::write(const QByteArray& payload)
{
    // No mode queues payloads for a transport that is not open; the caller has to wait for
    // signalOpened.
    if (_state != CONNECTED)
        return -1;
    if (_protocolRaw)
        return _raw->writeStream(payload);
    // The result is the payload size, not the size of the request built around it. It also comes
    // back for a request that is merely queued, so it does not mean the payload has arrived.
    if (_httpWireRaw)
        return _raw->send(payload);
    return _nam->send(payload) ? payload.size() : -1;
}

QByteArray TCPTransport::rawHttpRequestBytes(const HostPort& target, const QByteArray& payload) const
{
    // Builds the bytes from the current fields without sending them or touching the connection.
    return RawHttpWire::requestBytes(requestFormat(), target.host, target.port, payload);
}

void TCPTransport::slotHttpRequestTimeout()
{
    _raw->requestTimedOut();
}

void TCPTransport::slotKeepAlive()
{
    // Keep-alives belong to the NamHttpEngine mode alone. The timer also ticks on the raw HTTP
    // wire, where each request has a fresh connection and there is nothing to keep alive.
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
    // The flag tells whether a payload was found. Without one the whole body counts as device
    // bytes, so a bridge that answers with plain bytes works too.
    const QPair<bool, QByteArray> extracted = extractPayload(body, content_type);
    return extracted.first ? extracted.second : body;
}

void TCPTransport::appendRx(const QByteArray& bytes)
{
    // On overflow the older bytes give way to the new ones. With a limit of 100, 80 buffered and
    // 30 arriving make 110, so the 80 are dropped and 30 remain. If 120 arrive at once, they are
    // dropped as well and the buffer ends up empty.
    if (_rxBuffer.size() + bytes.size() > MAX_RESPONSE_BYTES) {
        logWarning(QStringLiteral("[TCP] !! receive buffer overflow, dropped bytes=%1").arg(_rxBuffer.size()));
        _rxBuffer.clear();
        if (bytes.size() > MAX_RESPONSE_BYTES)
            return;
    }
    _rxBuffer += bytes;
}

void TCPTransport::streamBytes(const QByteArray& bytes)
{
    // TCP keeps no message boundaries, so a piece may hold part of a message or several. It is
    // stored undecoded, and the reader has to put messages together.
    appendRx(bytes);
    emit signalDataReady();
}

// A whole raw-wire response: its device bytes. A body that ended with the
// connection is announced only when it holds something.
void TCPTransport::rawResponse(const QByteArray& body, const QString& content_type, bool chunked,
                               bool delimited_by_close)
{
    // The body is whole only now; decode it once, like any other.
    appendRx(payloadOrBody(body, content_type));
    // The total counts the whole buffer, including bytes of earlier responses not read yet.
    if (chunked)
        logInfo(QStringLiteral("[TCP] << raw HTTP: chunked body complete, total bytes=%1").arg(_rxBuffer.size()));
    // An empty body that did not end with the connection is still announced, so a listener must
    // expect readAll() to return nothing.
    if (!delimited_by_close || !_rxBuffer.isEmpty())
        emit signalDataReady();
}

void TCPTransport::slotSocketReadyRead()
{
    // The socket belongs to RawWireConnection. These slots only lead its events there, so the
    // handling exists once whichever way the event came.
    _raw->socketReadyRead();
}

void TCPTransport::slotSocketDisconnected()
{
    _raw->socketDisconnected();
}

void TCPTransport::slotSocketError(QAbstractSocket::SocketError error)
{
    _raw->socketError(error);
}

void TCPTransport::slotRequestReadyRead()
{
    // sender() names the reply only while the slot runs because of that reply's signal. On a
    // direct call it is null, and the engine gets a null pointer. The same holds for the two slots
    // below.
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
    // Bytes count before the outcome: a reply that brought some is announced as data even if it
    // ended with an error status, and no signalError follows.
    if (!_rxBuffer.isEmpty()) {
        logDebug(QStringLiteral("[TCP] << write(): finished, total bytes=%1, httpStatus=%2, content-type=%3")
                     .arg(_rxBuffer.size())
                     .arg(status)
                     .arg(content_type));
        emit signalDataReady();
    } else if (acceptable) {
        logInfo(QStringLiteral("[TCP] << write(): empty body, httpStatus=%1").arg(status));
        // An empty but acceptable answer is no error. With follow_up_get on and a receive endpoint
        // set, the data is then asked for separately; otherwise no signal goes out.
        if (!_protocolRaw && _followUpGet && !_receiveEndpoint.isEmpty()) {
            logDebug(QStringLiteral("[TCP] << write(): empty body + follow_up_get active, will GET ") + _baseUrl
                     + _receiveEndpoint);
            _nam->sendFollowUpGet();
        }
    } else {
        emit signalError(QStringLiteral("Request failed: %1").arg(error_text));
        // Both texts are filled in by a single arg() call. In chained calls, a "%1" inside the
        // error text would be taken for a placeholder by the second call.
        logWarning(QStringLiteral("[TCP] << write(): error -> %1, httpStatus=%2")
                       .arg(error_text, QString::number(status)));
    }
}

// ---------------------------------------------------------------------------

void TCPTransport::logDebug(const QString& text) const
{
    // noquote() prints the texts as they are, without the quotation marks and escapes that QDebug
    // puts around a QString. The name in front tells several transports apart in one log.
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
