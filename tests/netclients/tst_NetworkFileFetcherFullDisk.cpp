#include "DownloadData.h"
#include "core/managers/sm/NetworkFileFetcher.h"
#include "support/FileSizeLimitedChild.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using DownloadData::readFile;
using DownloadData::sha256;
using ZData::SM::NetworkFileFetcher;

// A download completed on a disk that fills up with its last bytes. Run in
// a child process of its own (the file-size limit), which makes its network
// objects itself: a network thread of the test process would not exist in
// the child, so this class starts none before. The body comes from a file
// URL, served on the child's own thread.
class TestNetworkFileFetcherFullDisk : public QObject {
    Q_OBJECT

private slots:
    void fullDiskLeavesTheFileEmpty_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("no digest") << false;
        QTest::newRow("digest") << true;
    }
    void fullDiskLeavesTheFileEmpty()
    {
        QFETCH(bool, checked);
        QTemporaryDir source_dir;
        QTemporaryDir target_dir;
        QVERIFY(source_dir.isValid() && target_dir.isValid());
        const QByteArray body = DownloadData::patterned(1024, 31, 7);
        const QString source = source_dir.filePath("file.bin");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(body), qint64(body.size()));
        }
        const QString target = target_dir.filePath("file.bin");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("left from before") > 0);
        }
        const QString url = QUrl::fromLocalFile(source).toString();
        const QByteArray digest = checked ? sha256(body) : QByteArray();

        const TestSupport::FileSizeLimitedChild::TResult child =
            TestSupport::FileSizeLimitedChild::run(512, [url, digest, target] {
                NetworkFileFetcher fetcher;
                QSignalSpy finished(&fetcher, &NetworkFileFetcher::signalFinished);
                QSignalSpy failed(&fetcher, &NetworkFileFetcher::signalFailed);
                TestSupport::LogCapture log;
                fetcher.fetchToFileChecked(url, digest, target);
                const bool ended = QTest::qWaitFor([&] { return finished.count() + failed.count() > 0; }, 30000);
                return QStringLiteral("%1finished %2, failed %3\n%4")
                    .arg(ended ? "" : "no end: ")
                    .arg(finished.count())
                    .arg(failed.count())
                    .arg(log.texts().join('\n'))
                    .toUtf8();
            });

        QVERIFY(child.ended);
        QVERIFY2(child.output.startsWith("finished 0, failed 1\n"), child.output.constData());
        QVERIFY2(child.output.contains("NetworkFileFetcher >> failed to write downloaded data: "),
                 child.output.constData());
        // Emptied when the download started, never filled.
        QCOMPARE(readFile(target), QByteArray());
        QCOMPARE(QDir(target_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.bin"});
    }
};

TESSALY_TEST_CLASS(TestNetworkFileFetcherFullDisk)
#include "tst_NetworkFileFetcherFullDisk.moc"
