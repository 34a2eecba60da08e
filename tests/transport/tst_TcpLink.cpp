#include "TransportTestKit.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/TcpLink.h"
#include "support/FakeHttpBridge.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QHostAddress>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using TestSupport::FakeHttpBridge;
using TestSupport::LoopbackHttpServer;
using ZData::EDeviceCommands;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::DM::TcpLink;
using ZData::DMM::EStates;
using ZData::Transport::TCPTransport;

namespace {

TcpLink* link()
{
    return TcpLink::instance();
}

MDeviceMessage* receiver()
{
    return MDeviceMessage::instance();
}

TCPTransport* transport()
{
    return link()->findChild<TCPTransport*>();
}

void armReceiver(EDeviceCommands command)
{
    receiver()->processState({EStates::RECEIVE_REPLY, {MDeviceMessage::replyTimeoutFor(command)}});
}

// Builds a request the way the device manager does; arm = the receiver
// starts waiting for the reply at once.
QByteArray request(EDeviceCommands command, bool arm)
{
    receiver()->setState(EStates::SEND_BUSY);
    TCommandHeader header(quint16(command), 0xFFFF, 0, 0, 0, 0);
    QByteArray frame;
    receiver()->buildFrame(header, QByteArray(), frame, true);
    if (arm)
        armReceiver(command);
    return frame;
}

} // namespace

class TestTcpLink : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHttpBridge> _bridge;

    bool openOnBridge()
    {
        QSignalSpy opened(link(), &TcpLink::signalOpened);
        link()->open(_bridge->address());
        return QTest::qWaitFor([&] { return opened.size() == 1; }, 5000);
    }

private slots:
    void initTestCase()
    {
        ZData::TLinkTiming::divisor = 10;
        QVERIFY(receiver()->init());
        QVERIFY(link()->init());
    }
    void cleanupTestCase() { ZData::TLinkTiming::divisor = 1; }
    void init()
    {
        _bridge = std::make_unique<FakeHttpBridge>();
        QVERIFY(_bridge->listen());
        receiver()->reset();
    }
    void cleanup()
    {
        link()->close();
        receiver()->disconnect(this);
        receiver()->reset();
        _bridge.reset();
    }

    void initTwiceConnectsTheTransportOnce()
    {
        QVERIFY(link()->init());
        QSignalSpy opening(link(), &TcpLink::signalOpening);
        QSignalSpy closing(link(), &TcpLink::signalClosing);
        QSignalSpy closed(link(), &TcpLink::signalClosed);
        QVERIFY(openOnBridge());
        QCOMPARE(opening.size(), 1);
        link()->close();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!link()->isOpen());
    }

    void opensWithTheLinkConfigurationAfterSettling()
    {
        TestSupport::LogCapture log;
        link()->setTimeout(1234);
        QCOMPARE(transport()->timeout(), 1234);
        QVERIFY(log.contains(QtDebugMsg, "[TcpLink] setTimeout: 1234 ms"));
        for (int i = 0; i < 3; ++i)
            TCommandHeader::nextFrameIndex();

        QSignalSpy opened(link(), &TcpLink::signalOpened);
        // When the transport is open, the link waits before it says so.
        int opened_with_transport = -1;
        const auto probe = connect(transport(), &TCPTransport::signalOpened, this, [&] {
            QVERIFY(link()->isOpen());
            opened_with_transport = opened.size();
        });
        link()->open(_bridge->address());
        QTRY_VERIFY_WITH_TIMEOUT(link()->isOpen(), TestSupport::EVENT_WAIT_MS);
        disconnect(probe);
        QCOMPARE(opened_with_transport, 0);
        QCOMPARE(transport()->timeout(), 20000);
        QVERIFY(transport()->isHttpWireRaw());
        QVERIFY(log.contains(QtDebugMsg, "TcpLink[" + _bridge->address() + "] [TcpLink] open(): transport timeout(ms)=20000"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, TestSupport::EVENT_WAIT_MS);
        TCommandHeader header(quint16(EDeviceCommands::D_GET_DEVICE_ID), 0xFFFF, 0, 0, 0, 0);
        QByteArray frame;
        receiver()->buildFrame(header, QByteArray(), frame, false);
        QCOMPARE(int(header.frameIndex()), 0);
    }

    void closedBeforeSettlingIsNeverReportedOpened()
    {
        QSignalSpy opened(link(), &TcpLink::signalOpened);
        link()->open(_bridge->address());
        link()->close();
        QTest::qWait(100); // past the settling time
        QCOMPARE(opened.size(), 0);
    }

    // A Connect over the link open now ends the old link as a close does,
    // before the new one opens; one over a link still opening gives that
    // open up. What is sent next reaches the address opened.
    void openOverAnOpenLinkClosesItFirst_data()
    {
        QTest::addColumn<bool>("other_bridge");
        // The old link is still opening: its host takes no connection (a
        // mistyped address, say), and the user connects to the right one.
        QTest::addColumn<bool>("still_opening");
        QTest::newRow("the same address") << false << false;
        QTest::newRow("another bridge") << true << false;
        QTest::newRow("another bridge, the link still opening") << true << true;
    }
    void openOverAnOpenLinkClosesItFirst()
    {
        QFETCH(bool, other_bridge);
        QFETCH(bool, still_opening);
        FakeHttpBridge other;
        QVERIFY(other.listen());
        // Not accepting, and the one waiting connection its queue holds
        // taken: every later connect's SYN is dropped.
        LoopbackHttpServer silent;
        QTcpSocket filler;
        if (still_opening) {
            QVERIFY(silent.listen(0, 0));
            silent.setAccepting(false);
            filler.connectToHost(QHostAddress::LocalHost, silent.port());
            QVERIFY(filler.waitForConnected(TestSupport::EVENT_WAIT_MS));
            QSignalSpy opening(link(), &TcpLink::signalOpening);
            link()->open(silent.address());
            QCOMPARE(opening.size(), 1);
            QVERIFY(!link()->isOpen());
        } else {
            QVERIFY(openOnBridge());
        }
        QStringList events;
        QObject listener;
        connect(link(), &TcpLink::signalClosing, &listener, [&] { events << "closing"; });
        connect(link(), &TcpLink::signalClosed, &listener, [&] { events << "closed"; });
        connect(link(), &TcpLink::signalOpening, &listener, [&] { events << "opening"; });
        connect(link(), &TcpLink::signalOpened, &listener, [&] { events << "opened"; });
        connect(link(), &TcpLink::signalLost, &listener, [&] { events << "lost"; });
        const QString address = other_bridge ? other.address() : _bridge->address();
        link()->open(address);
        QTRY_VERIFY_WITH_TIMEOUT(events.contains("opened"), TestSupport::EVENT_WAIT_MS);
        // An open never finished has nothing to close: it is given up.
        QCOMPARE(events.join(","), still_opening ? QStringLiteral("opening,opened")
                                                 : QStringLiteral("closing,closed,opening,opened"));
        QCOMPARE(link()->transportConfig().name, address);

        QSignalSpy replies(receiver(), &MDeviceMessage::signalGotReply);
        link()->write(request(EDeviceCommands::D_GET_DEVICE_ID, true));
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(other.receivedFrames().size(), other_bridge ? 1 : 0);
        QCOMPARE(_bridge->receivedFrames().size(), other_bridge ? 0 : 1);
        // The old link's open, had it gone on, would have timed out by now.
        if (still_opening) {
            const int open_timeout_ms = ZData::TLinkTiming::scaled(TcpLink::LINK_TIMEOUT_MS);
            QVERIFY(!QTest::qWaitFor([&] { return events.contains("lost"); }, 2 * open_timeout_ms));
            QVERIFY(link()->isOpen());
        }
        QVERIFY(!events.contains("lost"));
    }

    void replyInAReceptionGoesStraightToTheReceiver()
    {
        TestSupport::LogCapture log;
        QVERIFY(openOnBridge());
        QSignalSpy replies(receiver(), &MDeviceMessage::signalGotReply);
        const QByteArray frame = request(EDeviceCommands::D_GET_DEVICE_ID, true);
        QCOMPARE(link()->write(frame), qint64(17));
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(receiver()->reply().header.command(), quint16(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(receiver()->reply().data.size(), 12);
        QVERIFY(!log.contains("pendingRx"));
        QCOMPARE(_bridge->receivedFrames().size(), 1);
    }

    void replyBeforeTheReceptionIsHeldAndDelivered()
    {
        TestSupport::LogCapture log;
        QVERIFY(openOnBridge());
        QSignalSpy replies(receiver(), &MDeviceMessage::signalGotReply);
        const QByteArray frame = request(EDeviceCommands::D_GET_DEVICE_ID, false);
        // The reception begins right after the link has held the reply.
        const auto arm = connect(transport(), &TCPTransport::signalDataReady, this,
                                 [] { armReceiver(EDeviceCommands::D_GET_DEVICE_ID); });
        link()->write(frame);
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, TestSupport::EVENT_WAIT_MS);
        disconnect(arm);
        QVERIFY(log.contains(QtDebugMsg, "[TcpLink] scheduling pendingRx delivery"));
        QVERIFY(log.contains(QtDebugMsg, "[TcpLink] delivering pendingRx bytes=29"));
        QCOMPARE(receiver()->reply().header.command(), quint16(EDeviceCommands::D_GET_DEVICE_ID));
    }

    // One request on the wire at a time: a new one abandons the one still
    // in flight, whose late answer never reaches the receiver.
    void aNewRequestSupersedesTheOneInFlight()
    {
        TestSupport::LogCapture log;
        QVERIFY(openOnBridge());
        QSignalSpy replies(receiver(), &MDeviceMessage::signalGotReply);
        _bridge->delayAnswer(quint16(EDeviceCommands::D_GET_DEVICE_ID), 0, false);
        link()->write(request(EDeviceCommands::D_GET_DEVICE_ID, true));
        QTRY_COMPARE_WITH_TIMEOUT(_bridge->delayedAnswers(), 1, TestSupport::EVENT_WAIT_MS);
        link()->write(request(EDeviceCommands::D_GET_FIRMWARE_VERSION, true));
        _bridge->releaseHeldAnswers();
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(receiver()->reply().header.command(), quint16(EDeviceCommands::D_GET_FIRMWARE_VERSION));
        QTest::qWait(50); // the abandoned answer would have come by now
        QCOMPARE(replies.size(), 1);
        QVERIFY(!log.contains(QtWarningMsg, "E_COMMAND_MISMATCH"));
        QCOMPARE(_bridge->receivedFrames().size(), 2);
    }

    void bytesOutsideAnyReceptionAreDropped()
    {
        TestSupport::LogCapture log;
        QVERIFY(openOnBridge());
        QSignalSpy replies(receiver(), &MDeviceMessage::signalGotReply);
        link()->write(request(EDeviceCommands::D_GET_DEVICE_ID, false));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtDebugMsg, "[TcpLink] scheduling pendingRx delivery"), TestSupport::EVENT_WAIT_MS);
        QTest::qWait(50); // past the delivery
        armReceiver(EDeviceCommands::D_GET_DEVICE_ID);
        QTest::qWait(20);
        QCOMPARE(replies.size(), 0);
        QVERIFY(!log.contains("delivering pendingRx"));
    }

    // Two large replies before a reception: the held bytes are cleared
    // rather than allowed past their limit.
    void heldBytesAreCappedAtTheirLimit()
    {
        TestSupport::LogCapture log;
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        const QByteArray big(300 * 1024, 'x');
        server.setHandler([big](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response::withLength(200, "application/octet-stream", big);
        });
        QSignalSpy opened(link(), &TcpLink::signalOpened);
        link()->open(server.address());
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, TestSupport::EVENT_WAIT_MS);
        receiver()->setState(EStates::SEND_BUSY);

        // Read both replies without an event-loop turn between them, so the
        // first one's delivery cannot run meanwhile.
        auto* socket = transport()->findChild<QTcpSocket*>();
        QVERIFY(socket);
        QSignalSpy data(transport(), &TCPTransport::signalDataReady);
        link()->write(TransportTestKit::deviceIdFrame(0));
        while (data.size() < 1 && socket->waitForReadyRead(5000)) {
        }
        QCOMPARE(data.size(), 1);
        // Past the link, whose own writes drop what it holds.
        transport()->write(TransportTestKit::deviceIdFrame(1));
        while (data.size() < 2 && socket->waitForReadyRead(5000)) {
        }
        QCOMPARE(data.size(), 2);
        QVERIFY(log.contains(QtWarningMsg, "[TcpLink] pendingRx overflow — clearing buffer"));
        QVERIFY(log.contains(QtInfoMsg, "[TcpLink] append pendingRx, bytes=0 incoming=307200"));
    }

    // The link is a static: when the process ends with it open, its
    // transport (destroyed last) must not call back into what is gone.
    void openAtExitEndsQuietly()
    {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::MergedChannels);
        helper.start(QStringLiteral(TESSALY_TCP_LINK_AT_EXIT), QStringList());
        QVERIFY(helper.waitForFinished(60000));
        const QByteArray output = helper.readAll();
        QVERIFY2(!output.contains("Sanitizer") && !output.contains("runtime error"), output.right(4000).constData());
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
    }

    // A request the bridge never answers, nor its one retry: the link ends
    // as lost, after its close, as when the bridge is gone. Closed by the
    // user while a request waits, it is only closed.
    void bridgeThatStopsAnsweringIsLost()
    {
        const int timeout_ms = 1000;
        using ZData::TLinkTiming;
        const int give_up_ms
            = 2 * (TLinkTiming::scaled(timeout_ms) + TLinkTiming::scaled(TLinkTiming::HTTP_RESPONSE_GRACE_MS))
            + TLinkTiming::scaled(TLinkTiming::HTTP_RETRY_PAUSE_MS);
        QStringList seen;
        QObject watch;
        connect(link(), &TcpLink::signalClosed, &watch, [&seen] { seen << QStringLiteral("closed"); });
        connect(link(), &TcpLink::signalLost, &watch, [&seen] { seen << QStringLiteral("lost"); });
        LoopbackHttpServer& server = _bridge->server();
        server.setBehaviour(LoopbackHttpServer::Behaviour::Stall);

        QVERIFY(openOnBridge());
        link()->setTimeout(timeout_ms);
        link()->write(request(EDeviceCommands::D_GET_DEVICE_ID, false));
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, TestSupport::EVENT_WAIT_MS);
        link()->close();
        QTest::qWait(2 * give_up_ms);
        QCOMPARE(seen, QStringList{QStringLiteral("closed")});

        seen.clear();
        TestSupport::LogCapture log;
        QVERIFY(openOnBridge());
        link()->setTimeout(timeout_ms);
        link()->write(request(EDeviceCommands::D_GET_DEVICE_ID, false));
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(seen, (QStringList{QStringLiteral("closed"), QStringLiteral("lost")}));
        QVERIFY(!link()->isOpen());
        QCOMPARE(server.requestCount(), 3); // the first link's, then this request and its retry
        QVERIFY(log.contains(QtWarningMsg, "[TCP] !! raw HTTP timeout: no response, giving up"));
    }

    void transportErrorsAreLost()
    {
        QSignalSpy lost(link(), &TcpLink::signalLost);
        _bridge->server().setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
        link()->open(_bridge->address());
        QVERIFY(!lost.isEmpty() || lost.wait(TestSupport::EVENT_WAIT_MS));
        QVERIFY(!link()->isOpen());
    }
};

TESSALY_TEST_CLASS(TestTcpLink)
#include "tst_TcpLink.moc"
