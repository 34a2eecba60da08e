#include "support/AppProcess.h"
#include "support/TempAppHome.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QTest>

#include <signal.h>
#include <sys/types.h>

#include <memory>

// One process per user, checked on the real executable: every start uses
// the same home folder. The first start is held stopped once it listens,
// so it is certainly still running when the next one starts.
class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempAppHome> _home;

    QString appDataPath() const { return _home->appDataPath(); }
    QString lockPath() const { return appDataPath() + "/Tessaly_instance.lock"; }

    // The local server's socket lives in the temporary folder, kept in the home.
    void newHome()
    {
        _home = std::make_unique<TestSupport::TempAppHome>(QStringLiteral(TESSALY_APP_PATH));
        QVERIFY(_home->create(true));
    }

    static char processState(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        return end > 0 && end + 2 < line.size() ? line.at(end + 2) : 0;
    }

    // Starts the application and stops it right after its local server
    // listens. False when it ended before it could be stopped.
    bool startHeldPrimary(QProcess& app)
    {
        _home->setUp(app);
        app.setReadChannel(QProcess::StandardError);
        app.start();
        if (!app.waitForStarted(30000))
            return false;
        QByteArray errors;
        while (!errors.contains(">> the primary instance successfully launched local server: ")) {
            if (!app.waitForReadyRead(60000))
                return false;
            errors += app.readAllStandardError();
        }
        ::kill(pid_t(app.processId()), SIGSTOP);
        for (char state = processState(app.processId()); state != 'T'; state = processState(app.processId())) {
            if (state == 0 || state == 'Z' || app.state() == QProcess::NotRunning)
                return false;
            QThread::yieldCurrentThread();
        }
        return true;
    }

    // One start, asked to close once its event loop turns (a secondary one
    // ends by itself); returns its stderr.
    QByteArray run(const QStringList& arguments, int expected_exit_code)
    {
        const TestSupport::TempAppHome::TRun start = _home->run(arguments);
        if (!start.ended) {
            qWarning("start with %s did not end", qPrintable(arguments.join(' ')));
            return QByteArray();
        }
        if (start.status != QProcess::NormalExit || start.exit_code != expected_exit_code) {
            qWarning("exit code %d, expected %d:\n%s", start.exit_code, expected_exit_code,
                     start.err.right(4000).constData());
            return QByteArray();
        }
        return start.err;
    }

    QStringList logNames() const
    {
        return QDir(appDataPath() + "/logs").entryList(QDir::Files, QDir::Name);
    }

private slots:
    void cleanup() { _home.reset(); }

    void secondStartStopsAndCrashedFirstIsReplaced()
    {
        QProcess first;
        bool held = false;
        // The first start may end before it is stopped; a fresh home then
        // gives it another try.
        for (int attempt = 0; attempt < 5 && !held; ++attempt) {
            if (first.state() != QProcess::NotRunning) {
                first.kill();
                first.waitForFinished(10000);
            }
            newHome();
            held = startHeldPrimary(first);
        }
        QVERIFY2(held, "the first start could not be held running");
        QVERIFY(QFileInfo::exists(lockPath()));

        const QStringList before = logNames();
        const QByteArray second = run({}, 1);
        QVERIFY(second.contains(
            "AppInitializer [ WIN ] >> failed to remove stale lockfile, thus it is not the primary instance"));
        QVERIFY(second.contains("AppInitializer >> signaled the primary instance of running this secondary one"));
        QVERIFY(second.contains("AppInitializer >> closing this secondary instance.."));
        QVERIFY(!second.contains("Loading MSettings"));
        QVERIFY(!second.contains("CRITICAL"));
        QStringList added = logNames();
        for (const QString& name : before)
            added.removeAll(name);
        QCOMPARE(added.size(), 1);
        QVERIFY2(added.first().endsWith(".secondary-log"), qPrintable(added.first()));

        // The switch lets a start run beside the first one.
        const QByteArray beside = run({QStringLiteral("--ignore_single_instance")}, 0);
        QVERIFY(beside.contains("AppInitializer >> single instance is ignored"));
        QVERIFY(beside.contains("AppInitializer >> IPC is ignored"));
        QVERIFY(!beside.contains("closing this secondary instance"));

        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(lockPath()));

        const QByteArray next = run({}, 0);
        QVERIFY2(next.contains("thus it is the primary instance"), next.right(4000).constData());
        QVERIFY(next.contains(">> the primary instance successfully launched local server: "));
        QVERIFY(!next.contains("closing this secondary instance"));
        QVERIFY(!next.contains("CRITICAL"));
        // A clean end releases the lock.
        QVERIFY(!QFileInfo::exists(lockPath()));
    }

    // The primary takes every knock and closes it: a knock left pending
    // counts against the local server's limit of 30, past which later
    // starts are no longer announced and no longer raise the window.
    void everyKnockIsTakenAndAnnounced()
    {
        newHome();
        TestSupport::AppProcess primary;
        _home->setUp(primary);
        primary.setReadChannel(QProcess::StandardError);
        primary.start();
        QVERIFY(primary.waitForStarted(30000));
        QByteArray errors;
        QVERIFY2(primary.readErrorsUntil(errors, "requestImmediateRestore() emitting", 180000),
                 errors.right(4000).constData());

        const int knocks = 40;
        for (int i = 0; i < knocks; ++i) {
            QLocalSocket knock;
            knock.connectToServer(_home->filePath("tmp/Tessaly_local_server"));
            QVERIFY2(knock.waitForConnected(30000), qPrintable(knock.errorString()));
            QVERIFY2(knock.state() == QLocalSocket::UnconnectedState || knock.waitForDisconnected(30000),
                     qPrintable(QStringLiteral("knock %1 was not taken").arg(i + 1)));
        }
        // A start after them is still announced.
        const QByteArray second = run({}, 1);
        QVERIFY(second.contains("AppInitializer >> signaled the primary instance of running this secondary one"));
        const QByteArray announced("AppInitializer >> a later start knocked");
        QElapsedTimer timer;
        timer.start();
        while (errors.count(announced) < knocks + 1 && primary.state() == QProcess::Running && timer.elapsed() < 60000) {
            primary.waitForReadyRead(1000);
            errors += primary.readAllStandardError();
        }
        QCOMPARE(errors.count(announced), knocks + 1);

        const bool ended = primary.terminateClosingBoxes(errors, "CRITICAL ]: ", 180000);
        if (!ended)
            primary.kill();
        QVERIFY(ended);
        QCOMPARE(primary.exitCode(), 0);
    }
};

TESSALY_TEST_CLASS(TestSingleInstance)
#include "tst_SingleInstance.moc"
