#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibStore.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeJnxSweep.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <complex>
#include <limits>
#include <memory>

using ZCore::AppConfigurator;
using ZCore::TFrequency;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TLinkTiming;
using ZData::TScanPoint;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::CAL::JNXCalibData;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeJnxSweep;
using Circuit = TestSupport::FakeJnxSweep::Circuit;
using ErrorBox = TestSupport::FakeJnxSweep::ErrorBox;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int DIVISOR = 4;
constexpr double INF = std::numeric_limits<double>::infinity();

SJNXCalibration* calib()
{
    return SJNXCalibration::instance();
}

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

CommandQueue* queue()
{
    return CommandQueue::instance();
}

// The standards the user connects: ideal open, short and 50-ohm load.
Circuit standard(quint8 type)
{
    Circuit c;
    c.inductance = 0.0;
    c.resistance = type == quint8(EJNXCalibrationType::LOAD) ? 50.0 : 0.0;
    c.capacitance = type == quint8(EJNXCalibrationType::OPEN) ? 0.0 : INF;
    return c;
}

// A series R-L-C behind a short line, measured after the calibration.
Circuit dut()
{
    Circuit c;
    c.resistance = 22.0;
    c.inductance = 4e-9;
    c.capacitance = 3e-12;
    c.lineDelay = 30e-12;
    return c;
}

ErrorBox box(std::complex<double> directivity, std::complex<double> source_match,
             std::complex<double> tracking)
{
    ErrorBox b;
    b.directivity = directivity;
    b.sourceMatch = source_match;
    b.reflectionTracking = tracking;
    return b;
}

struct TRange {
    qint64 start_hz = 0;
    qint64 stop_hz = 0;
    int points = 0;
};

} // namespace

Q_DECLARE_METATYPE(ErrorBox)
Q_DECLARE_METATYPE(TRange)

class TestJNXCalibrationSession : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    FakeJnxSweep* fake() const { return _instrument->jnxSweep(); }
    QString deviceId() const { return MDevice::instance()->deviceInfo().id; }

    // When the device was last said ready: the calibration's type, the
    // file it was loaded from, and the active VCO parts sent so far.
    QString _calib_at_ready;

    // Plugs the instrument in and waits for the start-up: the factory slot
    // read, the restore of the last used file, the sweep resumed and the
    // device ready.
    bool connectInstrument()
    {
        if (!_instrument) {
            _instrument = new FakeInstrument(FakeDeviceModel::jnx(), this);
            _pty = new FakeInstrumentPty(_instrument, this);
            if (!_pty->open())
                return false;
        }
        link()->setPortName(_pty->slavePath());
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        _calib_at_ready.clear();
        QObject probe;
        connect(MDevice::instance(), &MDevice::signalDeviceReady, &probe, [this] {
            const JNXCalibData* data = calib()->getCalibData();
            _calib_at_ready = QStringLiteral("type %1, file '%2', %3 active VCO parts")
                                  .arg(data->getCalibrationType())
                                  .arg(data->getLoadedFileName())
                                  .arg(requestCount("FCB3"));
        });
        link()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        return QTest::qWaitFor(
            [] { return calib()->getCalibTransfer() && !ds()->isPaused() && MDevice::instance()->isDeviceReady(); },
            WAIT_MS);
    }

    void disconnectInstrument()
    {
        link()->close(true);
        queue()->clear();
        ZData::MDeviceMessage::instance()->reset();
    }

    bool pauseSweep()
    {
        ds()->setIsPaused(true, true);
        return QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS);
    }

    bool setScanRange(const TRange& range)
    {
        if (!pauseSweep())
            return false;
        ZData::JNX::DS::JNXRangeSliced* slicer = ds()->getScanRange();
        slicer->setStart(TFrequency(double(range.start_hz)), false);
        slicer->setStop(TFrequency(double(range.stop_hz)), false);
        slicer->setPoints(quint32(range.points), true);
        return qint64(slicer->getStart().hz()) == range.start_hz && qint64(slicer->getStop().hz()) == range.stop_hz
            && slicer->getPoints() == quint32(range.points);
    }

    // Measures one standard as the calibration page does: from the first
    // slice of a sweep, until the calibration has finished.
    bool measure(quint8 type)
    {
        if (!pauseSweep())
            return false;
        fake()->setCircuit(standard(type));
        ds()->slotRewind();
        QSignalSpy finished(calib(), &SJNXCalibration::signalFinishedCalibration);
        calib()->setupCalibration(type);
        return finished.wait(WAIT_MS);
    }

    // One whole sweep of the circuit from its first slice.
    bool sweepOnce(const Circuit& connected)
    {
        if (!pauseSweep())
            return false;
        fake()->setCircuit(connected);
        ds()->slotRewind();
        QSignalSpy last(ds(), &SJNXDataScan::signalProcessedLastSlice);
        ds()->setIsPaused(false, true);
        return last.wait(WAIT_MS) && pauseSweep();
    }

    // Largest distance of the processed (raw when asked) points from the
    // circuit; infinite without points.
    double worstError(bool raw = false) const
    {
        const quint32 points = ds()->getPointsCount();
        QVector<TScanPoint> all;
        if (raw)
            ds()->copyRawScanPoints(0, points, all);
        else
            ds()->copyScanPoints(0, points, all);
        double worst = all.isEmpty() ? INF : 0.0;
        for (const TScanPoint& p : qAsConst(all)) {
            const std::complex<double> got(p.value.real(), p.value.imag());
            worst = std::max(worst, std::abs(got - fake()->expectedS11(double(p.frequency))));
        }
        return worst;
    }

    // The LOAD standard of the calibration in use, point by point.
    static QVector<JNXCalibData::TValue> loadPoints()
    {
        const JNXCalibData* data = calib()->getCalibData();
        const JNXCalibData::TValue* load = data->getLoad();
        return QVector<JNXCalibData::TValue>(load, load + data->getRange().getPoints());
    }

    int requestCount(const QString& head) const
    {
        int count = 0;
        for (const QString& text : fake()->requestTexts())
            count += text.startsWith(head) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = DIVISOR;
        QVERIFY(TestSupport::initLinkManagers());
    }
    void cleanupTestCase()
    {
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        TLinkTiming::divisor = 1;
    }

    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        QVERIFY(connectInstrument());
    }

    void cleanup()
    {
        disconnectInstrument();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Every test starts from the default profile and no calibration files.
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_JNX);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/calibs").removeRecursively();
        _dialogs.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
    }

    // Open, short and load measured through the instrument's error box on
    // one range, then the circuit swept on another: the corrected sweep is
    // the circuit. Each band may have its own box; points on either side of
    // the 99,999,999 / 100,000,000 Hz break take their own band's standards.
    void measuredStandardsRecoverTheCircuit_data()
    {
        QTest::addColumn<ErrorBox>("lower");
        QTest::addColumn<ErrorBox>("upper");
        QTest::addColumn<TRange>("calibrated");
        QTest::addColumn<TRange>("swept");

        const ErrorBox mild = FakeJnxSweep::defaultErrorBox();
        const ErrorBox strong = box({0.2, 0.1}, {0.3, -0.2}, std::polar(0.6, 0.8));
        const ErrorBox other = box({-0.15, 0.12}, {-0.1, 0.25}, std::polar(0.75, -1.9));
        QTest::newRow("same range") << mild << mild << TRange{1000000000, 3000000000, 1000}
                                    << TRange{1000000000, 3000000000, 1000};
        QTest::newRow("strong box, swept inside, interpolated")
            << strong << strong << TRange{1000000000, 3000000000, 201} << TRange{1500000000, 2500000000, 150};
        // 1 MHz steps: 99 MHz and 100 MHz lie in the calibration cell that
        // holds the break.
        QTest::newRow("two bands, wide calibration")
            << mild << other << TRange{1000000, 3000000000, 1000} << TRange{50000000, 150000000, 101};
        // Grid points 99,999,000 (lower band), 100,000,000 and 100,001,000;
        // the sweep in 1 Hz steps holds 99,999,999 and 100,000,000 Hz.
        QTest::newRow("cell on the break")
            << strong << other << TRange{99999000, 100001000, 3} << TRange{99999990, 100000010, 21};
        QTest::newRow("break inside a single cell")
            << other << mild << TRange{99000000, 101000000, 2} << TRange{99999980, 100000020, 41};
    }
    void measuredStandardsRecoverTheCircuit()
    {
        QFETCH(ErrorBox, lower);
        QFETCH(ErrorBox, upper);
        QFETCH(TRange, calibrated);
        QFETCH(TRange, swept);
        fake()->setErrorBox(lower);
        fake()->setUpperBandErrorBox(upper);

        QVERIFY(setScanRange(calibrated));
        for (EJNXCalibrationType type : {EJNXCalibrationType::OPEN, EJNXCalibrationType::SHORT, EJNXCalibrationType::LOAD})
            QVERIFY2(measure(quint8(type)), qPrintable(QString::number(int(type))));
        const JNXCalibData* data = calib()->getCalibData();
        QVERIFY(data->isFull());
        QCOMPARE(data->getRange().getStart(), quint64(calibrated.start_hz));
        QCOMPARE(data->getRange().getPoints(), quint16(calibrated.points));

        QVERIFY(setScanRange(swept));
        QVERIFY(sweepOnce(dut()));
        QCOMPARE(ds()->getPointsCount(), quint32(swept.points));
        // The box really changes what the instrument sends.
        QVERIFY(worstError(true) > 1e-2);
        const double error = worstError();
        QVERIFY2(error < 1e-5, qPrintable(QString::number(error)));
        QCOMPARE(_dialogs->count(), 0);
    }

    // The last used file is loaded once after a device start-up: a fresh
    // service (as after a program start) restores it, a slot read later on
    // the same connection does not load it again, and the next start-up
    // restores it once more.
    void lastUsedFileIsRestoredOncePerStartup()
    {
        QVERIFY(pauseSweep());
        JNXCalibData* data = calib()->getCalibData();
        const quint8 load = quint8(EJNXCalibrationType::LOAD);
        data->standardArray(load)[7] = {0.125f, -0.25f};
        data->setCalibrationType(load);
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("bench.cbinx");
        QVERIFY(calib()->saveCalibrationFile(path));
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), path);

        // A new program state: the services unloaded and loaded again.
        disconnectInstrument();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        fake()->clearRequests();
        TestSupport::LogCapture log;
        QSignalSpy finished(calib(), &SJNXCalibration::signalFinishedCalibration);
        QVERIFY(connectInstrument());
        const QString loading = "JNXCalibFormatter >> loading calibration data from: " + path;
        QCOMPARE(log.count(loading), 1);
        data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), load);
        QCOMPARE(data->getLoad()[7], std::complex<float>(0.125f, -0.25f));
        QCOMPARE(data->getLoadedFileName(), QStringLiteral("bench.cbinx"));
        // The factory read sends its tables back, and so does the restore.
        QCOMPARE(requestCount("FCB3"), 2 * 8);
        QCOMPARE(finished.count(), 1);
        // Ready once the file's calibration is in use and its tables sent.
        QCOMPARE(_calib_at_ready, QStringLiteral("type %1, file 'bench.cbinx', 16 active VCO parts").arg(load));

        // A user slot read finishes without another restore.
        QVERIFY(pauseSweep());
        QSignalSpy read(calib()->getCalibTransfer(), &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedRequestCalibData);
        calib()->getCalibTransfer()->setPreset(3);
        calib()->getCalibTransfer()->initRequestCalibData();
        QVERIFY(read.wait(WAIT_MS));
        QVERIFY(pauseSweep());
        QCOMPARE(log.count(loading), 1);
        QCOMPARE(calib()->getCalibData()->getLoadedSlot(), 3);
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), path);

        // Until the next start-up the file is shown as what it will use (read
        // at the close); that start-up restores it once again.
        disconnectInstrument();
        QCOMPARE(calib()->getCalibData()->getLoadedFileName(), QStringLiteral("bench.cbinx"));
        const int shown = log.count(loading);
        QVERIFY(connectInstrument());
        QCOMPARE(log.count(loading), shown + 1);
        QCOMPARE(calib()->getCalibData()->getLoadedFileName(), QStringLiteral("bench.cbinx"));
        QCOMPARE(_dialogs->count(), 0);
    }

    // Without a last used file, or with one that is gone, the start-up ends
    // with the factory calibration in use and the sweep running.
    void startupWithoutAUsableFileTakesTheFactory_data()
    {
        QTest::addColumn<bool>("file_gone");
        QTest::newRow("no last used file") << false;
        QTest::newRow("last used file deleted") << true;
    }
    void startupWithoutAUsableFileTakesTheFactory()
    {
        QFETCH(bool, file_gone);
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("gone.cbinx");
        if (file_gone) {
            QVERIFY(pauseSweep());
            QVERIFY(calib()->saveCalibrationFile(path));
            QVERIFY(QFile::remove(path));
        }
        disconnectInstrument();
        QVERIFY(connectInstrument());
        const JNXCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), quint8(EJNXCalibrationType::FACTORY));
        QCOMPARE(data->getRange().getPoints(), quint16(1000));
        QCOMPARE(data->getLoad()[500], calib()->getFactoryCalibData()->getLoad()[500]);
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), QString());
        QCOMPARE(_dialogs->count(), file_gone ? 1 : 0);
        QCOMPARE(_calib_at_ready, QStringLiteral("type %1, file '', %2 active VCO parts")
                                      .arg(quint8(EJNXCalibrationType::FACTORY))
                                      .arg(requestCount("FCB3")));
        // The factory calibration corrects the sweep.
        QVERIFY(sweepOnce(dut()));
        QVERIFY(worstError() < 1e-5);
    }

    // An empty factory slot ends the start-up all the same: a warning is
    // logged and the sweep runs uncorrected.
    void emptyFactorySlotLeavesTheSweepUncorrected()
    {
        disconnectInstrument();
        fake()->setSlot(0, FakeJnxSweep::Slot::empty());
        TestSupport::LogCapture log;
        QVERIFY(connectInstrument());
        QVERIFY(log.contains(QtWarningMsg, "JNXCalibTransfer >> the factory calibration slot is empty"));
        QCOMPARE(calib()->getCalibData()->getRange().getPoints(), quint16(0));
        QVERIFY(sweepOnce(dut()));
        QCOMPARE(ds()->getPointsCount(), ds()->getScanRange()->getPoints());
        // Uncorrected: what the instrument sends.
        QVector<TScanPoint> raw, processed;
        ds()->copyRawScanPoints(0, ds()->getPointsCount(), raw);
        ds()->copyScanPoints(0, ds()->getPointsCount(), processed);
        for (int k = 0; k < raw.size(); ++k)
            QCOMPARE(processed[k].value, raw[k].value);
        QVERIFY(worstError() > 1e-2);
    }

    // A link lost while a standard is measured ends the measurement: after
    // the next start-up restores the autosaved calibration, its sweeps are
    // not taken as the standard, nothing is autosaved and no standard is
    // reported measured.
    void linkLostDuringAMeasurementEndsIt_data()
    {
        QTest::addColumn<bool>("after_first_slice");
        QTest::newRow("before the first slice") << false;
        QTest::newRow("after the first slice") << true;
    }
    void linkLostDuringAMeasurementEndsIt()
    {
        QFETCH(bool, after_first_slice);
        QVERIFY(setScanRange(TRange{1000000000, 3000000000, 201}));
        for (EJNXCalibrationType type : {EJNXCalibrationType::OPEN, EJNXCalibrationType::SHORT, EJNXCalibrationType::LOAD})
            QVERIFY2(measure(quint8(type)), qPrintable(QString::number(int(type))));
        QFile autosave(calib()->getCalibStore()->getAutosaveFilePath());
        QVERIFY(autosave.open(QIODevice::ReadOnly));
        const QByteArray saved = autosave.readAll();
        autosave.close();
        const QVector<JNXCalibData::TValue> load_before = loadPoints();

        // The user measures LOAD again with the circuit still connected.
        QVERIFY(pauseSweep());
        fake()->setCircuit(dut());
        ds()->slotRewind();
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        calib()->setupCalibration(quint8(EJNXCalibrationType::LOAD));
        if (after_first_slice)
            QVERIFY(parsed.wait(WAIT_MS));
        disconnectInstrument();
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));

        QSignalSpy measured(calib(), &SJNXCalibration::signalFinishedCalibType);
        QVERIFY(connectInstrument());
        QVERIFY(sweepOnce(dut()));
        QCOMPARE(measured.count(), 0);
        QVERIFY(calib()->getCalibData()->isFull());
        QVERIFY(loadPoints() == load_before);
        QVERIFY(autosave.open(QIODevice::ReadOnly));
        QVERIFY(autosave.readAll() == saved);
    }

    // CW mode keeps the sweep paused through the end of every calibration
    // action: the CW command goes out again and no sweep request follows.
    void calibrationFinishKeepsCWMode_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"reset", "remove", "slot read", "file read"})
            QTest::newRow(operation) << QString(operation);
    }
    void calibrationFinishKeepsCWMode()
    {
        QFETCH(QString, operation);
        QVERIFY(pauseSweep());
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("cw.cbinx");
        QVERIFY(calib()->saveCalibrationFile(path));
        ds()->setUseCWMode(true);
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));
        fake()->clearRequests();

        QSignalSpy finished(calib(), &SJNXCalibration::signalFinishedCalibration);
        if (operation == "reset") {
            calib()->resetCalibration();
        } else if (operation == "remove") {
            calib()->removeCalibration(quint8(EJNXCalibrationType::SHORT));
        } else if (operation == "slot read") {
            calib()->getCalibTransfer()->setPreset(1);
            calib()->getCalibTransfer()->initRequestCalibData();
        } else {
            QVERIFY(calib()->readCalibrationFile(path));
        }
        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));

        QVERIFY(ds()->isUseCWMode());
        QVERIFY(ds()->isPaused());
        QVERIFY2(requestCount(QStringLiteral("DA00")) == 0, qPrintable(fake()->requestTexts().join(", ")));
        QVERIFY2(!fake()->requestTexts().isEmpty() && fake()->requestTexts().last().startsWith(QStringLiteral("D1C4 ")),
                 qPrintable(fake()->requestTexts().join(", ")));

        // Leaving CW mode resumes the sweep.
        QSignalSpy parsed(ds(), &SJNXDataScan::signalParsedScanChannelData);
        ds()->setUseCWMode(false);
        QVERIFY(parsed.wait(WAIT_MS));
    }
};

TESSALY_TEST_CLASS(TestJNXCalibrationSession)
#include "tst_JNXCalibrationSession.moc"
