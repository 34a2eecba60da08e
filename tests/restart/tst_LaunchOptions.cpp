/*
 * Starts the built executable in a fresh home folder and judges it by its exit code, its output
 * streams and its log folder. The tests go through run(), which works on the _home that init()
 * creates and cleanup() drops. Help and refused switches must leave no log folder, while a normal
 * start must leave exactly one log, from which the switches are read back both as given and as
 * understood.
 */
#include "support/TempAppHome.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

// The command line of the real executable: the four switches, help, and
// what an unknown switch gets.
class TestLaunchOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempAppHome> _home;

    // Help and refused switches end the process; a start runs until its
    // event loop turns, then is asked to close.
    struct TRun {
        int code = -1;
        QString out;
        QString err;
    };

    // Turns the output into text and checks nothing itself: QVERIFY needs a function that returns
    // void, so the tests judge the result.
    TRun run(const QStringList& arguments)
    {
        const TestSupport::TempAppHome::TRun start = _home->run(arguments);
        return {start.code(), QString::fromUtf8(start.out), QString::fromUtf8(start.err)};
    }

    // Needs _home, so it can be called only between init() and cleanup().
    QString logsPath() const { return _home->appDataPath() + "/logs"; }

private slots:
    void init()
    {
        // Qt Test calls init() before each data row too, so no row sees files an earlier one left.
        // The checks for a missing log folder and for a single log rest on this.
        _home = std::make_unique<TestSupport::TempAppHome>(QStringLiteral(TESSALY_APP_PATH));
        QVERIFY(_home->create());
    }
    void cleanup() { _home.reset(); }

    void helpListsTheSwitches()
    {
        const TRun result = run({QStringLiteral("--help")});
        QCOMPARE(result.code, 0);
        // Line breaks and column padding become single blanks, so a description wrapped over
        // several lines still matches the one-line texts below.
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
        // The message names an unknown option without its dashes, but a switch that was given a
        // value with them. In the second row the known switch does not save the run.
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
        // The repeated switch must show twice in the logged command line, yet only as one true
        // flag in the configuration.
        const TRun result = run({QStringLiteral("--use_dev_updates"), QStringLiteral("--use_dev_updates"),
                                 QStringLiteral("--force_firmware_update")});
        QVERIFY2(result.code == 0, qPrintable(result.err.right(4000)));
        const QStringList logs = QDir(logsPath()).entryList({"*.log"}, QDir::Files);
        // Also guards first() below: on another count QCOMPARE leaves the test, so an empty list
        // never gets there.
        QCOMPARE(logs.size(), 1);
        QFile file(QDir(logsPath()).filePath(logs.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        // The logged line puts the program's path ahead of the arguments, which keep their order.
        QVERIFY2(log.contains(QStringLiteral("AppInitializer >> parsed launch parameters: [ %1 --use_dev_updates "
                                             "--use_dev_updates --force_firmware_update ]")
                                  .arg(QStringLiteral(TESSALY_APP_PATH))),
                 qPrintable(log));
        // Matched as one text, so order and line breaks count too. The two switches not given must
        // read false.
        QVERIFY2(log.contains(QStringLiteral("AppInitializer >> launch options configuration:\nforce_http: false\n"
                                             "ignore_single_instance: false\nforce_firmware_update: true\n"
                                             "use_dev_updates: true")),
                 qPrintable(log));
    }
};

TESSALY_TEST_CLASS(TestLaunchOptions)
#include "tst_LaunchOptions.moc"
