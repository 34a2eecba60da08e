#include "core/common/EDeviceCommands.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeSerialPortLister.h"
#include "support/FakeWbqSweep.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::EDeviceCommands;
using ZData::MConnection;
using ZData::MDevice;
using ZData::MDeviceID;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::DMI::IDDeviceInfo;
using TestSupport::DialogSpy;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeSerialPortLister;
using TestSupport::FakeWbqSweep;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Keep-alive 50 ms, passes 200 ms, probes 180 ms, replies 1000 ms.
constexpr int DIVISOR = 10;
// The reconnect time-out down to 60 ms; only for tests without a device
// to identify, since passes and probes shrink alike.
constexpr int FAST_DIVISOR = 1000;
// Passes of 500 ms: identification has time to open the port and ask.
constexpr int IDENTIFY_DIVISOR = 4;

MConnection* connection()
{
    return MConnection::instance();
}

MDevice* device()
{
    return MDevice::instance();
}

MDeviceID* identification()
{
    return MDeviceID::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

CommandQueue* queue()
{
    return CommandQueue::instance();
}

int keepAliveInterval()
{
    return TLinkTiming::scaled(MConnection::KEEP_ALIVE_INTERVAL_MS);
}

} // namespace

Q_DECLARE_METATYPE(QSerialPort::SerialPortError)

class TestMConnection : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<FakeSerialPortLister> _lister;
    std::unique_ptr<DialogSpy> _dialogs;
    QTranslator _english;

    bool plug(const FakeDeviceModel& model, bool listed)
    {
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        if (listed)
            _lister->addPort(FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        return true;
    }

    bool startUp()
    {
        QSignalSpy finished(device(), &MDevice::signalStartupFinished);
        link()->setPortName(_pty->slavePath());
        link()->open(QString());
        return finished.wait(WAIT_MS);
    }

    int framesOf(quint16 command) const
    {
        int n = 0;
        for (const FakeFrame& frame : _instrument->receivedFrames())
            n += frame.command == command ? 1 : 0;
        return n;
    }

    int keepAlives() const { return framesOf(Cmd::D_KEEP_ALIVE); }

    // Keep-alive frames that arrive over a few intervals.
    int keepAlivesWhileWaiting() const
    {
        const int before = keepAlives();
        QTest::qWait(6 * keepAliveInterval());
        return keepAlives() - before;
    }

    // The real handler of a port error, as a USB pull reports it on most
    // adapters (a pulled pseudo-terminal reports a hang-up instead; see
    // hungUpDeviceIsReopenedWhenIdentifiedAgain).
    void reportDeviceGone() { emit link()->port().errorOccurred(QSerialPort::ResourceError); }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = DIVISOR;
        TestSupport::ensureDeviceManagersInitialized(true);
        // The boxes are checked in English.
        QVERIFY(_english.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&_english));
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&_english);
        TLinkTiming::divisor = 1;
    }

    void init()
    {
        TLinkTiming::divisor = DIVISOR;
        _lister = std::make_unique<FakeSerialPortLister>();
        _dialogs = std::make_unique<DialogSpy>();
        device()->setDeviceInfo(ZData::TDeviceInfo());
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
    }
    void cleanup()
    {
        link()->close(true);
        identification()->stopScanning();
        connection()->stopReconnect();
        connection()->setAutoReconnectAllowed(true);
        queue()->clear();
        ZData::MDeviceMessage::instance()->reset();
        _dialogs.reset();
        _lister.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        TLinkTiming::divisor = DIVISOR;
    }

    void keepAliveOnlyWhileIdleWithAFamily()
    {
        QVERIFY(plug(FakeDeviceModel::wbq(), true));
        QVERIFY(startUp());
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::VNA_WBQ);
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));
        QVERIFY(queue()->isEmpty());

        // Idle with a family: frames come, never faster than the interval.
        QElapsedTimer clock;
        clock.start();
        const int first = keepAlives();
        QTRY_VERIFY_WITH_TIMEOUT(keepAlives() >= first + 3, WAIT_MS);
        QVERIFY(keepAlives() - first <= clock.elapsed() / keepAliveInterval() + 1);
        const FakeFrame frame = _instrument->receivedFrames().constLast();
        QCOMPARE(frame.command, Cmd::D_KEEP_ALIVE);
        QCOMPARE(frame.argument, quint16(0));
        QVERIFY(frame.payload.isEmpty());

        // A command that nobody finishes keeps the queue busy.
        queue()->pushBare(EDeviceCommands::DA_GET_SCAN_DATA, false);
        QVERIFY(!queue()->isEmpty());
        QCOMPARE(keepAlivesWhileWaiting(), 0);
        queue()->clear();
        QTRY_VERIFY_WITH_TIMEOUT(keepAlivesWhileWaiting() > 0, WAIT_MS);

        // The default class runs no family: nothing to keep alive.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QCOMPARE(keepAlivesWhileWaiting(), 0);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QVERIFY(keepAlivesWhileWaiting() > 0);

        // A closed port stops it.
        link()->close(true);
        QVERIFY(queue()->isEmpty());
        QCOMPARE(keepAlivesWhileWaiting(), 0);
    }

    // The device goes while the sweep runs; auto-reconnect waits for its id,
    // finds it on a new terminal, reopens and runs the start-up again.
    void pulledMidSweepIsReopenedOnItsNewTerminal()
    {
        TLinkTiming::divisor = IDENTIFY_DIVISOR;
        TestSupport::LogCapture log;
        const FakeDeviceModel model = FakeDeviceModel::wbq();
        QVERIFY(plug(model, true));
        FakeWbqSweep sweep;
        sweep.install(_instrument);
        QSignalSpy startups(device(), &MDevice::signalStartupFinished);
        QVERIFY(startUp());
        QVERIFY(log.contains(QtDebugMsg, "MConnection >> remembered connected device id: " + model.idText()));

        // The sweep: one slice after the other, each finished by its reply.
        const QByteArray slice = FakeWbqSweep::encodeRequestPayload(1, {1000000, 2000000, 3000000, 4000000});
        auto sweeper = std::make_unique<QObject>();
        const auto push_slice = [slice] {
            queue()->pushCommand(
                EDeviceCommands::DA_GET_SCAN_DATA,
                [slice](const ZData::TCommandHeader&) { device()->sendRequest(EDeviceCommands::DA_GET_SCAN_DATA, slice, 0); },
                0, false);
        };
        connect(device(), &MDevice::signalExternalProcessDeviceReply, sweeper.get(),
                [push_slice](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply&) {
                    if (element)
                        emit element->signalFinishedWork(true);
                    push_slice();
                });
        push_slice();
        QTRY_VERIFY_WITH_TIMEOUT(sweep.servedCount() >= 3, WAIT_MS);

        QSignalSpy lost(link(), &SerialPort::signalLost);
        QSignalSpy reconnecting(connection(), &MConnection::signalReconnecting);
        QSignalSpy failed(connection(), &MConnection::signalFailedToReconnect);
        QSignalSpy opened(link(), &SerialPort::signalOpened);
        QVERIFY(_lister->removePort(_pty->slavePath()));
        _pty->close();
        reportDeviceGone();
        sweeper.reset();
        QCOMPARE(lost.size(), 1);
        QVERIFY(!link()->isOpen());
        QVERIFY(queue()->isEmpty());
        QCOMPARE(reconnecting.size(), 1);
        QVERIFY(identification()->isScanning());
        QVERIFY(log.contains(QtInfoMsg, "MConnection >> init auto-reconnect for device: " + model.idText()));

        // Plugged in again: a new terminal for the same device.
        _instrument->clearReceivedFrames();
        QVERIFY(_pty->open());
        _lister->addPort(FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        QVERIFY(startups.wait(WAIT_MS));
        QCOMPARE(startups.size(), 2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(link()->portName(), _pty->slavePath());
        QVERIFY(link()->isOpen());
        QCOMPARE(device()->deviceInfo().id, model.idText());
        // Identified by a probe first, then the whole start-up again.
        QCOMPARE(_instrument->receivedFrames().constFirst().command, Cmd::D_GET_DEVICE_ID);
        QCOMPARE(framesOf(Cmd::D_GET_DEVICE_TYPE), 1);
        QCOMPARE(framesOf(Cmd::D_GET_OPTIONS), 1);
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::VNA_WBQ);
        QTRY_VERIFY_WITH_TIMEOUT(keepAlives() > 0, WAIT_MS);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(_dialogs->count(), 0);
    }

    // Pulled as a pseudo-terminal is (some adapters alike): the port only
    // sees the device hang up. It still counts as lost, so the same device
    // is waited for and reopened once identified again.
    void hungUpDeviceIsReopenedWhenIdentifiedAgain()
    {
        TLinkTiming::divisor = IDENTIFY_DIVISOR;
        const FakeDeviceModel model = FakeDeviceModel::wbq();
        QVERIFY(plug(model, true));
        QSignalSpy startups(device(), &MDevice::signalStartupFinished);
        QVERIFY(startUp());

        QSignalSpy lost(link(), &SerialPort::signalLost);
        QSignalSpy reconnecting(connection(), &MConnection::signalReconnecting);
        QSignalSpy opened(link(), &SerialPort::signalOpened);
        QVERIFY(_lister->removePort(_pty->slavePath()));
        _pty->close();
        QVERIFY(lost.wait(WAIT_MS));
        QVERIFY(!link()->isOpen());
        QCOMPARE(reconnecting.size(), 1);
        QVERIFY(identification()->isScanning());

        _instrument->clearReceivedFrames();
        QVERIFY(_pty->open());
        _lister->addPort(FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        QVERIFY(startups.wait(WAIT_MS));
        QCOMPARE(startups.size(), 2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(link()->portName(), _pty->slavePath());
        QVERIFY(link()->isOpen());
        QCOMPARE(device()->deviceInfo().id, model.idText());
        QCOMPARE(lost.size(), 1);
        QCOMPARE(_dialogs->count(), 0);
    }

    void lostWithoutRememberedIdAsksToConnectByHand()
    {
        QSignalSpy reconnecting(connection(), &MConnection::signalReconnecting);
        reportDeviceGone();
        QCOMPARE(reconnecting.size(), 0);
        QVERIFY(!identification()->isScanning());
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().icon, QMessageBox::Warning);
        QVERIFY(_dialogs->last().modal);
        QCOMPARE(_dialogs->last().text, QStringLiteral("can't init auto-reconnect: last used device ID is undefined.\n"
                                                       "Please, connect it manually later"));
    }

    void timeOutWithoutKeepWaitingGivesUp()
    {
        TLinkTiming::divisor = FAST_DIVISOR;
        QSignalSpy reconnecting(connection(), &MConnection::signalReconnecting);
        QSignalSpy failed(connection(), &MConnection::signalFailedToReconnect);
        connection()->initReconnect(QStringLiteral("9-9-9"), false);
        QCOMPARE(reconnecting.size(), 1);
        QVERIFY(identification()->isScanning());
        QVERIFY(failed.wait(WAIT_MS));
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text,
                 QStringLiteral("couldn't auto-reconnect to device.\nPlease, connect it manually later."));
        QVERIFY(!connection()->isAutoReconnectAllowed());

        // Given up: neither a lost port nor a busy one starts another wait.
        reportDeviceGone();
        connection()->initReconnect(QStringLiteral("9-9-9"), false);
        QCOMPARE(reconnecting.size(), 1);
        QVERIFY(!failed.wait(10 * TLinkTiming::scaled(MConnection::RECONNECT_TIMEOUT_MS)));
        QCOMPARE(_dialogs->count(), 1);
        connection()->stopReconnect();

        // Until a port opens again.
        TLinkTiming::divisor = DIVISOR;
        QVERIFY(plug(FakeDeviceModel::khm(), true));
        QSignalSpy opened(link(), &SerialPort::signalOpened);
        link()->setPortName(_pty->slavePath());
        link()->open(QString());
        QVERIFY(opened.wait(WAIT_MS));
        QVERIFY(connection()->isAutoReconnectAllowed());
    }

    // As around a firmware update: each time-out starts another wait.
    void keepWaitingRestartsTheWaitUntilTheDeviceComes()
    {
        TLinkTiming::divisor = FAST_DIVISOR;
        const FakeDeviceModel model = FakeDeviceModel::myb();
        QVERIFY(plug(model, false));
        TestSupport::LogCapture log;
        QSignalSpy failed(connection(), &MConnection::signalFailedToReconnect);
        QSignalSpy opened(link(), &SerialPort::signalOpened);
        const QString waiting = "MConnection >> auto-reconnect attempt timed out; continuing to wait for device: "
                                + model.idText();
        connection()->initReconnect(model.idText(), true);
        QTRY_VERIFY_WITH_TIMEOUT(log.count(waiting) >= 3, WAIT_MS);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(_dialogs->count(), 0);

        // Slower passes, so the probe has time; the next time-out takes them on.
        TLinkTiming::divisor = IDENTIFY_DIVISOR;
        const int timeouts = log.count(waiting);
        QTRY_VERIFY_WITH_TIMEOUT(log.count(waiting) > timeouts, WAIT_MS);
        _lister->addPort(FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        QVERIFY(opened.wait(WAIT_MS));
        QCOMPARE(link()->portName(), _pty->slavePath());
        QCOMPARE(failed.size(), 0);
        QCOMPARE(_dialogs->count(), 0);

        // The wait is over: the device seen again elsewhere is left alone.
        QSignalSpy opening(link(), &SerialPort::signalOpening);
        IDDeviceInfo elsewhere;
        elsewhere.id = model.idText();
        elsewhere.portName = QStringLiteral("/dev/tessaly-elsewhere");
        emit identification()->signalIdentifiedDevice(elsewhere);
        QCOMPARE(opening.size(), 0);
    }

    void deviceWithAnotherIdIsNotOpened()
    {
        TLinkTiming::divisor = IDENTIFY_DIVISOR;
        QVERIFY(plug(FakeDeviceModel::jnx(), true));
        QSignalSpy identified(identification(), &MDeviceID::signalIdentifiedDevice);
        QSignalSpy opening(link(), &SerialPort::signalOpening);
        connection()->initReconnect(QStringLiteral("1-1-1"), false);
        QVERIFY(identified.wait(WAIT_MS));
        QCOMPARE(qvariant_cast<IDDeviceInfo>(identified.at(0).at(0)).id, FakeDeviceModel::jnx().idText());
        QCOMPARE(opening.size(), 0);
        QVERIFY(!link()->isOpen());
    }

    void busyPortIsLeftToAutoReconnect_data()
    {
        QTest::addColumn<QString>("device_id");
        QTest::addColumn<int>("reconnecting");
        QTest::addColumn<QString>("warning");
        QTest::newRow("with a device id")
            << "5-5-5" << 1 << "SerialPort >> tried to open port when it is busy. Waiting for port using auto-reconnect..";
        QTest::newRow("without a device id") << "" << 0 << "SerialPort >> port is busy, but given device id is empty";
    }
    void busyPortIsLeftToAutoReconnect()
    {
        QFETCH(QString, device_id);
        QFETCH(int, reconnecting);
        QFETCH(QString, warning);
        FakeSerialPortLister::Record busy = FakeSerialPortLister::instrumentPort(QStringLiteral("/dev/tessaly-busy"));
        busy.busy = true;
        _lister->addPort(busy);
        TestSupport::LogCapture log;
        QSignalSpy started(connection(), &MConnection::signalReconnecting);
        QSignalSpy opening(link(), &SerialPort::signalOpening);
        link()->setPortName(busy.portName);
        link()->open(device_id);
        QVERIFY(log.contains(QtWarningMsg, warning));
        QCOMPARE(started.size(), reconnecting);
        QCOMPARE(opening.size(), 0);
        if (reconnecting)
            QVERIFY(log.contains(QtInfoMsg, "MConnection >> init auto-reconnect for device: " + device_id));
    }

    void emptyIdStartsNoReconnect()
    {
        TestSupport::LogCapture log;
        QSignalSpy started(connection(), &MConnection::signalReconnecting);
        connection()->initReconnect(QString(), true);
        QCOMPARE(started.size(), 0);
        QVERIFY(log.contains(QtWarningMsg, "MConnection >> tried to init reconnect using empty device id"));
        QCOMPARE(_dialogs->count(), 0);
    }
};

TESSALY_TEST_CLASS(TestMConnection)
#include "tst_MConnection.moc"
