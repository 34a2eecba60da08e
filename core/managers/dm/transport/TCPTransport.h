#pragma once

#include "core/managers/dm/transport/ATransport.h"
#include "core/managers/dm/transport/RawHttpWire.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <optional>

class QTimer;

namespace ZData::Transport {

class NamHttpEngine;
class RawWireConnection;

// Reaches an instrument over TCP/IP: device frames go out either as a plain
// TCP byte stream or inside HTTP requests to a bridge that forwards them to
// the instrument and answers with the instrument's bytes.
//
// HTTP has two engines: an own minimal HTTP/1.1 writer and response parser
// on a socket (the "raw wire", RawWireConnection with RawHttpWire: one fresh
// connection and one request at a time, the rest queued), or the Qt network
// access manager (NamHttpEngine: GET with the payload as a query item, or
// POST as raw bytes, JSON, forms or multipart).
//
// Nothing waits: connecting, writing and reading run from the socket's
// signals, each step bounded by timeout() (scaled by TLinkTiming). open()
// and write() return at once; how they end is told by the signals.
class TCPTransport : public Abstract::ATransport {
    Q_OBJECT
public:
    enum EPostMode {
        POST_RAW = RawHttpWire::POST_RAW,
        POST_JSON_BASE64 = RawHttpWire::POST_JSON_BASE64,
        POST_FORM_BASE64 = RawHttpWire::POST_FORM_BASE64,
        POST_FORM_HEX = RawHttpWire::POST_FORM_HEX,
        POST_MULTIPART = RawHttpWire::POST_MULTIPART,
    };

    struct HostPort {
        QString host;
        quint16 port = 80;
    };

    // No receive buffer grows past this: a peer that never stops sending
    // is cut off instead of exhausting memory.
    static constexpr int MAX_RESPONSE_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_RESPONSE_HEAD_BYTES = 64 * 1024;

    explicit TCPTransport(QObject* parent = nullptr);
    ~TCPTransport() override;

    bool init() override;
    QString name() const override;
    void setConfig(const TTransportConfig& config) override;
    TTransportConfig config() const override;
    void open() override;
    void close() override;
    // Closes and ends the HTTP engine's network thread; init() starts it again.
    void releaseNetwork();
    bool isOpen() const override;
    qint64 write(const QByteArray& payload) override;
    QByteArray readAll() override;
    EState state() const override;
    QString stateText() const override;
    bool isAvailable() const override;

    void setTimeout(int ms);
    // Abandons the request in flight and those queued: an answer still on
    // its way is never delivered, and received bytes not yet taken are
    // dropped. The connection of a plain TCP stream is kept.
    void dropRequests();
    // On the raw wire: a request went out and neither its response nor its
    // giving up came yet.
    bool isRequestInFlight() const;

    // The settings in effect (set by setConfig from the config's params).
    int timeout() const { return _timeoutMs; }
    int keepAliveInterval() const { return _keepAliveIntervalMs; }
    QString endpoint() const { return _endpoint; }
    QString receiveEndpoint() const { return _receiveEndpoint; }
    QString receiveQuery() const { return _receiveQuery; }
    bool followUpGet() const { return _followUpGet; }
    QString payloadKey() const { return _payloadKey; }
    int postMode() const { return _postMode; }
    bool isProtocolRaw() const { return _protocolRaw; }
    bool isHttpGet() const { return _httpGet; }
    bool isHttpWireRaw() const { return _httpWireRaw; }
    QList<QPair<QByteArray, QByteArray>> headers() const { return _headers; }
    QString baseUrl() const { return _baseUrl; }

    // The device bytes inside a reply body: a member of a JSON object or a
    // form field under one of the payload keys, decoded from hex (tried
    // first when requests are posted in hex, or when the text is an even
    // number of hex digits), base64url or base64. False when none is found
    // (the body is then used as is).
    QPair<bool, QByteArray> extractPayload(const QByteArray& body, const QString& content_type) const;

    // The raw wire's request for one payload to that target: request line,
    // Host, the four standard lines, then the body's type and length.
    QByteArray rawHttpRequestBytes(const HostPort& target, const QByteArray& payload) const;

    // "host:port", or a host alone for port 80; nothing when the port is
    // not a number in 1..65535.
    static std::optional<HostPort> hostPort(const QString& name);

signals:
    // The bridge refused a request's connection: it is gone, not busy.
    // Reported at once, before the request's own error.
    void signalConnectionLost(const QString& error);
    // Neither a raw-wire request nor its one retry was answered: the
    // transport has closed (this follows signalClosed).
    void signalGaveUp();

public slots:
    void slotRequestFinished();
    void slotRequestError(QNetworkReply::NetworkError code);
    void slotRequestReadyRead();
    void slotKeepAlive();
    void slotSocketReadyRead();
    void slotSocketError(QAbstractSocket::SocketError error);
    void slotSocketDisconnected();
    void slotHttpRequestTimeout();

private:
    // Hands the settings in effect to the two engines.
    void syncEngine();
    RawHttpWire::TRequestFormat requestFormat() const;
    void namReplyEnded(int status, bool acceptable, const QString& content_type, const QString& error_text);
    void finishOpen();
    void failOpen(const QString& error_text);
    void streamBytes(const QByteArray& bytes);
    void rawResponse(const QByteArray& body, const QString& content_type, bool chunked, bool delimited_by_close);
    void appendRx(const QByteArray& bytes);
    QByteArray payloadOrBody(const QByteArray& body, const QString& content_type) const;
    // Empty when the address, endpoints and key are safe to put on the wire.
    QString unsafeConfigText() const;

    void logDebug(const QString& text) const;
    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;

    NamHttpEngine* _nam;
    RawWireConnection* _raw;
    QTimer* _keepAliveTimer = nullptr;
    QString _baseUrl;
    QString _endpoint = QStringLiteral("/");
    QString _receiveEndpoint = QStringLiteral("/api/receive");
    QString _receiveQuery;
    bool _followUpGet = false;
    QString _payloadKey = QStringLiteral("data");
    QByteArray _rxBuffer;
    int _postMode = POST_RAW;
    bool _protocolRaw = false;
    bool _httpGet = false;
    bool _httpWireRaw = false;
    int _timeoutMs = 5000;
    int _keepAliveIntervalMs = 30000;
    QList<QPair<QByteArray, QByteArray>> _headers;
};

} // namespace ZData::Transport
