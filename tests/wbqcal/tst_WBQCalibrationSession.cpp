#include "configurator/ServicesSetup.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeWbqCalibSlots.h"
#include "support/FakeWbqSweep.h"
#include "support/BandwidthIndexRows.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <optional>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TLinkTiming;
using ZData::TScanPoint;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibKit;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeWbqCalibSlots;
using TestSupport::FakeWbqSweep;
using Circuit = TestSupport::FakeWbqSweep::Circuit;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int DIVISOR = 4; // restore retries 500 ms apart, reply time-outs 2.5 s
constexpr double INF = std::numeric_limits<double>::infinity();

SWBQCalibration* calib()
{
    return SWBQCalibration::instance();
}

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

CommandQueue* queue()
{
    return CommandQueue::instance();
}

// The standards the user connects to port 1, each behind an optional
// offset line, and the network measured afterwards.
// An open without fringe capacitance has no reactance to speak of.
Circuit openStandard(double delay = 0.0, double fringe_capacitance = 0.0)
{
    Circuit c;
    c.resistance = 0.0;
    c.inductance = 0.0;
    c.capacitance = fringe_capacitance;
    c.lineDelay = delay;
    return c;
}

Circuit shortStandard(double delay = 0.0)
{
    Circuit c;
    c.resistance = 0.0;
    c.inductance = 0.0;
    c.capacitance = INF;
    c.lineDelay = delay;
    return c;
}

Circuit loadStandard()
{
    Circuit c;
    c.resistance = 50.0;
    c.inductance = 0.0;
    c.capacitance = INF;
    return c;
}

// A series R-L-C behind a short line; the through path of a cable and an
// attenuator that differs from the through standard.
Circuit dut()
{
    Circuit c;
    c.resistance = 22.0;
    c.inductance = 4e-9;
    c.capacitance = 3e-12;
    c.lineDelay = 30e-12;
    c.throughGainDb = -10.0;
    c.throughDelay = 2.5e-9;
    return c;
}

// How the instrument answers the factory calibration read at start-up.
enum class FactoryRead {
    Served,
    EmptyReply,    // the range reply carries no bytes
    CutRange,      // the range reply lacks its last byte
    WrongDataPart, // the first data part is not the one asked for
    EmptySlot,     // slot 0 holds no calibration
};

FakeWbqSweep::ErrorBox visibleErrorBox()
{
    FakeWbqSweep::ErrorBox box;
    box.directivity = {0.08, -0.03};
    box.sourceMatch = {0.15, 0.05};
    box.reflectionTracking = {0.85, -0.2};
    return box;
}

} // namespace

Q_DECLARE_METATYPE(FactoryRead)

class TestWBQCalibrationSession : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    FakeWbqSweep* sweep() const { return _instrument->wbqSweep(); }
    FakeWbqCalibSlots* calibSlots() const { return _instrument->wbqCalibSlots(); }
    QString deviceId() const { return MDevice::instance()->deviceInfo().id; }

    // The calibration when the device was last said ready: its type and state.
    QString _calib_at_ready;

    // Plugs the instrument in and waits for the connection sequence: the
    // factory calibration read, the restore of the last used file and the
    // sweep resumed with the calibration in use, and the device ready.
    bool connectInstrument()
    {
        if (!_instrument) {
            _instrument = new FakeInstrument(FakeDeviceModel::wbq(), this);
            _pty = new FakeInstrumentPty(_instrument, this);
            if (!_pty->open())
                return false;
        }
        link()->setPortName(_pty->slavePath());
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        _calib_at_ready.clear();
        QObject probe;
        connect(MDevice::instance(), &MDevice::signalDeviceReady, &probe, [this] {
            _calib_at_ready = QStringLiteral("%1 %2")
                                  .arg(int(calib()->getCalibData()->getCalibrationType()))
                                  .arg(int(calib()->getCalibState()));
        });
        link()->open(QString());
        return QTest::qWaitFor(
            [&finished] {
                return !finished.isEmpty() && !ds()->isPaused() && MDevice::instance()->isDeviceReady();
            },
            WAIT_MS);
    }

    // What the device said ready should find: the start-up's restore done.
    static QString calibText(EWBQCalibrationType type)
    {
        return QStringLiteral("%1 %2").arg(int(type)).arg(int(SWBQCalibration::STATE_SUCCESS));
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

    // Measures one standard the way the calibration page does; true once
    // the measurement has ended and the calibration is in use.
    bool measure(quint8 standard, const Circuit& connected)
    {
        if (!pauseSweep())
            return false;
        sweep()->setCircuit(connected);
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        calib()->setupCalibration(standard);
        return finished.wait(WAIT_MS) && calib()->getCalibState() == SWBQCalibration::STATE_SUCCESS;
    }

    // One whole sweep of the connected circuit from its first slice.
    bool sweepOnce(const Circuit& connected)
    {
        if (!pauseSweep())
            return false;
        sweep()->setCircuit(connected);
        ds()->slotRewind();
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        ds()->setIsPaused(false, true);
        return last.wait(WAIT_MS) && pauseSweep();
    }

    // Largest distance of the processed points of a channel from the truth.
    double worstError(quint16 channel, const std::function<std::complex<double>(double)>& truth) const
    {
        const quint32 points = ds()->getPointsCount(channel);
        double worst = points == 0 ? INF : 0.0;
        for (quint32 k = 0; k < points; ++k) {
            const TScanPoint p = ds()->getScanPoint(channel, k);
            const std::complex<double> got(p.value.real(), p.value.imag());
            worst = std::max(worst, std::abs(got - truth(double(p.frequency))));
        }
        return worst;
    }

    // Every scan command the instrument received, decoded.
    QVector<FakeWbqSweep::Request> scanRequests() const
    {
        QVector<FakeWbqSweep::Request> out;
        for (const TestSupport::FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command != TestSupport::FakeCommands::DA_GET_SCAN_DATA)
                continue;
            const std::optional<FakeWbqSweep::Request> request = FakeWbqSweep::decodeRequest(frame);
            out.append(request ? *request : FakeWbqSweep::Request());
        }
        return out;
    }

    // The calibration operations of the page that change where the current
    // calibration comes from, or measure a standard into it.
    void runCalibrationOperation(const QString& operation, const QString& file)
    {
        if (operation == "reset") {
            calib()->resetCalibration();
        } else if (operation == "remove") {
            calib()->removeCalibration(EWBQCalibrationType::THROUGH);
        } else if (operation == "file read") {
            calib()->readCalibrationFile(file);
        } else if (operation == "slot read") {
            calib()->getCalibTransfer()->setPreset(2);
            calib()->getCalibTransfer()->initRequestCalibData();
        } else if (operation == "measurement") {
            sweep()->setCircuit(openStandard());
            calib()->setupCalibration(1);
        } else {
            QFAIL(qPrintable("unknown operation " + operation));
        }
    }

    // The sweep paused, a file and a full slot 2 ready as calibration
    // sources, then CW mode on at 2.4 GHz with its request answered.
    bool enterCWModeWithSources(const QString& file)
    {
        if (!pauseSweep())
            return false;
        calib()->getCalibData()->setDescription(QString());
        calib()->saveCalibrationFile(file);
        calibSlots()->setSlot(2, FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
        ds()->setCWModeValue(2.4e9);
        QSignalSpy enabled(ds(), &SWBQDataScan::signalCWModeEnabledSent);
        ds()->setUseCWMode(true);
        return enabled.wait(WAIT_MS) && QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS);
    }

    QString autosavePath() const
    {
        return QDir(calib()->getCalibStore()->getRootDir()).filePath(deviceId() + "/autosave.cbinx");
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = DIVISOR;
        qRegisterMetaType<EWBQScanChannels>();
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
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_WBQ);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/calibs").removeRecursively();
        _dialogs.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
    }

    // --- the connection sequence ---

    void connectionWithoutLastUsedFileTakesTheFactoryCalibration()
    {
        QCOMPARE(calibSlots()->requestTexts().value(0), QStringLiteral("FCA0 slot=0"));
        QVERIFY(calibSlots()->refusedCount() == 0);
        const WBQCalibData* data = calib()->getCalibData();
        const WBQCalibData* factory = calib()->getFactoryCalibData();
        QCOMPARE(factory->getCalibrationType(), EWBQCalibrationType::FULL);
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QCOMPARE(data->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(1000));
        for (int i = 0; i < 1000; i += 111) {
            QCOMPARE(data->getOpen()[i], factory->getOpen()[i]);
            QCOMPARE(data->getThrough()[i], factory->getThrough()[i]);
        }
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(!ds()->isPaused());
        QCOMPARE(_calib_at_ready, calibText(EWBQCalibrationType::FACTORY));
        // The model's band edges are known, the device has its directory.
        QCOMPARE(calib()->getBandEdges(), SWBQCalibration::bandEdgesForDeviceType(100));
        QVERIFY(QFileInfo(calib()->getCalibStore()->getCalibDir()).isDir());
        QCOMPARE(_dialogs->count(), 0);
    }

    // The factory calibration of this instrument is ideal: the sweep shows
    // the circuit itself.
    void factoryCalibrationCorrectsTheSweep()
    {
        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        QVERIFY(worstError(1, [&c](double hz) { return FakeWbqSweep::circuitS11(c, hz); }) < 1e-5);
    }

    void lastUsedFileIsRestoredOnTheNextConnection()
    {
        QVERIFY(pauseSweep());
        WBQCalibData* data = calib()->getCalibData();
        QVector<TScanPoint> load(1000, TScanPoint{0, {0.01f, 0.02f}});
        data->storeStandardPoints(EWBQCalibrationType::LOAD, load, 0, 1000);
        data->setCalibrationType(EWBQCalibrationType::BASIC);
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("bench.cbinx");
        calib()->saveCalibrationFile(path);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), path);

        disconnectInstrument();
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_FAILED);
        TestSupport::LogCapture log;
        QVERIFY(connectInstrument());
        QVERIFY(!log.contains("no last used calibration file configured"));
        QVERIFY(log.contains(QtDebugMsg, "file loaded successfully, waiting for signalFinishedIteration"));
        data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::BASIC);
        QCOMPARE(data->getLoad()[500], WBQCalibData::TValue(0.01f, 0.02f));
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(!ds()->isPaused());
        // Ready once the file's calibration was taken.
        QCOMPARE(_calib_at_ready, calibText(EWBQCalibrationType::BASIC));
    }

    // A deleted last used file is tried three times, the retries apart,
    // and then dropped; the sweep goes on with the factory calibration, also
    // after a closed port had failed the calibration.
    void deletedLastUsedFileIsDroppedAfterThreeAttempts()
    {
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("gone.cbinx");
        calib()->saveCalibrationFile(path);
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), path);
        disconnectInstrument();
        QVERIFY(QFile::remove(path));

        TestSupport::LogCapture log;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(connectInstrument());
        QVERIFY(clock.elapsed() >= 2 * 2000 / DIVISOR);
        QCOMPARE(log.count(">> failed to restore last used calib file, scheduling retry"), 2);
        QCOMPARE(log.count("[CalibrationState] => Failed (restoreLastUsedCalibFile)"), 1);
        QCOMPARE(log.count("attempt: 3/3"), 1);
        QCOMPARE(_dialogs->count(), 3); // each failed read tells the user
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), QString());
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(!ds()->isPaused());
        // Ready only after the last attempt.
        QCOMPARE(_calib_at_ready, calibText(EWBQCalibrationType::FACTORY));
    }

    // A calibration that cannot correct the sweep is replaced by the
    // factory one, and the box says so; with no factory calibration read,
    // nothing corrects the sweep, and the box must not claim the factory's.
    void unusableCalibrationTellsWhatIsInUse_data()
    {
        QTest::addColumn<FactoryRead>("factory");
        QTest::addColumn<bool>("bad_file");
        QTest::addColumn<bool>("factory_in_use");
        QTest::newRow("factory read empty") << FactoryRead::EmptyReply << false << false;
        QTest::newRow("factory read malformed") << FactoryRead::CutRange << false << false;
        QTest::newRow("factory data part malformed") << FactoryRead::WrongDataPart << false << false;
        QTest::newRow("empty factory slot") << FactoryRead::EmptySlot << false << false;
        QTest::newRow("empty factory slot, bad file") << FactoryRead::EmptySlot << true << false;
        QTest::newRow("factory read, bad file") << FactoryRead::Served << true << true;
    }
    void unusableCalibrationTellsWhatIsInUse()
    {
        QFETCH(FactoryRead, factory);
        QFETCH(bool, bad_file);
        QFETCH(bool, factory_in_use);

        if (bad_file) {
            // Restored on the next connection: it loads, but a non-finite
            // load cannot correct anything.
            QVERIFY(pauseSweep());
            const float nan = std::numeric_limits<float>::quiet_NaN();
            calib()->getCalibData()->storeStandardPoints(EWBQCalibrationType::LOAD,
                                                          {TScanPoint{0, {nan, 0.0f}}}, 7, 1);
            const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("bad.cbinx");
            calib()->saveCalibrationFile(path);
            QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), path);
        }
        disconnectInstrument();
        switch (factory) {
        case FactoryRead::Served:
            break;
        case FactoryRead::EmptyReply:
            _instrument->answerEmpty(TestSupport::FakeCommands::F_READ_CALIB_RANGE);
            break;
        case FactoryRead::CutRange:
            calibSlots()->injectFault(TestSupport::FakeCommands::F_READ_CALIB_RANGE,
                                      FakeWbqCalibSlots::Fault::ShortByOne);
            break;
        case FactoryRead::WrongDataPart:
            calibSlots()->injectFault(TestSupport::FakeCommands::F_READ_CALIB_DATA,
                                      FakeWbqCalibSlots::Fault::WrongStart);
            break;
        case FactoryRead::EmptySlot:
            calibSlots()->setSlot(0, FakeWbqCalibSlots::Slot::empty());
            break;
        }
        _dialogs->clear();
        QVERIFY(connectInstrument());

        const QString factory_text = qtTrId("ql_warn_calib_invalid_factory_used");
        const QString none_text = qtTrId("ql_warn_calib_invalid_none_used");
        // One box, and none that names a fallback which is not there.
        QStringList texts;
        for (const TestSupport::DialogSpy::BoxRequest& request : _dialogs->requests())
            texts << request.text;
        QCOMPARE(texts, QStringList{factory_in_use ? factory_text : none_text});
        QCOMPARE(_dialogs->last().icon, QMessageBox::Warning);

        const WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QCOMPARE(data->getRange(WBQCalibData::RANGE_S11)->isEmpty(), !factory_in_use);
        QCOMPARE(data->getRange(WBQCalibData::RANGE_S21)->isEmpty(), !factory_in_use);
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QCOMPARE(_calib_at_ready, calibText(EWBQCalibrationType::FACTORY));
    }

    // A slot read from the calibration page after the connection goes
    // straight to finishCalibration.
    void userSlotReadFinishesWithoutRestore()
    {
        calibSlots()->setSlot(2, FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
        TestSupport::LogCapture log;
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        calib()->getCalibTransfer()->setPreset(2);
        calib()->getCalibTransfer()->initRequestCalibData();
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(log.contains(QtDebugMsg, ">> calling finishCalibration directly"));
        QVERIFY(!log.contains("calling restoreLastUsedCalibFile"));
        QCOMPARE(calib()->getCalibData()->getLoadedSlot(), 2);
        QCOMPARE(calib()->getCalibData()->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(500));
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
    }

    // --- measuring standards ---

    // Open, short and load measured through the instrument's error box take
    // the box out again: the swept network shows its true S11.
    void measuredStandardsRemoveTheErrorBox()
    {
        sweep()->setErrorBox(visibleErrorBox());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        const QString autosave = autosavePath();

        QVERIFY(measure(0, openStandard())); // 0 measures the open
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::OPEN);
        QVERIFY(!QFileInfo::exists(autosave));
        QVERIFY(!ds()->isPaused());
        QVERIFY(measure(2, shortStandard()));
        QVERIFY(!QFileInfo::exists(autosave));
        QVERIFY(measure(4, loadStandard()));
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::BASIC);
        QCOMPARE(types.size(), 3);
        QCOMPARE(types[0][0].toInt(), 1);
        QCOMPARE(types[2][0].toInt(), 4);
        QCOMPARE(ds()->getActiveScanChannel(), quint16(EWBQScanChannels::BOTH));

        // The whole grid was measured: 1000 points from the scan range.
        const WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(1000));
        const std::complex<double> raw_load = FakeWbqSweep::errorBoxed(visibleErrorBox(), 0.0);
        for (int i : {0, 253, 999})
            QVERIFY(std::abs(std::complex<double>(data->getLoad()[i].real(), data->getLoad()[i].imag()) - raw_load)
                    < 1e-6);

        // The complete calibration was saved and recorded for the device.
        QVERIFY(QFileInfo(autosave).isFile());
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), autosave);

        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        QVERIFY(worstError(1, [&c](double hz) { return FakeWbqSweep::circuitS11(c, hz); }) < 1e-4);
    }

    // Standards with offset delays: with their kit in use the corrections
    // take the kit's models, and the network comes out true again.
    void kitModelStandards()
    {
        const double open_delay = 25e-12;
        const double open_capacitance = 40e-15;
        const double short_delay = 18e-12;
        WBQCalibKit kit;
        kit.open_c0 = open_capacitance;
        kit.open_delay = open_delay;
        kit.short_delay = short_delay;
        kit.load_r = 50.0;
        const QString kit_path = QDir(calib()->getCalibAdjust()->getStandardsDir()).filePath("offset.yaml");
        QVERIFY(kit.writeToFile(kit_path));
        QVERIFY(calib()->getCalibAdjust()->loadCalibKitFile(kit_path));

        sweep()->setErrorBox(visibleErrorBox());
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        QVERIFY(measure(1, openStandard(open_delay, open_capacitance)));
        QVERIFY(measure(2, shortStandard(short_delay)));
        QVERIFY(measure(4, loadStandard()));

        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        const auto truth = [&c](double hz) { return FakeWbqSweep::circuitS11(c, hz); };
        QVERIFY(worstError(1, truth) < 1e-4);
        // Without the kit the offsets are taken for the error box.
        QVERIFY(calib()->getCalibAdjust()->loadCalibKitFile(QString()) == false);
        QVERIFY(sweepOnce(dut()));
        QVERIFY(worstError(1, truth) > 1e-2);
    }

    // A through measured alone is complete: it is autosaved, and the swept
    // path is shown relative to it.
    void throughRemovesTheThroughResponse()
    {
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        Circuit cables;
        cables.throughGainDb = -3.0;
        cables.throughDelay = 1.2e-9;
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        QVERIFY(measure(9, cables)); // 9 measures the through
        QCOMPARE(types.value(0).value(0).toInt(), 8);
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::THROUGH);
        QVERIFY(QFileInfo(autosavePath()).isFile());
        // The user's channel is back, though the through needed S21.
        QCOMPARE(ds()->getActiveScanChannel(), quint16(EWBQScanChannels::S11));

        ds()->setActiveScanChannel(EWBQScanChannels::S21);
        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        QVERIFY(worstError(2, [&c, &cables](double hz) {
                    return FakeWbqSweep::circuitS21(c, hz) / FakeWbqSweep::circuitS21(cables, hz);
                }) < 1e-4);
    }

    // A measurement asked for in the middle of a sweep starts over at the
    // first slice and fills the whole array.
    void measurementDuringASweepTakesAWholeSweep()
    {
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        sweep()->setErrorBox(visibleErrorBox());
        sweep()->setCircuit(loadStandard());
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        QVERIFY(QTest::qWaitFor([&parsed] { return parsed.size() >= 2; }, WAIT_MS));
        QVERIFY(!ds()->isPaused());

        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        parsed.clear();
        calib()->setupCalibration(4);
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(types.size(), 1);
        // Slices of the measurement: from 0 up to the last one.
        QVector<quint32> starts;
        for (const QList<QVariant>& args : parsed)
            starts << args.at(1).toUInt();
        QVERIFY(starts.size() >= 4);
        const int first = starts.lastIndexOf(0u);
        QVERIFY(first >= 0 && first <= 1); // at most the slice in flight before it
        QCOMPARE(starts.mid(first, 4), (QVector<quint32>{0, 255, 510, 765}));
        // Every point holds the load as measured, none the factory's.
        const WBQCalibData* data = calib()->getCalibData();
        const std::complex<double> raw_load = visibleErrorBox().directivity;
        for (int i = 0; i < 1000; ++i) {
            const std::complex<double> got(data->getLoad()[i].real(), data->getLoad()[i].imag());
            QVERIFY2(std::abs(got - raw_load) < 1e-6, qPrintable(QString::number(i)));
        }
    }

    // A measurement cut by a closed port is gone with its connection: the
    // next one sweeps on and measures nothing.
    void measurementCutByAClosedPortEndsWithIt()
    {
        QVERIFY(pauseSweep());
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        calib()->setupCalibration(1);
        QVERIFY(parsed.wait(WAIT_MS));
        disconnectInstrument();

        QVERIFY(connectInstrument());
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        QVERIFY(QTest::qWaitFor([&last] { return last.size() >= 2; }, WAIT_MS));
        QVERIFY(!ds()->isPaused());
        QCOMPARE(types.size(), 0);
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QVERIFY(!QFileInfo::exists(autosavePath()));
    }

    // Setting up another standard while one is measured abandons the first:
    // it keeps no partial sweep, and the user's channel comes back.
    void secondMeasurementAbandonsTheFirst()
    {
        QVERIFY(pauseSweep());
        ds()->setActiveScanChannel(EWBQScanChannels::S21);
        sweep()->setErrorBox(visibleErrorBox());
        sweep()->setCircuit(loadStandard());
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        calib()->setupCalibration(1);
        calib()->setupCalibration(4);
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(types.size(), 1);
        QCOMPARE(types[0][0].toInt(), 4);
        const WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::LOAD);
        for (int i : {0, 500, 999})
            QCOMPARE(data->getOpen()[i], calib()->getFactoryCalibData()->getOpen()[i]);
        QCOMPARE(ds()->getActiveScanChannel(), quint16(EWBQScanChannels::S21));
    }

    // A standard abandoned because the sweep left its grid leaves the
    // calibration as it was when it was asked for: the factory one on its
    // own ranges, not moved onto the measurement's narrower grid, or the
    // through measured before, not the factory's. A wider sweep afterwards
    // reads as one without the measurement. The log does not call the
    // abandon a success.
    void abandonedStandardLeavesTheCalibrationAsItWas_data()
    {
        QTest::addColumn<int>("standard");
        QTest::addColumn<bool>("measured_before"); // on the wide grid
        QTest::newRow("open over the factory's") << int(EWBQCalibrationType::OPEN) << false;
        QTest::newRow("through over a measured one") << int(EWBQCalibrationType::THROUGH) << true;
    }
    void abandonedStandardLeavesTheCalibrationAsItWas()
    {
        QFETCH(int, standard);
        QFETCH(bool, measured_before);
        // Factory standards that vary with frequency, so that values held
        // past a narrowed grid's ends show in the sweep.
        disconnectInstrument();
        FakeWbqCalibSlots::Slot factory_slot = FakeWbqCalibSlots::Slot::full(1000, 1000000, 6000000000);
        factory_slot.errorBox = visibleErrorBox();
        factory_slot.standards.openDelay = 20e-12;
        factory_slot.standards.shortDelay = 35e-12;
        factory_slot.standards.throughDelay = 50e-12;
        calibSlots()->setSlot(0, factory_slot);
        QVERIFY(connectInstrument());
        sweep()->setErrorBox(visibleErrorBox());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        const auto wide = [range] {
            range->setStart(ZCore::TFrequency(100e6), true);
            range->setStop(ZCore::TFrequency(4000e6), true);
            range->setPoints(300, true);
        };
        QVERIFY(pauseSweep());
        wide();
        // A through that is not the factory's: another path's.
        Circuit through = dut();
        through.throughGainDb = -3.0;
        if (measured_before)
            QVERIFY(measure(quint8(standard), through));
        QVERIFY(sweepOnce(dut()));
        QVector<TScanPoint> without[2];
        for (quint16 channel : {1, 2})
            for (quint32 k = 0; k < ds()->getPointsCount(channel); ++k)
                without[channel - 1] << ds()->getScanPoint(channel, k);
        const WBQCalibData before(*calib()->getCalibData());

        // Measured on a narrower grid from the paused sweep; the start moves
        // after its first slice.
        range->setStart(ZCore::TFrequency(1000e6), true);
        range->setStop(ZCore::TFrequency(2000e6), true);
        sweep()->setCircuit(standard == int(EWBQCalibrationType::THROUGH) ? dut() : openStandard());
        QCOMPARE(int(calib()->getCalibData()->getCalibrationType()), measured_before ? standard : 0);
        QObject context;
        bool moved = false;
        connect(ds(), &SWBQDataScan::signalParsedScanChannelData, &context, [&] {
            if (moved)
                return;
            moved = true;
            QMetaObject::invokeMethod(
                &context, [range] { range->setStart(ZCore::TFrequency(1200e6), true); }, Qt::QueuedConnection);
        });
        TestSupport::LogCapture log;
        QSignalSpy abandoned(calib(), &SWBQCalibration::signalAbandonedCalibType);
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        calib()->setupCalibration(quint8(standard));
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(moved);
        QCOMPARE(abandoned.size(), 1);
        QVERIFY2(!log.contains("[CalibrationState] => Success"), qPrintable(log.texts().join('\n')));
        QVERIFY2(log.contains("[CalibrationState] => Abandoned"), qPrintable(log.texts().join('\n')));
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);

        const WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), before.getCalibrationType());
        for (quint16 r : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
            QCOMPARE(data->getRange(r)->getStart(), before.getRange(r)->getStart());
            QCOMPARE(data->getRange(r)->getStop(), before.getRange(r)->getStop());
            QCOMPARE(data->getRange(r)->getPoints(), before.getRange(r)->getPoints());
        }
        for (int a : {WBQCalibData::ARRAY_OPEN, WBQCalibData::ARRAY_SHORT, WBQCalibData::ARRAY_LOAD,
                      WBQCalibData::ARRAY_THROUGH})
            for (int k = 0; k < 1000; ++k)
                QVERIFY2(data->standardArray(a)[k] == before.standardArray(a)[k],
                         qPrintable(QStringLiteral("array %1, point %2").arg(a).arg(k)));

        // The same wide sweep reads as before the measurement.
        QVERIFY(pauseSweep());
        wide();
        QVERIFY(sweepOnce(dut()));
        for (quint16 channel : {1, 2}) {
            QCOMPARE(int(ds()->getPointsCount(channel)), without[channel - 1].size());
            for (quint32 k = 0; k < ds()->getPointsCount(channel); ++k) {
                const TScanPoint p = ds()->getScanPoint(channel, k);
                const TScanPoint& q = without[channel - 1].at(int(k));
                QVERIFY2(p.frequency == q.frequency && std::abs(p.value - q.value) < 1e-6f,
                         qPrintable(QStringLiteral("S%1 at %2 Hz: %3 %4, before %5 %6")
                                        .arg(channel == 1 ? 11 : 21)
                                        .arg(p.frequency)
                                        .arg(double(p.value.real()))
                                        .arg(double(p.value.imag()))
                                        .arg(double(q.value.real()))
                                        .arg(double(q.value.imag()))));
            }
        }
    }

    // Measuring one standard takes the others over at their own frequencies:
    // factory standards that vary with frequency, on a grid wider than the
    // scan's, are resampled onto the scan's grid, and the correction is the
    // one that the resampled standards give.
    void unmeasuredStandardsAreResampledByFrequency()
    {
        disconnectInstrument();
        FakeWbqCalibSlots::Slot factory_slot = FakeWbqCalibSlots::Slot::full(1000, 1000000, 6000000000);
        factory_slot.errorBox = visibleErrorBox();
        factory_slot.standards.openDelay = 20e-12;
        factory_slot.standards.shortDelay = 35e-12;
        calibSlots()->setSlot(0, factory_slot);
        QVERIFY(connectInstrument());
        sweep()->setErrorBox(visibleErrorBox());
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        QVERIFY(measure(1, openStandard()));

        const WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::OPEN);
        const ZData::WBQ::DS::WBQRangeSliced* scan = ds()->getRangeSliced();
        const ZData::WBQ::CAL::WBQCalibRange* range = data->getRange(WBQCalibData::RANGE_S11);
        QCOMPARE(range->getStart(), quint64(scan->getStart().hz()));
        QCOMPARE(range->getStop(), quint64(scan->getStop().hz()));
        QCOMPARE(quint32(range->getPoints()), scan->getPoints());

        // Short and load as the factory has them at each scan frequency:
        // linear between its grid points (no band edge lies in 1..3 GHz).
        const WBQCalibData* factory = calib()->getFactoryCalibData();
        const ZData::WBQ::CAL::WBQCalibRange* factory_range = factory->getRange(WBQCalibData::RANGE_S11);
        const auto at = [factory_range](const WBQCalibData::TValue* values, double hz) {
            const double pos = (hz - double(factory_range->getStart())) / double(factory_range->getStep());
            const int a = int(std::floor(pos));
            const double t = pos - a;
            const std::complex<double> va(values[a].real(), values[a].imag());
            const std::complex<double> vb(values[a + 1].real(), values[a + 1].imag());
            const std::complex<double> v = va * (1.0 - t) + vb * t;
            return WBQCalibData::TValue(float(v.real()), float(v.imag()));
        };
        auto expected = std::make_unique<WBQCalibData>();
        expected->getRange(WBQCalibData::RANGE_S11)->setRange(range->getStart(), range->getStop(), range->getPoints());
        const double step = scan->getStep().hz();
        for (int k = 0; k < range->getPoints(); ++k) {
            const double hz = scan->getStart().hz() + k * step;
            expected->standardArray(WBQCalibData::ARRAY_OPEN)[k] = data->getOpen()[k];
            expected->standardArray(WBQCalibData::ARRAY_SHORT)[k] = at(factory->getShort(), hz);
            expected->standardArray(WBQCalibData::ARRAY_LOAD)[k] = at(factory->getLoad(), hz);
        }

        // The sweep of a network, corrected, against the same raw points
        // corrected with those standards.
        QVERIFY(sweepOnce(dut()));
        const quint32 points = ds()->getPointsCount(1);
        QCOMPARE(points, scan->getPoints());
        QVector<TScanPoint> raw(static_cast<int>(points));
        for (quint32 k = 0; k < points; ++k) {
            raw[int(k)].frequency = ds()->getScanPoint(1, k).frequency;
            const std::complex<double> m = sweep()->rawS11(double(raw[int(k)].frequency));
            raw[int(k)].value = {float(m.real()), float(m.imag())};
        }
        ZData::WBQ::CAL::WBQCalibMath::TScanGrid grid;
        grid.start_hz = scan->getStart().hz();
        grid.stop_hz = scan->getStop().hz();
        grid.step_hz = step;
        grid.points = quint16(points);
        ZData::WBQ::CAL::WBQCalibMath::applyCalibrationS11(raw, 0, quint16(points), grid, *expected,
                                                           calib()->getBandEdges(), nullptr);
        for (quint32 k = 0; k < points; ++k) {
            const std::complex<float> got = ds()->getScanPoint(1, k).value;
            QVERIFY2(std::abs(got - raw[int(k)].value) < 1e-4f,
                     qPrintable(QStringLiteral("%1: %2 %3 vs %4 %5")
                                    .arg(k)
                                    .arg(double(got.real()))
                                    .arg(double(got.imag()))
                                    .arg(double(raw[int(k)].value.real()))
                                    .arg(double(raw[int(k)].value.imag()))));
        }
        for (int k = 0; k < range->getPoints(); ++k) {
            QVERIFY2(std::abs(data->getShort()[k] - expected->getShort()[k]) < 1e-5f, qPrintable(QString::number(k)));
            QVERIFY2(std::abs(data->getLoad()[k] - expected->getLoad()[k]) < 1e-5f, qPrintable(QString::number(k)));
        }
    }

    // --- sources chosen by the user ---

    // A change of calibration source while a standard is measured abandons
    // the measurement: none of its slices reaches the new calibration, the
    // standard is not counted, the user's channel comes back and the sweep
    // goes on. Also while the measurement still waits for the slice in
    // flight before its first one.
    void sourceChangeAbandonsTheMeasurement_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("collecting");
        for (const char* source : {"file read", "slot read", "reset", "remove"}) {
            QTest::addRow("%s while collecting", source) << QString(source) << true;
            QTest::addRow("%s before the first slice", source) << QString(source) << false;
        }
    }
    void sourceChangeAbandonsTheMeasurement()
    {
        QFETCH(QString, source);
        QFETCH(bool, collecting);
        QVERIFY(pauseSweep());
        // The file holds the factory-based calibration in use now.
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("kept.cbinx");
        calib()->getCalibData()->setDescription(QString());
        calib()->saveCalibrationFile(path);
        FakeWbqCalibSlots::Slot slot = FakeWbqCalibSlots::Slot::full(1000, 1000000000, 3000000000);
        slot.errorBox.directivity = {0.02, 0.01};
        slot.standards.shortDelay = 15e-12;
        calibSlots()->setSlot(2, slot);

        ds()->setActiveScanChannel(EWBQScanChannels::S21);
        sweep()->setErrorBox(visibleErrorBox());
        sweep()->setCircuit(shortStandard());
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        if (!collecting) {
            // Sweeping, with the next request on its way.
            ds()->setIsPaused(false, true);
            QVERIFY(parsed.wait(WAIT_MS));
            parsed.clear();
        }
        calib()->setupCalibration(2);
        if (collecting)
            QVERIFY(parsed.wait(WAIT_MS));
        else
            QVERIFY(parsed.isEmpty());

        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        runCalibrationOperation(source, path);
        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        // Two whole sweeps later nothing of the measurement has arrived.
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        QVERIFY(QTest::qWaitFor([&last] { return last.size() >= 2; }, WAIT_MS));

        QCOMPARE(types.size(), 0);
        QCOMPARE(ds()->getActiveScanChannel(), quint16(EWBQScanChannels::S21));
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        const WBQCalibData* data = calib()->getCalibData();
        // The source's own type: the slot holds both ranges, the others the
        // factory's standards.
        QCOMPARE(data->getCalibrationType(),
                 source == "slot read" ? EWBQCalibrationType::FULL : EWBQCalibrationType::FACTORY);
        if (source == "file read")
            QCOMPARE(data->getLoadedFile(), QStringLiteral("kept.cbinx"));
        if (source == "slot read")
            QCOMPARE(data->getLoadedSlot(), 2);
        // The short of the source at each frequency of the calibration's grid.
        const FakeWbqCalibSlots::Slot origin = calibSlots()->slot(source == "slot read" ? 2 : 0);
        const ZData::WBQ::CAL::WBQCalibRange* range = data->getRange(WBQCalibData::RANGE_S11);
        QVERIFY(range->getPoints() > 0);
        for (int k = 0; k < range->getPoints(); ++k) {
            const double hz = double(range->getStart() + quint64(k) * range->getStep());
            const std::complex<double> expected = FakeWbqCalibSlots::measured(origin, FakeWbqCalibSlots::Short, hz);
            const std::complex<double> got(data->getShort()[k].real(), data->getShort()[k].imag());
            QVERIFY2(std::abs(got - expected) < 1e-5, qPrintable(QString::number(k)));
        }
    }

    // CW mode stays on through every change of the calibration: the
    // processing comes back, the CW command goes out again, and no sweep
    // request takes the generator off the CW frequency; leaving CW mode
    // resumes the sweep.
    void calibrationFinishKeepsCWMode_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"reset", "remove", "file read", "slot read", "measurement"})
            QTest::newRow(operation) << QString(operation);
    }
    void calibrationFinishKeepsCWMode()
    {
        QFETCH(QString, operation);
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("cw.cbinx");
        QVERIFY(enterCWModeWithSources(path));
        _instrument->clearReceivedFrames();

        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        QSignalSpy post_process(ds(), &SWBQDataScan::signalChangedPostProcess);
        runCalibrationOperation(operation, path);
        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));

        QVERIFY(ds()->isUseCWMode());
        QVERIFY(ds()->isPaused());
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(!post_process.isEmpty());
        QCOMPARE(post_process.last().at(0).value<ZData::WBQ::EWBQScanPP>(), ZData::WBQ::EWBQScanPP::CALIBRATION);
        QCOMPARE(post_process.last().at(1).toBool(), true);
        const QVector<FakeWbqSweep::Request> requests = scanRequests();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.last().frequencies, QVector<quint64>{2400000000ull});
        if (operation != "measurement")
            QCOMPARE(requests.size(), 1);

        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        ds()->setUseCWMode(false);
        QVERIFY(QTest::qWaitFor([&parsed] { return parsed.size() >= 2; }, WAIT_MS));
    }

    // A change of calibration source while a standard is measured in CW
    // mode: the measurement's slice in flight is read as data, the source
    // is taken, and the generator goes back to the CW frequency.
    void sourceChangeDuringACWMeasurementKeepsCWMode_data()
    {
        QTest::addColumn<QString>("source");
        for (const char* source : {"file read", "slot read", "reset", "remove"})
            QTest::newRow(source) << QString(source);
    }
    void sourceChangeDuringACWMeasurementKeepsCWMode()
    {
        QFETCH(QString, source);
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("cw-kept.cbinx");
        QVERIFY(enterCWModeWithSources(path));

        sweep()->setCircuit(shortStandard());
        QSignalSpy types(calib(), &SWBQCalibration::signalFinishedCalibType);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        calib()->setupCalibration(2);
        QVERIFY(parsed.wait(WAIT_MS));
        _instrument->clearReceivedFrames();

        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        runCalibrationOperation(source, path);
        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        QVERIFY(QTest::qWaitFor([] { return queue()->isEmpty(); }, WAIT_MS));

        QCOMPARE(types.size(), 0);
        QVERIFY(ds()->isUseCWMode());
        QVERIFY(ds()->isPaused());
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        if (source == "file read")
            QCOMPARE(calib()->getCalibData()->getLoadedFile(), QStringLiteral("cw-kept.cbinx"));
        const QVector<FakeWbqSweep::Request> requests = scanRequests();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.last().frequencies, QVector<quint64>{2400000000ull});

        // Leaving CW mode resumes the sweep.
        parsed.clear();
        ds()->setUseCWMode(false);
        QVERIFY(QTest::qWaitFor([&parsed] { return parsed.size() >= 2; }, WAIT_MS));
    }

    void removeThroughKeepsTheMeasuredReflection()
    {
        QVERIFY(measure(4, loadStandard()));
        QVERIFY(measure(8, Circuit()));
        const WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType(quint8(EWBQCalibrationType::LOAD) | quint8(EWBQCalibrationType::THROUGH)));
        const WBQCalibData::TValue measured_load = data->getLoad()[10];
        const WBQCalibData::TValue measured_through = data->getThrough()[10];
        QVERIFY(measured_through != calib()->getFactoryCalibData()->getThrough()[10]);

        TestSupport::LogCapture log;
        calib()->removeCalibration(EWBQCalibrationType::THROUGH);
        QVERIFY(log.contains(QtWarningMsg, ">> resetting channel [ EWBQCalibrationType::THROUGH ] to factory data.."));
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::LOAD);
        QCOMPARE(data->getLoad()[10], measured_load);
        QCOMPARE(data->getThrough()[10], calib()->getFactoryCalibData()->getThrough()[10]);
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
    }

    void resetReturnsToTheFactoryForTheNextConnection()
    {
        QVERIFY(measure(8, Circuit()));
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), autosavePath());

        calib()->resetCalibration();
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::FACTORY);
        QCOMPARE(calib()->getCalibData()->getThrough()[10], calib()->getFactoryCalibData()->getThrough()[10]);
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(deviceId()), QString());

        disconnectInstrument();
        TestSupport::LogCapture log;
        QVERIFY(connectInstrument());
        QVERIFY(log.contains(QtInfoMsg, "no last used calibration file configured"));
    }

    // A file read while the sweep runs is taken after the slice in flight,
    // and the sweep starts over with it.
    void fileReadDuringASweepIsTakenBetweenSlices()
    {
        QVERIFY(pauseSweep());
        calib()->getCalibData()->setDescription(QString());
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("other.cbinx");
        calib()->saveCalibrationFile(path);
        ds()->setIsPaused(false, true);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        QVERIFY(parsed.wait(WAIT_MS));

        const WBQCalibData* before = calib()->getCalibData();
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        calib()->readCalibrationFile(path);
        QCOMPARE(calib()->getCalibData(), before); // not yet
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(calib()->getCalibData() != before);
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), EWBQCalibrationType::FACTORY);
        parsed.clear();
        QVERIFY(parsed.wait(WAIT_MS));
        QCOMPARE(parsed.first().at(1).toUInt(), 0u);
    }

    // Running but refused every request (a failed calibration), the sweep
    // has no slice in flight: a file read is taken at once and ends the
    // block.
    void fileReadWhileRequestsAreBlockedIsTakenAtOnce()
    {
        QVERIFY(pauseSweep());
        const QString path = QDir(calib()->getCalibStore()->getCalibDir()).filePath("blocked.cbinx");
        calib()->saveCalibrationFile(path);
        calib()->setCalibState(SWBQCalibration::STATE_FAILED);
        ds()->setIsPaused(false, true);
        QVERIFY(!ds()->isPaused());
        QVERIFY(queue()->isEmpty());

        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        calib()->readCalibrationFile(path);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(parsed.wait(WAIT_MS));
        QCOMPARE(parsed.first().at(1).toUInt(), 0u);
    }

    // --- the profile ---

    void bandwidthIndexFromTheProfile_data() { TestSupport::bandwidthIndexRows(); }
    void bandwidthIndexFromTheProfile()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(int, warned);
        QVERIFY(TestSupport::storeBandwidthIndex(stored));
        calib()->setBandwidthIdx(7);
        QSignalSpy changed(calib(), &SWBQCalibration::signalChangedBandwidthIdx);
        TestSupport::LogCapture log;
        calib()->restoreSettings();
        QCOMPARE(int(calib()->getBandwidthIdx()), expected);
        QCOMPARE(int(calib()->getCalibData()->getBandwidthIdx()), expected);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(log.count(QStringLiteral("SWBQCalibration >> bandwidth_idx out of range in settings: ") + stored),
                 warned);

        calib()->setBandwidthIdx(5);
        calib()->saveSettings();
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        settings->beginGroup(QStringLiteral("Calibration"));
        QCOMPARE(settings->value(QStringLiteral("bandwidth_idx"), -1), 5);
        settings->endGroup();
    }
};

TESSALY_TEST_CLASS(TestWBQCalibrationSession)
#include "tst_WBQCalibrationSession.moc"
