/*
 * Drives the application's update check from the manifest to the start of the installer, against a
 * local HTTP or TLS server. serve() sets what the server answers, DialogSpy answers the questions
 * put to the user, and a fake runner records what would have been started; most steps run
 * asynchronously, so the tests wait for a dialog, a log line or a recorded run. The updater, the
 * host and the timing divisor are shared by the whole process, which is why init() sets them again
 * before each test. The last test leaves a request open and has to stay last.
 */
#include "DownloadData.h"
#include "app/TLaunchOptions.h"
#include "app/updater/AppUpdater.h"
#include "core/common/TServerHost.h"
#include "core/common/modules/Path.h"
#include "core/managers/TLinkTiming.h"
#include "server/TlsTestCertificates.h"
#include "server/TlsTestServer.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>
#include <QTranslator>
#include <QWidget>

using ZApp::Updater::AppUpdater;
using ZData::TLinkTiming;
using TestSupport::DialogSpy;
using TestSupport::LoopbackHttpServer;
using Response = TestSupport::LoopbackHttpServer::Response;

using DownloadData::readFile;
using DownloadData::sha256;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int DIVISOR = 10; // the download watchdog after 1 s of silence
const QByteArray MANIFEST_PATH = "/tessaly/manifest_v1.yaml";
// Ends in the file name under which the download is stored, see installerPath().
const QByteArray INSTALLER_PATH = "/files/Tessaly-setup64.exe";

// Longer than the 64 KiB a trickling answer sends first, so a download can be caught halfway. Byte
// i is 13 * i + 5 cut to eight bits, starting 5, 18, 31; each call gives the same bytes, so
// digests taken in different places agree.
QByteArray installerBytes()
{
    return DownloadData::patterned(250000, 13, 5);
}

// Replaces the whole content. The file is closed on return, so the updater finds the data on disk
// when a test starts it next.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

AppUpdater* updater()
{
    return AppUpdater::instance();
}

} // namespace

// Against a loopback update server: the manifest decides whether an upgrade
// is offered, and only an installer that matches the manifest's digest is
// ever started.
class TestAppUpdater : public QObject {
    Q_OBJECT

    QTranslator _english;
    LoopbackHttpServer _server;
    ZApp::TLaunchOptions _options;
    QWidget _window; // stands in for the main window
    // Taken by serve() and by the request handler, so that an answer is not built from
    // half-replaced data.
    QMutex _mutex;
    QByteArray _manifest;
    QByteArray _installer;
    // These flags change how the server answers: a stalled download is left for the watchdog to
    // end, while a trickling one delivers its first part and then pauses, which gives a test time
    // to cancel it.
    bool _stall_installer = false;
    bool _stall_manifest = false;
    bool _trickle_installer = false;
    // One start of the fake installer. The digest is worked out at the moment of the start, so a
    // later change to the file cannot hide what was handed over.
    struct Run {
        QString program;
        QStringList arguments;
        QByteArray digest; // of the file when it was started
    };
    QList<Run> _runs;

    // Builds the body of one channel, to be put after a line such as "release:". A null version or
    // hash leaves its line out. For the url the two differ: null stands for the loopback server's
    // installer, an empty non-null value leaves the line out.
    QByteArray entry(const QByteArray& version, const QByteArray& hash, const QByteArray& url = {}) const
    {
        const QByteArray installer_url =
            url.isNull() ? "http://" + _server.address().toLatin1() + INSTALLER_PATH : url;
        // The indents are the YAML structure: windows at two blanks, x64 at four and the fields
        // read from it at six.
        QByteArray out = "  title: Tessaly " + version + "\n  desc: fixes\n  windows:\n    x64:\n";
        if (!version.isNull())
            out += "      version: " + version + "\n";
        if (!installer_url.isEmpty())
            out += "      url: " + installer_url + "\n";
        if (!hash.isNull())
            out += "      hash: " + hash + "\n";
        return out;
    }
    QByteArray releaseManifest(const QByteArray& version, const QByteArray& hash) const
    {
        return "release:\n" + entry(version, hash);
    }

    // Replaces manifest, installer and stall flag together and clears the trickle flag, so a test
    // that wants trickling sets it after this call. The manifest's stall flag is left as it is.
    void serve(const QByteArray& manifest, const QByteArray& installer, bool stall_installer = false)
    {
        QMutexLocker lock(&_mutex);
        _manifest = manifest;
        _installer = installer;
        _stall_installer = stall_installer;
        _trickle_installer = false;
    }

    // Counts from the last clearRecords(), which init() calls, so only requests since the start of
    // the current test are seen.
    int installerRequests() const
    {
        int count = 0;
        for (const LoopbackHttpServer::Request& request : _server.requests())
            count += request.path == INSTALLER_PATH ? 1 : 0;
        return count;
    }

    // The place where the updater stores its download. Tests plant older files here and look here
    // for the result, so the name must agree with the end of INSTALLER_PATH.
    QString installerPath() const
    {
        return ZCore::UtilityModules::Path::appTempDirPath() + QStringLiteral("/Tessaly-setup64.exe");
    }

    // The manifest has been taken in (or given up), and the check has run.
    static bool manifestHandled(const TestSupport::LogCapture& log)
    {
        // Either line ends the wait, so a refused manifest does not run into the timeout; callers
        // then check which of the two came. The log has to be capturing before updater()->init()
        // is called.
        return log.contains("AppUpdater >> selected update channel: ")
               || log.contains("AppUpdater >> failed to download manifest");
    }

private slots:
    void initTestCase()
    {
        // Titles and messages are compared word for word in English.
        QVERIFY(_english.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QCoreApplication::installTranslator(&_english);
        QVERIFY(_server.listen());
        // The data is read at each request, so serve() can change it long after the handler is
        // set. The stall and trickle cases stand before the plain answer for the same path, which
        // would otherwise be taken first.
        _server.setHandler([this](const LoopbackHttpServer::Request& request) {
            QMutexLocker lock(&_mutex);
            if (request.path == MANIFEST_PATH && _stall_manifest)
                return Response::stalled();
            if (request.path == MANIFEST_PATH)
                return Response::withLength(200, "application/x-yaml", _manifest);
            if (request.path == INSTALLER_PATH && _trickle_installer) {
                // The first 64 KiB, then the rest long after any test.
                Response response = Response::withLength(200, "application/octet-stream", _installer);
                // The response's size less the body is the length of its headers, so the split
                // falls 65536 bytes into the body. Of the 250000 installer bytes, 184464 are held
                // back for the 60 s pause.
                response.splitAt({response.bytes().size() - _installer.size() + 64 * 1024});
                response.pauseMs = 60000;
                return response;
            }
            if (request.path == INSTALLER_PATH)
                return _stall_installer ? Response::stalled()
                                        : Response::withLength(200, "application/octet-stream", _installer);
            return Response::withLength(404, "text/plain", "not here");
        });
    }
    void cleanupTestCase()
    {
        // Divisor and host are static and would otherwise carry over into whatever runs next in
        // this process.
        TLinkTiming::divisor = 1;
        ZCore::TServerHost::setHost(QString());
    }

    void init()
    {
        TestSupport::TestEnvironment::instance().resetAppData();
        // Writing a file does not create its directory, and several tests plant an installer there
        // before the updater has run.
        QDir().mkpath(ZCore::UtilityModules::Path::appTempDirPath());
        _server.clearRecords();
        TLinkTiming::divisor = DIVISOR;
        ZCore::TServerHost::setHost(_server.address());
        _options = ZApp::TLaunchOptions();
        // The loopback server speaks plain HTTP only; manifestOverHttpsUnlessForced() takes this
        // back.
        _options.force_http = true;
        _runs.clear();
        // Handed over by address: tests still change _options after this and expect the updater to
        // follow, so the object has to outlive its use there.
        updater()->setLaunchOptions(&_options);
        updater()->setDialogParent(&_window);
        // A fake installer: records how it was started and what it was.
        updater()->setInstallerRunner([this](const QString& program, const QStringList& arguments) {
            // Reads the file back from disk at the moment of the start; returning true reports a
            // successful launch.
            _runs.append({program, arguments, sha256(readFile(program))});
            return true;
        });
    }

    void acceptedOfferStartsTheVerifiedInstaller()
    {
        serve(releaseManifest("2.12.0", sha256(installerBytes())), installerBytes());
        DialogSpy dialogs(QMessageBox::Yes);
        updater()->init();
        // The start is the last step of the chain, so once it is recorded the dialog, the file and
        // the requests can be checked without further waiting.
        QTRY_COMPARE_WITH_TIMEOUT(_runs.size(), 1, WAIT_MS);

        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().title, QStringLiteral("App upgrade: 2.12.0"));
        QCOMPARE(dialogs.last().text, QStringLiteral("Would you like to start an application upgrade now?"));
        QCOMPARE(dialogs.last().parent, &_window);
        QCOMPARE(_runs[0].program, installerPath());
        QCOMPARE(_runs[0].arguments, QStringList{QStringLiteral("/silent")});
        QCOMPARE(_runs[0].digest, sha256(installerBytes()));
        QCOMPARE(sha256(readFile(installerPath())), sha256(installerBytes()));
        const QList<LoopbackHttpServer::Request> requests = _server.requests();
        // Exactly two requests, the manifest first: nothing is fetched twice, and the installer is
        // not fetched before the manifest.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, MANIFEST_PATH);
        QCOMPARE(requests[1].path, INSTALLER_PATH);
    }

    // A download that does not match the manifest's digest, or stalls, is
    // refused: the user is told, the file stays empty and nothing starts.
    void installerThatFailsIsNeverStarted_data()
    {
        // What the server sends, while the manifest names the digest of the full installer in each
        // row. The truncated row is served as a complete answer of 1000 bytes, so the transfer
        // itself succeeds and only the digest gives it away.
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("stall");
        QTest::newRow("wrong hash") << QByteArray("not the installer the manifest names") << false;
        QTest::newRow("truncated") << installerBytes().left(1000) << false;
        QTest::newRow("stalled download") << installerBytes() << true;
    }
    void installerThatFailsIsNeverStarted()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, stall);
        serve(releaseManifest("2.12.0", sha256(installerBytes())), served, stall);
        DialogSpy dialogs(QMessageBox::Yes);
        TestSupport::LogCapture log;
        updater()->init();
        // The first dialog is the offer, accepted with Yes; the second is the warning.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 2, WAIT_MS);

        const DialogSpy::BoxRequest warning = dialogs.last();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QVERIFY(!warning.modal);
        QCOMPARE(warning.text, QStringLiteral("failed to download app installer due to some server connection "
                                              "error.\nPlease, try again later or contact tech. support"));
        QVERIFY(_runs.isEmpty());
        // readFile() gives "<missing>" for a file that is not there, so this demands a file that
        // exists and is empty.
        QCOMPARE(readFile(installerPath()), QByteArray());
        // Only the stalled row is cut off by the watchdog; the other two finish their transfer and
        // fail on the digest.
        QCOMPARE(log.contains("NetworkFileFetcher >> error text: Operation canceled"), stall);
    }

    // Only a usable entry with a newer version is offered.
    void offerFollowsTheManifest_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("offered");
        const QByteArray hash = sha256(installerBytes());
        QTest::newRow("2.12.0") << releaseManifest("2.12.0", hash) << true;
        QTest::newRow("3.0.0") << releaseManifest("3.0.0", hash) << true;
        // The smallest step above the running version 2.11.10.
        QTest::newRow("2.11.11") << releaseManifest("2.11.11", hash) << true;
        QTest::newRow("running version") << releaseManifest("2.11.10", hash) << false;
        // Versions are compared number by number: 9 is below 10, although as text "2.11.9" would
        // sort after "2.11.10".
        QTest::newRow("2.11.9") << releaseManifest("2.11.9", hash) << false;
        // From here on the version has the wrong form. Exactly three plain numbers are asked for:
        // 2.12 is refused although it would be newer if read as 2.12.0.
        QTest::newRow("two numbers") << releaseManifest("2.12", hash) << false;
        QTest::newRow("letters") << releaseManifest("3.x.0", hash) << false;
        QTest::newRow("suffixed") << releaseManifest("3.0.0-rc1", hash) << false;
        QTest::newRow("prefixed") << releaseManifest("v2.12.0", hash) << false;
        QTest::newRow("negative") << releaseManifest("-1.0.0", hash) << false;
        QTest::newRow("four numbers") << releaseManifest("2.12.0.1", hash) << false;
        // A YAML escape: the version text ends in a line feed.
        QTest::newRow("line feed after the version") << releaseManifest("\"2.12.0\\n\"", hash) << false;
        // Trimmed, this text would be 2.12.0 and newer than the running version, so the row
        // demands that the version is judged with its white space.
        QTest::newRow("line feed before the version") << releaseManifest("\"\\n2.12.0\"", hash) << false;
        QTest::newRow("no version") << releaseManifest(QByteArray(), hash) << false;
        QTest::newRow("no hash") << releaseManifest("2.12.0", QByteArray()) << false;
        // An empty YAML string, unlike the row before, where the null argument leaves the hash
        // line out.
        QTest::newRow("empty hash") << releaseManifest("2.12.0", "\"\"") << false;
        // A SHA-256 digest in hex has 64 digits, and the manifest has to give them in lower case.
        // This row has 63, and the next two keep the length but break the case or the alphabet.
        QTest::newRow("short hash") << releaseManifest("2.12.0", hash.left(63)) << false;
        QTest::newRow("upper-case hash") << releaseManifest("2.12.0", hash.toUpper()) << false;
        QTest::newRow("not hex") << releaseManifest("2.12.0", "g" + hash.mid(1)) << false;
        QTest::newRow("hash as a list") << releaseManifest("2.12.0", "[" + hash + "]") << false;
        // The empty, non-null url makes entry() leave the line out; a null one would put in the
        // server's address.
        QTest::newRow("no url") << "release:\n" + entry("2.12.0", hash, "") << false;
        QTest::newRow("relative url") << "release:\n" + entry("2.12.0", hash, "setup.exe") << false;
        // The fields are complete and the version is newer, but they lie beside windows and not
        // below windows and x64, so they must not be picked up.
        QTest::newRow("windows not a map")
            << QByteArray("release:\n  windows: 5\n  version: 9.9.9\n  url: http://h/x\n  hash: " + hash + "\n")
            << false;
        // Without use_dev_updates the dev node must not stand in for a missing release node.
        QTest::newRow("only dev") << "dev:\n" + entry("2.12.0", hash) << false;
        QTest::newRow("channel is text") << QByteArray("release: 2.12.0\n") << false;
        QTest::newRow("not yaml") << QByteArray("release: [\n  :") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void offerFollowsTheManifest()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, offered);
        serve(manifest, installerBytes());
        DialogSpy dialogs(QMessageBox::No);
        TestSupport::LogCapture log;
        updater()->init();
        QTRY_VERIFY_WITH_TIMEOUT(manifestHandled(log), WAIT_MS);
        // Even the malformed and empty manifests arrive as good answers, so a missing offer comes
        // from reading them and not from a failed transfer.
        QVERIFY(!log.contains("failed to download manifest"));
        QCOMPARE(dialogs.count(), offered ? 1 : 0);
        // Declined or not offered: nothing is fetched.
        QTest::qWait(20);
        // The short wait before this gives a download started by mistake time to reach the
        // server's records.
        QCOMPARE(installerRequests(), 0);
        QVERIFY(_runs.isEmpty());
    }

    void devChannelReadsTheDevNode()
    {
        const QByteArray hash = sha256(installerBytes());
        // The release node holds the running version, so an offer can come only from the dev node.
        serve("release:\n" + entry("2.11.10", hash) + "dev:\n" + entry("2.13.1", hash), installerBytes());
        _options.use_dev_updates = true;
        DialogSpy dialogs(QMessageBox::No);
        updater()->init();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 1, WAIT_MS);
        QCOMPARE(dialogs.last().title, QStringLiteral("App upgrade: 2.13.1"));
    }

    // The manifest comes over https with the platform's certificate checks,
    // unless plain http was asked for.
    void manifestOverHttpsUnlessForced_data()
    {
        // Picks the other end: 0 is the plain loopback server, 1 a TLS server whose CA is not
        // trusted, 2 the same server with its CA trusted.
        QTest::addColumn<int>("server");
        QTest::addColumn<bool>("offered");
        QTest::newRow("plain server without force_http") << 0 << false;
        QTest::newRow("untrusted certificate") << 1 << false;
        QTest::newRow("trusted certificate") << 2 << true;
    }
    void manifestOverHttpsUnlessForced()
    {
        QFETCH(int, server);
        QFETCH(bool, offered);
        _options.force_http = false;
        const QByteArray manifest = releaseManifest("2.12.0", sha256(installerBytes()));
        DialogSpy dialogs(QMessageBox::No);
        TestSupport::LogCapture log;
        if (server == 0) {
            serve(manifest, installerBytes());
            updater()->init();
            QTRY_VERIFY_WITH_TIMEOUT(manifestHandled(log), WAIT_MS);
            // A TLS handshake record, which this plain server never answers.
            QVERIFY(_server.received().startsWith("\x16\x03"));
        } else {
            if (!QSslSocket::supportsSsl())
                QSKIP("no TLS library");
            // The default TLS configuration holds for the whole process. The guard puts it back
            // even when a failed check leaves the test early.
            const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
            const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(saved); });
            if (server == 2) {
                QSslConfiguration trusting = saved;
                // Trusts the test CA alone. This is the only difference between rows 1 and 2, so
                // their outcomes differ by the certificate check and nothing else.
                trusting.setCaCertificates({QSslCertificate(QByteArray(TlsTestCertificates::CA_CERTIFICATE))});
                QSslConfiguration::setDefaultConfiguration(trusting);
            }
            // Handshakes take their time under the sanitizers.
            TLinkTiming::divisor = 5;
            // This server delivers the manifest itself. No installer is needed, as the offer is
            // declined.
            TlsTestServer tls(QSslCertificate(QByteArray(TlsTestCertificates::SERVER_CERTIFICATE_VALID)),
                              QSslKey(QByteArray(TlsTestCertificates::SERVER_KEY), QSsl::Ec), manifest);
            QVERIFY(tls.listenLocal());
            ZCore::TServerHost::setHost(tls.address());
            updater()->init();
            QTRY_VERIFY_WITH_TIMEOUT(manifestHandled(log), WAIT_MS);
            // With the untrusted certificate the client has to break off before a request is
            // answered, so the count stays 0.
            QCOMPARE(tls.answered(), offered ? 1 : 0);
        }
        QCOMPARE(log.contains("AppUpdater >> failed to download manifest"), !offered);
        QCOMPARE(dialogs.count(), offered ? 1 : 0);
    }

    // Where the installer cannot run it is still fetched and verified, and
    // the user is told where it lies.
    void platformWithoutRunnerKeepsTheVerifiedInstaller()
    {
#ifdef Q_OS_WIN
        QSKIP("the installer runs here");
#endif
        // An empty runner stands for a platform on which the installer cannot be started.
        updater()->setInstallerRunner({});
        serve(releaseManifest("2.12.0", sha256(installerBytes())), installerBytes());
        DialogSpy dialogs(QMessageBox::Yes);
        TestSupport::LogCapture log;
        updater()->init();
        // The offer comes first, then the message that names the place of the file.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 2, WAIT_MS);
        QCOMPARE(dialogs.last().icon, QMessageBox::Information);
        QCOMPARE(dialogs.last().text,
                 "The application installer was downloaded and verified, but it runs on Windows only.\n"
                 "It is kept at: "
                     + installerPath());
        QCOMPARE(sha256(readFile(installerPath())), sha256(installerBytes()));
        QVERIFY(log.contains(QtWarningMsg, "AppUpdater >> app installer cannot run on this platform"));
    }

    void installerLeftFromAnEarlierRun_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<int>("downloads");
        // A file that already has the manifest's digest is started without a request; any other
        // content costs one download. The run must show the right digest in both rows.
        QTest::newRow("matching") << installerBytes() << 0;
        QTest::newRow("other file") << QByteArray("an older installer") << 1;
    }
    void installerLeftFromAnEarlierRun()
    {
        QFETCH(QByteArray, left);
        QFETCH(int, downloads);
        writeFile(installerPath(), left);
        serve(releaseManifest("2.12.0", sha256(installerBytes())), installerBytes());
        DialogSpy dialogs(QMessageBox::Yes);
        updater()->init();
        QTRY_COMPARE_WITH_TIMEOUT(_runs.size(), 1, WAIT_MS);
        QCOMPARE(_runs[0].digest, sha256(installerBytes()));
        QCOMPARE(installerRequests(), downloads);
    }

    void upToDateRemovesAStaleInstaller()
    {
        // The manifest offers only the running version, so there is nothing to install and the
        // leftover file has to go.
        writeFile(installerPath(), "stale");
        serve(releaseManifest("2.11.10", sha256(installerBytes())), installerBytes());
        DialogSpy dialogs(QMessageBox::Yes);
        TestSupport::LogCapture log;
        updater()->init();
        // The removal shows no dialog, so the log line is what the test can wait for.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("AppUpdater >> successfully removed old app installer"), WAIT_MS);
        QVERIFY(!QFile::exists(installerPath()));
        QCOMPARE(dialogs.count(), 0);
    }

    // A download that trickles is ended from its progress dialog: nothing
    // of it stays, nothing starts and no failure is reported.
    void cancelledDownloadRemovesThePartialFile()
    {
        serve(releaseManifest("2.12.0", sha256(installerBytes())), installerBytes());
        _trickle_installer = true;
        TLinkTiming::divisor = 1; // the watchdog must not end the download first
        DialogSpy dialogs(QMessageBox::Yes);
        TestSupport::LogCapture log;
        updater()->init();
        QProgressDialog* progress = updater()->progressDialog();
        QVERIFY(progress);
        // A size above zero means that part of the installer is on disk. Cancelling earlier would
        // not test the removal of a partial file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(installerPath()).size() > 0, WAIT_MS);
        QVERIFY(progress->isVisible());
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel && cancel->isVisible());
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

        QTest::mouseClick(cancel, Qt::LeftButton);
        // No wait after the click: the file has to be gone and the dialog closed by the time the
        // click has been handled.
        QVERIFY(!QFile::exists(installerPath()));
        QVERIFY(!progress->isVisible());
        QVERIFY(log.contains(QtWarningMsg, "AppUpdater >> app installer download cancelled by the user"));
        QTest::qWait(50);
        QCOMPARE(dialogs.count(), 1); // only the question
        QVERIFY(_runs.isEmpty());
        // Checked again after 50 ms, in case a late event of the ended download writes the file
        // anew.
        QVERIFY(!QFile::exists(installerPath()));
    }

    // A manifest beyond any real one is not read.
    void oversizedManifestIsRefused()
    {
        QByteArray manifest = releaseManifest("2.12.0", sha256(installerBytes()));
        // Padded with a YAML comment of MAX_MANIFEST_SIZE letters, which takes it over the limit
        // without changing its meaning. If it were read, version 2.12.0 would be offered.
        manifest += "# " + QByteArray(int(AppUpdater::MAX_MANIFEST_SIZE), 'x') + "\n";
        serve(manifest, installerBytes());
        DialogSpy dialogs(QMessageBox::No);
        TestSupport::LogCapture log;
        updater()->init();
        QTRY_VERIFY_WITH_TIMEOUT(manifestHandled(log), WAIT_MS);
        QVERIFY(log.contains(QtWarningMsg, "AppUpdater >> failed to download manifest"));
        QCOMPARE(dialogs.count(), 0);
    }

    void declinedOfferLeavesTheInstallerAlone()
    {
        // This content does not match the manifest's digest, yet after a No it must be neither
        // removed nor replaced. A stale file is removed only when no upgrade is on offer, see
        // upToDateRemovesAStaleInstaller().
        writeFile(installerPath(), "kept");
        serve(releaseManifest("2.12.0", sha256(installerBytes())), installerBytes());
        DialogSpy dialogs(QMessageBox::No);
        updater()->init();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 1, WAIT_MS);
        QCOMPARE(readFile(installerPath()), QByteArray("kept"));
        QCOMPARE(installerRequests(), 0);
    }

    // Last on purpose: a check still waiting for its manifest when the
    // executable ends. Its fetcher's network manager must end in the
    // application's shutdown step; one that outlives it fails the
    // executable at its exit (the census of the shared test main).
    void manifestInFlightAtExitEndsWithTheApplication()
    {
        {
            // Locked for this block only, since the handler needs the same mutex to answer the
            // request below. The flag is not reset afterwards, so a test placed after this one
            // would get no manifest.
            QMutexLocker lock(&_mutex);
            _stall_manifest = true;
        }
        TestSupport::LogCapture log;
        updater()->init();
        // Waits until the request has reached the server, because only then is a fetch in flight.
        // The lambda is called inside the macro's condition and so looks at the records anew on
        // each try.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                for (const LoopbackHttpServer::Request& request : _server.requests()) {
                    if (request.path == MANIFEST_PATH)
                        return true;
                }
                return false;
            }(),
            WAIT_MS);
        // Neither outcome has been logged, so the check is still open when the test returns.
        QVERIFY(!manifestHandled(log));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in a source file
// and not in a header.
TESSALY_TEST_CLASS(TestAppUpdater)
#include "tst_AppUpdater.moc"
