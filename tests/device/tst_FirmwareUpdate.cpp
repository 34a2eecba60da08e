/*
 * Drives a firmware update end to end through the application's own singletons, with a loopback
 * HTTP server handing out the image and a fake instrument taking the blocks, either on a
 * pseudo-terminal or behind an HTTP bridge. A typical test plugs in a bootloader model, lets the
 * start-up finish, pushes START_UPDATE and then compares three records: the signals collected in
 * _events, the log lines and the frames the instrument received. The singletons outlive each test,
 * so init() resets them and points them at a new server, and cleanup() closes the links before the
 * fakes behind them are deleted. Time-outs are shortened through the shared TLinkTiming::divisor.
 */
#include "app/TLaunchOptions.h"
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EServerCommands.h"
#include "core/common/TServerHost.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MServer.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <memory>

using ZData::EDeviceClasses;
using ZData::EDeviceCommands;
using ZData::EServerCommands;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::MServer;
using ZData::TDeviceInfo;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::DM::TcpLink;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::LoopbackHttpServer;
using Response = TestSupport::LoopbackHttpServer::Response;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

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

TcpLink* tcp()
{
    return TcpLink::instance();
}

quint16 code(EDeviceCommands command)
{
    return quint16(command);
}

// Builds a pattern in which misplaced blocks show. i * 13 alone repeats every 256 bytes, which
// would make all 512-byte blocks alike; i >> 8 shifts each stretch of 256 by one. With seed 5,
// byte 0 is 5 and byte 512 is 7, so a swapped or repeated block fails the comparison.
QByteArray image(int size, char seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(seed + i * 13 + (i >> 8));
    return out;
}

// The Base64 text begins after the seven characters "#OK: xx". The refused-image rows rely on this
// length: a reply that ends at or before it counts as an empty image.
QByteArray updateReply(const QByteArray& firmware)
{
    return "#OK: xx" + firmware.toBase64();
}

// Same instrument as FakeDeviceModel::wbq(), but reporting itself in its bootloader, the state
// START_UPDATE needs in order to go ahead.
FakeDeviceModel bootloaderModel()
{
    FakeDeviceModel model = FakeDeviceModel::wbq();
    model.bootloader = true;
    return model;
}

// Covers both the erase request and the blocks, so an empty list from transferFrames() shows that
// the instrument was neither told to erase nor sent any data.
bool isTransferFrame(const FakeFrame& frame)
{
    return frame.command == code(EDeviceCommands::B_INIT_UPDATE)
           || frame.command == code(EDeviceCommands::B_SEND_MAINAPP_CHUNK);
}

} // namespace

// The firmware update from the server's image into a fake bootloader.
class TestFirmwareUpdate : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackHttpServer> _http;
    // MServer is handed the address of this object, so it lives as long as the test object and is
    // not a local of init().
    ZApp::TLaunchOptions _options;
    // Both stay null when a test runs over TCP, where the bridge holds the instrument. plug()
    // creates them and cleanup() deletes them.
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    // Context object for the connections made in init(). Deleting it cuts them all at once,
    // although the singletons that emit the signals live on.
    QObject* _listener = nullptr;
    // What the device manager announced, in order.
    QStringList _events;

    // The server hands out this image for every firmware request.
    void serveImage(const QByteArray& firmware)
    {
        // Encoded once and captured by value, since the handler runs long after this function has
        // returned. The request body picks the answer: "device_type=" marks a firmware request,
        // "device_soft_version=" gets an OK without content, and anything else gets version 2.0.0.
        const QByteArray update = updateReply(firmware);
        _http->setHandler([update](const LoopbackHttpServer::Request& request) {
            QByteArray body = "#OK: 2.0.0";
            if (request.body.contains("device_type="))
                body = update;
            else if (request.body.contains("device_soft_version="))
                body = "#OK: ";
            return Response::withLength(200, "text/plain", body);
        });
    }

    // Puts a fake instrument behind a pseudo-terminal and names its slave end as the serial port,
    // without opening the link; startUp() does that. On false the objects already made stay in the
    // members for cleanup() to delete.
    bool plug(const FakeDeviceModel& model)
    {
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        return true;
    }

    bool startUp()
    {
        // The spy has to exist before the link opens, as it records nothing emitted earlier.
        // wait() counts signals that arrive while it runs and returns false when none comes within
        // WAIT_MS.
        QSignalSpy finished(device(), &MDevice::signalStartupFinished);
        link()->open(QString());
        return finished.wait(WAIT_MS);
    }

    QVector<FakeFrame> transferFrames(const QVector<FakeFrame>& frames) const
    {
        QVector<FakeFrame> out;
        for (const FakeFrame& frame : frames) {
            if (isTransferFrame(frame))
                out.append(frame);
        }
        return out;
    }

    // Counts firmware requests by the same "device_type=" marker that serveImage() answers with an
    // image, so version requests are left out.
    int updateRequests() const
    {
        int count = 0;
        for (const LoopbackHttpServer::Request& request : _http->requests())
            count += request.body.contains("device_type=") ? 1 : 0;
        return count;
    }

private slots:
    // These singletons are initialised once for the whole class and merely reset between tests.
    // MServer is the exception: init() initialises it for each test, after the new host and
    // options are set.
    void initTestCase()
    {
        TLinkTiming::divisor = 10; // server retries 500 ms apart, reply time-outs 1 s and more
        ZData::TDeviceReply::registerMetaType();
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QVERIFY(MDeviceMessage::instance()->init());
        QVERIFY(link()->init());
        QVERIFY(tcp()->init());
        QVERIFY(queue()->init());
        QVERIFY(device()->init());
    }
    void cleanupTestCase()
    {
        // The divisor and the host are static, so without this the values used here would outlast
        // the class and reach whatever runs next in the process.
        TLinkTiming::divisor = 1;
        ZCore::TServerHost::setHost(QString());
    }

    void init()
    {
        MDeviceMessage::instance()->reset();
        queue()->clear();
        device()->setDeviceInfo(TDeviceInfo());
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _http = std::make_unique<LoopbackHttpServer>();
        // The server must be listening before its address is passed to setHost(), and host and
        // options must be set before MServer::init() below.
        QVERIFY(_http->listen());
        // 1025 bytes make two full blocks of 512 and a last one of a single byte, so the default
        // image also exercises the short final block.
        serveImage(image(1025, 5));
        ZCore::TServerHost::setHost(_http->address());
        _options.force_http = true;
        MServer::instance()->setLaunchOptions(&_options);
        QVERIFY(MServer::instance()->init());

        _events.clear();
        _listener = new QObject(this);
        connect(device(), &MDevice::signalUpdateStarted, _listener, [this] { _events << "started"; });
        connect(device(), &MDevice::signalStartedErasingFirmware, _listener, [this] { _events << "erasing"; });
        connect(device(), &MDevice::signalFinishedErasingFirmware, _listener, [this] { _events << "erased"; });
        connect(device(), &MDevice::signalUpdateProgress, _listener,
                [this](int progress) { _events << QStringLiteral("progress %1").arg(progress); });
        connect(device(), &MDevice::signalFirmwareBinaryMissing, _listener, [this] { _events << "missing"; });
        connect(device(), &MDevice::signalUpdateServerFailed, _listener,
                [this](const QString& reason) { _events << "server failed: " + reason; });
        connect(device(), &MDevice::signalUpdateInterrupted, _listener, [this] { _events << "interrupted"; });
        // Opening a port closes it first: only an open link counts.
        connect(link(), &SerialPort::signalClosing, _listener, [this] {
            if (link()->isOpen())
                _events << "closing";
        });
        connect(tcp(), &TcpLink::signalClosing, _listener, [this] {
            if (tcp()->isOpen())
                _events << "closing";
        });
    }
    void cleanup()
    {
        // Goes first so that closing the links below adds nothing to _events. The links are then
        // closed while the pseudo-terminal and the instrument still exist, and the pseudo-terminal
        // goes before the instrument it was built on.
        delete _listener;
        _listener = nullptr;
        link()->close(true);
        tcp()->close();
        queue()->clear();
        MDeviceMessage::instance()->reset();
        _dialogs.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        _http.reset();
    }

    void updateWritesTheImage_data()
    {
        QTest::addColumn<bool>("over_tcp");
        QTest::newRow("serial port") << false;
        QTest::newRow("TCP link") << true;
    }
    // The same update over both transports must give the same frames, events and log order. The
    // link closing marks the end, because the device manager disconnects once the last block is
    // sent.
    void updateWritesTheImage()
    {
        QFETCH(bool, over_tcp);
        const FakeDeviceModel model = bootloaderModel();
        const QByteArray firmware = image(1025, 5);

        std::unique_ptr<FakeHttpBridge> bridge;
        std::unique_ptr<QSignalSpy> closed;
        if (over_tcp) {
            bridge = std::make_unique<FakeHttpBridge>(model);
            QVERIFY(bridge->listen());
            QSignalSpy finished(device(), &MDevice::signalStartupFinished);
            tcp()->open(bridge->address());
            QVERIFY(finished.wait(WAIT_MS));
            closed = std::make_unique<QSignalSpy>(tcp(), &TcpLink::signalClosed);
        } else {
            QVERIFY(plug(model));
            QVERIFY(startUp());
            _instrument->clearReceivedFrames();
            closed = std::make_unique<QSignalSpy>(link(), &SerialPort::signalClosed);
        }
        TestSupport::LogCapture log;
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        QVERIFY(closed->wait(WAIT_MS));

        QVector<FakeFrame> frames;
        QByteArray written;
        bool complete = false;
        if (over_tcp) {
            frames = transferFrames(bridge->receivedFrames());
            // The bridge's instrument is reached through a callback, so the results are copied
            // into locals that both transports share for the checks below.
            bridge->withInstrument([&](FakeInstrument& instrument) {
                written = instrument.firmwareUpdate().image();
                complete = instrument.firmwareUpdate().isComplete();
            });
        } else {
            frames = transferFrames(_instrument->receivedFrames());
            written = _instrument->firmwareUpdate().image();
            complete = _instrument->firmwareUpdate().isComplete();
        }

        // Erase with the size and the chunk count, then 512, 512 and 1 bytes.
        QCOMPARE(frames.size(), 4);
        QCOMPARE(frames[0].command, code(EDeviceCommands::B_INIT_UPDATE));
        // The argument is the block count: 1025 bytes at 512 a block give 2 full blocks and 1 byte
        // over, hence 3.
        QCOMPARE(frames[0].argument, quint16(3));
        QCOMPARE(frames[0].payload.size(), 4);
        // The four payload bytes are the image size, low byte first: 1025 is 0x0401 and travels as
        // 01 04 00 00.
        QCOMPARE(qFromLittleEndian<quint32>(frames[0].payload.constData()), quint32(1025));
        const int sizes[] = {512, 512, 1};
        for (int i = 0; i < 3; ++i) {
            const FakeFrame& chunk = frames[i + 1];
            QCOMPARE(chunk.command, code(EDeviceCommands::B_SEND_MAINAPP_CHUNK));
            QCOMPARE(chunk.argument, quint16(i));
            QCOMPARE(chunk.fulltype, model.fulltype());
            // Block numbers start at 0 and the offset is the number times 512, whatever the
            // block's own size: block 2 starts at byte 1024 and carries just the last byte.
            QCOMPARE(chunk.payload, firmware.mid(i * 512, sizes[i]));
        }
        QVERIFY(complete);
        QCOMPARE(written, firmware);

        // Progress is in whole percent, rounded down, after each of the 3 blocks: 100 / 3 is 33,
        // 200 / 3 is 66, then 100.
        QCOMPARE(_events, (QStringList{"started", "erasing", "erased", "progress 33", "progress 66", "progress 100",
                                       "closing"}));
        // The cache is cleared after the last chunk, then the device goes.
        const QStringList lines = log.texts();
        // indexOf() gives -1 for a line that was not logged. Requiring the first index to be at
        // least 0 and the others to rise strictly proves that all three lines exist as well as
        // their order.
        const int last_chunk = lines.indexOf("MDevice >> sendUpdateChunk: idx=2, size=1");
        const int cleared = lines.indexOf("MServer >> cleared update cache");
        const int disconnect = lines.indexOf("MDevice >> firmware sent, the device restarts. Disconnecting..");
        QVERIFY(last_chunk >= 0 && last_chunk < cleared && cleared < disconnect);
        QVERIFY(MServer::instance()->updateFile().isEmpty());
        QVERIFY(log.contains(QtInfoMsg, "MDevice <== MServer >> got update"));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> ZData::MDevice::sendUpdate"));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> erasing current firmware.."));
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> finished erasing current firmware"));
        QVERIFY(log.contains(QtDebugMsg, "MDevice >> sending update of [ 3 ] chunks.."));
        QVERIFY(queue()->isEmpty());
        // From the erase on, nothing may reopen or probe the rebooting device.
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> stopping device ID scanning during update..."));
        QVERIFY(!ZData::MConnection::instance()->isAutoReconnectAllowed());
        QVERIFY(!ZData::MDeviceID::instance()->isScanning());
        // The update leaves automatic reconnecting switched off. The flag sits in a singleton that
        // init() does not reset, so it is switched on again here for the tests that follow.
        ZData::MConnection::instance()->setAutoReconnectAllowed(true);

        // The image was asked for this device.
        bool asked = false;
        // The version requests are in the list too, so one exact match is enough. The whole body
        // is compared, which ties the image to this instrument's id and to type 100.
        for (const LoopbackHttpServer::Request& request : _http->requests()) {
            asked |= request.body == "device_number=" + model.idText().toLatin1()
                                         + "&device_type=100&program_type=1&memory_area=0";
        }
        QVERIFY(asked);
    }

    // A block answered with another command leaves the link out of step:
    // the next block waits behind a device-type exchange, which a bootloader
    // still busy with the resent block answers only after it. The exchange
    // waits as long as the block would, not the short default.
    void exchangeInStepWaitsAsLongAsTheBlockItHolds()
    {
        QVERIFY(plug(bootloaderModel()));
        QVERIFY(startUp());
        _instrument->clearReceivedFrames();
        // Context of the connection below, whose handler refers to locals of this test; the
        // connection ends with the function.
        QObject scope;
        bool mismatched = false;
        // Twice the default reply time-out, on the scaled clock. An exchange that waited just the
        // default would give up before the answer comes and log a reply time-out, which is checked
        // for below.
        const int busy_ms = 2 * TLinkTiming::scaled(TLinkTiming::DEFAULT_REPLY_TIMEOUT_MS);
        connect(_instrument, &FakeInstrument::signalFrameReceived, &scope, [&](const FakeFrame& frame) {
            // The wrong answer is injected once, for the first block sent. Without the mismatched
            // flag the resent block would be spoiled again and the update could not get through.
            if (frame.command == code(EDeviceCommands::B_SEND_MAINAPP_CHUNK) && !mismatched) {
                mismatched = true;
                _instrument->injectFault(FakeInstrument::Fault::WrongCommand);
            } else if (frame.command == code(EDeviceCommands::D_GET_DEVICE_TYPE)) {
                // The reply to the device-type request is held back and written after busy_ms,
                // which plays a bootloader still occupied with the resent block.
                _instrument->injectFault(FakeInstrument::Fault::LateReply);
                QTimer::singleShot(busy_ms, Qt::PreciseTimer, _instrument,
                                   [this] { _instrument->writeLateReplies(); });
            }
        });
        QSignalSpy closed(link(), &SerialPort::signalClosed);
        TestSupport::LogCapture log;
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        QVERIFY(closed.wait(WAIT_MS));

        QVERIFY(mismatched);
        QVERIFY(_instrument->firmwareUpdate().isComplete());
        QCOMPARE(_instrument->firmwareUpdate().image(), image(1025, 5));
        QVERIFY(log.contains(">> bringing the device back in step before: EDeviceCommands::B_SEND_MAINAPP_CHUNK"));
        QVERIFY(!log.contains("reply timeout"));
        int exchanges = 0;
        for (const FakeFrame& frame : _instrument->receivedFrames())
            exchanges += frame.command == code(EDeviceCommands::D_GET_DEVICE_TYPE) ? 1 : 0;
        // The start-up's own frames were cleared, so this counts what the update caused. A second
        // exchange would mean that the first one had been given up and repeated.
        QCOMPARE(exchanges, 1);
        QVERIFY(log.contains("MDevice >> firmware sent, the device restarts. Disconnecting.."));
    }

    void silentBootloaderEndsTheLinkAtOnce_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("another_command_first");
        // Three image lengths with two kinds of failure give six rows. If the time or traffic
        // needed to end the link grew with the blocks still queued, the longer images would show
        // it.
        for (const int blocks : {3, 6, 12}) {
            QTest::addRow("%d blocks, silent from the second", blocks) << blocks << false;
            QTest::addRow("%d blocks, the second answered with another command, then silence", blocks)
                << blocks << true;
        }
    }
    // A bootloader that stops answering in the middle of the transfer, its
    // port left open as a hung instrument leaves it: once the block's
    // resends run out the link ends, and no block queued behind it is sent,
    // however many there are.
    void silentBootloaderEndsTheLinkAtOnce()
    {
        QFETCH(int, blocks);
        QFETCH(bool, another_command_first);
        // A whole number of full blocks, so the count in the row is the count in the log. This
        // replaces the 1025-byte image set up by init().
        serveImage(image(blocks * MDevice::UPDATE_CHUNK_SIZE, 5));
        QVERIFY(plug(bootloaderModel()));
        QVERIFY(startUp());
        // The handler below lowers the time-outs further, and a failed QVERIFY returns from the
        // middle of the function. The guard brings back the class's divisor of 10 on each way out.
        const auto pace = qScopeGuard([] { TLinkTiming::divisor = 10; });
        _instrument->clearReceivedFrames();

        QObject scope;
        int silent_from = -1; // index of the first frame the bootloader leaves unanswered
        bool later_block_sent = false;
        connect(_instrument, &FakeInstrument::signalFrameReceived, &scope, [&](const FakeFrame& frame) {
            const bool block = frame.command == code(EDeviceCommands::B_SEND_MAINAPP_CHUNK);
            // From the first block on, block time-outs of 1.2 s: the image's
            // fetch and the erase ran at the class's pace.
            if (block && frame.argument == 0)
                TLinkTiming::divisor = 100;
            // Numbers start at 0, so anything above 1 is the third block or later, which must not
            // leave the queue once the second has gone unanswered.
            later_block_sent |= block && frame.argument > 1;
            // Relies on the frame being in the received list already when the signal arrives, so
            // that the last index is its own.
            const int index = _instrument->receivedFrames().size() - 1;
            if (silent_from < 0 && block && frame.argument == 1) {
                // The second block: answered with another command, or not at all.
                silent_from = another_command_first ? index + 1 : index;
                // With the erase as frame 0 and block 0 as frame 1, the second block is frame 2.
                // If it is simply ignored, the silence starts at 2; if it is answered with another
                // command, that reply is still written and the silence starts at 3.
                if (another_command_first)
                    _instrument->injectFault(FakeInstrument::Fault::WrongCommand);
            }
            if (index == silent_from)
                _instrument->injectFault(FakeInstrument::Fault::Silence, 1000);
        });
        QSignalSpy stopped(device(), &MDevice::signalDeviceStoppedAnswering);
        TestSupport::LogCapture log;
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        // Ends on either outcome, so that a block sent wrongly is reported at once and not after
        // the full wait. The checks below tell which of the two happened.
        QTRY_VERIFY_WITH_TIMEOUT(!link()->isOpen() || later_block_sent, WAIT_MS);

        QVERIFY2(!later_block_sent, "a block queued behind the silent one was sent");
        QVERIFY(!link()->isOpen());
        QVERIFY(queue()->isEmpty());
        QCOMPARE(stopped.count(), 1);
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> limit of resends is exceeded. Disconnecting.."));
        // Just block 0 was answered properly, so the log counts 1 finished block however long the
        // image is.
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("MDevice >> firmware update failed: link lost after 1 of %1 chunks").arg(blocks)));
        // Whatever the count of blocks, the end costs the block's own three
        // tries: what the bootloader read from the silence on is the
        // second block, resent, and at most one exchange in step.
        QVERIFY(silent_from >= 0);
        const QVector<FakeFrame> frames = _instrument->receivedFrames();
        const QVector<FakeFrame> since = frames.mid(silent_from);
        QVERIFY2(since.size() <= 3, qPrintable(QString::number(since.size())));
        for (const FakeFrame& frame : since) {
            const bool second_block =
                frame.command == code(EDeviceCommands::B_SEND_MAINAPP_CHUNK) && frame.argument == 1;
            QVERIFY(second_block || frame.command == code(EDeviceCommands::D_GET_DEVICE_TYPE));
        }
        QCOMPARE(_events.constLast(), QStringLiteral("closing"));
        QVERIFY(!_events.contains(QStringLiteral("progress 100")));
    }

    // A device sent to its bootloader for an update starts it by itself
    // once it is back.
    void silentUpdateAfterTheReboot()
    {
        const FakeDeviceModel model = bootloaderModel();
        QVERIFY(plug(model));
        // Stands for the record left behind when the device was told to reboot: its id and the
        // pending flag. It must be set before the port opens, since the start-up reads it; the
        // test pushes no START_UPDATE itself.
        TDeviceInfo flagged;
        flagged.id = model.idText();
        flagged.rebootFlag = 1;
        device()->setDeviceInfo(flagged);

        TestSupport::LogCapture log;
        QSignalSpy closed(link(), &SerialPort::signalClosed);
        link()->open(QString());
        QVERIFY(closed.wait(WAIT_MS));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> Starting silent update process..."));
        QVERIFY(_instrument->firmwareUpdate().isComplete());
        QCOMPARE(_instrument->firmwareUpdate().image(), image(1025, 5));
        QCOMPARE(_events.first(), QStringLiteral("started"));
        QCOMPARE(_events.last(), QStringLiteral("closing"));
    }

    void startOutsideTheBootloaderIsRefused()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        // Made before the start-up so that replies arriving during it are counted as well.
        QSignalSpy replies(MServer::instance(), &MServer::signalGotReply);
        QVERIFY(startUp());
        // The start-up itself asks for an image: it is kept, not written.
        QVERIFY(QTest::qWaitFor([&] { return replies.size() >= 3; }, WAIT_MS));
        QCOMPARE(updateRequests(), 1);
        // The check for an empty queue below says something about START_UPDATE only while nothing
        // else is being queued, so the sweep that follows the start-up is paused first.
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));

        TestSupport::LogCapture log;
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        // Checked without returning to the event loop: the refusal happens inside pushBare(), and
        // the command is not left waiting for a later bootloader.
        QVERIFY(queue()->isEmpty());
        QVERIFY(log.contains(QtWarningMsg,
                             "MDevice >> tried to start update process but device is not in the bootloader mode"));
        // Gives an update that was started by mistake time to show itself before the absence of
        // events, frames and further requests is checked.
        QTest::qWait(50);
        QVERIFY(_events.isEmpty());
        QVERIFY(transferFrames(_instrument->receivedFrames()).isEmpty());
        QCOMPARE(updateRequests(), 1);
    }

    // An image the server does not really give, or one that cannot be
    // written, never reaches the device; neither does the one cached
    // before from another reply. The update ends and says why.
    void refusedImagesNeverReachTheDevice_data()
    {
        // Each row holds the server's reply, whether the server refuses the connection instead,
        // whether the missing-image signal is expected, a warning to look for in the log and the
        // reason given with the failure. A row with a blank warning skips the log check.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("failure");

        const QString empty = QStringLiteral("MDevice >> firmware image is empty");
        const QString no_image = qtTrId("ql_err_server_no_firmware_image");
        QTest::newRow("binary not found") << QByteArray("#Error: 6") << false << true << QString()
                                          << "EServerCommands::E_BIN_NOT_FOUND";
        QTest::newRow("short reply") << QByteArray("#OK: x") << false << true << empty << no_image;
        QTest::newRow("prefix only") << QByteArray("#OK: xx") << false << true << empty << no_image;
        QTest::newRow("empty image") << QByteArray("#OK: xx====") << false << true << empty << no_image;
        // Decoded leniently this was a 15-byte image.
        QTest::newRow("error page") << QByteArray("#OK: xx<html>404 Not Found</html>") << false << true
                                    << "MServer << requestUpdate: the firmware image is not valid Base64" << no_image;
        // One byte below the minimum, and further down one byte above the maximum, so a size check
        // that is off by one would let the image through.
        const int too_small = int(MDevice::MIN_FIRMWARE_IMAGE_SIZE) - 1;
        QTest::newRow("too small") << updateReply(image(too_small, 9)) << false << true
                                   << QStringLiteral("MDevice >> firmware image of %1 bytes is smaller than %2 bytes")
                                          .arg(too_small)
                                          .arg(MDevice::MIN_FIRMWARE_IMAGE_SIZE)
                                   << no_image;
        const int too_large = int(MDevice::MAX_FIRMWARE_IMAGE_SIZE) + 1;
        QTest::newRow("too large") << updateReply(image(too_large, 9)) << false << true
                                   << QStringLiteral("MDevice >> firmware image of %1 bytes is larger than %2 bytes")
                                          .arg(too_large)
                                          .arg(MDevice::MAX_FIRMWARE_IMAGE_SIZE)
                                   << no_image;
        // Refused by the server client while it arrives.
        QTest::newRow("far too large") << updateReply(image(too_large + (1 << 20), 9)) << false << true
                                       << QStringLiteral("MServer >> refused a reply of more than ") << no_image;
        QTest::newRow("update not available") << QByteArray("#Error: 5") << false << false << QString()
                                              << "EServerCommands::E_UPDATE_NOT_AVAILABLE";
        // The reply column is unused here, since the server turns the connection away. No answer
        // about the image was received, so the missing-image signal is not expected.
        QTest::newRow("server unreachable") << QByteArray() << true << false << QString()
                                            << qtTrId("ql_err_server_lost_connection");
    }
    void refusedImagesNeverReachTheDevice()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, refuse);
        QFETCH(bool, missing);
        QFETCH(QString, warning);
        QFETCH(QString, failure);

        QVERIFY(plug(bootloaderModel()));
        QSignalSpy replies(MServer::instance(), &MServer::signalGotReply);
        QVERIFY(startUp());
        QVERIFY(replies.wait(WAIT_MS)); // the start-up's version request
        // An image arrives outside the update's own chain: kept, not written.
        MServer::instance()->requestUpdate();
        QVERIFY(replies.wait(WAIT_MS));
        // An image is now in the cache. An update that fell back on it after a bad reply would
        // send frames and fail the checks at the end.
        QVERIFY(!MServer::instance()->updateFile().isEmpty());
        QVERIFY(queue()->isEmpty());

        if (refuse) {
            _http->setBehaviour(LoopbackHttpServer::Behaviour::Refuse);
        } else {
            // Built here and sent in pieces: a large answer keeps data
            // flowing, or the reply watchdog would end it.
            Response response = Response::withLength(200, "text/plain", reply);
            response.splitEvery(1 << 20);
            _http->setHandler([response](const LoopbackHttpServer::Request&) { return response; });
        }
        TestSupport::LogCapture log;
        replies.clear();
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        // MServer emits signalGotReply for a failed request too; the row with the unreachable
        // server depends on that.
        QVERIFY(replies.wait(WAIT_MS));
        QTRY_VERIFY_WITH_TIMEOUT(queue()->isEmpty(), WAIT_MS);
        QTest::qWait(50);

        // Where the image itself is at fault, the missing-image signal comes before the general
        // failure; otherwise the failure comes alone.
        QStringList expected = missing ? QStringList{"started", "missing"} : QStringList{"started"};
        expected << "server failed: " + failure;
        QCOMPARE(_events, expected);
        if (!warning.isEmpty())
            QVERIFY2(log.contains(QtWarningMsg, warning), qPrintable(warning));
        QVERIFY(transferFrames(_instrument->receivedFrames()).isEmpty());
        QVERIFY(!_instrument->firmwareUpdate().isStarted());
        // A refused image ends the update but not the connection, so the instrument stays usable.
        QVERIFY(link()->isOpen());
    }

    // Lost right after the start-up in the bootloader, before the update
    // started by itself: the device record still says "bootloader", but no
    // instrument is there. When it is back in its application, nothing of an
    // update may reach it.
    void linkLostBeforeTheSilentUpdate_data()
    {
        QTest::addColumn<bool>("over_tcp");
        QTest::newRow("serial port") << false;
        QTest::newRow("TCP link") << true;
    }
    void linkLostBeforeTheSilentUpdate()
    {
        QFETCH(bool, over_tcp);
        const FakeDeviceModel model = bootloaderModel();
        std::unique_ptr<FakeHttpBridge> bridge;
        if (over_tcp) {
            bridge = std::make_unique<FakeHttpBridge>(model);
            QVERIFY(bridge->listen());
        } else {
            QVERIFY(plug(model));
        }
        auto open = [&bridge] {
            if (bridge)
                tcp()->open(bridge->address());
            else
                link()->open(QString());
        };
        // Reads the frames from whichever fake is in use, so the rest of the test does not depend
        // on the transport.
        auto transfers = [this, &bridge] {
            return transferFrames(bridge ? bridge->receivedFrames() : _instrument->receivedFrames());
        };
        TDeviceInfo flagged;
        flagged.id = model.idText();
        flagged.rebootFlag = 1;
        device()->setDeviceInfo(flagged);
        // Gone right after the start-up, before the update starts by itself.
        QObject once;
        connect(device(), &MDevice::signalStartupFinished, &once, [&once] {
            // The handler removes its own connection first, otherwise the second start-up further
            // down would have its link closed as well.
            QObject::disconnect(device(), nullptr, &once, nullptr);
            // Closing is put off to the event loop, so it happens after the signal's emission is
            // over and not in the middle of the start-up's last step.
            QTimer::singleShot(0, [] {
                link()->close(true);
                tcp()->close();
            });
        });
        // Firmware requests are answered only when the test says so.
        const QByteArray update = updateReply(image(1025, 5));
        _http->setHandler([update](const LoopbackHttpServer::Request& request) {
            if (!request.body.contains("device_type="))
                return Response::withLength(200, "text/plain", "#OK: 2.0.0");
            Response response = Response::withLength(200, "text/plain", update);
            // Held until releaseHeldResponses() is called, which lets an image requested before
            // the loss arrive after the instrument is back.
            response.hold = true;
            return response;
        });
        TestSupport::LogCapture log;
        open();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtInfoMsg, "MDevice >> Starting silent update process..."), WAIT_MS);
        // Either outcome is accepted here: the update was dropped with the queue left empty, or
        // its firmware request is already out and held by the server.
        QTRY_VERIFY_WITH_TIMEOUT(queue()->isEmpty() || updateRequests() > 0, WAIT_MS);
        QVERIFY(!link()->isOpen() && !tcp()->isOpen());

        // Back, restarted in its application; any firmware reply arrives now.
        if (bridge)
            bridge->withInstrument([](FakeInstrument& instrument) { instrument.setBootloader(false); });
        else
            _instrument->setBootloader(false);
        // Taken before the link is opened again, so that a later difference can come from nothing
        // but the restarted instrument.
        const int transfers_before = transfers().size();
        QSignalSpy finished(device(), &MDevice::signalStartupFinished);
        open();
        // A firmware request still waiting would hold the start-up up: answered now.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || _http->releaseHeldResponses() > 0, WAIT_MS);
        // Also stops as soon as a new transfer frame shows up, so that a wrong write is caught by
        // the comparison below and not by a time-out.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || transfers().size() > transfers_before, WAIT_MS);
        QTest::qWait(100);
        QCOMPARE(transfers().size(), transfers_before);
        QVERIFY(!_events.contains("erasing"));
        // Shows that the second start-up did identify the instrument in its application; without
        // it, the lack of transfer frames could just mean that nothing was connected.
        QCOMPARE(device()->deviceInfo().state, ZData::EDeviceStates::MAINAPP);
        QVERIFY(log.contains(QtWarningMsg,
                             "MDevice >> tried to start update process but device is not in the bootloader mode"));
    }

    // Once the image is being fetched, a link lost and opened anew, or the
    // instrument identified again, ends the update: the image that arrives
    // afterwards goes nowhere. An end on a link that stays open is
    // announced; a closed link tells its own.
    void updateEndsWhenTheInstrumentIsNoLongerTheSame_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link lost and back") << true << "link lost before the image was written";
        QTest::newRow("identified again") << false << "the instrument was identified again before the image was written";
    }
    void updateEndsWhenTheInstrumentIsNoLongerTheSame()
    {
        QFETCH(bool, reopen);
        QFETCH(QString, reason);
        // A closed link is announced by its own closing, so no interruption is expected with it.
        // Opening the port again adds no second entry, because the listener ignores a close on a
        // link that is not open.
        const QStringList told = reopen ? QStringList{"started", "closing"} : QStringList{"started", "interrupted"};
        QVERIFY(plug(bootloaderModel()));
        QSignalSpy replies(MServer::instance(), &MServer::signalGotReply);
        QVERIFY(startUp());
        QVERIFY(replies.wait(WAIT_MS)); // the start-up's version request
        TestSupport::LogCapture log;
        replies.clear();
        // The firmware request is on its way when the instrument changes.
        queue()->pushBare(EDeviceCommands::START_UPDATE, false);
        // The start is announced inside pushBare(), before the event loop runs again, so the
        // firmware reply cannot have been handled yet when the instrument changes below.
        QCOMPARE(_events, QStringList{"started"});
        if (reopen) {
            link()->close(true);
            QVERIFY(startUp());
        } else {
            // Asking for the device id again on the open link is enough to end the update,
            // although the same instrument answers.
            queue()->pushBare(EDeviceCommands::D_GET_DEVICE_ID, true);
        }
        // Waits until the single firmware request has been seen and a reply has come in, so the
        // checks below cover an image arriving after the change and not one still under way.
        QTRY_VERIFY_WITH_TIMEOUT(updateRequests() == 1 && !replies.isEmpty(), WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(queue()->isEmpty(), WAIT_MS);
        QTest::qWait(100);
        QVERIFY2(log.contains(QtWarningMsg, "MDevice >> firmware update ended: " + reason), qPrintable(reason));
        QCOMPARE(_events, told);
        QVERIFY(transferFrames(_instrument->receivedFrames()).isEmpty());
        QVERIFY(!_instrument->firmwareUpdate().isStarted());
        // Open in both rows: in one the link was opened again by startUp(), in the other it was
        // not closed at all.
        QVERIFY(link()->isOpen());
    }
};

TESSALY_TEST_CLASS(TestFirmwareUpdate)
#include "tst_FirmwareUpdate.moc"
