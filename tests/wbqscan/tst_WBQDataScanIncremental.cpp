/*
 * Feeds the WBQ data scan twelve made-up device replies, four to a sweep, and after each one
 * compares the points it publishes with those of new pipelines run over the whole sweep. A data
 * row names one change to the steps, the standards or the averaging and the slice after which it
 * is made. The services are singletons that outlive a row, so the test sets their values again
 * before its loop. The test class keeps its own copy of the step flags and the bypass, from which
 * the reference run is built.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"
#include "support/TestRegistry.h"
#include "WbqScanServices.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <complex>

using ZCore::AppConfigurator;
using ZCore::MSettings;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TScanPoint;
using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::EWBQScanPP;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::DS::WBQDataScanProcessor;
using Points = QVector<TScanPoint>;

namespace {

constexpr int POINTS = 1000; // four slices of both channels
constexpr int SLICES = 12;   // three sweeps
const quint16 ALL_STEPS = quint16(EWBQScanPP::CALIBRATION) | quint16(EWBQScanPP::EL_DELAY)
                          | quint16(EWBQScanPP::REF_RESIST);

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

// A reply of both channels to the slice at start; the values change with
// the sweep so that averaging has something to average.
ZData::TDeviceReply bothChannelsReply(int start, int n, int sweep)
{
    // The data are floats only: the count, a zero, then the real and imaginary parts of S11 and
    // S21 for each point. A slice of 253 points gives 2 + 4 * 253 = 1014 floats, or 4056 bytes.
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 100, 0, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default and a float as eight bytes, so both settings have
    // to come before the first value.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = start; k < start + n; ++k) {
        const std::complex<float> s11 = std::polar(0.5f + 0.1f * std::sin(0.05f * k + sweep), 0.01f * k + 0.3f * sweep);
        const std::complex<float> s21 = std::polar(0.4f - 0.05f * sweep, -0.02f * k - 0.2f * sweep);
        stream << s11.real() << s11.imag() << s21.real() << s21.imag();
    }
    return reply;
}

// Standards on a factory-like grid around the scan (0.5..4.5 GHz against
// 1..3 GHz), changing with frequency so that interpolation shows.
void storeStandards(float twist)
{
    // The stored grid spreads 1000 points over 4 GHz and the scan its 1000 over 2 GHz, so scan
    // points fall between stored ones. Setting both ranges here also undoes a range moved by an
    // earlier row.
    WBQCalibData* calib = SWBQCalibration::instance()->getCalibData();
    calib->getRange(WBQCalibData::RANGE_S11)->setRange(500000000, 4500000000, 1000);
    calib->getRange(WBQCalibData::RANGE_S21)->setRange(500000000, 4500000000, 1000);
    Points open(1000), shrt(1000), load(1000), thru(1000);
    for (int k = 0; k < 1000; ++k) {
        // x runs from 0 to 0.999 along the grid. The twist turns open, short and through by that
        // many radians and shifts the load's imaginary part by a hundredth of it, so 0.4 gives
        // standards that differ from the 0.0 ones at every point.
        const float x = float(k) / 1000.0f;
        open[k].value = std::polar(0.92f - 0.1f * x, -3.0f * x + twist);
        shrt[k].value = std::polar(0.9f - 0.1f * x, 3.1f - 3.0f * x + twist);
        load[k].value = std::complex<float>(0.05f + 0.02f * std::sin(40.0f * x), 0.01f * x + 0.01f * twist);
        thru[k].value = std::polar(0.6f - 0.2f * x, -5.0f * x + twist);
    }
    calib->storeStandardPoints(EWBQCalibrationType::OPEN, open, 0, 1000);
    calib->storeStandardPoints(EWBQCalibrationType::SHORT, shrt, 0, 1000);
    calib->storeStandardPoints(EWBQCalibrationType::LOAD, load, 0, 1000);
    calib->storeStandardPoints(EWBQCalibrationType::THROUGH, thru, 0, 1000);
}

} // namespace

// The data scan processes only the points each slice changed; after any
// change of what the steps apply or of the averaging it processes the whole
// sweep. Either way the published points are those of a whole-sweep run.
class TestWBQDataScanIncremental : public QObject {
    Q_OBJECT

    quint16 _flags = 0;
    // This field and _flags repeat what the service was last given; a change made past setFlags or
    // setBypass would leave the reference run with other settings than the scan.
    bool _bypass = false;

    void setFlags(quint16 flags)
    {
        _flags = flags;
        // Each of the three steps is written as on or off, so a step left on by an earlier row is
        // switched off too.
        for (EWBQScanPP bit : {EWBQScanPP::CALIBRATION, EWBQScanPP::EL_DELAY, EWBQScanPP::REF_RESIST})
            ds()->setPostProcess(bit, (flags & quint16(bit)) != 0);
    }

    void setFlag(EWBQScanPP bit, bool on)
    {
        setFlags(on ? quint16(_flags | quint16(bit)) : quint16(_flags & ~quint16(bit)));
    }

    // Makes one change, chosen by its name in the data table. A name not listed reaches the
    // comparison with "none" and fails the test, so a misspelt row cannot pass as one without a
    // change.
    void applyChange(const QString& change)
    {
        if (change == "delay value")
            ds()->setElDelayValue(-2500);
        else if (change == "resistance value")
            ds()->setRefResistValue(30);
        else if (change == "delay off")
            setFlag(EWBQScanPP::EL_DELAY, false);
        else if (change == "resistance on")
            setFlag(EWBQScanPP::REF_RESIST, true);
        else if (change == "calibration on")
            setFlag(EWBQScanPP::CALIBRATION, true);
        else if (change == "standards measured again")
            storeStandards(0.4f);
        else if (change == "calibration range moved")
            SWBQCalibration::instance()->getCalibData()->getRange(WBQCalibData::RANGE_S11)->setRange(800000000,
                                                                                                    4000000000, 900);
        else if (change == "averaging on")
            ds()->setTimeAvgEnabled(true);
        else if (change == "averaging window")
            ds()->setTimeAvgWindowSize(2);
        else if (change == "averaging off")
            ds()->setTimeAvgEnabled(false);
        else if (change == "pipelines bypassed")
            setBypass(true);
        else if (change == "pipelines back")
            setBypass(false);
        else
            QCOMPARE(change, QStringLiteral("none"));
    }

    void setBypass(bool bypass)
    {
        _bypass = bypass;
        ds()->setPipelinesActive(!bypass);
    }

    // The processed points of both channels against a whole-sweep run of
    // new pipelines over the accumulated points.
    bool sameAsWholeSweep(int slice) const
    {
        for (quint16 channel = 1; channel <= 2; ++channel) {
            Points accumulated, processed;
            // The reference run starts from the scan's own accumulated points, so the comparison
            // judges the processing alone, not how the replies were stored.
            ds()->copyAccumulatedPoints(channel, 0, POINTS, accumulated);
            ds()->copyProcessedPoints(channel, 0, POINTS, processed);
            WBQDataScanProcessor whole(channel);
            // A new processor for each channel and slice holds no earlier results, so nothing
            // stale can get into the expected points.
            whole.rebuildPipeline(_flags);
            whole.getPipeline()->setBypass(_bypass);
            whole.process(accumulated);
            const Points& expected = whole.getProcessed();
            // The sizes are compared first because the loop below indexes both lists by the
            // expected size; in the first sweep the points are still growing, 506 after slice 2.
            if (processed.size() != expected.size()) {
                qWarning() << "slice" << slice << "channel" << channel << "holds" << processed.size() << "points of"
                           << expected.size();
                return false;
            }
            for (int i = 0; i < expected.size(); ++i) {
                // The comparison is exact, with no tolerance: the same steps on the same input
                // must give the same floats whether run by slice or by sweep. A NaN counts as a
                // difference even when both sides have it.
                if (processed[i].frequency != expected[i].frequency || processed[i].value != expected[i].value) {
                    qWarning() << "slice" << slice << "channel" << channel << "point" << i << "got"
                               << processed[i].value.real() << processed[i].value.imag() << "expected"
                               << expected[i].value.real() << expected[i].value.imag();
                    return false;
                }
            }
        }
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(TestSupport::initWbqScanServices()); }

    void init() { QVERIFY(TestSupport::activateWbqAsAfterStartup()); }

    void cleanup()
    {
        ds()->setIsPaused(true, false);
        ZData::DM::CommandQueue::instance()->clear();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_WBQ);
        // The profile file is removed last, after the preset switch, so that nothing written to it
        // during this row is found by the next. A file that is not there is no error.
        QFile::remove(QDir(MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    }

    void slicesPublishWholeSweepResults_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("after_slice");

        // Slices 1..4 grow the first sweep and run over all of it; from
        // slice 5 on each slice runs over its own points.
        const int all = ALL_STEPS;
        // The masks are int because the flags column is declared int and Qt Test wants the
        // streamed type to match the column.
        const int no_cal = all & ~int(EWBQScanPP::CALIBRATION);
        const int cal_delay = all & ~int(EWBQScanPP::REF_RESIST);
        QTest::newRow("no change") << all << 0 << "none" << 0;
        // A change is made after its slice was checked, so the next slice is the first compared
        // under it: 5 falls inside the second sweep, 4 between the first and the second. Slices
        // count from 1, so the 0 of the first row matches none.
        QTest::newRow("delay value mid-sweep") << all << 0 << "delay value" << 5;
        QTest::newRow("delay value at the sweep's end") << all << 0 << "delay value" << 4;
        QTest::newRow("resistance value") << all << 0 << "resistance value" << 6;
        QTest::newRow("delay off") << all << 0 << "delay off" << 5;
        QTest::newRow("resistance on") << cal_delay << 0 << "resistance on" << 5;
        QTest::newRow("calibration on") << no_cal << 0 << "calibration on" << 5;
        QTest::newRow("standards measured again") << all << 0 << "standards measured again" << 5;
        QTest::newRow("calibration range moved") << all << 0 << "calibration range moved" << 5;
        // Window 0 means that averaging stays off. This row has a window of 3 ready and switches
        // averaging on; the next shrinks a running window from 4 to 2; the third switches
        // averaging off after slice 9, the first slice of the third sweep.
        QTest::newRow("averaging on") << all << 3 << "averaging on" << 5;
        QTest::newRow("averaging window") << all << 4 << "averaging window" << 6;
        QTest::newRow("averaging off") << all << 3 << "averaging off" << 9;
        QTest::newRow("pipelines bypassed") << all << 0 << "pipelines bypassed" << 5;
    }
    void slicesPublishWholeSweepResults()
    {
        QFETCH(int, flags);
        QFETCH(int, window);
        QFETCH(QString, change);
        QFETCH(int, after_slice);

        ZData::WBQ::updateScanPacketLimits(100);
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        range->setStart(ZCore::TFrequency(1e9), false);
        range->setStop(ZCore::TFrequency(3e9), false);
        range->setPoints(POINTS, true);
        range->updateSliceLength(false);
        storeStandards(0.0f);
        // A delay other than 0 and a resistance other than the default 50 give both steps
        // something to do.
        ds()->setElDelayValue(1234);
        ds()->setRefResistValue(75);
        setFlags(quint16(flags));
        setBypass(false);
        // Averaging: "on" rows start with a window and averaging off.
        ds()->setTimeAvgWindowSize(quint16(std::max(window, 1)));
        ds()->setTimeAvgEnabled(window > 0 && change != "averaging on");

        ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
        queue->clear();
        ds()->slotClearBuffersData();
        ds()->slotResetScan();
        ds()->setIsPaused(false, false);
        for (int slice = 1; slice <= SLICES; ++slice) {
            // Start and size are read before the reply is handed in, because handling it moves the
            // slicer on to the next slice.
            const int start = int(range->getLastSliceStart());
            const int n = range->getLastSlice().size();
            QCOMPARE(n, start < 759 ? 253 : 241);
            // Nothing answers the requests here: the one out is dropped, so
            // that the next is built at once as after a real reply.
            queue->clear();
            ds()->slotProcessDeviceReply(nullptr, bothChannelsReply(start, n, (slice - 1) / 4));
            // The count goes 253, 506, 759, 1000 and then stays at 1000, since later sweeps
            // replace points instead of adding them.
            QCOMPARE(ds()->getPointsCount(1), quint32(std::min(slice * 253, POINTS)));
            QVERIFY(sameAsWholeSweep(slice));
            if (slice == after_slice)
                applyChange(change);
        }
    }
};

TESSALY_TEST_CLASS(TestWBQDataScanIncremental)
#include "tst_WBQDataScanIncremental.moc"
