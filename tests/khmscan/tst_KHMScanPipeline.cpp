/*
 * Tests the path of scan points from received slices to processed output. An accumulator places
 * each slice at its start index and keeps the pass until it is cleared. A processor copies a pass
 * into an output of its own and runs a pipeline over it, whose steps a builder picks from a set of
 * flags. Storage addresses are compared along the way, because both buffers are meant to be reused
 * from pass to pass.
 */
#include "configurator/ServicesSetup.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMDataScanProcessor.h"
#include "core/services/khm/ds/KHMPSCalibration.h"
#include "core/services/khm/ds/KHMScanPipeline.h"
#include "core/services/khm/ds/KHMScanPipelineBuilder.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::KHM::EKHMRangeNo;
using ZData::KHM::EKHMScanPP;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMDataScanAccumulator;
using ZData::KHM::DS::KHMDataScanProcessor;
using ZData::KHM::DS::KHMPSCalibration;
using ZData::KHM::DS::KHMScanPipeline;
using ZData::KHM::DS::KHMScanPipelineBuilder;
using ZData::KHM::DS::KHMScanPoint;

namespace {

// Levels fall by 1 per point, so a level tells which index it came from: points(10, -90) ends with
// -99 at index 9.
QVector<KHMScanPoint> points(int n, float level)
{
    QVector<KHMScanPoint> out(n);
    for (int k = 0; k < n; ++k)
        out[k] = KHMScanPoint{24.0f + k, level - k};
    return out;
}

const quint16 THROUGH = quint16(EKHMScanPP::THROUGH_CALIBRATION);

} // namespace

class TestKHMScanPipeline : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }

    void sliceLandsAtItsIndexes_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        // Slices may arrive out of order: 100 points at 400 grow the pass to 500, and the 400
        // points before them stay at zero until their own slices come.
        QTest::newRow("100 at 400 into an empty pass") << 400 << 100 << 500;
        QTest::newRow("more points than asked") << 0 << 1010 << 1010;
        QTest::newRow("1020 points") << 0 << 1020 << 1020;
        QTest::newRow("no points") << 0 << 0 << 0;
    }
    void sliceLandsAtItsIndexes()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, size);
        KHMDataScanAccumulator acc(SKHMDataScan::instance(), EKHMRangeNo::SECOND);
        QCOMPARE(acc.tag(), QString("KHMDataScanAccumulator [ EKHMRangeNo::SECOND ]"));
        QVERIFY(!acc.hasData());
        acc.addSlice(points(count, -50.0f), quint16(start), quint16(count));
        // True in the "no points" row as well: an empty slice counts as data although the pass
        // holds no points.
        QVERIFY(acc.hasData());
        QCOMPARE(acc.getData().size(), size);
        for (int k = 0; k < start; ++k) {
            QCOMPARE(acc.getData().at(k).frequency, 0.0f);
            QCOMPARE(acc.getData().at(k).level, 0.0f);
        }
        for (int k = 0; k < count; ++k)
            QCOMPARE(acc.getData().at(start + k).level, -50.0f - k);
    }

    // A shorter pass leaves the later points of the last one until clear;
    // a count beyond the points handed over copies only those.
    void passNeverShrinksAndCountIsBounded()
    {
        KHMDataScanAccumulator acc(SKHMDataScan::instance(), EKHMRangeNo::FIRST);
        acc.addSlice(points(1000, -10.0f), 0, 1000);
        // The count of 500 exceeds the 10 points given, so only indexes 0 to 9 are overwritten.
        // Index 10 keeps -10 - 10 = -20 from the first slice.
        acc.addSlice(points(10, -90.0f), 0, 500);
        QCOMPARE(acc.getData().size(), 1000);
        QCOMPARE(acc.getData().at(9).level, -99.0f);
        QCOMPARE(acc.getData().at(10).level, -20.0f);
        acc.clear();
        QVERIFY(!acc.hasData());
        QVERIFY(acc.getData().isEmpty());
    }

    // Normal passes, cleared in between, stay in the storage reserved at
    // construction.
    void normalPassesNeverReallocate()
    {
        KHMDataScanAccumulator acc(SKHMDataScan::instance(), EKHMRangeNo::FIRST);
        const QVector<KHMScanPoint> pass = points(1000, -40.0f);
        acc.addSlice(pass, 0, 1000);
        // constData does not detach the vector, so taking the address cannot itself move the
        // storage. An unchanged address then shows that clear kept the capacity.
        const KHMScanPoint* storage = acc.getData().constData();
        for (int k = 0; k < 5; ++k) {
            acc.clear();
            acc.addSlice(pass, 0, 1000);
            QCOMPARE(acc.getData().constData(), storage);
        }
        // Even the longest normal reply fits.
        acc.addSlice(points(1020, -40.0f), 0, 1020);
        QCOMPARE(acc.getData().constData(), storage);
    }

    void builtPipelineFollowsTheFlags_data()
    {
        QTest::addColumn<quint16>("flags");
        QTest::addColumn<int>("steps");
        QTest::newRow("none") << quint16(0) << 0;
        QTest::newRow("through calibration") << THROUGH << 1;
    }
    void builtPipelineFollowsTheFlags()
    {
        QFETCH(quint16, flags);
        QFETCH(int, steps);
        // The caller owns the pipeline it gets and deletes it below.
        KHMScanPipeline* pipeline = KHMScanPipelineBuilder::build(flags);
        QCOMPARE(pipeline->getSteps().size(), steps);
        QVERIFY(!pipeline->isBypass());
        // Only looked at when there is a step, since first() needs a vector that is not empty.
        if (steps == 1)
            QVERIFY(dynamic_cast<KHMPSCalibration*>(pipeline->getSteps().first()));
        delete pipeline;
    }

    void processorCopiesIntoItsOwnOutput()
    {
        KHMDataScanProcessor processor(0);
        const QVector<KHMScanPoint> source = points(1000, -30.0f);
        processor.process(source);
        QCOMPARE(processor.getOutput().size(), 1000);
        QCOMPARE(processor.getOutput().at(999).level, source.at(999).level);
        const KHMScanPoint* output = processor.getOutput().constData();
        // QVector shares its storage on plain assignment; different addresses show that the points
        // were really copied, so steps working on the output cannot touch the source.
        QVERIFY(output != source.constData());
        processor.process(points(1000, -31.0f));
        // The second pass of equal size reuses the output storage.
        QCOMPARE(processor.getOutput().constData(), output);

        TestSupport::LogCapture log;
        processor.process(QVector<KHMScanPoint>());
        // An empty source is skipped and leaves the previous pass in the output; only clearOutput
        // removes it.
        QCOMPARE(processor.getOutput().size(), 1000);
        QVERIFY(log.contains(QtDebugMsg, "APipeline >> source data is empty, skipping execution.."));
        processor.clearOutput();
        QVERIFY(processor.getOutput().isEmpty());
    }

    void bypassSurvivesRebuilds()
    {
        KHMDataScanProcessor processor(THROUGH);
        processor.getPipeline()->setBypass(true);
        // Bypass is set on the pipeline but has to outlast its rebuild, even through a pipeline
        // without steps. The test asks the processor for the pipeline again after each rebuild and
        // keeps no pointer across it.
        processor.rebuildPipeline(0);
        QVERIFY(processor.getPipeline()->isBypass());
        processor.rebuildPipeline(THROUGH);
        QVERIFY(processor.getPipeline()->isBypass());
        QCOMPARE(processor.getPipeline()->getSteps().size(), 1);
        const QVector<KHMScanPoint> source = points(1020, -20.0f);
        processor.process(source);
        // The calibration step is present, yet with bypass on each level comes out as it went in.
        for (int k = 0; k < source.size(); ++k)
            QCOMPARE(processor.getOutput().at(k).level, source.at(k).level);
    }
};

TESSALY_TEST_CLASS(TestKHMScanPipeline)
#include "tst_KHMScanPipeline.moc"
