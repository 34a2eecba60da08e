/*
 * Runs calibration reads and writes through the real command queue and serial link against a fake
 * instrument, then compares the requests it logged and the data that arrived. A test picks a slot
 * with setPreset, starts the transfer, waits for its finished signal and checks both ends. The
 * queue, link and device managers are single instances shared by all tests, so init() resets them
 * and connects a new instrument before it creates the host and the transfer. The sweep is paused
 * and the request log emptied before a test starts, so that the log holds the transfer's requests
 * alone.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/IJNXCalibTransferHost.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeJnxSweep.h"
#include "support/JnxFamilyStartup.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TDeviceInfo;
using ZData::TDeviceReply;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::CAL::IJNXCalibTransferHost;
using ZData::JNX::CAL::JNXCalibData;
using ZData::JNX::CAL::JNXCalibTransfer;
using TestSupport::DialogSpy;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeJnxSweep;
using Fault = FakeJnxSweep::Fault;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

CommandQueue* queue()
{
    return CommandQueue::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

// The calibration service's part in a transfer: the two calibrations and
// the bandwidth index; a starting read resets the current calibration.
class Host : public IJNXCalibTransferHost {
public:
    // The host keeps ownership of both calibrations and the transfer only borrows them, so the
    // host has to outlive the transfer.
    JNXCalibData* getCalibData() const override { return current.get(); }
    JNXCalibData* getFactoryCalibData() const override { return factory.get(); }
    // The read copies this index into the calibration it fills; readsUserSlot looks for the 2.
    quint8 getBandwidthIdx() const override { return 2; }

    std::unique_ptr<JNXCalibData> current = std::make_unique<JNXCalibData>();
    std::unique_ptr<JNXCalibData> factory = std::make_unique<JNXCalibData>();
};

// Lists the requests that cover the 3257 VCO entries in steps of part, the last one shorter. Steps
// of 501 give six full parts and one of 251, seven in all; steps of 1002 give three full and one
// of 251. With tables set, each range is asked for table 0 and then table 1, which makes 4 x 2 = 8
// requests.
QStringList vcoParts(const QString& command, quint16 slot, int part, bool tables)
{
    QStringList out;
    for (int start = 0; start < 3257; start += part) {
        const int count = qMin(part, 3257 - start);
        // The single -1 makes one pass without a part field, for the command that covers both
        // tables in one request.
        for (int table : tables ? QVector<int>{0, 1} : QVector<int>{-1}) {
            QString text = QStringLiteral("%1 slot=%2 start=%3 count=%4").arg(command).arg(slot).arg(start).arg(count);
            if (table >= 0)
                text += QStringLiteral(" part=%1").arg(table);
            out << text;
        }
    }
    return out;
}

// Point data is read 40 points at a time: 100 points give 40, 40 and 20, and 124 points give three
// parts of 40 and one of 4.
QStringList dataParts(quint16 slot, int points)
{
    QStringList out;
    for (int start = 0; start < points; start += 40)
        out << QStringLiteral("FCA1 slot=%1 start=%2 count=%3").arg(slot).arg(start).arg(qMin(40, points - start));
    return out;
}

// The full read of a slot, as the instrument sees it.
QStringList readOf(quint16 slot, int points)
{
    // The order matters, since the lists are compared as a whole: range, VCO tables, point data,
    // and last the tables sent back to the instrument.
    return QStringList{QStringLiteral("FCA0 slot=%1").arg(slot)} + vcoParts("FCA2", slot, 501, false)
        + dataParts(slot, points) + vcoParts("FCB3", slot, 1002, true);
}

// First difference between a calibration and the slot the fake holds.
QString mismatch(const JNXCalibData& data, const FakeJnxSweep::Slot& slot)
{
    // An empty result means equal. The range is compared first because its point count bounds the
    // loop over the three standards. Values are compared exactly, as a transfer must not alter
    // them.
    if (data.getRange().getPoints() != slot.points || data.getRange().getStart() != quint64(slot.start)
        || data.getRange().getStop() != quint64(slot.stop))
        return QStringLiteral("range %1").arg(data.getRange().toString());
    for (int k = 0; k < slot.points; ++k)
        if (data.getOpen()[k] != slot.open[k] || data.getShort()[k] != slot.shorted[k]
            || data.getLoad()[k] != slot.load[k])
            return QStringLiteral("point %1").arg(k);
    for (int i = 0; i < FakeJnxSweep::VCO_ENTRIES; ++i)
        if (data.getVCO().table0()[i] != slot.vco0[i] || data.getVCO().table1()[i] != slot.vco1[i])
            return QStringLiteral("VCO entry %1").arg(i);
    return QString();
}

} // namespace

class TestJNXCalibTransfer : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    // cleanup() deletes this and the instrument after each test, although both also have the test
    // object as parent. _fake belongs to the instrument and is only borrowed.
    FakeInstrumentPty* _pty = nullptr;
    FakeJnxSweep* _fake = nullptr;
    std::unique_ptr<DialogSpy> _dialogs;
    std::unique_ptr<Host> _host;
    std::unique_ptr<JNXCalibTransfer> _transfer;
    std::unique_ptr<QTranslator> _english;

    bool connectInstrument()
    {
        _instrument = new FakeInstrument(FakeDeviceModel::jnx(), this);
        _fake = _instrument->jnxSweep();
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        // The spy has to exist before the link opens, or a quick startup could finish unseen and
        // the wait below would run out.
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        // A running sweep would mix its own requests with those of the transfer. The log is
        // emptied only after the pause, which also removes what the startup asked for.
        if (!TestSupport::pauseJnxSweepAfterStartup(WAIT_MS))
            return false;
        _fake->clearRequests();
        return true;
    }

    // Starts the read of a slot and waits for its end and an empty queue.
    bool read(quint16 slot, QSignalSpy& finished)
    {
        _transfer->setPreset(slot);
        _transfer->initRequestCalibData();
        // The second wait lets commands still queued at the finish go out before a test compares
        // the request list. The result is false if either wait times out.
        return QTest::qWaitFor([&finished] { return finished.count() > 0; }, WAIT_MS)
            && QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        // Shortens the link's waits to a tenth for the whole class. The value is static, so
        // cleanupTestCase() has to put it back to 1 for the test classes that follow.
        TLinkTiming::divisor = 10;
        TDeviceReply::registerMetaType();
        // emptySlots looks for English text in the warning box, so the translation must be
        // installed. The application keeps only a pointer, hence the member that holds the
        // translator until it is removed.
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
        TLinkTiming::divisor = 1;
        QCoreApplication::removeTranslator(_english.get());
    }

    void init()
    {
        // Removes replies, commands and device details left by the previous test, so that the
        // startup below begins from the same state each time.
        MDeviceMessage::instance()->reset();
        queue()->clear();
        MDevice::instance()->setDeviceInfo(TDeviceInfo());
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Created before connecting, so that boxes raised during the startup are caught as well.
        _dialogs = std::make_unique<DialogSpy>();
        QVERIFY(connectInstrument());
        // The host comes first because the transfer is given a bare pointer to it.
        _host = std::make_unique<Host>();
        _transfer = std::make_unique<JNXCalibTransfer>(_host.get());
        // The service's answer to a starting read.
        connect(_transfer.get(), &JNXCalibTransfer::signalInitRequestCalibData, _transfer.get(),
                [this] { _host->current->resetAll(); });
    }
    void cleanup()
    {
        // Taken down from the link inwards: the link is closed before the queue is emptied, the
        // transfer goes before the host it points to, and the pty goes before the instrument it
        // was built on.
        link()->close(true);
        queue()->clear();
        MDeviceMessage::instance()->reset();
        _transfer.reset();
        _host.reset();
        _dialogs.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        _fake = nullptr;
    }

    // User slot 3 (100 points): range, seven VCO parts, three point parts,
    // the tables sent back as the active VCO, then the finish.
    void readsUserSlot()
    {
        QSignalSpy finished(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy init(_transfer.get(), &JNXCalibTransfer::signalInitRequestCalibData);
        // The startup has already sent frames. Without this, the first frame checked below would
        // not be the range request.
        _instrument->clearReceivedFrames();
        QVERIFY(read(3, finished));
        QCOMPARE(init.count(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(_fake->requestTexts(), readOf(3, 100));
        // 19 requests: one range, seven VCO parts, three point parts and eight table writes.
        QCOMPARE(_fake->requestTexts().size(), 1 + 7 + 3 + 8);

        // The VCO part requests on the wire.
        QByteArrayList vco_payloads;
        for (const TestSupport::FakeFrame& frame : _instrument->receivedFrames())
            if (frame.command == Cmd::F_READ_CALIB_VCO)
                vco_payloads << frame.payload.toHex(' ');
        QCOMPARE(vco_payloads.size(), 7);
        // Start and count are 16-bit little-endian: f5 01 is 0x01f5 = 501. In the last part be 0b
        // is 3006 and fb 00 is 251, which together reach 3257.
        QCOMPARE(vco_payloads.first(), QByteArray("00 00 f5 01"));
        QCOMPARE(vco_payloads.last(), QByteArray("be 0b fb 00"));
        // The slot travels in the frame's argument; the payload carries start and count only.
        QCOMPARE(_instrument->receivedFrames().first().argument, quint16(3));

        const JNXCalibData& current = *_host->current;
        const QString wrong = mismatch(current, _fake->slot(3));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(current.getCalibrationType(), quint8(EJNXCalibrationType::FULL));
        QCOMPARE(current.getBandwidthIdx(), quint8(2));
        QCOMPARE(current.getLoadedSlot(), 3);
        // Shows that the tables sent back at the end of the read arrived as the active ones.
        QCOMPARE(_fake->activeVco(0), _fake->slot(3).vco0);
        QCOMPARE(_fake->activeVco(1), _fake->slot(3).vco1);
        QCOMPARE(_dialogs->count(), 0);
    }

    void readsTheFactorySlot()
    {
        QSignalSpy finished(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData);
        // Slot 5 is set only to show that a factory read ignores it and switches the preset to 0.
        _transfer->setPreset(5);
        _transfer->initRequestFactoryCalibData();
        QCOMPARE(_transfer->getPreset(), quint16(0));
        QVERIFY(QTest::qWaitFor([&finished] { return finished.count() > 0; }, WAIT_MS));
        const QString wrong = mismatch(*_host->factory, _fake->slot(0));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The factory calibration reports -1, not 0, as its loaded slot.
        QCOMPARE(_host->factory->getLoadedSlot(), -1);
        // 25 point parts of at most 40 points each, against three for the 100 points of slot 3.
        QCOMPARE(_fake->requestTexts().size(), 1 + 7 + 25 + 8);
    }

    // An empty slot ends the read at once: a user slot with the warning box,
    // the factory slot with a logged warning, so the sweep never waits.
    void emptySlots_data()
    {
        QTest::addColumn<quint16>("slot");
        QTest::addColumn<int>("boxes");
        QTest::newRow("user slot 4") << quint16(4) << 1;
        QTest::newRow("factory slot") << quint16(0) << 0;
    }
    void emptySlots()
    {
        QFETCH(quint16, slot);
        QFETCH(int, boxes);
        // Only the factory slot is emptied here; slot 4 is empty in the fake from the start.
        _fake->setSlot(0, FakeJnxSweep::Slot::empty());
        TestSupport::LogCapture log;
        QSignalSpy finished(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData);
        QVERIFY(read(slot, finished));
        QCOMPARE(finished.count(), 1);
        // The range reply alone tells that the slot is empty, so neither tables nor points are
        // asked for.
        QCOMPARE(_fake->requestTexts(), QStringList{QStringLiteral("FCA0 slot=%1").arg(slot)});
        QCOMPARE(_dialogs->count(), boxes);
        if (boxes)
            QVERIFY(_dialogs->last().text.contains("slot: 4"));
        else
            QVERIFY(log.contains(QtWarningMsg, "JNXCalibTransfer >> the factory calibration slot is empty"));
    }

    // Replies that are not the part asked for, and ranges that cannot be
    // held, end the read with its finished signal; nothing more is asked and
    // the half-read calibration is reset.
    void refusedReplies_data()
    {
        // Command 0 means that no fault is injected and the slot's own range is what gets refused.
        // The request counts show where the read stopped: 1 at the range, 1 + 1 = 2 at the first
        // VCO part, 1 + 7 + 1 = 9 at the first data part.
        QTest::addColumn<quint16>("command");
        QTest::addColumn<int>("fault");
        QTest::addColumn<qint64>("points"); // slot 6's range
        QTest::addColumn<int>("requests");  // what the instrument saw
        QTest::newRow("VCO start moved") << Cmd::F_READ_CALIB_VCO << int(Fault::WrongStart) << qint64(100) << 2;
        QTest::newRow("VCO count grown") << Cmd::F_READ_CALIB_VCO << int(Fault::WrongCount) << qint64(100) << 2;
        QTest::newRow("VCO reply cut") << Cmd::F_READ_CALIB_VCO << int(Fault::ShortPayload) << qint64(100) << 2;
        QTest::newRow("data start moved") << Cmd::F_READ_CALIB_DATA << int(Fault::WrongStart) << qint64(100) << 9;
        QTest::newRow("data count grown") << Cmd::F_READ_CALIB_DATA << int(Fault::WrongCount) << qint64(100) << 9;
        QTest::newRow("data reply cut") << Cmd::F_READ_CALIB_DATA << int(Fault::ShortPayload) << qint64(100) << 9;
        QTest::newRow("range cut") << Cmd::F_READ_CALIB_RANGE << int(Fault::ShortPayload) << qint64(100) << 1;
        QTest::newRow("range of 1 point") << quint16(0) << 0 << qint64(1) << 1;
        QTest::newRow("range of 1001 points") << quint16(0) << 0 << qint64(1001) << 1;
    }
    void refusedReplies()
    {
        QFETCH(quint16, command);
        QFETCH(int, fault);
        QFETCH(qint64, points);
        QFETCH(int, requests);
        _fake->setSlot(6, FakeJnxSweep::Slot::measuredSlot(points, 1000000000, 2000000000));
        if (command != 0)
            _fake->injectFault(command, Fault(fault));
        TestSupport::LogCapture log;
        QSignalSpy finished(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData);
        QVERIFY(read(6, finished));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(_fake->requests().size(), requests);
        QVERIFY(log.contains(QtWarningMsg, "JNXCalibTransfer >> transfer of calib slot 6 stopped: "));
        // Type FACTORY with 0 points is the state after a reset. Parts received before the refusal
        // must not remain as a usable calibration.
        QCOMPARE(_host->current->getCalibrationType(), quint8(EJNXCalibrationType::FACTORY));
        QCOMPARE(_host->current->getRange().getPoints(), quint16(0));
        QVERIFY(!_transfer->isTransferring());
        // A later read goes through.
        QVERIFY(read(3, finished));
        // The spy still holds the finish of the refused read, so the good one makes two.
        QCOMPARE(finished.count(), 2);
        QVERIFY(mismatch(*_host->current, _fake->slot(3)).isEmpty());
    }

    // A new read while one runs drops the first: its queued commands send
    // nothing, its late reply is ignored, and one finish ends the new read.
    void restartDuringTransfer()
    {
        QSignalSpy finished(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy served(_fake, &FakeJnxSweep::signalRequestServed);
        _transfer->setPreset(3);
        _transfer->initRequestCalibData();
        // Four of slot 3's 19 requests are the range and three VCO parts, so the restart falls in
        // the middle of the tables.
        QVERIFY(QTest::qWaitFor([&served] { return served.count() >= 4; }, WAIT_MS));
        QVERIFY(read(1, finished));
        // 50 x 10 / 10 = 50 ms, which gives a late reply or a second finish from the dropped read
        // time to show up.
        QTest::qWait(50 * 10 / TLinkTiming::divisor);
        QCOMPARE(finished.count(), 1);
        const QString wrong = mismatch(*_host->current, _fake->slot(1));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(_host->current->getLoadedSlot(), 1);
        // Requests before this index belong to the dropped read. From there on the list must be
        // exactly the new one, so a leftover command of slot 3 would break the match.
        QCOMPARE(_fake->requestTexts().mid(_fake->requestTexts().indexOf("FCA0 slot=1")), readOf(1, 124));
    }

    // Slot 2 (125 points) read, then written to slot 5: range, the VCO
    // tables in four pairs, then two point parts of three standards each.
    void writesUserSlot()
    {
        QSignalSpy read_done(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData);
        // A write needs a FULL calibration in the host, and this read supplies it. The log is then
        // emptied so that only the write is compared.
        QVERIFY(read(2, read_done));
        _fake->clearRequests();
        QSignalSpy init(_transfer.get(), &JNXCalibTransfer::signalInitSendCalibData);
        QSignalSpy finished(_transfer.get(), &JNXCalibTransfer::signalFinishedSendCalibData);
        _transfer->setPreset(5);
        _transfer->initSendCalibData();
        QVERIFY(QTest::qWaitFor([&finished] { return finished.count() > 0; }, WAIT_MS));
        QCOMPARE(init.count(), 1);
        QStringList expected{"FCB0 slot=5 value=125"};
        expected += vcoParts("FCB2", 5, 1002, true);
        // All three standards of one range go out before the next range starts. 125 points split
        // into 124 and 1, which covers the case of a last part with a single point.
        for (int standard = 0; standard < 3; ++standard)
            expected << QStringLiteral("FCB1 slot=5 start=0 count=124 part=%1").arg(standard);
        for (int standard = 0; standard < 3; ++standard)
            expected << QStringLiteral("FCB1 slot=5 start=124 count=1 part=%1").arg(standard);
        QCOMPARE(_fake->requestTexts(), expected);
        FakeJnxSweep::Slot written = _fake->slot(5);
        // Only the start is taken from slot 2; the stop, the point count, the standards and the
        // tables are compared as the fake stored them.
        written.start = _fake->slot(2).start;
        QVERIFY(mismatch(*_host->current, written).isEmpty());
    }

    void writeRefusedWithoutASignal_data()
    {
        // Each row breaks one condition alone: slot 0 is refused even with a FULL calibration, and
        // slot 5 is refused because the calibration is not FULL.
        QTest::addColumn<quint16>("slot");
        QTest::addColumn<bool>("full");
        QTest::newRow("factory slot") << quint16(0) << true;
        QTest::newRow("not FULL") << quint16(5) << false;
    }
    void writeRefusedWithoutASignal()
    {
        QFETCH(quint16, slot);
        QFETCH(bool, full);
        if (full)
            _host->current->setCalibrationType(quint8(EJNXCalibrationType::FULL));
        QSignalSpy init(_transfer.get(), &JNXCalibTransfer::signalInitSendCalibData);
        _transfer->setPreset(slot);
        _transfer->initSendCalibData();
        // The refusal happens inside the call, so the checks follow without a wait: no init signal
        // and nothing queued.
        QCOMPARE(init.count(), 0);
        QVERIFY(queue()->isEmpty());
    }
};

TESSALY_TEST_CLASS(TestJNXCalibTransfer)
#include "tst_JNXCalibTransfer.moc"
