/*
 * Checks the two correction steps applied to scan points, first each step alone and then both in
 * one pipeline, and the settings they read. The steps take no parameters: they read delay and
 * reference resistance from the process-wide data scan service each time they run. A test
 * therefore sets the service first and runs the step afterwards, and cleanup() puts the neutral
 * values back. The last tests cover the service itself, its value limits and its independent
 * switches.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/TScanPoint.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQPSElDelay.h"
#include "core/services/WBQ/ds/WBQPSRefResist.h"
#include "core/services/WBQ/ds/WBQScanPipelineBuilder.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

using ZData::TScanPoint;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::DS::WBQPSElDelay;
using ZData::WBQ::DS::WBQPSRefResist;
using ZData::WBQ::DS::WBQScanPipeline;
using ZData::WBQ::DS::WBQScanPipelineBuilder;
using Points = QVector<TScanPoint>;
using Complex = std::complex<float>;

Q_DECLARE_METATYPE(Complex)

namespace {

// Single-precision rounding over a handful of operations.
bool near(Complex a, Complex b, float tolerance = 1e-5f)
{
    // Distance in the complex plane, not relative error. A NaN on either side makes the comparison
    // false, so it cannot pass as a match.
    return std::abs(a - b) <= tolerance;
}

QByteArray describe(Complex a, Complex b)
{
    // A negative imaginary part prints its own minus sign, so a plus is added for the other values
    // only.
    return QStringLiteral("got %1%2%3j, expected %4%5%6j")
        .arg(double(a.real())).arg(a.imag() < 0 ? "" : "+").arg(double(a.imag()))
        .arg(double(b.real())).arg(b.imag() < 0 ? "" : "+").arg(double(b.imag()))
        .toUtf8();
}

} // namespace

class TestWBQProcessingSteps : public QObject {
    Q_OBJECT

private slots:
    // The tests reach the data scan through instance(), so the services have to be set up before
    // the first of them runs.
    void initTestCase() { TestSupport::ensureServicesInitialized(); }

    void cleanup()
    {
        // Both values are the neutral ones: 0 ps turns no phase and 50 ohms maps each value to
        // itself. Without this reset a delay from one test would turn the points of the next.
        SWBQDataScan::instance()->setElDelayValue(0);
        SWBQDataScan::instance()->setRefResistValue(50);
    }

    void elDelay_data()
    {
        QTest::addColumn<int>("picoseconds");
        QTest::addColumn<quint64>("hertz");
        QTest::addColumn<Complex>("value");
        QTest::addColumn<Complex>("expected");
        // A positive delay turns the phase forward: +90 degrees at 1 ns, 250 MHz.
        QTest::newRow("1000 ps, 250 MHz: quarter turn") << 1000 << quint64(250000000) << Complex(1, 0) << Complex(0, 1);
        // The turn is delay times frequency: 1000 ps times 250 MHz is 0.25 of a full turn, and the
        // sign of the delay gives the direction.
        QTest::newRow("-1000 ps, 250 MHz: back a quarter") << -1000 << quint64(250000000) << Complex(1, 0) << Complex(0, -1);
        QTest::newRow("1000 ps, 500 MHz: half turn") << 1000 << quint64(500000000) << Complex(1, 0) << Complex(-1, 0);
        // 0.125 of a turn is 45 degrees. The value j stands at 90 degrees and lands at 135, so the
        // real part becomes negative.
        QTest::newRow("500 ps, 250 MHz: j turned 45 degrees")
            << 500 << quint64(250000000) << Complex(0, 1) << Complex(-std::sqrt(0.5f), std::sqrt(0.5f));
        QTest::newRow("0 ps leaves the value") << 0 << quint64(6000000000ULL) << Complex(0.25f, -0.75f) << Complex(0.25f, -0.75f);
        // 9999 ps times 100010001 Hz is 0.999999999999 of a turn, close enough to a whole one that
        // the value must come back unchanged.
        QTest::newRow("full turns at 9999 ps, 100.01 MHz")
            << 9999 << quint64(100010001) << Complex(0.5f, 0.5f) << Complex(0.5f, 0.5f);
    }
    void elDelay()
    {
        QFETCH(int, picoseconds);
        QFETCH(quint64, hertz);
        QFETCH(Complex, value);
        QFETCH(Complex, expected);
        SWBQDataScan::instance()->setElDelayValue(picoseconds);
        // Two equal points show that the step treats the whole vector and not just its first
        // entry.
        Points points{TScanPoint{hertz, value}, TScanPoint{hertz, value}};
        WBQPSElDelay step;
        step.execute(points);
        QCOMPARE(points.size(), 2);
        for (const TScanPoint& p : qAsConst(points)) {
            QCOMPARE(p.frequency, hertz);
            // The tolerance is ten times the default, leaving room for the rounding of the angle
            // and its sine and cosine.
            QVERIFY2(near(p.value, expected, 1e-4f), describe(p.value, expected).constData());
        }
    }

    void refResist_data()
    {
        QTest::addColumn<int>("ohms");
        QTest::addColumn<Complex>("value");
        QTest::addColumn<Complex>("expected");
        // Z = 50 (1 + G) / (1 - G), new value (Z - R) / (Z + R).
        QTest::newRow("25: 50-ohm match becomes 1/3") << 25 << Complex(0, 0) << Complex(1.0f / 3, 0);
        QTest::newRow("100: 50-ohm match becomes -1/3") << 100 << Complex(0, 0) << Complex(-1.0f / 3, 0);
        // G = 0.5 gives Z = 50 * 1.5 / 0.5 = 150 ohms, and (150 - 100) / (150 + 100) = 0.2.
        QTest::newRow("100: 150 ohms becomes 0.2") << 100 << Complex(0.5f, 0) << Complex(0.2f, 0);
        // (50j - 25) / (50j + 25) is 0.6 + 0.8j. The magnitude stays 1, as it must for a pure
        // reactance seen against a real resistance.
        QTest::newRow("25: j (Z = 50j)") << 25 << Complex(0, 1) << Complex(0.6f, 0.8f);
        QTest::newRow("50: identity") << 50 << Complex(0.3f, -0.4f) << Complex(0.3f, -0.4f);
        QTest::newRow("50: identity near open") << 50 << Complex(0.999f, 0.01f) << Complex(0.999f, 0.01f);
        QTest::newRow("25: short stays short") << 25 << Complex(-1, 0) << Complex(-1, 0);
        // An open is an open against any resistance, not NaN.
        QTest::newRow("25: open stays open") << 25 << Complex(1, 0) << Complex(1, 0);
        // Z is infinite at G = 1, so the two formulas cannot be run one after the other.
        // Multiplied through by 1 - G, the quotient becomes 100 / 100, whatever the resistance.
        QTest::newRow("100: open stays open") << 100 << Complex(1, 0) << Complex(1, 0);
    }
    void refResist()
    {
        QFETCH(int, ohms);
        QFETCH(Complex, value);
        QFETCH(Complex, expected);
        SWBQDataScan::instance()->setRefResistValue(quint16(ohms));
        Points points{TScanPoint{1000000000ULL, value}};
        WBQPSRefResist step;
        step.execute(points);
        QCOMPARE(points.size(), 1);
        QCOMPARE(points[0].frequency, quint64(1000000000ULL));
        QVERIFY2(near(points[0].value, expected), describe(points[0].value, expected).constData());
    }

    void nonFiniteInputStaysNonFinite()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        SWBQDataScan::instance()->setElDelayValue(100);
        SWBQDataScan::instance()->setRefResistValue(25);
        Points points{TScanPoint{1000000, Complex(nan, 0)}};
        WBQPSElDelay().execute(points);
        WBQPSRefResist().execute(points);
        // Either part may carry the NaN after the steps, so one non-finite part is enough. What
        // must not happen is that bad input turns into an ordinary-looking value.
        QVERIFY(!std::isfinite(points[0].value.real()) || !std::isfinite(points[0].value.imag()));
    }

    // The steps read the data scan on every run: no rebuild after a change.
    void changedValuesApplyAtNextRun()
    {
        // Both steps are in this one pipeline, which is reused for all three runs below.
        std::unique_ptr<WBQScanPipeline> pipeline(WBQScanPipelineBuilder::createFromFlags(2 | 4));
        const Points source{TScanPoint{250000000, Complex(0, 0)}};
        Points out;

        // At 0 ps and 50 ohms both steps are neutral, so the match stays at 0.
        pipeline->execute(source, out);
        QVERIFY(near(out[0].value, Complex(0, 0)));

        SWBQDataScan::instance()->setRefResistValue(25);
        pipeline->execute(source, out);
        QVERIFY(near(out[0].value, Complex(1.0f / 3, 0)));

        // Delay first, then resistance: 1 turned to j, then seen against 25 ohms.
        SWBQDataScan::instance()->setElDelayValue(1000);
        // The order shows in the result. With the resistance first, the value 1 is an open and
        // stays 1, and the delay would then turn it to j instead of 0.6 + 0.8j.
        pipeline->execute(Points{TScanPoint{250000000, Complex(1, 0)}}, out);
        QVERIFY2(near(out[0].value, Complex(0.6f, 0.8f), 1e-4f), describe(out[0].value, Complex(0.6f, 0.8f)).constData());
    }

    void dataScanClampsValues_data()
    {
        QTest::addColumn<int>("delay_in");
        QTest::addColumn<int>("delay_stored");
        QTest::addColumn<int>("ohms_in");
        QTest::addColumn<int>("ohms_stored");
        QTest::newRow("inside") << -9999 << -9999 << 25 << 25;
        // Delays are held within -9999 to 9999 ps and resistances within 25 to 100 ohms. A value
        // outside goes to the nearer limit and is not rejected.
        QTest::newRow("above") << 10000 << 9999 << 300 << 100;
        QTest::newRow("below") << -20000 << -9999 << 10 << 25;
    }
    void dataScanClampsValues()
    {
        QFETCH(int, delay_in);
        QFETCH(int, delay_stored);
        QFETCH(int, ohms_in);
        QFETCH(int, ohms_stored);
        SWBQDataScan* ds = SWBQDataScan::instance();
        ds->setElDelayValue(delay_in);
        ds->setRefResistValue(quint16(ohms_in));
        QCOMPARE(ds->getElDelayValue(), delay_stored);
        QCOMPARE(int(ds->getRefResistValue()), ohms_stored);
    }

    void dataScanSwitchBits()
    {
        using ZData::WBQ::EWBQScanPP;
        SWBQDataScan* ds = SWBQDataScan::instance();
        // Switches are set one at a time while others are on, so a setter that overwrote the whole
        // set of bits would be noticed.
        ds->setPostProcess(EWBQScanPP::REF_RESIST, true);
        ds->setPostProcess(EWBQScanPP::CALIBRATION, true);
        QVERIFY(ds->isRefResistApplied());
        QVERIFY(!ds->isElDelayApplied());
        ds->setPostProcess(EWBQScanPP::EL_DELAY, true);
        // Clearing one switch must leave the delay, set just before, in place.
        ds->setPostProcess(EWBQScanPP::REF_RESIST, false);
        QVERIFY(ds->isElDelayApplied());
        QVERIFY(!ds->isRefResistApplied());
        // cleanup() does not restore the switches, so the test turns off what it turned on.
        ds->setPostProcess(EWBQScanPP::EL_DELAY, false);
        ds->setPostProcess(EWBQScanPP::CALIBRATION, false);
        QVERIFY(!ds->isElDelayApplied());
    }
};

TESSALY_TEST_CLASS(TestWBQProcessingSteps)
#include "tst_WBQProcessingSteps.moc"
