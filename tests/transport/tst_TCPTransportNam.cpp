/*
 * Drives TCPTransport over Qt's network access manager against HTTP servers on the loopback
 * address and checks both what reaches the server and what reaches the user. A test starts its
 * server first, because Client takes the address and opens the transport in its constructor. A
 * write() then starts the request, and the test waits in the event loop until the delivery count,
 * the collected errors, the captured log or the server's records show the outcome. FakeHttpBridge
 * serves the tests that carry instrument frames through encodings and framings, LoopbackHttpServer
 * those that script a response or count requests. Where nothing more may happen, a short fixed
 * wait comes before the final check.
 */
#include "TransportTestKit.h"
#include "core/managers/dm/transport/TCPTransport.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>

using TestSupport::FakeCommands::D_GET_DEVICE_ID;
using TestSupport::FakeHttpBridge;
using TestSupport::LoopbackHttpServer;
using ZData::Transport::TCPTransport;
using namespace TransportTestKit;
using Response = LoopbackHttpServer::Response;

// QFETCH and addColumn need these enums known to Qt's meta-type system. The macro specializes a
// template of the global namespace, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(FakeHttpBridge::Encoding)
Q_DECLARE_METATYPE(FakeHttpBridge::Framing)

namespace {

// A transport on the network access manager, with what it delivered
// collected as its user would take it.
class Client : public QObject {
public:
    // The parameters are taken by value, so the inserts below leave the caller's map alone. Both
    // signals are connected before open(), so nothing reported during opening is missed.
    Client(const QString& address, QVariantMap params, bool init_after_config = false)
    {
        // This overwrites a value given by the caller, so a Client cannot end up on the raw wire.
        // The time-out below is only a default: a value in params wins.
        params.insert("http_wire", "qt");
        if (!params.contains("timeout"))
            params.insert("timeout", 5000);
        // Exactly one of the two init() calls runs: before setConfig() by default, after it when
        // init_after_config is set.
        if (!init_after_config)
            transport.init();
        transport.setConfig(config(address, params));
        if (init_after_config)
            transport.init();
        // Counts deliveries apart from bytes: a reply handed over in two parts would give the
        // right rx but ready == 2. Reading inside the slot keeps the pieces in the order of their
        // signals.
        connect(&transport, &TCPTransport::signalDataReady, this, [this] {
            ++ready;
            rx += transport.readAll();
        });
        connect(&transport, &TCPTransport::signalError, this, [this](const QString& e) { errors << e; });
        transport.open();
    }

    TCPTransport transport;
    QByteArray rx;
    int ready = 0;
    QStringList errors;
};

// The instrument's answer to D_GET_DEVICE_ID, whole.
void verifyDeviceIdReply(const QByteArray& rx)
{
    // The size is checked first because first() needs a non-empty list. Encoding the frame again
    // and comparing it with rx also rules out stray bytes before or after it. A failed QCOMPARE
    // leaves only this helper: the calling test is marked failed but runs on.
    const auto frames = goodFrames(rx);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().command, D_GET_DEVICE_ID);
    QCOMPARE(frames.first().payload.size(), 12);
    QCOMPARE(TestSupport::FakeFrameCodec::encode(frames.first()), rx);
}

} // namespace

// Qt Test runs the private slots by name, and a slot ending in _data supplies the rows of its
// namesake. Each test builds its own server and transport, so no connection or record passes from
// one to the next.
class TestTCPTransportNam : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. With an application proxy set, requests to the loopback server
    // could be sent to the proxy instead.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // The encoding column is that of the reply and is chosen apart from the request mode, so "post
    // form hex" can be answered as a text form. The GET rows leave contentType empty, which any
    // header value starts with, so they check no content type.
    void everyRequestModeRoundTripsAFrame_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<FakeHttpBridge::Encoding>("encoding");
        QTest::newRow("post raw") << QVariantMap() << QByteArray("POST") << QByteArray("application/octet-stream")
                                  << FakeHttpBridge::Encoding::Raw;
        QTest::newRow("post json") << QVariantMap{{"post_mode", "json"}} << QByteArray("POST")
                                   << QByteArray("application/json") << FakeHttpBridge::Encoding::JsonBase64;
        QTest::newRow("post form base64") << QVariantMap{{"post_mode", "form-b64"}} << QByteArray("POST")
                                          << QByteArray("application/x-www-form-urlencoded")
                                          << FakeHttpBridge::Encoding::FormBase64Url;
        QTest::newRow("post form hex") << QVariantMap{{"post_mode", "form_hex"}} << QByteArray("POST")
                                       << QByteArray("application/x-www-form-urlencoded")
                                       << FakeHttpBridge::Encoding::TextForm;
        QTest::newRow("post form hex, hex reply") << QVariantMap{{"post_mode", "form_hex"}} << QByteArray("POST")
                                                  << QByteArray("application/x-www-form-urlencoded")
                                                  << FakeHttpBridge::Encoding::FormHex;
        QTest::newRow("get hex, hex reply") << QVariantMap{{"http_method", "get"}, {"post_mode", "form_hex"}}
                                            << QByteArray("GET") << QByteArray() << FakeHttpBridge::Encoding::FormHex;
        QTest::newRow("post multipart") << QVariantMap{{"post_mode", "multipart"}} << QByteArray("POST")
                                        << QByteArray("multipart/form-data; boundary=----QuenlinBoundary")
                                        << FakeHttpBridge::Encoding::JsonBase64Url;
        // The endpoint already has a query, so the payload has to join it without displacing it:
        // the target must still start with "/tx?id=7" and the bridge must still find the frame.
        QTest::newRow("get base64url") << QVariantMap{{"http_method", "get"}, {"endpoint", "/tx?id=7"}}
                                       << QByteArray("GET") << QByteArray() << FakeHttpBridge::Encoding::Raw;
        QTest::newRow("get hex") << QVariantMap{{"http_method", "get"}, {"post_mode", "form_hex"}} << QByteArray("GET")
                                 << QByteArray() << FakeHttpBridge::Encoding::JsonBase64;
        QTest::newRow("other key") << QVariantMap{{"post_mode", "json"}, {"payload_key", "cmd"}} << QByteArray("POST")
                                   << QByteArray("application/json") << FakeHttpBridge::Encoding::JsonBase64;
    }
    void everyRequestModeRoundTripsAFrame()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(FakeHttpBridge::Encoding, encoding);
        FakeHttpBridge bridge;
        QVERIFY(bridge.listen());
        bridge.setEncoding(encoding);
        // The bridge has to look for the payload under the key the transport uses: "cmd" in the
        // "other key" row, "data" in the others.
        bridge.setPayloadKey(params.value("payload_key", "data").toByteArray());
        Client client(bridge.address(), params);
        QVERIFY(client.transport.isOpen());

        const QByteArray frame = deviceIdFrame();
        // write() returns the bytes of the frame, not of the HTTP body: 17 also in the JSON rows,
        // where base64 and the braces make the body longer.
        QCOMPARE(client.transport.write(frame), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(client.ready, 1, TestSupport::EVENT_WAIT_MS);
        verifyDeviceIdReply(client.rx);
        QVERIFY(client.errors.isEmpty());
        // Checks the way out, as verifyDeviceIdReply() checked the way back: the payload the
        // bridge decoded equals the frame byte for byte, and it came once.
        QCOMPARE(bridge.payloads(), QList<QByteArray>{frame});
        QCOMPARE(bridge.receivedFrames().size(), 1);
        const LoopbackHttpServer::Request request = bridge.server().requests().first();
        QCOMPARE(request.method, method);
        QVERIFY(request.header("Content-Type").startsWith(contentType));
        if (method == "GET")
            QVERIFY(request.target.startsWith(params.value("endpoint", "/").toByteArray()));
    }

    // Crosses the 3 framings with the 6 encodings into 18 rows, named for instance "chunked, form
    // hex".
    void everyReplyFramingAndEncodingYieldsTheFrame_data()
    {
        QTest::addColumn<FakeHttpBridge::Framing>("framing");
        QTest::addColumn<FakeHttpBridge::Encoding>("encoding");
        const QList<QPair<const char*, FakeHttpBridge::Framing>> framings{
            {"length", FakeHttpBridge::Framing::ContentLength},
            {"chunked", FakeHttpBridge::Framing::Chunked},
            {"close", FakeHttpBridge::Framing::CloseDelimited}};
        const QList<QPair<const char*, FakeHttpBridge::Encoding>> encodings{
            {"raw", FakeHttpBridge::Encoding::Raw},
            {"json base64", FakeHttpBridge::Encoding::JsonBase64},
            {"json base64url", FakeHttpBridge::Encoding::JsonBase64Url},
            {"form base64url", FakeHttpBridge::Encoding::FormBase64Url},
            {"text form", FakeHttpBridge::Encoding::TextForm},
            {"form hex", FakeHttpBridge::Encoding::FormHex}};
        for (const auto& f : framings)
            for (const auto& e : encodings)
                QTest::addRow("%s, %s", f.first, e.first) << f.second << e.second;
    }
    void everyReplyFramingAndEncodingYieldsTheFrame()
    {
        QFETCH(FakeHttpBridge::Framing, framing);
        QFETCH(FakeHttpBridge::Encoding, encoding);
        FakeHttpBridge bridge;
        QVERIFY(bridge.listen());
        bridge.setFraming(framing);
        bridge.setEncoding(encoding);
        bridge.setChunkSizes({3, 10});
        bridge.setWireSplit(7); // the body reaches the transport in several reads
        // The request mode is the same in all rows, so a failing row points to the reply's framing
        // or encoding.
        Client client(bridge.address(), {{"post_mode", "json"}});
        client.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(client.ready, 1, TestSupport::EVENT_WAIT_MS);
        verifyDeviceIdReply(client.rx);
    }

    // Half a JSON text must not reach the user: the body is decoded once,
    // after the reply has finished.
    void jsonInPiecesIsDecodedOnceWhole()
    {
        // Created before the transport so that it sees the messages of the whole request.
        TestSupport::LogCapture log;
        FakeHttpBridge bridge;
        QVERIFY(bridge.listen());
        bridge.setEncoding(FakeHttpBridge::Encoding::JsonBase64);
        bridge.setWireSplit(9, 10);
        Client client(bridge.address(), {});
        client.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(client.ready, 1, TestSupport::EVENT_WAIT_MS);
        // Shows that the reply did come in at least two reads. Had it come in one, the single
        // delivery above would prove nothing about decoding a split body.
        QVERIFY(log.count("[TCP] << write(): chunk readyRead bytes=") >= 2);
        verifyDeviceIdReply(client.rx);
    }

    void followUpGetsFetchADeferredReply()
    {
        FakeHttpBridge bridge;
        QVERIFY(bridge.listen());
        // The POST gets an empty answer and the frame has to be fetched by a later GET. That makes
        // two requests for one delivery, the second with the configured "wait=1" as its query.
        bridge.setDeferReplies(true);
        Client client(bridge.address(), {{"follow_up_get", true}, {"receive_query", "wait=1"}});
        client.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(client.ready, 1, TestSupport::EVENT_WAIT_MS);
        verifyDeviceIdReply(client.rx);
        const auto requests = bridge.server().requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).method, QByteArray("GET"));
        QCOMPARE(requests.at(1).target, QByteArray("/api/receive?wait=1"));
    }

    void withoutFollowUpAnEmptyReplyEndsTheRequest()
    {
        TestSupport::LogCapture log;
        FakeHttpBridge bridge;
        QVERIFY(bridge.listen());
        bridge.setDeferReplies(true);
        Client client(bridge.address(), {});
        client.transport.write(deviceIdFrame());
        // An empty reply brings neither data nor an error, so the log line is the one sign that
        // the request has ended. The wait after it gives an unwanted follow-up GET time to reach
        // the server and raise the count above 1.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtInfoMsg, "[TCP] << write(): empty body, httpStatus=200"), TestSupport::EVENT_WAIT_MS);
        QTest::qWait(50);
        QCOMPARE(bridge.server().requestCount(), 1);
        QCOMPARE(client.ready, 0);
        QVERIFY(client.errors.isEmpty());
    }

    void followUpsRepeatUntilClosed()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        Client client(server.address(), {{"follow_up_get", true}});
        client.transport.write(deviceIdFrame());
        // One write() was made, so at least four of the five requests are follow-ups: an empty
        // follow-up leads to another one.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount() >= 5, TestSupport::EVENT_WAIT_MS);
        client.transport.close();
        // A request already on its way at close() may still be recorded, so the count is taken
        // only after this pause. The next 100 ms must then add nothing.
        QTest::qWait(50);
        const int after_close = server.requestCount();
        QTest::qWait(100);
        QCOMPARE(server.requestCount(), after_close);
        QVERIFY(client.errors.isEmpty());
    }

    void standardAndConfiguredHeadersAreSent()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // No post_mode is given, so the body must be the bare frame. Accept is configured here and
        // has to arrive as "text/plain", while X-Token is simply added.
        Client client(server.address(), {{"headers", QVariantMap{{"X-Token", "t1"}, {"Accept", "text/plain"}}}});
        client.transport.write(deviceIdFrame());
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, TestSupport::EVENT_WAIT_MS);
        const LoopbackHttpServer::Request r = server.requests().first();
        QCOMPARE(r.header("User-Agent"), QByteArray("Go-http-client/1.1"));
        QCOMPARE(r.header("Accept-Encoding"), QByteArray("identity"));
        QCOMPARE(r.header("Connection"), QByteArray("close"));
        QCOMPARE(r.header("Accept"), QByteArray("text/plain"));
        QCOMPARE(r.header("X-Token"), QByteArray("t1"));
        QCOMPARE(r.body, deviceIdFrame());
    }

    void keepAlivePingsOnlyWithTheManager()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        {
            // No write() is made here, so each recorded request is a ping. Waiting for two shows
            // that the 20 ms timer repeats.
            Client client(server.address(), {{"keep_alive_interval", 20}}, true);
            QTRY_VERIFY_WITH_TIMEOUT(server.requestCount() >= 2, TestSupport::EVENT_WAIT_MS);
            const LoopbackHttpServer::Request r = server.requests().first();
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.target, QByteArray("/ping"));
            QCOMPARE(r.header("User-Agent"), QByteArray("Go-http-client/1.1"));

            server.setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
            // Looks for the message anywhere in the list, since pings go on failing while the
            // server refuses and their number is not fixed.
            QTRY_VERIFY_WITH_TIMEOUT(client.errors.contains("Keep-alive failed"), TestSupport::EVENT_WAIT_MS);
        }
        // The inner scope has destroyed the pinging client by now, so the cleared records can only
        // fill again from the raw transport below.
        server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
        server.clearRecords();

        TCPTransport raw;
        QVariantMap params = linkParams();
        params.insert("keep_alive_interval", 20);
        raw.setConfig(config(server.address(), params));
        QVERIFY(raw.init());
        QSignalSpy opened(&raw, &TCPTransport::signalOpened);
        raw.open();
        // wait() sees only signals emitted after it starts, so this also requires open() to report
        // from the event loop and not before it returns.
        QVERIFY(opened.wait(TestSupport::EVENT_WAIT_MS));
        // Seven ping intervals of 20 ms fit into this wait, and none may produce a request.
        QTest::qWait(150);
        QCOMPARE(server.requestCount(), 0);
    }

    // Giving up a request for a newer one is no failure.
    void aNewWriteAbortsTheOldRequestQuietly()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        auto count = std::make_shared<std::atomic<int>>(0);
        // The handler owns a share of the counter, which therefore lives as long as the handler
        // does. The first request is left without an answer, the later ones get "second".
        server.setHandler([count](const LoopbackHttpServer::Request&) {
            if (++*count == 1)
                return Response::stalled();
            return Response::withLength(200, "application/octet-stream", "second");
        });
        Client client(server.address(), {});
        client.transport.write(deviceIdFrame(0));
        // The first request must have reached the server before the next write. If it were given
        // up earlier, the second request would be counted as number 1 and stall.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, TestSupport::EVENT_WAIT_MS);
        client.transport.write(deviceIdFrame(1));
        QTRY_COMPARE_WITH_TIMEOUT(client.ready, 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(client.rx, QByteArray("second"));
        QTest::qWait(50);
        QVERIFY2(client.errors.isEmpty(), qPrintable(client.errors.join("; ")));
    }

    // Both rows expect an error, so a body does not hide the status. They differ in delivery:
    // "body" is handed over along with "Network error: ", while the empty reply gives only
    // "Request failed: ".
    void statusDecidesOnlyWithoutABody_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QByteArray>("rx");
        QTest::addColumn<QString>("error");
        QTest::newRow("500 with a body is delivered")
            << Response::withLength(500, "application/octet-stream", "body") << QByteArray("body") << "Network error: ";
        QTest::newRow("500 without a body fails") << Response::withLength(500, QByteArray(), QByteArray()) << QByteArray()
                                                  << "Request failed: ";
    }
    void statusDecidesOnlyWithoutABody()
    {
        QFETCH(Response, response);
        QFETCH(QByteArray, rx);
        QFETCH(QString, error);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setHandler([response](const LoopbackHttpServer::Request&) { return response; });
        Client client(server.address(), {});
        client.transport.write(deviceIdFrame());
        QTRY_VERIFY_WITH_TIMEOUT(!client.errors.isEmpty(), TestSupport::EVENT_WAIT_MS);
        // Data and error are separate signals, and the wait above ends at the error. This pause
        // lets a delivery that comes after it be counted before rx is compared.
        QTest::qWait(30);
        QCOMPARE(client.rx, rx);
        QVERIFY2(client.errors.last().startsWith(error), qPrintable(client.errors.join("; ")));
    }

    void aBodyCutShortIsNotDelivered()
    {
        TestSupport::LogCapture log;
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        const QByteArray reply = replyFrame(D_GET_DEVICE_ID, QByteArray(12, 'x'));
        server.setHandler([reply](const LoopbackHttpServer::Request&) {
            // Announces 100 bytes but sends 29: the 12-byte payload and the 17 bytes the frame
            // puts around it. The log line below must name those 29 as dropped.
            return Response::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + reply, true);
        });
        Client client(server.address(), {});
        client.transport.write(deviceIdFrame());
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtWarningMsg, "[TCP] << write(): incomplete body dropped, bytes=29"), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(client.ready, 0);
        // Client reads only when signalled, so the transport is asked directly: the partial body
        // must not be left in its buffer for a later read to pick up.
        QVERIFY(client.transport.readAll().isEmpty());
    }

    void anEndlessBodyIsCutOff()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setHandler([](const LoopbackHttpServer::Request&) {
            // A close-delimited body announces no length, so the limit can only be noticed while
            // reading. The body passes it by 4096 bytes and comes in pieces of 256 KiB.
            return Response::closeDelimited(200, "application/octet-stream",
                                            QByteArray(TCPTransport::MAX_RESPONSE_BYTES + 4096, 'x'))
                .splitEvery(256 * 1024);
        });
        Client client(server.address(), {});
        client.transport.write(deviceIdFrame());
        // Compares the whole list, so the cut-off must be the only error reported, with no network
        // error from the aborted reply before it.
        QTRY_COMPARE_WITH_TIMEOUT(client.errors, QStringList{"Response too large"}, TestSupport::EVENT_WAIT_MS);
        QTest::qWait(50);
        QCOMPARE(client.ready, 0);
    }
};

// The class has Q_OBJECT and is defined in a source file, so its moc output is included here,
// after the full definition.
TESSALY_TEST_CLASS(TestTCPTransportNam)
#include "tst_TCPTransportNam.moc"
