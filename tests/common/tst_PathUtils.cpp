#include "core/common/modules/Path.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace Path = ZCore::UtilityModules::Path;

class TestPathUtils : public QObject {
    Q_OBJECT
private slots:
    void createDirOfExistingDirLogsNothing()
    {
        QTemporaryDir root;
        TestSupport::LogCapture log;
        QVERIFY(Path::createDir(root.path(), QStringLiteral("LOG_DIR")));
        QVERIFY(log.entries().isEmpty());
    }

    void createDirMakesParentsAndLogsLabel()
    {
        QTemporaryDir root;
        const QString target = root.path() + "/a/b/c";
        TestSupport::LogCapture log;
        QVERIFY(Path::createDir(target, QStringLiteral("TRACE_WBQ_DIR")));
        QVERIFY(QDir(target).exists());
        QCOMPARE(log.texts(QtInfoMsg),
                 QStringList{"Utility::Path >> created dir [ TRACE_WBQ_DIR ] at: " + target});
    }

    void createDirFailureIsReported_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("below a file") << "file/sub";
        QTest::newRow("a file itself") << "file";
        QTest::newRow("empty path") << "";
    }
    void createDirFailureIsReported()
    {
        QFETCH(QString, relative);
        QTemporaryDir root;
        QFile file(root.path() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString target = relative.isEmpty() ? QString() : root.path() + "/" + relative;

        TestSupport::LogCapture log;
        QVERIFY(!Path::createDir(target, QStringLiteral("PROFILES_DIR")));
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"Utility::Path >> failed to create dir [ PROFILES_DIR ] at: " + target});
    }

    void isDirAndIsFile()
    {
        QTemporaryDir root;
        QFile file(root.path() + "/f.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(Path::isDir(root.path()));
        QVERIFY(!Path::isFile(root.path()));
        QVERIFY(Path::isFile(file.fileName()));
        QVERIFY(!Path::isDir(file.fileName()));
        QVERIFY(!Path::isDir(root.path() + "/missing"));
        QVERIFY(!Path::isFile(root.path() + "/missing"));
        QVERIFY(!Path::isDir(QString()));
        QVERIFY(!Path::isFile(QString()));
    }

    void nameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("a.b.c") << "a.b.c" << "a" << "c";
        QTest::newRow("dir with dot") << "/x.y/kit.cal.yaml" << "kit" << "yaml";
        QTest::newRow("no dot") << "/x/readme" << "readme" << "";
    }
    void nameParts()
    {
        QFETCH(QString, path);
        QTEST(Path::baseName(path), "base");
        QTEST(Path::suffix(path), "suffix");
    }
};

TESSALY_TEST_CLASS(TestPathUtils)
#include "tst_PathUtils.moc"
