/*
 * Checks the HTTP server that other tests use as a peer: what it records, how it frames answers
 * and how it misbehaves on request. A blocking client sends one request per connection and returns
 * the bytes that came back, or a marker text if it could not connect. The tests switch the
 * behaviour of a running server and send again at once, so they rely on a change being in force
 * when setBehaviour() returns.
 */
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using TestSupport::LoopbackHttpServer;

namespace {

// A blocking client is fine here: the server answers from its own thread.
QByteArray exchange(const LoopbackHttpServer& server, const QByteArray& request, bool until_close = false)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    // The marker keeps a refused connection apart from a server that accepts and stays silent,
    // which gives an empty answer.
    if (!socket.waitForConnected(5000))
        return "connect failed";
    socket.write(request);
    socket.waitForBytesWritten(TestSupport::EVENT_WAIT_MS);
    QByteArray answer;
    // Ends at the first wait that brings nothing, through a time-out or a close. Pieces more than
    // 300 ms apart would be cut off; until_close allows 5000 ms for each wait.
    while (socket.waitForReadyRead(until_close ? 5000 : 300))
        answer += socket.readAll();
    // Takes bytes that were buffered without a wait of their own, such as those that arrived while
    // the request was being written.
    answer += socket.readAll();
    return answer;
}

} // namespace

class TestLoopbackHttpServer : public QObject {
    Q_OBJECT
private slots:
    void recordsTheRequestAndAnswersFromItsHandler()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setHandler([](const LoopbackHttpServer::Request& r) {
            return LoopbackHttpServer::Response::withLength(200, "text/plain", r.method + ' ' + r.path + ' ' + r.body);
        });
        const QByteArray request = "POST /x?k=a%2Bb HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc";
        const QByteArray answer = exchange(server, request);
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        // The body is "POST /x abc", 4 + 1 + 2 + 1 + 3 = 11 bytes. The path comes without its
        // query.
        QVERIFY(answer.endsWith("Content-Length: 11\r\n\r\nPOST /x abc"));
        QCOMPARE(server.requestCount(), 1);
        const LoopbackHttpServer::Request r = server.requests().first();
        QCOMPARE(r.raw, request);
        // The value is percent-decoded, so "%2B" reads as "+", while raw keeps the bytes as sent.
        QCOMPARE(r.queryItem("k"), QByteArray("a+b"));
        QCOMPARE(r.header("host"), QByteArray("h"));
        QCOMPARE(server.received(), request);
    }

    void framesChunkedAndCloseDelimitedBodies()
    {
        using R = LoopbackHttpServer::Response;
        // Sizes 3 and 4 take seven of the ten bytes, and the remaining three become a chunk of
        // their own before the closing zero chunk.
        const R chunked = R::chunked(200, "a/b", "0123456789", {3, 4});
        QCOMPARE(chunked.pieces.size(), 5); // head, 3, 4, the rest, the end
        QVERIFY(chunked.bytes().endsWith("\r\n\r\n3\r\n012\r\n4\r\n3456\r\n3\r\n789\r\n0\r\n\r\n"));
        // Without a length, only the end of the connection marks the end of the body, so close has
        // to be set.
        const R closing = R::closeDelimited(200, "a/b", "body");
        QVERIFY(closing.close);
        QVERIFY(!closing.bytes().contains("Content-Length"));
        R split = R::raw("abcdef");
        // The offsets count from the start of the bytes, not from the previous cut: 0 to 2, 2 to
        // 5, 5 to 6. The parentheses keep the commas of the list from splitting the macro's
        // arguments.
        QCOMPARE(split.splitAt({2, 5}).pieces, (QList<QByteArray>{"ab", "cde", "f"}));
    }

    void stallsRefusesAndSendsGarbage()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        const QByteArray request = "GET / HTTP/1.1\r\n\r\n";

        server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);
        QCOMPARE(exchange(server, request), QByteArray());
        // The request was read and recorded, so the silence is not a failed connection.
        QCOMPARE(server.requestCount(), 1);

        server.setBehaviour(LoopbackHttpServer::Behaviour::Garbage);
        QCOMPARE(exchange(server, request, true), server.garbage());

        server.setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
        QCOMPARE(exchange(server, request), QByteArray("connect failed"));

        server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
        // No handler was set on this server, so the 200 is its default answer.
        QVERIFY(exchange(server, request).startsWith("HTTP/1.1 200"));
    }

    // While it refuses, the port stays the server's: no other program can
    // listen there and answer in its place; once it answers again, it
    // serves on the same port.
    void refusingServerHoldsItsPort_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("refuse") << int(LoopbackHttpServer::Behaviour::Refuse);
        QTest::newRow("gone") << int(LoopbackHttpServer::Behaviour::Gone);
    }
    void refusingServerHoldsItsPort()
    {
        QFETCH(int, behaviour);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // Read while the server is answering, to compare with the port it has after the switch
        // back.
        const quint16 port = server.port();
        const QByteArray request = "GET / HTTP/1.1\r\n\r\n";
        server.setBehaviour(LoopbackHttpServer::Behaviour(behaviour));
        QTcpServer other;
        QVERIFY(!other.listen(QHostAddress::LocalHost, port));
        QCOMPARE(exchange(server, request), QByteArray("connect failed"));

        server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
        QCOMPARE(server.port(), port);
        QVERIFY(exchange(server, request).startsWith("HTTP/1.1 200"));
    }

    // Gone, as a server process that ended: the connection it held closes
    // without an answer, and new ones are refused.
    void goneClosesItsConnectionsAndRefuses()
    {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);
        QTcpSocket held;
        held.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(held.waitForConnected(5000));
        held.write("GET / HTTP/1.1\r\n\r\n");
        // Waits until the server's thread has the request; otherwise the switch below could come
        // before there is anything to leave unanswered.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, TestSupport::EVENT_WAIT_MS);

        server.setBehaviour(LoopbackHttpServer::Behaviour::Gone);
        // The close may already have been noticed, and waitForDisconnected() returns false on a
        // socket that is no longer connected, so the state is asked first.
        QVERIFY(held.state() == QAbstractSocket::UnconnectedState || held.waitForDisconnected(5000));
        QCOMPARE(held.readAll(), QByteArray());
        QCOMPARE(exchange(server, "GET / HTTP/1.1\r\n\r\n"), QByteArray("connect failed"));
    }
};

TESSALY_TEST_CLASS(TestLoopbackHttpServer)
#include "tst_LoopbackHttpServer.moc"
