#include "TlsTestCertificates.h"
#include "TlsTestServer.h"
#include "app/TLaunchOptions.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EServerCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TServerHost.h"
#include "core/common/TVersion.h"
#include "core/managers/MDevice.h"
#include "core/managers/MServer.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

using ZCore::TVersion;
using ZData::EDeviceCommands;
using ZData::EDeviceStates;
using ZData::EServerCommands;
using ZData::MDevice;
using ZData::MServer;
using ZData::TDeviceInfo;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using TestSupport::LoopbackHttpServer;
using Response = TestSupport::LoopbackHttpServer::Response;
using Behaviour = TestSupport::LoopbackHttpServer::Behaviour;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int DIVISOR = 50; // retries 100 ms apart, watchdog 200 ms

const QByteArray DEVICE_ID = "10-20-30";
const QByteArray VERSION_BODY = "device_number=10-20-30";
const QByteArray UPDATE_BODY = "device_number=10-20-30&device_type=100&program_type=1&memory_area=0";
const QByteArray SEND_BODY = "device_number=10-20-30&device_soft_version=1.2.3";

enum Kind { VersionRequest, UpdateRequest, SendRequest };

MServer* client()
{
    return MServer::instance();
}

CommandQueue* queue()
{
    return CommandQueue::instance();
}

QByteArray image(int size, char seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(seed + i * 7);
    return out;
}

QByteArray updateReply(const QByteArray& firmware)
{
    return "#OK: xx" + firmware.toBase64();
}

QString printed(int code)
{
    return ZCore::EnumPrinter<EServerCommands>::toString(EServerCommands(code));
}

void post(int kind)
{
    switch (kind) {
    case VersionRequest:
        client()->requestActualVersion();
        break;
    case UpdateRequest:
        client()->requestUpdate();
        break;
    default:
        client()->sendActualVersion(TVersion(1, 2, 3));
        break;
    }
}

// The server's answer by request kind, as a real server would tell them.
Response defaultAnswer(const LoopbackHttpServer::Request& request)
{
    QByteArray body = "#OK: 9.8.7";
    if (request.body.contains("device_type="))
        body = updateReply(image(1025, 1));
    else if (request.body.contains("device_soft_version="))
        body = "#OK: ";
    return Response::withLength(200, "text/plain", body);
}

} // namespace

// The update-server client against a loopback server.
class TestMServer : public QObject {
    Q_OBJECT

    struct Seen {
        int request;
        int code;
        QString message;
    };

    std::unique_ptr<LoopbackHttpServer> _http;
    ZApp::TLaunchOptions _options;
    QObject* _listener = nullptr;
    // The client's state at each signalGotReply, and the times of its posts.
    QList<Seen> _seen;
    QList<qint64> _posted_at;
    QElapsedTimer _clock;

    bool startClient(const QString& host, const ZApp::TLaunchOptions* options)
    {
        ZCore::TServerHost::setHost(host);
        client()->setLaunchOptions(options);
        return client()->init();
    }

    bool waitForReplies(int count)
    {
        return QTest::qWaitFor([&] { return _seen.size() >= count; }, WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = DIVISOR;
        QVERIFY(queue()->init());
        QVERIFY(MDevice::instance()->init());
    }
    void cleanupTestCase()
    {
        TLinkTiming::divisor = 1;
        ZCore::TServerHost::setHost(QString());
    }

    void init()
    {
        queue()->clear();
        TDeviceInfo info;
        info.id = QString::fromLatin1(DEVICE_ID);
        info.setFulltype(100);
        info.firmwareVersion = TVersion(4, 5, 6);
        MDevice::instance()->setDeviceInfo(info);

        _http = std::make_unique<LoopbackHttpServer>();
        QVERIFY(_http->listen());
        _http->setHandler(defaultAnswer);
        _options = ZApp::TLaunchOptions();
        _options.force_http = true;
        QVERIFY(startClient(_http->address(), &_options));

        _seen.clear();
        _posted_at.clear();
        _clock.start();
        _listener = new QObject(this);
        connect(client(), &MServer::signalGotReply, _listener, [this] {
            _seen.append({client()->lastRequestCommand(), client()->lastCommand(), client()->lastMessage()});
        });
        connect(client(), &MServer::signalSentRequest, _listener, [this] { _posted_at.append(_clock.elapsed()); });
    }
    void cleanup()
    {
        delete _listener;
        _listener = nullptr;
        queue()->clear();
        _http.reset();
    }

    void requestBodies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("request_code");
        QTest::newRow("actual version") << int(VersionRequest) << VERSION_BODY
                                        << int(EServerCommands::GET_ACTUAL_VERSION);
        QTest::newRow("update") << int(UpdateRequest) << UPDATE_BODY << int(EServerCommands::GET_UPDATE);
        // The given version, not the one in the device record.
        QTest::newRow("send version") << int(SendRequest) << SEND_BODY << int(EServerCommands::SEND_ACTUAL_VERSION);
    }
    void requestBodies()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, request_code);

        TestSupport::LogCapture log;
        post(kind);
        QCOMPARE(_posted_at.size(), 1);
        QVERIFY(waitForReplies(1));
        const QList<LoopbackHttpServer::Request> requests = _http->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].target, QByteArray("/android/update.php"));
        QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(requests[0].body, body);
        QCOMPARE(_seen[0].request, request_code);
        QCOMPARE(_seen[0].code, request_code);
        const char* names[] = {"requestActualVersion", "requestUpdate", "sendActualVersion"};
        QVERIFY(log.contains(QtDebugMsg, QStringLiteral("MServer >> ZData::MServer::%1..").arg(names[kind])));
    }

    // Every character that would end a field or read as a space is
    // percent-encoded, and so is everything outside ASCII.
    void fieldValuesArePercentEncoded()
    {
        TDeviceInfo info = MDevice::instance()->deviceInfo();
        info.id = QStringLiteral("a&b=c+d%e f/\u00e9");
        MDevice::instance()->setDeviceInfo(info);
        client()->sendActualVersion(TVersion(1, 2, 3));
        QVERIFY(waitForReplies(1));
        QCOMPARE(_http->requests().value(0).body,
                 QByteArray("device_number=a%26b%3Dc%2Bd%25e%20f%2F%C3%A9&device_soft_version=1.2.3"));
    }

    void replyCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("update_file");
        QTest::addColumn<QString>("log_line");

        const int version = int(EServerCommands::GET_ACTUAL_VERSION);
        const int update = int(EServerCommands::GET_UPDATE);
        const QByteArray stale = image(700, 50);
        const QByteArray fresh = image(1025, 3);
        const QString failed_files = QStringLiteral("MServer << requestUpdate: failed to get update files");

        QTest::newRow("version") << int(VersionRequest) << QByteArray("#OK: 2.3.4") << version << "2.3.4" << stale
                                 << "MServer >> requestActualVersion: 2.3.4";
        QTest::newRow("lower-case marker") << int(VersionRequest) << QByteArray("#ok: 2.3.4") << version << "2.3.4"
                                           << stale << QString();
        QTest::newRow("no separator") << int(VersionRequest) << QByteArray("#OK:2.3.4") << version << ".3.4"
                                      << stale << QString();
        QTest::newRow("empty body, version") << int(VersionRequest) << QByteArray() << version << QString() << stale
                                             << "MServer >> requestActualVersion: failed to get actual version";
        QTest::newRow("server error") << int(VersionRequest) << QByteArray("#Error: 2") << 2 << QString() << stale
                                      << "MServer >> error text: EServerCommands::E_EMPTY_DATA";
        QTest::newRow("error code with line end") << int(VersionRequest) << QByteArray("#Error: 3\r\n") << 3
                                                  << QString() << stale << QString();
        QTest::newRow("error without number") << int(VersionRequest) << QByteArray("#Error: none") << 0
                                              << QString() << stale << "MServer >> error text: EServerCommands::E_UNKNOWN";
        QTest::newRow("garbage") << int(VersionRequest) << QByteArray("<html><body>gateway</body></html>") << 0
                                 << QString() << stale << QString();
        QTest::newRow("update") << int(UpdateRequest) << updateReply(fresh) << update << QString() << fresh
                                << "MServer << requestUpdate: got update files: 1025";
        // Without an image the cached one goes too: it belongs to whatever
        // device asked before.
        QTest::newRow("short update") << int(UpdateRequest) << QByteArray("#OK: xy") << update << "xy" << QByteArray()
                                      << failed_files;
        QTest::newRow("update marker only") << int(UpdateRequest) << QByteArray("#OK:") << update << QString()
                                            << QByteArray() << failed_files;
        QTest::newRow("empty body, update") << int(UpdateRequest) << QByteArray() << update << QString()
                                            << QByteArray() << failed_files;
        // Strict Base64: an error page behind the marker is no image.
        QTest::newRow("update not Base64") << int(UpdateRequest) << QByteArray("#OK: xx<html>404 Not Found</html>")
                                           << update << QString() << QByteArray()
                                           << "MServer << requestUpdate: the firmware image is not valid Base64";
        QTest::newRow("update with padding inside") << int(UpdateRequest) << QByteArray("#OK: xxAAAA=AAA") << update
                                                    << QString() << QByteArray()
                                                    << "MServer << requestUpdate: the firmware image is not valid Base64";
        QTest::newRow("update with a line end") << int(UpdateRequest) << updateReply(fresh) + "\r\n" << update
                                                << QString() << fresh
                                                << "MServer << requestUpdate: got update files: 1025";
        QTest::newRow("update not available") << int(UpdateRequest) << QByteArray("#Error: 5") << 5 << QString()
                                              << stale << "MServer >> error text: EServerCommands::E_UPDATE_NOT_AVAILABLE";
        QTest::newRow("binary not found") << int(UpdateRequest) << QByteArray("#Error: 6") << 6 << QString() << stale
                                          << "MServer >> error text: EServerCommands::E_BIN_NOT_FOUND";
        QTest::newRow("version sent") << int(SendRequest) << QByteArray("#OK: ") << int(EServerCommands::SEND_ACTUAL_VERSION)
                                      << QString() << stale
                                      << "MServer >> nothing to do with reply: EServerCommands::SEND_ACTUAL_VERSION";
    }
    void replyCodes()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QByteArray, update_file);
        QFETCH(QString, log_line);

        // An image cached from an earlier firmware reply.
        const QByteArray stale = image(700, 50);
        _http->setHandler([stale](const LoopbackHttpServer::Request&) {
            return Response::withLength(200, "text/plain", updateReply(stale));
        });
        client()->requestUpdate();
        QVERIFY(waitForReplies(1));
        QCOMPARE(client()->updateFile(), stale);

        _http->setHandler(
            [reply](const LoopbackHttpServer::Request&) { return Response::withLength(200, "text/plain", reply); });
        QSignalSpy disabled(client(), &MServer::signalDisabledUpdate);
        TestSupport::LogCapture log;
        post(kind);
        QVERIFY(waitForReplies(2));
        QCOMPARE(_seen[1].code, code);
        QCOMPARE(_seen[1].message, message);
        QCOMPARE(client()->updateFile(), update_file);
        QCOMPARE(disabled.size(), code == int(EServerCommands::E_UPDATE_NOT_AVAILABLE) ? 1 : 0);
        if (!log_line.isEmpty())
            QVERIFY2(log.contains(log_line), qPrintable(log_line));
        QCOMPARE(_posted_at.size(), 2); // answers are never retried
    }

    // A reply beyond what any real one reaches is ended as it comes, not
    // held whole, and is not asked for again: it counts as a reply without
    // content.
    void oversizedReplyIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Response>("response");
        const QByteArray version(int(MServer::MAX_REPLY_SIZE) + 1, '9');
        const QByteArray firmware = updateReply(image(int(MDevice::MAX_FIRMWARE_IMAGE_SIZE) + (1 << 20), 4));
        QTest::newRow("version, announced") << int(VersionRequest)
                                            << Response::withLength(200, "text/plain", "#OK: " + version);
        QTest::newRow("version, chunked") << int(VersionRequest)
                                          << Response::chunked(200, "text/plain", "#OK: " + version, {1 << 20});
        QTest::newRow("image, announced") << int(UpdateRequest) << Response::withLength(200, "text/plain", firmware);
    }
    void oversizedReplyIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(Response, response);
        // Megabytes under the sanitizers: the watchdog after 2 s of silence.
        TLinkTiming::divisor = 5;
        const auto restore = qScopeGuard([] { TLinkTiming::divisor = DIVISOR; });
        _http->setHandler([response](const LoopbackHttpServer::Request&) { return response; });
        TestSupport::LogCapture log;
        post(kind);
        QVERIFY(waitForReplies(1));
        const int request = kind == VersionRequest ? int(EServerCommands::GET_ACTUAL_VERSION)
                                                   : int(EServerCommands::GET_UPDATE);
        QCOMPARE(_seen[0].request, request);
        QCOMPARE(_seen[0].code, request);
        QCOMPARE(_seen[0].message, QString());
        if (kind == UpdateRequest)
            QVERIFY(client()->updateFile().isEmpty());
        QVERIFY(log.contains(QtWarningMsg, "MServer >> refused a reply of more than "));
        QTest::qWait(TLinkTiming::scaled(TLinkTiming::SERVER_RETRY_DELAY_MS) * 2);
        QCOMPARE(_posted_at.size(), 1);
        QCOMPARE(_seen.size(), 1);
    }

    void failedRequestIsTriedThreeTimes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<quint16>("element");
        QTest::addColumn<int>("code");

        const quint16 update = quint16(EDeviceCommands::S_GET_UPDATE);
        const quint16 version = quint16(EDeviceCommands::S_GET_ACTUAL_VERSION);
        const int lost = int(EServerCommands::E_LOST_CONNECTION);
        const int timeout = int(EServerCommands::E_REQUEST_TIMEOUT);
        QTest::newRow("refused, update") << "refuse" << update << lost;
        QTest::newRow("stalled, update") << "stall" << update << timeout;
        QTest::newRow("stalled, version") << "stall" << version << timeout;
        QTest::newRow("garbage, version") << "garbage" << version << lost;
        QTest::newRow("error status, update") << "status" << update << lost;
    }
    void failedRequestIsTriedThreeTimes()
    {
        QFETCH(QString, mode);
        QFETCH(quint16, element);
        QFETCH(int, code);

        if (mode == QLatin1String("refuse"))
            _http->setBehaviour(Behaviour::Refuse);
        else if (mode == QLatin1String("stall"))
            _http->setBehaviour(Behaviour::Stall);
        else if (mode == QLatin1String("garbage"))
            _http->setBehaviour(Behaviour::Garbage);
        else
            _http->setHandler(
                [](const LoopbackHttpServer::Request&) { return Response::withLength(500, "text/plain", "#OK: 1"); });

        TestSupport::LogCapture log;
        queue()->pushServerCommand(EDeviceCommands(element), false);
        QVERIFY(waitForReplies(1));
        const int request = element == quint16(EDeviceCommands::S_GET_UPDATE) ? int(EServerCommands::GET_UPDATE)
                                                                                : int(EServerCommands::GET_ACTUAL_VERSION);
        QCOMPARE(_seen[0].request, request);
        QCOMPARE(_seen[0].code, code);
        QVERIFY(_seen[0].message.isEmpty());

        QCOMPARE(_posted_at.size(), 3);
        const int delay = TLinkTiming::scaled(TLinkTiming::SERVER_RETRY_DELAY_MS);
        for (int i = 1; i < _posted_at.size(); ++i)
            QVERIFY2(_posted_at[i] - _posted_at[i - 1] >= delay - 5, qPrintable(QString::number(_posted_at[i] - _posted_at[i - 1])));
        if (mode != QLatin1String("refuse")) {
            const QList<LoopbackHttpServer::Request> requests = _http->requests();
            // A connection closed without an answer is tried again by the
            // network layer itself, within one attempt.
            if (mode != QLatin1String("garbage"))
                QCOMPARE(requests.size(), 3);
            for (const LoopbackHttpServer::Request& r : requests)
                QCOMPARE(r.body, requests[0].body);
        }
        QCOMPARE(log.count("MServer >> retrying request, attempt "), 2);
        QVERIFY(log.contains(QtWarningMsg, "MServer >> retrying request, attempt 2 of 3 after 5 seconds..."));
        QVERIFY(log.contains(QtWarningMsg, "MServer >> retrying request, attempt 3 of 3 after 5 seconds..."));
        QVERIFY(log.contains(QtWarningMsg, "MServer >> " + qtTrId("ql_err_server_reply").arg(printed(code))));

        // The queue goes on, and the request stays given up.
        QTRY_VERIFY_WITH_TIMEOUT(queue()->isEmpty(), WAIT_MS);
        QTest::qWait(3 * delay);
        QCOMPARE(_posted_at.size(), 3);
        QCOMPARE(_seen.size(), 1);
    }

    // The start-up posts three requests in a row: a failed one is retried
    // as itself, not as the one posted last.
    void retryRepostsItsOwnRequest()
    {
        auto failed_once = std::make_shared<std::atomic<bool>>(false);
        _http->setHandler([failed_once](const LoopbackHttpServer::Request& request) {
            if (request.body.contains("device_type=") && !failed_once->exchange(true))
                return Response::withLength(503, "text/plain", "busy");
            return defaultAnswer(request);
        });
        client()->requestUpdate();
        client()->sendActualVersion(TVersion(1, 2, 3));
        QVERIFY(waitForReplies(2));

        const QList<LoopbackHttpServer::Request> requests = _http->requests();
        QCOMPARE(requests.size(), 3);
        const QSet<QByteArray> first_two{requests[0].body, requests[1].body};
        QCOMPARE(first_two, (QSet<QByteArray>{UPDATE_BODY, SEND_BODY}));
        QCOMPARE(requests[2].body, UPDATE_BODY);
        QCOMPARE(_seen[0].request, int(EServerCommands::SEND_ACTUAL_VERSION));
        QCOMPARE(_seen[0].code, int(EServerCommands::SEND_ACTUAL_VERSION));
        QCOMPARE(_seen[1].request, int(EServerCommands::GET_UPDATE));
        QCOMPARE(_seen[1].code, int(EServerCommands::GET_UPDATE));
        QCOMPARE(client()->updateFile(), image(1025, 1));
    }

    // Two answers that reach the client in the same turn of the event loop
    // are each handled with their own code and message.
    void repliesCloseTogetherKeepTheirOwnState()
    {
        _http->setHandler([](const LoopbackHttpServer::Request& request) {
            const QByteArray body = request.body.contains("device_type=") ? "#Error: 6" : "#OK: 9.8.7";
            Response response = Response::withLength(200, "text/plain", body);
            response.pieces.prepend(QByteArray());
            response.pauseMs = 200; // both requests are in before either answer
            return response;
        });
        QSignalSpy versions(MDevice::instance(), &MDevice::signalGotActualVersion);
        QSignalSpy missing(MDevice::instance(), &MDevice::signalFirmwareBinaryMissing);
        client()->requestUpdate();
        client()->requestActualVersion();
        QTRY_COMPARE_WITH_TIMEOUT(_http->requestCount(), 2, WAIT_MS);
        // Not handling events while both answers arrive puts them into the
        // same turn.
        QThread::msleep(1000);
        QVERIFY(waitForReplies(2));

        QCOMPARE(_seen.size(), 2);
        for (const Seen& seen : qAsConst(_seen)) {
            if (seen.request == int(EServerCommands::GET_UPDATE)) {
                QCOMPARE(seen.code, int(EServerCommands::E_BIN_NOT_FOUND));
                QVERIFY(seen.message.isEmpty());
            } else {
                QCOMPARE(seen.request, int(EServerCommands::GET_ACTUAL_VERSION));
                QCOMPARE(seen.code, int(EServerCommands::GET_ACTUAL_VERSION));
                QCOMPARE(seen.message, QStringLiteral("9.8.7"));
            }
        }
        QVERIFY(_seen[0].request != _seen[1].request);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0][0].toString(), QStringLiteral("9.8.7"));
        QCOMPARE(missing.size(), 1);
    }

    void serverCommandsOfTheQueue_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<bool>("bootloader");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("warning");

        QTest::newRow("get update") << quint16(EDeviceCommands::S_GET_UPDATE) << false << UPDATE_BODY << QString();
        QTest::newRow("get version") << quint16(EDeviceCommands::S_GET_ACTUAL_VERSION) << true << VERSION_BODY
                                     << QString();
        QTest::newRow("report version") << quint16(EDeviceCommands::S_UPDATE_ACTUAL_VERSION) << false
                                        << QByteArray("device_number=10-20-30&device_soft_version=4.5.6") << QString();
        QTest::newRow("report version in bootloader")
            << quint16(EDeviceCommands::S_UPDATE_ACTUAL_VERSION) << true << QByteArray()
            << "MServer >> device is NOT in 'app' state => nothing to do with command: "
               "EDeviceCommands::S_UPDATE_ACTUAL_VERSION";
        QTest::newRow("clear cache") << quint16(EDeviceCommands::S_CLEAR_UPDATE_CACHE) << false << QByteArray()
                                     << "MServer >> cleared update cache";
    }
    void serverCommandsOfTheQueue()
    {
        QFETCH(quint16, command);
        QFETCH(bool, bootloader);
        QFETCH(QByteArray, body);
        QFETCH(QString, warning);

        client()->requestUpdate(); // something in the cache
        QVERIFY(waitForReplies(1));
        QVERIFY(!client()->updateFile().isEmpty());
        _http->clearRecords();
        // No image this time: the device manager would go on to the transfer.
        _http->setHandler([](const LoopbackHttpServer::Request& request) {
            if (request.body.contains("device_type="))
                return Response::withLength(200, "text/plain", "#Error: 5");
            return defaultAnswer(request);
        });
        TDeviceInfo info = MDevice::instance()->deviceInfo();
        info.setFulltype(bootloader ? 0x1064 : 0x0064);
        MDevice::instance()->setDeviceInfo(info);

        TestSupport::LogCapture log;
        queue()->pushServerCommand(EDeviceCommands(command), false);
        if (body.isEmpty()) {
            QVERIFY(queue()->isEmpty()); // at once
            QVERIFY(log.contains(QtWarningMsg, warning));
        } else {
            QVERIFY(!queue()->isEmpty());
            QVERIFY(waitForReplies(2));
            QTRY_VERIFY_WITH_TIMEOUT(queue()->isEmpty(), WAIT_MS);
            QCOMPARE(_http->requests().value(0).body, body);
        }
        QCOMPARE(_http->requestCount(), body.isEmpty() ? 0 : 1);
        if (command == quint16(EDeviceCommands::S_CLEAR_UPDATE_CACHE)) {
            QVERIFY(client()->updateFile().isEmpty());
            QVERIFY(client()->lastMessage().isEmpty());
        }
    }

    // Plain http only when asked for, for updates and bug reports alike.
    void schemeOfTheServerAddress_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("plain");
        QTest::newRow("https by default") << 0 << false;
        QTest::newRow("force_http") << 1 << true;
        QTest::newRow("no launch options") << 2 << false;
    }
    void schemeOfTheServerAddress()
    {
        QFETCH(int, options);
        QFETCH(bool, plain);

        _options.force_http = options == 1;
        TestSupport::LogCapture log;
        QVERIFY(startClient(_http->address(), options == 2 ? nullptr : &_options));
        QCOMPARE(log.contains(QtWarningMsg, "(launch_options) != nullptr"), options == 2);
        QCOMPARE(client()->bugReportUrl(),
                 (plain ? "http://" : "https://") + _http->address() + "/android/bugreport.php");

        client()->requestActualVersion();
        QVERIFY(waitForReplies(1));
        const QByteArray received = _http->received();
        if (plain) {
            QCOMPARE(_seen[0].code, int(EServerCommands::GET_ACTUAL_VERSION));
            QVERIFY(received.startsWith("POST /android/update.php HTTP/1.1\r\n"));
        } else {
            // A TLS handshake record, which this plain server never answers.
            QVERIFY(received.startsWith("\x16\x03"));
            QVERIFY(!received.contains("device_number"));
            QCOMPARE(_seen[0].code, int(EServerCommands::E_REQUEST_TIMEOUT));
        }
    }

    // A certificate error fails the attempt, an expired certificate too.
    void certificateErrorsAreNotIgnored_data()
    {
        QTest::addColumn<bool>("expired");
        QTest::newRow("valid certificate") << false;
        QTest::newRow("expired certificate") << true;
    }
    void certificateErrorsAreNotIgnored()
    {
        QFETCH(bool, expired);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS library");

        const QSslCertificate ca{QByteArray(TlsTestCertificates::CA_CERTIFICATE)};
        const QSslKey key(QByteArray(TlsTestCertificates::SERVER_KEY), QSsl::Ec);
        const QSslCertificate certificate(QByteArray(expired ? TlsTestCertificates::SERVER_CERTIFICATE_EXPIRED
                                                             : TlsTestCertificates::SERVER_CERTIFICATE_VALID));
        QVERIFY(!ca.isNull() && !key.isNull() && !certificate.isNull());
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.setCaCertificates({ca});
        QSslConfiguration::setDefaultConfiguration(trusting);
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(saved); });

        // Handshakes take their time under the sanitizers.
        TLinkTiming::divisor = 5;
        const auto shorter = qScopeGuard([] { TLinkTiming::divisor = DIVISOR; });
        TlsTestServer tls(certificate, key, "#OK: 7.7.7");
        QVERIFY(tls.listenLocal());
        _options.force_http = false;
        QVERIFY(startClient(tls.address(), &_options));

        TestSupport::LogCapture log;
        client()->requestActualVersion();
        QVERIFY(waitForReplies(1));
        if (expired) {
            QCOMPARE(_seen[0].code, int(EServerCommands::E_LOST_CONNECTION));
            QCOMPARE(_posted_at.size(), 3);
            QCOMPARE(tls.answered(), 0);
            QCOMPARE(log.count("MServer >> got following SSL errors: "), 3);
            QVERIFY(log.contains(QtWarningMsg, "MServer >> got following SSL errors: "
                                                   + QSslError(QSslError::CertificateExpired).errorString()));
        } else {
            QCOMPARE(_seen[0].code, int(EServerCommands::GET_ACTUAL_VERSION));
            QCOMPARE(_seen[0].message, QStringLiteral("7.7.7"));
            QCOMPARE(tls.answered(), 1);
            QVERIFY(!log.contains("SSL errors"));
        }
    }
};

TESSALY_TEST_CLASS(TestMServer)
#include "tst_MServer.moc"
