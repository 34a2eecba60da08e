#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "configurator/ServicesSetup.h"
#include "support/FakeWbqSweep.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <limits>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using ZChart::WBQ::WBQChartScanDataProcessor;
using ZChart::WBQ::ZWBQChartConfig;
using ZChart::WBQ::Config::WBQConfigDTF;
using ZData::TScanPoint;
using TestSupport::FakeWbqSweep;
using P = WBQChartScanDataProcessor;

Q_DECLARE_METATYPE(ZChart::WBQ::EWBQDTFDomain)

namespace {

constexpr double C = 299792458.0;

// A 1001-point sweep from 1 to 3 GHz (steps of 2 MHz): T = 250 ns,
// minimum window 31.25 ns.
void sweep1000(WBQConfigDTF& dtf)
{
    dtf.updateFromRange(1001, 2e9);
    dtf.setStart(0.0);
    dtf.setWidth(250.0);
}

QVector<TScanPoint> shortedLine(double one_way_delay, int n, double start_hz, double stop_hz)
{
    FakeWbqSweep::Circuit circuit;
    circuit.resistance = 0.0;
    circuit.inductance = 0.0;
    circuit.capacitance = std::numeric_limits<double>::infinity();
    circuit.lineDelay = one_way_delay;
    QVector<TScanPoint> scan(n);
    for (int i = 0; i < n; ++i) {
        const double hz = start_hz + (stop_hz - start_hz) * i / (n - 1);
        const std::complex<double> s = FakeWbqSweep::circuitS11(circuit, hz);
        scan[i] = TScanPoint{quint64(std::llround(hz)), {float(s.real()), float(s.imag())}};
    }
    return scan;
}

} // namespace

class TestWBQDistanceToFault : public QObject {
    Q_OBJECT

    ZWBQChartConfig* _config = nullptr;
    WBQConfigDTF* dtf() const { return _config->getDTFConfig(); }

private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }
    void init() { _config = new ZWBQChartConfig(); }
    void cleanup()
    {
        delete _config;
        _config = nullptr;
    }

    void timeRangeOfASweep()
    {
        sweep1000(*dtf());
        QCOMPARE(dtf()->getMaxRange(), 250.0);
        double lo = 0.0;
        double hi = 0.0;
        dtf()->getWidthLimits(lo, hi);
        QCOMPARE(lo, 31.25);
        QCOMPARE(hi, 250.0);
        dtf()->getCenterLimits(lo, hi);
        QCOMPARE(lo, 15.625);
        QCOMPARE(hi, 109.375);
        QCOMPARE(dtf()->getStart(), 0.0);
        QCOMPARE(dtf()->getStop(), 250.0);
    }

    void windowSetters_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("center");
        QTest::newRow("start beyond its limit") << "start" << 300.0 << 218.75 << 250.0 << 31.25 << 234.375;
        QTest::newRow("stop below the minimum window") << "stop" << 10.0 << 0.0 << 31.25 << 31.25 << 15.625;
        QTest::newRow("width above T") << "width" << 1000.0 << 0.0 << 250.0 << 250.0 << 125.0;
        QTest::newRow("centre clamped") << "center" << 200.0 << 0.0 << 218.75 << 218.75 << 109.375;
        QTest::newRow("start inside") << "start" << 50.0 << 50.0 << 250.0 << 200.0 << 150.0;
    }
    void windowSetters()
    {
        QFETCH(QString, setter);
        QFETCH(double, value);
        sweep1000(*dtf());
        if (setter == "start")
            dtf()->setStart(value);
        else if (setter == "stop")
            dtf()->setStop(value);
        else if (setter == "width")
            dtf()->setWidth(value);
        else
            dtf()->setCenterInDomainUnits(value);
        QTEST(dtf()->getStart(), "start");
        QTEST(dtf()->getStop(), "stop");
        QTEST(dtf()->getWidth(), "width");
        QTEST(dtf()->getCenter(), "center");
    }

    void distanceDomainConverts()
    {
        sweep1000(*dtf());
        dtf()->setStart(100.0);
        dtf()->setDomain(EWBQDTFDomain::DISTANCE);
        dtf()->setVelocityFactor(0.66);
        QVERIFY(qAbs(dtf()->getStart() - 100.0 * 0.66 * C / 1e9) < 1e-9);
        QVERIFY(qAbs(dtf()->getStart() - 19.786) < 1e-3);
        dtf()->setStartInDomainUnits(10.0);
        QVERIFY(qAbs(dtf()->getStart() - 10.0) < 1e-9);
    }

    // A velocity factor of 0 or below, or not a number, never divides by
    // zero: the window reads back as finite numbers.
    void unusableVelocityFactorStaysFinite_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -0.5;
        QTest::newRow("nan") << std::nan("");
    }
    void unusableVelocityFactorStaysFinite()
    {
        QFETCH(double, factor);
        sweep1000(*dtf());
        dtf()->setDomain(EWBQDTFDomain::DISTANCE);
        dtf()->setVelocityFactor(factor);
        dtf()->setStartInDomainUnits(3.0);
        for (double v : {dtf()->getStart(), dtf()->getStop(), dtf()->getWidth(), dtf()->getMaxRange()})
            QVERIFY(std::isfinite(v));
        // It converts as the vacuum: 3 m there and back.
        QVERIFY(qAbs(dtf()->getStart() - 3.0) < 1e-9);
        QVERIFY(qAbs(dtf()->getMaxRange() - 250.0 * C / 1e9) < 1e-9);
    }

    void transformSize_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("transformed");
        QTest::newRow("1000") << 1000 << 1024;
        QTest::newRow("1024") << 1024 << 1024;
        QTest::newRow("3") << 3 << 4;
    }
    void transformSize()
    {
        QFETCH(int, points);
        QVector<TScanPoint> scan(points);
        P::computeDTF(scan);
        QTEST(scan.size(), "transformed");
    }

    // All-zero values have no fault: every level is the floor of [-95, 5].
    void zeroScanLiesOnTheFloor()
    {
        sweep1000(*dtf());
        dtf()->setRange(-95.0, 5.0);
        QVector<TScanPoint> scan(1000);
        QVector<QPointF> out(1000);
        P::TInputs inputs;
        inputs.dtf_range = dtf()->getMaxRange();
        P::convert(scan, out, EWBQChartType::DTF, *_config, inputs);
        QCOMPARE(out.size(), 1024);
        for (int k = 0; k < out.size(); ++k) {
            QCOMPARE(out[k].y(), -95.0);
            QCOMPARE(out[k].x(), 250.0 / 1024 * k);
        }
    }

    void shortedLinePeaksAtItsLength_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<EWBQDTFDomain>("domain");
        QTest::addColumn<double>("factor");
        QTest::newRow("20 ns") << 20e-9 << EWBQDTFDomain::TIME << 1.0;
        QTest::newRow("50 ns") << 50e-9 << EWBQDTFDomain::TIME << 1.0;
        QTest::newRow("120 ns") << 120e-9 << EWBQDTFDomain::TIME << 1.0;
        QTest::newRow("50 ns in metres at vf 0.66") << 50e-9 << EWBQDTFDomain::DISTANCE << 0.66;
        QTest::newRow("200 ns in metres at vf 0.8") << 200e-9 << EWBQDTFDomain::DISTANCE << 0.8;
    }
    // The fake circuit's line, shorted at its end, seen through the DTF
    // window opened to the whole sweep: the first peak is the short.
    void shortedLinePeaksAtItsLength()
    {
        QFETCH(double, delay);
        QFETCH(EWBQDTFDomain, domain);
        QFETCH(double, factor);
        dtf()->updateFromRange(1000, 2e9);
        dtf()->setStart(0.0);
        dtf()->setWidth(dtf()->getMaxRange());
        dtf()->setDomain(domain);
        dtf()->setVelocityFactor(factor);
        dtf()->setRange(-95.0, 5.0);
        QVector<TScanPoint> scan = shortedLine(delay, 1000, 1e9, 3e9);
        QVector<QPointF> out(scan.size());
        P::TInputs inputs;
        inputs.dtf_range = dtf()->getMaxRange();
        P::convert(scan, out, EWBQChartType::DTF, *_config, inputs);
        QVector<int> peaks;
        P::findDTFPeaks(out, peaks, dtf()->getMaxRange(), dtf()->getStart(), dtf()->getWidth());
        QCOMPARE(peaks.size(), 10);
        const double expected = domain == EWBQDTFDomain::TIME ? delay * 1e9 : delay * factor * C;
        const double bin = dtf()->getMaxRange() / out.size();
        const double found = out.at(peaks.first()).x();
        QVERIFY2(qAbs(found - expected) <= bin,
                 qPrintable(QStringLiteral("peak at %1, expected %2, bin %3").arg(found).arg(expected).arg(bin)));
        // A short reflects everything: the peak is near 0 dB.
        QVERIFY(out.at(peaks.first()).y() > -3.0);
    }

    void peaksAreApartAndBlanked()
    {
        // 100 points, one hump at 30 and a lower one at 70, window [0, 100).
        QVector<QPointF> points;
        for (int k = 0; k < 100; ++k)
            points << QPointF(k, -std::min(qAbs(k - 30), qAbs(k - 70) + 5));
        QVector<int> peaks;
        P::findDTFPeaks(points, peaks, 100.0, 0.0, 100.0);
        QCOMPARE(peaks.size(), 10);
        QCOMPARE(peaks.at(0), 30);
        QCOMPARE(peaks.at(1), 70);
        // Blanking half-width trunc(100 * 0.075) = 7: later peaks keep 8 apart.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < i; ++j)
                QVERIFY(qAbs(peaks.at(i) - peaks.at(j)) >= 8);
        }
    }

    void tinyWindowStillGivesTenPeaks()
    {
        QVector<QPointF> points;
        for (int k = 0; k < 64; ++k)
            points << QPointF(k, double(k % 5));
        QVector<int> peaks;
        P::findDTFPeaks(points, peaks, 64.0, 10.0, 3.0);
        QCOMPARE(peaks.size(), 10);
        for (int peak : peaks)
            QVERIFY(peak >= 10 && peak < 13);
    }

    // No time range yet (T = 0): no division by zero, every index lies in
    // the series.
    void peaksWithoutATimeRange_data()
    {
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("width");
        QTest::newRow("zero range") << 0.0 << 0.0 << 250.0;
        QTest::newRow("nan range") << std::nan("") << 0.0 << 250.0;
        QTest::newRow("window beyond the series") << 10.0 << 50.0 << 80.0;
        QTest::newRow("infinite width") << 10.0 << 0.0 << std::numeric_limits<double>::infinity();
    }
    void peaksWithoutATimeRange()
    {
        QFETCH(double, range);
        QFETCH(double, start);
        QFETCH(double, width);
        QVector<QPointF> points;
        for (int k = 0; k < 32; ++k)
            points << QPointF(k, k);
        QVector<int> peaks;
        P::findDTFPeaks(points, peaks, range, start, width);
        QCOMPARE(peaks.size(), 10);
        for (int peak : peaks)
            QVERIFY(peak >= 0 && peak < 32);
    }

    // A configuration that never saw a sweep pins its window to [0, 0].
    void windowWithoutATimeRange()
    {
        dtf()->setStart(40.0);
        dtf()->setWidth(100.0);
        dtf()->setCenterInDomainUnits(20.0);
        QCOMPARE(dtf()->getStart(), 0.0);
        QCOMPARE(dtf()->getStop(), 0.0);
        QCOMPARE(dtf()->getMaxRange(), 0.0);
        dtf()->updateFromRange(1000, 0.0);
        QCOMPARE(dtf()->getMaxRange(), 0.0);
    }
};

TESSALY_TEST_CLASS(TestWBQDistanceToFault)
#include "tst_WBQDistanceToFault.moc"
