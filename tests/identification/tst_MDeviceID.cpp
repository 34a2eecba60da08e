/*
 * Runs the device search against fake instruments on pseudo-terminals, with a fake list of serial
 * ports in place of the system's. The manager scans in passes: it probes the ports that qualify,
 * announces the devices that answer and removes those not found for a while. init() writes these
 * signals into one list of events, and the helpers cut that list into passes, so the tests can
 * check in which pass something happened. Manager and link are shared by all tests, so cleanup()
 * has to stop them and empty the device table before the next test.
 */
#include "core/managers/MDeviceID.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dmi/IDDeviceInfo.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeSerialPortLister.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QScopeGuard>
#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using ZData::EDeviceClasses;
using ZData::MDeviceID;
using ZData::TLinkTiming;
using ZData::DM::SerialPort;
using ZData::DMI::IDDeviceInfo;
using ZData::DMI::TSerialPortRecord;
using TestSupport::DialogSpy;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeSerialPortLister;
namespace Cmd = TestSupport::FakeCommands;

// Needed for the port column of the qualification table.
Q_DECLARE_METATYPE(TSerialPortRecord)

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Shortens the link times for the tests: the 500 ms between passes would be 2000 ms with a divisor
// of 1.
constexpr int DIVISOR = 4;

// One object for all tests, so its table and its scanning state outlive a single test.
MDeviceID* manager()
{
    return MDeviceID::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

TSerialPortRecord record(const QString& name, quint16 vendor, quint16 product, const QString& maker, bool busy = false)
{
    TSerialPortRecord port;
    port.portName = name;
    port.vendorId = vendor;
    port.productId = product;
    port.manufacturer = maker;
    port.busy = busy;
    return port;
}

// Only the first part of the id differs between models. Two calls with the same number give two
// instruments with one id, which the twins below rely on.
FakeDeviceModel modelWithId(quint32 first)
{
    FakeDeviceModel model = FakeDeviceModel::wbq();
    model.id = {first, 2, 3};
    return model;
}

} // namespace

class TestMDeviceID : public QObject {
    Q_OBJECT

    struct Device {
        // Copies of a Device share these objects. They belong to the list in _devices, and
        // cleanup() deletes them.
        FakeInstrument* instrument = nullptr;
        FakeInstrumentPty* pty = nullptr;
        QString path() const { return pty->slavePath(); }
        // True as soon as a frame has arrived, answered or not, so it also shows a probe that
        // found nobody willing to reply.
        bool asked() const { return !instrument->receivedFrames().isEmpty(); }
    };

    QList<Device> _devices;
    std::unique_ptr<FakeSerialPortLister> _lister;
    std::unique_ptr<DialogSpy> _dialogs;
    // The context of the signal connections. Deleting it ends them all at once.
    QObject* _listener = nullptr;
    // "scan", "found <id> <port>", "gone <id> <port>", in order.
    QStringList _events;

    Device plug(const FakeDeviceModel& model)
    {
        // The manager does not learn of this instrument until its path is also added to the
        // lister. Tests use that to list a working instrument under wrong ids.
        Device device;
        device.instrument = new FakeInstrument(model, this);
        device.pty = new FakeInstrumentPty(device.instrument, this);
        // Failing to open gives only a warning here; the test then fails on its own checks, with
        // this line in the log to explain it.
        if (!device.pty->open())
            qWarning("cannot open a pseudo-terminal: %s", qPrintable(device.pty->errorString()));
        _devices.append(device);
        return device;
    }

    // An instrument on its terminal, listed with the instrument's ids.
    Device plugListed(const FakeDeviceModel& model, const QString& maker = QStringLiteral("STMicroelectronics"))
    {
        const Device device = plug(model);
        _lister->addPort(FakeSerialPortLister::instrumentPort(device.path(), maker));
        return device;
    }

    // The events of the n-th pass (from 1), from its "scan" to the next.
    QStringList passEvents(int n) const
    {
        // Counts the "scan" marks and keeps what follows the n-th one. From "scan, found A, gone
        // A, scan, found B" pass 1 gives "found A, gone A". A removal is signalled before the mark
        // of its pass, so it is listed under the pass before. A pass that has not begun gives an
        // empty list.
        int seen = 0;
        QStringList out;
        for (const QString& event : _events) {
            if (event == QLatin1String("scan")) {
                if (++seen > n)
                    break;
                continue;
            }
            if (seen == n)
                out << event;
        }
        return out;
    }

    QStringList foundIn(int pass) const { return passEvents(pass).filter(QStringLiteral("found ")); }

    // The first pass (from 1) that found `count` devices, 0 if none did yet.
    int passThatFound(int count) const
    {
        // The number must match exactly, so a pass that found five of six is skipped and the
        // search goes on with the next. A pass still running is counted with what it has found so
        // far.
        const int passes = countEvents(QStringLiteral("scan"));
        for (int n = 1; n <= passes; ++n) {
            if (foundIn(n).size() == count)
                return n;
        }
        return 0;
    }

    bool everyPassFoundAtMost(int count) const
    {
        // Looks at every pass, not just the complete ones. It is also true when no pass has run,
        // so the tests call it after a pass is known to have found something.
        const int passes = countEvents(QStringLiteral("scan"));
        for (int n = 1; n <= passes; ++n) {
            if (foundIn(n).size() > count)
                return false;
        }
        return true;
    }

    int countEvents(const QString& prefix) const
    {
        // Matches the beginning of an event: "found" counts all finds, "found " with an id only
        // those of one device.
        int n = 0;
        for (const QString& event : _events)
            n += event.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // A device leaves the table at the start of the second pass after the
    // pass in which it was last found: one whole pass keeps it.
    void verifyRemovedOnePassLate(const QString& id, const QString& port)
    {
        // For "scan, found A, scan, gone A, scan" the last find is at 1 and the removal at 3, with
        // one mark between them. No mark would mean that the device left too early, two that it
        // stayed too long.
        const QString found = QStringLiteral("found %1 %2").arg(id, port);
        const int last_found = _events.lastIndexOf(found);
        QVERIFY2(last_found >= 0, qPrintable(_events.join(" | ")));
        // The search begins at the last find, so a removal from before it can't be taken for this
        // one.
        const int gone = _events.indexOf(QStringLiteral("gone %1 %2").arg(id, port), last_found);
        QVERIFY2(gone > last_found, qPrintable(_events.join(" | ")));
        QCOMPARE(_events.mid(last_found, gone - last_found).count(QStringLiteral("scan")), 1);
        // The removal comes before the pass announces itself.
        QCOMPARE(_events.value(gone + 1, QStringLiteral("scan")), QStringLiteral("scan"));
    }

private slots:
    void initTestCase()
    {
        // Passes every 500 ms, probes wait 450 ms: a pass opens its ports
        // one after the other, which takes a while under the sanitizers.
        TLinkTiming::divisor = DIVISOR;
        TestSupport::ensureDeviceManagersInitialized(false);
    }
    // The divisor is static, so it would also shorten the times of test classes that run later in
    // the same process.
    void cleanupTestCase() { TLinkTiming::divisor = 1; }

    void init()
    {
        // No pass may run while the port list is being replaced.
        manager()->stopScanning();
        _lister = std::make_unique<FakeSerialPortLister>();
        _dialogs = std::make_unique<DialogSpy>();
        _events.clear();
        // A new listener for each test; with the old one its connections are gone, so no event is
        // recorded twice.
        _listener = new QObject(this);
        // All three signals write into the same list, which keeps their order relative to each
        // other. Separate signal spies would lose it.
        connect(manager(), &MDeviceID::signalPerformingScan, _listener, [this] { _events << QStringLiteral("scan"); });
        connect(manager(), &MDeviceID::signalIdentifiedDevice, _listener, [this](const IDDeviceInfo& info) {
            _events << QStringLiteral("found %1 %2").arg(info.id, info.portName);
        });
        connect(manager(), &MDeviceID::signalRemovingDevice, _listener, [this](const IDDeviceInfo& info) {
            _events << QStringLiteral("gone %1 %2").arg(info.id, info.portName);
        });
    }
    void cleanup()
    {
        // Scanning stops and the link closes before the terminals they use are deleted.
        manager()->stopScanning();
        link()->close(false);
        // Goes before the passes below, so that emptying the table records no events.
        delete _listener;
        _listener = nullptr;
        for (const Device& device : qAsConst(_devices)) {
            // The terminal was built on the instrument, so it is deleted first.
            delete device.pty;
            delete device.instrument;
        }
        _devices.clear();
        // Empty the table: two passes without devices.
        _lister->setPorts({});
        // Each start runs a pass at once. A device last found in pass 5 survives the start of pass
        // 6 and is removed at the start of pass 7, so a single start would leave it for the next
        // test.
        manager()->startScanning();
        manager()->startScanning();
        manager()->stopScanning();
        _dialogs.reset();
        // Released last, because the passes above still take their empty list from it.
        _lister.reset();
    }

    void portQualification_data()
    {
        // A port qualifies when both ids match, a known maker occurs somewhere in its maker text
        // in any letter case, it is not busy and it has a name. Each refused row breaks just one
        // of these four conditions.
        QTest::addColumn<TSerialPortRecord>("port");
        QTest::addColumn<bool>("qualifies");
        const quint16 V = FakeSerialPortLister::INSTRUMENT_VENDOR_ID;
        const quint16 P = FakeSerialPortLister::INSTRUMENT_PRODUCT_ID;
        QTest::newRow("STMicro") << record("ttyACM0", V, P, "STMicro") << true;
        QTest::newRow("maker in other case, more words") << record("ttyACM0", V, P, "dornick INSTRUMENTS Ltd") << true;
        QTest::newRow("maker inside a longer name") << record("ttyACM0", V, P, "STMicroelectronics") << true;
        QTest::newRow("Microsoft driver") << record("COM3", V, P, "Microsoft") << true;
        QTest::newRow("Microsoft driver, Cyrillic") << record("COM3", V, P, "Корпорация Майкрософт") << true;
        QTest::newRow("other maker") << record("ttyACM0", V, P, "FTDI") << false;
        QTest::newRow("no maker") << record("ttyACM0", V, P, "") << false;
        QTest::newRow("known maker, other ids") << record("ttyUSB0", 0x0403, 0x6001, "Dornick") << false;
        // Both numbers are known ones here, but each has to be in its own place.
        QTest::newRow("ids swapped") << record("ttyACM0", P, V, "STMicro") << false;
        QTest::newRow("other product") << record("ttyACM0", V, 0x5741, "STMicro") << false;
        QTest::newRow("no ids") << record("ttyS0", 0, 0, "STMicro") << false;
        QTest::newRow("busy") << record("ttyACM0", V, P, "STMicro", true) << false;
        QTest::newRow("null port") << record("", V, P, "STMicro") << false;
    }
    void portQualification()
    {
        QFETCH(TSerialPortRecord, port);
        QFETCH(bool, qualifies);
        QCOMPARE(manager()->matchesFilters(port), qualifies);
    }

    // A default QSerialPortInfo describes no port, the counterpart in Qt's own type of the record
    // without a name.
    void nullPortInfoDoesNotQualify() { QVERIFY(!manager()->matchesFilters(QSerialPortInfo())); }

    // Twelve ports: six qualify (two of them with the same device id), the
    // others have foreign ids or makers, are busy or null.
    void probesOnlyQualifyingPorts()
    {
        const Device a = plugListed(modelWithId(11));
        // The ports to be refused have working instruments behind them. A wrong probe would be
        // answered, and asked() would show it.
        const Device foreign_vendor = plug(modelWithId(12));
        _lister->addPort(record(foreign_vendor.path(), 0x1234, FakeSerialPortLister::INSTRUMENT_PRODUCT_ID, "STMicro"));
        const Device foreign_product = plug(modelWithId(13));
        _lister->addPort(record(foreign_product.path(), FakeSerialPortLister::INSTRUMENT_VENDOR_ID, 0x1111, "STMicro"));
        const Device foreign_maker = plugListed(modelWithId(14), QStringLiteral("FTDI"));
        const Device maker_other_ids = plug(modelWithId(15));
        _lister->addPort(record(maker_other_ids.path(), 0x0403, 0x6001, "Dornick"));
        const Device b = plugListed(modelWithId(16), QStringLiteral("dornick instruments"));
        const Device busy = plug(modelWithId(17));
        TSerialPortRecord busy_port = FakeSerialPortLister::instrumentPort(busy.path());
        busy_port.busy = true;
        _lister->addPort(busy_port);
        const Device c = plugListed(modelWithId(18), QStringLiteral("Майкрософт"));
        const Device d = plugListed(modelWithId(19), QStringLiteral("MICROSOFT Corporation"));
        const Device twin1 = plugListed(modelWithId(20));
        const Device twin2 = plugListed(modelWithId(20));
        // The twelfth port is a record without a name or ids.
        _lister->addPort(TSerialPortRecord());
        QCOMPARE(_lister->ports().size(), 12);

        TestSupport::LogCapture log;
        // Full-length passes: all of them are probed within one pass even on
        // a busy machine; a loaded one may still need another pass.
        TLinkTiming::divisor = 1;
        // Runs also when a failed check leaves the test early, so the next test gets the short
        // times back.
        const auto restore = qScopeGuard([] { TLinkTiming::divisor = DIVISOR; });
        manager()->startScanning();
        // The twins count as two finds although they share an id, since each answers on its own
        // port.
        QTRY_VERIFY_WITH_TIMEOUT(passThatFound(6) > 0, WAIT_MS);
        manager()->stopScanning();

        QVERIFY2(everyPassFoundAtMost(6), qPrintable(_events.join(" | ")));
        const QStringList first_pass = foundIn(passThatFound(6));
        QCOMPARE(first_pass.size(), 6);
        for (const Device& device : {a, b, c, d, twin1, twin2}) {
            QVERIFY(device.asked());
            // The port is part of the event, so this also shows that each twin was found on its
            // own terminal, and only once.
            QCOMPARE(first_pass.count(QStringLiteral("found %1 %2").arg(device.instrument->model().idText(),
                                                                         device.path())),
                     1);
        }
        for (const Device& device : {foreign_vendor, foreign_product, foreign_maker, maker_other_ids, busy})
            QVERIFY2(!device.asked(), qPrintable(device.instrument->model().idText()));

        // One entry per id; of the twins the later answer stands.
        for (const Device& device : {a, b, c, d}) {
            const IDDeviceInfo info = manager()->deviceInfo(device.instrument->model().idText());
            QCOMPARE(info.portName, device.path());
            QCOMPARE(info.seen, quint16(1));
            QCOMPARE(info.deviceClass, EDeviceClasses::VNA_WBQ);
            QCOMPARE(info.firmwareVersion.toString(), device.instrument->model().firmwareText());
        }
        const QString twin_id = twin1.instrument->model().idText();
        // The space after the id keeps a longer id with the same beginning out. Which twin answers
        // last is not fixed, so the expected port is read from the last event.
        const QString last_twin = _events.filter(QStringLiteral("found %1 ").arg(twin_id)).constLast();
        QCOMPARE(QStringLiteral("found %1 %2").arg(twin_id, manager()->deviceInfo(twin_id).portName), last_twin);
        // The line break after the colon is the one that the record's own text begins with.
        QVERIFY(log.contains(QtInfoMsg, "MDeviceID >> identified device: \nID:      " + a.instrument->model().idText()));
        QVERIFY(!log.contains("Z_ASSERT"));
    }

    void probesAtMostTenPortsPerPass()
    {
        QList<Device> devices;
        // Ids 100 to 111, all different, on ports that all qualify, so only the limit can keep one
        // of them out.
        for (int i = 0; i < 12; ++i)
            devices.append(plugListed(modelWithId(100 + quint32(i))));
        TestSupport::LogCapture log;
        // A pass that runs out while its probes still wait drops them, and
        // their late replies spoil the next pass's reads; full-length passes
        // make that rare, and the wait goes on to a pass that found ten.
        TLinkTiming::divisor = 1;
        const auto restore = qScopeGuard([] { TLinkTiming::divisor = DIVISOR; });
        manager()->startScanning();
        QTRY_VERIFY_WITH_TIMEOUT(passThatFound(10) > 0, WAIT_MS);
        manager()->stopScanning();

        QVERIFY2(everyPassFoundAtMost(10), qPrintable(_events.join(" | ")));
        // The limit takes the first ten in list order. Since the list stays the same, the last two
        // are left out in every pass and never receive a frame.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(devices[i].asked(), i < 10);
        QVERIFY(log.contains(QtWarningMsg, "MDeviceID >> got more devices than system may identify: 12, max: 10. "
                                           "Ignoring excess items.."));
        QVERIFY(!log.contains("Z_ASSERT")); // the pool was never asked for an eleventh probe
    }

    void unpluggedDeviceLeavesAfterOneMorePass()
    {
        const Device a = plugListed(modelWithId(31));
        const Device b = plugListed(modelWithId(32));
        const QString a_id = a.instrument->model().idText();
        const QString b_id = b.instrument->model().idText();
        // Taken before the terminal is closed further down, as the later checks still need the
        // path.
        const QString a_path = a.path();
        QSignalSpy removing(manager(), &MDeviceID::signalRemovingDevice);
        manager()->startScanning();
        // Both devices have to be in the table before one is pulled out.
        QTRY_COMPARE_WITH_TIMEOUT(countEvents("found"), 2, WAIT_MS);

        // Both halves of an unplugged device: the port leaves the list and its terminal closes.
        QVERIFY(_lister->removePort(a_path));
        a.pty->close();
        QVERIFY(removing.wait(WAIT_MS));
        manager()->stopScanning();

        QCOMPARE(removing.size(), 1);
        const IDDeviceInfo gone = qvariant_cast<IDDeviceInfo>(removing.at(0).at(0));
        // The signal carries the full record of the device, although the table no longer has it.
        QCOMPARE(gone.id, a_id);
        QCOMPARE(gone.portName, a_path);
        QCOMPARE(gone.deviceClass, EDeviceClasses::VNA_WBQ);
        verifyRemovedOnePassLate(a_id, a_path);
        QVERIFY(manager()->deviceInfo(a_id).id.isEmpty());
        // The one still plugged in is announced in every pass that ran to its end.
        const QStringList passes = _events.join(QLatin1Char('|')).split(QStringLiteral("scan"));
        // Splitting at the marks gives one part before the first pass and one for each pass. Found
        // in pass 1 and removed at the start of pass 3 makes at least four parts.
        QVERIFY(passes.size() >= 4);
        // Part 0 lies before the first pass, and the last part is the pass that was cut off by
        // stopping, so neither is checked. With four parts these are 1 and 2.
        for (int i = 1; i < passes.size() - 1; ++i)
            QVERIFY2(passes[i].contains(QStringLiteral("found %1").arg(b_id)), qPrintable(passes[i]));
        QCOMPARE(manager()->deviceInfo(b_id).portName, b.path());
    }

    void deviceOpenedByTheLinkLeavesTheTable()
    {
        const Device a = plugListed(modelWithId(41));
        const QString a_id = a.instrument->model().idText();
        QSignalSpy removing(manager(), &MDeviceID::signalRemovingDevice);
        QSignalSpy opened(link(), &SerialPort::signalOpened);
        // Puts the opening into the same list as the finds, so that their order can be compared.
        connect(link(), &SerialPort::signalOpening, _listener, [this] { _events << QStringLiteral("opening"); });
        manager()->startScanning();
        QTRY_COMPARE_WITH_TIMEOUT(countEvents("found"), 1, WAIT_MS);

        link()->setPortName(a.path());
        link()->open(a_id);
        // The wait accepts only a signal that arrives after it began, so open() is expected to
        // return before the port is open.
        QVERIFY(opened.wait(WAIT_MS));
        QVERIFY(removing.wait(WAIT_MS));
        manager()->stopScanning();

        // Busy from the opening on: never probed again.
        const int opening_at = _events.indexOf(QStringLiteral("opening"));
        // A mark and a find must come before the opening, so index 0 would be wrong as well as -1.
        QVERIFY(opening_at > 0);
        QCOMPARE(_events.mid(opening_at).filter(QStringLiteral("found")).size(), 0);
        verifyRemovedOnePassLate(a_id, a.path());
    }

    void silentDeviceNeverEntersTheTable()
    {
        const Device silent = plugListed(modelWithId(51));
        silent.instrument->injectFault(FakeInstrument::Fault::Silence, 1000);
        // A second device that answers shows that the scan itself works and that the silent one
        // does not hold it up.
        const Device talking = plugListed(modelWithId(52));
        TestSupport::LogCapture log;
        manager()->startScanning();
        // Proves that the silent device was probed and the wait ran out; without this it might
        // just not have been asked yet.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtWarningMsg, " >> reply timeout"), WAIT_MS);
        // Several passes, so that an entry made late would still be noticed.
        QTRY_VERIFY_WITH_TIMEOUT(countEvents("scan") >= 3, WAIT_MS);
        manager()->stopScanning();
        QCOMPARE(countEvents("found " + silent.instrument->model().idText()), 0);
        QVERIFY(manager()->deviceInfo(silent.instrument->model().idText()).id.isEmpty());
        QVERIFY(!manager()->deviceInfo(talking.instrument->model().idText()).id.isEmpty());
    }

    // Stopping drops the probes still waiting without a word from them.
    void stopScanningCancelsWaitingProbesQuietly()
    {
        QList<Device> devices;
        for (int i = 0; i < 3; ++i) {
            devices.append(plugListed(modelWithId(61 + quint32(i))));
            devices.last().instrument->injectFault(FakeInstrument::Fault::Silence, 1000);
        }
        TestSupport::LogCapture log;
        manager()->startScanning();
        // All three probes have been sent and none can be answered, so they are all waiting when
        // the scan is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(devices[0].asked() && devices[1].asked() && devices[2].asked(), WAIT_MS);
        manager()->stopScanning();
        // Three times as long as a probe waits, 3 * 450 = 1350 ms, so a probe that was not
        // cancelled would have reported its timeout by then. It also covers more than two scan
        // intervals, which the count of one pass below depends on.
        QTest::qWait(3 * TLinkTiming::scaled(MDeviceID::PROBE_TIMEOUT_MS));
        QVERIFY(!log.contains(">> reply timeout"));
        QCOMPARE(countEvents("scan"), 1);
        // The ports were closed: each can be opened again.
        for (const Device& device : qAsConst(devices)) {
            // Local to the loop, so each port is closed again before the next is tried.
            QSerialPort port;
            port.setPortName(device.path());
            QVERIFY(port.open(QIODevice::ReadWrite));
        }
    }

    void portEventsRescanOnlyWhileScanning()
    {
        QSignalSpy passes(manager(), &MDeviceID::signalPerformingScan);
        // The link's signals are emitted by hand; no port is opened or closed in this test.
        emit link()->signalClosed();
        QCOMPARE(passes.size(), 0);

        manager()->startScanning();
        // No event loop has run since the start, so this pass came from the call itself and not
        // from the timer.
        QCOMPARE(passes.size(), 1); // at once
        QVERIFY(manager()->isScanning());
        emit link()->signalClosed();
        // An opening or closing changes which ports are free, and each adds one pass straight
        // away.
        QCOMPARE(passes.size(), 2);
        emit link()->signalOpened();
        QCOMPARE(passes.size(), 3);
        QVERIFY(passes.wait(WAIT_MS)); // and the timer goes on

        manager()->stopScanning();
        // Forgets the passes so far, so that the wait below can see only new ones.
        passes.clear();
        emit link()->signalOpened();
        emit link()->signalClosed();
        // Waits three intervals, 1500 ms, which would show a timer left running as well as a pass
        // started by the two signals.
        QVERIFY(!passes.wait(3 * TLinkTiming::scaled(MDeviceID::SCAN_INTERVAL_MS)));
    }
};

TESSALY_TEST_CLASS(TestMDeviceID)
#include "tst_MDeviceID.moc"
