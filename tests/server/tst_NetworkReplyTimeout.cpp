/*
 * Runs real HTTP exchanges against a loopback server to check when the watchdog ends a reply and
 * when it leaves one alone. A test sets the server's handler before it sends the request, attaches
 * a spy to finished(), lets the event loop run and then reads the reply's error. The error tells
 * the outcomes apart: NoError for a reply that ran to its end, OperationCanceledError for one that
 * was ended.
 */
#include "core/managers/sm/TNetworkReplyTimeout.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

using ZData::SM::TNetworkReplyTimeout;
using TestSupport::LoopbackHttpServer;
using Response = TestSupport::LoopbackHttpServer::Response;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int INTERVAL_MS = 300;

} // namespace

// The watchdog measures silence: a reply that keeps receiving is left
// alone however long it takes, a silent one is ended.
class TestNetworkReplyTimeout : public QObject {
    Q_OBJECT

    LoopbackHttpServer _server;
    QNetworkAccessManager _manager;

    // The watchdog is not returned or kept: its parent is the reply, as the last test checks, so
    // the reply's deletion covers it.
    QNetworkReply* get(int action, int interval_ms = INTERVAL_MS)
    {
        QNetworkReply* reply =
            _manager.get(QNetworkRequest(QUrl(QStringLiteral("http://%1/data").arg(_server.address()))));
        new TNetworkReplyTimeout(reply, interval_ms, action);
        return reply;
    }

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }

    void steadyReplyIsNotEnded()
    {
        // Longer than the interval in all, but never silent for more than a
        // small part of it, so that a busy machine's late timers stay far
        // inside it.
        constexpr int steady_interval_ms = 2000;
        // 32 pieces with pauses of 2000 / 25 = 80 ms take about 2560 ms, longer than the 2000 ms
        // interval, while one silence lasts 80 ms.
        constexpr int pieces = 32;
        const QByteArray body(pieces, 'x');
        _server.setHandler([body](const LoopbackHttpServer::Request&) {
            Response response = Response::withLength(200, "text/plain", body);
            const int size = response.bytes().size();
            QList<int> offsets;
            // The offsets count back from the end: size - 32, size - 31, up to size - 1. The body
            // is 32 bytes long, so the first cut falls between headers and body and the rest part
            // its bytes.
            for (int i = pieces; i > 0; --i)
                offsets << size - i;
            response.splitAt(offsets);
            response.pauseMs = steady_interval_ms / 25;
            return response;
        });
        static_assert(pieces * (steady_interval_ms / 25) > steady_interval_ms, "the reply outlasts the interval");
        QNetworkReply* reply = get(TNetworkReplyTimeout::ACTION_ABORT, steady_interval_ms);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), body);
        // Gone with the reply's end.
        QTRY_VERIFY_WITH_TIMEOUT(!reply->findChild<TNetworkReplyTimeout*>(), TestSupport::EVENT_WAIT_MS);
        reply->deleteLater();
    }

    void silentReplyIsEnded_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("abort") << TNetworkReplyTimeout::ACTION_ABORT;
        QTest::newRow("close") << TNetworkReplyTimeout::ACTION_CLOSE;
    }
    void silentReplyIsEnded()
    {
        QFETCH(int, action);
        _server.setHandler([](const LoopbackHttpServer::Request&) { return Response::stalled(); });
        QNetworkReply* reply = get(action);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(WAIT_MS));
        // Both rows expect the same error, so a caller cannot tell an abort from a close by it.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->deleteLater();
    }

    void finishedReplyGetsAnIdleWatchdog()
    {
        _server.setHandler([](const LoopbackHttpServer::Request&) { return Response::withLength(200, "a/b", "ok"); });
        QNetworkReply* reply = _manager.get(QNetworkRequest(QUrl(QStringLiteral("http://%1/").arg(_server.address()))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(WAIT_MS));
        // Attached after finished(), with an interval of 1 ms: the wait of 20 ms gives it ample
        // time to fire, and the error must still be NoError.
        auto* watchdog = new TNetworkReplyTimeout(reply, 1, TNetworkReplyTimeout::ACTION_ABORT);
        QTest::qWait(20);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(watchdog->parent(), reply);
        QCOMPARE(watchdog->tag(), QStringLiteral("TNetworkReplyTimeout"));
        // Deletes the watchdog too, as a child of the reply.
        delete reply;
    }
};

TESSALY_TEST_CLASS(TestNetworkReplyTimeout)
#include "tst_NetworkReplyTimeout.moc"
