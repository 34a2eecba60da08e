/*
 * Drives the real device manager, serial port, command queue and reply receiver against a
 * simulated instrument at the other end of a pseudo-terminal. A typical test plugs in a modelled
 * instrument, sets faults or reply handlers, opens the port, waits for a signal and then compares
 * four records: frames the instrument received, signals, log lines and dialogs. The managers are
 * singletons that outlive each test, so init() and cleanup() put their state back around each run.
 * The handshake asks for id, type and firmware version and, once the device is accepted into a
 * class, for its options; the expected frame lists rest on that order.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/EServerCommands.h"
#include "core/common/EStates.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/KhmFamilyStartup.h"
#include "support/WbqFamilyStartup.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::EDeviceCommands;
using ZData::EDeviceStates;
using ZData::EServerCommands;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::TDeviceInfo;
using ZData::TDeviceReply;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::CommandQueueElem;
using ZData::DM::SerialPort;
using ZData::DMM::EStates;
using TestSupport::DialogSpy;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using Fault = TestSupport::FakeInstrument::Fault;

// The data tables carry these enums as columns, which goes through Qt's meta-type system. The
// macro specialises a template, so it has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(EStates)
Q_DECLARE_METATYPE(ZData::EDeviceStates)

namespace {

// Upper bound for a single wait. A wait returns as soon as its signal comes, so the full time is
// spent only when a test is about to fail.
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

MDeviceMessage* receiver()
{
    return MDeviceMessage::instance();
}

// Frames and headers hold plain 16-bit command codes, and QCOMPARE wants the same type on both
// sides, so the enum is narrowed here before it is compared.
quint16 code(EDeviceCommands command)
{
    return quint16(command);
}

QString classText(EDeviceClasses device_class)
{
    return ZCore::EnumPrinter<EDeviceClasses>::toDisplayName(device_class);
}

// A name without a preset gives a default-constructed model instead of an error, so the family
// column of a data table has to hold a name that preset() knows.
FakeDeviceModel modelOf(const QString& family)
{
    const std::optional<FakeDeviceModel> model = FakeDeviceModel::preset(family);
    return model ? *model : FakeDeviceModel();
}

} // namespace

// Qt Test calls init() before and cleanup() after each data row, not just each function, so the
// members below start afresh for every row. Tests that need an instrument call plug() themselves;
// until then _instrument and _pty are null.
class TestMDevice : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    // Parented to the test object like the instrument, yet deleted explicitly in cleanup(): the
    // parent lives for the whole class, and an instrument of an earlier row must not stay around
    // for the next one.
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<DialogSpy> _dialogs;
    // What the device manager announced, in order.
    QStringList _events;
    // Context object for the connections to the singletons. Deleting it in cleanup() cuts them
    // all; otherwise each row would add another set of connections and one signal would be noted
    // in _events several times.
    QObject* _listener = nullptr;

    // Creates the instrument with its terminal and tells the port the path, but does not open the
    // port, which leaves room to inject faults or install handlers before the first request. A
    // second call within one test needs cleanup() first, because both pointers are overwritten.
    bool plug(const FakeDeviceModel& model)
    {
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        return true;
    }

    // Opens the port and waits for the start-up to finish.
    bool startUp()
    {
        // The spy is set up before the port opens, so no signal is missed. Its wait() answers true
        // only for a signal that arrives while it runs, which means the start-up must end from the
        // event loop and not inside open().
        QSignalSpy finished(device(), &MDevice::signalStartupFinished);
        link()->open(QString());
        return finished.wait(WAIT_MS);
    }

    // Opens the port and waits until it is closed again.
    bool startUpUntilClosed()
    {
        // For devices that are expected to lose the link. A start-up that succeeds leaves the port
        // open, and then this returns false after WAIT_MS.
        QSignalSpy closed(link(), &SerialPort::signalClosed);
        link()->open(QString());
        return closed.wait(WAIT_MS);
    }

    // Lists the codes in the order the instrument received them, resends included, so a count or a
    // prefix of the list shows what really went over the line.
    QVector<quint16> sentCommands() const
    {
        QVector<quint16> out;
        for (const FakeFrame& frame : _instrument->receivedFrames())
            out.append(frame.command);
        return out;
    }

    QStringList dialogTexts() const
    {
        QStringList out;
        for (const DialogSpy::BoxRequest& request : _dialogs->requests())
            out.append(request.text);
        return out;
    }

private slots:
    void initTestCase()
    {
        // The divisor is static and would carry over into test classes run later in the same
        // process, so cleanupTestCase() sets it back to 1. It is set here before any manager is
        // initialised.
        TLinkTiming::divisor = 10; // settle 15 ms, reply time-outs 1 s and more
        // Replies are read back from the QVariant arguments of a signal spy further down, which
        // needs the type registered beforehand.
        TDeviceReply::registerMetaType();
        TestSupport::ensureServicesInitialized();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QVERIFY(receiver()->init());
        QVERIFY(link()->init());
        QVERIFY(queue()->init());
        // Capturing starts after the other managers are set up, so the line looked for below can
        // only come from the init() call in between.
        TestSupport::LogCapture log;
        QVERIFY(device()->init());
        QVERIFY(log.contains(QtDebugMsg, "MDevice >> ZData::MDevice::init.."));
    }
    void cleanupTestCase() { TLinkTiming::divisor = 1; }

    // Also called by hand in the middle of optionsReachTheFamilyService(). The resets and the
    // clearing of _events come before the connections, so nothing caused by the resets is noted as
    // an event of the test.
    void init()
    {
        receiver()->reset();
        queue()->clear();
        device()->setDeviceInfo(TDeviceInfo());
        // With DEFAULT loaded beforehand, another class found active later must have been set by
        // the start-up under test.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _dialogs = std::make_unique<DialogSpy>();
        _events.clear();
        _listener = new QObject(this);
        // All three signals write into one list, so a test can compare the order as well as the
        // content: parameters first, then "parsed", then "finished".
        connect(device(), &MDevice::signalGotDeviceParam, _listener,
                [this](ZData::EDeviceOptions option) { _events << QStringLiteral("param %1").arg(quint32(option)); });
        connect(device(), &MDevice::signalFinishedParsingDeviceParams, _listener,
                [this] { _events << QStringLiteral("parsed"); });
        connect(device(), &MDevice::signalStartupFinished, _listener, [this] { _events << QStringLiteral("finished"); });
    }
    // The link is closed while the instrument and terminal still exist, and the queue and receiver
    // are emptied before anything is deleted. The terminal goes before the instrument, since it
    // was given a pointer to it. Deleting null is harmless, so tests that never called plug() end
    // here as well.
    void cleanup()
    {
        link()->close(true);
        queue()->clear();
        receiver()->reset();
        delete _listener;
        _listener = nullptr;
        _dialogs.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
    }

    // One row per device that is accepted into a class. An empty firmware or a null options string
    // keeps the preset's value; "events" is the exact announcement order, and "failed" lists the
    // options that must be reported as unreadable.
    void startupHandshake_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("options");
        QTest::addColumn<EDeviceClasses>("device_class");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("failed");

        const QString finished = QStringLiteral("finished");
        QTest::newRow("WBQ") << "wbq" << QString() << QString() << EDeviceClasses::VNA_WBQ
                             << QStringList{"param 1410", "param 1362", "param 1143", "parsed", finished}
                             << QStringList();
        // The parts of the version are weighed from the left: 1.3.0 passes although its patch is
        // 0, while 1.2.2 is turned away in startupAsDefault_data(). A check of the patch that
        // ignored the minor would refuse this row.
        QTest::newRow("WBQ newer minor, older patch")
            << "wbq" << "1.3.0" << QString() << EDeviceClasses::VNA_WBQ
            << QStringList{"param 1410", "param 1362", "param 1143", "parsed", finished} << QStringList();
        QTest::newRow("KHM") << "khm" << QString() << QString() << EDeviceClasses::KHM
                             << QStringList{"param 1410", "param 1347", "param 1143", "param 22185", "param 22191",
                                            "param 5404510", "parsed", finished}
                             << QStringList();
        // MYB devices report no options: parsing still ends once.
        QTest::newRow("MYB without options") << "myb" << QString() << QString() << EDeviceClasses::MYB
                                             << QStringList{"parsed", finished} << QStringList();
        // Of the five entries only SR and PR are read, which gives the two param events. BW with
        // its empty last item, X without a value and PC each fail with a warning, and the empty
        // entry between the two semicolons is passed over without one. A bad option does not stop
        // the start-up: "parsed" and "finished" still follow.
        QTest::newRow("WBQ odd options")
            << "wbq" << QString() << "SR=1000000,8800000000;;PR=4;BW=1,2,;X;PC=10" << EDeviceClasses::VNA_WBQ
            << QStringList{"param 1410", "param 1362", "parsed", finished}
            << QStringList{"[ BW ] = { 1, 2,  }", "[ X ] = { X }", "[ PC ] = { 10 }"};
    }
    void startupHandshake()
    {
        QFETCH(QString, family);
        QFETCH(QString, firmware);
        QFETCH(QString, options);
        QFETCH(EDeviceClasses, device_class);
        QFETCH(QStringList, events);
        QFETCH(QStringList, failed);

        FakeDeviceModel model = modelOf(family);
        if (!firmware.isEmpty())
            QVERIFY(model.setFirmwareText(firmware));
        // isNull() and not isEmpty(): a null string keeps the preset's options, whereas an empty
        // but non-null one would replace them.
        if (!options.isNull())
            model.options = options;
        QVERIFY(plug(model));
        TestSupport::LogCapture log;
        QVERIFY(startUp());

        const TDeviceInfo& info = device()->deviceInfo();
        QCOMPARE(info.id, model.idText());
        QCOMPARE(info.fulltype, model.type);
        QCOMPARE(info.type, model.type);
        QCOMPARE(info.state, EDeviceStates::MAINAPP);
        QCOMPARE(info.firmwareVersion.toString(), model.firmwareText());
        QCOMPARE(info.typeEntry.deviceClass, device_class);
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), device_class);
        QCOMPARE(_events, events);
        for (const QString& text : failed)
            QVERIFY2(log.contains(QtWarningMsg, "MDevice >> failed to parse device param: " + text), qPrintable(text));
        // Together with the loop above this pins the failures down: each expected one is logged,
        // and the count leaves no room for others. For rows with an empty list it means that
        // nothing failed.
        QCOMPARE(log.count(">> failed to parse device param: "), failed.size());
        QCOMPARE(_dialogs->count(), 0);
        // The analyzers' families go on with their own work.
        if (device_class == EDeviceClasses::VNA_WBQ)
            QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));
        if (device_class == EDeviceClasses::KHM)
            QVERIFY(TestSupport::pauseKhmSweepAfterStartup(WAIT_MS));
        // For the two analyzer classes the queue can be held to this only after the pause above,
        // since they queue work of their own once started. Other classes come here straight from
        // the start-up.
        QVERIFY(queue()->isEmpty());

        // One request at a time, each advancing the frame index by two; the
        // device's full type is known from the third request on.
        const QVector<FakeFrame> frames = _instrument->receivedFrames().mid(0, 4);
        // Only the first four frames are compared for every row, because the analyzers have sent
        // more by now. For the remaining classes the size check below shows that nothing followed.
        QCOMPARE(sentCommands().mid(0, 4),
                 (QVector<quint16>{code(EDeviceCommands::D_GET_DEVICE_ID), code(EDeviceCommands::D_GET_DEVICE_TYPE),
                                   code(EDeviceCommands::D_GET_FIRMWARE_VERSION),
                                   code(EDeviceCommands::D_GET_OPTIONS)}));
        if (device_class != EDeviceClasses::VNA_WBQ && device_class != EDeviceClasses::KHM)
            QCOMPARE(sentCommands().size(), 4);
        // The type arrives with the answer to the second request, so requests 0 and 1 still carry
        // 0xFFFF, and 2 and 3 carry the model's type.
        const quint16 fulltypes[] = {0xFFFF, 0xFFFF, model.type, model.type};
        for (int i = 0; i < frames.size(); ++i) {
            // Gives 0, 2, 4 and 6: the index starts from zero in each row even though the managers
            // live on. The cast gives both sides of the comparison the same type.
            QCOMPARE(frames[i].frameIndex, quint16(2 * i));
            QCOMPARE(frames[i].fulltype, fulltypes[i]);
            QCOMPARE(frames[i].argument, quint16(0));
            QVERIFY(frames[i].payload.isEmpty());
        }

        QVERIFY(log.contains(QtInfoMsg, "MDevice >> startup CQ enqueued: [ID, TYPE, FW, VERIFY]"));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> Device ID set to: " + model.idText()));
        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("MDevice >> Device fulltype: %1, class: %2")
                                            .arg(model.type)
                                            .arg(classText(device_class))));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> Firmware version: " + model.firmwareText()));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> device info:" + info.toString()));
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> setting active preset: " + classText(device_class)));
        QVERIFY(log.contains(QtDebugMsg, "MDevice >> Sending actual version to server (async)..."));
        QVERIFY(log.contains(QtDebugMsg, "MDevice >> Requesting firmware update (async)..."));
        QVERIFY(log.contains(QtDebugMsg, "MDevice >> Checking for actual version (async)..."));
    }

    // The parsed options end up in the service of the device's family.
    void optionsReachTheFamilyService()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        QVERIFY(startUp());
        // The getters return optionals, so comparing with a filled std::optional checks in one
        // step that a value was reported and that it is the right one.
        const ZData::WBQ::SWBQDeviceParams* wbq = ZData::WBQ::SWBQDeviceParams::instance();
        QCOMPARE(wbq->getScanRangeMin(), std::optional<quint64>(1000000u));
        // 8800000000 does not fit into 32 bits; a narrower type anywhere between the option text
        // and this getter would show up here.
        QCOMPARE(wbq->getScanRangeMax(), std::optional<quint64>(8800000000u));
        QCOMPARE(wbq->getPresetsCount(), std::optional<quint32>(4u));
        QCOMPARE(wbq->getBandwidths(), (QVector<float>{100.f, 1000.f, 10000.f, 100000.f}));
        // Qt Test runs these two only around the whole function, so they are called by hand to
        // give the second family a fresh instrument, link, queue and receiver.
        cleanup();
        init();

        QVERIFY(plug(FakeDeviceModel::khm()));
        QVERIFY(startUp());
        const ZData::KHM::SKHMDeviceParams* khm = ZData::KHM::SKHMDeviceParams::instance();
        QCOMPARE(khm->getScanRangeMin(), std::optional<quint64>(24000000u));
        QCOMPARE(khm->getScanRangeMax(), std::optional<quint64>(12000000000u));
        QCOMPARE(khm->getBandwidths(), (QVector<float>{10000.f, 30000.f, 100000.f, 300000.f, 1000000.f}));
        QCOMPARE(khm->getRFInputs(), (QVector<qint8>{0, 10, 20, 30}));
        QCOMPARE(khm->getRFOutputs(), (QVector<qint8>{0, -4, -8, -14}));
        QVERIFY(khm->isMultiScan());
        // Leaving the family drops what the device reported.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // The values are gone as soon as loadPreset() returns, with no event loop in between. An
        // empty list and an empty optional both mean that nothing is reported.
        QVERIFY(khm->getRFOutputs().isEmpty());
        QVERIFY(!khm->getScanRangeMin());
    }

    // Devices whose handshake completes but which get no class of their own. A type of -1 and an
    // empty firmware keep the preset's values, and an empty dialog_id means that the user is told
    // nothing.
    void startupAsDefault_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bootloader");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<EDeviceStates>("state");
        QTest::addColumn<QString>("dialog_id");

        const QString too_old = QStringLiteral("ql_device_firmware_version_update_required");
        QTest::newRow("bootloader") << "wbq" << true << -1 << QString() << EDeviceStates::BOOTLOADER << QString();
        // No class, so no firmware to require.
        QTest::newRow("bootloader, old firmware")
            << "khm" << true << -1 << "0.0.1" << EDeviceStates::BOOTLOADER << QString();
        QTest::newRow("unknown type") << "wbq" << false << 555 << QString() << EDeviceStates::MAINAPP << QString();
        QTest::newRow("firmware patch too old")
            << "wbq" << false << -1 << "1.2.2" << EDeviceStates::MAINAPP << too_old;
        QTest::newRow("firmware major too old")
            << "khm" << false << -1 << "0.9.9" << EDeviceStates::MAINAPP << too_old;
    }
    // In each row the start-up finishes, the DEFAULT preset becomes active and the options are
    // never asked for. The rows differ in the reported state, the log lines and whether a warning
    // is shown.
    void startupAsDefault()
    {
        QFETCH(QString, family);
        QFETCH(bool, bootloader);
        QFETCH(int, type);
        QFETCH(QString, firmware);
        QFETCH(EDeviceStates, state);
        QFETCH(QString, dialog_id);

        FakeDeviceModel model = modelOf(family);
        model.bootloader = bootloader;
        if (type >= 0)
            model.type = quint16(type);
        if (!firmware.isEmpty())
            QVERIFY(model.setFirmwareText(firmware));
        QVERIFY(plug(model));
        // init() has already loaded DEFAULT, so without this switch the check of the active class
        // below would hold even if the start-up did nothing.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_JNX); // anything but DEFAULT
        TestSupport::LogCapture log;
        QVERIFY(startUp());

        const TDeviceInfo& info = device()->deviceInfo();
        QCOMPARE(info.id, model.idText());
        QCOMPARE(info.fulltype, model.fulltype());
        QCOMPARE(info.type, model.type);
        QCOMPARE(info.state, state);
        QCOMPARE(info.typeEntry.deviceClass, EDeviceClasses::DEFAULT);
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::DEFAULT);
        QCOMPARE(_events, QStringList{"finished"});
        QVERIFY(!sentCommands().contains(code(EDeviceCommands::D_GET_OPTIONS)));
        // Id, type and firmware version, each once. The class is settled after the third reply,
        // and without one there is no fourth request.
        QCOMPARE(sentCommands().size(), 3);
        if (dialog_id.isEmpty()) {
            QCOMPARE(_dialogs->count(), 0);
        } else {
            // The expected text goes through qtTrId() as well, so the check holds with any
            // translation loaded, and also with none, when the id itself is returned.
            QCOMPARE(dialogTexts(), QStringList{qtTrId(qPrintable(dialog_id))});
            QCOMPARE(_dialogs->last().icon, QMessageBox::Warning);
            QVERIFY(!_dialogs->last().modal);
        }
        // A device in its bootloader has no class whatever its type says.
        QCOMPARE(log.contains(QtInfoMsg, "MDevice >> Device fulltype: "), !bootloader);
        // Comparing contains() with the flag checks both directions: the line must be there for a
        // bootloader and must be missing for any other device. The next check is its mirror image.
        QCOMPARE(log.contains(QtDebugMsg, "MDevice >> Requesting actual version from server (async) for bootloader..."),
                 bootloader);
        QCOMPARE(log.contains(QtDebugMsg, "MDevice >> Sending actual version to server (async)..."), !bootloader);
        QVERIFY(queue()->isEmpty());
    }

    void optionsAreNotAskedOutsideTheMainApplication()
    {
        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.bootloader = true;
        QVERIFY(plug(model));
        QVERIFY(startUp());
        // With the frames of the handshake dropped, the last check of this test can simply ask for
        // an empty list.
        _instrument->clearReceivedFrames();

        TestSupport::LogCapture log;
        queue()->pushBare(EDeviceCommands::D_GET_OPTIONS, false);
        QVERIFY(queue()->isEmpty()); // finished at once
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> device is NOT in 'app' state => nothing to do with command: "
                                           "EDeviceCommands::D_GET_OPTIONS"));
        // A frame takes a moment to cross the terminal and is read from the event loop, so an
        // empty list means something only after this short wait.
        QTest::qWait(20);
        QVERIFY(_instrument->receivedFrames().isEmpty());
    }

    // A device answering with the id it was flagged with keeps the flag
    // until the end of its start-up; another device clears it at once.
    void rebootFlagFollowsTheDeviceId_data()
    {
        QTest::addColumn<bool>("same_id");
        QTest::newRow("same id") << true;
        QTest::newRow("another id") << false;
    }
    // The flag is sampled in the middle of the start-up, because its final value is 0 in both rows
    // and cannot tell them apart.
    void rebootFlagFollowsTheDeviceId()
    {
        QFETCH(bool, same_id);
        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.bootloader = true;
        QVERIFY(plug(model));
        TDeviceInfo flagged;
        flagged.id = same_id ? model.idText() : QStringLiteral("1-2-3");
        flagged.rebootFlag = 1;
        // Has to come after init(), which stores an empty device info, and before the port opens,
        // because the id reply is compared with the id stored here.
        device()->setDeviceInfo(flagged);

        // Starts at -1 so that a preset switch that never happens fails the comparison instead of
        // passing for a cleared flag.
        int flag_at_preset_switch = -1;
        connect(AppConfigurator::instance(), &AppConfigurator::signalChangingPreset, _listener,
                [&] { flag_at_preset_switch = device()->deviceInfo().rebootFlag; });
        QVERIFY(startUp());
        // The preset changes after the id reply and before the end of the start-up. By then
        // another id has already brought the flag to 0, while the same id still shows 1.
        QCOMPARE(flag_at_preset_switch, same_id ? 1 : 0);
        QCOMPARE(int(device()->deviceInfo().rebootFlag), 0); // taken by the start-up
    }

    // Replies that arrive undamaged but say too little. A fulltype of -1 leaves the reply's header
    // as it is; 0xFFFF, which requests carry while the type is unknown, leaves the type query
    // unanswered in substance. An empty warning means that no extra log line is checked.
    void startupRefused_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("fulltype");
        QTest::addColumn<QString>("dialog_id");
        QTest::addColumn<QString>("warning");

        QTest::newRow("short id") << code(EDeviceCommands::D_GET_DEVICE_ID) << QByteArray(8, '\1') << -1
                                  << "ql_device_startup_missing_id" << "MDevice >> D_GET_DEVICE_ID: reply too short (8)";
        QTest::newRow("no type") << code(EDeviceCommands::D_GET_DEVICE_TYPE) << QByteArray() << 0xFFFF
                                 << "ql_device_startup_missing_type_or_state" << QString();
        QTest::newRow("short firmware version")
            << code(EDeviceCommands::D_GET_FIRMWARE_VERSION) << QByteArray(4, '\1') << -1
            << "ql_device_startup_missing_firmware_version"
            << "MDevice >> D_GET_FIRMWARE_VERSION: reply too short (4)";
    }
    void startupRefused()
    {
        QFETCH(quint16, command);
        QFETCH(QByteArray, payload);
        QFETCH(int, fulltype);
        QFETCH(QString, dialog_id);
        QFETCH(QString, warning);

        QVERIFY(plug(FakeDeviceModel::wbq()));
        // makeReply() builds the reply to match the request, so it is refused for its content and
        // not for a reception error. The captures are by value because the handler stays with the
        // instrument until cleanup(), after this function's locals are gone.
        _instrument->setCommandHandler(command, [=](FakeInstrument& instrument, const FakeFrame& request) {
            FakeFrame reply = instrument.makeReply(request, payload);
            if (fulltype >= 0)
                reply.fulltype = quint16(fulltype);
            return std::optional<FakeFrame>(reply);
        });
        TestSupport::LogCapture log;
        QVERIFY(startUpUntilClosed());

        QVERIFY(!link()->isOpen());
        QVERIFY(queue()->isEmpty());
        // Not even "finished" is noted: whoever waits for the end of the start-up hears nothing of
        // a refused device, only the port reports that it closed.
        QVERIFY(_events.isEmpty());
        QCOMPARE(dialogTexts(), QStringList{qtTrId(qPrintable(dialog_id))});
        if (!warning.isEmpty())
            QVERIFY(log.contains(QtWarningMsg, warning));
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> device refused at start-up. Disconnecting.."));
        QVERIFY(!sentCommands().contains(code(EDeviceCommands::D_GET_OPTIONS)));
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::DEFAULT);
    }

    // A failed reception repeats the request through an urgent resend
    // element, also for requests without payload. Where the instrument may
    // still answer the request given up on (no reply in time, or a reply to
    // another request), the next request waits for an exchange that brings
    // it back in step: a device-type query whose answer comes after every
    // reply owed.
    void resendAfterReceptionError_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<EStates>("state");
        QTest::addColumn<bool>("out_of_step");
        // A damaged reply is still a reply: the instrument owes nothing more, so the resend alone
        // is enough and no extra type query is expected.
        QTest::newRow("bad CRC") << Fault::BadCrc << EStates::E_PACKET_FAILED << false;
        QTest::newRow("bad header checksum") << Fault::BadHeaderChecksum << EStates::E_HEADER_FAILED << false;
        QTest::newRow("wrong command") << Fault::WrongCommand << EStates::E_COMMAND_MISMATCH << true;
        QTest::newRow("no reply") << Fault::Silence << EStates::E_REPLY_TIMEOUT << true;
    }
    void resendAfterReceptionError()
    {
        QFETCH(Fault, fault);
        QFETCH(EStates, state);
        QFETCH(bool, out_of_step);

        const FakeDeviceModel model = FakeDeviceModel::khm();
        QVERIFY(plug(model));
        // A single fault set before the port opens, so it strikes the reply to the first id
        // request and the resend is answered normally.
        _instrument->injectFault(fault);
        TestSupport::LogCapture log;
        QVERIFY(startUp());

        QCOMPARE(device()->deviceInfo().id, model.idText());
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::KHM);
        QVERIFY(TestSupport::pauseKhmSweepAfterStartup(WAIT_MS));
        QVector<quint16> expected{code(EDeviceCommands::D_GET_DEVICE_ID), code(EDeviceCommands::D_GET_DEVICE_ID),
                                  code(EDeviceCommands::D_GET_DEVICE_TYPE),
                                  code(EDeviceCommands::D_GET_FIRMWARE_VERSION),
                                  code(EDeviceCommands::D_GET_OPTIONS)};
        // Without this the list reads id, id, type, firmware, options. Out of step it becomes id,
        // id, type, type, firmware, options: the first type query only brings both sides together,
        // the second is the start-up's own.
        if (out_of_step)
            expected.insert(2, code(EDeviceCommands::D_GET_DEVICE_TYPE));
        QCOMPARE(sentCommands().mid(0, expected.size()), expected);
        QCOMPARE(log.contains(QtWarningMsg, "MDevice >> bringing the device back in step before: EDeviceCommands::D_GET_DEVICE_TYPE"),
                 out_of_step);
        const QVector<FakeFrame>& frames = _instrument->receivedFrames();
        QVERIFY(frames[1].frameIndex != frames[0].frameIndex); // a new header
        QCOMPARE(log.count(">> error in received packet: "), 1);
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> error in received packet: "
                                               + ZCore::EnumPrinter<EStates>::toString(state)));
        QCOMPARE(_dialogs->count(), 0);
        QVERIFY(queue()->isEmpty());
    }

    // The fault is injected exactly as often as it takes to use up the resends of one request, so
    // the link must end on the third bad reply and not before.
    void thirdFailureInARowDisconnects()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        _instrument->injectFault(Fault::BadCrc, 3);
        TestSupport::LogCapture log;
        QVERIFY(startUpUntilClosed());

        QVERIFY(!link()->isOpen());
        QVERIFY(queue()->isEmpty());
        // Two, not three: the first two bad replies are each logged and followed by a resend,
        // while the third finds the limit reached and logs the disconnect instead. That makes
        // three requests with two error lines.
        QCOMPARE(log.count(">> error in received packet: "), 2);
        QCOMPARE(sentCommands().count(code(EDeviceCommands::D_GET_DEVICE_ID)), 3);
        QVERIFY(log.contains(QtWarningMsg, "MDevice >> limit of resends is exceeded. Disconnecting.."));
        // The link ends at once: the rest of the start-up is never asked,
        // and the user hears of a lost link, not of a refused start-up.
        QCOMPARE(sentCommands(), QVector<quint16>(3, code(EDeviceCommands::D_GET_DEVICE_ID)));
        QVERIFY(dialogTexts().isEmpty());
        QVERIFY(_events.isEmpty());
    }

    // Each row switches on exactly one cause: a short id reply, three damaged replies or the
    // user's disconnect. The empty reply, the zero and the false turn the other causes off.
    void stoppedAnsweringOnlyWhenTheResendsRanOut_data()
    {
        QTest::addColumn<QByteArray>("id_reply"); // empty: the model's own
        QTest::addColumn<int>("bad_crcs");
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("stopped_answering");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refused start-up") << QByteArray(8, '\1') << 0 << false << 0
                                          << "MDevice >> device refused at start-up. Disconnecting..";
        QTest::newRow("third failure in a row") << QByteArray() << 3 << false << 1
                                                << "MDevice >> limit of resends is exceeded. Disconnecting..";
        QTest::newRow("user's disconnect") << QByteArray() << 0 << true << 0
                                           << "MDevice >> disconnect asked for by the user. Disconnecting..";
    }
    // Each closes the link and logs its own cause; only an instrument whose
    // resends ran out is said to have stopped answering (a refused one did
    // answer).
    void stoppedAnsweringOnlyWhenTheResendsRanOut()
    {
        QFETCH(QByteArray, id_reply);
        QFETCH(int, bad_crcs);
        QFETCH(bool, user);
        QFETCH(int, stopped_answering);
        QFETCH(QString, logged);
        QVERIFY(plug(FakeDeviceModel::wbq()));
        if (!id_reply.isEmpty())
            _instrument->setCommandHandler(code(EDeviceCommands::D_GET_DEVICE_ID),
                                           [=](FakeInstrument& instrument, const FakeFrame& request) {
                                               return std::optional<FakeFrame>(instrument.makeReply(request, id_reply));
                                           });
        if (bad_crcs > 0)
            _instrument->injectFault(Fault::BadCrc, bad_crcs);
        QSignalSpy stopped(device(), &MDevice::signalDeviceStoppedAnswering);
        TestSupport::LogCapture log;
        // The user's disconnect needs a link that is up, so this row first completes the start-up.
        // In the other two rows the link closes during the start-up, and waiting for its end would
        // run into the time limit.
        if (user) {
            QVERIFY(startUp());
            QSignalSpy closed(link(), &SerialPort::signalClosed);
            device()->sendDisconnect();
            // The port may close inside sendDisconnect() or later from the event loop. wait() sees
            // only signals that arrive while it runs, so the spy is looked at first.
            QVERIFY(!closed.isEmpty() || closed.wait(WAIT_MS));
        } else {
            QVERIFY(startUpUntilClosed());
        }
        // Whatever the start-up left in the queue has run by now.
        QTRY_VERIFY_WITH_TIMEOUT(queue()->isEmpty(), WAIT_MS);
        QVERIFY(!link()->isOpen());
        QCOMPARE(stopped.count(), stopped_answering);
        QVERIFY2(log.contains(QtWarningMsg, logged), qPrintable(log.texts().join(QLatin1Char('\n'))));
    }

    // Entries of "releases" are indices into the array of holders, and "ready_after" counts
    // releases, those without effect included. Zero means ready as soon as the start-up finishes.
    void readyOnceTheStartupAndWhatItHeldAreDone_data()
    {
        QTest::addColumn<int>("holders"); // held while the start-up finishes
        QTest::addColumn<QList<int>>("releases"); // holders let go in turn; -1: one that held nothing
        QTest::addColumn<int>("ready_after"); // releases before the device is ready
        QTest::newRow("nothing held") << 0 << QList<int>{} << 0;
        QTest::newRow("one holder") << 1 << QList<int>{0} << 1;
        QTest::newRow("two holders, let go in turn") << 2 << QList<int>{1, 0} << 2;
        // The release by an object that holds nothing changes nothing, so the device becomes ready
        // with the second entry and not the first.
        QTest::newRow("let go by one that held nothing") << 1 << QList<int>{-1, 0} << 2;
        // Holds are kept per object, not as a bare number: a counter would reach zero at the
        // second release and announce ready while holder 1 still holds.
        QTest::newRow("one holder let go twice") << 2 << QList<int>{0, 0, 1} << 3;
    }
    // What the services still read and restore after the handshake holds
    // the device back from ready; it is said ready once, when the last
    // holder lets go, and a hold once ready is no hold.
    void readyOnceTheStartupAndWhatItHeldAreDone()
    {
        QFETCH(int, holders);
        QFETCH(QList<int>, releases);
        QFETCH(int, ready_after);
        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.type = 555; // no class, so no service of ours holds anything
        QVERIFY(plug(model));
        // The size limits the table: at most two holders, and release indices of 0 or 1. "scope"
        // is declared last and so destroyed first, which ends the connection before the holders it
        // refers to go away.
        QObject held[2];
        QObject stranger;
        QObject scope;
        // The services take their holds while they take the signal.
        connect(device(), &MDevice::signalStartupFinished, &scope, [&] {
            for (int i = 0; i < holders; ++i)
                device()->holdReady(&held[i]);
        });
        QSignalSpy ready(device(), &MDevice::signalDeviceReady);
        QVERIFY(startUp());
        // The holds are taken inside the handler of signalStartupFinished, so readiness is already
        // decided when startUp() returns: announced at once without holders, withheld otherwise.
        QCOMPARE(ready.count(), ready_after == 0 ? 1 : 0);
        QCOMPARE(device()->isDeviceReady(), ready_after == 0);
        for (int i = 0; i < releases.size(); ++i) {
            device()->releaseReady(releases.at(i) < 0 ? &stranger : &held[releases.at(i)]);
            // After pass i there have been i + 1 releases. With {1, 0} and ready_after 2 the spy
            // holds 0 signals after the first pass and 1 after the second; it must never go beyond
            // 1.
            QCOMPARE(ready.count(), i + 1 >= ready_after ? 1 : 0);
            QCOMPARE(device()->isDeviceReady(), i + 1 >= ready_after);
        }

        device()->holdReady(&held[0]);
        QVERIFY(device()->isDeviceReady());
        device()->releaseReady(&held[0]);
        QCOMPARE(ready.count(), 1);

        QSignalSpy closed(link(), &SerialPort::signalClosed);
        link()->close(true);
        // Checked without waiting, because close(true) emits the signal before it returns.
        QVERIFY(!closed.isEmpty());
        QVERIFY(!device()->isDeviceReady());
    }

    // A link closed while a start-up holds drops its holds: the next
    // link's start-up is ready as soon as what it holds is done.
    void holdsEndWithTheirLink()
    {
        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.type = 555;
        QVERIFY(plug(model));
        QObject held;
        QObject scope;
        // The connection serves both links; this flag makes only the first start-up take a hold.
        bool hold = true;
        connect(device(), &MDevice::signalStartupFinished, &scope, [&] {
            if (hold)
                device()->holdReady(&held);
        });
        QSignalSpy ready(device(), &MDevice::signalDeviceReady);
        QVERIFY(startUp());
        QVERIFY(!device()->isDeviceReady());
        link()->close(true);

        hold = false;
        // The same instrument and terminal serve the second link, so the instrument's side is
        // reset before the port opens again.
        _instrument->resetLink();
        QVERIFY(startUp());
        // The first link was closed before it became ready, so the one signal counted here belongs
        // to the second.
        QCOMPARE(ready.count(), 1);
        QVERIFY(device()->isDeviceReady());
        // The hold of the link before is gone with it.
        device()->releaseReady(&held);
        QCOMPARE(ready.count(), 1);
    }

    void requestsWithoutLinkAreDropped()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        QVERIFY(!link()->isOpen());
        // A dropped request must leave no trace, so the frame index and the awaited command are
        // noted for comparison. A receiver left waiting would expect an answer to a frame that was
        // never sent.
        const quint16 index = TCommandHeader::currentFrameIndex();
        const quint16 awaited = receiver()->awaitedCommand();
        TestSupport::LogCapture log;

        device()->sendRequest(EDeviceCommands::DA_GET_SCAN_DATA, QByteArray("\x01\x02", 2), 1);
        // Comparing the whole list of warnings fixes their number and order as well as their text;
        // the frame index in the first one is the unchanged current index.
        QCOMPARE(log.texts(QtWarningMsg),
                 (QStringList{QStringLiteral("MDevice [ %1 ] >> tried to sendRequest: EDeviceCommands::DA_GET_SCAN_DATA")
                                  .arg(index),
                              "MDevice >> no transport is open (serial closed and TCP not connected)"}));
        QCOMPARE(receiver()->state(), EStates::FREE);
        QCOMPARE(receiver()->awaitedCommand(), awaited);
        QCOMPARE(TCommandHeader::currentFrameIndex(), index);

        log.clear();
        device()->sendRequestNoReply(EDeviceCommands::D_KEEP_ALIVE, QByteArray(), 0);
        // Unlike sendRequest(), a request without reply is dropped without a single log line when
        // there is no link.
        QVERIFY(log.texts().isEmpty());
        QCOMPARE(TCommandHeader::currentFrameIndex(), index);

        device()->initStartup();
        QVERIFY(log.contains(QtInfoMsg, "MDevice >> postpone startup: no transport open"));
        QVERIFY(queue()->isEmpty());
        QTest::qWait(20);
        QVERIFY(_instrument->receivedFrames().isEmpty());
    }

    void keepAliveLeavesTheReceiverAlone()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        QVERIFY(startUp());
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));
        _instrument->clearReceivedFrames();
        const quint16 index = TCommandHeader::currentFrameIndex();
        const quint16 awaited = receiver()->awaitedCommand();

        QSignalSpy received(_instrument, &FakeInstrument::signalFrameReceived);
        device()->sendRequestNoReply(EDeviceCommands::D_KEEP_ALIVE, QByteArray(), 0);
        // Looked at right after the call, before the event loop runs, so it shows that sending
        // alone does not make the receiver wait for anything.
        QCOMPARE(receiver()->state(), EStates::FREE);
        QCOMPARE(receiver()->awaitedCommand(), awaited);
        QVERIFY(received.wait(WAIT_MS));
        const FakeFrame frame = _instrument->receivedFrames().value(0);
        QCOMPARE(frame.command, code(EDeviceCommands::D_KEEP_ALIVE));
        // One step, where startupHandshake() sees two from one request to the next. The cast lets
        // the sum wrap from 65535 to 0 as a 16-bit index does.
        QCOMPARE(frame.frameIndex, quint16(index + 1));
        QCOMPARE(frame.fulltype, quint16(100));
    }

    // Family requests go out through their payload callbacks; their replies
    // come back to whoever runs at the head, also after a resend.
    void familyRepliesAreHandedOn()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        QVERIFY(startUp());
        QVERIFY(TestSupport::pauseWbqSweepAfterStartup(WAIT_MS));
        _instrument->clearReceivedFrames();
        _instrument->setCommandHandler(code(EDeviceCommands::DA_GET_SCAN_DATA),
                                       [](FakeInstrument& instrument, const FakeFrame& request) {
                                           return std::optional<FakeFrame>(
                                               instrument.makeReply(request, QByteArray("points")));
                                       });
        // The first reply to the scan request arrives damaged, so the data gets through on the
        // resend. That is why two frames are sent below while the reply is announced only once.
        _instrument->injectFault(Fault::BadCrc);

        QSignalSpy replies(device(), &MDevice::signalExternalProcessDeviceReply);
        // The length is given explicitly because the third byte is zero; built from the bare
        // literal, the array would end after two bytes.
        const QByteArray payload("\x05\x02\x00\x01", 4);
        // The callback owns a copy of the payload and takes command and argument from the header
        // it is handed. The 2 passed here is what both frames show as their argument further down.
        queue()->pushCommand(
            EDeviceCommands::DA_GET_SCAN_DATA,
            [payload](const TCommandHeader& header) {
                MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, header.argument());
            },
            2, false);
        QVERIFY(replies.wait(WAIT_MS));
        QCOMPARE(replies.size(), 1);

        auto* element = replies[0][0].value<CommandQueueElem*>();
        QVERIFY(element);
        QCOMPARE(element, queue()->head()); // not finished: that is the family's part
        // The element at the head is the resend, not the original request: its argument holds the
        // receiver state that caused it, while the header of the reply names the command that was
        // really answered.
        QCOMPARE(element->header().command(), code(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(element->header().argument(), quint16(EStates::E_PACKET_FAILED));
        const TDeviceReply reply = replies[0][1].value<TDeviceReply>();
        QCOMPARE(reply.header.command(), code(EDeviceCommands::DA_GET_SCAN_DATA));
        QCOMPARE(reply.data, QByteArray("points"));

        const QVector<FakeFrame>& frames = _instrument->receivedFrames();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[1].command, frames[0].command);
        QCOMPARE(frames[1].payload, payload);
        QCOMPARE(frames[1].argument, quint16(2));
        QCOMPARE(frames[0].payload, payload);
        QVERIFY(frames[1].frameIndex != frames[0].frameIndex);

        // Here the test stands in for the family's service, which has to end the element itself;
        // until then it stays at the head of the queue. The element pointer is not used after this
        // line.
        emit element->signalFinishedWork(true);
        QVERIFY(queue()->isEmpty());

        // Outside the queue a reply has no running element.
        device()->sendRequest(EDeviceCommands::DA_GET_SCAN_DATA, payload, 0);
        QVERIFY(replies.wait(WAIT_MS));
        // A listener has to expect null here: replies to requests sent directly are announced in
        // the same way, only without an element to finish.
        QCOMPARE(replies[1][0].value<CommandQueueElem*>(), static_cast<CommandQueueElem*>(nullptr));
    }

    // Commands pushed without callback that the manager does not own are
    // announced to whoever carries them out, and finished by them.
    void foreignCommandsAreHandedOn()
    {
        QSignalSpy prepared(device(), &MDevice::signalExternalPrepareProcessData);
        queue()->pushBare(EDeviceCommands::F_READ_CALIB_RANGE, false);
        queue()->pushServerCommand(EDeviceCommands::S_GET_ACTUAL_VERSION, false);
        // Two commands were pushed but only one is announced; the second waits until the first is
        // finished.
        QCOMPARE(prepared.size(), 1);
        auto* first = prepared[0][0].value<CommandQueueElem*>();
        QCOMPARE(first, queue()->head());
        QCOMPARE(first->header().command(), code(EDeviceCommands::F_READ_CALIB_RANGE));

        // Finishing the first element starts the second within this emit, so its announcement is
        // already there on the next line without any waiting.
        emit first->signalFinishedWork(true);
        QCOMPARE(prepared.size(), 2);
        auto* second = prepared[1][0].value<CommandQueueElem*>();
        QCOMPARE(second->header().command(), code(EDeviceCommands::S_GET_ACTUAL_VERSION));
        QVERIFY(second->isServerCommand());
        // The second element is left running; cleanup() empties the queue.
        QCOMPARE(second, queue()->head());
    }

    // Each row gives the running command, the code in the reply and the request that the reply
    // belongs to. A command is finished only by an outcome of its own request, be it an answer or
    // a final failure.
    void serverRepliesFinishTheirCommand_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<int>("reply_code");
        QTest::addColumn<int>("request_code");
        QTest::addColumn<bool>("finishes");

        const quint16 update = code(EDeviceCommands::S_GET_UPDATE);
        const quint16 version = code(EDeviceCommands::S_GET_ACTUAL_VERSION);
        const quint16 report = code(EDeviceCommands::S_UPDATE_ACTUAL_VERSION);
        const quint16 clear = code(EDeviceCommands::S_CLEAR_UPDATE_CACHE);
        // Server codes are kept as int because the columns also hold values outside the named
        // codes, such as 42 for an unknown error and -1 for no request.
        const int get_update = int(EServerCommands::GET_UPDATE);
        const int get_version = int(EServerCommands::GET_ACTUAL_VERSION);
        const int send_version = int(EServerCommands::SEND_ACTUAL_VERSION);
        // The reply code differs from the request here, so the running update can be recognised
        // only through request_code.
        QTest::newRow("update not available")
            << update << int(EServerCommands::E_UPDATE_NOT_AVAILABLE) << get_update << true;
        QTest::newRow("binary not found") << update << int(EServerCommands::E_BIN_NOT_FOUND) << get_update << true;
        QTest::newRow("got update") << update << get_update << get_update << true;
        QTest::newRow("version reply, update running") << update << get_version << get_version << false;
        QTest::newRow("got version") << version << get_version << get_version << true;
        QTest::newRow("update reply, version running") << version << get_update << get_update << false;
        QTest::newRow("sent version, update running") << update << send_version << send_version << false;
        QTest::newRow("no reply yet") << version << int(EServerCommands::UNDEFINED) << -1 << false;
        // Requests that failed for good: nothing else would finish them.
        QTest::newRow("lost connection, version")
            << version << int(EServerCommands::E_LOST_CONNECTION) << get_version << true;
        QTest::newRow("time-out, update") << update << int(EServerCommands::E_REQUEST_TIMEOUT) << get_update << true;
        QTest::newRow("server error, update") << update << int(EServerCommands::E_SIGNATURE) << get_update << true;
        QTest::newRow("unknown server error, version") << version << 42 << get_version << true;
        // The failed request is GET_UPDATE, which the cache clearing is not tied to, so it goes on
        // running.
        QTest::newRow("time-out, cache clearing")
            << clear << int(EServerCommands::E_REQUEST_TIMEOUT) << get_update << false;
        // The failure of another request in flight leaves the running one alone.
        QTest::newRow("lost version report, update running")
            << update << int(EServerCommands::E_LOST_CONNECTION) << send_version << false;
        QTest::newRow("time-out of an update, version running")
            << version << int(EServerCommands::E_REQUEST_TIMEOUT) << get_update << false;
        QTest::newRow("version reported") << report << send_version << send_version << true;
        QTest::newRow("version report lost") << report << int(EServerCommands::E_LOST_CONNECTION) << send_version
                                             << true;
    }
    void serverRepliesFinishTheirCommand()
    {
        QFETCH(quint16, command);
        QFETCH(int, reply_code);
        QFETCH(int, request_code);
        QFETCH(bool, finishes);
        // The function is static and works on plain values, so the table needs neither a link nor
        // an instrument.
        QCOMPARE(MDevice::isFinishedByServerReply(command, reply_code, request_code), finishes);
    }
};

TESSALY_TEST_CLASS(TestMDevice)
#include "tst_MDevice.moc"
