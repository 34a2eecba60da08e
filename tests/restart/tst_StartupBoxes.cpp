#include "support/AppProcess.h"
#include "support/TempAppHome.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <sys/types.h>
#include <unistd.h>

using TestSupport::AppProcess;

namespace {

constexpr int WAIT_MS = 180000;
// The user a test run as root starts the application as, so that folder
// permissions bind it.
constexpr int UNPRIVILEGED_UID = 65534;

bool writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool chownTree(const QString& root, int uid)
{
    bool ok = ::chown(QFile::encodeName(root).constData(), uid_t(uid), gid_t(uid)) == 0;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext())
        ok = ::lchown(QFile::encodeName(entries.next()).constData(), uid_t(uid), gid_t(uid)) == 0 && ok;
    return ok;
}

} // namespace

// Message boxes that start-up shows before the event loop runs, checked on
// the real executable: a termination request while one is open ends the
// process, and a lock file that cannot be used is told in one.
class TestStartupBoxes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempAppHome> _home;

    QString appDataPath() const { return _home->appDataPath(); }
    QString lockPath() const { return appDataPath() + "/Tessaly_instance.lock"; }

    void start(AppProcess& app) const
    {
        _home->setUp(app);
        app.setReadChannel(QProcess::StandardError);
        app.start();
    }

private slots:
    void init()
    {
        _home = std::make_unique<TestSupport::TempAppHome>(QStringLiteral(TESSALY_APP_PATH));
        QVERIFY(_home->create(true));
    }
    void cleanup()
    {
        if (_home && !_home->path().isEmpty())
            QFile::setPermissions(appDataPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        _home.reset();
    }

    // The box's own loop runs the request: the window closes inside it, and
    // once start-up reaches the application's loop, that loop ends at once.
    void terminationDuringAStartUpBoxEndsTheProcess()
    {
        // A profile of another class: start-up tells the user in a box.
        QVERIFY(writeAll(appDataPath() + "/profiles/DEFAULT/current.yaml",
                         "General:\n  app_ver: 2.11.10\n  app_module: VNA_WBQ\n"));
        AppProcess app;
        start(app);
        QVERIFY(app.waitForStarted(30000));
        QByteArray errors;
        QVERIFY2(app.readErrorsUntil(errors, "you were trying to load settings of another app module", WAIT_MS),
                 errors.right(4000).constData());

        app.terminate();
        const bool ended = app.waitForFinished(WAIT_MS);
        errors += app.readAllStandardError();
        if (!ended)
            app.kill();
        QVERIFY2(ended, errors.right(4000).constData());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, errors.right(4000).constData());
        QVERIFY(errors.contains("AppInitializer >> got signal 15, closing.."));
        QVERIFY(errors.contains("MSettings >> shutting down.."));
        // A clean end releases the lock.
        QVERIFY(!QFileInfo::exists(lockPath()));
    }

    // Only a live holder makes a start a secondary one; a lock file that can
    // be neither made nor cleared is told, naming the folder, and the start
    // ends there.
    void unusableLockFileIsTold_data()
    {
        QTest::addColumn<bool>("read_only");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder where the lock file goes")
            << false << "a lock file without a running holder cannot be removed";
        QTest::newRow("folder that cannot be written") << true << "permission denied";
    }
    void unusableLockFileIsTold()
    {
        QFETCH(bool, read_only);
        QFETCH(QString, reason);
        AppProcess app;
        if (read_only) {
            QVERIFY(QDir().mkpath(appDataPath() + "/logs"));
            if (::geteuid() == 0) {
                QVERIFY(chownTree(_home->path(), UNPRIVILEGED_UID));
                app.setUserId(UNPRIVILEGED_UID);
            }
            QVERIFY(QFile::setPermissions(appDataPath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QVERIFY(QDir().mkpath(lockPath()));
        }
        start(app);
        QVERIFY2(app.waitForStarted(30000), qPrintable(app.errorString()));
        QByteArray errors;
        const QByteArray told = QStringLiteral("its lock file cannot be used in the folder: %1 (%2).")
                                    .arg(appDataPath(), reason)
                                    .toUtf8();
        QVERIFY2(app.readErrorsUntil(errors, told, WAIT_MS), errors.right(4000).constData());
        // The box waits for the user; a termination request closes it.
        QVERIFY2(app.state() == QProcess::Running, errors.right(4000).constData());
        const bool ended = app.terminateClosingBoxes(errors, told, WAIT_MS);
        if (!ended)
            app.kill();
        QVERIFY2(ended, errors.right(4000).constData());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        QVERIFY(errors.contains("[ Critical error ] >> dialog result: "));
        QVERIFY(!errors.contains("not the primary instance"));
        QVERIFY(!errors.contains("signaled the primary instance"));
        QVERIFY(!errors.contains("Loading MSettings"));
        QCOMPARE(QFileInfo(lockPath()).isDir(), !read_only);
    }
};

TESSALY_TEST_CLASS(TestStartupBoxes)
#include "tst_StartupBoxes.moc"
