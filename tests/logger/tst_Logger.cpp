/*
 * Tests the logger against real files in the test's data directory: line format, rotation,
 * pruning, renaming at exit, and the boxes opened for critical and fatal messages. A typical test
 * prepares the directory, sets limits on a LoggerUnderTest, calls init(), logs through Qt's macros
 * or log(), and reads the files back. The message handler, filter rules and message pattern belong
 * to the whole process, so loggers are local objects whose destruction puts the old handler back,
 * and cleanup resets the rest. A DialogSpy stands in for message boxes, and the tests also check
 * when and on which thread a box opens.
 */
#include "core/common/modules/UI.h"
#include "core/managers/Logger.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

// A logger of the test's own; its destruction puts back the handler that
// was installed before it.
class LoggerUnderTest : public ZCore::Logger {
public:
    // The using declarations below make these base-class methods public here, so that tests can
    // call the naming rules and the handler directly.
    LoggerUnderTest() = default;
    ~LoggerUnderTest() override = default;
    using Logger::archivePathFor;
    using Logger::freshLogFilePath;
    using Logger::handleMessage;

    // Calls the handler directly, so Qt's filter rules and whatever handler is installed are
    // passed by. The message pattern still applies to the text.
    void log(const QString& text, QtMsgType type = QtWarningMsg)
    {
        handleMessage(type, QMessageLogContext(), text);
    }
};

QString logDir()
{
    return TestSupport::TestEnvironment::instance().appDataPath() + "/logs";
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads like an empty one. A check that some text is absent therefore proves
    // little unless another check shows that the file is there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = QDateTime())
{
    // Makes only the parent directories. That also lets a test put a plain file in the place of
    // the log directory itself.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush(); // a later flush would move the time again
    // The time can be set only while the file is open. Without a valid date the file keeps the
    // time of writing, which makes it one of the newest.
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList logFileNames()
{
    // Takes files of every extension, so tests can also check those that pruning must leave alone.
    return QDir(logDir()).entryList(QDir::Files, QDir::Name);
}

// Lines of every *.log file of the directory.
QList<QByteArray> allLoggedLines()
{
    QList<QByteArray> lines;
    // QDir::Time puts the newest first and Reversed turns that round. The filter also matches
    // archives and "-rotation-" files, but not ".secondary-log", which has no dot before "log".
    const QFileInfoList files = QDir(logDir()).entryInfoList({"*.log"}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files)
        for (const QByteArray& line : readFile(info.absoluteFilePath()).split('\n'))
            if (!line.isEmpty())
                lines << line;
    return lines;
}

} // namespace

class TestLogger : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _boxes;

private slots:
    void init()
    {
        TestSupport::TestEnvironment::instance().resetAppData();
        // Critical messages must never reach a real modal box here.
        _boxes = std::make_unique<TestSupport::DialogSpy>();
    }
    void cleanup()
    {
        // Loggers are locals of the tests and are gone by now, so even a box opened late in a test
        // has met the spy.
        _boxes.reset();
        // init() of a logger changes these process-wide settings.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
        qSetMessagePattern(QString());
    }

    void defaultLimits()
    {
        const ZCore::Logger::Limits limits;
        // The sizes are 30 MiB, 30 * 1048576, and 2 GiB, 2 * 1073741824. The second is one more
        // than a signed 32-bit int can hold, hence qint64.
        QCOMPARE(limits.rotation_size, qint64(31457280));
        QCOMPARE(limits.total_size, qint64(2147483648LL));
        QCOMPARE(limits.file_count, 30);
    }

    void initWritesFormattedLinesAndDropsDebug()
    {
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        QCOMPARE(logger.logDirPath(), logDir());
        const QString file_name = QFileInfo(logger.logFilePath()).fileName();
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.log$").match(file_name).hasMatch(),
                 qPrintable(file_name));

        // Made after init(), so the count further down covers only the messages sent here.
        QSignalSpy lines(&logger, &ZCore::Logger::signalNewMessage);
        // Sent through Qt's macro so that the filter rules set by init() take part. The stream
        // puts the space between the two pieces, which gives "Probe >> hello".
        qWarning().noquote() << "Probe" << ">> hello";
        qInfo().noquote() << "Probe" << ">> info";
        qDebug().noquote() << "Probe" << ">> dropped";

        const QList<QByteArray> written = readFile(logger.logFilePath()).split('\n');
        QCOMPARE(written.size(), 3); // two lines and the empty rest after the last break
        QVERIFY(QRegularExpression("^\\[ +\\d+\\.\\d{3} \\]\\[  WARNING  \\]: Probe >> hello$")
                    .match(QString::fromUtf8(written.at(0))).hasMatch());
        // The type is centred in eleven characters: WARNING has two spaces on each side, INFO
        // three before and four after.
        QVERIFY(written.at(1).endsWith("][   INFO    ]: Probe >> info"));
        QCOMPARE(lines.size(), 2);
        // Listeners get the same formatted line as the file, only without the line break.
        QCOMPARE(lines.at(0).at(0).toString().toUtf8(), written.at(0));
    }

    void previousHandlerFirstAndRestoredAfterDestruction()
    {
        // Installed before the logger, so it is the previous handler to which the logger passes
        // messages on and which it puts back at its end.
        TestSupport::LogCapture log;
        QString path;
        {
            LoggerUnderTest logger;
            QVERIFY(logger.init());
            path = logger.logFilePath();
            qWarning("inside");
            // Keeps the file under its name. A logger that is not primary renames its file on
            // destruction, and the reads of path below would find nothing.
            logger.setPrimaryInstance(true);
        }
        // Once the logger is gone, messages reach the old handler again and
        // not the dead object.
        qWarning("outside");
        QVERIFY(log.contains(QtWarningMsg, "inside"));
        QVERIFY(log.contains(QtWarningMsg, "outside"));
        QVERIFY(readFile(path).contains("inside"));
        QVERIFY(!readFile(path).contains("outside"));
    }

    // Made but not initialised, the logger leaves the handler in place.
    void handlerStaysUntilInit()
    {
        TestSupport::LogCapture log;
        {
            LoggerUnderTest logger;
            qWarning("made, not initialised");
        }
        QVERIFY(log.contains(QtWarningMsg, "made, not initialised"));
    }

    void initFailsWhenLogDirCannotBeMade()
    {
        // A plain file under the directory's name makes creating the directory fail.
        writeFile(logDir(), "a file where the directory should be");
        LoggerUnderTest logger;
        QVERIFY(!logger.init());
        QCOMPARE(_boxes->count(), 1);
        QCOMPARE(_boxes->last().title, QStringLiteral("Critical error"));
        QCOMPARE(_boxes->last().text, "failed to create dir used to store logs at: " + logDir());

        QSignalSpy lines(&logger, &ZCore::Logger::signalNewMessage);
        // A failed init() must not install the handler, so this message never reaches the logger
        // and its signal stays silent.
        qWarning("not handled by the logger");
        QCOMPARE(lines.size(), 0);
    }

    // Two processes started in the same second must not share (and truncate)
    // one file.
    void initKeepsFileOfSameSecond()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Any second the start-up below can fall into (fewer than 30 files, so
        // none is pruned).
        for (int s = 0; s < 20; ++s) {
            const QString stamp = now.addSecs(s).toString("yyyy-MM-dd_hh.mm.ss");
            writeFile(logDir() + "/" + stamp + ".log", "earlier run\n");
        }
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        // The plain name is taken for whichever second init() runs in, so the new file has to get
        // the first numbered name.
        QVERIFY2(logger.logFilePath().endsWith("-rotation-1.log"), qPrintable(logger.logFilePath()));
        for (int s = 0; s < 20; ++s) {
            const QString stamp = now.addSecs(s).toString("yyyy-MM-dd_hh.mm.ss");
            QCOMPARE(readFile(logDir() + "/" + stamp + ".log"), QByteArray("earlier run\n"));
        }
    }

    void rotationThreshold_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("rotates");
        // The pattern is "%{message}", so a line is its text plus the break.
        QTest::newRow("first line into an empty file") << qint64(10) << QString() << QString(50, 'x') << false;
        // With their line breaks the lines take 10 and 20 bytes. The sum of 30 equals the limit,
        // and only a larger sum rotates.
        QTest::newRow("fits exactly") << qint64(30) << QString(9, 'a') << QString(19, 'b') << false;
        // Here 10 and 21 bytes make 31, one above the limit.
        QTest::newRow("one byte over") << qint64(30) << QString(9, 'a') << QString(20, 'b') << true;
        // The character U+00E9 takes two bytes in UTF-8, so the second line has 21 bytes and the
        // sum is 31. Counted in characters it would be 21, and the file would not rotate.
        QTest::newRow("UTF-8 bytes count, not characters")
            << qint64(30) << QString(9, 'a') << QString(10, QChar(0x00e9)) << true;
    }
    void rotationThreshold()
    {
        QFETCH(qint64, limit);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, rotates);

        LoggerUnderTest logger;
        ZCore::Logger::Limits limits;
        limits.rotation_size = limit;
        // Set before init(), which already prunes by these limits.
        logger.setLimits(limits);
        QVERIFY(logger.init());
        // Has to follow init(), which sets a pattern of its own and would replace this one.
        qSetMessagePattern(QStringLiteral("%{message}"));
        const QString original = logger.logFilePath();
        // Asked for before anything is logged, because the answer depends on the files present.
        // After a rotation the same call would give the next number.
        const QString archive = logger.archivePathFor(original);
        // With a null first text the file is still empty when the second line arrives. Its 51
        // bytes exceed the limit of 10, but an empty file is not rotated, so the line is written
        // whole.
        if (!first.isNull())
            logger.log(first);
        logger.log(second);

        // Within the same second the new file may take the freed name again,
        // so the archive tells whether the file was rotated.
        QCOMPARE(QFile::exists(archive), rotates);
        if (rotates) {
            // Rotation happens before the write: the archive holds what was there, and the new
            // line opens the new file undivided.
            QCOMPARE(readFile(archive), (first + "\n").toUtf8());
            QCOMPARE(readFile(logger.logFilePath()), (second + "\n").toUtf8());
        } else {
            QCOMPARE(readFile(logger.logFilePath()).endsWith((second + "\n").toUtf8()), true);
            QCOMPARE(logger.logFilePath(), original);
        }
    }

    void rotationArchivesUnderNextFreeNumber()
    {
        LoggerUnderTest logger;
        ZCore::Logger::Limits limits;
        limits.rotation_size = 100;
        logger.setLimits(limits);
        QVERIFY(logger.init());
        qSetMessagePattern(QStringLiteral("%{message}"));
        // completeBaseName cuts only the last suffix. The time stamp contains dots itself, and
        // baseName would stop at the first of them.
        const QString base = QFileInfo(logger.logFilePath()).completeBaseName();
        // Takes the first archive number, so the first rotation has to use number 2 and leave this
        // file as it is.
        writeFile(logDir() + "/" + base + ".archive-1.log", "older archive\n",
                  QDateTime::currentDateTime().addSecs(-3600));

        // Each line has 8 bytes with its break. Twelve make 96, and a thirteenth would bring the
        // file to 104, so the 40 lines split into 12, 12, 12 and 4.
        for (int i = 0; i < 40; ++i)
            logger.log(QStringLiteral("line-%1").arg(i, 2, 10, QLatin1Char('0')));

        QCOMPARE(readFile(logDir() + "/" + base + ".archive-1.log"), QByteArray("older archive\n"));
        QVERIFY(readFile(logDir() + "/" + base + ".archive-2.log").startsWith("line-00\n"));
        // Nothing lost or doubled over the rotations, and no file above the limit.
        QList<QByteArray> lines = allLoggedLines();
        lines.removeAll("older archive");
        // Files written within moments of each other may not list in a reliable order. The numbers
        // have two digits, so sorting as text also sorts by value.
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines.size(), 40);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(lines.at(i), QStringLiteral("line-%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
        for (const QString& name : logFileNames())
            QVERIFY(QFileInfo(logDir() + "/" + name).size() <= 100);
    }

    void newNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("fresh");
        const QString stamp = QStringLiteral("2024-01-05_10.00.00");
        QTest::newRow("nothing taken") << QStringList{} << stamp + ".archive-1.log" << stamp + ".log";
        QTest::newRow("archive-1 and the stamp taken")
            << QStringList{stamp + ".log", stamp + ".archive-1.log"} << stamp + ".archive-2.log"
            << stamp + "-rotation-1.log";
        // The two series are numbered separately. Archives 1 and 2 exist, so 3 is next; the plain
        // stamp and "-rotation-1" exist, so "-rotation-2" is next.
        QTest::newRow("second rotation in the same second")
            << QStringList{stamp + ".log", stamp + "-rotation-1.log", stamp + ".archive-1.log",
                           stamp + ".archive-2.log"}
            << stamp + ".archive-3.log" << stamp + "-rotation-2.log";
    }
    void newNames()
    {
        QFETCH(QStringList, existing);
        QTemporaryDir dir;
        for (const QString& name : existing)
            writeFile(dir.path() + "/" + name, "x");
        // Never initialised: the naming methods work from the given path and the files found
        // there, not from an open log.
        LoggerUnderTest logger;
        const QString stamp = QStringLiteral("2024-01-05_10.00.00");
        QTEST(QFileInfo(logger.archivePathFor(dir.path() + "/" + stamp + ".log")).fileName(), "archive");
        QCOMPARE(QFileInfo(logger.archivePathFor(dir.path() + "/" + stamp + ".log")).absolutePath(), dir.path());
        QTEST(QFileInfo(logger.freshLogFilePath(dir.path(), stamp)).fileName(), "fresh");
    }

    void initKeepsThirtyNewestFiles()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QStringList old_names;
        for (int i = 0; i < 34; ++i) {
            // old-00 is the newest of them, old-33 the oldest; every third
            // one was left by a secondary instance and counts all the same.
            const QString name = QStringLiteral("old-%1.%2").arg(i, 2, 10, QLatin1Char('0'))
                                     .arg(i % 3 == 0 ? "secondary-log" : "log");
            // The ages differ by a minute each, so the order does not hang on how finely the file
            // system stores times.
            writeFile(logDir() + "/" + name, "x\n", now.addSecs(-3600 - 60 * i));
            old_names << name;
        }
        writeFile(logDir() + "/ancient.secondary-log", "y\n", now.addDays(-100));
        // As old as the file above, but not a log file by its name, so pruning must neither count
        // nor delete it.
        writeFile(logDir() + "/notes.txt", "z\n", now.addDays(-100));

        LoggerUnderTest logger;
        QVERIFY(logger.init());

        const QStringList names = logFileNames();
        QVERIFY(names.contains(QFileInfo(logger.logFilePath()).fileName()));
        // Thirty files stay and the new current file is one of them, which leaves 29 places:
        // old-00 to old-28 stay, old-29 to old-33 go.
        for (int i = 0; i < 34; ++i)
            QVERIFY2(names.contains(old_names.at(i)) == (i < 29), qPrintable(old_names.at(i)));
        QVERIFY(!names.contains("ancient.secondary-log"));
        QVERIFY(names.contains("notes.txt"));
    }

    // Files stamped in the future (a clock set back) must not push the new
    // current file out of the kept set.
    void countPruningNeverDeletesCurrentFile()
    {
        // With the current file there are 31, one too many. By time the current file is the
        // oldest, so pruning by age alone would pick it.
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        for (int i = 0; i < 30; ++i)
            writeFile(logDir() + QStringLiteral("/future-%1.log").arg(i), "x\n", later.addSecs(i));
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        QVERIFY(QFile::exists(logger.logFilePath()));
        qWarning("still logging");
        QVERIFY(readFile(logger.logFilePath()).contains("still logging"));
    }

    void initTrimsOldestFilesToTotalLimit()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Renamed at exit by a secondary instance: counted and pruned too.
        writeFile(logDir() + "/d.secondary-log", QByteArray(500, 'd'), now.addSecs(-400));
        writeFile(logDir() + "/a.log", QByteArray(60, 'a'), now.addSecs(-300));
        writeFile(logDir() + "/b.archive-1.log", QByteArray(60, 'b'), now.addSecs(-200));
        writeFile(logDir() + "/c.log", QByteArray(20, 'c'), now.addSecs(-100));
        writeFile(logDir() + "/e.secondary-log", QByteArray(20, 'e'), now.addSecs(-50));

        LoggerUnderTest logger;
        ZCore::Logger::Limits limits;
        // The files add up to 660 bytes. Dropping the oldest first leaves 160 without d, 100
        // without a and 40 without b, which is within 50, so c and e stay.
        limits.total_size = 50;
        logger.setLimits(limits);
        QVERIFY(logger.init());

        const QStringList names = logFileNames();
        QVERIFY(!names.contains("d.secondary-log"));
        QVERIFY(!names.contains("a.log"));
        QVERIFY(!names.contains("b.archive-1.log"));
        QVERIFY(names.contains("c.log"));
        QVERIFY(names.contains("e.secondary-log"));
    }

    void runningTotalTrimsAndKeepsCurrentFile()
    {
        writeFile(logDir() + "/old.log", QByteArray(150, 'o'), QDateTime::currentDateTime().addSecs(-600));
        LoggerUnderTest logger;
        ZCore::Logger::Limits limits;
        // Only the total is lowered. The rotation size keeps its large default, so the current
        // file is not split during this test.
        limits.total_size = 200;
        logger.setLimits(limits);
        QVERIFY(logger.init());
        qSetMessagePattern(QStringLiteral("%{message}"));
        QVERIFY(QFile::exists(logDir() + "/old.log")); // 150 bytes are within the limit

        // With its break the line has 61 bytes. Together with the 150 of old.log that makes 211,
        // above 200, so the old file goes during logging and not just at the next start.
        logger.log(QString(60, '1'));
        QVERIFY(!QFile::exists(logDir() + "/old.log"));

        // The current file alone passes the limit and still stays.
        for (int i = 2; i <= 5; ++i)
            logger.log(QString(60, QLatin1Char('0' + i)));
        const QByteArray content = readFile(logger.logFilePath());
        // All five lines are there, 305 bytes in one file, although the limit is 200.
        QCOMPARE(content.size(), 5 * 61);
        QVERIFY(content.endsWith(QByteArray(60, '5') + "\n"));
    }

    void secondaryRenameAtExit_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QString>("organisation");
        QTest::newRow("secondary") << false << "Dornick";
        QTest::newRow("primary") << true << "Dornick";
        // The rename must change only the end of the file name. Replacing ".log" anywhere in the
        // path would hit the directory here and lead to a place that does not exist.
        QTest::newRow("secondary, .log in a directory name") << false << "Dornick.log";
    }
    void secondaryRenameAtExit()
    {
        QFETCH(bool, primary);
        QFETCH(QString, organisation);
        const QString saved_organisation = QCoreApplication::organizationName();
        // Set before init(), because the data directory, and with it the log directory, follows
        // the organisation name.
        QCoreApplication::setOrganizationName(organisation);

        QString path;
        {
            LoggerUnderTest logger;
            QVERIFY(logger.init());
            logger.setPrimaryInstance(primary);
            // Read while the logger lives, since the checks come after its destruction, when the
            // rename has taken place.
            path = logger.logFilePath();
            qWarning("last words");
        }
        QCoreApplication::setOrganizationName(saved_organisation);

        const QFileInfo info(path);
        const QString secondary = info.absolutePath() + "/" + info.completeBaseName() + ".secondary-log";
        QCOMPARE(QFile::exists(path), primary);
        QCOMPARE(QFile::exists(secondary), !primary);
        QVERIFY(readFile(primary ? path : secondary).contains("last words"));
        // Deletes the whole data directory made for this organisation: the first absolutePath
        // gives the log directory, the second its parent. The condition protects the directory
        // shared by the other tests.
        if (organisation != saved_organisation)
            QDir(QFileInfo(info.absolutePath()).absolutePath()).removeRecursively();
    }

    void suspendedOutputSkipsFileOnly()
    {
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        QSignalSpy lines(&logger, &ZCore::Logger::signalNewMessage);
        logger.log("before");
        logger.suspendFileOutput();
        logger.log("while suspended");
        logger.log("Probe >> critical while suspended", QtCriticalMsg);
        // No event loop is running, so the box has opened before log() returned. Suspending stops
        // only the file output, not boxes or signals.
        QCOMPARE(_boxes->count(), 1);
        QCOMPARE(lines.size(), 4); // the box's result line included
        logger.resumeFileOutput();
        logger.log("after");

        // A resume without a suspend must neither hang nor disturb the file.
        TestSupport::LogCapture log;
        logger.resumeFileOutput();
        logger.resumeFileOutput();
        logger.log("again");
        // Qt warns in these words when an open file is opened again, so their absence shows that a
        // spare resume leaves the file alone.
        QVERIFY(!log.contains("already open"));

        const QByteArray content = readFile(logger.logFilePath());
        QVERIFY(content.contains("before"));
        // Both messages logged during the pause contain this word, so one check covers them. They
        // are not written later either.
        QVERIFY(!content.contains("suspended"));
        QVERIFY(content.contains("after"));
        QCOMPARE(content.count("again"), 1);
    }

    void criticalOpensBoxWithStrippedText()
    {
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        qCritical().noquote() << "MDevice" << ">> port lost";
        QCOMPARE(_boxes->count(), 1);
        const TestSupport::DialogSpy::BoxRequest box = _boxes->last();
        QCOMPARE(box.title, qtTrId("ql_err_critical_title"));
        // The box leaves out the sender and the ">>" after it, while the line in the file keeps
        // both.
        QCOMPARE(box.text, QStringLiteral("port lost"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(box.modal);
        QCOMPARE(_boxes->threads().first(), QThread::currentThread());

        const QByteArray content = readFile(logger.logFilePath());
        QVERIFY(content.contains("[  CRITICAL ]: MDevice >> port lost\n"));

        logger.log("Core >> only a warning");
        QCOMPARE(_boxes->count(), 1);
    }

    void fatalOpensFatalBox()
    {
        // The test runner's own handler would end the test on a fatal message.
        struct SilentHandler {
            // The member's initialiser installs the silent handler and the destructor puts the
            // runner's back. Declared before the logger, it outlives the logger and is the handler
            // that the logger restores.
            QtMessageHandler runner =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            ~SilentHandler() { qInstallMessageHandler(runner); }
        } silent;
        {
            LoggerUnderTest logger;
            QVERIFY(logger.init());
            // Passed to the handler directly, because qFatal would abort the process once the
            // handler returned.
            logger.log("Core >> out of memory", QtFatalMsg);
            QVERIFY(readFile(logger.logFilePath()).contains("[   FATAL   ]: Core >> out of memory\n"));
        }
        QCOMPARE(_boxes->count(), 1);
        QCOMPARE(_boxes->last().title, qtTrId("ql_err_fatal_title"));
        QCOMPARE(_boxes->last().text, QStringLiteral("out of memory"));
        QCOMPARE(_boxes->last().icon, QMessageBox::Critical);
    }

    // With the event loop running, the box opens at its next turn, outside
    // the handler, so what is logged meanwhile still reaches the file.
    void criticalInRunningLoopOpensBoxOutsideHandler()
    {
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        QEventLoop loop;
        // Starts at -1 so that a callback which never ran cannot be taken for one that saw no box.
        int boxes_inside_handler = -1;
        QTimer::singleShot(0, &loop, [&]() {
            qCritical().noquote() << "MDevice" << ">> port lost";
            // Read directly after the message returns: the box is only queued at this point, not
            // open.
            boxes_inside_handler = _boxes->count();
            loop.quit();
        });
        loop.exec();
        QCOMPARE(boxes_inside_handler, 0);

        // The loop has been left, so the queued box is delivered by hand here.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(_boxes->count(), 1);
        QCOMPARE(_boxes->last().text, QStringLiteral("port lost"));
        // The result is logged while the box is being handled, after the first message has left
        // the handler, so this line reaches the file too.
        QVERIFY(readFile(logger.logFilePath())
                    .contains("[  WARNING  ]: [ ql_err_critical_title ] >> dialog result:  "));
    }

    // Widgets belong to the GUI thread: a critical message from a worker
    // gets its box posted there.
    void criticalFromWorkerThreadPostsBoxToGuiThread()
    {
        LoggerUnderTest logger;
        QVERIFY(logger.init());
        std::thread worker([]() { qCritical().noquote() << "Worker" << ">> disk gone"; });
        // Once the thread has ended its message has been fully handled, so the file can be checked
        // at once, while the box is still waiting for this thread.
        worker.join();

        QCOMPARE(_boxes->count(), 0);
        QVERIFY(readFile(logger.logFilePath()).contains("Worker >> disk gone"));

        // Runs the queued box on the calling thread, which is the GUI thread; the thread recorded
        // by the spy confirms it.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(_boxes->count(), 1);
        QCOMPARE(_boxes->threads().first(), qApp->thread());
        QCOMPARE(_boxes->last().text, QStringLiteral("disk gone"));
        QCOMPARE(_boxes->last().title, qtTrId("ql_err_critical_title"));
    }
};

TESSALY_TEST_CLASS(TestLogger)
#include "tst_Logger.moc"
