/*
 * Feeds small hand-made sweeps through the scan post-processing chain and compares the resulting
 * points with values worked out by hand. The delay and resistance steps are tried alone and then
 * behind a correction, followed by the processor that rebuilds the chain and the accumulator that
 * averages sweeps. The delay, the reference resistance and the scan range belong to the one
 * SJNXDataScan instance, so the tests share them. The first two are set back after each test,
 * while a test that depends on the range sets it before it creates its accumulator.
 */
#include "JnxScanFixture.h"
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MSettings.h"
#include "core/services/JNX/EJNXScanPP.h"
#include "core/services/JNX/IJNXScanCorrection.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXDataScanAccumulator.h"
#include "core/services/JNX/ds/JNXDataScanProcessor.h"
#include "core/services/JNX/ds/JNXPSCalibration.h"
#include "core/services/JNX/ds/JNXPSElDelay.h"
#include "core/services/JNX/ds/JNXPSRefResist.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/ds/JNXScanPipeline.h"
#include "core/services/JNX/ds/JNXScanPipelineBuilder.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>

using ZData::TScanPoint;
using ZData::JNX::EJNXScanPP;
using ZData::JNX::IJNXScanCorrection;
using ZData::JNX::SJNXDataScan;
using namespace ZData::JNX::DS;

namespace {

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

// A correction that scales every value by a factor and counts the points it
// saw; its generation moves with the factor.
class ScaleCorrection : public IJNXScanCorrection {
public:
    // Works in place on the indices start to start + length - 1. The caller has to keep that range
    // inside the vector, as nothing is clipped here.
    void applyCalibration(QVector<TScanPoint>& points, quint16 start, quint16 length) override
    {
        for (int i = start; i < start + length; ++i)
            points[i].value *= factor;
        seen += length;
    }
    // Nothing ties this number to factor: a test that changes factor must raise generation itself,
    // or points corrected with the old factor still count as current.
    quint64 correctionGeneration() const override { return generation; }
    quint8 getBandwidthIdx() const override { return 0; }

    float factor = 2.0f;
    quint64 generation = 1;
    int seen = 0;
};

// Points lie 1 MHz apart from 1 GHz. The real part is the same for the whole sweep, while the
// imaginary part grows by 0.001 per point, so a point copied to the wrong index shows: point 10 is
// at 1.01 GHz with -0.19.
QVector<TScanPoint> sweep(int n, float offset = 0.0f)
{
    QVector<TScanPoint> points(n);
    for (int i = 0; i < n; ++i)
        points[i] = TScanPoint{quint64(1000000000ULL + quint64(i) * 1000000ULL), {0.1f + offset, -0.2f + 0.001f * i}};
    return points;
}

} // namespace

class TestJNXScanPipeline : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::MSettings::instance()->init());
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
        // The averaging tests use this pointer without a check of their own.
        QVERIFY(ds()->getScanRange() != nullptr);
    }

    void cleanupTestCase() { ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT); }

    // Runs after each data row too. 0 delay and 50 ohms are the values at which both steps leave a
    // point as it is, so a test that sets neither sees no effect from them.
    void cleanup()
    {
        ds()->setElDelayValue(0);
        ds()->setRefResistValue(50);
    }

    void stepsInTheirFixedOrder_data()
    {
        // Bit 0 switches the calibration, bit 1 the delay and bit 2 the resistance: 6 is 2 + 4,
        // delay and resistance. Of 0x0104 only the low byte 0x04 counts.
        QTest::addColumn<quint16>("switches");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("none") << quint16(0) << QStringList{};
        QTest::newRow("all") << quint16(7) << QStringList{"cal", "delay", "resist"};
        QTest::newRow("delay and resistance") << quint16(6) << QStringList{"delay", "resist"};
        QTest::newRow("high byte ignored") << quint16(0x0104) << QStringList{"resist"};
    }

    void stepsInTheirFixedOrder()
    {
        QFETCH(quint16, switches);
        JNXScanPipeline* pipeline = JNXScanPipelineBuilder::createFromFlags(switches);
        QStringList names;
        for (auto* step : pipeline->getSteps()) {
            if (dynamic_cast<JNXPSCalibration*>(step))
                names << "cal";
            else if (dynamic_cast<JNXPSElDelay*>(step))
                names << "delay";
            else if (dynamic_cast<JNXPSRefResist*>(step))
                names << "resist";
        }
        QVERIFY(!pipeline->isBypass());
        // The builder hands the pipeline over to its caller. The names were collected beforehand,
        // so the comparison no longer needs the steps.
        delete pipeline;
        QTEST(names, "steps");
    }

    void delayTurnsCounterClockwise()
    {
        // The delay is given in picoseconds and the phase is 2 pi f t: 2 pi x 1e9 x 100e-12 = 0.2
        // pi, about 0.628 rad. The positive sign makes the turn counter-clockwise.
        ds()->setElDelayValue(100);
        JNXScanPipeline pipeline;
        pipeline.addStep(new JNXPSElDelay());
        QVector<TScanPoint> points{TScanPoint{1000000000ULL, {1.0f, 0.0f}}};
        QVector<TScanPoint> out;
        pipeline.execute(points, out);
        // 100 ps at 1 GHz: 0.2 pi.
        QVERIFY(std::abs(std::arg(std::complex<double>(out[0].value)) - 0.2 * M_PI) < 1e-5);
        // A delay only rotates, so the magnitude must stay 1.
        QVERIFY(std::abs(std::abs(out[0].value) - 1.0f) < 1e-6f);
    }

    // Inputs are reflection values relative to 50 ohms. The load is Z = 50 (1 + G) / (1 - G), and
    // the value against R is (Z - R) / (Z + R). For G = -1/3, Z is 25. For an open, G = 1 makes
    // the divisor of Z zero, yet the result has to be exactly an open again, not nan.
    void resistanceRenormalises_data()
    {
        QTest::addColumn<quint16>("ohms");
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        QTest::addColumn<float>("want_re");
        QTest::addColumn<float>("want_im");
        QTest::newRow("50 ohms unchanged") << quint16(50) << 0.3f << -0.4f << 0.3f << -0.4f;
        // A 50-ohm load against 100 ohms: (50 - 100) / (50 + 100).
        QTest::newRow("matched load against 100") << quint16(100) << 0.0f << 0.0f << -1.0f / 3.0f << 0.0f;
        // A 25-ohm load (G = -1/3) against 25 ohms is matched.
        QTest::newRow("25-ohm load against 25") << quint16(25) << -1.0f / 3.0f << 0.0f << 0.0f << 0.0f;
        // An open stays an open.
        QTest::newRow("open") << quint16(75) << 1.0f << 0.0f << 1.0f << 0.0f;
    }

    void resistanceRenormalises()
    {
        QFETCH(quint16, ohms);
        QFETCH(float, re);
        QFETCH(float, im);
        QFETCH(float, want_re);
        QFETCH(float, want_im);
        ds()->setRefResistValue(ohms);
        JNXScanPipeline pipeline;
        pipeline.addStep(new JNXPSRefResist());
        QVector<TScanPoint> in{TScanPoint{1000000ULL, {re, im}}};
        QVector<TScanPoint> out;
        pipeline.execute(in, out);
        QVERIFY2(std::abs(out[0].value - std::complex<float>(want_re, want_im)) < 1e-6f,
                 qPrintable(QString("%1 %2").arg(out[0].value.real()).arg(out[0].value.imag())));
    }

    // Calibration first, then the delay, then the renormalisation.
    void correctionRunsFirstAndFollowsItsGeneration()
    {
        // Declared ahead of the pipeline, and so destroyed after it, because the calibration step
        // is given a bare pointer to it.
        ScaleCorrection correction;
        ds()->setElDelayValue(250);
        ds()->setRefResistValue(75);
        JNXScanPipeline pipeline;
        pipeline.addStep(new JNXPSCalibration(&correction));
        pipeline.addStep(new JNXPSElDelay());
        pipeline.addStep(new JNXPSRefResist());
        // The same last two steps without the correction. Fed with points already doubled, it must
        // match the full chain. Renormalising is not linear, so doubling after it would give other
        // values, and the match shows that the correction comes before it.
        JNXScanPipeline tail;
        tail.addStep(new JNXPSElDelay());
        tail.addStep(new JNXPSRefResist());

        const QVector<TScanPoint> source = sweep(300);
        QVector<TScanPoint> out;
        pipeline.execute(source, out);
        QVector<TScanPoint> scaled = source;
        for (TScanPoint& p : scaled)
            p.value *= 2.0f;
        QVector<TScanPoint> expected;
        tail.execute(scaled, expected);
        QVERIFY(TestSupport::samePoints(out, expected));

        // One slice changed: only its points go through the correction.
        QVector<TScanPoint> next = source;
        // The second slice of 124 points, indices 124 to 247; the end passed to executeChanged is
        // exclusive.
        for (int i = 124; i < 248; ++i)
            next[i].value += std::complex<float>(0.01f, 0.0f);
        // The full run above has already counted 300 points.
        correction.seen = 0;
        pipeline.executeChanged(next, out, 124, 248);
        QCOMPARE(correction.seen, 124);
        // A new correction makes every point stale.
        correction.factor = 3.0f;
        // The call below names the same 124 points, but the generation no longer matches the one
        // the earlier results were made with, so all 300 are corrected again.
        ++correction.generation;
        correction.seen = 0;
        pipeline.executeChanged(next, out, 124, 248);
        QCOMPARE(correction.seen, 300);
        // Bypassed, the points are raw.
        pipeline.setBypass(true);
        // out still holds corrected points here, so equality shows that a bypassed run overwrites
        // them with its input.
        pipeline.execute(next, out);
        QVERIFY(TestSupport::samePoints(out, next));
    }

    void processorKeepsTheBypassOverARebuild()
    {
        JNXDataScanProcessor processor;
        processor.rebuildPipeline(quint16(EJNXScanPP::EL_DELAY));
        processor.getPipeline()->setBypass(true);
        processor.rebuildPipeline(quint16(EJNXScanPP::REF_RESIST));
        // The pipeline is fetched again because the rebuild may have put another one in place.
        QVERIFY(processor.getPipeline()->isBypass());
        const QVector<TScanPoint> source = sweep(10);
        processor.process(source);
        QVERIFY(TestSupport::samePoints(processor.getProcessed(), source));
        // An empty source leaves the points in place.
        processor.process(QVector<TScanPoint>());
        QVERIFY(TestSupport::samePoints(processor.getProcessed(), source));
    }

    // Window 3 from the start: the latest values in the first sweep, then
    // the completed sweeps, then the last three.
    void averagingOverTheRing()
    {
        JNXRangeSliced* range = ds()->getScanRange();
        range->setStart(ZCore::TFrequency(1e9), false);
        range->setStop(ZCore::TFrequency(2e9), false);
        range->setPoints(200, true);
        JNXDataScanAccumulator acc(ds());
        acc.setTimeAvgEnabled(true);
        acc.setTimeAvgWindowSize(3);
        const float sweeps[] = {1.0f, 2.0f, 4.0f, 8.0f};
        // Traced with 1, 2, 4, 8: after the second sweep only the first counts, 1. After the
        // third, (1 + 2) / 2 = 1.5. After the fourth the window is full and the 1 has dropped out:
        // 14 / 3, about 4.667.
        const float want[] = {1.0f, 1.0f, 1.5f, (2.0f + 4.0f + 8.0f) / 3.0f};
        for (int s = 0; s < 4; ++s) {
            // sweep() adds 0.1 to the offset, so taking it off here makes the real part of each
            // point the sweep's number.
            const QVector<TScanPoint> all = sweep(200, sweeps[s] - 0.1f);
            acc.addSlice(all.mid(0, 124), 0, 124);
            // 124 + 76 = 200 points, which completes the sweep.
            acc.addSlice(all.mid(124), 124, 76);
            const float result = acc.getResultData().at(10).value.real();
            QVERIFY2(std::abs(result - want[s]) < 1e-6f, qPrintable(QString::number(result)));
        }
        // While suspended the result is the latest sweep, 8, instead of the average 4.667.
        acc.setSuspended(true);
        QCOMPARE(acc.getResultData().at(10).value.real(), 8.0f);
    }

    // The passes hold 1000 points: a slice reaching past them is cut.
    void neverWritesPastThePasses()
    {
        JNXRangeSliced* range = ds()->getScanRange();
        range->setPoints(1000, true);
        JNXDataScanAccumulator acc(ds());
        acc.setTimeAvgEnabled(true);
        acc.setTimeAvgWindowSize(2);
        const QVector<TScanPoint> slice = sweep(124);
        // 950 + 124 = 1074, so the last 74 points have to be dropped.
        acc.addSlice(slice, 950, 124);
        QCOMPARE(acc.getLatestData().size(), 1000);
        // 1000 is the first index past the end, so nothing of this slice fits.
        acc.addSlice(slice, 1000, 124);
        acc.addSlice(slice, 65000, 124);
        QCOMPARE(acc.getLatestData().size(), 1000);
        // The limit must hold on the path without averaging as well.
        acc.setTimeAvgEnabled(false);
        acc.addSlice(slice, 990, 124);
        QCOMPARE(acc.getLatestData().size(), 1000);
        // Of the slice at 990 ten points fit, so its index 9 lands on the last point, 999.
        QCOMPARE(acc.getLatestData().at(999).value, slice.at(9).value);
    }
};

TESSALY_TEST_CLASS(TestJNXScanPipeline)
#include "tst_JNXScanPipeline.moc"
