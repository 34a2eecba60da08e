/*
 * Runs NetworkFileFetcher against an HTTP server on the loopback interface and checks what ends up
 * in a file or buffer, which signal follows and what is logged. Each test sets the server's
 * handler or keeps the default from init, attaches its signal spies, starts a fetch and lets the
 * event loop run until the outcome arrives. Timing is shared state: initTestCase shortens the link
 * time-outs through a static divisor and cleanupTestCase puts it back. The recurring rule is that
 * a download which fails or is aborted leaves its output empty.
 */
#include "DownloadData.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/sm/NetworkFileFetcher.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using ZData::TLinkTiming;
using ZData::SM::NetworkFileFetcher;
using TestSupport::LoopbackHttpServer;
using Response = TestSupport::LoopbackHttpServer::Response;

using DownloadData::readFile;
using DownloadData::sha256;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int DIVISOR = 10; // the watchdog after 1 s of silence

// The handler, the digests and the comparisons each call this anew, so it has to return the same
// bytes every time.
QByteArray payload()
{
    return DownloadData::patterned(100000, 31, 7);
}

} // namespace

// Downloads end in one piece or not at all: a file output holds the whole,
// verified body or stays empty.
class TestNetworkFileFetcher : public QObject {
    Q_OBJECT

    LoopbackHttpServer _server;
    QTemporaryDir _dir;

    // Each test asks for a path of its own: a request that an earlier test's
    // network stack sends late (it may resend after a server's close) is not
    // counted as this test's.
    static QByteArray ownPath() { return QByteArray("/") + QTest::currentTestFunction() + "/file.bin"; }
    QString url() const { return QStringLiteral("http://%1").arg(_server.address()) + QString::fromLatin1(ownPath()); }
    // Counts only requests for the running test's path, so a late one from an earlier test does
    // not distort the number.
    int ownRequests() const
    {
        int count = 0;
        for (const LoopbackHttpServer::Request& request : _server.requests())
            count += request.path == ownPath() ? 1 : 0;
        return count;
    }
    QString path() const { return _dir.filePath(QStringLiteral("file.bin")); }

private slots:
    void initTestCase()
    {
        QVERIFY(_server.listen());
        QVERIFY(_dir.isValid());
        TLinkTiming::divisor = DIVISOR;
    }
    // The divisor is static and would otherwise shorten the time-outs of test classes run later in
    // the same process.
    void cleanupTestCase() { TLinkTiming::divisor = 1; }

    void init()
    {
        // Runs before each data row too. Rows of one test share a path, so without this the
        // requests of an earlier row would be counted again. The handler is reset as well, since
        // tests replace it.
        _server.clearRecords();
        _server.setHandler([](const LoopbackHttpServer::Request&) {
            return Response::withLength(200, "application/octet-stream", payload());
        });
    }

    void digestDecidesWhatIsWritten_data()
    {
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<bool>("accepted");
        // An empty digest means that nothing is compared, and the body is accepted as it is.
        QTest::newRow("no digest") << QByteArray() << true;
        QTest::newRow("matching") << sha256(payload()) << true;
        // The comparison is case-sensitive: the right digest in upper case is refused like a wrong
        // one.
        QTest::newRow("upper case") << sha256(payload()).toUpper() << false;
        QTest::newRow("other data") << sha256("other") << false;
    }
    void digestDecidesWhatIsWritten()
    {
        QFETCH(QByteArray, digest);
        QFETCH(bool, accepted);
        QFile::remove(path());

        auto* fetcher = new NetworkFileFetcher;
        // Deletes the fetcher on every way out, including the early return of a failing check. The
        // spies and the log capture are declared later and so are destroyed before it.
        const auto release = qScopeGuard([fetcher] { delete fetcher; });
        QSignalSpy finished(fetcher, &NetworkFileFetcher::signalFinished);
        QSignalSpy failed(fetcher, &NetworkFileFetcher::signalFailed);
        QSignalSpy progress(fetcher, &NetworkFileFetcher::signalProgress);
        TestSupport::LogCapture log;
        fetcher->fetchToFileChecked(url(), digest, path());
        // Waits for either signal, so that a wrong outcome shows at once in the comparisons below
        // and not as a time-out.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() + failed.count() == 1, WAIT_MS);
        QCOMPARE(finished.count(), accepted ? 1 : 0);
        QCOMPARE(readFile(path()), accepted ? payload() : QByteArray());
        QVERIFY(!progress.isEmpty());
        // Progress reaches 100 even when the digest is refused, so it tells only that the body has
        // arrived, not that it was accepted.
        QCOMPARE(progress.last().at(0).toDouble(), 100.0);
        QCOMPARE(log.contains(QtWarningMsg, "NetworkFileFetcher >> failed to correctly download file."), !accepted);
    }

    // Silence for the watchdog's time-out ends the download; a download that
    // keeps receiving within every such window is never ended.
    void watchdogEndsOnlyASilentDownload_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("stalled") << true;
        QTest::newRow("slow but steady") << false;
    }
    void watchdogEndsOnlyASilentDownload()
    {
        QFETCH(bool, stall);
        // Scaled by the divisor in the same way as the fetcher's watchdog, so the pauses below
        // keep their proportion to it if either value changes.
        const int timeout_ms = TLinkTiming::scaled(TLinkTiming::SERVER_REPLY_TIMEOUT_MS);
        _server.setHandler([stall, timeout_ms](const LoopbackHttpServer::Request&) {
            if (stall)
                return Response::stalled();
            // Four pauses of a third of the time-out: longer in all than
            // the time-out, never silent for it.
            Response response = Response::withLength(200, "application/octet-stream", "abcd");
            // The split offsets count from the start of the whole response, headers included. For
            // 100 bytes they are 96, 97, 98 and 99: the headers go first, then each of the four
            // body bytes by itself, which makes five pieces with four pauses. At a time-out of
            // 1000 ms each pause is 333 ms and together they take 1332 ms.
            const int size = response.bytes().size();
            response.splitAt({size - 4, size - 3, size - 2, size - 1});
            response.pauseMs = timeout_ms / 3;
            return response;
        });
        QBuffer buffer;
        NetworkFileFetcher fetcher;
        fetcher.setUseTimeout(true);
        QSignalSpy finished(&fetcher, &NetworkFileFetcher::signalFinished);
        QSignalSpy failed(&fetcher, &NetworkFileFetcher::signalFailed);
        TestSupport::LogCapture log;
        fetcher.fetch(url(), &buffer);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() + failed.count() == 1, WAIT_MS);
        QCOMPARE(failed.count(), stall ? 1 : 0);
        QCOMPARE(buffer.data(), stall ? QByteArray() : QByteArray("abcd"));
        // This is the network reply's own error text for an aborted request, so it shows that the
        // download was cancelled and did not fail in another way.
        QCOMPARE(log.contains(QtWarningMsg, "NetworkFileFetcher >> error text: Operation canceled"), stall);
    }

    void failedDownloadLeavesAnEmptyFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
    }
    void failedDownloadLeavesAnEmptyFile()
    {
        QFETCH(int, status);
        QFile existing(path());
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Old content makes the check meaningful: the file must be emptied even though nothing
        // usable arrives.
        existing.write("left from before");
        existing.close();
        _server.setHandler([status](const LoopbackHttpServer::Request&) {
            // Error replies bring a body as well, and none of it may end up in the file.
            return Response::withLength(status, "text/plain", "partial body");
        });
        NetworkFileFetcher fetcher;
        QSignalSpy failed(&fetcher, &NetworkFileFetcher::signalFailed);
        fetcher.fetchToFile(url(), path());
        QVERIFY(failed.wait(WAIT_MS));
        // The file is emptied but not removed.
        QVERIFY(QFile::exists(path()));
        QCOMPARE(readFile(path()), QByteArray());
    }

    // A body beyond the bound fails the download, whether its length was
    // announced or not, and nothing of it is left in the output.
    void bodyBeyondTheBoundIsRefused_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<qint64>("bound"); // -1: the default
        QTest::addColumn<bool>("to_file");
        // One byte more than the bound of 4999 used below, the smallest excess there can be.
        const QByteArray body = DownloadData::patterned(5000, 3, 1);
        QTest::newRow("announced length, file")
            << Response::withLength(200, "application/octet-stream", body) << qint64(4999) << true;
        // A chunked reply gives no total in advance, so the excess can be noticed only while the
        // body arrives.
        QTest::newRow("chunked, file") << Response::chunked(200, "application/octet-stream", body, {1000, 1000})
                                       << qint64(4999) << true;
        // Here the body ends when the server closes the connection, so again no length is known
        // beforehand.
        QTest::newRow("ended by the server, buffer")
            << Response::closeDelimited(200, "application/octet-stream", body) << qint64(4999) << false;
        // Nothing unbounded by default: a document read whole stays small.
        QTest::newRow("default bound, buffer")
            << Response::chunked(200, "text/plain",
                                 QByteArray(int(NetworkFileFetcher::DEFAULT_MAX_SIZE) + 1, 'y'), {1 << 20})
            << qint64(-1) << false;
    }
    void bodyBeyondTheBoundIsRefused()
    {
        QFETCH(Response, response);
        QFETCH(qint64, bound);
        QFETCH(bool, to_file);
        _server.setHandler([response](const LoopbackHttpServer::Request&) { return response; });
        QFile::remove(path());
        QBuffer buffer;
        NetworkFileFetcher fetcher;
        // A bound of -1 leaves the fetcher's default in place, which the last row exceeds by one
        // byte.
        if (bound >= 0)
            fetcher.setMaxSize(bound);
        QSignalSpy finished(&fetcher, &NetworkFileFetcher::signalFinished);
        QSignalSpy failed(&fetcher, &NetworkFileFetcher::signalFailed);
        TestSupport::LogCapture log;
        if (to_file)
            fetcher.fetchToFile(url(), path());
        else
            fetcher.fetch(url(), &buffer);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() + failed.count() == 1, WAIT_MS);
        QCOMPARE(failed.count(), 1);
        QVERIFY(log.contains(QtWarningMsg, "NetworkFileFetcher >> refused a body of "));
        if (to_file)
            QCOMPARE(readFile(path()), QByteArray());
        else
            QCOMPARE(buffer.data(), QByteArray());
    }

    // The body goes to the file while it arrives: a large download is never
    // held whole in memory.
    void fileReceivesTheBodyWhileItArrives()
    {
        const QByteArray body = DownloadData::patterned(256 * 1024, 5, 9);
        Response response = Response::withLength(200, "application/octet-stream", body);
        // The response's bytes are headers plus body, so the difference is the length of the
        // headers. The split after them lets 128 KiB of the 256 KiB body through and holds back
        // the rest.
        const int head = response.bytes().size() - body.size();
        response.splitAt({head + 128 * 1024});
        response.pauseMs = 60000; // the rest comes long after this test
        _server.setHandler([response](const LoopbackHttpServer::Request&) { return response; });
        QFile::remove(path());
        NetworkFileFetcher fetcher;
        QSignalSpy finished(&fetcher, &NetworkFileFetcher::signalFinished);
        QSignalSpy failed(&fetcher, &NetworkFileFetcher::signalFailed);
        fetcher.fetchToFileChecked(url(), sha256(body), path());
        // Asks for only half of the 128 KiB sent, which leaves room for data still held in buffers
        // on the way. As the rest is not sent yet, growth of the file proves that it is written
        // during the download.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path()).size() >= 64 * 1024, WAIT_MS);
        QVERIFY(finished.isEmpty() && failed.isEmpty());
        const QByteArray so_far = readFile(path());
        // How much has been written varies from run to run, so the file is compared with the
        // body's beginning of the same length.
        QCOMPARE(so_far, body.left(so_far.size()));
        // Given up: nothing of it stays.
        fetcher.abort();
        // Checked without running the event loop: the file is already empty when abort returns.
        QCOMPARE(readFile(path()), QByteArray());
        // Gives a signal that was queued or delayed the chance to arrive. An aborted fetch reports
        // neither success nor failure.
        QTest::qWait(20);
        QVERIFY(finished.isEmpty() && failed.isEmpty());
    }

    // An empty body has no share to report: no NaN, nothing negative.
    void progressIsAlwaysAShare_data()
    {
        QTest::addColumn<Response>("response");
        // A total of 0 would make the share 0/0, which is NaN.
        QTest::newRow("empty, announced") << Response::withLength(200, "text/plain", QByteArray());
        QTest::newRow("empty, ended by the server") << Response::closeDelimited(200, "text/plain", QByteArray());
        // Qt reports an unknown total as -1, so a plain division of 3 received bytes by it would
        // give a negative share.
        QTest::newRow("no length") << Response::closeDelimited(200, "text/plain", "abc");
    }
    void progressIsAlwaysAShare()
    {
        QFETCH(Response, response);
        _server.setHandler([response](const LoopbackHttpServer::Request&) { return response; });
        QBuffer buffer;
        NetworkFileFetcher fetcher;
        QSignalSpy finished(&fetcher, &NetworkFileFetcher::signalFinished);
        QSignalSpy progress(&fetcher, &NetworkFileFetcher::signalProgress);
        fetcher.fetch(url(), &buffer);
        QVERIFY(finished.wait(WAIT_MS));
        // Each reported value is checked, but none is required: a download that reports no
        // progress passes too.
        for (const QList<QVariant>& args : progress) {
            const double value = args.at(0).toDouble();
            QVERIFY2(std::isfinite(value) && value >= 0.0 && value <= 100.0, qPrintable(QString::number(value)));
        }
    }

    void secondFetchStartsNothing()
    {
        QBuffer first;
        QBuffer second;
        NetworkFileFetcher fetcher;
        QSignalSpy finished(&fetcher, &NetworkFileFetcher::signalFinished);
        TestSupport::LogCapture log;
        fetcher.fetch(url(), &first);
        // The first fetch is still running, as the event loop has not been entered since. The
        // second call must be turned down on the spot, and the log is checked before any waiting.
        fetcher.fetch(url(), &second);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: false"));
        QVERIFY(finished.wait(WAIT_MS));
        // Leaves time for a second request to reach the server, if one had been sent by mistake,
        // before requests are counted.
        QTest::qWait(50);
        QCOMPARE(ownRequests(), 1);
        QCOMPARE(first.data(), payload());
        // The refused call must not even open the buffer it was given.
        QVERIFY(!second.isOpen());
    }

    void unusablePathStartsNothing_data()
    {
        QTest::addColumn<QString>("file_path");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty") << QString() << "NetworkFileFetcher >> given file path is empty";
        // A directory cannot be opened for writing as a file.
        QTest::newRow("directory") << QStringLiteral("/") << "NetworkFileFetcher >> failed to use given path as an output file: /";
    }
    void unusablePathStartsNothing()
    {
        QFETCH(QString, file_path);
        QFETCH(QString, warning);
        NetworkFileFetcher fetcher;
        QSignalSpy failed(&fetcher, &NetworkFileFetcher::signalFailed);
        TestSupport::LogCapture log;
        fetcher.fetchToFile(url(), file_path);
        QVERIFY(log.contains(QtWarningMsg, warning));
        // Told, but only once the caller's set-up has returned.
        QCOMPARE(failed.count(), 0);
        // The wait relies on the signal being deferred: had it been emitted inside fetchToFile,
        // this would wait for another one and time out.
        QVERIFY(failed.wait(WAIT_MS));
        // With no place to write to, the server is not contacted at all.
        QCOMPARE(ownRequests(), 0);
    }
};

TESSALY_TEST_CLASS(TestNetworkFileFetcher)
#include "tst_NetworkFileFetcher.moc"
