/*
 * Runs the WBQ scan loop against a simulated instrument on a pseudo terminal and checks the
 * commands that reach it and the points that come back. A test starts the device with
 * plugAndStart, arms pauseAfterSlices or onServed to act at a set moment, resumes the scan and
 * lets the event loop run until isIdle. It then compares the decoded requests, the emitted signals
 * and the stored points with the circuit model of the fake sweep. The scan service, calibration,
 * port and queue are shared singletons, so cleanup resets state that one test would otherwise hand
 * to the next.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeWbqSweep.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <optional>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TScanPoint;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::EWBQScanPP;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeWbqSweep;
using Request = TestSupport::FakeWbqSweep::Request;

// Makes std::optional<float> known to Qt's meta-type system, which QTest::addColumn and QFETCH
// need in the bad-reply test. The macro has to stand outside a namespace, so it sits above the
// anonymous one.
Q_DECLARE_METATYPE(std::optional<float>)

namespace {

// Upper limit for a wait, not a delay: the waits below end as soon as their condition holds.
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr quint64 START_HZ = 1000000000ull;

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

SWBQCalibration* calib()
{
    return SWBQCalibration::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

// S-parameters arrive as float: the error is the rounding of each part.
bool nearCircuit(const TScanPoint& point, std::complex<double> expected)
{
    // Widened to double before the subtraction, so that the comparison itself adds no float
    // rounding.
    const std::complex<double> actual(point.value.real(), point.value.imag());
    // The limit applies to the distance in the complex plane, not to the two parts separately. A
    // NaN in either part makes the comparison false and so counts as a mismatch.
    if (std::abs(actual - expected) <= 2e-7)
        return true;
    qWarning() << "at" << point.frequency << "got" << actual.real() << actual.imag() << "expected"
               << expected.real() << expected.imag();
    return false;
}

} // namespace

// Fixture with one fake instrument per test. The fakes are children of the test object but are
// deleted explicitly in cleanup, since that object outlives the single test. Qt Test pairs slots
// by name: one ending in _data supplies the rows, and cleanup runs after each row, so rows do not
// share scan state.
class TestWBQDataScanSweep : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    // Also the context object of the connections made in pauseAfterSlices: deleting it in cleanup
    // cuts them, although their sender is a singleton that lives on.
    FakeWbqSweep* _sweep = nullptr;

    // Builds the fakes, opens the port on them, waits out the start-up and leaves the scan paused
    // with empty buffers and no recorded frames. Returns false when the pty fails to open or a
    // wait times out; the members stay set for cleanup to delete, and callers wrap the call in
    // QVERIFY.
    bool plugAndStart(const FakeDeviceModel& model = FakeDeviceModel::wbq())
    {
        _instrument = new FakeInstrument(model, this);
        _sweep = new FakeWbqSweep(this);
        // Installed before the port opens, so that scan requests sent during the start-up can
        // already be answered.
        _sweep->install(_instrument);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        // Created before open(), so that the signal is watched from the moment the start-up can
        // begin.
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        if (!finished.wait(WAIT_MS) || !TestSupport::pauseWbqSweepAfterStartup(WAIT_MS))
            return false;
        // The sweep started after the factory calibration was read: every
        // test begins at the first slice with nothing measured.
        ds()->slotRewind();
        ds()->slotClearBuffersData();
        // Cleared last, so that requests of the start-up sweep do not count: index 0 of
        // scanRequests() is the first request the test itself causes.
        _instrument->clearReceivedFrames();
        return true;
    }

    // Every scan command the instrument received, decoded.
    QVector<Request> scanRequests() const
    {
        QVector<Request> out;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command != TestSupport::FakeCommands::DA_GET_SCAN_DATA)
                continue;
            const std::optional<Request> request = FakeWbqSweep::decodeRequest(frame);
            // A frame that cannot be decoded is kept as a default Request, so the number of
            // entries still equals the number of scan commands received.
            out.append(request ? *request : Request());
        }
        return out;
    }

    // Undecoded counterpart of scanRequests, for checks on the argument and the raw payload. CW
    // commands use the same command code, so they appear in both lists.
    QVector<FakeFrame> scanFrames() const
    {
        QVector<FakeFrame> out;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command == TestSupport::FakeCommands::DA_GET_SCAN_DATA)
                out.append(frame);
        }
        return out;
    }

    // Pauses the scan once this many slices have been processed.
    void pauseAfterSlices(int slices)
    {
        // The counter is shared by copies of the lambda and belongs to one call. A second call in
        // the same test starts from 0, while the earlier counter has passed its target and, being
        // tested with ==, does not fire again.
        auto count = std::make_shared<int>(0);
        // The pause is set inside the signal, before a request for the next slice goes out. Tests
        // rely on this when they expect exactly as many requests as slices.
        connect(ds(), &SWBQDataScan::signalParsedScanChannelData, _sweep, [count, slices] {
            if (++*count == slices)
                ds()->setIsPaused(true, true);
        });
    }

    // Runs once the instrument has served this many scan requests (the reply
    // is on its way back).
    void onServed(int served, std::function<void()> action)
    {
        auto count = std::make_shared<int>(0);
        // The action runs inside the signal, while the request concerned is still unanswered; this
        // is what lets a test change state with a slice in flight. The connection ends when
        // cleanup deletes the sender.
        connect(_sweep, &FakeWbqSweep::signalRequestServed, this, [count, served, action] {
            if (++*count == served)
                action();
        });
    }

    // The scan loop is idle: paused and nothing left in the queue.
    static bool isIdle() { return ds()->isPaused() && CommandQueue::instance()->isEmpty(); }

    // Position k must carry the k-th requested frequency, so the recorded requests have to begin
    // at the first point of the sweep and add up to at least this many frequencies. Channel 1 is
    // compared with S11, another value with S21. A failing QCOMPARE leaves just this helper: the
    // test is marked as failed, but its later lines still run.
    void checkSweepMatchesCircuit(quint16 channel, int points)
    {
        // The frequencies the instrument was asked for, in sweep order.
        QVector<quint64> asked;
        for (const Request& request : scanRequests())
            asked += request.frequencies;
        QCOMPARE(int(ds()->getPointsCount(channel)), points);
        for (int k = 0; k < points; ++k) {
            const TScanPoint point = ds()->getScanPoint(channel, quint32(k));
            QCOMPARE(point.frequency, asked.at(k));
            const double hz = double(point.frequency);
            QVERIFY(nearCircuit(point, channel == 1 ? _sweep->expectedS11(hz) : _sweep->expectedS21(hz)));
        }
    }

private slots:
    void initTestCase()
    {
        // Lets QSignalSpy record the channel argument of the scan signals, which tests read back
        // with value<EWBQScanChannels>().
        qRegisterMetaType<EWBQScanChannels>();
        QVERIFY(TestSupport::initLinkManagers());
    }

    // Qt Test calls this after a failed test too, so the start-up may be half done and some
    // pointers still null, which delete accepts.
    void cleanup()
    {
        // The port is closed while the fakes still exist and the queue is emptied afterwards, so
        // that commands left by the test are not carried into the next start-up.
        link()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        // A leftover state 1 or 3 would block the scan requests of the next test, as
        // calibrationHandOver shows.
        calib()->setCalibState(0);
        calib()->setBandwidthIdx(0);
        ds()->setIsCalibrationScanActive(false);
        ds()->setPostProcess(EWBQScanPP::CALIBRATION, false);
        ds()->setPipelinesActive(true);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Every test starts from the default profile of the family.
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_WBQ);
        // startUpRestoresTheProfile expects 1 to 3 GHz and 1000 points, so a profile changed by an
        // earlier test must be gone before the next start-up.
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        // The pty and the sweep were set up around the instrument, so they go first.
        delete _pty;
        delete _sweep;
        delete _instrument;
        _pty = nullptr;
        _sweep = nullptr;
        _instrument = nullptr;
    }

    // The start-up leaves the scan paused on S11 with the default range.
    void startUpRestoresTheProfile()
    {
        QVERIFY(plugAndStart());
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::VNA_WBQ);
        QVERIFY(ds()->isPaused());
        QCOMPARE(ds()->getActiveScanChannel(), quint16(1));
        const ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        QCOMPARE(range->getStart().hz(), 1e9);
        QCOMPARE(range->getStop().hz(), 3e9);
        QCOMPARE(range->getPoints(), 1000u);
        // The frames were cleared with the scan paused, so a request here would mean that a paused
        // scan still sends.
        QVERIFY(scanRequests().isEmpty());
    }

    // The slice sizes add up to 1000 in each row: 3 * 253 + 241 for both channels, 3 * 255 + 235
    // for a single one and 16 * 62 + 8 for type 23. The largest slice thus depends on the channels
    // and on the device type.
    void sweepSlicesAndProgress_data()
    {
        QTest::addColumn<quint16>("type");
        QTest::addColumn<EWBQScanChannels>("channel");
        QTest::addColumn<QVector<int>>("slices");
        QTest::addColumn<QVector<int>>("progress");

        QTest::newRow("type 100, both") << quint16(100) << EWBQScanChannels::BOTH << QVector<int>{253, 253, 253, 241}
                                        << QVector<int>{25, 50, 75, 100};
        QTest::newRow("type 100, S11") << quint16(100) << EWBQScanChannels::S11 << QVector<int>{255, 255, 255, 235}
                                       << QVector<int>{25, 50, 75, 100};
        QTest::newRow("type 107, S21") << quint16(107) << EWBQScanChannels::S21 << QVector<int>{255, 255, 255, 235}
                                       << QVector<int>{25, 50, 75, 100};
        QVector<int> slices(16, 62);
        slices << 8;
        QVector<int> progress;
        // Progress is the truncated share of finished slices, whatever their size. Of 17 slices
        // the first gives 5.88, reported as 5, the second 11.76, reported as 11, the sixteenth 94,
        // and the last one, with its 8 points, brings it to 100.
        for (int k = 1; k <= 17; ++k)
            progress << int(std::trunc(float(k) / 17.0f * 100.0f));
        QTest::newRow("type 23, S11") << quint16(23) << EWBQScanChannels::S11 << slices << progress;
    }
    // One sweep of 1000 points from 1 to 3 GHz.
    void sweepSlicesAndProgress()
    {
        QFETCH(quint16, type);
        QFETCH(EWBQScanChannels, channel);
        QFETCH(QVector<int>, slices);
        QFETCH(QVector<int>, progress);

        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.type = type;
        QVERIFY(plugAndStart(model));
        // Set after the start-up and different from 0, so that the check on bandwidthIndex below
        // cannot pass on the default.
        calib()->setBandwidthIdx(2);
        ds()->setActiveScanChannel(channel);
        QSignalSpy reports(ds(), &SWBQDataScan::signalReportScanProgress);
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        // Stops the loop at the end of the first sweep; otherwise the scan would go on into a
        // second one and add requests and reports.
        pauseAfterSlices(slices.size());
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);

        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.size(), slices.size());
        QVector<int> sizes;
        // Lower bound for the next slice. Adding 1 to the last frequency makes a repeated boundary
        // point fail, while the first slice may start exactly at 1 GHz.
        quint64 next_hz = START_HZ;
        for (const Request& request : requests) {
            sizes << request.frequencies.size();
            QCOMPARE(request.bandwidthIndex, quint8(2));
            QCOMPARE(quint16(request.channels), quint16(channel));
            // Each slice goes on where the previous one ended.
            QVERIFY(request.frequencies.first() >= next_hz);
            next_hz = request.frequencies.last() + 1;
        }
        QCOMPARE(sizes, slices);
        QCOMPARE(requests.first().frequencies.first(), START_HZ);
        QCOMPARE(requests.last().frequencies.last(), 3000000000ull);
        QVector<int> reported;
        for (const QList<QVariant>& args : reports)
            reported << args.at(0).toInt();
        QCOMPARE(reported, progress);
        QCOMPARE(last.count(), 1);
        QVERIFY(ds()->isRangeDataReady());

        // BOTH meets this condition and the next, so both channels are checked; a single-channel
        // row checks the one that was scanned.
        if (channel != EWBQScanChannels::S21)
            checkSweepMatchesCircuit(1, 1000);
        if (channel != EWBQScanChannels::S11)
            checkSweepMatchesCircuit(2, 1000);
    }

    // The second sweep reports from 25 again, and the last-slice signal
    // follows every slice once a sweep has completed.
    void nextSweepStartsOver()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QSignalSpy reports(ds(), &SWBQDataScan::signalReportScanProgress);
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        // Four slices make up a sweep of 1000 points, so six reach halfway into the second: 25 to
        // 100, then 25 and 50.
        pauseAfterSlices(6);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        QVector<int> reported;
        for (const QList<QVariant>& args : reports)
            reported << args.at(0).toInt();
        QCOMPARE(reported, (QVector<int>{25, 50, 75, 100, 25, 50}));
        // Slices 4, 5 and 6: the fourth completes the sweep, and the two after it signal as well.
        QCOMPARE(last.count(), 3);
        QCOMPARE(scanRequests().at(4).frequencies.first(), START_HZ);
    }

    // A profile asking for more points than the sweep arrays hold.
    void oversizedProfileSweepsTheLimit()
    {
        QVERIFY(plugAndStart());
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Scan"));
        settings->setValue(QStringLiteral("points_amount"), QStringLiteral("50000"));
        settings->endGroup();
        // Reads the changed value into the range without a new start-up. The range then holds 1000
        // points, so the sweep below splits exactly as with the default profile.
        ds()->restoreSettings();
        QCOMPARE(ds()->getRangeSliced()->getPoints(), 1000u);

        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        pauseAfterSlices(4);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        QVector<int> sizes;
        for (const Request& request : scanRequests())
            sizes << request.frequencies.size();
        QCOMPARE(sizes, (QVector<int>{253, 253, 253, 241}));
        checkSweepMatchesCircuit(1, 1000);
        checkSweepMatchesCircuit(2, 1000);
    }

    // Three points at 1, 2 and 3 GHz with bandwidth index 2, S11 only.
    void requestPayloadLayout()
    {
        QVERIFY(plugAndStart());
        // With three points the whole sweep fits into one request.
        ds()->getRangeSliced()->setPoints(3, true);
        calib()->setBandwidthIdx(2);
        pauseAfterSlices(1);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        const QVector<FakeFrame> frames = scanFrames();
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().argument, quint16(1));
        // Byte 0 is the bandwidth index 2 and byte 1 the number of points 3. Then come 8-byte
        // little-endian frequencies: 00 ca 9a 3b 00 00 00 00 is 0x3b9aca00, or 1000000000 Hz,
        // followed by 2000000000 and 3000000000.
        QCOMPARE(frames.first().payload.toHex(' '), QByteArray("02 03 00 ca 9a 3b 00 00 00 00 00 94 35 77 00 00 00 00 "
                                                               "00 5e d0 b2 00 00 00 00"));
        checkSweepMatchesCircuit(1, 3);
    }

    // A reply that cannot be the answer to the slice asked for is dropped
    // and the slice asked for again; nothing of it reaches the points.
    void badRepliesAreDroppedAndRequestedAgain_data()
    {
        // The row gives a point count to announce in the reply, a number of bytes to cut from it,
        // and a text that the warning must contain.
        QTest::addColumn<std::optional<float>>("announced");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("reason");

        const std::optional<float> none;
        // Four bytes are one float, so losing a single value is enough to reject the reply.
        QTest::newRow("payload short by one value") << none << 4 << "is short of";
        QTest::newRow("payload without header") << none << 100000 << "has no header";
        // With both channels the first slice asks for 253 points, so 254 is the smallest whole
        // count that is too large.
        QTest::newRow("more points than asked") << std::optional<float>(254.0f) << 0 << "announces 254 points";
        // Beyond the range of 64-bit integers. The count has to be judged as a float, because
        // converting such a value to an integer is undefined in C++.
        QTest::newRow("huge count") << std::optional<float>(1e30f) << 0 << "announces 1e+30 points";
        // NaN compares false with a lower and an upper limit alike, so a check that merely looks
        // for counts too small or too large would let it through.
        QTest::newRow("NaN count") << std::optional<float>(std::numeric_limits<float>::quiet_NaN()) << 0
                                   << "announces nan points";
        QTest::newRow("negative count") << std::optional<float>(-3.0f) << 0 << "announces -3 points";
        // Truncated, 0.5 is zero points, and a slice without points would leave nothing to store.
        QTest::newRow("no points") << std::optional<float>(0.5f) << 0 << "announces 0.5 points";
        // Within the slice but more than the payload holds.
        QTest::newRow("count past the payload") << std::optional<float>(253.0f) << 16 << "is short of";
    }
    void badRepliesAreDroppedAndRequestedAgain()
    {
        QFETCH(std::optional<float>, announced);
        QFETCH(int, cut);
        QFETCH(QString, reason);

        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        _sweep->setAnnouncedCount(announced);
        _sweep->setCutBytes(cut);
        // Two bad replies; the third request is answered properly.
        onServed(3, [this] { _sweep->clearReplyFaults(); });
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        QSignalSpy processed(ds(), &SWBQDataScan::signalProcessedScanChannelData);
        pauseAfterSlices(1);
        TestSupport::LogCapture log;
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);

        // Two drops and three requests with equal frequencies: a dropped reply leads to a repeat
        // of the same slice, not to the next one.
        QCOMPARE(log.count("SWBQDataScan >> dropping scan reply: "), 2);
        QVERIFY2(log.contains(QtWarningMsg, reason), qPrintable(log.texts(QtWarningMsg).join('\n')));
        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.size(), 3);
        for (const Request& request : requests)
            QCOMPARE(request.frequencies, requests.first().frequencies);
        // The dropped replies emit neither signal. The single pair belongs to the third reply,
        // which starts at position 0 and holds 253 points.
        QCOMPARE(parsed.count(), 1);
        QCOMPARE(processed.count(), 1);
        QCOMPARE(parsed.first().at(1).toUInt(), 0u);
        QCOMPARE(parsed.first().at(2).toUInt(), 253u);
        // The helper reads the first 253 requested frequencies, those of the first request. That
        // fits because the answered third request asked for the same ones.
        checkSweepMatchesCircuit(1, 253);
        checkSweepMatchesCircuit(2, 253);
    }

    // Fewer points than asked: those are stored, the slice counts as done.
    // The count is the instrument's, not a fault of the program: no soft
    // assertion.
    void shorterSliceIsStored()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        // The fraction is cut off, not rounded: 100.9 stores 100 points out of the 255 asked for.
        _sweep->setAnnouncedCount(100.9f);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        pauseAfterSlices(1);
        TestSupport::LogCapture log;
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        QVERIFY2(!log.contains(QStringLiteral("Z_ASSERT")), qPrintable(log.texts(QtWarningMsg).join('\n')));
        QCOMPARE(parsed.count(), 1);
        QCOMPARE(parsed.first().at(2).toUInt(), 100u);
        checkSweepMatchesCircuit(1, 100);
    }

    // The positions a shorter reply left out, once the next slice is stored
    // behind them, stay at their own frequencies instead of 0 Hz points in
    // the middle of the sweep.
    void positionsLeftOutKeepTheirFrequencies_data()
    {
        QTest::addColumn<EWBQScanChannels>("channel");
        QTest::newRow("S11") << EWBQScanChannels::S11;
        QTest::newRow("both") << EWBQScanChannels::BOTH;
    }
    void positionsLeftOutKeepTheirFrequencies()
    {
        QFETCH(EWBQScanChannels, channel);
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(channel);
        // The first reply holds 100 points; the second request is served
        // (and its reply built) after the fault is gone.
        _sweep->setAnnouncedCount(100.0f);
        onServed(2, [this] { _sweep->clearReplyFaults(); });
        pauseAfterSlices(2);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);

        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.size(), 2);
        // For S11 this makes 255 + 255 positions; the first reply filled 0 to 99, so 100 to 254
        // are the ones left out. With both channels it makes 253 + 253.
        const QVector<quint64> asked = requests.at(0).frequencies + requests.at(1).frequencies;
        for (quint16 c : {quint16(1), quint16(2)}) {
            if (channel != EWBQScanChannels::BOTH && c != quint16(channel))
                continue;
            QCOMPARE(int(ds()->getPointsCount(c)), asked.size());
            for (int k = 0; k < asked.size(); ++k) {
                // Just the frequency is compared, because the positions left out carry no measured
                // value. The signed casts below keep a point one hertz too low from wrapping to a
                // huge unsigned difference.
                const TScanPoint point = ds()->getScanPoint(c, quint32(k));
                // The slicer and the sweep's frequency list round alike
                // within one hertz.
                QVERIFY2(qAbs(qint64(point.frequency) - qint64(asked.at(k))) <= 1,
                         qPrintable(QStringLiteral("channel %1 position %2: %3 Hz, asked %4 Hz")
                                        .arg(c)
                                        .arg(k)
                                        .arg(point.frequency)
                                        .arg(asked.at(k))));
            }
        }
    }

    // Paused while a request is out: its reply is dropped and, after the
    // resume, the same slice is asked for again.
    void pauseAndResume()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QSignalSpy reports(ds(), &SWBQDataScan::signalReportScanProgress);
        // The instrument already has the second request when the pause is set, so the reply meets
        // a paused scan.
        onServed(2, [] { ds()->setIsPaused(true, true); });
        TestSupport::LogCapture log;
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtWarningMsg, "SWBQDataScan >> dropping scan request"), WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(CommandQueue::instance()->isEmpty(), WAIT_MS);
        QCOMPARE(reports.count(), 1);
        QCOMPARE(scanRequests().size(), 2);

        // Three slices of the sweep are still open, as the dropped one did not count. Two requests
        // so far plus three make the five expected below.
        pauseAfterSlices(3);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.size(), 5);
        QCOMPARE(requests.at(2).frequencies, requests.at(1).frequencies);
        QVector<int> reported;
        for (const QList<QVariant>& args : reports)
            reported << args.at(0).toInt();
        // Progress goes on at 50 after the resume, so the pause did not rewind the sweep.
        QCOMPARE(reported, (QVector<int>{25, 50, 75, 100}));
    }

    // A rewind and a resume while the second slice is out and unanswered:
    // nothing is queued before its late reply, which is dropped; the sweep
    // then starts over at its first point, each slice stored at its own
    // frequencies.
    void sliceOutHoldsTheNextRequestAcrossARewind()
    {
        QVERIFY(plugAndStart());
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        // Set while the first request is served. That slice is still parsed, and the reply held
        // back is the one to the second.
        onServed(1, [this] { _instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA); });
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(_instrument->heldReplies() == 1, WAIT_MS);
        QCOMPARE(parsed.count(), 1);
        // The spy starts with one request outstanding, so a push it records before the late reply
        // would come from the rewind or the resume.
        QSignalSpy pushed(CommandQueue::instance(), &CommandQueue::signalPushedNewCommand);
        ds()->slotRewind();
        ds()->setIsPaused(false, true);
        QCOMPARE(pushed.count(), 0);

        // Armed after the first slice was parsed, so it counts the two slices of the new sweep,
        // which brings parsed to 3.
        pauseAfterSlices(2);
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(parsed.count() == 3 && isIdle(), WAIT_MS);
        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.size(), 4);
        // Requests 0 and 1 belong to the abandoned sweep; 2 and 3 ask for the same two slices
        // again, stored from positions 0 and 255.
        QCOMPARE(requests.at(2).frequencies, requests.at(0).frequencies);
        QCOMPARE(requests.at(3).frequencies, requests.at(1).frequencies);
        QCOMPARE(parsed.at(1).at(1).toUInt(), 0u);
        QCOMPARE(parsed.at(2).at(1).toUInt(), 255u);
        const QVector<quint64> asked = requests.at(2).frequencies + requests.at(3).frequencies;
        QCOMPARE(int(ds()->getPointsCount(1)), asked.size());
        for (int k = 0; k < asked.size(); ++k) {
            const TScanPoint point = ds()->getScanPoint(1, quint32(k));
            QCOMPARE(point.frequency, asked.at(k));
            QVERIFY(nearCircuit(point, _sweep->expectedS11(double(point.frequency))));
        }
    }

    // A change applied between two slices: the slice in flight is processed,
    // the handlers run with the scan paused, and the sweep starts over.
    void restartScanDuringSweep()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        // The value -1 means not reached yet. The counts are taken inside the callbacks because
        // they have moved on by the end of the test.
        int parsed_at_restart = -1;
        int parsed_at_finish = -1;
        bool paused_at_finish = false;
        // The guard limits the handler to the first signal. The scan is paused when it arrives, so
        // the handler has to resume it, or the third slice would not come.
        connect(ds(), &SWBQDataScan::signalFinishedIteration, _sweep, [&] {
            if (parsed_at_finish >= 0)
                return;
            parsed_at_finish = parsed.count();
            paused_at_finish = ds()->isPaused();
            ds()->setIsPaused(false, true);
        });
        onServed(2, [&] {
            parsed_at_restart = parsed.count();
            ds()->restartScan();
        });
        pauseAfterSlices(3);
        ds()->setIsPaused(false, true);
        // The count is part of the condition because the scan is also paused for the restart, when
        // isIdle alone could hold too early.
        QTRY_VERIFY_WITH_TIMEOUT(parsed.count() == 3 && isIdle(), WAIT_MS);

        QCOMPARE(parsed_at_restart, 1);
        QCOMPARE(parsed_at_finish, 2);
        QVERIFY(paused_at_finish);
        QVector<quint32> starts;
        for (const QList<QVariant>& args : parsed)
            starts << args.at(1).toUInt();
        // The slice at 253 was in flight at the restart and is still processed; the one after it
        // starts at 0 again.
        QCOMPARE(starts, (QVector<quint32>{0, 253, 0}));
        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(2).frequencies, requests.at(0).frequencies);
        // The rewind emptied the buffers: only the new first slice is there.
        QCOMPARE(ds()->getPointsCount(1), 253u);
    }

    // The signals are counted without running the event loop, so both have to be emitted before
    // restartScan returns. With the scan paused there is no slice in flight to wait for.
    void restartScanWhilePausedFinishesAtOnce()
    {
        QVERIFY(plugAndStart());
        QSignalSpy finished(ds(), &SWBQDataScan::signalFinishedIteration);
        QSignalSpy pause(ds(), &SWBQDataScan::signalScanPause);
        ds()->restartScan();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(pause.count(), 1);
        QVERIFY(scanRequests().isEmpty());
    }

    // The counter switches channels while a request is out: that reply has
    // the old layout and is asked for again with the new channel.
    void channelSwitchDuringRequest()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        onServed(2, [] { ds()->setActiveScanChannel(EWBQScanChannels::S11); });
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        pauseAfterSlices(5);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        // The reply in flight at the switch is not taken as S11 data.
        QCOMPARE(parsed.count(), 5);
        QCOMPARE(parsed.at(0).at(0).value<EWBQScanChannels>(), EWBQScanChannels::BOTH);
        // Entries 1 to 4 are the S11 slices, starting at 0, 255, 510 and 765: the switch makes the
        // sweep start over instead of going on at 253.
        for (int i = 1; i < parsed.count(); ++i) {
            QCOMPARE(parsed.at(i).at(0).value<EWBQScanChannels>(), EWBQScanChannels::S11);
            QCOMPARE(parsed.at(i).at(1).toUInt(), quint32(255 * (i - 1)));
        }
        const QVector<Request> requests = scanRequests();
        // One parsed and one dropped request for both channels, then four for S11.
        QCOMPARE(requests.size(), 6);
        QCOMPARE(requests.at(2).channels, FakeWbqSweep::Channels::S11);
        QCOMPARE(requests.at(2).frequencies.size(), 255);
        QCOMPARE(requests.at(2).frequencies.first(), START_HZ);
        // The two requests for both channels are left out, as their 506 frequencies would stand in
        // front of the S11 sweep. checkSweepMatchesCircuit takes the whole list, so it does not
        // fit here.
        QVector<Request> s11_requests = requests.mid(2);
        QVector<quint64> asked;
        for (const Request& request : s11_requests)
            asked += request.frequencies;
        QCOMPARE(ds()->getPointsCount(1), 1000u);
        for (int k = 0; k < 1000; ++k) {
            const TScanPoint point = ds()->getScanPoint(1, quint32(k));
            QCOMPARE(point.frequency, asked.at(k));
            QVERIFY(nearCircuit(point, _sweep->expectedS11(double(point.frequency))));
        }
    }

    // CW mode: entered after the slice in flight, one single-frequency
    // command, its acknowledgement is not scan data; leaving it resumes the
    // sweep at the next slice.
    void cwModeWhileSweeping()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        QSignalSpy enabled_sent(ds(), &SWBQDataScan::signalCWModeEnabledSent);
        QSignalSpy changed(ds(), &SWBQDataScan::signalChangedUseCWMode);
        // Switched on with the second slice out, so both slices are parsed before the CW command
        // leaves as the third frame.
        onServed(2, [] { ds()->setUseCWMode(true); });
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(enabled_sent.count() == 1 && CommandQueue::instance()->isEmpty(), WAIT_MS);
        QVERIFY(ds()->isPaused());
        QVERIFY(ds()->isUseCWMode());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(parsed.count(), 2);
        QVector<FakeFrame> frames = scanFrames();
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames.at(2).argument, quint16(0));
        // Bandwidth index 0, one point, then the frequency in little-endian order: c0 d4 54 07 is
        // 0x0754d4c0, or 123000000 Hz.
        QCOMPARE(frames.at(2).payload.toHex(' '), QByteArray("00 01 c0 d4 54 07 00 00 00 00"));

        ds()->setCWModeValue(2.4e9);
        QTRY_VERIFY_WITH_TIMEOUT(scanFrames().size() == 4 && CommandQueue::instance()->isEmpty(), WAIT_MS);
        QCOMPARE(scanRequests().at(3).frequencies, (QVector<quint64>{2400000000ull}));
        // A new value while the mode is on sends another command but does not emit this signal
        // again; leaving the mode below does.
        QCOMPARE(enabled_sent.count(), 1);
        QCOMPARE(parsed.count(), 2);

        // Armed before the mode is left, because leaving it resumes the sweep without a call to
        // setIsPaused.
        pauseAfterSlices(1);
        ds()->setUseCWMode(false);
        QCOMPARE(enabled_sent.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        QCOMPARE(parsed.count(), 3);
        // Two slices of 253 were done before CW mode, so the sweep goes on at position 506.
        QCOMPARE(parsed.last().at(1).toUInt(), 506u);
        QCOMPARE(scanRequests().at(4).frequencies.size(), 253);
    }

    // With the scan paused there is no slice to wait for, so the CW command goes out without a
    // resume.
    void cwModeWhilePausedQueuesAtOnce()
    {
        QVERIFY(plugAndStart());
        ds()->setUseCWMode(true);
        QTRY_VERIFY_WITH_TIMEOUT(scanFrames().size() == 1 && CommandQueue::instance()->isEmpty(), WAIT_MS);
        QCOMPARE(scanRequests().first().frequencies, (QVector<quint64>{123000000ull}));
        // While CW mode is off the value is only stored.
        ds()->setUseCWMode(false);
        ds()->setIsPaused(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(CommandQueue::instance()->isEmpty(), WAIT_MS);
        // Taken once the scan is paused and the queue empty, so that a further frame could be put
        // down to setCWModeValue.
        const int frames = scanFrames().size();
        ds()->setCWModeValue(2.4e9);
        QCOMPARE(ds()->getCWModeValue()->hz(), 2.4e9);
        QVERIFY(CommandQueue::instance()->isEmpty());
        QCOMPARE(scanFrames().size(), frames);
    }

    // Switched off again before the slice in flight has ended: the sweep
    // goes on and no CW command is sent.
    void cwModeCalledOffBeforeItStarts()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        // Both calls fall into the time in which the second slice is out, so the mode is off again
        // when that slice ends.
        onServed(2, [] {
            ds()->setUseCWMode(true);
            ds()->setUseCWMode(false);
        });
        pauseAfterSlices(4);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        // A CW command would carry a single frequency, while the smallest slice of this sweep has
        // 241.
        for (const Request& request : scanRequests())
            QVERIFY(request.frequencies.size() > 1);
        QCOMPARE(scanRequests().size(), 4);
    }

    // The calibration state blocks requests unless a calibration scan runs;
    // a failed calibration keeps the scan paused, a good one resumes it.
    void calibrationHandOver()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        QSignalSpy post_process(ds(), &SWBQDataScan::signalChangedPostProcess);

        // State 3 blocks requests. The scan is resumed twice in this state, yet the message is
        // expected once, so the repeat must not be logged again.
        calib()->setCalibState(3);
        TestSupport::LogCapture log;
        ds()->setIsPaused(false, true);
        ds()->setIsPaused(true, true);
        ds()->setIsPaused(false, true);
        QCOMPARE(log.count("SWBQDataScan >> calibration state prevents enqueuing scan: 3"), 1);
        QVERIFY(CommandQueue::instance()->isEmpty());
        ds()->setIsPaused(true, true);

        // State 1 blocks as well, but with a message of its own.
        calib()->setCalibState(1);
        ds()->setIsPaused(false, true);
        QVERIFY(log.contains(QtDebugMsg, "SWBQDataScan >> slotStart skipped because calibration is in progress"));
        QVERIFY(CommandQueue::instance()->isEmpty());
        ds()->setIsPaused(true, true);

        // The test emits the signals of the calibration service itself, so no calibration runs.
        // The start signal switches post-processing off.
        emit calib()->signalStartedCalibration();
        QCOMPARE(post_process.count(), 1);
        QCOMPARE(post_process.last().at(1).toBool(), false);
        // This flag lifts the block: the state is still 1, yet the resume below sends a request.
        ds()->setIsCalibrationScanActive(true);
        pauseAfterSlices(1);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        QCOMPARE(scanRequests().size(), 1);
        // Raw points while a standard is measured.
        checkSweepMatchesCircuit(1, 255);

        // Finishing with state 3 leaves the post-processing as it was, so its count stays at 1.
        calib()->setCalibState(3);
        emit calib()->signalFinishedCalibration();
        QVERIFY(log.contains(QtWarningMsg,
                             "SWBQDataScan >> calibration not finished successfully, keeping scanner paused"));
        QVERIFY(ds()->isPaused());
        QCOMPARE(post_process.count(), 1);

        // State 2 is the good outcome: the finish signal turns post-processing on and resumes the
        // scan by itself, so the pause has to be armed before it.
        calib()->setCalibState(2);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        pauseAfterSlices(2);
        emit calib()->signalFinishedCalibration();
        QCOMPARE(post_process.count(), 2);
        QCOMPARE(post_process.last().at(0).value<EWBQScanPP>(), EWBQScanPP::CALIBRATION);
        QCOMPARE(post_process.last().at(1).toBool(), true);
        QVERIFY(!ds()->isPaused());
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        QVERIFY(log.contains(QtWarningMsg, "SWBQDataScan >> enq: req replied: false, req sent: true"));
        // One request per slice (the second enqueue was refused by the
        // flags); the sweep goes on after the slice measured raw.
        QCOMPARE(scanRequests().size(), 3);
        QCOMPARE(parsed.count(), 2);
        // The calibration scan covered positions 0 to 254. The sweep is not rewound afterwards and
        // goes on at 255 and 510.
        QCOMPARE(parsed.first().at(1).toUInt(), 255u);
        QCOMPARE(parsed.last().at(1).toUInt(), 510u);
    }

    // Resuming after a calibration asks for data twice (the resume and the
    // explicit request); while another command holds the queue both arrive
    // before the first request is built, and only one may go out.
    void resumeBehindABusyQueueSendsOneRequest()
    {
        QVERIFY(plugAndStart());
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        calib()->setCalibState(2);
        TestSupport::LogCapture log;
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        pauseAfterSlices(4);
        // An unrelated command occupies the queue; the check after it confirms that the queue is
        // still busy when the calibration ends.
        CommandQueue::instance()->pushBare(ZData::EDeviceCommands::D_GET_DEVICE_ID, false);
        QVERIFY(!CommandQueue::instance()->isEmpty());
        emit calib()->signalFinishedCalibration();
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);

        // A second request for the same slice would show up as a dropped reply, a repeated start
        // or a fifth request, which the checks from here on cover.
        QVERIFY(!log.contains("dropping scan reply"));
        QVector<quint32> starts;
        for (const QList<QVariant>& args : parsed)
            starts << args.at(1).toUInt();
        QCOMPARE(starts, (QVector<quint32>{0, 255, 510, 765}));
        QCOMPARE(scanRequests().size(), 4);
        checkSweepMatchesCircuit(1, 1000);
    }

    // The bandwidth index goes out with every scan and CW request; one the
    // device does not list (it reports four) is replaced by 0, and said so.
    void bandwidthIndexOutsideTheDeviceList_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sent");
        QTest::newRow("first") << 0 << 0;
        // Indexes 3 and 4 are the two sides of the limit for four bandwidths; 255 is the largest
        // value that survives the cast to quint8.
        QTest::newRow("last listed") << 3 << 3;
        QTest::newRow("one past the list") << 4 << 0;
        QTest::newRow("largest byte") << 255 << 0;
    }
    void bandwidthIndexOutsideTheDeviceList()
    {
        QFETCH(int, index);
        QFETCH(int, sent);
        QVERIFY(plugAndStart());
        // The expected values in the rows depend on this number, so a different device list fails
        // here first.
        QCOMPARE(ZData::WBQ::SWBQDeviceParams::instance()->getBandwidths().size(), 4);
        calib()->setBandwidthIdx(quint8(index));
        TestSupport::LogCapture log;
        pauseAfterSlices(2);
        ds()->setIsPaused(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(), WAIT_MS);
        // Adds a CW command to the two slices, so the index is checked for both kinds of request.
        ds()->setUseCWMode(true);
        QTRY_VERIFY_WITH_TIMEOUT(scanFrames().size() == 3 && CommandQueue::instance()->isEmpty(), WAIT_MS);

        const QVector<Request> requests = scanRequests();
        QCOMPARE(requests.last().frequencies.size(), 1);
        for (const Request& request : requests)
            QCOMPARE(int(request.bandwidthIndex), sent);
        const QString warning = QStringLiteral("bandwidth index %1 is outside the device's 4 bandwidths").arg(index);
        // Three requests carry the index, but the warning is expected once, not per request.
        QCOMPARE(log.count(warning), sent == index ? 0 : 1);
        // The replacement applies to what is sent; the stored index keeps the value that was set.
        QCOMPARE(int(calib()->getBandwidthIdx()), index);
    }

    // Closing the port pauses, rewinds and ends CW mode.
    void serialPortClosed()
    {
        QVERIFY(plugAndStart());
        ds()->setUseCWMode(true);
        QTRY_VERIFY_WITH_TIMEOUT(CommandQueue::instance()->isEmpty(), WAIT_MS);
        QSignalSpy changed(ds(), &SWBQDataScan::signalChangedUseCWMode);
        // The checks below run without an event loop, so closing has to end CW mode and pause the
        // scan before it returns.
        link()->close(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toBool(), false);
        QVERIFY(!ds()->isUseCWMode());
        QVERIFY(ds()->isPaused());
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// it in the same translation unit.
TESSALY_TEST_CLASS(TestWBQDataScanSweep)
#include "tst_WBQDataScanSweep.moc"
