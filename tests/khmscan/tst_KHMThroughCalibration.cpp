#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeKhmSweep.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::DM::TcpLink;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::EKHMScanPP;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMScanPoint;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeKhmSweep;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr quint8 S21 = 2;
constexpr double TOLERANCE_DB = 0.01;

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

SKHMCalibration* calib()
{
    return SKHMCalibration::instance();
}

ZData::KHM::DS::KHMRangeSliced* first()
{
    return ds()->getRangeSliced(EKHMRangeNo::FIRST);
}

// Outputs +5, 0, -14, -20 dBm; one range, one RF input.
FakeDeviceModel khmModel()
{
    FakeDeviceModel m = FakeDeviceModel::khm();
    m.options = QStringLiteral("SR=24000000,6000000000;BW=10,100,1000;RFO=5,0,-14,-20");
    return m;
}

} // namespace

// The through calibration against the fake spectrum analyzer: a capture on
// its through, the two-port read as |S21|, and the capture's faults.
class TestKHMThroughCalibration : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeInstrument> _instrument;
    std::unique_ptr<FakeInstrumentPty> _pty;
    std::unique_ptr<FakeHttpBridge> _bridge;

    FakeKhmSweep* sweep() const { return _instrument->khmSweep(); }

    bool startUp(const std::function<void()>& open)
    {
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        open();
        return finished.wait(WAIT_MS)
            && QTest::qWaitFor([] { return first() && !ds()->isPaused() && ds()->hasRangeData(EKHMRangeNo::FIRST); },
                               WAIT_MS);
    }

    bool plugAndStart()
    {
        _instrument = std::make_unique<FakeInstrument>(khmModel());
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        if (!_pty->open())
            return false;
        SerialPort::instance()->setPortName(_pty->slavePath());
        return startUp([] { SerialPort::instance()->open(QString()); });
    }

    bool replugAndStart()
    {
        if (!_pty->replug())
            return false;
        SerialPort::instance()->setPortName(_pty->slavePath());
        return startUp([] { SerialPort::instance()->open(QString()); });
    }

    bool bridgeAndStart()
    {
        _bridge = std::make_unique<FakeHttpBridge>(khmModel());
        if (!_bridge->listen())
            return false;
        return startUp([this] { TcpLink::instance()->open(_bridge->address()); });
    }

    // S21 at the generator's default output (2, -14 dBm): FIRST becomes 500
    // points in slices of 100. A sweep paused here goes on, as the pause
    // button resumes it.
    bool enterS21()
    {
        ds()->getScanGenerator()->setMode(S21);
        if (ds()->isPaused())
            ds()->setIsPaused(false, true);
        return QTest::qWaitFor(
            [this] {
                return first()->getPointsCount() == 500 && !ds()->isPaused()
                    && fakeGenerator().mode == FakeKhmSweep::GeneratorMode::S21;
            },
            WAIT_MS);
    }

    // The generator as the instrument last set it up.
    FakeKhmSweep::GeneratorSetup fakeGenerator()
    {
        if (_instrument)
            return sweep()->generator();
        FakeKhmSweep::GeneratorSetup setup;
        _bridge->withInstrument([&setup](FakeInstrument& device) { setup = device.khmSweep()->generator(); });
        return setup;
    }

    // As the generator page does it: at the end of an iteration, with FIRST
    // rewound, the capture starts; true once it finished.
    bool captureThrough()
    {
        QSignalSpy finished(calib(), &SKHMCalibration::signalFinishedCalibration);
        if (!pauseAtIterationEnd())
            return false;
        calib()->setupCalibration();
        return finished.wait(WAIT_MS) && calib()->isCalibrated();
    }

    static bool pauseAtIterationEnd()
    {
        QSignalSpy iteration(ds(), &SKHMDataScan::signalFinishedIteration);
        ds()->requestRewind(EKHMRangeNo::FIRST);
        return (!iteration.isEmpty() || iteration.wait(WAIT_MS)) && ds()->isPaused();
    }

    // Runs the scan until this many whole passes of FIRST were processed
    // from here on, and pauses right after the last.
    static bool runPasses(int passes)
    {
        QObject context;
        int done = 0;
        bool started = false;
        quint16 last_start = 0;
        quint16 last_length = 0;
        QObject::connect(ds(), &SKHMDataScan::signalParsedScanRangeData, &context,
                         [&](EKHMRangeNo range, quint16 start, quint16) {
                             if (range != EKHMRangeNo::FIRST)
                                 return;
                             last_start = start;
                             last_length = first()->getSliceLength();
                             if (start == 0)
                                 started = true;
                         });
        QObject::connect(ds(), &SKHMDataScan::signalProcessedScanRangeData, &context, [&](EKHMRangeNo range) {
            if (range != EKHMRangeNo::FIRST || !started)
                return;
            if (int(last_start) + int(last_length) < int(first()->getPointsCount()))
                return;
            started = false;
            if (++done == passes)
                ds()->setIsPaused(true, true);
        });
        if (ds()->isPaused())
            ds()->setIsPaused(false, true);
        return QTest::qWaitFor([&] { return done >= passes; }, WAIT_MS)
            && QTest::qWaitFor([] { return CommandQueue::instance()->isEmpty(); }, WAIT_MS);
    }

    static QVector<KHMScanPoint> firstLevels()
    {
        QVector<KHMScanPoint> out;
        ds()->copyRangeData(EKHMRangeNo::FIRST, out);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestSupport::initLinkManagers());
        QVERIFY(TcpLink::instance()->init());
    }

    void cleanup()
    {
        SerialPort::instance()->close(true);
        TcpLink::instance()->close();
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Every test starts from the family's default profile.
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::KHM);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        _pty.reset();
        _instrument.reset();
        _bridge.reset();
    }

    // After a capture on the through FIRST reads 0 dB; with the two-port in
    // its place it reads the two-port's |S21|.
    void throughReadsZeroAndTwoPortItsS21()
    {
        QVERIFY(plugAndStart());
        QVERIFY(enterS21());
        QCOMPARE(sweep()->generator().mode, FakeKhmSweep::GeneratorMode::S21);
        QCOMPARE(sweep()->generator().rfOutputIndex, quint8(2));
        QVERIFY(captureThrough());
        QVERIFY(ds()->isPostProcessApplied(EKHMScanPP::THROUGH_CALIBRATION));

        QVERIFY(runPasses(1));
        QVector<KHMScanPoint> points = firstLevels();
        QCOMPARE(points.size(), 500);
        for (const KHMScanPoint& p : points)
            QVERIFY2(std::abs(p.level) <= TOLERANCE_DB, qPrintable(QString::number(p.frequency)));

        sweep()->setPath(FakeKhmSweep::Path::TwoPort);
        // The first pass may have begun before the two-port was in place.
        QVERIFY(runPasses(2));
        points = firstLevels();
        QCOMPARE(points.size(), 500);
        for (const KHMScanPoint& p : points) {
            const double s21 = sweep()->twoPortS21Db(double(p.frequency) * 1e6);
            QVERIFY2(std::abs(double(p.level) - s21) <= TOLERANCE_DB,
                     qPrintable(QStringLiteral("%1 MHz: %2 dB, |S21| %3 dB").arg(p.frequency).arg(p.level).arg(s21)));
        }
        // Well into the low-pass's slope, so the subtraction is no accident.
        QVERIFY(points.last().level < -13.0f);
    }

    // Replies with more points than asked grow FIRST beyond the reference:
    // the capture and the subtraction stop at its 1000 levels (under
    // AddressSanitizer any step past them fails the run).
    void surplusPointsStayOutsideTheReference_data()
    {
        QTest::addColumn<int>("replyPoints");
        QTest::newRow("1,010") << 1010;
        QTest::newRow("1,020") << 1020;
    }
    void surplusPointsStayOutsideTheReference()
    {
        QFETCH(int, replyPoints);
        QVERIFY(plugAndStart());
        sweep()->setReplyPointCount(replyPoints);
        QVERIFY(captureThrough());
        QVERIFY(runPasses(1));
        const QVector<KHMScanPoint> points = firstLevels();
        QCOMPARE(points.size(), replyPoints);
        QVERIFY(sweep()->lastScanRequest());
        const FakeKhmSweep::ScanRequest request = *sweep()->lastScanRequest();
        QCOMPARE(request.points, 1000);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(points[i].level, 0.0f);
        for (int i = 1000; i < replyPoints; ++i)
            QCOMPARE(points[i].level, float(sweep()->levelDbm(request, i)));

        // The service itself, called with the whole vector.
        QVector<KHMScanPoint> raw(replyPoints);
        for (int i = 0; i < replyPoints; ++i)
            raw[i] = {float(FakeKhmSweep::pointHz(request, i) / 1e6), float(sweep()->levelDbm(request, i))};
        const QVector<KHMScanPoint> before = raw;
        calib()->applyCalibration(raw, 0, quint16(replyPoints));
        for (int i = 0; i < replyPoints; ++i)
            QCOMPARE(raw[i].level, i < 1000 ? 0.0f : before[i].level);
    }

    // The second capture clears the first one's levels and starts again on
    // the next whole pass: one set of connections, one end.
    void secondSetupDuringACaptureRestartsIt()
    {
        QVERIFY(plugAndStart());
        QVERIFY(enterS21());
        QSignalSpy started(calib(), &SKHMCalibration::signalStartedCalibration);
        QSignalSpy finished(calib(), &SKHMCalibration::signalFinishedCalibration);
        QVERIFY(pauseAtIterationEnd());
        QObject context;
        bool again = false;
        // In the middle of the capture's pass, once the slice at 200 is in.
        connect(ds(), &SKHMDataScan::signalParsedScanRangeData, &context, [&](EKHMRangeNo, quint16 start, quint16) {
            if (start == 200 && !again) {
                again = true;
                QMetaObject::invokeMethod(&context, [] { calib()->setupCalibration(); }, Qt::QueuedConnection);
            }
        });
        calib()->setupCalibration();
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(again);
        QCOMPARE(started.size(), 2);
        QVERIFY(calib()->isCalibrated());
        QVERIFY(!calib()->isCapturing());

        // Two more passes end no capture, and the reference is whole.
        QVERIFY(runPasses(2));
        QCOMPARE(finished.size(), 1);
        const QVector<KHMScanPoint> points = firstLevels();
        QCOMPARE(points.size(), 500);
        for (const KHMScanPoint& p : points)
            QVERIFY2(std::abs(p.level) <= TOLERANCE_DB, qPrintable(QString::number(p.frequency)));
    }

    // A link that closes during a capture abandons it: after the next
    // connection no end of a range marks the half-cleared levels valid.
    void linkClosedDuringACaptureAbandonsIt()
    {
        QVERIFY(plugAndStart());
        QVERIFY(enterS21());
        QSignalSpy finished(calib(), &SKHMCalibration::signalFinishedCalibration);
        QSignalSpy closed(SerialPort::instance(), &SerialPort::signalClosed);
        QObject context;
        connect(ds(), &SKHMDataScan::signalParsedScanRangeData, &context, [&](EKHMRangeNo, quint16 start, quint16) {
            if (start == 200 && calib()->isCapturing())
                QMetaObject::invokeMethod(
                    &context, [] { SerialPort::instance()->close(true); }, Qt::QueuedConnection);
        });
        QVERIFY(pauseAtIterationEnd());
        calib()->setupCalibration();
        QVERIFY(closed.wait(WAIT_MS));
        QVERIFY(!calib()->isCapturing());
        QVERIFY(!calib()->isCalibrated());
        QObject::disconnect(ds(), nullptr, &context, nullptr);

        QVERIFY(replugAndStart());
        QVERIFY(enterS21());
        QVERIFY(runPasses(2));
        QCOMPARE(finished.size(), 0);
        QVERIFY(!calib()->isCalibrated());
    }

    // Closing the HTTP bridge's link drops the reference as the serial
    // port does.
    void closedBridgeLinkDropsTheReference()
    {
        QVERIFY(bridgeAndStart());
        QVERIFY(enterS21());
        QVERIFY(captureThrough());
        QSignalSpy finished(calib(), &SKHMCalibration::signalFinishedCalibration);
        QSignalSpy started(calib(), &SKHMCalibration::signalStartedCalibration);
        QSignalSpy dropped(calib(), &SKHMCalibration::signalDroppedCalibration);
        TcpLink::instance()->close();
        QVERIFY(!calib()->isCalibrated());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(started.size(), 0);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).value<ZData::KHM::EKHMThroughDrop>(), ZData::KHM::EKHMThroughDrop::LINK_CLOSED);
    }

    // The reference belongs to FIRST's grid: another start or stop drops
    // it, with a signal; the same values keep it. Another mode's layout
    // keeps it unused until S21 brings its grid back.
    void changeOfTheFirstGridDropsTheReference_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("applies");
        QTest::newRow("start") << "start" << false << false;
        QTest::newRow("stop") << "stop" << false << false;
        QTest::newRow("layout") << "layout" << true << false;
        QTest::newRow("layout and back") << "layout and back" << true << true;
        QTest::newRow("same start") << "same start" << true << true;
        QTest::newRow("bandwidth") << "bandwidth" << true << true;
    }
    void changeOfTheFirstGridDropsTheReference()
    {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        QFETCH(bool, applies);
        QVERIFY(plugAndStart());
        QVERIFY(enterS21());
        QVERIFY(captureThrough());
        QVERIFY(pauseAtIterationEnd());
        QSignalSpy dropped(calib(), &SKHMCalibration::signalDroppedCalibration);
        if (change == "start")
            first()->setStart(ZCore::TFrequency(100e6), true);
        else if (change == "stop")
            first()->setStop(ZCore::TFrequency(900e6), true);
        else if (change.startsWith("layout"))
            ds()->getScanGenerator()->setMode(1);
        else if (change == "same start")
            first()->setStart(first()->getStart(), true);
        else
            first()->setBWIndex(1);
        if (change == "layout")
            QCOMPARE(first()->getPointsCount(), quint16(1000));
        if (change == "layout and back")
            QVERIFY(enterS21());
        QCOMPARE(calib()->hasReference(), kept);
        QCOMPARE(calib()->isCalibrated(), applies);
        QCOMPARE(ds()->isPostProcessApplied(EKHMScanPP::THROUGH_CALIBRATION), applies);
        QCOMPARE(dropped.size(), kept ? 0 : 1);
        if (!kept) {
            QCOMPARE(dropped.at(0).at(0).value<ZData::KHM::EKHMThroughDrop>(), ZData::KHM::EKHMThroughDrop::RANGE_CHANGED);
            QCOMPARE(dropped.at(0).at(1).toBool(), false);
        }
    }
};

TESSALY_TEST_CLASS(TestKHMThroughCalibration)
#include "tst_KHMThroughCalibration.moc"
