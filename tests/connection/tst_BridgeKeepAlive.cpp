#include "core/configurator/AppConfigurator.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/JnxFamilyStartup.h"
#include "support/KhmFamilyStartup.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MConnection;
using ZData::MDevice;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::TcpLink;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeHttpBridge;
using TestSupport::LoopbackHttpServer;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Keep-alive 50 ms, the link's own time-out 2 s, reply time-outs 1 s and
// more: far above a reply's way on a loaded machine.
constexpr int DIVISOR = 10;

TcpLink* tcp()
{
    return TcpLink::instance();
}

int keepAliveInterval()
{
    return TLinkTiming::scaled(MConnection::KEEP_ALIVE_INTERVAL_MS);
}

// From the silence to the link's end when a keep-alive goes unanswered: up
// to one interval until it goes out, then two response time-outs of the
// link's own with the pause before the retry.
int silentKeepAliveEndsAfterMs()
{
    return keepAliveInterval()
        + 2 * (TLinkTiming::scaled(TcpLink::LINK_TIMEOUT_MS) + TLinkTiming::scaled(TLinkTiming::HTTP_RESPONSE_GRACE_MS))
        + TLinkTiming::scaled(TLinkTiming::HTTP_RETRY_PAUSE_MS);
}

} // namespace

// A family idles over the HTTP bridge, paused or in CW mode, and only
// keep-alives go to the instrument. A bridge that answers them keeps the
// link up however long it idles; one that falls silent ends the link as
// lost, as a silent instrument ends a sweep.
class TestBridgeKeepAlive : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHttpBridge> _bridge;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    int keepAlives()
    {
        int n = 0;
        for (const FakeFrame& frame : _bridge->receivedFrames())
            n += frame.command == Cmd::D_KEEP_ALIVE ? 1 : 0;
        return n;
    }

    // The family's start-up over the bridge, then its sweep paused, or held
    // by CW mode once the instrument took it.
    bool idleAfterStartup(const QString& family, bool cw_mode)
    {
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        tcp()->open(_bridge->address());
        if (!finished.wait(WAIT_MS))
            return false;
        bool paused = false;
        if (family == QLatin1String("wbq"))
            paused = TestSupport::pauseWbqSweepAfterStartup(WAIT_MS);
        else if (family == QLatin1String("jnx"))
            paused = TestSupport::pauseJnxSweepAfterStartup(WAIT_MS);
        else
            paused = TestSupport::pauseKhmSweepAfterStartup(WAIT_MS);
        if (!paused || !cw_mode)
            return paused;
        const int cw_requests = cwRequests();
        if (family == QLatin1String("wbq"))
            ZData::WBQ::SWBQDataScan::instance()->setUseCWMode(true);
        else
            ZData::JNX::SJNXDataScan::instance()->setUseCWMode(true);
        return QTest::qWaitFor(
            [this, cw_requests] { return cwRequests() > cw_requests && CommandQueue::instance()->isEmpty(); },
            WAIT_MS);
    }

    // WBQ sets CW mode with a scan request of one frequency, JNX with a
    // command of its own.
    int cwRequests()
    {
        int n = 0;
        for (const FakeFrame& frame : _bridge->receivedFrames())
            n += frame.command == Cmd::D_SET_CW_MODE || frame.command == Cmd::DA_GET_SCAN_DATA ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = DIVISOR;
        TestSupport::ensureDeviceManagersInitialized(true);
        QVERIFY(tcp()->init());
    }
    void cleanupTestCase() { TLinkTiming::divisor = 1; }

    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
    }
    void cleanup()
    {
        tcp()->close();
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _bridge.reset();
        _dialogs.reset();
    }

    void silentBridgeEndsAnIdleLink_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("cw_mode");
        // The bridge's host leaves the network: no connection is taken any
        // more, and none is refused either.
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("WBQ paused") << "wbq" << false << false;
        QTest::newRow("WBQ in CW mode") << "wbq" << true << false;
        QTest::newRow("JNX in CW mode") << "jnx" << true << false;
        QTest::newRow("KHM paused") << "khm" << false << false;
        QTest::newRow("WBQ paused, the bridge unreachable") << "wbq" << false << true;
    }
    void silentBridgeEndsAnIdleLink()
    {
        QFETCH(QString, family);
        QFETCH(bool, cw_mode);
        QFETCH(bool, unreachable);
        const FakeDeviceModel model = family == QLatin1String("wbq")   ? FakeDeviceModel::wbq()
                                      : family == QLatin1String("jnx") ? FakeDeviceModel::jnx()
                                                                       : FakeDeviceModel::khm();
        _bridge = std::make_unique<FakeHttpBridge>(model);
        // A backlog of one waiting connection, which a filler can take.
        QVERIFY(_bridge->listen(0, unreachable ? 0 : -1));
        QVERIFY(idleAfterStartup(family, cw_mode));
        QVERIFY(MDevice::instance()->isDeviceReady());

        const QString closed = QStringLiteral("closed");
        const QString lost = QStringLiteral("lost");
        QStringList seen;
        QObject watch;
        connect(tcp(), &TcpLink::signalClosed, &watch, [&seen, closed] { seen << closed; });
        connect(tcp(), &TcpLink::signalLost, &watch, [&seen, lost] { seen << lost; });

        // Answered keep-alives, for longer than a silent bridge is given:
        // they never go out faster than their interval.
        const int first = keepAlives();
        const int answered = 2 + 3 * silentKeepAliveEndsAfterMs() / (2 * keepAliveInterval());
        QTRY_VERIFY_WITH_TIMEOUT(keepAlives() >= first + answered, WAIT_MS);
        QVERIFY(seen.isEmpty());
        QVERIFY(tcp()->isOpen());
        QVERIFY(MDevice::instance()->isDeviceReady());
        QVERIFY(CommandQueue::instance()->isEmpty());
        // A keep-alive waits under the link's own time-out, not under that
        // of the request before it.
        QCOMPARE(tcp()->transportConfig().params.value(QStringLiteral("timeout")).toInt(), TcpLink::LINK_TIMEOUT_MS);
        QCOMPARE(_dialogs->count(), 0);

        // The bridge still takes connections in, and answers nothing; or
        // it takes none: every connect's SYN is dropped once the one
        // waiting connection its queue holds is taken.
        LoopbackHttpServer& server = _bridge->server();
        const int requests = server.requestCount();
        QElapsedTimer clock;
        clock.start();
        QTcpSocket filler;
        if (unreachable) {
            server.setAccepting(false);
            filler.connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(filler.waitForConnected(WAIT_MS));
        } else {
            server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);
        }
        const int bound_ms = 2 * silentKeepAliveEndsAfterMs();
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains(lost), bound_ms);
        const qint64 lost_after_ms = clock.elapsed();
        QCOMPARE(seen, (QStringList{closed, lost}));
        QVERIFY2(lost_after_ms <= bound_ms, qPrintable(QStringLiteral("lost after %1 ms").arg(lost_after_ms)));
        // One keep-alive and its retry (and one answered just before); when
        // the bridge is unreachable, neither of them reaches it.
        const int unanswered = server.requestCount() - requests;
        const int least = unreachable ? 0 : 2;
        QVERIFY2(unanswered >= least && unanswered <= least + 1, qPrintable(QString::number(unanswered)));
        QVERIFY(!tcp()->isOpen());
        QVERIFY(!MDevice::instance()->isDeviceReady());
        QCOMPARE(MDevice::instance()->deviceInfo().state, ZData::EDeviceStates::UNDEFINED);
        QVERIFY(CommandQueue::instance()->isEmpty());
    }
};

TESSALY_TEST_CLASS(TestBridgeKeepAlive)
#include "tst_BridgeKeepAlive.moc"
