/*
 * Runs firmware updates end to end: a fake update server supplies version and image, and a fake
 * instrument behind a pseudo-terminal receives the chunks. A test plugs the instrument in, waits
 * for the start-up, triggers the update through the command queue, then checks what the instrument
 * stored, what was logged and how the device reports itself after reconnecting. The managers, the
 * queue and the link are singletons, so init() and cleanup() put their state back around each run.
 * Most steps finish asynchronously, hence the signal spies and timed waits.
 */
#include "app/TLaunchOptions.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/TServerHost.h"
#include "core/common/TVersion.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MServer.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeSerialPortLister.h"
#include "support/FakeUpdateServer.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using ZCore::TVersion;
using ZData::EDeviceClasses;
using ZData::EDeviceCommands;
using ZData::MConnection;
using ZData::MDevice;
using ZData::MServer;
using ZData::TDeviceInfo;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeSerialPortLister;
using TestSupport::FakeUpdateServer;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Identification, reconnect and server time-outs all scaled together.
constexpr int DIVISOR = 4;

MDevice* device()
{
    return MDevice::instance();
}

CommandQueue* queue()
{
    return CommandQueue::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

MConnection* connection()
{
    return MConnection::instance();
}

// Builds a repeatable test image whose blocks differ. i * 7 repeats every 256 bytes, so without i
// >> 9 all 512-byte chunks would be equal and a swapped or repeated one would go unnoticed. With
// seed 3, byte 0 is 3 and byte 512 is 4.
QByteArray image(int size, char seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(seed + i * 7 + (i >> 9));
    return out;
}

// A WBQ instrument with the given firmware text, which starts either in its bootloader or in its
// application.
FakeDeviceModel wbqAt(const QString& firmware, bool bootloader)
{
    FakeDeviceModel model = FakeDeviceModel::wbq();
    model.setFirmwareText(firmware);
    model.bootloader = bootloader;
    return model;
}

} // namespace

// The device manager's side of a firmware update against the update
// server and a fake instrument on a serial line: the version check, the
// reboot into the bootloader, the transfer and the reconnect, and what an
// interrupted transfer or a late server reply leads to.
class TestFirmwareUpdateFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeUpdateServer> _server;
    std::unique_ptr<FakeSerialPortLister> _lister;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    // A member because MServer is given its address; it has to outlive the single test function.
    ZApp::TLaunchOptions _options;
    // Created by plug() and deleted in cleanup(). Both stay null until then, so a test that fails
    // before plugging in can still be cleaned up.
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    QStringList _progress;
    // Context object for the tests' lambda connections. Resetting it cuts them all at once, before
    // the objects they use are deleted.
    std::unique_ptr<QObject> _listener;

    // Makes the instrument reachable but does not connect to it. The terminal is opened before its
    // path is read and listed as a port; false means that it could not be opened.
    bool plug(const FakeDeviceModel& model)
    {
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        _lister->addPort(FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        return true;
    }

    bool startUp()
    {
        // The spy has to exist before the link opens, or a quick start-up could finish unnoticed.
        // The result is false when the wait times out.
        QSignalSpy finished(device(), &MDevice::signalStartupFinished);
        link()->setPortName(_pty->slavePath());
        link()->open(QString());
        return finished.wait(WAIT_MS);
    }

    // Pulls the cable on the next turn, after what the fake wrote now.
    void unplugSoon()
    {
        // With _pty as context the call is dropped if the terminal is deleted first. The port
        // leaves the list before the terminal closes, so a scan does not find a port that is
        // already dead.
        QTimer::singleShot(0, _pty, [this] {
            _lister->removePort(_pty->slavePath());
            _pty->close();
        });
    }

    // Opens the same terminal object again, keeping the instrument and what it has received. The
    // port is not listed again; startUp() opens the link by the terminal's current path.
    bool replugAndStartUp()
    {
        if (!_pty->open())
            return false;
        return startUp();
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = DIVISOR;
        TestSupport::ensureDeviceManagersInitialized(true);
        QVERIFY(ZData::DM::TcpLink::instance()->init());
    }
    void cleanupTestCase()
    {
        // The divisor and the server host are static settings that would otherwise carry over into
        // test classes run later in the same process.
        TLinkTiming::divisor = 1;
        ZCore::TServerHost::setHost(QString());
    }

    void init()
    {
        TLinkTiming::divisor = DIVISOR;
        _lister = std::make_unique<FakeSerialPortLister>();
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        device()->setDeviceInfo(TDeviceInfo());
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Order matters from here: the server must listen before its address is read, and the host
        // must be set before MServer is initialized.
        _server = std::make_unique<FakeUpdateServer>();
        QVERIFY(_server->listen());
        _server->setActualVersion(QStringLiteral("2.10.0"));
        // 1025 bytes are two full 512-byte chunks and one more byte, so the last chunk is as short
        // as it can be.
        _server->setImage(image(1025, 3));
        ZCore::TServerHost::setHost(_server->address());
        _options.force_http = true;
        MServer::instance()->setLaunchOptions(&_options);
        QVERIFY(MServer::instance()->init());
        _progress.clear();
        _listener = std::make_unique<QObject>();
        connect(device(), &MDevice::signalUpdateProgress, _listener.get(),
                [this](int progress) { _progress << QString::number(progress); });
    }
    void cleanup()
    {
        // Goes first, so that closing the link below no longer reaches the test's lambdas.
        _listener.reset();
        link()->close(true);
        ZData::MDeviceID::instance()->stopScanning();
        connection()->stopReconnect();
        // An update leaves automatic reconnects disallowed, as the full update test verifies; the
        // next test must not start that way.
        connection()->setAutoReconnectAllowed(true);
        queue()->clear();
        ZData::MDeviceMessage::instance()->reset();
        _dialogs.reset();
        _lister.reset();
        // The terminal was built on the instrument, so it is deleted first. Deleting a QObject
        // also removes it from its parent, so the test object will not delete it again.
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        _server.reset();
    }

    // The server's version text is compared by numbers with the device's.
    void actualVersionAfterTheStartUp_data()
    {
        QTest::addColumn<QString>("device_version");
        QTest::addColumn<QString>("server_version");
        QTest::addColumn<bool>("newer");
        // The row that tells numbers from text: as text "2.9.9" sorts after "2.10.0", but 9 is
        // less than 10.
        QTest::newRow("2.9.9, server 2.10.0") << "2.9.9" << "2.10.0" << true;
        QTest::newRow("2.10.0, server 2.10.0") << "2.10.0" << "2.10.0" << false;
        QTest::newRow("2.10.1, server 2.10.0") << "2.10.1" << "2.10.0" << false;
    }
    void actualVersionAfterTheStartUp()
    {
        QFETCH(QString, device_version);
        QFETCH(QString, server_version);
        QFETCH(bool, newer);
        // Replaces the version set in init() before the device connects, since the start-up leads
        // to the version request.
        _server->setActualVersion(server_version);
        QVERIFY(plug(wbqAt(device_version, false)));
        QSignalSpy versions(device(), &MDevice::signalGotActualVersion);
        QVERIFY(startUp());
        QVERIFY(versions.wait(WAIT_MS));
        // First argument of the first emission: the server's version as it was announced.
        QCOMPARE(versions.constFirst().constFirst().toString(), server_version);
        QCOMPARE(device()->deviceInfo().firmwareVersion.toString(), device_version);
        QCOMPARE(TVersion(server_version) > device()->deviceInfo().firmwareVersion, newer);
        // The start-up also reported the device's version and asked for the image.
        QTRY_COMPARE_WITH_TIMEOUT(_server->reportedVersions(), QStringList{device_version}, WAIT_MS);
        QTRY_COMPARE_WITH_TIMEOUT(_server->requestCount(FakeUpdateServer::Kind::Image), 1, WAIT_MS);
    }

    // The whole road as the device page drives it: reboot into the
    // bootloader, the update started by the device manager once the device
    // is back, the image in 512-byte chunks with progress, and the
    // reconnect to the new firmware.
    void fullUpdateRebootsWritesAndReconnects()
    {
        // Same size and seed as the image that init() gave the server, so this is what the
        // instrument should hold at the end.
        const QByteArray firmware = image(1025, 3);
        const FakeDeviceModel model = wbqAt(QStringLiteral("2.9.9"), false);
        QVERIFY(plug(model));
        QSignalSpy versions(device(), &MDevice::signalGotActualVersion);
        // Counts start-ups over the whole test: the old firmware, the bootloader, then the new
        // firmware.
        QSignalSpy startups(device(), &MDevice::signalStartupFinished);
        QVERIFY(startUp());
        QVERIFY(versions.wait(WAIT_MS));
        QVERIFY(TVersion(versions.constFirst().constFirst().toString()) > device()->deviceInfo().firmwareVersion);
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));

        // The real instrument leaves the bus when it restarts; after the
        // image it starts the new firmware.
        connect(_instrument, &FakeInstrument::signalRebooted, _listener.get(), [this] { unplugSoon(); });
        // Once the image is complete the fake changes into an application with version 2.10.0, so
        // the next start-up reads the new version from it.
        connect(_instrument, &FakeInstrument::signalFirmwareImageComplete, _listener.get(), [this] {
            FakeDeviceModel updated = _instrument->model();
            updated.bootloader = false;
            updated.setFirmwareText(QStringLiteral("2.10.0"));
            _instrument->setModel(updated);
        });
        QSignalSpy reconnecting(connection(), &MConnection::signalReconnecting);
        QSignalSpy closed(link(), &SerialPort::signalClosed);
        TestSupport::LogCapture log;

        // The flag is set on a copy of the current info, so the id and version already read are
        // kept.
        TDeviceInfo flagged = device()->deviceInfo();
        flagged.rebootFlag = 1;
        device()->setDeviceInfo(flagged);
        queue()->pushCommand(
            EDeviceCommands::A_REBOOT_TO_UPDATE_MODE,
            [](const ZData::TCommandHeader& header) { device()->sendCommand(header); }, 0, false);
        // The link closes because the fake's reboot signal pulls the cable; the test does not
        // close it itself.
        QVERIFY(closed.wait(WAIT_MS));
        QVERIFY(_instrument->isBootloader());
        QCOMPARE(reconnecting.size(), 1);

        // Back on a new terminal, in its bootloader.
        closed.clear();
        QVERIFY(_pty->open());
        // Listing the port is all the test does here. It does not call startUp(), so the reconnect
        // already under way has to find the device.
        _lister->addPort(FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        QVERIFY(closed.wait(WAIT_MS)); // the device manager disconnects after the last chunk
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> Starting silent update process..."));
        // The second start-up is the one in the bootloader.
        QCOMPARE(startups.size(), 2);

        QVERIFY(_instrument->firmwareUpdate().isComplete());
        QCOMPARE(_instrument->firmwareUpdate().image(), firmware);
        // Chunk numbers start at zero, and the exact list also rules out gaps, repeats and a wrong
        // order.
        QCOMPARE(_instrument->firmwareUpdate().chunkLog(), (QVector<quint16>{0, 1, 2}));
        int chunks = 0;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command == Cmd::B_SEND_MAINAPP_CHUNK) {
                QVERIFY(frame.payload.size() <= Cmd::UPDATE_CHUNK_SIZE);
                ++chunks;
            }
        }
        // Counted from the raw frames, so a chunk sent twice would show here.
        QCOMPARE(chunks, 3);
        // Whole-number percentages after each of three chunks: 100 / 3 is 33, 200 / 3 is 66, 300 /
        // 3 is 100.
        QCOMPARE(_progress, (QStringList{"33", "66", "100"}));
        QVERIFY(!log.contains(QtWarningMsg, "MDevice >> firmware update failed"));

        // The page allows and asks for the reconnect; the device comes back
        // updated.
        QVERIFY(!connection()->isAutoReconnectAllowed());
        connection()->setAutoReconnectAllowed(true);
        connection()->initReconnect(model.idText(), true);
        QVERIFY(startups.wait(WAIT_MS));
        // The third start-up, now with the new firmware; id, state and version below are read from
        // it.
        QCOMPARE(startups.size(), 3);
        QCOMPARE(device()->deviceInfo().id, model.idText());
        QCOMPARE(device()->deviceInfo().state, ZData::EDeviceStates::MAINAPP);
        QCOMPARE(device()->deviceInfo().firmwareVersion.toString(), QStringLiteral("2.10.0"));
    }

    // The image written is the one answering the update's own request: a
    // late answer to an earlier request (another image) is dropped.
    void lateImageReplyIsNotWritten()
    {
        // 1500 and 1025 bytes both need three chunks, so the chunk count could not tell the images
        // apart; the declared size and the bytes do.
        const QByteArray earlier = image(1500, 11);
        const QByteArray current = image(1025, 3);
        // The device starts in its bootloader, so the update can be requested without a reboot.
        QVERIFY(plug(wbqAt(QStringLiteral("2.9.9"), true)));
        QVERIFY(startUp());

        _server->setImage(earlier);
        // Both image replies are held back, which lets the test decide when each arrives.
        _server->holdImageReplies(2);
        MServer::instance()->requestUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(_server->requestCount(FakeUpdateServer::Kind::Image), 1, WAIT_MS);
        _server->setImage(current);
        TestSupport::LogCapture log;
        QSignalSpy closed(link(), &SerialPort::signalClosed);
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        // Two requests are now open: the explicit one, and the one made by the update itself.
        QTRY_COMPARE_WITH_TIMEOUT(_server->requestCount(FakeUpdateServer::Kind::Image), 2, WAIT_MS);

        QCOMPARE(_server->releaseImageReplies(1), 1);
        // Waits for either result, the late reply being dropped or the transfer starting with it.
        // In the wrong case the test goes on and fails at the size and image checks, not at a
        // time-out.
        QTRY_VERIFY_WITH_TIMEOUT(
            _instrument->firmwareUpdate().isStarted()
                || log.contains(QtWarningMsg, "MServer >> requestUpdate: dropped the late reply to an earlier request"),
            WAIT_MS);
        QCOMPARE(_server->releaseImageReplies(), 1);
        QVERIFY(closed.wait(WAIT_MS));
        // 1025 here; 1500 would mean that the earlier reply was written.
        QCOMPARE(_instrument->firmwareUpdate().declaredSize(), quint32(current.size()));
        QCOMPARE(_instrument->firmwareUpdate().image(), current);
    }

    // A link lost before every chunk was acknowledged: below the
    // threshold the update failed; from it on the success is assumed, and
    // the start-up after the reconnect confirms or refutes it.
    void linkLostDuringTheTransfer_data()
    {
        // Zero-based number of the chunk whose acknowledgement is withheld, and so also the number
        // of chunks acknowledged before it: at 20, chunks 0 to 19 were.
        QTest::addColumn<int>("lost_at_chunk");
        QTest::addColumn<QString>("back_with"); // empty: back in the bootloader
        QTest::addColumn<QString>("verdict");
        // Empty when no success was assumed, so there is nothing to confirm or refute later.
        QTest::addColumn<QString>("outcome");

        const QString failed = QStringLiteral("MDevice >> firmware update failed: link lost after 20 of 40 chunks (50%) "
                                              "were acknowledged");
        // 39 of 40 is 97.5 percent, which whole-number division cuts to 97.
        const QString assumed = QStringLiteral("MDevice >> link lost after 39 of 40 chunks (97%) were acknowledged, "
                                               "assuming successful update...");
        QTest::newRow("half written") << 20 << QString() << failed << QString();
        QTest::newRow("last chunk unacknowledged, new version runs")
            << 39 << "2.10.0" << assumed << "MDevice >> assumed firmware update confirmed: version 2.10.0";
        QTest::newRow("last chunk unacknowledged, old version runs")
            << 39 << "2.9.9" << assumed << "MDevice >> assumed firmware update refuted: version 2.9.9, expected 2.10.0";
        QTest::newRow("last chunk unacknowledged, still in the bootloader")
            << 39 << QString() << assumed
            << "MDevice >> assumed firmware update refuted: the device did not start its application";
    }
    void linkLostDuringTheTransfer()
    {
        QFETCH(int, lost_at_chunk);
        QFETCH(QString, back_with);
        QFETCH(QString, verdict);
        QFETCH(QString, outcome);

        // Exactly 40 full chunks, so the numbers run from 0 to 39 and row value 39 is the last
        // one.
        _server->setImage(image(40 * Cmd::UPDATE_CHUNK_SIZE, 5));
        QVERIFY(plug(wbqAt(QStringLiteral("2.9.9"), true)));
        QSignalSpy versions(device(), &MDevice::signalGotActualVersion);
        QVERIFY(startUp());
        QVERIFY(versions.wait(WAIT_MS)); // asked for in the bootloader too

        // The chunk arrives, its acknowledgement does not, and the cable goes.
        connect(_instrument, &FakeInstrument::signalFrameReceived, _listener.get(),
                [this, lost_at_chunk](const FakeFrame& frame) {
                    // Other frames, and chunks before the chosen one, pass and are answered as
                    // usual.
                    if (frame.command != Cmd::B_SEND_MAINAPP_CHUNK || frame.argument != lost_at_chunk)
                        return;
                    // Silence comes before the unplugging, which waits for the next turn of the
                    // event loop; otherwise the acknowledgement could still get out.
                    _instrument->injectFault(FakeInstrument::Fault::Silence);
                    unplugSoon();
                });
        TestSupport::LogCapture log;
        QSignalSpy closed(link(), &SerialPort::signalClosed);
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        QVERIFY(closed.wait(WAIT_MS));
        // The chunk did reach the instrument, although the sender never learned of it.
        QCOMPARE(_instrument->firmwareUpdate().chunkLog().constLast(), quint16(lost_at_chunk));
        // Progress counts acknowledged chunks only: 20 gives "50" and 39 gives "97", never "100".
        QCOMPARE(_progress.constLast(), QString::number(lost_at_chunk * 100 / 40));
        // A failed update is logged as a warning, an assumed success as information, so the level
        // is checked along with the text.
        QVERIFY2(log.contains(lost_at_chunk == 20 ? QtWarningMsg : QtInfoMsg, verdict), qPrintable(verdict));

        // With an empty back_with the model stays as it is, still in the bootloader.
        if (!back_with.isEmpty()) {
            FakeDeviceModel updated = _instrument->model();
            updated.bootloader = false;
            updated.setFirmwareText(back_with);
            _instrument->setModel(updated);
        }
        QVERIFY(replugAndStartUp());
        // The log capture has been running since before the transfer. After a plain failure
        // neither level may mention an assumed update, even once the device is back.
        if (outcome.isEmpty()) {
            QVERIFY(!log.contains(QtInfoMsg, "MDevice >> assumed firmware update"));
            QVERIFY(!log.contains(QtWarningMsg, "MDevice >> assumed firmware update"));
        } else {
            // The level follows from the expected text: a confirmation is information, both kinds
            // of refutation are warnings.
            const QtMsgType type = outcome.contains("confirmed") ? QtInfoMsg : QtWarningMsg;
            QVERIFY2(log.contains(type, outcome), qPrintable(outcome));
        }
    }
};

TESSALY_TEST_CLASS(TestFirmwareUpdateFlow)
#include "tst_FirmwareUpdateFlow.moc"
