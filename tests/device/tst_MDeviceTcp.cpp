/*
 * Runs the device manager against a fake bridge that plays a WBQ analyzer, with the startup
 * conversation carried by the TCP link. The managers are singletons initialized once for the
 * class, so their state is reset around each test, while the bridge and the dialog spy are built
 * anew. A test first opens the link to the listening bridge and waits for startup to finish. It
 * then judges the outcome from the frames the bridge received, the captured log, and the state
 * left in the queue and the sweep services.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::EDeviceCommands;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TDeviceInfo;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::TcpLink;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeHttpBridge;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

TcpLink* tcp()
{
    return TcpLink::instance();
}

// Keeps arrival order and repeats, so the result can be compared with an expected command
// sequence.
QVector<quint16> commandsOf(const QVector<FakeFrame>& frames)
{
    QVector<quint16> out;
    for (const FakeFrame& frame : frames)
        out.append(frame.command);
    return out;
}

} // namespace

// The device manager over the TCP link and the HTTP bridge.
class TestMDeviceTcp : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHttpBridge> _bridge;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    int _divisor = 1;

    bool startUp()
    {
        // The wait counts only emissions that come while it runs, so this relies on startup
        // finishing from the event loop and not inside open(). A startup that never finishes
        // yields false after WAIT_MS.
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        tcp()->open(_bridge->address());
        return finished.wait(WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        // The divisor is static and outlives this class; the old value is kept so that
        // cleanupTestCase can put it back.
        _divisor = TLinkTiming::divisor;
        TLinkTiming::divisor = 10; // settle 35 ms, reply time-outs 1 s and more
        ZData::TDeviceReply::registerMetaType();
        TestSupport::ensureServicesInitialized();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // A failed QVERIFY returns at once, so a manager that does not initialize keeps the later
        // ones from being started.
        QVERIFY(MDeviceMessage::instance()->init());
        QVERIFY(ZData::DM::SerialPort::instance()->init());
        QVERIFY(CommandQueue::instance()->init());
        QVERIFY(MDevice::instance()->init());
        QVERIFY(tcp()->init());
    }
    void cleanupTestCase() { TLinkTiming::divisor = _divisor; }
    void init()
    {
        MDeviceMessage::instance()->reset();
        CommandQueue::instance()->clear();
        // The same model is used in each test, so an id left by an earlier one would match even if
        // no reply had arrived.
        MDevice::instance()->setDeviceInfo(TDeviceInfo());
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _bridge = std::make_unique<FakeHttpBridge>(FakeDeviceModel::wbq());
        // Must be listening before startUp() opens the link to its address.
        QVERIFY(_bridge->listen());
    }
    void cleanup()
    {
        // The link is closed while its peer still exists; the bridge is destroyed further down.
        tcp()->close();
        CommandQueue::instance()->clear();
        MDeviceMessage::instance()->reset();
        _bridge.reset();
        _dialogs.reset();
    }

    void startupHandshakeOverTcp()
    {
        // Capture begins before the link opens, so the time-out lines of the first requests are
        // counted too.
        TestSupport::LogCapture log;
        QVERIFY(startUp());

        const FakeDeviceModel model = FakeDeviceModel::wbq();
        QCOMPARE(MDevice::instance()->deviceInfo().id, model.idText());
        QCOMPARE(MDevice::instance()->deviceInfo().typeEntry.deviceClass, EDeviceClasses::VNA_WBQ);
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::VNA_WBQ);
        // With the sweep paused, the log and the frame list can be compared without new requests
        // arriving in between.
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));
        QCOMPARE(commandsOf(_bridge->receivedFrames()).mid(0, 4),
                 (QVector<quint16>{quint16(EDeviceCommands::D_GET_DEVICE_ID),
                                   quint16(EDeviceCommands::D_GET_DEVICE_TYPE),
                                   quint16(EDeviceCommands::D_GET_FIRMWARE_VERSION),
                                   quint16(EDeviceCommands::D_GET_OPTIONS)}));
        // Each request hands its reply time-out to the link first.
        const QString timeouts = QStringLiteral("TcpLink[%1] [TcpLink] setTimeout: %2 ms");
        QCOMPARE(log.count(timeouts.arg(_bridge->address()).arg(15000)), 1);
        // The prefix without a value matches a time-out of any length: nine frames received need
        // nine such lines.
        QCOMPARE(log.count(QStringLiteral("TcpLink[%1] [TcpLink] setTimeout: ").arg(_bridge->address())), _bridge->receivedFrames().size());
        // Armed before writing: no reply ever found the receiver idle.
        QVERIFY(!log.contains("pendingRx"));
        QVERIFY(!log.contains(QtWarningMsg, "MDevice >>"));
        QCOMPARE(_dialogs->count(), 0);
    }

    void disconnectClosesTheTcpLink()
    {
        QVERIFY(startUp());
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));
        TestSupport::LogCapture log;
        QSignalSpy closing(tcp(), &TcpLink::signalClosing);
        MDevice::instance()->sendDisconnect();
        // Checked without running the event loop, so the link has to be closed by the time
        // sendDisconnect() returns.
        QVERIFY(!tcp()->isOpen());
        QVERIFY(!closing.isEmpty());
        QVERIFY(CommandQueue::instance()->isEmpty());
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> disconnect asked for by the user. Disconnecting.."));

        // Nothing is sent any more.
        log.clear();
        // The serial port is never opened in this class, so with TCP closed the request has no
        // transport left.
        MDevice::instance()->sendRequest(EDeviceCommands::D_GET_DEVICE_ID, QByteArray(), 0);
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> no transport is open (serial closed and TCP not connected)"));
    }

    // A link that begins to close drops whatever is queued.
    void closingTheTcpLinkEmptiesTheQueue()
    {
        QVERIFY(startUp());
        CommandQueue::instance()->pushBare(EDeviceCommands::F_READ_CALIB_RANGE, false); // no one finishes it
        CommandQueue::instance()->pushBare(EDeviceCommands::D_GET_DEVICE_ID, false);
        // Without this check the test would also pass if the queue had been empty before the
        // close.
        QVERIFY(!CommandQueue::instance()->isEmpty());
        tcp()->close();
        QVERIFY(CommandQueue::instance()->isEmpty());
    }

    // The network analyzer's services end the connection as over a serial
    // port: calibration failed until the next one, sweep paused.
    void closingTheTcpLinkEndsTheFamilysSweep()
    {
        QVERIFY(startUp());
        // The sweep must be seen running first, or the paused state checked at the end would prove
        // nothing.
        QVERIFY(QTest::qWaitFor([] { return !ZData::WBQ::SWBQDataScan::instance()->isPaused(); }, WAIT_MS));
        QSignalSpy closed(tcp(), &TcpLink::signalClosed);
        tcp()->close();
        // The signal may come inside close() or later; waiting alone would miss one that was
        // already emitted.
        QVERIFY(closed.size() == 1 || closed.wait(WAIT_MS));
        QCOMPARE(ZData::WBQ::SWBQCalibration::instance()->getCalibState(),
                 ZData::WBQ::SWBQCalibration::STATE_FAILED);
        QVERIFY(ZData::WBQ::SWBQDataScan::instance()->isPaused());
    }
};

TESSALY_TEST_CLASS(TestMDeviceTcp)
#include "tst_MDeviceTcp.moc"
