/*
 * Tests the reading of calibration slots over the real command queue and serial link, with a fake
 * instrument answering on a pseudo-terminal. Each test starts from a freshly connected WBQ
 * instrument, and most then store a slot in the fake and let the transfer read it. They compare
 * the recorded request texts, the signals and the values that reached the calibration service with
 * what the fake holds. The queue, link, device and services are process-wide singletons, so init()
 * and cleanup() must bring them back to a known state around each test. Spies have to exist before
 * the action they watch, and a read counts as over when its finished signal has come and the queue
 * is empty.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeWbqCalibSlots.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QPointer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::TDeviceInfo;
using ZData::TDeviceReply;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibRange;
using ZData::WBQ::CAL::WBQCalibTransfer;
using ZData::WBQ::CAL::WBQCalibVCO;
using TestSupport::DialogSpy;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeWbqCalibSlots;
using Slot = FakeWbqCalibSlots::Slot;
using Fault = FakeWbqCalibSlots::Fault;
namespace Cmd = TestSupport::FakeCommands;

// QFETCH and addColumn carry these types through QVariant, which needs them declared as metatypes.
// The macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(Slot)
Q_DECLARE_METATYPE(Fault)

namespace {

// Upper limit for a wait, not a fixed delay: the waits return as soon as their condition holds.
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Differs from 0, the factory slot, so a mix-up of the two shows. The log text expected in
// refusedReply() spells out "slot 2" and must follow any change here.
constexpr quint16 USER_SLOT = 2;

// The helpers below return the same singletons the transfer works with, so whatever a test leaves
// in them is visible to the next one.
CommandQueue* queue()
{
    return CommandQueue::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

SWBQCalibration* service()
{
    return SWBQCalibration::instance();
}

// Standards measured through a visible error box, with offsets, so that
// every point of every standard differs from its neighbours and from the
// other slots.
Slot measuredSlot(Slot slot, double variant)
{
    // The slot comes in by value, so the caller's copy keeps its own error box. The ranges stay
    // untouched. The variant scales one part of each term: the real directivity is 0.05 for the
    // user slot (1.0), 0.10 for the factory slot (2.0) and 0.15 for the second factory read (3.0).
    slot.errorBox.directivity = {0.05 * variant, -0.02};
    slot.errorBox.sourceMatch = {0.1, 0.05 * variant};
    slot.errorBox.reflectionTracking = {0.9, -0.1 * variant};
    slot.standards.openDelay = 20e-12 * variant;
    slot.standards.shortDelay = 15e-12 * variant;
    slot.standards.throughDelay = 100e-12 * variant;
    return slot;
}

// With variant 2.0 against the user slot's 1.0, a through taken from the factory calibration can
// be told from one read out of the user slot.
Slot factorySlot()
{
    return measuredSlot(Slot::full(1000, 2000000, 4000000000), 2.0);
}

// These helpers spell requests the way the fake records them, because the tests compare whole
// lists of such texts.
QString fca0(quint16 slot)
{
    return QStringLiteral("FCA0 slot=%1").arg(slot);
}

QString fca2(quint16 slot, int start, int count)
{
    return QStringLiteral("FCA2 slot=%1 start=%2 count=%3").arg(slot).arg(start).arg(count);
}

// Gives one text per listed standard, all with the same start and count: {0, 1} with start 0 and
// count 508 makes two requests. Standards 0 to 2 belong to the S11 range and 3, the through, to
// S21. A repeated number stands for a resent request.
QStringList fca1(quint16 slot, int start, int count, std::initializer_list<int> standards)
{
    QStringList out;
    for (int standard : standards)
        out << QStringLiteral("FCA1 slot=%1 start=%2 count=%3 standard=%4")
                   .arg(slot)
                   .arg(start)
                   .arg(count)
                   .arg(standard);
    return out;
}

// The range, the VCO tables in two parts, then the batches.
QStringList headOf(quint16 slot)
{
    // The second part starts where the first ends: 2037 entries from 0, then 1220 from 2037, so
    // 3257 entries in all.
    return {fca0(slot), fca2(slot, 0, 2037), fca2(slot, 2037, 1220)};
}

// First point where an array differs from what the fake sent; empty when
// they agree.
QString standardMismatch(const WBQCalibData& data, FakeWbqCalibSlots::Standard standard,
                         const FakeWbqCalibSlots& fake, quint16 slot, int points)
{
    // The array must hold at least the given number of points. With zero points nothing is
    // compared and the result is empty, so callers check the number of points separately.
    const WBQCalibData::TValue* values = data.standardArray(standard);
    for (int k = 0; k < points; ++k) {
        const std::complex<float> expected = fake.standardValue(slot, standard, k);
        // Exact comparison of floats is intended: the values are expected to arrive bit for bit as
        // the fake sent them, without any rounding on the way.
        if (values[k] != expected)
            return QStringLiteral("standard %1 point %2: (%3, %4) instead of (%5, %6)")
                .arg(standard)
                .arg(k)
                .arg(double(values[k].real()))
                .arg(double(values[k].imag()))
                .arg(double(expected.real()))
                .arg(double(expected.imag()));
    }
    return QString();
}

QString vcoMismatch(const WBQCalibVCO& vco, quint16 slot)
{
    // Compares both tables over their full capacity, so a part stored at the wrong offset shows up
    // as well as a missing one. Stops at the first difference.
    for (int i = 0; i < WBQCalibVCO::POINTS_CAPACITY; ++i) {
        if (vco.firstTable()[i] != FakeWbqCalibSlots::vcoFirst(slot, i)
            || vco.secondTable()[i] != FakeWbqCalibSlots::vcoSecond(slot, i))
            return QStringLiteral("VCO entry %1").arg(i);
    }
    return QString();
}

// The grid the host keeps of a range the fake holds: at most 1000 points,
// a longer grid cut after its 1000th point.
struct TGrid {
    quint64 start = 0;
    quint64 stop = 0;
    int points = 0;
};

TGrid gridOf(const FakeWbqCalibSlots::Range& range)
{
    TGrid grid{quint64(range.start), quint64(range.stop), int(range.points)};
    if (grid.points > 1000) {
        grid.points = 1000;
        // 1000 points span 999 steps, so the stop moves to the last point kept. With start 0 and
        // step 10, a grid of 1500 points ends at 14990 before the cut and at 9990 after it.
        grid.stop = grid.start + 999 * range.step();
    }
    return grid;
}

} // namespace

// The instrument, its pty, the dialog spy and the listener live for one test; the translator lives
// for the whole class. Because init() reconnects each time, a test may break a read or drop the
// transfer without disturbing the next.
class TestWBQCalibTransfer : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    // Built on the instrument, and therefore deleted before it in cleanup().
    FakeInstrumentPty* _pty = nullptr;
    FakeWbqCalibSlots* _slots = nullptr; // the instrument's own
    std::unique_ptr<DialogSpy> _dialogs;
    // Context object for the lambdas connected during a test. Deleting it disconnects them all, so
    // none can run in a later test.
    QObject* _listener = nullptr;
    // The calibration service owns the transfer and drops it on a preset change. The guarded
    // pointer then turns null, which transferDeletedWhileReading() waits for.
    QPointer<WBQCalibTransfer> _transfer;
    std::unique_ptr<QTranslator> _english;

    // Plugs a WBQ instrument in and runs the start-up: the WBQ preset is
    // loaded, and with it the calibration service's transfer. The service
    // reads the factory calibration and starts the sweep; once that is
    // paused, the service is unhooked so the transfer is tested alone.
    bool connectInstrument()
    {
        _instrument = new FakeInstrument(FakeDeviceModel::wbq(), this);
        _slots = _instrument->wbqCalibSlots();
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        // The port name has to be set before open(), and the spy has to be created before it too,
        // or the start-up's signal could be missed.
        link()->setPortName(_pty->slavePath());
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        _transfer = service()->getCalibTransfer();
        if (!_transfer || !TestSupport::pauseWbqSweepAfterStartup(WAIT_MS))
            return false;
        service()->unloadConnections();
        // Forgets the requests of the start-up read, so that a test's list starts with its own
        // first request.
        _slots->clearRequests();
        // The calibration service's answer to a starting read.
        connect(_transfer, &WBQCalibTransfer::signalInitRequestCalibData, _listener, [] {
            // The data is looked up at each signal, not captured once. Emptying it when a read
            // starts keeps values of an earlier read from passing a later check.
            if (WBQCalibData* data = service()->getCalibData())
                data->resetAll();
        });
        // Commands left over from the start-up must be gone, or they would mix with those of the
        // test.
        return QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS);
    }

    // Reads a slot and waits until the read has finished and the queue has
    // run dry. Spies are the caller's, to look at the signals.
    bool read(quint16 slot, QSignalSpy& finished)
    {
        // The spy must be empty on entry: with an old signal in it the first wait would end at
        // once. The result is true for a refused read as well, since finished is emitted then too;
        // callers tell the two apart by the failed signal.
        _transfer->setPreset(slot);
        _transfer->initRequestCalibData();
        if (!QTest::qWaitFor([&finished] { return finished.count() > 0; }, WAIT_MS))
            return false;
        return QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS);
    }

    // Reads the factory calibration from slot 0 (which the fake holds) and
    // checks it arrived whole.
    void readFactory()
    {
        _slots->setSlot(0, factorySlot());
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        // Some slot other than 0, so that the check of getPreset() below proves that the factory
        // read selects slot 0 by itself.
        _transfer->setPreset(7);
        _transfer->initRequestFactoryCalibData();
        QCOMPARE(_transfer->getPreset(), quint16(0));
        QVERIFY(QTest::qWaitFor([&finished] { return finished.count() > 0; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(_slots->requestTexts().value(0), fca0(0));

        const WBQCalibData* factory = service()->getFactoryCalibData();
        QCOMPARE(factory->getCalibrationType(), EWBQCalibrationType::FULL);
        QCOMPARE(factory->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(1000));
        for (auto standard : {FakeWbqCalibSlots::Open, FakeWbqCalibSlots::Short, FakeWbqCalibSlots::Load,
                              FakeWbqCalibSlots::Through}) {
            const QString wrong = standardMismatch(*factory, standard, *_slots, 0, 1000);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        // A factory read is not a user's choice of slot, so neither set of data may report a
        // loaded slot afterwards.
        QCOMPARE(factory->getLoadedSlot(), -1);
        QCOMPARE(service()->getCalibData()->getLoadedSlot(), -1);
        // Callers compare complete request lists, so the factory read must leave no trace in them.
        _slots->clearRequests();
    }

private slots:
    void initTestCase()
    {
        // Settle 15 ms, reply time-outs of 1 s: no test here waits for a
        // time-out, and a loaded machine must not run into one (the resend's
        // second answer would then end the read).
        TLinkTiming::divisor = 10;
        TDeviceReply::registerMetaType();
        // The dialog text that emptySlot() compares is the English one, which makes the test
        // depend on this translation being installed.
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        TestSupport::ensureServicesInitialized();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QVERIFY(MDeviceMessage::instance()->init());
        QVERIFY(link()->init());
        QVERIFY(queue()->init());
        QVERIFY(MDevice::instance()->init());
    }
    void cleanupTestCase()
    {
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // The divisor is static, so it would otherwise stay in force for other tests run in the
        // same process.
        TLinkTiming::divisor = 1;
        QCoreApplication::removeTranslator(_english.get());
    }

    void init()
    {
        MDeviceMessage::instance()->reset();
        queue()->clear();
        MDevice::instance()->setDeviceInfo(TDeviceInfo());
        // Going back to the default preset makes the start-up in connectInstrument() load the WBQ
        // preset anew, and with it a new transfer.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _dialogs = std::make_unique<DialogSpy>();
        // Has to exist before connectInstrument(), which connects a lambda with it as context.
        _listener = new QObject(this);
        QVERIFY(connectInstrument());
        // An arbitrary index that readSlot() and emptySlot() expect to find again in the data
        // read.
        service()->setBandwidthIdx(3);
    }
    void cleanup()
    {
        // The link is closed first, while the pty at its other end still exists. The queue and the
        // message parser are then cleared of anything a broken-off read left behind.
        link()->close(true);
        queue()->clear();
        MDeviceMessage::instance()->reset();
        delete _listener;
        _listener = nullptr;
        _dialogs.reset();
        // Not deleted here: the slots belong to the instrument and go with it.
        _slots = nullptr;
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
    }

    void readSlot_data()
    {
        QTest::addColumn<Slot>("slot");
        // The full list in sending order, so that a missing, extra or swapped request fails the
        // row.
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<EWBQCalibrationType>("type");

        const quint16 n = USER_SLOT;
        // A batch takes up to 508 points of each standard: 1000 points make one of 508 from point
        // 0 and one of 492 from point 508.
        QTest::newRow("full, 1000 points")
            << Slot::full(1000) << headOf(n) + fca1(n, 0, 508, {0, 1, 2, 3}) + fca1(n, 508, 492, {0, 1, 2, 3})
            << EWBQCalibrationType::FULL;
        // The second batch has fewer requests than the first.
        QTest::newRow("unequal, S21 shorter")
            << Slot::unequal(1000, 300)
            << headOf(n) + fca1(n, 0, 508, {0, 1, 2}) + fca1(n, 0, 300, {3}) + fca1(n, 508, 492, {0, 1, 2})
            << EWBQCalibrationType::FULL;
        // The S11 standards are complete after 300 points, so the second batch asks for the
        // through alone.
        QTest::newRow("unequal, S11 shorter")
            << Slot::unequal(300, 1000)
            << headOf(n) + fca1(n, 0, 300, {0, 1, 2}) + fca1(n, 0, 508, {3}) + fca1(n, 508, 492, {3})
            << EWBQCalibrationType::FULL;
        // The through comes from the factory calibration.
        QTest::newRow("S11 only") << Slot::s11Only(1000)
                                  << headOf(n) + fca1(n, 0, 508, {0, 1, 2}) + fca1(n, 508, 492, {0, 1, 2})
                                  << EWBQCalibrationType::BASIC;
        // The two sides of the batch limit: 508 points just fit into one batch, and one more point
        // costs a second batch of a single point per standard.
        QTest::newRow("508 points, one batch")
            << Slot::full(508) << headOf(n) + fca1(n, 0, 508, {0, 1, 2, 3}) << EWBQCalibrationType::FULL;
        QTest::newRow("509 points, two batches")
            << Slot::full(509) << headOf(n) + fca1(n, 0, 508, {0, 1, 2, 3}) + fca1(n, 508, 1, {0, 1, 2, 3})
            << EWBQCalibrationType::FULL;
        // Only the first 1000 points of the instrument's grid are asked for.
        QTest::newRow("1500 points, clamped")
            << Slot::full(1500) << headOf(n) + fca1(n, 0, 508, {0, 1, 2, 3}) + fca1(n, 508, 492, {0, 1, 2, 3})
            << EWBQCalibrationType::FULL;
    }
    void readSlot()
    {
        QFETCH(Slot, slot);
        QFETCH(QStringList, requests);
        QFETCH(EWBQCalibrationType, type);

        readFactory();
        // A failed QVERIFY or QCOMPARE in a helper returns from the helper alone, so the test has
        // to ask for the failure and stop itself.
        if (QTest::currentTestFailed())
            return;
        _slots->setSlot(USER_SLOT, measuredSlot(slot, 1.0));

        TestSupport::LogCapture log;
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy failed(_transfer, &WBQCalibTransfer::signalFailedRequestCalibData);
        QSignalSpy progress(_transfer, &WBQCalibTransfer::signalProgressRequestCalibData);
        QVERIFY(read(USER_SLOT, finished));

        QCOMPARE(_slots->requestTexts(), requests);
        QCOMPARE(_slots->refusedCount(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!_transfer->isReading());
        // Progress counts requests, so the last signal must show all of them done, such as 11 of
        // 11 for a full slot of 1000 points.
        QCOMPARE(progress.last(), (QVariantList{requests.size(), requests.size()}));

        const WBQCalibData* data = service()->getCalibData();
        const WBQCalibData* factory = service()->getFactoryCalibData();
        QCOMPARE(data->getCalibrationType(), type);
        QCOMPARE(data->getBandwidthIdx(), quint8(3));
        QCOMPARE(data->getLoadedSlot(), qint32(USER_SLOT));
        QVERIFY(data->getLoadedFile().isEmpty());
        const QString vco = vcoMismatch(data->getVCO(), USER_SLOT);
        QVERIFY2(vco.isEmpty(), qPrintable(vco));

        // Pairs each range with the standards measured on it, so the loop can check a channel that
        // was read and one that was filled in by the same steps.
        const struct {
            FakeWbqCalibSlots::Range range;
            quint16 channel;
            QVector<FakeWbqCalibSlots::Standard> standards;
        } channels[] = {
            {slot.s11, WBQCalibData::RANGE_S11,
             {FakeWbqCalibSlots::Open, FakeWbqCalibSlots::Short, FakeWbqCalibSlots::Load}},
            {slot.s21, WBQCalibData::RANGE_S21, {FakeWbqCalibSlots::Through}},
        };
        for (const auto& channel : channels) {
            const WBQCalibRange* range = data->getRange(channel.channel);
            if (!channel.range.isPresent()) {
                const WBQCalibRange* taken = factory->getRange(channel.channel);
                QCOMPARE(range->getStart(), taken->getStart());
                QCOMPARE(range->getPoints(), taken->getPoints());
                for (FakeWbqCalibSlots::Standard standard : channel.standards) {
                    // The missing channel is compared with slot 0 of the fake, over the factory's
                    // number of points, because that is where its values must have come from.
                    const QString wrong = standardMismatch(*data, standard, *_slots, 0, taken->getPoints());
                    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
                }
                QVERIFY(log.contains(QtWarningMsg,
                                     "WBQCalibTransfer >> detected empty channel: EWBQCalibrationType::THROUGH. "
                                     "It'll be replaced from the factory calib"));
                continue;
            }
            const TGrid grid = gridOf(channel.range);
            QCOMPARE(range->getStart(), grid.start);
            QCOMPARE(range->getStop(), grid.stop);
            QCOMPARE(int(range->getPoints()), grid.points);
            for (FakeWbqCalibSlots::Standard standard : channel.standards) {
                const QString wrong = standardMismatch(*data, standard, *_slots, USER_SLOT, grid.points);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
        }
        // Checked in both directions: the warning must appear for the row of 1500 points and must
        // be absent for the others.
        QCOMPARE(log.contains(QtWarningMsg, "points clamped to 1000"), slot.s11.points > 1000);
    }

    // The factory calibration is not reset between two connections of the
    // same device class: a second read must still fetch everything.
    void factoryReadAgain()
    {
        readFactory();
        if (QTest::currentTestFailed())
            return;
        // Points, start and variant all differ from the first factory read, so data kept from that
        // read cannot pass.
        _slots->setSlot(0, measuredSlot(Slot::full(600, 5000000, 3000000000), 3.0));
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        _transfer->initRequestFactoryCalibData();
        QVERIFY(QTest::qWaitFor([&finished] { return finished.count() > 0; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));

        // 600 points split into 508 and 92, again for all four standards, so nothing was skipped
        // as already known.
        QCOMPARE(_slots->requestTexts(), headOf(0) + fca1(0, 0, 508, {0, 1, 2, 3}) + fca1(0, 508, 92, {0, 1, 2, 3}));
        const WBQCalibData* factory = service()->getFactoryCalibData();
        QCOMPARE(factory->getRange(WBQCalibData::RANGE_S21)->getPoints(), quint16(600));
        QCOMPARE(factory->getRange(WBQCalibData::RANGE_S21)->getStart(), quint64(5000000));
        const QString wrong = standardMismatch(*factory, FakeWbqCalibSlots::Through, *_slots, 0, 600);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        const QString vco = vcoMismatch(factory->getVCO(), 0);
        QVERIFY2(vco.isEmpty(), qPrintable(vco));
    }

    void emptySlot_data()
    {
        QTest::addColumn<Slot>("slot");
        QTest::newRow("no calibration") << Slot::empty();
        // The slot is complete but for the marker of one record. That alone must make the whole
        // slot count as empty.
        Slot s21_marked = Slot::full(1000);
        s21_marked.s21.marker = FakeWbqCalibSlots::MARKER_EMPTY_SLOT;
        QTest::newRow("S21 record marked empty") << s21_marked;
    }
    void emptySlot()
    {
        QFETCH(Slot, slot);
        _slots->setSlot(5, slot);
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy failed(_transfer, &WBQCalibTransfer::signalFailedRequestCalibData);
        QVERIFY(read(5, finished));

        // The range reply is enough to see that the slot is empty, so neither VCO tables nor
        // standards are asked for.
        QCOMPARE(_slots->requestTexts(), QStringList{fca0(5)});
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text,
                 QStringLiteral("tried to request nonexistent calibration from slot: 5. Falling back to factory "
                                "calibration."));
        QCOMPARE(finished.count(), 1);
        // An empty slot is not a failed read: the user is told once by a dialog, and the data
        // falls back to the factory type.
        QCOMPARE(failed.count(), 0);
        const WBQCalibData* data = service()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QVERIFY(data->getRange(WBQCalibData::RANGE_S11)->isEmpty());
        QCOMPARE(data->getBandwidthIdx(), quint8(3));
    }

    void refusedReply_data()
    {
        QTest::addColumn<Slot>("slot");
        QTest::addColumn<quint16>("command");
        QTest::addColumn<Fault>("fault");
        // The number of replies to that command which pass before the faulty one. The expected
        // list therefore ends with the request whose reply was spoiled.
        QTest::addColumn<int>("skip");
        QTest::addColumn<QStringList>("requests");

        const quint16 n = USER_SLOT;
        const Slot full = Slot::full(1000);
        const QStringList batch1 = headOf(n) + fca1(n, 0, 508, {0, 1, 2, 3});
        QTest::newRow("range short") << full << Cmd::F_READ_CALIB_RANGE << Fault::ShortByOne << 0
                                     << QStringList{fca0(n)};
        QTest::newRow("range head only") << full << Cmd::F_READ_CALIB_RANGE << Fault::HeadOnly << 0
                                         << QStringList{fca0(n)};
        // Command 0 means that no fault is injected, so the fault column has no effect. The reply
        // has its proper length, and the negative number of points itself must be refused.
        QTest::newRow("range negative points")
            << Slot::full(-5) << quint16(0) << Fault::ShortByOne << 0 << QStringList{fca0(n)};
        QTest::newRow("VCO head only") << full << Cmd::F_READ_CALIB_VCO << Fault::HeadOnly << 0
                                       << QStringList{fca0(n), fca2(n, 0, 2037)};
        // One good reply passes first, so the second part of the VCO tables is the refused one and
        // both requests are in the list.
        QTest::newRow("VCO short") << full << Cmd::F_READ_CALIB_VCO << Fault::ShortByOne << 1 << headOf(n);
        QTest::newRow("VCO wrong start") << full << Cmd::F_READ_CALIB_VCO << Fault::WrongStart << 1 << headOf(n);
        QTest::newRow("VCO wrong count") << full << Cmd::F_READ_CALIB_VCO << Fault::WrongCount << 0
                                         << QStringList{fca0(n), fca2(n, 0, 2037)};
        // The rest of the batch is never sent.
        QTest::newRow("data short, mid-batch") << full << Cmd::F_READ_CALIB_DATA << Fault::ShortByOne << 1
                                               << headOf(n) + fca1(n, 0, 508, {0, 1});
        QTest::newRow("data head only") << full << Cmd::F_READ_CALIB_DATA << Fault::HeadOnly << 0
                                        << headOf(n) + fca1(n, 0, 508, {0});
        // Skipping four replies lets the whole first batch through; the fifth, standard 0 from
        // point 508, is refused, and the other three of its batch are not sent.
        QTest::newRow("data wrong count, second batch")
            << full << Cmd::F_READ_CALIB_DATA << Fault::WrongCount << 4 << batch1 + fca1(n, 508, 492, {0});
        // The fourth reply is the last of the first batch, so refusing it keeps the second batch
        // from starting.
        QTest::newRow("data NaN count") << full << Cmd::F_READ_CALIB_DATA << Fault::NaNCount << 3 << batch1;
        QTest::newRow("data wrong start") << full << Cmd::F_READ_CALIB_DATA << Fault::WrongStart << 0
                                          << headOf(n) + fca1(n, 0, 508, {0});
        QTest::newRow("data wrong standard") << full << Cmd::F_READ_CALIB_DATA << Fault::WrongStandard << 2
                                             << headOf(n) + fca1(n, 0, 508, {0, 1, 2});
    }
    void refusedReply()
    {
        QFETCH(Slot, slot);
        QFETCH(quint16, command);
        QFETCH(Fault, fault);
        QFETCH(int, skip);
        QFETCH(QStringList, requests);

        _slots->setSlot(USER_SLOT, measuredSlot(slot, 1.0));
        if (command != 0)
            _slots->injectFault(command, fault, skip);
        TestSupport::LogCapture log;
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy failed(_transfer, &WBQCalibTransfer::signalFailedRequestCalibData);
        QVERIFY(read(USER_SLOT, finished));

        QCOMPARE(_slots->requestTexts(), requests);
        // A refused read emits both signals, once each: failed names the slot, and finished lets a
        // waiting caller go on.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().value(0).value<quint16>(), USER_SLOT);
        QCOMPARE(log.count("WBQCalibTransfer >> reading of calib slot 2 stopped: "), 1);
        QVERIFY(!_transfer->isReading());
        // Nothing half-read stays for the service to take.
        const WBQCalibData* data = service()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QVERIFY(data->getRange(WBQCalibData::RANGE_S11)->isEmpty());
        QVERIFY(data->getRange(WBQCalibData::RANGE_S21)->isEmpty());

        // The transfer and the queue are ready for the next read.
        if (slot.s11.points < 0)
            _slots->setSlot(USER_SLOT, measuredSlot(Slot::full(1000), 1.0));
        // Requests and both spies are emptied before the second read, since read() would take the
        // old finished signal for the new one.
        _slots->clearRequests();
        finished.clear();
        failed.clear();
        QVERIFY(read(USER_SLOT, finished));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Three requests for range and VCO tables, then two batches of four standards: 3 + 4 + 4 =
        // 11.
        QCOMPARE(_slots->requestTexts().size(), 11);
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::FULL);
        const QString wrong = standardMismatch(*data, FakeWbqCalibSlots::Load, *_slots, USER_SLOT, 1000);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A reply the link refuses (here: another command word) makes the host
    // resend the request; its answer arrives on the resend's queue element
    // and the read goes on.
    void resentRequest()
    {
        _slots->setSlot(USER_SLOT, measuredSlot(Slot::full(1000), 1.0));
        const QString spoiled = fca1(USER_SLOT, 0, 508, {1}).first();
        connect(_slots, &FakeWbqCalibSlots::signalRequestServed, _listener,
                [this, spoiled](const FakeWbqCalibSlots::Request& request) {
                    // The request is already in the list when this signal comes, so a count of one
                    // means its first sending. Without that condition the resent request would be
                    // spoiled as well.
                    if (request.toString() == spoiled && _slots->requestTexts().count(spoiled) == 1)
                        _instrument->injectFault(FakeInstrument::Fault::WrongCommand);
                });
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy failed(_transfer, &WBQCalibTransfer::signalFailedRequestCalibData);
        QVERIFY(read(USER_SLOT, finished));

        const quint16 n = USER_SLOT;
        // Standard 1 appears twice in a row: the resend comes before the rest of the batch, and
        // the other requests keep their order.
        QCOMPARE(_slots->requestTexts(), headOf(n) + fca1(n, 0, 508, {0, 1, 1, 2, 3}) + fca1(n, 508, 492, {0, 1, 2, 3}));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Checks the standard whose reply was spoiled, over both batches, to show that the
        // resend's answer was stored in its place.
        const QString wrong = standardMismatch(*service()->getCalibData(), FakeWbqCalibSlots::Short, *_slots, n, 1000);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Replies of other commands are not the transfer's, but it finishes
    // their queue element like every family service does.
    void otherReplyFinishesItsElement()
    {
        // The callback does nothing, so the instrument is not involved. The reply is made up below
        // and emitted by hand for the element at the head of the queue.
        queue()->pushCommand(ZData::EDeviceCommands::DA_GET_SCAN_DATA, [](const TCommandHeader&) {}, 0, false);
        QVERIFY(!queue()->isEmpty());
        QSignalSpy finished(_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData);
        TDeviceReply reply;
        reply.header = TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 100, 0, 0, 0, 0);
        emit MDevice::instance()->signalExternalProcessDeviceReply(queue()->head(), reply);
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));
        // The reply must not be taken for part of a read, so the transfer stays idle and signals
        // nothing.
        QCOMPARE(finished.count(), 0);
        QVERIFY(!_transfer->isReading());
    }

    // The service drops its transfer (the preset changes) while the read's
    // next command waits in the queue: the command is skipped, not sent.
    void transferDeletedWhileReading()
    {
        _slots->setSlot(USER_SLOT, Slot::full(1000));
        // The preset is changed through a queued call because the signal comes from the transfer
        // itself: a direct call would delete the transfer while it is still emitting.
        connect(_transfer, &WBQCalibTransfer::signalProgressRequestCalibData, _listener, [this] {
            QMetaObject::invokeMethod(
                _listener, [] { AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT); },
                Qt::QueuedConnection);
        });
        _transfer->setPreset(USER_SLOT);
        _transfer->initRequestCalibData();
        QVERIFY(QTest::qWaitFor([this] { return _transfer.isNull(); }, WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));
        // Gives a request sent by mistake time to reach the fake before the list is compared.
        QTest::qWait(20);
        QCOMPARE(_slots->requestTexts(), QStringList{fca0(USER_SLOT)});
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here,
// after the class.
TESSALY_TEST_CLASS(TestWBQCalibTransfer)
#include "tst_WBQCalibTransfer.moc"
