#pragma once

#include "core/managers/dm/transport/BridgePayloadCodec.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ZData::Transport {

// The HTTP/1.1 of the raw wire, over bytes only (no socket): the request
// that carries one payload, and the parser of the one response that answers
// it. A response body is delimited by its Content-Length, by chunks, or by
// the end of the connection.
//
// Anything that cannot be read as such a response (a length that is no
// number, a bad chunk-size line, chunk data not followed by CRLF) fails the
// response as a whole, however its bytes were split.
class RawHttpWire {
public:
    enum EPostMode {
        POST_RAW = BridgePayloadCodec::POST_RAW,
        POST_JSON_BASE64 = BridgePayloadCodec::POST_JSON_BASE64,
        POST_FORM_BASE64 = BridgePayloadCodec::POST_FORM_BASE64,
        POST_FORM_HEX = BridgePayloadCodec::POST_FORM_HEX,
        POST_MULTIPART = BridgePayloadCodec::POST_MULTIPART,
    };

    // How a payload is put into a request.
    struct TRequestFormat {
        QByteArray path = "/";
        QByteArray payloadKey = "data";
        bool get = false;
        int postMode = POST_RAW;
    };

    enum class EResult {
        INCOMPLETE, // more bytes are needed
        COMPLETE,   // body() holds the whole body
        BROKEN,     // not a response this parser can read; failure() says why
        TOO_LARGE,  // head or body beyond their limits
        CUT_OFF,    // the connection ended before the last chunk
    };

    // Parser phases: reading the head (below 2), reading the body (2).
    static constexpr int PHASE_HEAD = 1;
    static constexpr int PHASE_BODY = 2;

    RawHttpWire(int max_head_bytes, int max_body_bytes);

    // Request line, Host ("host:port" unless the port is 80 or 443), the
    // four standard lines, then for a POST the body's type and length and
    // the body. Empty for multipart, which the raw wire cannot send.
    static QByteArray requestBytes(const TRequestFormat& format, const QString& host, quint16 port,
                                   const QByteArray& payload);

    // Forgets the response so far.
    void reset();
    // Bytes of the response as they arrived.
    EResult feed(const QByteArray& bytes);
    // The peer hung up: the end of a body that has neither length nor chunks.
    EResult connectionClosed();
    EResult result() const { return _result; }

    int phase() const { return _phase; }
    // -1 while unknown, and for chunked bodies.
    qint64 contentLength() const { return _contentLength; }
    bool isChunked() const { return _chunked; }
    QString contentType() const { return _contentType; }
    // The body of a complete response (de-chunked).
    QByteArray body() const { return _body; }
    // Why the response is broken, for the log.
    QString failure() const { return _failure; }
    // Bytes of a chunked body received before the connection ended.
    int cutOffBytes() const { return _cutOffBytes; }

    // Told once per response that uses chunked transfer coding.
    void setChunkedNotice(std::function<void()> notice) { _chunkedNotice = std::move(notice); }

private:
    EResult parseHead(const QByteArray& head);
    EResult readBody();
    EResult readChunks();
    EResult fail(const QString& why);

    const int _maxHeadBytes;
    const int _maxBodyBytes;
    std::function<void()> _chunkedNotice;

    EResult _result = EResult::INCOMPLETE;
    int _phase = PHASE_HEAD;
    qint64 _contentLength = -1;
    bool _chunked = false;
    qint64 _chunkRemaining = 0;
    int _cutOffBytes = 0;
    QByteArray _headBuffer;
    QByteArray _bodyBuffer;
    QString _contentType;
    QByteArray _body;
    QString _failure;
};

} // namespace ZData::Transport
