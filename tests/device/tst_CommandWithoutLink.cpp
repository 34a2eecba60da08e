#include "core/common/EDeviceStates.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <utility>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::DM::TcpLink;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::LoopbackHttpServer;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

enum class Link { BRIDGE, SERIAL };
enum class End { CLOSED, LOST };
// What the user gives while no link is open.
enum class Command { CW_MODE, DOWNLOAD, RESUME };

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

CommandQueue* queue()
{
    return CommandQueue::instance();
}

} // namespace

Q_DECLARE_METATYPE(Link)
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Command)

// A command given between two connections of a JNX instrument, over the HTTP
// bridge and the serial port: it sends nothing, and the next connection
// starts up, sweeps and disconnects as the first did.
class TestCommandWithoutLink : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHttpBridge> _bridge;
    std::unique_ptr<FakeInstrument> _instrument;
    std::unique_ptr<FakeInstrumentPty> _pty;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    int _divisor = 1;

    bool open(Link link)
    {
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        if (link == Link::BRIDGE) {
            TcpLink::instance()->open(_bridge->address());
        } else {
            SerialPort::instance()->setPortName(_pty->slavePath());
            SerialPort::instance()->open(QString());
        }
        return finished.wait(WAIT_MS);
    }

    // The family's own sweep, as it runs after every start-up.
    static bool sweeps()
    {
        QSignalSpy last(ds(), &ZData::Abstract::ASDataScan::signalProcessedLastSlice);
        return last.wait(WAIT_MS) && !ds()->isPaused()
            && AppConfigurator::instance()->activeDeviceClass() == EDeviceClasses::VNA_JNX;
    }

    bool end(Link link, End how)
    {
        QSignalSpy serial_closed(SerialPort::instance(), &SerialPort::signalClosed);
        QSignalSpy tcp_closed(TcpLink::instance(), &TcpLink::signalClosed);
        if (how == End::CLOSED) {
            if (link == Link::BRIDGE)
                TcpLink::instance()->close();
            else
                SerialPort::instance()->close(true);
        } else if (link == Link::BRIDGE) {
            // The bridge goes away under the running sweep.
            _bridge->server().setBehaviour(LoopbackHttpServer::Behaviour::Gone);
        } else {
            _pty->close();
        }
        return QTest::qWaitFor([] { return !MDevice::instance()->isAnyLinkOpen(); }, WAIT_MS)
            && (serial_closed.size() + tcp_closed.size() > 0);
    }

    bool reconnectable(Link link, End how)
    {
        if (link == Link::BRIDGE) {
            _bridge->server().setBehaviour(LoopbackHttpServer::Behaviour::Answer);
            return true;
        }
        return how == End::CLOSED || _pty->replug();
    }

    static void give(Command command)
    {
        switch (command) {
        case Command::CW_MODE:
            ds()->setUseCWMode(true);
            break;
        case Command::DOWNLOAD:
            SJNXCalibration::instance()->getCalibTransfer()->setPreset(1);
            SJNXCalibration::instance()->getCalibTransfer()->initRequestCalibData();
            break;
        case Command::RESUME:
            // What the scan page does with a new point count.
            ds()->getScanRange()->setPoints(500, true);
            ds()->setIsPaused(false, true);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        _divisor = TLinkTiming::divisor;
        TLinkTiming::divisor = 10;
        QVERIFY(TestSupport::initLinkManagers());
        QVERIFY(TcpLink::instance()->init());
    }
    void cleanupTestCase() { TLinkTiming::divisor = _divisor; }
    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _bridge = std::make_unique<FakeHttpBridge>(FakeDeviceModel::jnx());
        QVERIFY(_bridge->listen());
        _instrument = std::make_unique<FakeInstrument>(FakeDeviceModel::jnx());
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        QVERIFY(_pty->open());
    }
    void cleanup()
    {
        TcpLink::instance()->close();
        SerialPort::instance()->close(true);
        queue()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _pty.reset();
        _instrument.reset();
        _bridge.reset();
        _dialogs.reset();
    }

    void nextConnectionStartsUpSweepsAndDisconnects_data()
    {
        QTest::addColumn<Link>("link");
        QTest::addColumn<End>("how");
        QTest::addColumn<Command>("command");
        const std::initializer_list<std::pair<const char*, Command>> commands{
            {"CW mode", Command::CW_MODE}, {"download", Command::DOWNLOAD}, {"resume", Command::RESUME}};
        for (const auto& command : commands) {
            QTest::addRow("bridge closed, %s", command.first) << Link::BRIDGE << End::CLOSED << command.second;
            QTest::addRow("bridge lost, %s", command.first) << Link::BRIDGE << End::LOST << command.second;
            QTest::addRow("serial closed, %s", command.first) << Link::SERIAL << End::CLOSED << command.second;
            QTest::addRow("serial lost, %s", command.first) << Link::SERIAL << End::LOST << command.second;
        }
    }
    void nextConnectionStartsUpSweepsAndDisconnects()
    {
        QFETCH(Link, link);
        QFETCH(End, how);
        QFETCH(Command, command);

        QVERIFY(open(link));
        QVERIFY(sweeps());
        QVERIFY(end(link, how));
        // No instrument: the record says so, as after a closed link.
        QCOMPARE(MDevice::instance()->deviceInfo().state, ZData::EDeviceStates::UNDEFINED);

        give(command);
        // Nothing is left waiting for a reply that cannot come.
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));

        QVERIFY(reconnectable(link, how));
        QVERIFY(open(link));
        QVERIFY(sweeps());
        QVERIFY(!ds()->isUseCWMode());

        QSignalSpy serial_closed(SerialPort::instance(), &SerialPort::signalClosed);
        QSignalSpy tcp_closed(TcpLink::instance(), &TcpLink::signalClosed);
        MDevice::instance()->sendDisconnect();
        QVERIFY(QTest::qWaitFor([] { return !MDevice::instance()->isAnyLinkOpen(); }, WAIT_MS));
        QCOMPARE(serial_closed.size() + tcp_closed.size(), 1);
    }

    // A request that no link can carry ends its element at once, so the
    // queue moves on to what follows.
    void requestWithoutLinkFinishesItsElement()
    {
        QVERIFY(!MDevice::instance()->isAnyLinkOpen());
        int sent = 0;
        bool result = true;
        queue()->pushCommand(
            ZData::EDeviceCommands::D_SET_CW_MODE,
            [&](const ZData::TCommandHeader& header) {
                ++sent;
                result = MDevice::instance()->sendCommand(header);
            },
            0, false);
        bool next_ran = false;
        queue()->pushCommand(
            ZData::EDeviceCommands::D_GET_DEVICE_ID, [&](const ZData::TCommandHeader&) { next_ran = true; }, 0, false);
        QVERIFY(QTest::qWaitFor([&] { return next_ran; }, WAIT_MS));
        QCOMPARE(sent, 1);
        QVERIFY(!result);
    }
};

TESSALY_TEST_CLASS(TestCommandWithoutLink)
#include "tst_CommandWithoutLink.moc"
