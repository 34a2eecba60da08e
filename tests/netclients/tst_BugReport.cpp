/*
 * Drives the BugReport dialog as a user would and checks what reaches a loopback HTTP server. Each
 * sending test puts files into the real log and profile folders, clicks Send and reads the posted
 * multipart body back through multipartParts() and ZipListing. initTestCase() redirects the
 * program's server host to the loopback server and starts the managers, so it has to run before
 * anything else. The server, the two folder paths and the process-wide singletons are shared by
 * the tests; init() resets the recorded requests, the temp folder and the old logs in between. On
 * success the dialog deletes itself, which the tests watch through a QPointer; after a failure it
 * stays and can be used again.
 */
#include "ZipListing.h"
#include "app/TLaunchOptions.h"
#include "core/common/TServerHost.h"
#include "core/common/modules/Path.h"
#include "core/managers/Logger.h"
#include "core/managers/MServer.h"
#include "core/managers/MSettings.h"
#include "core/managers/TLinkTiming.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/forms/BugReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTranslator>
#include <QTextEdit>
#include <clocale>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::DialogSpy;
using TestSupport::LoopbackHttpServer;
using Response = TestSupport::LoopbackHttpServer::Response;

namespace {

// Upper bound for the waits on an event; qWaitFor() returns as soon as its condition holds, so a
// passing test does not spend this long.
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

struct Part {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header names are compared without regard to case, and the first match wins. A missing header
    // gives an empty value, which is how the test checks that the caption part has no
    // Content-Type.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return {};
    }
};

// The parts of a multipart/form-data body, in order.
QList<Part> multipartParts(const LoopbackHttpServer::Request& request)
{
    QList<Part> parts;
    const QByteArray content_type = request.header("Content-Type");
    const int at = content_type.indexOf("boundary=");
    // A request that is not a form yields no parts, so the callers' size checks fail instead of
    // reading garbage.
    if (!content_type.startsWith("multipart/form-data") || at < 0)
        return parts;
    // Skips the 9 characters of "boundary=" and takes the rest of the value, so the boundary has
    // to be the last parameter. A quoted one loses its quotes below: "abc" with quotes is 5
    // characters, and mid(1, 3) leaves abc.
    QByteArray boundary = content_type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;
    int pos = body.indexOf(delimiter);
    // At the top of each turn pos stands on a delimiter. Two dashes right after it mark the end of
    // the form.
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const int head_end = body.indexOf("\r\n\r\n", pos);
        // The line break before a delimiter belongs to the delimiter, not to the body, so it is
        // part of the search. Otherwise each body would come out two bytes too long.
        const int next = body.indexOf("\r\n" + delimiter, head_end);
        // A part without a header end or a closing delimiter stops the parsing; the parts read up
        // to then are still returned.
        if (head_end < 0 || next < 0)
            break;
        Part part;
        // Splitting at the line feed leaves the carriage return on each line; trimmed() takes it
        // off the value.
        for (const QByteArray& line : body.mid(pos, head_end - pos).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // The 4 bytes are the blank line between headers and body. With head_end at 100 and next
        // at 150 the body is the 46 bytes from 104 to 149.
        part.body = body.mid(head_end + 4, next - head_end - 4);
        parts.append(part);
        // Steps over the line break only, so that pos is on the delimiter again for the next turn.
        pos = next + 2;
    }
    return parts;
}

// Creates missing parent folders and replaces an existing file. A failing QVERIFY marks the test
// as failed but returns only from this helper, so the caller still runs on. Without a valid time
// the file keeps the one the system gives it.
void writeFile(const QString& path, const QByteArray& data, const QDateTime& modified = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Text that compresses as log text does.
QByteArray logText(char marker, int size)
{
    // The result depends only on marker and size, so a test can build the same text again and
    // compare. The size is exact, which may cut the last line: the first ten lines have 25 bytes
    // each, so 60 bytes are two full lines and 10 bytes of the third.
    QByteArray out;
    out.reserve(size);
    for (int i = 0; out.size() < size; ++i)
        out += marker + QByteArray(" 12:00:00 Tag >> line ") + QByteArray::number(i) + '\n';
    out.truncate(size);
    return out;
}

// A file that cannot be opened reads as empty, so a check for its content fails rather than
// passing by accident.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The body text matters: the retry test looks for it in the line the dialog logs after a
// successful reply.
Response thanks()
{
    return Response::withLength(200, "text/plain", "thanks");
}

// In the order in which the info file has to list them. The number of prefixes also sets the
// expected line count, so a new line in the report needs a new entry here at the same place.
const QStringList APP_INFO_PREFIXES{"app full name: ", "app install path: ", "app data path: ",
                                    "Qt build ABI (arch, endian, word size): ", "Qt version: ",
                                    "current cpu arch: ", "kernel: ", "OS info: ", "host name: "};

} // namespace

// A bug report goes out as the multipart form the server reads, with the
// newest logs within the limit, the profiles and the info file zipped.
class TestBugReport : public QObject {
    Q_OBJECT

    QTranslator _english;
    // One server for all tests. A test that changes its behaviour or handler has to put both back,
    // as init() clears only the recorded requests.
    LoopbackHttpServer _server;
    // Passed to MServer by address, hence a member and not a local of initTestCase().
    ZApp::TLaunchOptions _options;
    // Both paths are asked from the managers once these are initialised; until then they are
    // empty.
    QString _log_dir;
    QString _profiles;

    // Shows the dialog with a sender line and clicks Send.
    static void send(BugReport* dialog)
    {
        // Returns without waiting for the report to go out, so the caller can act while it is
        // still being made. The typed text is needed because the button is disabled while the
        // sender line is empty.
        dialog->show();
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("le_sender_info")), "me");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("b_send")), Qt::LeftButton);
    }

    // The one report sent, read back; its entry content_of into content.
    ZipListing sentArchive(const QString& content_of = QString(), QByteArray* content = nullptr) const
    {
        // Anything but exactly one report gives an empty listing, so a report sent twice does not
        // pass as a good one. The archive is the first part of the form. Callers check ok before
        // they use the result.
        const QList<LoopbackHttpServer::Request> sent = reports();
        if (sent.size() != 1)
            return ZipListing();
        const QList<Part> parts = multipartParts(sent[0]);
        return parts.isEmpty() ? ZipListing() : ZipListing::read(parts[0].body, content_of, content);
    }

    // Fills the sender line, clicks Send and waits for the dialog to go.
    static bool sendAndWait(BugReport* dialog, const QString& sender, const QString& summary)
    {
        // The pointer turns null when the dialog deletes itself, which it does after a successful
        // send. If sending fails the dialog stays, the wait runs out and the result is false.
        // Callers pass a dialog made with new and do not delete it.
        QPointer<BugReport> guard(dialog);
        dialog->show();
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("le_sender_info")), sender);
        dialog->findChild<QTextEdit*>(QStringLiteral("te_summary"))->setPlainText(summary);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("b_send")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return guard.isNull(); }, WAIT_MS);
    }

    // Counts only requests to the report address, so other traffic to the shared server does not
    // disturb the checks on the number of reports.
    QList<LoopbackHttpServer::Request> reports() const
    {
        QList<LoopbackHttpServer::Request> out;
        for (const LoopbackHttpServer::Request& request : _server.requests()) {
            if (request.path == "/android/bugreport.php")
                out << request;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // The tests compare visible text such as the window title and the failure messages, so the
        // English translation has to be installed before a dialog is made.
        QVERIFY(_english.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QCoreApplication::installTranslator(&_english);
        // Listening comes first, because the address handed to TServerHost below is the one the
        // server got here.
        QVERIFY(_server.listen());
        _server.setHandler([](const LoopbackHttpServer::Request&) { return thanks(); });
        ZCore::TServerHost::setHost(_server.address());
        _options.force_http = true;
        ZData::MServer::instance()->setLaunchOptions(&_options);
        QVERIFY(ZData::MServer::instance()->init());
        QVERIFY(ZCore::Logger::instance()->init());
        QVERIFY(ZCore::MSettings::instance()->init());
        _log_dir = ZCore::Logger::instance()->logDirPath();
        _profiles = ZCore::MSettings::instance()->profilesRootPath();
    }
    void cleanupTestCase()
    {
        ZCore::TServerHost::setHost(QString());
        // The sender line's clear-button fade has no parent: it outlives a
        // deleted dialog by its 160 ms and then deletes itself.
        QTest::qWait(400);
    }

    // Runs before each test. Files under the profiles folder are not cleared, so a test that
    // leaves something unusual there removes it itself.
    void init()
    {
        _server.clearRecords();
        const QString temp = ZCore::UtilityModules::Path::appTempDirPath();
        // The temp path may be a plain file if the test that puts one there stopped early;
        // remove() deals with that case and removeRecursively() with a folder.
        QFile::remove(temp);
        QDir(temp).removeRecursively();
        QVERIFY(QDir().mkpath(temp));
        // Only the live log file of this run.
        const QString live = QFileInfo(ZCore::Logger::instance()->logFilePath()).fileName();
        // The live log stays because the logger of this run writes to it, and it therefore shows
        // up in the reports as well.
        for (const QString& name : QDir(_log_dir).entryList(QDir::Files)) {
            if (name != live)
                QFile::remove(_log_dir + '/' + name);
        }
    }

    void reportHasTheServersLayout()
    {
        writeFile(_log_dir + "/2024-01-01_10.00.00.log", logText('a', 2000),
                  QDateTime::currentDateTime().addDays(-1));
        writeFile(_profiles + "/top.yaml", "a: 1\n");
        writeFile(_profiles + "/WBQ/current.yaml", "b: 2\n");
        writeFile(_profiles + "/WBQ/default.yaml", "c: 3\n");

        DialogSpy dialogs;
        // Matches a stamp such as 2024-01-01_10.00.00; both the archive's name and the info file's
        // name carry one.
        const QString time_stamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d");
        QVERIFY(sendAndWait(new BugReport, QStringLiteral("me@example.org"), QStringLiteral("line one\nline two")));
        QCOMPARE(dialogs.count(), 0);

        const QList<LoopbackHttpServer::Request> sent = reports();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        const QList<Part> parts = multipartParts(sent[0]);
        QCOMPARE(parts.size(), 2);

        QCOMPARE(parts[0].header("Content-Type"), QByteArray("application/zip"));
        const QRegularExpression document(
            QStringLiteral("^form-data; name=\"document\"; filename=\"bugreport_%1\\.zip\"$").arg(time_stamp));
        QVERIFY2(document.match(QString::fromUtf8(parts[0].header("Content-Disposition"))).hasMatch(),
                 parts[0].header("Content-Disposition").constData());
        QCOMPARE(parts[1].header("Content-Disposition"), QByteArray("form-data; name=\"caption\""));
        QVERIFY(parts[1].header("Content-Type").isEmpty());
        // The caption holds the sender line only; the summary goes into the info file.
        QCOMPARE(parts[1].body, QByteArray("sender: me@example.org"));

        // The archive is read twice: the info file's name has a time stamp that is not known
        // beforehand, so the first pass finds the name and the second one fetches its content.
        const ZipListing first = ZipListing::read(parts[0].body);
        QVERIFY2(first.ok, qPrintable(first.error));
        const QStringList names = first.names();
        const QString info_name = names.last();
        QVERIFY2(QRegularExpression(QStringLiteral("^info_%1\\.txt$").arg(time_stamp)).match(info_name).hasMatch(),
                 qPrintable(info_name));
        QVERIFY(names.contains("logs/2024-01-01_10.00.00.log"));
        QVERIFY(names.contains("logs/" + QFileInfo(ZCore::Logger::instance()->logFilePath()).fileName()));
        // Logs, then the profiles breadth-first, then the info file.
        const QStringList profiles = names.filter(QRegularExpression("^profiles/"));
        QCOMPARE(profiles.first(), QStringLiteral("profiles/top.yaml"));
        QVERIFY(profiles.contains("profiles/WBQ/current.yaml"));
        QVERIFY(profiles.contains("profiles/WBQ/default.yaml"));
        // Logs, profiles and one info file have to add up to the whole archive, so an unexpected
        // extra entry fails here.
        QCOMPARE(names.size(), names.filter(QRegularExpression("^logs/")).size() + profiles.size() + 1);
        // The first profile has to come after the last log.
        QVERIFY(names.indexOf(QRegularExpression("^profiles/.*")) > names.lastIndexOf(QRegularExpression("^logs/.*")));

        QByteArray info;
        const ZipListing second = ZipListing::read(parts[0].body, info_name, &info);
        QVERIFY2(second.ok, qPrintable(second.error));
        // The text must not begin with a UTF-8 byte order mark.
        QVERIFY(!info.startsWith("\xEF\xBB\xBF"));
        QVERIFY(info.endsWith('\n'));
        const QStringList lines = QString::fromUtf8(info).split('\n');
        QCOMPARE(lines.mid(0, 5), (QStringList{"summary:", "line one", "line two", "---", "gathered system info:"}));
        // Five lines up to the heading, one per prefix and the empty string that split() gives
        // after the final newline: 5 + 9 + 1 = 15.
        QCOMPARE(lines.size(), 5 + APP_INFO_PREFIXES.size() + 1);
        for (int i = 0; i < APP_INFO_PREFIXES.size(); ++i)
            QVERIFY2(lines[5 + i].startsWith(APP_INFO_PREFIXES[i]), qPrintable(lines[5 + i]));
        QCOMPARE(lines.last(), QString());

        // Gone with the dialog.
        QCOMPARE(QDir(ZCore::UtilityModules::Path::appTempDirPath()).entryList(QDir::Files), QStringList());
    }

    // Newest first, up to the limit; of the file that crosses it, its end.
    void logsAreCappedNewestFirst()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Three logs of 5 MiB fit the test only while the limit lies above the live log plus 5 MiB
        // and below the live log plus 10 MiB. Then newer.log goes in whole, older.log is cut and
        // nothing is left for oldest.log. A change of MAX_LOG_BYTES beyond that range needs other
        // sizes here.
        const int size = 5 * 1024 * 1024;
        writeFile(_log_dir + "/newer.log", logText('n', size), now.addSecs(-3600));
        writeFile(_log_dir + "/older.log", logText('o', size), now.addSecs(-7200));
        writeFile(_log_dir + "/oldest.log", logText('x', size), now.addSecs(-10800));

        // A single blank is enough to enable Send, and it is not trimmed: the caption below ends
        // in two blanks, one from the label and one typed.
        QVERIFY(sendAndWait(new BugReport, QStringLiteral(" "), QString()));
        const QList<LoopbackHttpServer::Request> sent = reports();
        QCOMPARE(sent.size(), 1);
        const QList<Part> parts = multipartParts(sent[0]);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].body, QByteArray("sender:  "));

        QByteArray older;
        const ZipListing zip = ZipListing::read(parts[0].body, QStringLiteral("logs/older.log"), &older);
        QVERIFY2(zip.ok, qPrintable(zip.error));
        qint64 total = 0;
        QStringList logs;
        for (const ZipListing::Entry& entry : zip.entries) {
            if (entry.name.startsWith("logs/")) {
                total += entry.size;
                logs << entry.name;
            }
        }
        const QString live = "logs/" + QFileInfo(ZCore::Logger::instance()->logFilePath()).fileName();
        // The live log is the newest, as it is still being written. oldest.log is missing
        // altogether rather than present with no content.
        QCOMPARE(logs, (QStringList{live, "logs/newer.log", "logs/older.log"}));
        QVERIFY(total <= BugReport::MAX_LOG_BYTES);
        QVERIFY(older.size() < size);
        // Compares with the tail of the same generated text, which proves that the end of the file
        // was kept and not its beginning.
        QCOMPARE(older, logText('o', size).right(older.size()));
        // The upload is far below the logs it was made from.
        QVERIFY(sent[0].body.size() < 2 * 1024 * 1024);
    }

    // Without an info file nothing is sent: the dialog says why and can be
    // used again.
    void infoFileThatCannotBeMadeReenablesTheDialog()
    {
        const QString temp = ZCore::UtilityModules::Path::appTempDirPath();
        QVERIFY(QDir(temp).removeRecursively());
        // A plain file at the folder's path keeps the info file from being created inside it.
        writeFile(temp, "a file where the folder belongs");
        DialogSpy dialogs;
        TestSupport::LogCapture log;
        auto* dialog = new BugReport;
        QPointer<BugReport> guard(dialog);
        dialog->show();
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("le_sender_info")), "me");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("b_send")), Qt::LeftButton);

        // There is no wait between the click and this check, so the failure has to be reported
        // within the click itself.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QVERIFY2(dialogs.last().text.startsWith("failed to create the info file of the bug report: " + temp + "/info_"),
                 qPrintable(dialogs.last().text));
        QVERIFY(log.contains(QtWarningMsg, "BugReport >> failed to create info file"));
        QVERIFY(!guard.isNull());
        QVERIFY(dialog->isEnabled());
        // Gives an upload started by mistake the time to arrive before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(reports().size(), 0);
        QVERIFY(QFile::remove(temp));
        // Nothing was sent, so the dialog has not deleted itself and the test has to.
        delete dialog;
    }

    // A server that never answers, refuses or fails: the dialog says that
    // sending failed, can be used again, and sends once the server answers.
    void failedSendingReenablesTheDialog_data()
    {
        // The enum travels as an int and is cast back in the test. The first two rows have status
        // 200, so that their failure can come only from the server's behaviour and not from the
        // status.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("status");
        QTest::newRow("silent server") << int(LoopbackHttpServer::Behaviour::Stall) << 200;
        QTest::newRow("connection refused") << int(LoopbackHttpServer::Behaviour::Refuse) << 200;
        QTest::newRow("server error") << int(LoopbackHttpServer::Behaviour::Answer) << 500;
    }
    void failedSendingReenablesTheDialog()
    {
        QFETCH(int, behaviour);
        QFETCH(int, status);
        // The reply watchdog after 1 s of silence.
        ZData::TLinkTiming::divisor = 10;
        // Set up before the server is changed, and run also when a check returns early. The
        // divisor is global and the server shared, so values left behind would reach the later
        // tests.
        const auto restore = qScopeGuard([this] {
            ZData::TLinkTiming::divisor = 1;
            _server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
            _server.setHandler([](const LoopbackHttpServer::Request&) { return thanks(); });
        });
        _server.setHandler([status](const LoopbackHttpServer::Request&) {
            return Response::withLength(status, "text/plain", "no");
        });
        _server.setBehaviour(LoopbackHttpServer::Behaviour(behaviour));
        DialogSpy dialogs;
        TestSupport::LogCapture log;
        auto* dialog = new BugReport;
        QPointer<BugReport> guard(dialog);
        send(dialog);
        // Ends on a message or on the dialog's disappearance, so an unexpected success fails at
        // once on the next line instead of using up the wait.
        QVERIFY(QTest::qWaitFor([&] { return dialogs.count() > 0 || guard.isNull(); }, WAIT_MS));
        QVERIFY(!guard.isNull());
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QVERIFY2(dialogs.last().text.startsWith("failed to send the bug report.\n\nError text: "),
                 qPrintable(dialogs.last().text));
        QVERIFY(dialog->isEnabled());
        QVERIFY(log.contains(QtWarningMsg, "BugReport >> failed to get reply: "));

        _server.setBehaviour(LoopbackHttpServer::Behaviour::Answer);
        _server.setHandler([](const LoopbackHttpServer::Request&) { return thanks(); });
        // No typing is needed for the second try: the sender line still holds its text.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("b_send")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, WAIT_MS));
        // Still the one message from the first try; the successful one shows none.
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(log.contains(QtInfoMsg, "BugReport >> got reply from telegram bot: thanks"));
        // One info file at a time: none is left behind.
        QCOMPARE(QDir(ZCore::UtilityModules::Path::appTempDirPath()).entryList(QDir::Files), QStringList());
    }

    // Closed while the archive is being made: the log file is written
    // again and the locale is back.
    void closedWhileCompressingResumesTheLogFile()
    {
        // Enough to compress that the archive is not done within one turn.
        writeFile(_log_dir + "/big.log", logText('b', 4 * 1024 * 1024), QDateTime::currentDateTime().addSecs(-60));
        // Copied into a string because setlocale() returns a pointer to storage that a later call
        // may overwrite. The null argument only asks for the locale and does not change it.
        const std::string locale_before = std::setlocale(LC_ALL, nullptr);
        auto* dialog = new BugReport;
        QPointer<BugReport> guard(dialog);
        dialog->show();
        // Called directly, since the button is disabled with an empty sender line. The event loop
        // does not run between this and close(), so the dialog is closed while the work is under
        // way.
        dialog->slotSend();
        QVERIFY(!dialog->isEnabled());
        dialog->close();
        QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, WAIT_MS));

        // The time in milliseconds makes the text unique, so a line from an earlier run in the
        // same file cannot satisfy the check.
        const QByteArray marker = "after a bug report closed while compressing "
                                  + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        qWarning().noquote() << "TestBugReport >>" << marker;
        QVERIFY(readFile(ZCore::Logger::instance()->logFilePath()).contains(marker));
        QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), locale_before);
        // A report that was wrongly sent after closing would show up in this time.
        QTest::qWait(100);
        QCOMPARE(reports().size(), 0);
    }

    // A log that grows while the archive is made keeps its beginning: it
    // goes out as it was when the report was put together.
    void growingLogKeepsItsBeginning()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Compressed first (newer), while the other one grows.
        writeFile(_log_dir + "/newer.log", logText('n', 5 * 1024 * 1024), now.addSecs(-60));
        const QByteArray listed = logText('g', 3000);
        const QString growing = _log_dir + "/growing.log";
        writeFile(growing, listed, now.addSecs(-120));

        auto* dialog = new BugReport;
        QPointer<BugReport> guard(dialog);
        // send() comes back right after the click, so the append below happens while the report is
        // being made. The 5 MiB of newer.log are there to keep the archive busy that long.
        send(dialog);
        {
            // The inner block closes the file, and so writes out the buffered bytes, before the
            // wait starts.
            QFile file(growing);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
            file.write(logText('h', 1000));
        }
        QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, WAIT_MS));
        QByteArray entry;
        const ZipListing zip = sentArchive(QStringLiteral("logs/growing.log"), &entry);
        QVERIFY2(zip.ok, qPrintable(zip.error));
        // Exactly the 3000 bytes from before the click, with none of the 1000 appended ones.
        QCOMPARE(entry, listed);
    }

    // A symbolic link never brings in a file from outside the folder it
    // lies in; one that stays inside is followed. What was left out is named.
    void linksLeadingOutAreLeftOut()
    {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString secret = outside.filePath("secret.txt");
        writeFile(secret, "top secret");
        writeFile(_profiles + "/WBQ/current.yaml", "b: 2\n");
        const QStringList links{_log_dir + "/leak.log", _profiles + "/WBQ/leak.yaml", _profiles + "/inside.yaml"};
        // Removes the links themselves, not their targets, also when a check fails. Those among
        // the profiles would otherwise stay for the later tests, because init() does not clear
        // that folder.
        const auto remove = qScopeGuard([links] {
            for (const QString& link : links)
                QFile::remove(link);
        });
        QVERIFY(QFile::link(secret, links[0]));
        QVERIFY(QFile::link(secret, links[1]));
        // The counterpart to the two links above: its target lies within the profiles folder, so
        // the entry has to appear with the target's content.
        QVERIFY(QFile::link(_profiles + "/WBQ/current.yaml", links[2]));

        DialogSpy dialogs;
        QVERIFY(sendAndWait(new BugReport, QStringLiteral("me"), QString()));
        QCOMPARE(dialogs.count(), 0);
        QByteArray left_out;
        const ZipListing zip = sentArchive(QLatin1String(BugReport::LEFT_OUT_ENTRY), &left_out);
        QVERIFY2(zip.ok, qPrintable(zip.error));
        const QStringList names = zip.names();
        QVERIFY(!names.contains("logs/leak.log"));
        QVERIFY(!names.contains("profiles/WBQ/leak.yaml"));
        // No entry holds the file from outside, whatever its name.
        const QList<Part> parts = multipartParts(reports().value(0));
        QVERIFY(!parts.isEmpty());
        QTemporaryFile archive;
        QVERIFY(archive.open());
        archive.write(parts[0].body);
        // Python opens the archive by its file name, so the bytes have to leave the buffer first.
        archive.flush();
        bool ok = false;
        // Looks into the content of each entry and prints the names of those that hold the outside
        // text. An empty list means that it did not get in under another name either.
        const QByteArray holding = ZipListing::python(
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "print([n for n in z.namelist() if b'top secret' in z.read(n)])"),
             archive.fileName()},
            &ok);
        QVERIFY2(ok, holding.constData());
        QCOMPARE(holding.trimmed(), QByteArray("[]"));
        QByteArray inside;
        QVERIFY(sentArchive(QStringLiteral("profiles/inside.yaml"), &inside).ok);
        QCOMPARE(inside, QByteArray("b: 2\n"));
        QVERIFY2(left_out.contains("logs/leak.log: a symbolic link leading out of "), left_out.constData());
        QVERIFY2(left_out.contains("profiles/WBQ/leak.yaml: a symbolic link leading out of "), left_out.constData());
    }

    // A pipe in the logs folder (or a link to one) would block the archive's
    // worker in open() for good: it is left out and the report still goes.
    void pipesAreLeftOut()
    {
        const QString pipe = _log_dir + "/pipe.log";
        const QString link = _profiles + "/pipe.yaml";
        // Both go away on every way out of the test: a pipe left behind could block whoever opens
        // it next for reading.
        const auto remove = qScopeGuard([pipe, link] {
            QFile::remove(link);
            QFile::remove(pipe);
        });
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, link));

        DialogSpy dialogs;
        // This is also the check for the link to the pipe: had the worker opened either one, the
        // dialog would not go away and the wait would run out.
        QVERIFY(sendAndWait(new BugReport, QStringLiteral("me"), QString()));
        QCOMPARE(dialogs.count(), 0);
        QByteArray left_out;
        const ZipListing zip = sentArchive(QLatin1String(BugReport::LEFT_OUT_ENTRY), &left_out);
        QVERIFY2(zip.ok, qPrintable(zip.error));
        QVERIFY(!zip.names().contains("logs/pipe.log"));
        QVERIFY2(left_out.contains("logs/pipe.log: not a regular file"), left_out.constData());
    }

    // A file whose name is not valid UTF-8, which a directory listing
    // leaves out, goes out under a safe name.
    void nameThatIsNotTextGoesUnderASafeName_data()
    {
        QTest::addColumn<bool>("in_logs");
        QTest::newRow("log") << true;
        QTest::newRow("profile") << false;
    }
    void nameThatIsNotTextGoesUnderASafeName()
    {
        QFETCH(bool, in_logs);
        // The bytes FF and FE never occur in valid UTF-8. The path is kept as raw bytes and used
        // with the system calls, because a QString would not carry them through unchanged.
        const QByteArray raw = QFile::encodeName(in_logs ? _log_dir : _profiles) + "/bad-\xff\xfe-name.txt";
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "odd", 3), ssize_t(3));
        ::close(fd);
        // init() finds old logs through a directory listing, which leaves this name out, so the
        // test has to remove the file itself.
        const auto remove = qScopeGuard([raw] { ::unlink(raw.constData()); });

        DialogSpy dialogs;
        QVERIFY(sendAndWait(new BugReport, QStringLiteral("me"), QString()));
        QCOMPARE(dialogs.count(), 0);
        QByteArray content;
        // Each byte that is not text becomes a percent sign and two hex digits, and the rest of
        // the name stays readable.
        const QString name = (in_logs ? "logs" : "profiles") + QStringLiteral("/bad-%FF%FE-name.txt");
        const ZipListing zip = sentArchive(name, &content);
        QVERIFY2(zip.ok, qPrintable(zip.error));
        QCOMPARE(content, QByteArray("odd"));
    }

    void sendFollowsTheSenderLine()
    {
        // Nothing is sent here, so the dialog does not delete itself and can live on the stack.
        BugReport dialog;
        auto* sender = dialog.findChild<QLineEdit*>(QStringLiteral("le_sender_info"));
        auto* send = dialog.findChild<QPushButton*>(QStringLiteral("b_send"));
        QVERIFY(!send->isEnabled());
        // A blank counts as content; only a truly empty line disables the button.
        QTest::keyClicks(sender, " ");
        QVERIFY(send->isEnabled());
        sender->clear();
        QVERIFY(!send->isEnabled());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Send bug report"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }
};

TESSALY_TEST_CLASS(TestBugReport)
#include "tst_BugReport.moc"
