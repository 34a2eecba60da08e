#pragma once

#include "FakeDeviceModel.h"
#include "FakeFrame.h"
#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QVector>
#include <functional>

namespace TestSupport {

class FakeInstrument;

// The device HTTP bridge in front of a FakeInstrument, on a
// LoopbackHttpServer: every payload request (POST of raw bytes, JSON with
// base64, a form with base64url or hex, multipart; or GET with the payload
// as a query item) is decoded and fed to the instrument, and the
// instrument's bytes come back in the chosen body encoding and framing.
// GET "/api/receive" returns what the instrument wrote since (pieces
// written later, or every reply when replies are deferred); GET "/ping"
// answers 200. A request that cannot be decoded gets 400.
//
// The instrument lives on the server thread; reach it with
// withInstrument(), which runs there.
class FakeHttpBridge : public QObject {
    Q_OBJECT
public:
    enum class Framing { ContentLength, Chunked, CloseDelimited };
    enum class Encoding {
        Raw,           // application/octet-stream
        JsonBase64,    // {"data":"<base64>"}
        JsonBase64Url, // {"data":"<base64url>"}
        FormBase64Url, // data=<base64url>, application/x-www-form-urlencoded
        FormHex,       // data=<hex>, form; hex digits are base64 letters too, so readers that try base64 first misread it
        TextForm,      // data=<base64url>, text/plain
    };

    explicit FakeHttpBridge(const FakeDeviceModel& model = FakeDeviceModel::wbq(), QObject* parent = nullptr);
    ~FakeHttpBridge() override;

    // backlog as LoopbackHttpServer::listen takes it (0: a slow server).
    bool listen(quint16 port = 0, int backlog = -1);
    // "127.0.0.1:<port>", the transport's name.
    QString address() const { return _server.address(); }
    LoopbackHttpServer& server() { return _server; }

    void setFraming(Framing framing);
    void setEncoding(Encoding encoding);
    // Sizes of the first chunks (Chunked framing); the rest goes in one more.
    void setChunkSizes(const QList<int>& sizes);
    // Cuts each reply's bytes into pieces of this size on the wire, with a
    // pause between them (0: every piece as framed).
    void setWireSplit(int piece_bytes, int pause_ms = 3);
    // Payload requests get an empty body; the instrument's bytes wait for
    // GET "/api/receive".
    void setDeferReplies(bool defer);
    // Key of the request field or member that carries the payload, and of
    // the reply's (default "data").
    void setPayloadKey(const QByteArray& key);
    // The answer to one later payload request carrying a frame of this
    // command (after skipping that many such requests) is held back until
    // releaseHeldAnswers(), or, stalled, never sent (the connection stays
    // open). The instrument has taken the request in at once all the same.
    void delayAnswer(quint16 command, int skip, bool stall);
    // Sends the answers held back; returns how many reached a connection
    // still open.
    int releaseHeldAnswers();
    // Answers held back or stalled so far.
    int delayedAnswers() const;

    void withInstrument(const std::function<void(FakeInstrument&)>& fn);
    QVector<FakeFrame> receivedFrames();
    // Payloads as decoded from each payload request, in order.
    QList<QByteArray> payloads() const;

private:
    LoopbackHttpServer::Response handle(const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Response reply(const QByteArray& bytes) const;
    bool decodePayload(const LoopbackHttpServer::Request& request, QByteArray& payload) const;

    LoopbackHttpServer _server;
    FakeInstrument* _instrument = nullptr; // server thread only
    QByteArray _pending;                   // server thread only
    bool _feeding = false;                 // server thread only

    mutable QMutex _mutex;
    Framing _framing = Framing::ContentLength;
    Encoding _encoding = Encoding::Raw;
    QList<int> _chunk_sizes;
    int _split_bytes = 0;
    int _split_pause_ms = 3;
    bool _defer = false;
    QByteArray _key = "data";
    QList<QByteArray> _payloads;
    quint16 _delay_command = 0;
    int _delay_skip = -1; // -1: nothing to delay
    bool _delay_stall = false;
    int _delayed = 0;
};

} // namespace TestSupport
