#include "TransportTestKit.h"
#include "core/managers/dm/transport/RawWireConnection.h"
#include "core/managers/dm/transport/TCPTransport.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <poll.h>
#include <utility>
#include <memory>

using TestSupport::FakeCommands::D_GET_DEVICE_ID;
using TestSupport::LoopbackHttpServer;
using ZData::Transport::TCPTransport;
using namespace TransportTestKit;
using Response = LoopbackHttpServer::Response;

namespace {

const QByteArray DEVICE_ID_PAYLOAD = QByteArray::fromHex("0102030405060708090a0b0c");

// A server and a transport on the raw wire, with what the transport
// delivered collected as its user would take it.
class Rig : public QObject {
public:
    explicit Rig(int timeout_ms = 5000, const QVariantMap& extra = {}, int backlog = -1)
    {
        QVERIFY(server.listen(0, backlog));
        QVERIFY(transport.init());
        QVariantMap params = linkParams(timeout_ms);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            params.insert(it.key(), it.value());
        transport.setConfig(config(server.address(), params));
        connect(&transport, &TCPTransport::signalDataReady, this, [this] {
            ++ready;
            rx += transport.readAll();
        });
        connect(&transport, &TCPTransport::signalError, this, [this](const QString& e) { errors << e; });
        QSignalSpy opened(&transport, &TCPTransport::signalOpened);
        transport.open(); // connects in the background
        QVERIFY(opened.size() == 1 || opened.wait(TestSupport::EVENT_WAIT_MS));
        QVERIFY(transport.isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 1, TestSupport::EVENT_WAIT_MS); // the connection of open() itself
        server.clearRecords();
    }
    // Answers every request with one response.
    void answer(const Response& response)
    {
        server.setHandler([response](const LoopbackHttpServer::Request&) { return response; });
    }

    LoopbackHttpServer server;
    TCPTransport transport;
    QByteArray rx;
    int ready = 0;
    QStringList errors;
};

// Ticks every 10 ms and keeps the longest time between two ticks: how long
// the event loop was kept from running.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        connect(&_timer, &QTimer::timeout, this, [this] {
            const qint64 now = _clock.elapsed();
            _longest = qMax(_longest, now - _last);
            _last = now;
        });
        _clock.start();
        _timer.start(10);
    }
    qint64 longestGapMs() const { return qMax(_longest, _clock.elapsed() - _last); }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _longest = 0;
};

QByteArray expectedRequest(quint16 port, const QByteArray& frame)
{
    return "POST / HTTP/1.1\r\n"
           "Host: 127.0.0.1:"
           + QByteArray::number(port)
           + "\r\n"
             "User-Agent: Go-http-client/1.1\r\n"
             "Accept: */*\r\n"
             "Accept-Encoding: identity\r\n"
             "Connection: keep-alive\r\n"
             "Content-Type: application/octet-stream\r\n"
             "Content-Length: 17\r\n"
             "\r\n"
           + frame;
}

} // namespace

class TestTCPTransportRawWire : public QObject {
    Q_OBJECT
private slots:
    void postsTheFrameWithExactlyTheseBytes()
    {
        Rig rig;
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        rig.answer(Response::withLength(200, "application/octet-stream", reply));
        const QByteArray frame = deviceIdFrame();
        QCOMPARE(frame.size(), 17);

        QCOMPARE(rig.transport.write(frame), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.server.received(), expectedRequest(rig.server.port(), frame));
        QCOMPARE(rig.server.requests().first().raw, rig.server.received());
        QCOMPARE(rig.rx, reply);
        QVERIFY(rig.errors.isEmpty());
    }

    void requestBytes_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        // Standard base64 of these bytes is "+/8=", base64url "-_8".
        const QByteArray std_lines = "User-Agent: Go-http-client/1.1\r\nAccept: */*\r\nAccept-Encoding: identity\r\n"
                                     "Connection: keep-alive\r\n";
        QTest::newRow("port 80 not named") << QVariantMap() << 80 << QByteArray("POST / HTTP/1.1\r\nHost: h\r\n" + std_lines)
                                           << QByteArray("Content-Type: application/octet-stream\r\nContent-Length: 2\r\n\r\n\xfb\xff");
        QTest::newRow("port 443 not named") << QVariantMap() << 443 << QByteArray("POST / HTTP/1.1\r\nHost: h\r\n")
                                            << QByteArray("\r\n\r\n\xfb\xff");
        QTest::newRow("port 8080 named") << QVariantMap() << 8080 << QByteArray("POST / HTTP/1.1\r\nHost: h:8080\r\n")
                                         << QByteArray();
        QTest::newRow("empty endpoint is /") << QVariantMap{{"endpoint", ""}} << 80 << QByteArray("POST / HTTP/1.1\r\n")
                                             << QByteArray();
        QTest::newRow("json keeps + and /") << QVariantMap{{"post_mode", "json"}} << 80 << QByteArray("POST / HTTP/1.1\r\n")
                                            << QByteArray("Content-Type: application/json\r\nContent-Length: 15\r\n\r\n"
                                                          "{\"data\":\"+/8=\"}");
        QTest::newRow("form base64url") << QVariantMap{{"post_mode", "form_base64"}} << 80 << QByteArray()
                                        << QByteArray("Content-Type: application/x-www-form-urlencoded\r\n"
                                                      "Content-Length: 8\r\n\r\ndata=-_8");
        QTest::newRow("form hex") << QVariantMap{{"post_mode", "form-hex"}, {"payload_key", "cmd"}} << 80 << QByteArray()
                                  << QByteArray("Content-Type: application/x-www-form-urlencoded\r\n"
                                                "Content-Length: 8\r\n\r\ncmd=fbff");
        QTest::newRow("get base64url") << QVariantMap{{"http_method", "get"}, {"endpoint", "/tx"}} << 80
                                       << QByteArray("GET /tx?data=-_8 HTTP/1.1\r\nHost: h\r\n" + std_lines + "\r\n")
                                       << QByteArray("keep-alive\r\n\r\n");
        QTest::newRow("get takes hex before json") << QVariantMap{{"http_method", "GET"}, {"post_mode", "form_hex"}} << 80
                                                   << QByteArray("GET /?data=fbff HTTP/1.1\r\n") << QByteArray();
        QTest::newRow("get ignores multipart") << QVariantMap{{"http_method", "get"}, {"post_mode", "multipart"}} << 80
                                               << QByteArray("GET /?data=-_8 HTTP/1.1\r\n") << QByteArray();
    }
    void requestBytes()
    {
        QFETCH(QVariantMap, params);
        QFETCH(int, port);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        TCPTransport transport;
        transport.setConfig(config("h", params));
        const QByteArray bytes = transport.rawHttpRequestBytes({"h", quint16(port)}, QByteArray::fromHex("fbff"));
        QVERIFY2(bytes.startsWith(head), bytes.constData());
        QVERIFY2(bytes.endsWith(tail), bytes.constData());
    }

    void plainTcpComesBeforeTheRawWire()
    {
        Rig rig(5000, {{"protocol", "raw"}, {"post_mode", "json"}});
        const QByteArray frame = deviceIdFrame();
        QCOMPARE(rig.transport.write(frame), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.received(), frame, TestSupport::EVENT_WAIT_MS);
    }

    void everyFramingYieldsTheSameBytes_data()
    {
        QTest::addColumn<Response>("response");
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD); // 29 bytes
        const QByteArray octet = "application/octet-stream";
        const QByteArray json = "{\"data\":\"" + reply.toBase64() + "\"}";
        auto paced = [](Response r) {
            r.pauseMs = 5;
            return r;
        };

        QTest::newRow("length") << Response::withLength(200, octet, reply);
        QTest::newRow("length, head in two reads") << paced(Response::withLength(200, octet, reply).splitAt({9}));
        QTest::newRow("length, status 500") << Response::withLength(500, octet, reply);
        QTest::newRow("length, json in two pieces") << paced(Response::withLength(200, "application/json", json).splitEvery(40));
        const Response chunked = Response::chunked(200, octet, reply, {5, 3, 1});
        const int head = chunked.pieces.first().size();
        QTest::newRow("chunked") << chunked;
        QTest::newRow("chunked, paced") << paced(chunked);
        // Cuts inside a size line, between CR and LF, and inside the final chunk.
        QTest::newRow("chunked, awkward cuts")
            << paced(Response(chunked).splitAt({head - 1, head + 1, head + 8, head + 9, head + 20, chunked.bytes().size() - 3}));
        QTest::newRow("chunked, byte by byte") << Response(chunked).splitEvery(1);
        QTest::newRow("chunked, extensions")
            << Response::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=v\r\n" + reply.left(5) + "\r\n"
                             + QByteArray::number(reply.size() - 5, 16) + " ; x\r\n" + reply.mid(5) + "\r\n0\r\n\r\n");
        QTest::newRow("chunked json") << paced(Response::chunked(200, "application/json", json, {7, 30}));
        QTest::newRow("close") << Response::closeDelimited(200, octet, reply);
        QTest::newRow("close, paced") << paced(Response::closeDelimited(200, octet, reply).splitEvery(6));
        QTest::newRow("close, form") << Response::closeDelimited(200, "text/plain", "data=" + reply.toBase64(QByteArray::Base64UrlEncoding));
    }
    void everyFramingYieldsTheSameBytes()
    {
        QFETCH(Response, response);
        Rig rig;
        rig.answer(response);
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(17));
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready >= 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.rx, replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD));
        QCOMPARE(rig.ready, 1);
        QVERIFY(rig.errors.isEmpty());
        // The request is done: the next one goes out at once.
        QCOMPARE(rig.transport.write(deviceIdFrame(1)), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requestCount(), 2, TestSupport::EVENT_WAIT_MS);
    }

    // The device manager sends its next request from the handler of the
    // reply: that request goes out however the response was framed, also
    // when the response ended with its connection and the handler runs
    // inside the socket's report of that end.
    void requestFromTheResponseHandlerGoesOut_data()
    {
        QTest::addColumn<Response>("response");
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        const QByteArray octet = "application/octet-stream";
        QTest::newRow("length") << Response::withLength(200, octet, reply);
        QTest::newRow("chunked") << Response::chunked(200, octet, reply, {5});
        QTest::newRow("close") << Response::closeDelimited(200, octet, reply);
    }
    void requestFromTheResponseHandlerGoesOut()
    {
        QFETCH(Response, response);
        Rig rig(20000);
        rig.answer(response);
        connect(&rig.transport, &TCPTransport::signalDataReady, this, [&rig] {
            if (rig.ready < 3)
                rig.transport.write(deviceIdFrame(quint16(rig.ready)));
        });
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(17));
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready == 3 || !rig.errors.isEmpty(), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.errors, QStringList());
        QCOMPARE(rig.ready, 3);
        QCOMPARE(rig.rx, replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD).repeated(3));
        QCOMPARE(rig.server.requestCount(), 3);
    }

    void emptyBodyCompletesAtOnce()
    {
        Rig rig;
        rig.answer(Response::withLength(200, "application/octet-stream", QByteArray()));
        rig.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 1, TestSupport::EVENT_WAIT_MS);
        QVERIFY(rig.rx.isEmpty());
        rig.transport.write(deviceIdFrame(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 2, TestSupport::EVENT_WAIT_MS);
    }

    void writesDuringARequestQueueUpAndFollowInOrder()
    {
        Rig rig;
        // Answer each request with a reply carrying the request's frame index.
        rig.server.setHandler([](const LoopbackHttpServer::Request& r) {
            TestSupport::FakeFrameCodec codec;
            const auto frames = codec.decode(r.body);
            TestSupport::FakeFrame reply;
            reply.command = D_GET_DEVICE_ID;
            reply.frameIndex = frames.isEmpty() ? 0xFFFF : frames.first().frame.frameIndex;
            reply.payload = DEVICE_ID_PAYLOAD;
            return Response::withLength(200, "application/octet-stream", TestSupport::FakeFrameCodec::encode(reply));
        });
        QCOMPARE(rig.transport.write(deviceIdFrame(0)), qint64(17));
        QCOMPARE(rig.transport.write(deviceIdFrame(1)), qint64(17));
        QCOMPARE(rig.transport.write(deviceIdFrame(2)), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 3, TestSupport::EVENT_WAIT_MS);
        const auto frames = goodFrames(rig.rx);
        QCOMPARE(frames.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(frames.at(i).frameIndex), i);
        // A fresh connection for every request.
        QCOMPARE(rig.server.connectionCount(), 3);
    }

    void silentServerGetsOneRetryThenTheTransportCloses()
    {
        TestSupport::LogCapture log;
        Rig rig(100);
        rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);
        QSignalSpy closing(&rig.transport, &TCPTransport::signalClosing);
        QSignalSpy closed(&rig.transport, &TCPTransport::signalClosed);
        rig.transport.write(deviceIdFrame());
        rig.transport.write(deviceIdFrame(1)); // queued; dropped on close

        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        QCOMPARE(closing.size(), 1);
        QCOMPARE(rig.transport.state(), TCPTransport::DISCONNECTED);
        QVERIFY(log.contains(QtWarningMsg, "[TCP] !! raw HTTP timeout: retrying once, payload_bytes=17, payload_preview=aa 08 d0"));
        QVERIFY(log.contains(QtWarningMsg, "[TCP] !! raw HTTP timeout: no response, giving up"));
        const auto requests = rig.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).raw, requests.at(0).raw);
        QCOMPARE(requests.at(1).connection, requests.at(0).connection + 1);
        QTest::qWait(400);
        QCOMPARE(rig.server.requestCount(), 2);
        QCOMPARE(rig.ready, 0);
    }

    void retryRecoversFromAnUnreadableResponse()
    {
        TestSupport::LogCapture log;
        Rig rig(100);
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        auto count = std::make_shared<std::atomic<int>>(0);
        rig.server.setHandler([count, reply](const LoopbackHttpServer::Request&) {
            if (++*count == 1)
                return Response::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n");
            return Response::withLength(200, "application/octet-stream", reply);
        });
        rig.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 1, 10000);
        QCOMPARE(rig.rx, reply);
        QVERIFY(log.contains(QtWarningMsg, "[TCP] << raw HTTP: invalid chunk size: zz"));
        QVERIFY(rig.transport.isOpen());
        QCOMPARE(rig.server.requestCount(), 2);
    }

    void cutOffChunkedBodyIsNotDelivered()
    {
        TestSupport::LogCapture log;
        Rig rig;
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        rig.answer(Response::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n" + reply.left(17)
                                     + "\r\n5\r\n" + reply.mid(17, 2),
                                 true));
        rig.transport.write(deviceIdFrame());
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtWarningMsg, "[TCP] << raw HTTP: chunked body cut off, dropped bytes=19"), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.ready, 0);
        QVERIFY(rig.rx.isEmpty());
        QVERIFY(rig.transport.readAll().isEmpty());
        // The request is over; the next one goes out at once.
        rig.transport.write(deviceIdFrame(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requestCount(), 2, TestSupport::EVENT_WAIT_MS);
    }

    // A length that cannot be trusted fails the response: it is asked for
    // once more instead of completing with nothing.
    void badContentLengthFailsTheResponse_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::newRow("not a number") << QByteArray("abc");
        QTest::newRow("number and text") << QByteArray("29x");
        QTest::newRow("negative") << QByteArray("-29");
        QTest::newRow("plus sign") << QByteArray("+29");
        QTest::newRow("empty") << QByteArray("");
    }
    void badContentLengthFailsTheResponse()
    {
        QFETCH(QByteArray, length);
        TestSupport::LogCapture log;
        Rig rig;
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        auto count = std::make_shared<std::atomic<int>>(0);
        rig.server.setHandler([count, reply, length](const LoopbackHttpServer::Request&) {
            if (++*count == 1)
                return Response::raw("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + QByteArray(29, 'w'));
            return Response::withLength(200, "application/octet-stream", reply);
        });
        rig.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.rx, reply);
        QCOMPARE(rig.server.requestCount(), 2);
        QVERIFY(log.contains(QtWarningMsg, "[TCP] << raw HTTP: invalid Content-Length: " + length));
        QVERIFY(rig.errors.isEmpty());
    }

    // A bridge that keeps answering what cannot be read is given up on as
    // one that does not answer: after the one retry the transport closes.
    void brokenResponseTwiceClosesTheTransport()
    {
        TestSupport::LogCapture log;
        Rig rig;
        QSignalSpy closed(&rig.transport, &TCPTransport::signalClosed);
        rig.answer(Response::raw("HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n"));
        rig.transport.write(deviceIdFrame());
        QVERIFY(closed.wait(TestSupport::EVENT_WAIT_MS));
        QCOMPARE(rig.server.requestCount(), 2);
        QVERIFY(log.contains(QtWarningMsg, "[TCP] !! raw HTTP broken response: retrying once, payload_bytes=17"));
        QVERIFY(log.contains(QtWarningMsg, "[TCP] !! raw HTTP broken response: giving up"));
        QCOMPARE(rig.ready, 0);
        QCOMPARE(rig.transport.state(), TCPTransport::DISCONNECTED);
    }

    void lengthBeyondTheLimitIsTooLarge_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::newRow("just above the limit") << QByteArray::number(TCPTransport::MAX_RESPONSE_BYTES + 1);
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999");
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999");
    }
    void lengthBeyondTheLimitIsTooLarge()
    {
        QFETCH(QByteArray, length);
        Rig rig;
        rig.answer(Response::raw("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\nabc"));
        rig.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(rig.errors, QStringList{"Response too large"}, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.ready, 0);
        QVERIFY(rig.rx.isEmpty());
    }

    // A broken chunked body is refused as a whole, wherever the reads cut
    // it: what follows the broken part is never read as the body.
    void brokenChunksFailTheResponseHoweverSplit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("cut");
        const QByteArray wrong = "WRONG";
        const QByteArray rest = "5\r\n" + wrong + "\r\n0\r\n\r\n";
        const struct {
            const char* name;
            QByteArray body;
        } bodies[] = {
            {"size not hex", "zz\r\n" + rest},
            {"size with junk", "5x\r\n" + wrong + "\r\n" + rest},
            {"size with prefix", "0x5\r\n" + wrong + "\r\n" + rest},
            {"negative size", "-5\r\n" + wrong + "\r\n" + rest},
            {"data without CRLF", "5\r\n" + wrong + "XX" + rest},
        };
        for (const auto& b : bodies) {
            QTest::addRow("%s, whole", b.name) << b.body << 0;
            // Cuts inside and right after the broken part (the parser's own
            // test tries every cut).
            for (int cut : {2, 4, 7, 9, 11})
                QTest::addRow("%s, cut at %d", b.name, cut) << b.body << cut;
        }
    }
    void brokenChunksFailTheResponseHoweverSplit()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, cut);
        Rig rig(500);
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        auto count = std::make_shared<std::atomic<int>>(0);
        rig.server.setHandler([count, reply, head, body, cut](const LoopbackHttpServer::Request&) {
            if (++*count > 1)
                return Response::withLength(200, "application/octet-stream", reply);
            Response broken = Response::raw(head + body);
            if (cut > 0)
                broken.splitAt({head.size() + cut});
            broken.pauseMs = 5;
            return broken;
        });
        rig.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.rx, reply);
        QCOMPARE(rig.server.requestCount(), 2);
    }

    void endlessResponsesAreCutOff_data()
    {
        QTest::addColumn<Response>("response");
        const int cap = TCPTransport::MAX_RESPONSE_BYTES;
        QTest::newRow("huge length") << Response::raw("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nabc");
        QByteArray endless_head = "HTTP/1.1 200 OK\r\n";
        while (endless_head.size() <= TCPTransport::MAX_RESPONSE_HEAD_BYTES)
            endless_head += "X-Filler: 0123456789abcdef0123456789abcdef\r\n";
        QTest::newRow("head never ends") << Response::raw(endless_head + endless_head).splitEvery(16 * 1024);
        QTest::newRow("body never ends")
            << Response::raw("HTTP/1.1 200 OK\r\n\r\n" + QByteArray(cap + 1024, 'x')).splitEvery(256 * 1024);
        QTest::newRow("chunk too large") << Response::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                          + QByteArray::number(cap + 1, 16) + "\r\nabc");
    }
    void endlessResponsesAreCutOff()
    {
        QFETCH(Response, response);
        Rig rig;
        rig.answer(response);
        rig.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(rig.errors, QStringList{"Response too large"}, TestSupport::EVENT_WAIT_MS);
        QVERIFY(rig.rx.isEmpty());
        QVERIFY(rig.transport.readAll().isEmpty());
        rig.answer(Response::withLength(200, "application/octet-stream", "ok"));
        rig.transport.write(deviceIdFrame(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.rx, QByteArray("ok"), TestSupport::EVENT_WAIT_MS);
    }

    void multipartIsRefusedOnTheRawWire()
    {
        Rig rig(5000, {{"post_mode", "multipart"}});
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(-1));
        QCOMPARE(rig.errors, QStringList{"Multipart not supported in raw HTTP mode"});
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(-1));
        QTest::qWait(20);
        QCOMPARE(rig.server.requestCount(), 0);
    }

    void serverGoneFailsTheWrite()
    {
        Rig rig;
        rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
        QSignalSpy lost(&rig.transport, &TCPTransport::signalConnectionLost);
        // Refused at once, or reported once the connect has failed.
        const qint64 accepted = rig.transport.write(deviceIdFrame());
        QVERIFY(accepted == -1 || accepted == 17);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.errors.isEmpty(), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(rig.errors.last(), QString("Connect failed: Connection refused"));
        // Nobody listens: the bridge is gone, not busy.
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), QString("Connect failed: Connection refused"));
        // Nothing stays in flight: once the server is back, writes go out.
        rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(rig.ready, 1, TestSupport::EVENT_WAIT_MS);
    }

    // The bridge ends while a request waits for its answer: the connection
    // closes without one. The request is sent again at once, not after the
    // time-out, and its refused connect tells that the bridge is gone.
    void bridgeGoneDuringARequestIsToldAtOnce()
    {
        Rig rig(20000);
        rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);
        QSignalSpy lost(&rig.transport, &TCPTransport::signalConnectionLost);
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requestCount(), 1, TestSupport::EVENT_WAIT_MS);
        QElapsedTimer clock;
        clock.start();
        rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Gone);
        QVERIFY(lost.size() == 1 || lost.wait(30000));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lost.size(), 1);
        QCOMPARE(rig.server.requestCount(), 1);
        QCOMPARE(rig.ready, 0);
    }

    // The bridge resets the connection before the request has left it (it
    // restarted, or ended): the socket reports the reset while Qt still
    // handles the failed read or write, and Qt drops the socket right after
    // the report. The one reconnect outlives that: the request is answered
    // on the fresh connection, or its refused connect tells at once that the
    // bridge is gone; it never waits for its time-out.
    void resetBeforeTheRequestLeftConnectsAgain_data()
    {
        QTest::addColumn<bool>("listens"); // the bridge takes connections again
        QTest::newRow("bridge back") << true;
        QTest::newRow("bridge gone") << false;
    }
    void resetBeforeTheRequestLeftConnectsAgain()
    {
        QFETCH(bool, listens);
        Rig rig(20000);
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        rig.answer(Response::withLength(200, "application/octet-stream", reply));
        QSignalSpy lost(&rig.transport, &TCPTransport::signalConnectionLost);
        auto* socket = rig.transport.findChild<QTcpSocket*>();
        QVERIFY(socket);
        // The request's connection waits in the bridge's queue, untaken.
        rig.server.setAccepting(false);
        bool reset = false;
        connect(socket, &QTcpSocket::connected, this, [&] {
            if (std::exchange(reset, true))
                return;
            // The request sits in the socket's buffer: the bridge stops
            // listening, which resets the waiting connection under it.
            rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
            pollfd arrived{int(socket->socketDescriptor()), POLLIN, 0};
            QVERIFY(::poll(&arrived, 1, TestSupport::EVENT_WAIT_MS) == 1);
            if (listens)
                rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
        });
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(17));
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready > 0 || !rig.errors.isEmpty(), TestSupport::EVENT_WAIT_MS);
        QVERIFY(reset);
        if (listens) {
            QCOMPARE(rig.errors, QStringList());
            QCOMPARE(rig.rx, reply);
            QCOMPARE(rig.server.requestCount(), 1);
            QCOMPARE(lost.size(), 0);
        } else {
            QCOMPARE(rig.errors.last(), QStringLiteral("Reconnect failed: Connection refused"));
            QCOMPARE(lost.size(), 1);
            QCOMPARE(rig.ready, 0);
        }
        QVERIFY(rig.transport.isOpen());
    }

    // A bridge slow to take connections: one waiting connection fills its
    // queue, so the transport's connect lasts until its SYN is sent again.
    // The event loop runs on all the while, and the request completes when
    // the bridge takes connections again, or fails at its time-out.
    void slowConnectNeverStallsTheEventLoop_data()
    {
        QTest::addColumn<bool>("open");    // the slow connect is open()'s, not a request's
        QTest::addColumn<bool>("accepts"); // the bridge takes connections again
        QTest::newRow("request completes") << false << true;
        QTest::newRow("request times out") << false << false;
        QTest::newRow("open completes") << true << true;
        QTest::newRow("open times out") << true << false;
    }
    void slowConnectNeverStallsTheEventLoop()
    {
        QFETCH(bool, open);
        QFETCH(bool, accepts);
        LoopbackHttpServer server;
        QVERIFY(server.listen(0, 0));
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        server.setHandler([reply](const LoopbackHttpServer::Request&) {
            return Response::withLength(200, "application/octet-stream", reply);
        });
        TCPTransport transport;
        QVERIFY(transport.init());
        transport.setConfig(config(server.address(), linkParams(1500)));
        QByteArray rx;
        QStringList errors;
        connect(&transport, &TCPTransport::signalDataReady, this, [&] { rx += transport.readAll(); });
        connect(&transport, &TCPTransport::signalError, this, [&](const QString& e) { errors << e; });
        QSignalSpy opened(&transport, &TCPTransport::signalOpened);
        if (!open) {
            transport.open();
            QVERIFY(opened.size() == 1 || opened.wait(TestSupport::EVENT_WAIT_MS));
            QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 1, TestSupport::EVENT_WAIT_MS); // taken off the queue
        }

        server.setAccepting(false);
        QTcpSocket filler;
        filler.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(filler.waitForConnected(TestSupport::EVENT_WAIT_MS));
        if (accepts)
            QTimer::singleShot(500, this, [&server] { server.setAccepting(true); });

        QElapsedTimer clock;
        clock.start();
        LoopWatch watch;
        if (open) {
            transport.open();
        } else {
            const qint64 accepted = transport.write(deviceIdFrame());
            QVERIFY(accepted == 17 || !accepts);
        }
        if (accepts && open) {
            QVERIFY(opened.size() == 1 || opened.wait(TestSupport::EVENT_WAIT_MS));
            QCOMPARE(transport.state(), TCPTransport::CONNECTED);
        } else if (accepts) {
            QTRY_COMPARE_WITH_TIMEOUT(rx, reply, 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
            QCOMPARE(errors.last(), QString("Connect failed: Socket operation timed out"));
            QVERIFY(rx.isEmpty());
            QCOMPARE(transport.state(), open ? TCPTransport::CONNECTION_ERROR : TCPTransport::CONNECTED);
        }
        QVERIFY(errors.isEmpty() || !accepts);
        // The bridge was slow indeed: the connect waited for the SYN to be sent again.
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
        // A connect on the GUI thread would stall the loop for the whole
        // second. The bound leaves room for a loaded machine (a parallel,
        // sanitized test run stalls a loop for tens of milliseconds).
        QVERIFY2(watch.longestGapMs() <= 250, qPrintable(QStringLiteral("the event loop stood still for %1 ms")
                                                            .arg(watch.longestGapMs())));
    }

    // A request that finds no connection in time (the bridge's host gone
    // from the network: its connects are never taken) is sent once more,
    // as one whose response never came, then given up: the transport
    // closes. Else a request nothing else waits for (a keep-alive) would
    // fail alone each time and the link would never end. A bridge that
    // takes connections again by the retry answers it.
    void requestFindingNoConnectionIsRetriedThenGivenUp_data()
    {
        QTest::addColumn<bool>("accepts"); // the bridge takes connections again before the retry's end
        QTest::newRow("given up") << false;
        QTest::newRow("the retry answered") << true;
    }
    void requestFindingNoConnectionIsRetriedThenGivenUp()
    {
        QFETCH(bool, accepts);
        // Past the kernel's second SYN retransmit (3 s): the retry's connect
        // is taken whenever the bridge accepts again during it.
        constexpr int TIMEOUT_MS = 3500;
        Rig rig(TIMEOUT_MS, {}, 0);
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, DEVICE_ID_PAYLOAD);
        rig.answer(Response::withLength(200, "application/octet-stream", reply));
        // Not accepting, and the one waiting connection the queue holds
        // taken: every later connect's SYN is dropped.
        rig.server.setAccepting(false);
        QTcpSocket filler;
        filler.connectToHost(QHostAddress::LocalHost, rig.server.port());
        QVERIFY(filler.waitForConnected(TestSupport::EVENT_WAIT_MS));
        QSignalSpy closed(&rig.transport, &TCPTransport::signalClosed);
        QSignalSpy gave_up(&rig.transport, &TCPTransport::signalGaveUp);
        QCOMPARE(rig.transport.write(deviceIdFrame()), qint64(17));

        const QString timed_out = QStringLiteral("Connect failed: Socket operation timed out");
        QTRY_VERIFY_WITH_TIMEOUT(rig.errors.contains(timed_out), TestSupport::EVENT_WAIT_MS);
        // The first connect's time-out fails nothing yet.
        QVERIFY(rig.transport.isOpen());
        QVERIFY(rig.transport.isRequestInFlight());
        if (accepts) {
            rig.server.setAccepting(true);
            QTRY_COMPARE_WITH_TIMEOUT(rig.rx, reply, TestSupport::EVENT_WAIT_MS);
            QVERIFY(rig.transport.isOpen());
            QVERIFY(!rig.transport.isRequestInFlight());
            QCOMPARE(closed.size(), 0);
            QCOMPARE(gave_up.size(), 0);
            QCOMPARE(rig.server.requestCount(), 1);
            return;
        }
        QVERIFY(gave_up.size() == 1 || gave_up.wait(TestSupport::EVENT_WAIT_MS));
        QCOMPARE(closed.size(), 1);
        QVERIFY(!rig.transport.isOpen());
        QCOMPARE(rig.errors.count(timed_out), 2);
        QVERIFY(rig.rx.isEmpty());
        QCOMPARE(rig.server.requestCount(), 0);
    }

    // A connect that fails at once but not refused (no route to the host:
    // the bridge's host, or this one, off the network) fails nothing alone:
    // the request waits out its connect time-out, is sent once more, and
    // is given up as one whose connect is never taken.
    void requestWithNoRouteIsRetriedThenGivenUp()
    {
        constexpr int TIMEOUT_MS = 1000;
        ZData::Transport::RawWireConnection wire(4096, 4096);
        ZData::Transport::RawWireConnection::TSettings settings;
        settings.logName = QStringLiteral("no-route");
        // Linux refuses a TCP connect to the broadcast address with
        // "Network unreachable", at once.
        settings.host = QStringLiteral("255.255.255.255");
        settings.port = 80;
        settings.hasTarget = true;
        settings.timeoutMs = TIMEOUT_MS;
        settings.httpWireRaw = true;
        wire.setSettings(settings);
        wire.init();
        QStringList errors;
        connect(&wire, &ZData::Transport::RawWireConnection::signalError, this,
                [&errors](const QString& e) { errors << e; });
        QSignalSpy gave_up(&wire, &ZData::Transport::RawWireConnection::signalGaveUp);
        QSignalSpy lost(&wire, &ZData::Transport::RawWireConnection::signalConnectionLost);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(wire.send(deviceIdFrame()), qint64(17));
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), TestSupport::EVENT_WAIT_MS);
        QVERIFY2(errors.last().startsWith(QLatin1String("Connect failed: ")), qPrintable(errors.join('|')));
        QVERIFY(wire.isRequestInFlight());
        QVERIFY(gave_up.size() == 1 || gave_up.wait(TestSupport::EVENT_WAIT_MS));
        QVERIFY(!wire.isRequestInFlight());
        QCOMPARE(lost.size(), 0);
        // Two connect time-outs, the first try's and its retry's (a coarse
        // timer may run out a little early).
        QVERIFY2(clock.elapsed() >= 2 * TIMEOUT_MS * 9 / 10, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(errors.count(QStringLiteral("Connect failed: Socket operation timed out")), 2);
    }

    void closeDropsTheRequestInFlight()
    {
        Rig rig(100);
        rig.server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);
        QSignalSpy closed(&rig.transport, &TCPTransport::signalClosed);
        rig.transport.write(deviceIdFrame());
        rig.transport.write(deviceIdFrame(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requestCount(), 1, TestSupport::EVENT_WAIT_MS); // in flight
        rig.transport.close();
        QCOMPARE(closed.size(), 1);
        QTest::qWait(800); // past both expiries: no retry, no second close
        QCOMPARE(rig.server.requestCount(), 1);
        QCOMPARE(closed.size(), 1);
        QVERIFY(rig.errors.isEmpty());
    }
};

TESSALY_TEST_CLASS(TestTCPTransportRawWire)
#include "tst_TCPTransportRawWire.moc"
