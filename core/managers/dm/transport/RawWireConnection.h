#pragma once

#include "core/managers/dm/transport/RawHttpWire.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace ZData::Transport {

// The TCP transport's socket: connects it when the transport opens, carries
// a plain TCP byte stream, and on the raw HTTP wire sends one request at a
// time on a fresh connection (the rest queued), reads its response with
// RawHttpWire and sends it once more when it never came, cannot be read or
// found no connection in time.
// What an opened connection, a response or giving up leads to is left to
// the owner.
//
// Nothing waits: every step goes on from a socket signal or a timer, each
// bounded by the time-out (scaled by TLinkTiming).
class RawWireConnection : public QObject {
    Q_OBJECT
public:
    struct TSettings {
        QString logName;
        // Where requests go; no target when the address has no valid port.
        QString host;
        quint16 port = 80;
        bool hasTarget = false;
        RawHttpWire::TRequestFormat format;
        // Why no request may go out (unsafe address, endpoints or key);
        // empty when they may.
        QString refusal;
        int timeoutMs = 5000;
        bool protocolRaw = false; // a plain TCP byte stream, no HTTP
        bool httpWireRaw = false; // HTTP through this socket
    };

    RawWireConnection(int max_head_bytes, int max_body_bytes, QObject* parent = nullptr);

    void setSettings(const TSettings& settings) { _settings = settings; }
    // The socket and the timers; made once.
    void init();
    bool hasSocket() const { return _socket != nullptr; }
    bool isConnected() const;

    // Connects for the transport's open(): signalOpened or signalOpenFailed.
    void connectForOpen();
    // The open is over (or no longer waits for this connection).
    void endOpening();
    // Drops a connect of open() that failed.
    void abandonOpening();

    // A plain TCP stream: the bytes handed to the socket, -1 without one.
    qint64 writeStream(const QByteArray& payload);
    // Sends one request, or queues it behind the one in flight. The payload
    // size, or -1 when it cannot go out (its reason is told by signalError).
    qint64 send(const QByteArray& payload);
    // Abandons the request in flight and those queued.
    void dropRequests();
    // A request went out and neither its response nor its giving up came yet.
    bool isRequestInFlight() const { return _inFlight; }
    // Forgets every request and step, and drops the connection.
    void close();

    // The socket's and the response timer's signals, also reachable through
    // the transport's slots.
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
    void socketDisconnected();
    void requestTimedOut();

signals:
    void signalOpened();
    void signalOpenFailed(const QString& error_text);
    // Bytes read from a plain TCP stream.
    void signalStreamBytes(const QByteArray& bytes);
    // A whole response body; the request is over by then. A body that ended
    // with the connection is delimited by close.
    void signalResponse(const QByteArray& body, const QString& content_type, bool chunked, bool delimited_by_close);
    // No response (or no connection in time) after the one retry.
    void signalGaveUp();
    // A request's connect was refused: nothing listens at the address any
    // more, and no retry brings it back. The request's error follows unless
    // a listener has closed the connection meanwhile.
    void signalConnectionLost(const QString& text);
    void signalError(const QString& text);

private:
    // What the socket is doing.
    enum class EStep {
        IDLE,
        OPENING,    // the transport's open(): connecting
        CONNECTING, // a request: connecting (again)
        WRITING,    // a request: bytes handed to the socket
        AWAITING,   // a request: written, the response is due
    };

    void connectSocket(EStep step);
    qint64 startRequest(const QByteArray& payload);
    void sendRequest();
    void sendNext();
    void writeRequest();
    void requestWritten();
    void recoverWrite();
    void failSend(const QString& error);
    void retryOrGiveUp(const QString& why);
    void handleResult(RawHttpWire::EResult result);
    void failOversizedResponse();
    // The request is over: nothing of it runs any more.
    void endRequest();
    void connectionEnded();
    int requestTimeoutMs() const;

    void slotSocketConnected();
    void slotSocketBytesWritten();
    void slotConnectDue();
    void slotStepTimeout();
    void slotRetry();
    void slotStreamWriteTimeout();

    void logDebug(const QString& text) const;
    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;

    const int _maxBodyBytes;
    TSettings _settings;
    QTcpSocket* _socket = nullptr;
    RawHttpWire _wire;
    QList<QByteArray> _queue;
    bool _inFlight = false;
    QByteArray _payload; // the payload in flight
    QByteArray _request; // its request bytes
    bool _retried = false;
    bool _reconnecting = false; // the connect under way is a second one
    bool _reconnected = false;  // a failed write has had its one reconnect

    // Counts requests and closes: a handler that emitted a signal goes on
    // only when the listeners left the request as it was.
    quint64 _generation = 0;
    EStep _step = EStep::IDLE;
    // The socket's report of an error or of its end is being handled: Qt
    // goes on with the socket after it.
    bool _inSocketReport = false;
    QTimer* _requestTimer = nullptr;     // the response is due
    QTimer* _connectTimer = nullptr;     // a connect asked for during a report
    QTimer* _stepTimer = nullptr;        // bounds connecting and writing
    QTimer* _retryTimer = nullptr;       // the pause before the one retry
    QTimer* _streamWriteTimer = nullptr; // plain TCP stream: bytes not written in time
};

} // namespace ZData::Transport
