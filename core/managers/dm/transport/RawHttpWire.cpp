#include "RawHttpWire.h"

#include "BridgePayloadCodec.h"

#include <QList>
#include <utility>

namespace ZData::Transport {

namespace {

// Digits only, no sign, no prefix; -1 when the text is none, or the value
// passes limit (limit + 1 then).
qint64 parseNumber(const QByteArray& text, int base, qint64 limit)
{
    if (text.isEmpty())
        return -1;
    qint64 value = 0;
    for (char c : text) {
        const int digit = base == 16 ? BridgePayloadCodec::hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return -1;
        value = value * base + digit;
        if (value > limit)
            value = limit + 1; // stays put: no overflow however long the text
    }
    return value;
}

} // namespace

RawHttpWire::RawHttpWire(int max_head_bytes, int max_body_bytes)
    : _maxHeadBytes(max_head_bytes)
    , _maxBodyBytes(max_body_bytes)
{
}

QByteArray RawHttpWire::requestBytes(const TRequestFormat& format, const QString& host, quint16 port,
                                     const QByteArray& payload)
{
    if (!format.get && format.postMode == POST_MULTIPART)
        return QByteArray();
    const QByteArray path = format.path.isEmpty() ? QByteArrayLiteral("/") : format.path;
    const QByteArray& key = format.payloadKey;
    QByteArray out;
    if (format.get) {
        const QByteArray value = BridgePayloadCodec::queryValue(format.postMode, payload);
        out += "GET " + path + '?' + key + '=' + value + " HTTP/1.1\r\n";
    } else {
        out += "POST " + path + " HTTP/1.1\r\n";
    }
    out += "Host: " + host.toUtf8();
    if (port != 80 && port != 443)
        out += ':' + QByteArray::number(port);
    out += "\r\n";
    out += "User-Agent: Go-http-client/1.1\r\n"
           "Accept: */*\r\n"
           "Accept-Encoding: identity\r\n"
           "Connection: keep-alive\r\n";
    if (format.get)
        return out + "\r\n";

    const BridgePayloadCodec::TBody body = BridgePayloadCodec::postBody(format.postMode, key, payload);
    out += "Content-Type: " + body.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.body.size()) + "\r\n\r\n";
    return out + body.body;
}

void RawHttpWire::reset()
{
    _result = EResult::INCOMPLETE;
    _phase = PHASE_HEAD;
    _contentLength = -1;
    _chunked = false;
    _chunkRemaining = 0;
    _cutOffBytes = 0;
    _headBuffer.clear();
    _bodyBuffer.clear();
    _contentType.clear();
    _body.clear();
    _failure.clear();
}

RawHttpWire::EResult RawHttpWire::fail(const QString& why)
{
    _failure = why;
    _result = EResult::BROKEN;
    return _result;
}

RawHttpWire::EResult RawHttpWire::feed(const QByteArray& bytes)
{
    // A response that has ended, one way or the other, takes nothing more:
    // what follows a broken part is never read as if it were sound.
    if (_result != EResult::INCOMPLETE)
        return _result;

    if (_phase < PHASE_BODY) {
        _headBuffer += bytes;
        const int head_end = _headBuffer.indexOf("\r\n\r\n");
        // The limit is on the head and its blank line, however they arrived:
        // without an end yet, the end can only lie beyond what is here.
        if (head_end < 0 ? _headBuffer.size() > _maxHeadBytes : head_end + 4 > _maxHeadBytes) {
            _result = EResult::TOO_LARGE;
            return _result;
        }
        if (head_end < 0)
            return _result;
        const QByteArray head = _headBuffer.left(head_end);
        _bodyBuffer = _headBuffer.mid(head_end + 4);
        _headBuffer.clear();
        _phase = PHASE_BODY;
        if (parseHead(head) != EResult::INCOMPLETE)
            return _result;
    } else {
        _bodyBuffer += bytes;
    }

    // Only a body that ends with the connection is all of the buffer; a
    // length was checked with the head, and chunks are checked decoded.
    if (!_chunked && _contentLength < 0 && _bodyBuffer.size() > _maxBodyBytes) {
        _result = EResult::TOO_LARGE;
        return _result;
    }
    _result = _chunked ? readChunks() : readBody();
    return _result;
}

RawHttpWire::EResult RawHttpWire::parseHead(const QByteArray& head)
{
    _contentLength = -1;
    _contentType.clear();
    QByteArray bad_length;
    bool length_given = false;
    const QList<QByteArray> lines = head.split('\n');
    // The status line is not examined: any status delivers its body.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon < 1)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            length_given = true;
            _contentLength = parseNumber(value, 10, _maxBodyBytes);
            bad_length = _contentLength < 0 ? value : QByteArray();
        } else if (name == "content-type") {
            _contentType = QString::fromLatin1(value);
        } else if (name == "transfer-encoding") {
            if (value.toLower().contains("chunked") && !_chunked) {
                _chunked = true;
                if (_chunkedNotice)
                    _chunkedNotice();
            }
        }
    }
    // Chunks win over a length, whatever the length says.
    if (_chunked) {
        _contentLength = -1;
        return _result;
    }
    if (length_given && _contentLength < 0)
        return fail(QStringLiteral("invalid Content-Length: ") + QString::fromLatin1(bad_length));
    if (_contentLength > _maxBodyBytes)
        _result = EResult::TOO_LARGE;
    return _result;
}

RawHttpWire::EResult RawHttpWire::readBody()
{
    // Without a length the body ends with the connection.
    if (_contentLength < 0 || _bodyBuffer.size() < _contentLength)
        return EResult::INCOMPLETE;
    _body = _bodyBuffer.left(int(_contentLength));
    _bodyBuffer.clear();
    return EResult::COMPLETE;
}

RawHttpWire::EResult RawHttpWire::readChunks()
{
    for (;;) {
        if (_chunkRemaining == 0) {
            // A size line is held to the head's limit, like the head.
            const int line_end = _bodyBuffer.indexOf("\r\n");
            if (line_end < 0)
                return _bodyBuffer.size() > _maxHeadBytes + 1 ? EResult::TOO_LARGE : EResult::INCOMPLETE;
            if (line_end > _maxHeadBytes)
                return EResult::TOO_LARGE;
            const QByteArray line = _bodyBuffer.left(line_end).trimmed();
            _bodyBuffer.remove(0, line_end + 2);
            // Extensions after ';' are ignored.
            const int semicolon = line.indexOf(';');
            const QByteArray size_text = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
            const qint64 size = parseNumber(size_text, 16, _maxBodyBytes);
            if (size < 0)
                return fail(QStringLiteral("invalid chunk size: ") + QString::fromLatin1(line));
            if (size > _maxBodyBytes - _body.size())
                return EResult::TOO_LARGE;
            if (size == 0) // trailer lines are not read
                return EResult::COMPLETE;
            _chunkRemaining = size;
        }
        if (_bodyBuffer.size() < _chunkRemaining + 2)
            return EResult::INCOMPLETE;
        if (_bodyBuffer.mid(int(_chunkRemaining), 2) != "\r\n")
            return fail(QStringLiteral("chunk data not followed by CRLF"));
        _body += _bodyBuffer.left(int(_chunkRemaining));
        _bodyBuffer.remove(0, int(_chunkRemaining) + 2);
        _chunkRemaining = 0;
    }
}

RawHttpWire::EResult RawHttpWire::connectionClosed()
{
    if (_result != EResult::INCOMPLETE || _phase < PHASE_BODY || _contentLength >= 0)
        return _result;
    if (_chunked) {
        // The last chunk never came: these are not the device's bytes.
        _cutOffBytes = _body.size() + _bodyBuffer.size();
        _body.clear();
        _bodyBuffer.clear();
        _result = EResult::CUT_OFF;
        return _result;
    }
    _body = std::exchange(_bodyBuffer, QByteArray());
    _result = EResult::COMPLETE;
    return _result;
}

} // namespace ZData::Transport
