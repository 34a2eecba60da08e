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

    QNetworkReply* get(int action)
    {
        QNetworkReply* reply =
            _manager.get(QNetworkRequest(QUrl(QStringLiteral("http://%1/data").arg(_server.address()))));
        new TNetworkReplyTimeout(reply, INTERVAL_MS, action);
        return reply;
    }

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }

    void steadyReplyIsNotEnded()
    {
        // Twice the interval in all, never silent for half of it.
        _server.setHandler([](const LoopbackHttpServer::Request&) {
            Response response = Response::withLength(200, "text/plain", QByteArray(6, 'x'));
            response.splitAt({response.bytes().size() - 6, response.bytes().size() - 5, response.bytes().size() - 4,
                              response.bytes().size() - 3, response.bytes().size() - 2, response.bytes().size() - 1});
            response.pauseMs = INTERVAL_MS / 3;
            return response;
        });
        QNetworkReply* reply = get(TNetworkReplyTimeout::ACTION_ABORT);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray(6, 'x'));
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
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->deleteLater();
    }

    void finishedReplyGetsAnIdleWatchdog()
    {
        _server.setHandler([](const LoopbackHttpServer::Request&) { return Response::withLength(200, "a/b", "ok"); });
        QNetworkReply* reply = _manager.get(QNetworkRequest(QUrl(QStringLiteral("http://%1/").arg(_server.address()))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(WAIT_MS));
        auto* watchdog = new TNetworkReplyTimeout(reply, 1, TNetworkReplyTimeout::ACTION_ABORT);
        QTest::qWait(20);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(watchdog->parent(), reply);
        QCOMPARE(watchdog->tag(), QStringLiteral("TNetworkReplyTimeout"));
        delete reply;
    }
};

TESSALY_TEST_CLASS(TestNetworkReplyTimeout)
#include "tst_NetworkReplyTimeout.moc"
