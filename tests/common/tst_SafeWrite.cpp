#include "core/common/modules/SafeWrite.h"
#include "support/FileSizeLimitedChild.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace SafeWrite = ZCore::UtilityModules::SafeWrite;
using TestSupport::FileSizeLimitedChild;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray patterned(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

} // namespace

// Files replaced in one step: on a disk that fills up, wherever in the
// document that happens, the file that was there stays whole.
class TestSafeWrite : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    QString path() const { return _dir->filePath("target.yaml"); }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }
    void cleanup() { _dir.reset(); }

    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("written");
        // Small documents sit in the file's buffer until the file is completed.
        QTest::newRow("1 KiB, all in the buffer") << 1024 << qint64(512) << false;
        QTest::newRow("64 KiB, fails while writing") << 65536 << qint64(32768) << false;
        QTest::newRow("40000 bytes, only the last byte") << 40000 << qint64(39999) << false;
        QTest::newRow("1 KiB that fits") << 1024 << qint64(1024) << true;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, size);
        QFETCH(qint64, limit);
        QFETCH(bool, written);
        const QByteArray before("previous: content\n");
        QVERIFY(writeAll(path(), before));
        const QByteArray data = patterned(size);
        const QString target = path();

        const FileSizeLimitedChild::TResult child = FileSizeLimitedChild::run(limit, [target, data] {
            QString error;
            const bool ok = SafeWrite::writeWhole(target, data, error);
            return QByteArray(ok ? "written" : "refused") + '\n' + error.toUtf8();
        });

        QVERIFY(child.ended);
        QVERIFY2(child.output.startsWith(written ? "written\n" : "refused\n"), child.output.constData());
        if (!written)
            QVERIFY2(child.output.size() > int(qstrlen("refused\n")), "no reason given");
        QCOMPARE(readAll(path()), written ? data : before);
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.yaml"});
    }

    // A write refused earlier is not made good by the completion.
    void earlierFailedWriteIsNotCommitted()
    {
        const QByteArray before("previous: content\n");
        QVERIFY(writeAll(path(), before));
        const QString target = path();
        const FileSizeLimitedChild::TResult child = FileSizeLimitedChild::run(4096, [target] {
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly))
                return QByteArray("not opened");
            file.write(patterned(65536));
            file.write("tail");
            QString error;
            return QByteArray(SafeWrite::commit(file, error) ? "written" : "refused");
        });
        QVERIFY(child.ended);
        QCOMPARE(child.output, QByteArray("refused"));
        QCOMPARE(readAll(path()), before);
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.yaml"});
    }
};

TESSALY_TEST_CLASS(TestSafeWrite)
#include "tst_SafeWrite.moc"
