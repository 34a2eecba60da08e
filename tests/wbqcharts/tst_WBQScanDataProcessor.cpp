#include "ChartDefinitions.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "configurator/ServicesSetup.h"
#include "support/FakeWbqSweep.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <limits>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using ZChart::WBQ::EWBQLossType;
using ZChart::WBQ::WBQChartScanDataProcessor;
using ZChart::WBQ::ZWBQChartConfig;
using ZData::TScanPoint;
using TestSupport::FakeWbqSweep;
using P = WBQChartScanDataProcessor;

Q_DECLARE_METATYPE(ZChart::WBQ::EWBQLossType)
using cd = std::complex<double>;


namespace {

using ChartDefinitions::expectedY;
using ChartDefinitions::kPi;

// The fake instrument's circuit, sampled like a sweep of n points.
QVector<TScanPoint> circuitSweep(const FakeWbqSweep::Circuit& circuit, bool s21, int n, double start_hz,
                                 double stop_hz)
{
    QVector<TScanPoint> scan(n);
    for (int i = 0; i < n; ++i) {
        const double offset = n > 1 ? (stop_hz - start_hz) * i / (n - 1) : 0.0;
        const quint64 hz = quint64(std::llround(start_hz + offset));
        const cd s = s21 ? FakeWbqSweep::circuitS21(circuit, double(hz)) : FakeWbqSweep::circuitS11(circuit, double(hz));
        scan[i].frequency = hz;
        scan[i].value = std::complex<float>(float(s.real()), float(s.imag()));
    }
    return scan;
}

cd valueOf(const TScanPoint& point)
{
    return cd(point.value.real(), point.value.imag());
}

bool near(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

} // namespace

class TestWBQScanDataProcessor : public QObject {
    Q_OBJECT

    ZWBQChartConfig* _config = nullptr;

    // Clamp ranges wide enough for the circuit, as the axes would set them.
    void openRanges()
    {
        _config->getLogMagConfig()->setRange(-100.0, 20.0);
        _config->getLinMagConfig()->setRange(0.0, 1.0);
        _config->getPhaseConfig()->setRange(-180.0, 180.0);
        _config->getSWRLineConfig()->setRange(1.0, 1000.0);
    }

private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }

    void init()
    {
        _config = new ZWBQChartConfig();
        openRanges();
    }

    void cleanup()
    {
        delete _config;
        _config = nullptr;
    }

    void pointChartTypesMatchTheirDefinitions_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<bool>("s21");
        QTest::addColumn<float>("z0");
        using T = EWBQChartType;
        QTest::newRow("log mag S11") << T::LOG_MAG << false << 50.0f;
        QTest::newRow("log mag S21") << T::LOG_MAG << true << 50.0f;
        QTest::newRow("lin mag S11") << T::LIN_MAG << false << 50.0f;
        QTest::newRow("lin mag S21") << T::LIN_MAG << true << 50.0f;
        QTest::newRow("phase S11") << T::LIN_PHASE << false << 50.0f;
        QTest::newRow("phase S21") << T::LIN_PHASE << true << 50.0f;
        QTest::newRow("swr") << T::SWR << false << 50.0f;
        QTest::newRow("loss") << T::LOSS << false << 50.0f;
        QTest::newRow("imp abs") << T::IMP_ABS << false << 50.0f;
        QTest::newRow("imp re") << T::IMP_RE << false << 50.0f;
        QTest::newRow("imp im") << T::IMP_IM << false << 50.0f;
        QTest::newRow("imp re at 75 ohm") << T::IMP_RE << false << 75.0f;
        QTest::newRow("smith") << T::SMITH << false << 50.0f;
        QTest::newRow("polar") << T::POLAR << false << 50.0f;
    }
    // Every point of a 1000-point sweep of the fake circuit, 1 to 3 GHz.
    void pointChartTypesMatchTheirDefinitions()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(bool, s21);
        QFETCH(float, z0);
        FakeWbqSweep::Circuit circuit;
        circuit.lineDelay = 0.7e-9;
        QVector<TScanPoint> scan = circuitSweep(circuit, s21, 1000, 1e9, 3e9);
        QVector<QPointF> out(scan.size());
        P::TInputs inputs;
        inputs.ref_impedance = z0;
        P::convert(scan, out, type, *_config, inputs);
        QCOMPARE(out.size(), 1000);
        const bool circular = type == EWBQChartType::SMITH || type == EWBQChartType::POLAR;
        for (int i = 0; i < out.size(); ++i) {
            const cd s = valueOf(scan[i]);
            const double x = circular ? s.real() : double(scan[i].frequency);
            const double y = expectedY(type, s, z0);
            QVERIFY2(near(out[i].x(), x, 1e-5) && near(out[i].y(), y, 2e-5),
                     qPrintable(QStringLiteral("point %1: (%2, %3), expected (%4, %5)")
                                    .arg(i)
                                    .arg(out[i].x(), 0, 'g', 12)
                                    .arg(out[i].y(), 0, 'g', 12)
                                    .arg(x, 0, 'g', 12)
                                    .arg(y, 0, 'g', 12)));
        }
    }

    void pointEdgeCases_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        using T = EWBQChartType;
        QTest::newRow("log mag of 0 is the floor, clamped") << T::LOG_MAG << 0.0f << 0.0f << 1e9 << -100.0;
        QTest::newRow("lin mag of 0") << T::LIN_MAG << 0.0f << 0.0f << 1e9 << 0.0;
        QTest::newRow("phase of 0") << T::LIN_PHASE << 0.0f << 0.0f << 1e9 << 0.0;
        QTest::newRow("swr of 0 is 1") << T::SWR << 0.0f << 0.0f << 1e9 << 1.0;
        QTest::newRow("loss of 0 is the floor") << T::LOSS << 0.0f << 0.0f << 1e9 << -100.0;
        QTest::newRow("smith of 0") << T::SMITH << 0.0f << 0.0f << 0.0 << 0.0;
        QTest::newRow("swr beyond the circle is not drawn") << T::SWR << 1.2f << 0.0f << 1e9 << std::nan("");
        QTest::newRow("smith at radius 0.99") << T::SMITH << 0.0f << -1.2f << 0.0 << -0.99;
        QTest::newRow("log mag clamped low") << T::LOG_MAG << 1e-7f << 0.0f << 1e9 << -100.0;
        QTest::newRow("lin mag clamped high") << T::LIN_MAG << 0.0f << 3.0f << 1e9 << 1.0;
        QTest::newRow("phase of -1") << T::LIN_PHASE << -1.0f << 0.0f << 1e9 << 180.0;
    }
    void pointEdgeCases()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(float, re);
        QFETCH(float, im);
        QFETCH(double, x);
        QFETCH(double, y);
        QVector<TScanPoint> scan{TScanPoint{1000000000ull, {re, im}}};
        QVector<QPointF> out(1);
        P::convert(scan, out, type, *_config, P::TInputs());
        if (std::isnan(y)) {
            QVERIFY(near(out[0].x(), x, 1e-6) && std::isnan(out[0].y()));
            return;
        }
        QVERIFY2(near(out[0].x(), x, 1e-6) && near(out[0].y(), y, 1e-5),
                 qPrintable(QStringLiteral("(%1, %2)").arg(out[0].x()).arg(out[0].y())));
    }

    // One floor for the chart and the marks, for 0 and anything below it.
    void logMagFloor()
    {
        QCOMPARE(P::logMagDb(0.0f), P::LOG_MAG_FLOOR_DB);
        QCOMPARE(P::logMagDb(1e-30f), P::LOG_MAG_FLOOR_DB);
        QCOMPARE(P::logMagDb(std::nanf("")), P::LOG_MAG_FLOOR_DB);
        QCOMPARE(P::logMagDb(0.1f), -20.0f);
        QCOMPARE(ZChart::WBQ::WBQDataMarkProcessor::dataLogMagPhase(TScanPoint{1000000ull, {0.0f, 0.0f}}).first(),
                 P::LOG_MAG_FLOOR_DB);
    }

    // A value that is not a number becomes the lower end; the lower end
    // wins when the ends cross.
    void clampTakesTheLowerEndLast()
    {
        QCOMPARE(P::clamp(std::nan(""), -3.0, 4.0), -3.0);
        QCOMPARE(P::clamp(10.0, 5.0, 1.0), 5.0);
        QCOMPARE(P::clamp(2.5, -3.0, 4.0), 2.5);
    }

    void lossPerMetre_data()
    {
        QTest::addColumn<EWBQLossType>("domain");
        QTest::addColumn<double>("y");
        QTest::newRow("dB") << EWBQLossType::LOSS_DB << -10.0;
        QTest::newRow("dB per metre of 2 m") << EWBQLossType::LOSS_DB_PER_METER << -5.0;
    }
    void lossPerMetre()
    {
        QFETCH(EWBQLossType, domain);
        QFETCH(double, y);
        _config->getLossConfig()->setDomain(domain);
        _config->getLossConfig()->setCableLength(2.0);
        QVector<TScanPoint> scan{TScanPoint{1, {0.1f, 0.0f}}};
        QVector<QPointF> out(1);
        P::convert(scan, out, EWBQChartType::LOSS, *_config, P::TInputs());
        QVERIFY(near(out[0].y(), y, 1e-6));
    }

    // S = 1 divides by zero: the impedance is not finite, nothing crashes.
    void impedanceOfAnOpenIsNotFinite()
    {
        QVector<TScanPoint> scan{TScanPoint{1, {1.0f, 0.0f}}};
        QVector<QPointF> out(1);
        P::convert(scan, out, EWBQChartType::IMP_ABS, *_config, P::TInputs());
        QVERIFY(!std::isfinite(out[0].y()));
    }

    void unwrapCases_data()
    {
        QTest::addColumn<QVector<double>>("phases");
        QTest::addColumn<QVector<double>>("unwrapped");
        QTest::newRow("3 then -3") << QVector<double>{3.0, -3.0} << QVector<double>{3.0, -3.0 + 2 * kPi};
        QTest::newRow("jump of +pi kept") << QVector<double>{0.0, kPi} << QVector<double>{0.0, kPi};
        QTest::newRow("jump of -pi kept") << QVector<double>{0.0, -kPi} << QVector<double>{0.0, -kPi};
        QTest::newRow("alternating jumps") << QVector<double>{2.0, -2.5, 1.5, -3.0}
                                           << QVector<double>{2.0, -2.5 + 2 * kPi, 1.5, -3.0 + 2 * kPi};
        QTest::newRow("falling through -pi") << QVector<double>{-2.0, -3.0, 2.5, 1.5}
                                             << QVector<double>{-2.0, -3.0, 2.5 - 2 * kPi, 1.5 - 2 * kPi};
        QTest::newRow("one value") << QVector<double>{1.0} << QVector<double>{1.0};
        QTest::newRow("none") << QVector<double>{} << QVector<double>{};
    }
    void unwrapCases()
    {
        QFETCH(QVector<double>, phases);
        QFETCH(QVector<double>, unwrapped);
        P::unwrap(phases);
        QCOMPARE(phases.size(), unwrapped.size());
        for (int i = 0; i < phases.size(); ++i)
            QVERIFY2(near(phases[i], unwrapped[i], 1e-12), qPrintable(QString::number(i)));
    }

    void wholeSeriesTypesOfLongAndShortSweeps_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<int>("points");
        for (EWBQChartType type : {EWBQChartType::UNWRAP_PHASE, EWBQChartType::GROUP_DELAY}) {
            const char* name = type == EWBQChartType::UNWRAP_PHASE ? "unwrap" : "group delay";
            for (int n : {0, 1, 2, 1001, 1500, 4000})
                QTest::addRow("%s, %d points", name, n) << type << n;
        }
    }
    // The through path is a pure delay: the phase falls by 360 f tau and
    // the group delay is tau, for any number of points; fewer than two
    // give no points at all.
    void wholeSeriesTypesOfLongAndShortSweeps()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(int, points);
        FakeWbqSweep::Circuit circuit;
        circuit.throughDelay = 4.7e-9;
        const double start = 1e9;
        const double stop = points > 1 ? 1e9 + 2e6 * (points - 1) : 1e9;
        QVector<TScanPoint> scan = points ? circuitSweep(circuit, true, points, start, stop) : QVector<TScanPoint>();
        QVector<QPointF> out(scan.size());
        P::TInputs inputs;
        inputs.freq_step_hz = 2e6;
        P::convert(scan, out, type, *_config, inputs);
        if (points < 2) {
            QVERIFY(out.isEmpty());
            return;
        }
        QCOMPARE(out.size(), points);
        const double phase0 = std::arg(FakeWbqSweep::circuitS21(circuit, start)) * 180.0 / kPi;
        for (int i = 0; i < points; ++i) {
            const double hz = double(scan[i].frequency);
            const double expected = type == EWBQChartType::GROUP_DELAY
                ? 4.7
                : phase0 - 360.0 * (hz - start) * circuit.throughDelay;
            QVERIFY2(near(out[i].y(), expected, 2e-4),
                     qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(out[i].y()).arg(expected)));
        }
    }

    void groupDelayOfAFallingPhase()
    {
        // -36 degrees per 1 MHz step.
        QVector<TScanPoint> scan(5);
        for (int i = 0; i < 5; ++i) {
            const double rad = -36.0 * i * kPi / 180.0;
            scan[i] = TScanPoint{quint64(1e9 + i * 1e6), {float(std::cos(rad)), float(std::sin(rad))}};
        }
        QVector<QPointF> out;
        P::groupDelay(scan, out, 1e6);
        QCOMPARE(out.size(), 5);
        for (const QPointF& point : out)
            QVERIFY(near(point.y(), 100.0, 1e-4));
        QVector<TScanPoint> two = scan.mid(0, 2);
        P::groupDelay(two, out, 1e6);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[1].y(), out[0].y());
    }

    void minMaxIndices_data()
    {
        QTest::addColumn<QVector<double>>("ys");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("ties") << QVector<double>{1, 0, 0, 5, 5} << 1 << 4;
        QTest::newRow("one") << QVector<double>{3} << 0 << 0;
        QTest::newRow("none") << QVector<double>{} << 0 << 0;
        QTest::newRow("falling") << QVector<double>{4, 3, 2} << 2 << 0;
    }
    void minMaxIndices()
    {
        QFETCH(QVector<double>, ys);
        QFETCH(int, min);
        QFETCH(int, max);
        QVector<QPointF> points;
        for (double y : ys)
            points << QPointF(points.size(), y);
        const QPair<int, int> found = ZChart::Abstract::ChartSeriesMath::findMinMaxIndices(points);
        QCOMPARE(found.first, min);
        QCOMPARE(found.second, max);
    }

    // A chart type without a converter leaves the points as they were.
    void typeWithoutConverterLeavesTheOutput()
    {
        QVector<TScanPoint> scan{TScanPoint{5, {0.5f, 0.5f}}};
        QVector<QPointF> out{QPointF(7.0, 8.0)};
        P::convert(scan, out, EWBQChartType::END, *_config, P::TInputs());
        QCOMPARE(out.first(), QPointF(7.0, 8.0));
    }

    void frequencyStepOfPoints()
    {
        QCOMPARE(P::frequencyStepOf({}), 0.0);
        QCOMPARE(P::frequencyStepOf({TScanPoint{10, {}}}), 0.0);
        QCOMPARE(P::frequencyStepOf({TScanPoint{10, {}}, TScanPoint{20, {}}, TScanPoint{30, {}}}), 10.0);
    }
};

TESSALY_TEST_CLASS(TestWBQScanDataProcessor)
#include "tst_WBQScanDataProcessor.moc"
