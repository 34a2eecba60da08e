#include "configurator/ServicesSetup.h"
#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/ds/WBQPSCalibration.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::TScanPoint;
using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::DS::WBQPSCalibration;
using ZData::WBQ::DS::WBQScanPipeline;
using Points = QVector<TScanPoint>;
using Complex = std::complex<float>;

namespace {

SWBQCalibration* service()
{
    return SWBQCalibration::instance();
}

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

// Error terms of a visible error box: measured = Ed + Er G / (1 - Es G).
const Complex kEd(0.08f, -0.03f);
const Complex kEs(0.15f, 0.05f);
const Complex kEr(0.85f, -0.2f);

Complex throughBox(Complex g)
{
    return kEd + kEr * g / (Complex(1.0f) - kEs * g);
}

// Fills both ranges of data on the data scan's own grid: open, short and
// load measured through the error box, the through a constant.
void fillOnScanGrid(WBQCalibData& data, Complex through, Complex open_offset = Complex(0.0f))
{
    const ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
    const quint64 start = quint64(range->getStart().hz());
    const quint64 stop = quint64(range->getStop().hz());
    const quint16 points = quint16(range->getPoints());
    data.getRange(WBQCalibData::RANGE_S11)->setRange(start, stop, points);
    data.getRange(WBQCalibData::RANGE_S21)->setRange(start, stop, points);
    Points open(points), shrt(points), load(points), thru(points);
    for (int i = 0; i < points; ++i) {
        open[i].value = throughBox(Complex(1.0f)) + open_offset;
        shrt[i].value = throughBox(Complex(-1.0f));
        load[i].value = throughBox(Complex(0.0f));
        thru[i].value = through;
    }
    data.storeStandardPoints(EWBQCalibrationType::OPEN, open, 0, points);
    data.storeStandardPoints(EWBQCalibrationType::SHORT, shrt, 0, points);
    data.storeStandardPoints(EWBQCalibrationType::LOAD, load, 0, points);
    data.storeStandardPoints(EWBQCalibrationType::THROUGH, thru, 0, points);
    data.setCalibrationType(EWBQCalibrationType::FULL);
}

Points constantPoints(int count, Complex value)
{
    Points points(count);
    for (int i = 0; i < count; ++i)
        points[i] = TScanPoint{quint64(1000000 + i), value};
    return points;
}

} // namespace

class TestSWBQCalibration : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
    }

    void init()
    {
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QVERIFY(service()->getCalibData());
        QVERIFY(service()->getFactoryCalibData());
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        QVERIFY(range);
        range->setStart(ZCore::TFrequency(1e9), false);
        range->setStop(ZCore::TFrequency(3e9), false);
        range->setPoints(201, true);
        QCOMPARE(range->getPoints(), 201u);
        service()->setCalibState(0);
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
    }

    void cleanup()
    {
        _dialogs.reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
    }

    // --- the corrections through the pipeline step ---

    void stepCorrectsS11ThroughTheErrorBox()
    {
        fillOnScanGrid(*service()->getCalibData(), Complex(1.0f));
        const int count = int(ds()->getRangeSliced()->getPoints());
        const Complex truth(0.3f, -0.4f);
        Points points = constantPoints(count, throughBox(truth));

        WBQScanPipeline pipeline;
        pipeline.setChannel(quint16(ZData::WBQ::EWBQScanChannels::S11));
        WBQPSCalibration step;
        step.attach(&pipeline);
        step.execute(points);
        for (int i = 0; i < count; ++i)
            QVERIFY2(std::abs(points[i].value - truth) < 1e-5f, qPrintable(QString::number(i)));
    }

    void stepOnS21UsesTheThroughOnly()
    {
        // Open equal to short would make every S11 point degenerate: an S21
        // pipeline must not reach that correction at all.
        fillOnScanGrid(*service()->getCalibData(), Complex(2.0f, 0.0f));
        const int count = int(ds()->getRangeSliced()->getPoints());
        Points points = constantPoints(count, Complex(1.0f, 1.0f));

        WBQScanPipeline pipeline;
        pipeline.setChannel(quint16(ZData::WBQ::EWBQScanChannels::S21));
        WBQPSCalibration step;
        step.attach(&pipeline);
        TestSupport::LogCapture log;
        step.execute(points);
        QVERIFY(!log.contains("open/short"));
        for (const TScanPoint& p : points)
            QVERIFY(std::abs(p.value - Complex(0.5f, 0.5f)) < 1e-6f);
    }

    void stepWithoutChannelLeavesPoints()
    {
        fillOnScanGrid(*service()->getCalibData(), Complex(2.0f));
        const Points source = constantPoints(8, Complex(0.25f, 0.5f));
        Points points = source;
        WBQScanPipeline pipeline;
        WBQPSCalibration step;
        step.attach(&pipeline);
        step.execute(points);
        for (int i = 0; i < points.size(); ++i)
            QCOMPARE(points[i].value, source[i].value);
    }

    // --- validation and the factory fallback ---

    void finishValidTakesItIntoUse()
    {
        fillOnScanGrid(*service()->getCalibData(), Complex(1.0f));
        QSignalSpy finished(service(), &SWBQCalibration::signalFinishedCalibration);
        QSignalSpy matches(service(), &SWBQCalibration::signalUpdatedRangeMatches);
        TestSupport::LogCapture log;
        service()->finishCalibration();
        QCOMPARE(service()->getCalibState(), 2);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(matches.count(), 1);
        QCOMPARE(service()->getCalibData()->getCalibrationType(), EWBQCalibrationType::FULL);
        QVERIFY(log.contains("[CalibrationState] => Success"));
        QCOMPARE(_dialogs->count(), 0);
    }

    void finishInvalidFallsBackToFactory_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("S21 range without points") << 0;
        QTest::newRow("non-finite load") << 1;
        QTest::newRow("non-finite through") << 2;
        QTest::newRow("S11 range without points") << 3;
    }
    void finishInvalidFallsBackToFactory()
    {
        QFETCH(int, fault);
        WBQCalibData* factory = service()->getFactoryCalibData();
        fillOnScanGrid(*factory, Complex(3.0f, -1.0f));
        WBQCalibData* data = service()->getCalibData();
        fillOnScanGrid(*data, Complex(1.0f), Complex(0.01f, 0.0f));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const Points bad{TScanPoint{0, Complex(nan, 0.0f)}};
        switch (fault) {
        case 0:
            data->getRange(WBQCalibData::RANGE_S21)->setRange(0, 0, 0);
            break;
        case 1:
            data->storeStandardPoints(EWBQCalibrationType::LOAD, bad, 7, 1);
            break;
        case 2:
            data->storeStandardPoints(EWBQCalibrationType::THROUGH, bad, 0, 1);
            break;
        default:
            data->getRange(WBQCalibData::RANGE_S11)->setRange(0, 0, 0);
            break;
        }
        QSignalSpy finished(service(), &SWBQCalibration::signalFinishedCalibration);
        TestSupport::LogCapture log;
        service()->finishCalibration();

        QCOMPARE(service()->getCalibState(), 2);
        QCOMPARE(finished.count(), 1);
        QVERIFY(log.contains("falling back to factory calibration"));
        QVERIFY(log.contains("[CalibrationState] => Success (factory fallback)"));
        QCOMPARE(data->getCalibrationType(), EWBQCalibrationType::FACTORY);
        const int points = factory->getRange(WBQCalibData::RANGE_S11)->getPoints();
        QCOMPARE(data->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(points));
        QCOMPARE(data->getRange(WBQCalibData::RANGE_S21)->getPoints(), quint16(points));
        for (int i = 0; i < points; ++i) {
            QCOMPARE(data->getOpen()[i], factory->getOpen()[i]);
            QCOMPARE(data->getLoad()[i], factory->getLoad()[i]);
            QCOMPARE(data->getThrough()[i], factory->getThrough()[i]);
        }
        // The user learns that other standards than the chosen ones are in use.
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().icon, QMessageBox::Warning);
        QCOMPARE(_dialogs->last().text, qtTrId("ql_warn_calib_invalid_factory_used"));
    }

    // --- the closed port ---

    void closedPortBlocksUntilIdle()
    {
        fillOnScanGrid(*service()->getCalibData(), Complex(1.0f));
        fillOnScanGrid(*service()->getFactoryCalibData(), Complex(1.0f));
        TestSupport::LogCapture log;
        service()->slotSerialPortClosed();
        QCOMPARE(service()->getCalibState(), 3);
        QVERIFY(log.contains("[CalibrationState] => Failed (SerialPortClosed)"));
        QCOMPARE(service()->getCalibData()->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(0));
        QCOMPARE(service()->getFactoryCalibData()->getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(0));

        QSignalSpy finished(service(), &SWBQCalibration::signalFinishedCalibration);
        service()->finishCalibration();
        QCOMPARE(service()->getCalibState(), 3);
        QCOMPARE(finished.count(), 1);
        QVERIFY(log.contains("finishCalibration called but calibration state is 3"));
        QCOMPARE(_dialogs->count(), 0);
    }

    // --- settings of the model ---

    void bandEdgesByModel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<quint64>("first");
        QTest::addColumn<quint64>("last");
        QTest::newRow("VNA_FQ") << 23 << 9 << quint64(2500000) << quint64(8800000000ULL);
        QTest::newRow("VNA_WBQ1") << 100 << 3 << quint64(3000000) << quint64(6200000000ULL);
        QTest::newRow("VNA_WBQ1_M") << 107 << 3 << quint64(3000000) << quint64(6200000000ULL);
        QTest::newRow("other") << 101 << 0 << quint64(0) << quint64(0);
    }
    void bandEdgesByModel()
    {
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(quint64, first);
        QFETCH(quint64, last);
        const QVector<quint64> edges = SWBQCalibration::bandEdgesForDeviceType(type);
        QCOMPARE(edges.size(), count);
        if (count > 0) {
            QCOMPARE(edges.first(), first);
            QCOMPARE(edges.last(), last);
        }
    }

    void bandwidthGoesIntoTheCalibration()
    {
        QSignalSpy changed(service(), &SWBQCalibration::signalChangedBandwidthIdx);
        service()->setBandwidthIdx(5);
        QCOMPARE(service()->getBandwidthIdx(), quint8(5));
        QCOMPARE(service()->getCalibData()->getBandwidthIdx(), quint8(5));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 5);
    }
};

TESSALY_TEST_CLASS(TestSWBQCalibration)
#include "tst_SWBQCalibration.moc"
