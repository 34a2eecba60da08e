/*
 * Runs the scan service against a fake instrument on a pseudo terminal and checks both the bytes
 * of its requests and the points it stores. A test calls plugAndStart() to get a paused, rewound
 * and empty sweep, arms a fault, a held reply or a callback on a certain request, and resumes with
 * setIsPaused(false, true). It then waits for signals or for isIdle(), and compares the stored
 * points with the requests that frames() and scanRequests() read back. The scan service, the link,
 * the command queue and the configurator are singletons shared by the tests, so cleanup() has to
 * put them back after each one.
 */
#include "JnxScanFixture.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeJnxSweep.h"
#include "support/JnxFamilyStartup.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TScanPoint;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::JNX::SJNXDataScan;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::JnxScanAnswer;

namespace {

// The upper limit of one wait, not a delay: the waits return as soon as their signal or condition
// is there, so a larger value only makes a failing test slower.
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

// fromHex skips characters that are not hex digits, so a mistyped digit gives a shorter array and
// shows up as a failed comparison.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestJNXDataScanSweep : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    // Built on _instrument, so cleanup() deletes it before the instrument.
    FakeInstrumentPty* _pty = nullptr;
    // Also the context object of the lambdas connected to ds(): those connections end when it is
    // destroyed, while the scan service lives on.
    JnxScanAnswer* _answer = nullptr;

    // Returns false at the first step that fails or times out, so callers wrap it in QVERIFY. The
    // order counts: the slot and the answer are in place before the link opens, because startup
    // already talks to the instrument.
    bool plugAndStart()
    {
        _instrument = new FakeInstrument(FakeDeviceModel::jnx(), this);
        // An empty factory slot: the sweep runs uncorrected, so the points
        // read back are the answer's own values.
        _instrument->jnxSweep()->setSlot(0, TestSupport::FakeJnxSweep::Slot::empty());
        _answer = new JnxScanAnswer(_instrument);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        // The link needs the path of the slave side, so the port name is set once the pty has
        // opened and before the link does.
        link()->setPortName(_pty->slavePath());
        // Connected before open(), but wait() counts only emissions that come while it waits, so
        // startup has to finish from the event loop and not inside open().
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        // The tests begin from a paused sweep at the range's start.
        if (!TestSupport::pauseJnxSweepAfterStartup(WAIT_MS))
            return false;
        // All three are needed: the device class picks the preset, the tests use getScanRange()
        // without a null check, and a command still queued would mix with the frames of the test.
        const bool ready = QTest::qWaitFor(
            [] {
                return AppConfigurator::instance()->activeDeviceClass() == EDeviceClasses::VNA_JNX
                    && ds()->getScanRange() != nullptr && CommandQueue::instance()->isEmpty();
            },
            WAIT_MS);
        ds()->slotRewind();
        ds()->slotClearBufferData();
        // Done last, so that index 0 in frames() and scanRequests() is the first request the test
        // itself causes and nothing left from startup.
        _instrument->clearReceivedFrames();
        return ready;
    }

    // Keeps the order in which the instrument received the frames; the tests rely on it when they
    // index the result.
    QVector<FakeFrame> frames(quint16 command) const
    {
        QVector<FakeFrame> out;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command == command)
                out.append(frame);
        }
        return out;
    }

    // Includes requests whose reply was dropped or held back, so its size can exceed the number of
    // parsed slices.
    QVector<JnxScanAnswer::Request> scanRequests() const
    {
        QVector<JnxScanAnswer::Request> out;
        for (const FakeFrame& frame : frames(JnxScanAnswer::SCAN))
            out.append(JnxScanAnswer::decode(frame.payload));
        return out;
    }

    // Pauses the scan once this many slices have been parsed.
    void pauseAfterSlices(int slices)
    {
        // Counting starts at this call, not at the start of the test. The lambda's captures are
        // const, so the counter sits behind a pointer. The test for equality makes the pause fire
        // once: a sweep resumed later is not stopped by the same connection again.
        auto count = std::make_shared<int>(0);
        connect(ds(), &SJNXDataScan::signalParsedScanChannelData, _answer, [count, slices] {
            if (++*count == slices)
                ds()->setIsPaused(true, true);
        });
    }

    // Paused alone is not enough: a request may still be in the queue, and its reply would come in
    // while the test is already comparing.
    static bool isIdle() { return ds()->isPaused() && CommandQueue::instance()->isEmpty(); }

private slots:
    void initTestCase() { QVERIFY(TestSupport::initLinkManagers()); }

    // Qt Test runs this after each test function and each data row, also after a failed one, so it
    // must cope with a plugAndStart() that stopped halfway; deleting a null pointer does nothing.
    // The link is closed and the queue emptied before the instrument goes away.
    void cleanup()
    {
        link()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_JNX);
        // The profile file is removed so that settings do not pass from one test to the next on
        // disk. If there is none, remove() returns false, which is of no interest here.
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _answer = nullptr;
        _instrument = nullptr;
    }

    // The bytes of one sweep of 1000 points over 1000-3000 MHz.
    void firstSweepBytesAndProgress()
    {
        QVERIFY(plugAndStart());
        QVERIFY(ds()->isPaused());
        QSignalSpy progress(ds(), &SJNXDataScan::signalReportScanProgress);
        QSignalSpy last(ds(), &SJNXDataScan::signalProcessedLastSlice);
        // 1000 points in slices of at most 124 make eight full slices (992 points) and a last one
        // of 8, so nine slices are exactly one sweep.
        pauseAfterSlices(9);
        ds()->setIsPaused(false, true);
        QVERIFY(last.wait(WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));

        const QVector<FakeFrame> scans = frames(JnxScanAnswer::SCAN);
        QCOMPARE(scans.size(), 9);
        const QByteArray first = scans.first().payload;
        // Two leading bytes, then eight bytes for each frequency: 994 bytes for a full slice. The
        // second leading byte is the number of points, 0x7C = 124.
        QCOMPARE(first.size(), 2 + 8 * 124);
        QCOMPARE(first.left(2), hex("007C"));
        // Frequencies go out in whole hertz, low byte first: 0x3B9ACA00 is 1000000000.
        QCOMPARE(first.mid(2, 8), hex("00CA9A3B00000000"));
        // The step is 2000 MHz / 999 = 2002002.002 Hz, so the second point is 1002002002 Hz, or
        // 0x3BB95652.
        QCOMPARE(first.mid(10, 8), hex("5256B93B00000000"));
        QCOMPARE(scans.at(8).payload.left(2), hex("0008"));
        QCOMPARE(scans.at(8).payload.size(), 2 + 8 * 8);

        QList<int> percents;
        for (const QList<QVariant>& args : qAsConst(progress))
            percents << args.at(0).toInt();
        // Progress goes by slices, not by points: k * 100 / 9 cut to a whole number gives 11 after
        // the first slice, where 124 of 1000 points would give 12.
        QCOMPARE(percents, (QList<int>{11, 22, 33, 44, 55, 66, 77, 88, 100}));

        QCOMPARE(ds()->getPointsCount(), 1000u);
        // The requested frequencies joined in request order, so the index of a stored point is
        // also its index here. This holds because no slice was asked for twice.
        QVector<quint64> asked;
        for (const JnxScanAnswer::Request& r : scanRequests())
            asked += r.frequencies;
        // 37 has no factor in common with 124, so the samples land at different offsets within the
        // slices.
        for (quint32 k = 0; k < 1000; k += 37) {
            const TScanPoint p = ds()->getScanPoint(k);
            QCOMPARE(p.frequency, asked.at(int(k)));
            QCOMPARE(p.value, JnxScanAnswer::valueAt(p.frequency));
        }
        QVERIFY(ds()->isRangeDataReady());
        // Past the end the last point; raw and processed agree without steps.
        QCOMPARE(ds()->getScanPoint(5000).frequency, quint64(3000000000));
        QVector<TScanPoint> raw, processed;
        // 50 points are asked for from index 990, but the sweep ends at 999, so the copy is cut to
        // 10.
        ds()->copyRawScanPoints(990, 50, raw);
        ds()->copyScanPoints(990, 50, processed);
        QCOMPARE(raw.size(), 10);
        QVERIFY(TestSupport::samePoints(raw, processed));
    }

    // Each reply is checked against its request before a value is stored.
    void replyChecks_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("surplus points: the slice's points kept") << int(JnxScanAnswer::Fault::Surplus) << false;
        QTest::newRow("payload short of the count") << int(JnxScanAnswer::Fault::ShortPayload) << true;
        QTest::newRow("count 0") << int(JnxScanAnswer::Fault::ZeroCount) << true;
        QTest::newRow("count NaN") << int(JnxScanAnswer::Fault::NaNCount) << true;
    }

    // A dropped reply does not emit signalParsedScanChannelData, so two parsed slices stand for
    // three requests when the first reply is refused and for two when it is accepted.
    void replyChecks()
    {
        QFETCH(int, fault);
        QFETCH(bool, dropped);
        QVERIFY(plugAndStart());
        // Armed before the resume, so that it hits the reply to the first slice. The counts below
        // expect the replies after it to be normal.
        _answer->armFault(JnxScanAnswer::Fault(fault));
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        TestSupport::LogCapture log;
        pauseAfterSlices(2);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return parsed.count() == 2; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));

        const QVector<JnxScanAnswer::Request> requests = scanRequests();
        QCOMPARE(parsed.at(0).at(0).toUInt(), 0u);
        QCOMPARE(parsed.at(0).at(1).toUInt(), 124u);
        if (dropped) {
            // Asked again for the same slice; nothing of the broken reply stored.
            QCOMPARE(requests.size(), 3);
            // The second request repeats the first, which shows that the range was put back by one
            // slice rather than moved on past a gap.
            QCOMPARE(requests.at(1).frequencies, requests.at(0).frequencies);
            QVERIFY(log.contains(QtWarningMsg, "SJNXDataScan >> dropping scan reply: "));
        } else {
            QCOMPARE(requests.size(), 2);
            // 124 * 2002002.002 = 248248248.248, cut to whole hertz, so the second slice starts at
            // 1248248248 Hz.
            QCOMPARE(requests.at(1).frequencies.first(), quint64(1000000000) + quint64(124 * 2002002.002));
            // The surplus is the instrument's, not a fault of the program.
            QVERIFY(!log.contains(QStringLiteral("Z_ASSERT")));
        }
        QCOMPARE(parsed.at(1).at(0).toUInt(), 124u);
        // Two slices of 124, in both cases: neither the surplus points nor the refused reply add
        // to the count.
        QCOMPARE(ds()->getPointsCount(), 248u);
        // Only values that answer their frequency, never zeros.
        for (quint32 k = 0; k < ds()->getPointsCount(); ++k) {
            const TScanPoint p = ds()->getScanPoint(k);
            QCOMPARE(p.value, JnxScanAnswer::valueAt(p.frequency));
        }
    }

    // The calibration's bandwidth index (from a profile or a file) goes out
    // only when the device lists it (1, 10 and 100 Hz here); otherwise 0
    // is sent and the refusal said once.
    void bandwidthIndexIsCheckedBeforeItIsSent_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("sent");
        QTest::newRow("listed") << 2 << 2;
        QTest::newRow("one past the list") << 3 << 0;
        // 200 read as a signed byte is -56, which a signed comparison with the list length of 3
        // would let through.
        QTest::newRow("negative as a signed byte") << 200 << 0;
    }
    void bandwidthIndexIsCheckedBeforeItIsSent()
    {
        QFETCH(int, chosen);
        QFETCH(int, sent);
        QVERIFY(plugAndStart());
        ZData::JNX::SJNXCalibration* calib = ZData::JNX::SJNXCalibration::instance();
        calib->setBandwidthIdx(quint8(chosen));
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        TestSupport::LogCapture log;
        pauseAfterSlices(2);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return parsed.count() == 2; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        // The calibration is a singleton, so the index could reach later tests if it were left. It
        // is put back once the scan is idle, so that both requests of this row are built with the
        // chosen value.
        calib->setBandwidthIdx(0);

        const QVector<JnxScanAnswer::Request> requests = scanRequests();
        QCOMPARE(requests.size(), 2);
        for (const JnxScanAnswer::Request& r : requests)
            QCOMPARE(int(r.bandwidth), sent);
        const QString refusal =
            QStringLiteral("SJNXDataScan >> bandwidth index %1 is outside the device's 3 bandwidths, 0 is sent")
                .arg(chosen);
        // Both requests carry the refused index, so a count of 1 and not 2 shows that the warning
        // is not repeated for each slice.
        QCOMPARE(log.count(refusal), sent == chosen ? 0 : 1);
    }

    // Setting the value alone sends nothing; switching the mode on does. CW mode also keeps the
    // sweep paused, so no scan request may appear until the mode is left.
    void cwModeSendsItsFrequency()
    {
        QVERIFY(plugAndStart());
        QSignalSpy changed(ds(), &SJNXDataScan::signalChangedUseCWMode);
        ds()->setCWModeValue(ZCore::TFrequency(123, ZCore::TFrequency::MHz));
        QVERIFY(frames(JnxScanAnswer::CW).isEmpty());
        ds()->setUseCWMode(true);
        // The second call changes nothing and must stay silent: below, one signal and one CW frame
        // are expected for both calls together.
        ds()->setUseCWMode(true);
        QVERIFY(QTest::qWaitFor([&] { return !frames(JnxScanAnswer::CW).isEmpty(); }, WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return CommandQueue::instance()->isEmpty(); }, WAIT_MS));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(frames(JnxScanAnswer::CW).size(), 1);
        // 123 MHz is 123000000 Hz, or 0x0754D4C0, sent low byte first in eight bytes like the scan
        // frequencies.
        QCOMPARE(frames(JnxScanAnswer::CW).first().payload, hex("C0D4540700000000"));
        QVERIFY(ds()->isPaused());
        QVERIFY(frames(JnxScanAnswer::SCAN).isEmpty());
        // Leaving CW mode resumes the sweep.
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        // Connected before the mode is left, because leaving it restarts the sweep by itself;
        // without this pause it would run on into cleanup().
        pauseAfterSlices(1);
        ds()->setUseCWMode(false);
        QVERIFY(parsed.wait(WAIT_MS));
        QCOMPARE(changed.count(), 2);
    }

    // Closing the link has to leave the scan paused, its range rewound and its data marked as not
    // ready, all by the time the link reads as closed.
    void serialCloseMidSweep()
    {
        QVERIFY(plugAndStart());
        ds()->setCWModeValue(ZCore::TFrequency(123, ZCore::TFrequency::MHz));
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        QSignalSpy cw(ds(), &SJNXDataScan::signalChangedUseCWMode);
        // The link goes while the third request is on its way.
        _answer->onRequest(3, [] { link()->close(true); });
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return !link()->isOpen(); }, WAIT_MS));
        QVERIFY(ds()->isPaused());
        // CW mode was not switched on in this test, yet the close announces it once as off.
        QCOMPARE(cw.count(), 1);
        QCOMPARE(cw.at(0).at(0).toBool(), false);
        QVERIFY(!ds()->getScanRange()->isRangeDataReady());
        // Three slices had been handed out, so without the rewind this would be 248, the start of
        // the third.
        QCOMPARE(ds()->getScanRange()->getLastSliceStart(), 0u);
        // Nothing of the lost slice arrives later.
        QTest::qWait(300);
        QCOMPARE(parsed.count(), 2);
    }

    // A pause does not call back a request that is already out. Its reply is not stored, and the
    // range steps back from index 372 to 248, so that the resume asks for the same 124 points and
    // no gap is left.
    void lateReplyAfterStopIsAskedForAgain()
    {
        QVERIFY(plugAndStart());
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        TestSupport::LogCapture log;
        // Stopped while the instrument answers the third request.
        _answer->onRequest(3, [] { ds()->setIsPaused(true, true); });
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return log.contains(QtWarningMsg, "SJNXDataScan >> dropping scan request"); },
                                WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        QCOMPARE(parsed.count(), 2);
        QVERIFY(log.contains(QtInfoMsg, "SJNXDataScan >> enqueued redundant request scan; reverting to last point index"));
        // This counts from here on, so the pause comes after the fifth parsed slice of the test,
        // while the wait below looks for the third.
        pauseAfterSlices(3);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return parsed.count() == 3; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<JnxScanAnswer::Request> requests = scanRequests();
        // Indexes 0 to 2 are the requests before the stop, the last of them unanswered in the
        // data; index 3 is the first one after the resume.
        QCOMPARE(requests.at(3).frequencies, requests.at(2).frequencies);
        QCOMPARE(parsed.at(2).at(0).toUInt(), 248u);
    }

    // A rewind and a resume while a slice is out and unanswered: the slice
    // stays out, so nothing is queued before its late reply, which is
    // dropped; the sweep then starts over at its first point, each slice
    // stored at its own frequencies.
    void sliceOutHoldsTheNextRequestAcrossARewind()
    {
        QVERIFY(plugAndStart());
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        _instrument->holdReplyTo(JnxScanAnswer::SCAN);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        // Created once the first request is out, so that it counts only commands pushed by the
        // rewind and the resume.
        QSignalSpy pushed(CommandQueue::instance(), &CommandQueue::signalPushedNewCommand);
        ds()->slotRewind();
        ds()->setIsPaused(false, true);
        // Compared without running the event loop in between, so the late reply cannot have come
        // in yet.
        QCOMPARE(pushed.count(), 0);

        pauseAfterSlices(2);
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor([&] { return parsed.count() == 2; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<JnxScanAnswer::Request> requests = scanRequests();
        // The request whose late reply is dropped, the same slice asked for again, and the slice
        // after it.
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(1).frequencies, requests.at(0).frequencies);
        QCOMPARE(parsed.at(0).at(0).toUInt(), 0u);
        QCOMPARE(parsed.at(1).at(0).toUInt(), 124u);
        QCOMPARE(ds()->getPointsCount(), 248u);
        // Leaves out request 0, whose reply was dropped; with it the indexes would be 124 ahead of
        // the stored points.
        const QVector<quint64> asked = requests.at(1).frequencies + requests.at(2).frequencies;
        for (quint32 k = 0; k < ds()->getPointsCount(); ++k) {
            const TScanPoint p = ds()->getScanPoint(k);
            QCOMPARE(p.frequency, asked.at(int(k)));
            QCOMPARE(p.value, JnxScanAnswer::valueAt(p.frequency));
        }
    }

    // The range edited while a slice is out: the late reply belongs to the
    // old range and is dropped; the new range is swept from its first point,
    // with nothing of the old one in it.
    void rangeEditedWhileASliceIsOutDropsItsReply()
    {
        QVERIFY(plugAndStart());
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        // One slice of the old range and two of the new one; the dropped reply is not counted.
        pauseAfterSlices(3);
        // Injected on the second request, so the first slice is stored normally and there is old
        // data that the edit must clear.
        _answer->onRequest(2, [this] { _instrument->injectFault(FakeInstrument::Fault::LateReply, 1); });
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        QCOMPARE(parsed.count(), 1);
        ds()->getScanRange()->setStart(ZCore::TFrequency(1500e6), true);
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor([&] { return parsed.count() == 3; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));

        QCOMPARE(parsed.at(1).at(0).toUInt(), 0u);
        QCOMPARE(parsed.at(2).at(0).toUInt(), 124u);
        // Two slices of the new range. Had the old slice been kept beside them, this would be 372.
        QCOMPARE(ds()->getPointsCount(), 248u);
        for (quint32 k = 0; k < ds()->getPointsCount(); ++k) {
            const TScanPoint p = ds()->getScanPoint(k);
            // The old range's first two slices cover 1000 MHz to about 1494.5 MHz, so a point left
            // over from either of them lies below the new start and is caught here.
            QVERIFY2(p.frequency >= 1500000000ull, qPrintable(QStringLiteral("point %1 at %2 Hz").arg(k).arg(p.frequency)));
            QCOMPARE(p.value, JnxScanAnswer::valueAt(p.frequency));
        }
    }

    void restartWaitsForTheSliceAndRewinds()
    {
        QVERIFY(plugAndStart());
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        QSignalSpy finished(ds(), &SJNXDataScan::signalFinishedIteration);
        // A restart asked for while the second request is answered; its
        // handler restarts again (while the first is rewinding).
        int restarts = 0;
        // Restarting from inside the signal handler checks that a nested restart is neither lost
        // nor endless. Each restart ends in this signal, so only the first one may ask for
        // another.
        connect(ds(), &SJNXDataScan::signalFinishedIteration, _answer, [&] {
            if (++restarts == 1)
                ds()->restartScan();
        });
        _answer->onRequest(2, [] { ds()->restartScan(); });
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return finished.count() == 2; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        // The slice that was out when the restart came is still parsed, which makes two; the
        // rewind then discards the points, so the count below is 0.
        QCOMPARE(parsed.count(), 2);
        QVERIFY(ds()->isPaused());
        QCOMPARE(ds()->getPointsCount(), 0u);
        // Resumed, the sweep starts over at its first point.
        pauseAfterSlices(1);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return parsed.count() == 3; }, WAIT_MS));
        QCOMPARE(parsed.at(2).at(0).toUInt(), 0u);
        // Two requests before the restart and one after the resume: neither restart sent a request
        // of its own.
        QCOMPARE(scanRequests().size(), 3);
        QCOMPARE(scanRequests().last().frequencies.first(), quint64(1000000000));
    }

    void restartWhilePausedFinishesAtOnce()
    {
        QVERIFY(plugAndStart());
        QSignalSpy finished(ds(), &SJNXDataScan::signalFinishedIteration);
        // With no slice out there is nothing to wait for, so the signal comes within the call and
        // is counted without running the event loop.
        ds()->restartScan();
        QCOMPARE(finished.count(), 1);
        QVERIFY(ds()->isPaused());
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
TESSALY_TEST_CLASS(TestJNXDataScanSweep)
#include "tst_JNXDataScanSweep.moc"
