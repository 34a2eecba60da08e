/*
 * Carries payloads between HTTP requests and the fake instrument. handle() has decodePayload()
 * pull the bytes out of a request, feeds them to the instrument and gives the output to reply(),
 * which picks body encoding and framing. Output not yet delivered collects in _pending, which the
 * next undeferred payload answer or a poll of the receive path empties. Settings may change from a
 * test's thread, so they are guarded by _mutex; the instrument, _pending and _feeding stay on the
 * server thread and need no lock.
 */
#include "FakeHttpBridge.h"

#include "FakeFrameCodec.h"
#include "FakeInstrument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace TestSupport {

namespace {

const QByteArray RECEIVE_PATH = "/api/receive";
const QByteArray PING_PATH = "/ping";

// Unpadded, so no '=' lands inside a form value: the single byte FF becomes "_w", where plain
// base64 gives "/w==".
QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool isLowerHex(const QByteArray& text)
{
    // Empty text and odd lengths are not hex, and neither are capitals: "0a" passes, "0A" is left
    // to the base64 branch.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Form fields and query items carry hex or base64url; a frame's hex never
// reads as base64url of the same length, so the shape tells them apart.
QByteArray decodeText(const QByteArray& text)
{
    // Hex must be tried first because its digits are base64 letters too: "abcd" gives the two
    // bytes AB CD here, but would give three as base64url.
    if (isLowerHex(text))
        return QByteArray::fromHex(text);
    // Characters outside the base64url alphabet are skipped, not reported, so decoding text cannot
    // fail.
    return QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding);
}

bool formField(const QByteArray& body, const QByteArray& key, QByteArray& value)
{
    const QList<QByteArray> parts = body.split('&');
    for (const QByteArray& part : parts) {
        // Splits at the first '=', so later ones stay in the value, and a part with an empty name
        // never matches. The first matching field wins; value is left alone when there is none.
        const int eq = part.indexOf('=');
        if (eq > 0 && QByteArray::fromPercentEncoding(part.left(eq)) == key) {
            value = QByteArray::fromPercentEncoding(part.mid(eq + 1));
            return true;
        }
    }
    return false;
}

bool multipartField(const QByteArray& body, const QByteArray& content_type, const QByteArray& key,
                    QByteArray& value)
{
    const int at = content_type.indexOf("boundary=");
    if (at < 0)
        return false;
    QByteArray boundary = content_type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    int start = body.indexOf(delimiter);
    while (start >= 0) {
        int part_begin = start + delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body, so the key was not
        // among the parts.
        if (body.mid(part_begin, 2) == "--")
            return false;
        part_begin += 2; // CRLF after the delimiter
        // The CRLF in front of a delimiter belongs to the delimiter. Searching for both together
        // keeps it out of the value, while a CRLF that ends the payload itself is preserved.
        const int next = body.indexOf("\r\n" + delimiter, part_begin);
        if (next < 0)
            return false;
        const QByteArray part = body.mid(part_begin, next - part_begin);
        const int head_end = part.indexOf("\r\n\r\n");
        // The closing quote is part of the match, so the key "data" does not pick up a part named
        // "data2".
        if (head_end >= 0 && part.left(head_end).contains("name=\"" + key + "\"")) {
            value = part.mid(head_end + 4);
            return true;
        }
        // Steps over the CRLF so that start points at the delimiter again, as the top of the loop
        // expects.
        start = next + 2;
    }
    return false;
}

} // namespace

FakeHttpBridge::FakeHttpBridge(const FakeDeviceModel& model, QObject* parent)
    : QObject(parent)
{
    // Built on the server thread so that the instrument and its write timer belong to the thread
    // that later calls feed(). It gets no parent, since Qt does not allow one from another thread;
    // the destructor deletes it.
    _server.runOnServerThread([this, model] {
        _instrument = new FakeInstrument(model);
        // Writes outside feed() (delayed pieces) wait for the next poll.
        connect(_instrument, &FakeInstrument::signalReplyWritten, _instrument, [this](const QByteArray& bytes) {
            // The signal also fires for bytes that feed() is about to return. Without this test
            // handle() would queue those twice.
            if (!_feeding)
                _pending += bytes;
        });
    });
    _server.setHandler([this](const LoopbackHttpServer::Request& request) { return handle(request); });
}

FakeHttpBridge::~FakeHttpBridge()
{
    // The handler goes first, so that no new request is passed to handle() once the instrument is
    // being deleted. The deletion runs on the server thread because a QTimer must be stopped in
    // its own thread.
    _server.setHandler({});
    _server.runOnServerThread([this] {
        delete _instrument;
        _instrument = nullptr;
    });
}

bool FakeHttpBridge::listen(quint16 port, int backlog)
{
    return _server.listen(port, backlog);
}

void FakeHttpBridge::setFraming(Framing framing)
{
    QMutexLocker lock(&_mutex);
    _framing = framing;
}

void FakeHttpBridge::setEncoding(Encoding encoding)
{
    QMutexLocker lock(&_mutex);
    _encoding = encoding;
}

void FakeHttpBridge::setChunkSizes(const QList<int>& sizes)
{
    QMutexLocker lock(&_mutex);
    _chunk_sizes = sizes;
}

void FakeHttpBridge::setWireSplit(int piece_bytes, int pause_ms)
{
    // Both values change under one lock, so a reply cannot combine a new piece size with an old
    // pause.
    QMutexLocker lock(&_mutex);
    _split_bytes = piece_bytes;
    _split_pause_ms = pause_ms;
}

void FakeHttpBridge::setDeferReplies(bool defer)
{
    QMutexLocker lock(&_mutex);
    _defer = defer;
}

void FakeHttpBridge::setPayloadKey(const QByteArray& key)
{
    QMutexLocker lock(&_mutex);
    _key = key;
}

void FakeHttpBridge::delayAnswer(quint16 command, int skip, bool stall)
{
    // Replaces any delay still waiting to happen. With skip 2, two matching requests are answered
    // normally and the third is delayed; a negative skip counts as 0.
    QMutexLocker lock(&_mutex);
    _delay_command = command;
    _delay_skip = qMax(0, skip);
    _delay_stall = stall;
}

int FakeHttpBridge::releaseHeldAnswers()
{
    return _server.releaseHeldResponses();
}

int FakeHttpBridge::delayedAnswers() const
{
    QMutexLocker lock(&_mutex);
    return _delayed;
}

void FakeHttpBridge::withInstrument(const std::function<void(FakeInstrument&)>& fn)
{
    // fn is captured by reference, and receivedFrames() reads its result right afterwards, so both
    // rely on this call returning only once fn has run. fn is not called when there is no
    // instrument.
    _server.runOnServerThread([this, &fn] {
        if (_instrument)
            fn(*_instrument);
    });
}

QVector<FakeFrame> FakeHttpBridge::receivedFrames()
{
    QVector<FakeFrame> frames;
    withInstrument([&frames](FakeInstrument& device) { frames = device.receivedFrames(); });
    return frames;
}

QList<QByteArray> FakeHttpBridge::payloads() const
{
    QMutexLocker lock(&_mutex);
    return _payloads;
}

bool FakeHttpBridge::decodePayload(const LoopbackHttpServer::Request& request, QByteArray& payload) const
{
    QByteArray key;
    {
        // The key is copied so that decoding runs unlocked. The mutex is not recursive: handle()
        // must not hold it when calling this method or reply().
        QMutexLocker lock(&_mutex);
        key = _key;
    }
    if (request.method == "GET") {
        const QByteArray text = request.queryItem(key);
        if (text.isEmpty())
            return false;
        payload = decodeText(text);
        return true;
    }
    if (request.method != "POST")
        return false;
    const QByteArray content_type = request.header("Content-Type").toLower();
    if (content_type.isEmpty() || content_type.contains("octet-stream")) {
        payload = request.body;
        return true;
    }
    if (content_type.contains("json")) {
        // Malformed JSON gives an empty document, whose missing member is not a string, so it ends
        // in the same failure as an absent key.
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        const QJsonValue value = doc.object().value(QString::fromUtf8(key));
        if (!value.isString())
            return false;
        payload = QByteArray::fromBase64(value.toString().toLatin1());
        return true;
    }
    QByteArray text;
    if (content_type.contains("x-www-form-urlencoded") && formField(request.body, key, text)) {
        payload = decodeText(text);
        return true;
    }
    // The header is read again because the copy above is lower-cased and boundaries are
    // case-sensitive.
    if (content_type.contains("multipart/form-data"))
        return multipartField(request.body, request.header("Content-Type"), key, payload);
    return false;
}

LoopbackHttpServer::Response FakeHttpBridge::handle(const LoopbackHttpServer::Request& request)
{
    if (request.path == PING_PATH)
        return LoopbackHttpServer::Response::withLength(200, "text/plain", QByteArray());
    // Must come before decodePayload(), which would look for a payload in this GET too. The
    // exchange empties _pending, so each byte is handed out once; with nothing waiting the poll
    // gets an empty 200.
    if (request.method == "GET" && request.path == RECEIVE_PATH)
        return reply(std::exchange(_pending, QByteArray()));

    QByteArray payload;
    if (!decodePayload(request, payload))
        return LoopbackHttpServer::Response::withLength(400, "text/plain", "cannot find the payload");
    bool defer = false;
    {
        QMutexLocker lock(&_mutex);
        _payloads.append(payload);
        defer = _defer;
    }
    if (!_instrument)
        return LoopbackHttpServer::Response::withLength(503, "text/plain", QByteArray());
    _feeding = true;
    const QByteArray written = _instrument->feed(payload);
    _feeding = false;
    // Appended behind delayed pieces that arrived since the last answer, so the host sees the
    // instrument's bytes in the order they were written.
    _pending += written;
    // Leaves before the delay logic, so deferred requests neither use up a skip nor get held.
    if (defer)
        return reply(QByteArray());
    LoopbackHttpServer::Response response = reply(std::exchange(_pending, QByteArray()));

    bool carries_command = false;
    {
        QMutexLocker lock(&_mutex);
        if (_delay_skip >= 0) {
            // A separate codec, so the instrument's own partial input is not disturbed. Only what
            // can be decoded from this payload alone is compared.
            FakeFrameCodec codec;
            for (const FakeFrameCodec::Result& r : codec.decode(payload))
                carries_command = carries_command || r.frame.command == _delay_command;
        }
        // The decrement happens only for matching requests. With a skip of 1 the first match sees
        // 1 and leaves 0; the second sees 0, is delayed and leaves -1, which disarms the delay.
        // Two matching frames in one payload count once.
        if (carries_command && _delay_skip-- == 0) {
            ++_delayed;
            // The response above has already emptied _pending, so the bytes of a stalled answer
            // are lost; they do not turn up in a later poll.
            if (_delay_stall)
                return LoopbackHttpServer::Response::stalled();
            response.hold = true;
        }
    }
    return response;
}

LoopbackHttpServer::Response FakeHttpBridge::reply(const QByteArray& bytes) const
{
    QMutexLocker lock(&_mutex);
    QByteArray content_type = "application/octet-stream";
    QByteArray body = bytes;
    // No bytes means an empty octet-stream body whatever the encoding, not a JSON object or form
    // with an empty value. For the bytes "Hi" and the default key, JsonBase64 gives
    // {"data":"SGk="}, the base64url forms data=SGk and FormHex data=4869.
    if (!bytes.isEmpty()) {
        switch (_encoding) {
        case Encoding::Raw:
            break;
        case Encoding::JsonBase64:
            content_type = "application/json";
            body = "{\"" + _key + "\":\"" + bytes.toBase64() + "\"}";
            break;
        case Encoding::JsonBase64Url:
            content_type = "application/json";
            body = "{\"" + _key + "\":\"" + base64Url(bytes) + "\"}";
            break;
        case Encoding::FormBase64Url:
            content_type = "application/x-www-form-urlencoded";
            body = _key + '=' + base64Url(bytes);
            break;
        case Encoding::FormHex:
            content_type = "application/x-www-form-urlencoded";
            body = _key + '=' + bytes.toHex();
            break;
        case Encoding::TextForm:
            content_type = "text/plain";
            body = _key + '=' + base64Url(bytes);
            break;
        }
    }
    LoopbackHttpServer::Response response;
    switch (_framing) {
    case Framing::ContentLength:
        response = LoopbackHttpServer::Response::withLength(200, content_type, body);
        break;
    case Framing::Chunked:
        response = LoopbackHttpServer::Response::chunked(200, content_type, body, _chunk_sizes);
        break;
    case Framing::CloseDelimited:
        response = LoopbackHttpServer::Response::closeDelimited(200, content_type, body);
        break;
    }
    // Independent of the framing chosen above: the split cuts the bytes on the wire, while chunk
    // sizes shape the HTTP body.
    if (_split_bytes > 0)
        response.splitEvery(_split_bytes);
    response.pauseMs = _split_pause_ms;
    return response;
}

} // namespace TestSupport
