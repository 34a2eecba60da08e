#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The command line of the real executable: the four switches, help, and
// what an unknown switch gets.
class TestLaunchOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _home;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home->path());
        env.insert("XDG_DATA_HOME", _home->filePath(".local/share"));
        env.insert("XDG_CONFIG_HOME", _home->filePath(".config"));
        env.insert("XDG_CACHE_HOME", _home->filePath(".cache"));
        env.insert("XDG_RUNTIME_DIR", _home->filePath(".runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    struct TRun {
        int code = -1;
        QString out;
        QString err;
    };

    TRun run(const QStringList& arguments)
    {
        QProcess app;
        app.setProgram(QStringLiteral(TESSALY_APP_PATH));
        app.setArguments(arguments);
        app.setProcessEnvironment(environment());
        app.setReadChannel(QProcess::StandardError);
        app.start();
        TRun result;
        if (!app.waitForStarted(30000)) {
            app.kill();
            app.waitForFinished(10000);
            return result;
        }
        // Help and refused switches end the process; a start runs until its
        // event loop turns, then is asked to close.
        QByteArray err;
        while (!err.contains("requestImmediateRestore() emitting") && app.waitForReadyRead(180000))
            err += app.readAllStandardError();
        if (app.state() == QProcess::Running)
            app.terminate();
        if (app.state() != QProcess::NotRunning && !app.waitForFinished(180000)) {
            app.kill();
            app.waitForFinished(10000);
            return result;
        }
        result.err = QString::fromUtf8(err);
        result.code = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
        result.out = QString::fromUtf8(app.readAllStandardOutput());
        result.err += QString::fromUtf8(app.readAllStandardError());
        return result;
    }

    QString logsPath() const { return _home->filePath(".local/share/Dornick/Tessaly/logs"); }

private slots:
    void init()
    {
        _home = std::make_unique<QTemporaryDir>();
        QVERIFY(_home->isValid());
        QVERIFY(QDir().mkpath(_home->filePath(".runtime")));
        QVERIFY(QFile::setPermissions(_home->filePath(".runtime"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    void cleanup() { _home.reset(); }

    void helpListsTheSwitches()
    {
        const TRun result = run({QStringLiteral("--help")});
        QCOMPARE(result.code, 0);
        const QString help = QString(result.out).simplified();
        const char* const lines[] = {
            "--force_http Forces app to use HTTP instead of HTTPS during communications with server.",
            "--ignore_single_instance Ignores single instance restriction (lock file is ignored), disables local "
            "server used for communication between instances.",
            "--force_firmware_update Ignores firmware version check of any connected device against an actual one "
            "from server.",
            "--use_dev_updates Sets app updater's channel to dev (pre-releases)",
            "--help",
        };
        for (const char* line : lines)
            QVERIFY2(help.contains(QString::fromUtf8(line)), qPrintable(result.out));
        // Help ends the process before anything is written.
        QVERIFY(!QDir(logsPath()).exists());
    }

    void unknownSwitchIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << QStringList{"--no_such_option"} << "Unknown option 'no_such_option'.";
        QTest::newRow("with a known one") << QStringList{"--force_http", "-x"} << "Unknown option 'x'.";
        QTest::newRow("value on a switch") << QStringList{"--force_http=1"}
                                           << "Unexpected value after '--force_http'.";
    }
    void unknownSwitchIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const TRun result = run(arguments);
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(!QDir(logsPath()).exists());
    }

    // A start with switches logs the command line and the flags it read.
    void switchesAreLogged()
    {
        const TRun result = run({QStringLiteral("--use_dev_updates"), QStringLiteral("--use_dev_updates"),
                                 QStringLiteral("--force_firmware_update")});
        QVERIFY2(result.code == 0, qPrintable(result.err.right(4000)));
        const QStringList logs = QDir(logsPath()).entryList({"*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile file(QDir(logsPath()).filePath(logs.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        QVERIFY2(log.contains(QStringLiteral("AppInitializer >> parsed launch parameters: [ %1 --use_dev_updates "
                                             "--use_dev_updates --force_firmware_update ]")
                                  .arg(QStringLiteral(TESSALY_APP_PATH))),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("AppInitializer >> launch options configuration:\nforce_http: false\n"
                                             "ignore_single_instance: false\nforce_firmware_update: true\n"
                                             "use_dev_updates: true")),
                 qPrintable(log));
    }
};

TESSALY_TEST_CLASS(TestLaunchOptions)
#include "tst_LaunchOptions.moc"
