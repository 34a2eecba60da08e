/*
 * Checks how TCPTransport takes its settings and how it gets from DISCONNECTED to connected or
 * failed. The first half works on parsing alone: names into host and port, parameter maps into
 * getters, headers and base address. The second half opens transports, mostly against a loopback
 * server, and follows state and signals through success, refusal, reopening and closing. In the
 * tests that open one, init() comes first, then setConfig() where there is a configuration, then
 * open(); connections over a socket finish later in the event loop, so these tests wait for a
 * signal or a state.
 */
#include "TransportTestKit.h"
#include "core/managers/dm/transport/TCPTransport.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::LoopbackHttpServer;
using ZData::Transport::TCPTransport;
using ZData::Transport::TTransportConfig;
using namespace TransportTestKit;

namespace {

QString settingsOf(const TCPTransport& t)
{
    // Flattens the getters into one string, so a row compares all of them at once and an
    // unexpected change in a neighbouring setting shows up too. Each arg() fills the
    // lowest-numbered marker left, so the calls have to follow the numbering. Row values must not
    // contain a percent sign followed by a digit, as a later arg() would take it for a marker.
    return QStringLiteral("timeout=%1 keepalive=%2 endpoint=%3 receive=%4?%5 followup=%6 key=%7 post=%8 get=%9 "
                          "wire=%10 tcp=%11")
        .arg(t.timeout())
        .arg(t.keepAliveInterval())
        .arg(t.endpoint(), t.receiveEndpoint(), t.receiveQuery())
        .arg(int(t.followUpGet()))
        .arg(t.payloadKey())
        .arg(t.postMode())
        .arg(int(t.isHttpGet()))
        .arg(int(t.isHttpWireRaw()))
        .arg(int(t.isProtocolRaw()));
}

// What settingsOf() gives for a configuration without parameters. The question mark after
// /api/receive comes from the format string; the query itself is empty.
const QString DEFAULTS = "timeout=5000 keepalive=30000 endpoint=/ receive=/api/receive? followup=0 key=data post=0 "
                         "get=0 wire=0 tcp=0";

} // namespace

class TestTCPTransportConfig : public QObject {
    Q_OBJECT
private slots:
    // The text after the last colon is the port, and a name without one gets port 80. A colon at
    // either end does not separate anything, so the whole name becomes the host.
    void hostAndPortFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host:port") << "bridge.local:8080" << true << "bridge.local" << 8080;
        QTest::newRow("no colon: port 80") << "bridge.local" << true << "bridge.local" << 80;
        QTest::newRow("highest port") << "h:65535" << true << "h" << 65535;
        QTest::newRow("trailing colon: whole name") << "h:" << true << "h:" << 80;
        QTest::newRow("leading colon: whole name") << ":8080" << true << ":8080" << 80;
        QTest::newRow("last colon counts") << "a:b:81" << true << "a:b" << 81;
        QTest::newRow("bracketed address") << "[::1]:8080" << true << "[::1]" << 8080;
        QTest::newRow("scheme and port") << "https://h:8443" << true << "https://h" << 8443;
        QTest::newRow("port too high") << "h:70000" << false << "" << 0;
        QTest::newRow("port zero") << "h:0" << false << "" << 0;
        QTest::newRow("port letters") << "h:http" << false << "" << 0;
        QTest::newRow("port signed") << "h:+80" << false << "" << 0;
        // The only colon here belongs to the scheme, so //h/ is taken as the port and refused. The
        // scheme row above parses because a real port follows.
        QTest::newRow("scheme without port") << "https://h/" << false << "" << 0;
    }
    void hostAndPortFromName()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(QString, host);
        QFETCH(int, port);
        const auto parsed = TCPTransport::hostPort(name);
        QCOMPARE(parsed.has_value(), ok);
        // A refused name yields an empty optional, which must not be dereferenced; the host and
        // port of such rows are fillers.
        if (ok) {
            QCOMPARE(parsed->host, host);
            QCOMPARE(int(parsed->port), port);
        }
    }

    void configKeys_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("settings");
        QTest::newRow("none") << QVariantMap() << DEFAULTS;
        QTest::newRow("the link's") << linkParams(20000)
                                    << "timeout=20000 keepalive=30000 endpoint=/ receive=/api/receive? followup=0 "
                                       "key=data post=0 get=0 wire=1 tcp=0";
        // Values are converted and case is ignored: the string "700" becomes the number 700, and
        // GeT and RAW work like their lower-case forms.
        QTest::newRow("all others")
            << QVariantMap{{"endpoint", "/tx"},        {"receive_endpoint", "/rx"}, {"receive_query", "a=1"},
                           {"follow_up_get", true},    {"payload_key", "cmd"},      {"keep_alive_interval", "700"},
                           {"http_method", "GeT"},     {"protocol", "RAW"}}
            << "timeout=5000 keepalive=700 endpoint=/tx receive=/rx?a=1 followup=1 key=cmd post=0 get=1 wire=0 tcp=1";
        // An unreadable timeout ends up as 0, not as the default of 5000. replace() changes the
        // string it is called on, so mid(0) supplies a copy of the constant.
        QTest::newRow("timeout not a number") << QVariantMap{{"timeout", "soon"}} << DEFAULTS.mid(0).replace("timeout=5000", "timeout=0");
        QTest::newRow("empty key keeps data") << QVariantMap{{"payload_key", ""}} << DEFAULTS;
        QTest::newRow("other method, wire, protocol")
            << QVariantMap{{"http_method", "put"}, {"http_wire", "qt"}, {"protocol", "tcp"}} << DEFAULTS;

        // Spellings of the post modes with the number each must select. Case does not matter, and
        // names the transport does not know, such as json64, give mode 0.
        const QList<QPair<QString, int>> modes{
            {"json", 1},        {"JSON", 1},           {"json_base64", 1}, {"json-b64", 1},
            {"form_base64", 2}, {"form-b64", 2},       {"x-www-form-urlencoded-b64", 2},
            {"form_hex", 3},    {"Form-Hex", 3},       {"multipart", 4},   {"multipart_form", 4},
            {"multipart-form", 4}, {"json64", 0},      {"raw", 0},
        };
        for (const auto& mode : modes)
            QTest::addRow("post_mode %s", qPrintable(mode.first))
                << QVariantMap{{"post_mode", mode.first}}
                << QString(DEFAULTS).replace("post=0", QStringLiteral("post=%1").arg(mode.second));
    }
    void configKeys()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, settings);
        TCPTransport transport;
        transport.setConfig(config("h:1", params));
        QCOMPARE(settingsOf(transport), settings);
        // config() hands back the parameters as they were given, including values such as "soon"
        // that the getters show in converted form.
        QCOMPARE(transport.config().params, params);
        QCOMPARE(transport.config().name, QString("h:1"));
    }

    // A second setConfig() is applied on top of the first: mode 3 and timeout 120 survive the
    // empty map. Whoever wants a default back has to pass the key. Headers are the exception and
    // are replaced as a whole, so a token from an earlier configuration is not sent on under a new
    // one.
    void absentKeysKeepEarlierValuesButHeadersAreRenewed()
    {
        TCPTransport transport;
        transport.setConfig(config("h:1", {{"post_mode", "form_hex"}, {"timeout", 120},
                                           {"headers", QVariantMap{{"X-Token", "abc"}, {"Accept", "text/plain"}}}}));
        QCOMPARE(transport.headers().size(), 2);
        transport.setConfig(config("h:1", {}));
        QCOMPARE(transport.postMode(), 3);
        QCOMPARE(transport.timeout(), 120);
        QVERIFY(transport.headers().isEmpty());
    }

    // Headers are judged one by one: a line break in the value or a blank in the name drops that
    // header and logs it, while X-Ok stays. The two refusals are logged within setConfig(), so the
    // log capture has to exist before that call.
    void headersWithLineBreaksAreRefused()
    {
        TestSupport::LogCapture log;
        TCPTransport transport;
        transport.setConfig(config("h:1", {{"headers", QVariantMap{{"X-Ok", "1"},
                                                                   {"X-Evil", "1\r\nX-Injected: 2"},
                                                                   {"Bad Name", "3"}}}}));
        QCOMPARE(transport.headers(), (QList<QPair<QByteArray, QByteArray>>{{"X-Ok", "1"}}));
        QCOMPARE(log.count("[TCP] !! header refused: "), 2);
    }

    void baseUrl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("host:port") << "h:8080" << "http://h:8080";
        QTest::newRow("https, trailing slash") << "https://h/" << "https://h";
        QTest::newRow("one slash only") << "http://h//" << "http://h/";
        QTest::newRow("scheme is case-sensitive") << "HTTP://h" << "http://HTTP://h";
    }
    void baseUrl()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        TCPTransport transport;
        QVERIFY(transport.init());
        // With this wire open() does not connect a socket, which is why the state can be checked
        // right after the call without waiting.
        transport.setConfig(config(name, {{"http_wire", "qt"}}));
        TestSupport::LogCapture log;
        transport.open();
        // The network access manager contacts nobody before the first request.
        QCOMPARE(transport.state(), TCPTransport::CONNECTED);
        QCOMPARE(transport.baseUrl(), url);
        QVERIFY(log.contains(QtInfoMsg, "TCPTransport[" + name + "] [TCP] >> open(): base_url=" + url));
        QCOMPARE(transport.stateText(), "Connected to " + name);
    }

    // Without a configuration open() fails before it announces anything: no signalOpening, one
    // error, and the state is final when the call returns.
    void openWithoutNameFails()
    {
        TCPTransport transport;
        QVERIFY(transport.init());
        QSignalSpy opening(&transport, &TCPTransport::signalOpening);
        QSignalSpy errors(&transport, &TCPTransport::signalError);
        QCOMPARE(transport.stateText(), QString("Disconnected"));
        transport.open();
        QCOMPARE(transport.state(), TCPTransport::CONNECTION_ERROR);
        QCOMPARE(transport.stateText(), QString("Connection Error"));
        QCOMPARE(opening.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QString("TCP config not set"));
    }

    // Unlike an open without a name, these failures come after signalOpening. Port 0 and 99999 lie
    // outside 1 to 65535; the other two rows have a good port whose connection is refused.
    void openFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("error");
        QTest::newRow("raw wire, bad port") << "127.0.0.1:0" << linkParams() << "Bad host:port in name";
        QTest::newRow("plain tcp, bad port") << "127.0.0.1:99999" << QVariantMap{{"protocol", "raw"}}
                                             << "Bad host:port in name";
        QTest::newRow("raw wire, refused") << "SERVER" << linkParams() << "Connect failed: Connection refused";
        QTest::newRow("plain tcp, refused") << "SERVER" << QVariantMap{{"protocol", "raw"}}
                                            << "Connect failed: Connection refused";
    }
    void openFailures()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, params);
        QFETCH(QString, error);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
        // The server's port is known only once it listens, so the table holds a placeholder that
        // is swapped for the address here.
        if (name == "SERVER")
            name = server.address();

        TCPTransport transport;
        QVERIFY(transport.init());
        transport.setConfig(config(name, params));
        QSignalSpy opening(&transport, &TCPTransport::signalOpening);
        QSignalSpy opened(&transport, &TCPTransport::signalOpened);
        QSignalSpy errors(&transport, &TCPTransport::signalError);
        transport.open();
        // A refused connection is reported through the event loop, so the state needs time to
        // change; a bad port may already have failed by now, and the same wait covers both.
        QTRY_COMPARE_WITH_TIMEOUT(transport.state(), TCPTransport::CONNECTION_ERROR, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(opening.size(), 1);
        QCOMPARE(opened.size(), 0);
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors.last().first().toString(), error);

        // A failed transport may be opened again.
        if (name == server.address()) {
            server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
            transport.open();
            // The spy has been recording since before the first attempt, so the count of 1 below
            // also shows that the failed one did not signal an opening.
            QVERIFY(opened.wait(TestSupport::EVENT_WAIT_MS));
            QCOMPARE(transport.state(), TCPTransport::CONNECTED);
            QCOMPARE(opened.size(), 1);
        }
    }

    void openAndCloseSignalOnceEach()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        TCPTransport transport;
        QVERIFY(transport.init());
        transport.setConfig(config(server.address(), linkParams()));
        QSignalSpy opening(&transport, &TCPTransport::signalOpening);
        QSignalSpy opened(&transport, &TCPTransport::signalOpened);
        QSignalSpy closing(&transport, &TCPTransport::signalClosing);
        QSignalSpy closed(&transport, &TCPTransport::signalClosed);
        transport.open();
        // The first open() is still waiting for the event loop here, so this call meets a
        // transport in the middle of connecting. Without that guard signalOpening would be counted
        // twice.
        transport.open(); // connecting: nothing
        QVERIFY(opened.wait(TestSupport::EVENT_WAIT_MS));
        transport.open(); // already connected: nothing
        QVERIFY(transport.isOpen());
        QCOMPARE(opening.size(), 1);
        QCOMPARE(opened.size(), 1);
        transport.close();
        transport.close(); // already closed: nothing
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(transport.state(), TCPTransport::DISCONNECTED);
        // Writing to a closed transport returns -1 and does not reopen it.
        QCOMPARE(transport.write(deviceIdFrame()), qint64(-1));
    }

    // Replacing the configuration of a connected transport, even by an equal one, takes it out of
    // the open state without signalClosed. A caller that waits for that signal would wait in vain;
    // it has to check isOpen() and call open() again.
    void setConfigWhileConnectedClosesNothingButTheState()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        TCPTransport transport;
        QVERIFY(transport.init());
        transport.setConfig(config(server.address(), linkParams()));
        QSignalSpy opened(&transport, &TCPTransport::signalOpened);
        transport.open();
        QVERIFY(opened.wait(TestSupport::EVENT_WAIT_MS));
        QVERIFY(transport.isOpen());
        QSignalSpy closed(&transport, &TCPTransport::signalClosed);
        transport.setConfig(config(server.address(), linkParams()));
        QVERIFY(!transport.isOpen());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(transport.write(deviceIdFrame()), qint64(-1));
    }

    // The address and endpoint come from what the user typed: nothing that
    // could end or add a line of the request may reach the wire.
    void unsafeAddressOrEndpointIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("error");
        const QVariantMap raw = linkParams();
        // Takes the map by value, so each row changes its own copy and raw and nam stay as they
        // are for the rows that follow.
        auto with = [](QVariantMap p, const QString& key, const QVariant& value) {
            p.insert(key, value);
            return p;
        };
        const QVariantMap nam{{"http_wire", "qt"}};
        // The split at the last colon would accept this name, with a valid port and everything
        // before it as host. Only the check of the characters stops it.
        QTest::newRow("CRLF in host") << "127.0.0.1\r\nX-Evil: 1:PORT" << raw << "Invalid characters in address";
        QTest::newRow("LF in host") << "127.0.0.1\nX:PORT" << raw << "Invalid characters in address";
        QTest::newRow("blank in host") << "127.0.0.1 x:PORT" << raw << "Invalid characters in address";
        QTest::newRow("tab in host") << "127.0.0.1\t:PORT" << raw << "Invalid characters in address";
        // A NUL inside the literal would end the string there, so it is added as a QChar.
        QTest::newRow("NUL in host") << QString("127.0.0.1") + QChar(0) + ":PORT" << raw
                                     << "Invalid characters in address";
        QTest::newRow("CRLF in host, plain tcp") << "127.0.0.1\r\n:PORT" << QVariantMap{{"protocol", "raw"}}
                                                 << "Invalid characters in address";
        // The last colon is the one after X, so no valid port follows it. The expected error is
        // still the one about characters, not the one about host:port.
        QTest::newRow("CRLF in host, manager") << "127.0.0.1:PORT\r\nX: y" << nam << "Invalid characters in address";
        // In a request line blanks separate method, path and version, and CRLF ends it, so this
        // endpoint would complete the line early and append a header of its own.
        QTest::newRow("request line in endpoint")
            << "127.0.0.1:PORT" << with(raw, "endpoint", "/ HTTP/1.1\r\nX-Evil: 1\r\n") << "Invalid characters in endpoint";
        QTest::newRow("blank in endpoint") << "127.0.0.1:PORT" << with(raw, "endpoint", "/a b")
                                           << "Invalid characters in endpoint";
        QTest::newRow("LF in endpoint") << "127.0.0.1:PORT" << with(raw, "endpoint", "/a\nb")
                                        << "Invalid characters in endpoint";
        QTest::newRow("non-ASCII in endpoint") << "127.0.0.1:PORT" << with(raw, "endpoint", QString::fromUtf8("/\xC3\xA9"))
                                               << "Invalid characters in endpoint";
        // The receive path and query are checked in open() as well, although they are not part of
        // the sending endpoint; a bad value shows up at once and not at the first receive.
        QTest::newRow("CRLF in receive endpoint") << "127.0.0.1:PORT" << with(nam, "receive_endpoint", "/rx\r\nX: 1")
                                                  << "Invalid characters in endpoint";
        QTest::newRow("CRLF in receive query") << "127.0.0.1:PORT" << with(nam, "receive_query", "a=1\r\n")
                                               << "Invalid characters in endpoint";
        QTest::newRow("blank in key") << "127.0.0.1:PORT" << with(raw, "payload_key", "da ta")
                                      << "Invalid characters in payload key";
        QTest::newRow("quote in key") << "127.0.0.1:PORT" << with(raw, "payload_key", "d\"a")
                                      << "Invalid characters in payload key";
    }
    void unsafeAddressOrEndpointIsRefusedBeforeWriting()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, params);
        QFETCH(QString, error);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        name.replace("PORT", QString::number(server.port()));

        TCPTransport transport;
        QVERIFY(transport.init());
        transport.setConfig(config(name, params));
        QSignalSpy errors(&transport, &TCPTransport::signalError);
        transport.open();
        // Checked without waiting: the refusal has to happen inside open(), before a connection is
        // started.
        QCOMPARE(transport.state(), TCPTransport::CONNECTION_ERROR);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), error);
        QCOMPARE(transport.write(deviceIdFrame()), qint64(-1));
        // Gives the event loop time to deliver a connection, had one been started; without this
        // pause the zero below would prove little.
        QTest::qWait(20);
        QCOMPARE(server.connectionCount(), 0);
        QVERIFY(server.received().isEmpty());
    }

    // The counterpart to the refusals above: the character check must not reject what ordinary
    // addresses use, such as semicolon, question mark, ampersand or tilde. A blank written as %20
    // passes, while the bare one in "/a b" is refused.
    void ordinaryPathsAndQueriesAreAccepted()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        TCPTransport transport;
        QVERIFY(transport.init());
        QVariantMap params = linkParams();
        params.insert("endpoint", "/api/v1/send;x=1?mode=a%20b&y=~_-.");
        transport.setConfig(config(server.address(), params));
        QSignalSpy opened(&transport, &TCPTransport::signalOpened);
        transport.open();
        QVERIFY(opened.wait(TestSupport::EVENT_WAIT_MS));
        QVERIFY(transport.isOpen());
    }
};

TESSALY_TEST_CLASS(TestTCPTransportConfig)
#include "tst_TCPTransportConfig.moc"
