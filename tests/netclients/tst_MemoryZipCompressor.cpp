/*
 * Builds archives with MemoryZipCompressor from files in a temporary directory and checks the
 * result through ZipListing. A compressor is given its entries first and then started; it answers
 * later with either finished, which carries the archive's buffer, or error, which carries a code
 * and a path. The tests therefore run the event loop until one of these arrives. The last test
 * deletes a compressor straight after its start.
 */
#include "ZipListing.h"
#include "core/common/MemoryZipCompressor.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using ZCore::MemoryZipCompressor;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

void writeFile(const QString& path, const QByteArray& data)
{
    // Creates the parent directories, since opening a file for writing does not. The file is
    // closed when it goes out of scope, so its data is on disk once this returns.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

} // namespace

// The zip archive built in memory in a worker thread reads back with a
// standard zip reader.
class TestMemoryZipCompressor : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void initTestCase() { QVERIFY(_dir.isValid()); }

    void directoriesFilesAndTails()
    {
        const QString logs = _dir.filePath(QStringLiteral("logs"));
        writeFile(logs + "/a.log", "first");
        writeFile(logs + "/.hidden", "hidden");
        writeFile(logs + "/sub/b.log", "second");
        writeFile(logs + "/sub/deeper/c.log", "third");
        // An empty directory adds no entry: the six names expected below do not include it.
        QDir().mkpath(logs + "/empty");
        QByteArray big;
        // Adds up to 1288890 bytes of numbered lines, so any stretch of it can be told from the
        // others.
        for (int i = 0; i < 200000; ++i)
            big += QByteArray::number(i) + '\n';
        writeFile(_dir.filePath("big.txt"), big);
        writeFile(_dir.filePath("info.txt"), "info");

        MemoryZipCompressor compressor;
        compressor.addFiles(logs);
        // The last argument is the offset to start from: only the final 1000 bytes go in, under
        // the entry name given here.
        compressor.addFile(_dir.filePath("big.txt"), QStringLiteral("tail/big.txt"), big.size() - 1000);
        // Without an entry name a file is stored under its bare file name, and a directory's files
        // under the directory's name, as in "logs/a.log".
        compressor.addFiles(_dir.filePath("info.txt"));
        QBuffer* archive = nullptr;
        connect(&compressor, &MemoryZipCompressor::finished, this, [&archive](QBuffer* buffer) { archive = buffer; });
        QSignalSpy failed(&compressor, &MemoryZipCompressor::error);
        compressor.start();
        QVERIFY(compressor.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(archive, WAIT_MS);
        QCOMPARE(failed.count(), 0);
        // The compressor owns the buffer, so the archive must be read before the compressor goes
        // out of scope.
        QCOMPARE(archive->parent(), &compressor);

        QByteArray tail;
        const ZipListing zip = ZipListing::read(archive->data(), QStringLiteral("tail/big.txt"), &tail);
        QVERIFY2(zip.ok, qPrintable(zip.error));
        QStringList names = zip.names();
        // Breadth-first: the files of a directory before its subdirectories.
        QCOMPARE(names.size(), 6);
        // Compared as a set, because the order of files within one directory is left open. The
        // order of the remaining entries is fixed: deeper directories follow, then the later
        // additions in the order they were made.
        QCOMPARE(QSet<QString>(names.begin(), names.begin() + 2),
                 (QSet<QString>{QStringLiteral("logs/a.log"), QStringLiteral("logs/.hidden")}));
        QCOMPARE(names.mid(2), (QStringList{"logs/sub/b.log", "logs/sub/deeper/c.log", "tail/big.txt", "info.txt"}));
        QCOMPARE(tail, big.right(1000));
        // Compressed, not stored.
        QVERIFY(archive->size() < big.size() / 4);
    }

    void missingFileIsReported()
    {
        const QString missing = _dir.filePath(QStringLiteral("missing.txt"));
        MemoryZipCompressor compressor;
        compressor.addFiles(missing);
        QSignalSpy finished(&compressor, &MemoryZipCompressor::finished);
        QSignalSpy failed(&compressor, &MemoryZipCompressor::error);
        compressor.start();
        QVERIFY(failed.wait(WAIT_MS));
        QCOMPARE(finished.count(), 0);
        // The first argument is the error code, carried as a short, and the second the path that
        // failed.
        QCOMPARE(failed.at(0).at(0).value<short>(), short(MemoryZipCompressor::FileDoesNotExist));
        QCOMPARE(failed.at(0).at(1).toString(), missing);
        QCOMPARE(MemoryZipCompressor::errorCodeText(MemoryZipCompressor::FileDoesNotExist),
                 QStringLiteral("MemoryZipCompressor::FileDoesNotExist"));
    }

    // Deleting a compressor at work stops its worker.
    void deletedWhileRunning()
    {
        // 20 MiB gives the worker enough to do that the delete right after the start should meet
        // it at work. Nothing is compared: the test passes when the delete returns and the program
        // goes on.
        QByteArray big(20 * 1024 * 1024, 'x');
        writeFile(_dir.filePath("huge.bin"), big);
        auto* compressor = new MemoryZipCompressor;
        compressor->addFiles(_dir.filePath("huge.bin"));
        compressor->start();
        delete compressor;
    }
};

TESSALY_TEST_CLASS(TestMemoryZipCompressor)
#include "tst_MemoryZipCompressor.moc"
