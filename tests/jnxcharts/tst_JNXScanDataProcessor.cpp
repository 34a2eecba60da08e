#include "JnxChartHostStub.h"
#include "JnxSweepRange.h"
#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/JNXTraceDataCache.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "support/FakeJnxSweep.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <complex>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXDTFDomain;
using ZChart::JNX::EJNXLossType;
using ZChart::JNX::JNXChartScanDataProcessor;
using ZChart::JNX::JNXTraceDataCache;
using ZData::TScanPoint;
using cd = std::complex<double>;

Q_DECLARE_METATYPE(ZChart::JNX::EJNXDTFDomain)

namespace {

constexpr double kPi = 3.14159265358979323846;

TScanPoint point(quint64 hz, const cd& s)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = std::complex<float>(float(s.real()), float(s.imag()));
    return p;
}

// Each chart type's point of a reflection, from its definition.
QPointF expectedPoint(EJNXChartType type, double hz, const cd& s, double z0)
{
    const cd z = z0 * (1.0 + s) / (1.0 - s);
    const double m = std::abs(s);
    switch (type) {
    case EJNXChartType::SMITH:
    case EJNXChartType::POLAR: {
        const double r = std::min(m, 0.99);
        return QPointF(r * std::cos(std::arg(s)), r * std::sin(std::arg(s)));
    }
    case EJNXChartType::LIN_PHASE: return QPointF(hz, std::arg(s) * 180.0 / kPi);
    case EJNXChartType::LIN_MAG: return QPointF(hz, m);
    case EJNXChartType::LOG_MAG: return QPointF(hz, 20.0 * std::log10(m));
    case EJNXChartType::SWR: return QPointF(hz, (1.0 + m) / (1.0 - m));
    case EJNXChartType::LOSS: return QPointF(hz, 10.0 * std::log10(m));
    case EJNXChartType::IMP_ABS: return QPointF(hz, std::abs(z));
    case EJNXChartType::IMP_RE: return QPointF(hz, z.real());
    case EJNXChartType::IMP_IM: return QPointF(hz, z.imag());
    default: return QPointF(qQNaN(), qQNaN());
    }
}

bool near(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

// Γ_k = e^(-j 2π f_k τ): a reflection delayed by τ, sampled at f_k.
QVector<TScanPoint> delayedReflection(int n, double start_hz, double stop_hz, double tau_s)
{
    QVector<TScanPoint> scan(n);
    for (int k = 0; k < n; ++k) {
        const double hz = start_hz + (stop_hz - start_hz) * k / (n - 1);
        scan[k] = point(quint64(std::llround(hz)), std::polar(1.0, -2.0 * kPi * hz * tau_s));
    }
    return scan;
}

// |1/N Σ Γ_k e^(+j 2π i k / M)| in dB, by the sum itself.
double dtfLevelDb(const QVector<TScanPoint>& scan, int m, int i)
{
    cd sum = 0.0;
    for (int k = 0; k < scan.size(); ++k)
        sum += cd(scan[k].value.real(), scan[k].value.imag()) * std::polar(1.0, 2.0 * kPi * i * k / m);
    return 20.0 * std::log10(std::abs(sum) / scan.size());
}

} // namespace

class TestJNXScanDataProcessor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::JnxChartHostStub> _host;
    std::unique_ptr<JNXChartScanDataProcessor> _processor;

    // Clamp ranges wide enough for the values, as the axes would set them.
    void openRanges()
    {
        ZChart::JNX::ZJNXChartConfig* config = _host->getChartConfig();
        config->getLogMagConfig()->setRange(-100.0, 20.0);
        config->getLinMagConfig()->setRange(0.0, 1.0);
        config->getPhaseConfig()->setRange(-180.0, 180.0);
        config->getSWRLineConfig()->setRange(1.0, 1000.0);
        config->getDTFConfig()->setRange(-95.0, 5.0);
    }

private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }

    void init()
    {
        _host = std::make_unique<TestSupport::JnxChartHostStub>();
        _processor = std::make_unique<JNXChartScanDataProcessor>(_host.get());
        _processor->create();
        openRanges();
    }

    void cleanup()
    {
        _processor.reset();
        _host.reset();
    }

    void everyChartTypeConverts_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        const QVector<QPair<double, double>> gammas{{0.3, -0.4}, {-0.5, 0.1}, {0.05, 0.6}};
        for (int t = 0; t < int(EJNXChartType::END); ++t) {
            if (EJNXChartType(t) == EJNXChartType::DTF)
                continue;
            for (const auto& g : gammas) {
                const QString name = QStringLiteral("%1 at %2%3j%4")
                                         .arg(ZCore::EnumPrinter<EJNXChartType>::toString(EJNXChartType(t)))
                                         .arg(g.first)
                                         .arg(g.second < 0 ? "" : "+")
                                         .arg(g.second);
                QTest::newRow(qPrintable(name)) << EJNXChartType(t) << g.first << g.second;
            }
        }
    }
    // The live series of each chart type: x the frequency in MHz plus
    // i × 1e-9 (Smith and polar: Re and Im of the clamped Γ), y the
    // quantity of the chart.
    void everyChartTypeConverts()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(double, re);
        QFETCH(double, im);
        const cd s(re, im);
        QVector<TScanPoint> scan{point(100000000, 0.5 * s), point(150000000, s), point(200000000, 0.9 * s)};
        QVector<QPointF> out(scan.size());
        _processor->process(scan, out, type);
        JNXChartScanDataProcessor::toChartX(out, type);
        const bool circular = type == EJNXChartType::SMITH || type == EJNXChartType::POLAR;
        for (int i = 0; i < scan.size(); ++i) {
            const cd g(scan[i].value.real(), scan[i].value.imag());
            const QPointF expected = expectedPoint(type, double(scan[i].frequency), g, 50.0);
            const double x = circular ? expected.x() : expected.x() / 1e6 + i * 1e-9;
            QVERIFY2(near(out[i].x(), x, 1e-6),
                     qPrintable(QStringLiteral("x %1: %2").arg(i).arg(out[i].x(), 0, 'g', 12)));
            QVERIFY2(near(out[i].y(), expected.y(), 1e-4), qPrintable(QStringLiteral("y %1: %2 for %3")
                                                                          .arg(i).arg(out[i].y()).arg(expected.y())));
        }
    }

    // Values outside a clamping type's range are drawn on its edge; the
    // circular charts keep |Γ| at most 0.99; a full reflection has no SWR.
    void edgeValues_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("log mag below the axis") << EJNXChartType::LOG_MAG << 1e-6 << 0.0 << 100.0 << -100.0;
        QTest::newRow("log mag of no reflection") << EJNXChartType::LOG_MAG << 0.0 << 0.0 << 100.0 << -100.0;
        QTest::newRow("swr of a full reflection") << EJNXChartType::SWR << 0.0 << 1.0 << 100.0 << 1000.0;
        QTest::newRow("swr of no reflection") << EJNXChartType::SWR << 0.0 << 0.0 << 100.0 << 1.0;
        QTest::newRow("smith outside the circle") << EJNXChartType::SMITH << 0.0 << 1.5 << 0.0 << 0.99;
        QTest::newRow("polar on the circle") << EJNXChartType::POLAR << -1.0 << 0.0 << -0.99 << 0.0;
        QTest::newRow("phase of -1") << EJNXChartType::LIN_PHASE << -1.0 << 0.0 << 100.0 << 180.0;
        QTest::newRow("loss of no reflection is the floor") << EJNXChartType::LOSS << 0.0 << 0.0 << 100.0 << -100.0;
        QTest::newRow("loss of half") << EJNXChartType::LOSS << 0.5 << 0.0 << 100.0 << -3.0103;
        QTest::newRow("impedance of no reflection") << EJNXChartType::IMP_ABS << 0.0 << 0.0 << 100.0 << 50.0;
    }
    void edgeValues()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(double, x);
        QFETCH(double, y);
        QVector<TScanPoint> scan{point(100000000, cd(re, im))};
        QVector<QPointF> out(1);
        _processor->process(scan, out, type);
        JNXChartScanDataProcessor::toChartX(out, type);
        QVERIFY2(near(out[0].x(), x, 1e-6), qPrintable(QString::number(out[0].x())));
        QVERIFY2(near(out[0].y(), y, 1e-4), qPrintable(QString::number(out[0].y())));
    }

    void lossPerMetre()
    {
        _host->getChartConfig()->getLossConfig()->setDomain(EJNXLossType::LOSS_DB_PER_METER);
        _host->getChartConfig()->getLossConfig()->setCableLength(2.0);
        QVector<TScanPoint> scan{point(100000000, cd(0.5, 0.0))};
        QVector<QPointF> out(1);
        _processor->process(scan, out, EJNXChartType::LOSS);
        QVERIFY(near(out[0].y(), 10.0 * std::log10(0.5) / 2.0, 1e-5));
    }

    // 201 points over 1 to 1001 MHz of a reflection delayed by 20 ns: 256
    // bins 100 / 256 ns apart, the highest at bin 26 (25.6 = τ Δf M), and
    // ten peaks in the window.
    void distanceToFaultOfADelay()
    {
        QVERIFY(TestSupport::setJnxSweep(1.0, 1001.0, 201));
        _host->getChartConfig()->getDTFConfig()->resetToScanRange();
        const QVector<TScanPoint> scan = delayedReflection(201, 1e6, 1001e6, 20e-9);
        QVector<TScanPoint> transformed = scan;
        QVector<QPointF> out(scan.size());
        _processor->process(transformed, out, EJNXChartType::DTF);
        QCOMPARE(out.size(), 256);
        QCOMPARE(transformed.size(), 256);
        const double step = 100.0 / 256;
        int highest = 0;
        for (int i = 0; i < out.size(); ++i) {
            QVERIFY2(near(out[i].x(), i * step, 1e-12), qPrintable(QString::number(i)));
            const double expected = std::max(-95.0, std::min(5.0, dtfLevelDb(scan, 256, i)));
            QVERIFY2(qAbs(out[i].y() - expected) < 0.01,
                     qPrintable(QStringLiteral("bin %1: %2 dB for %3").arg(i).arg(out[i].y()).arg(expected)));
            if (out[i].y() > out[highest].y())
                highest = i;
        }
        QCOMPARE(highest, 26);
        QVERIFY(qAbs(out[26].x() - 10.16) < 0.005);

        QVector<int> peaks;
        _processor->findDTFPeaks(out, peaks);
        QCOMPARE(peaks.size(), JNXChartScanDataProcessor::DTF_PEAKS);
        QCOMPARE(peaks.first(), 26);
        // 7.5 % of the 256-bin window, 19 bins, blanked on each side.
        QVERIFY(qAbs(peaks.at(1) - 26) > 19);
        for (int peak : peaks)
            QVERIFY(peak >= 0 && peak < out.size());
    }

    // The fake instrument's short at the end of a line: the highest point of
    // the distance axis lies within one bin of the line's one-way delay, in
    // ns or, at the velocity factor, in metres.
    void shortedLineOfTheFakeInstrument_data()
    {
        QTest::addColumn<double>("delay_ns");
        QTest::addColumn<EJNXDTFDomain>("domain");
        QTest::newRow("5 ns") << 5.0 << EJNXDTFDomain::TIME;
        QTest::newRow("31.7 ns") << 31.7 << EJNXDTFDomain::TIME;
        QTest::newRow("12.3 ns in metres") << 12.3 << EJNXDTFDomain::DISTANCE;
    }
    void shortedLineOfTheFakeInstrument()
    {
        QFETCH(double, delay_ns);
        QFETCH(EJNXDTFDomain, domain);
        QVERIFY(TestSupport::setJnxSweep(1.0, 1001.0, 201));
        ZChart::JNX::Config::JNXConfigDTF* dtf = _host->getChartConfig()->getDTFConfig();
        dtf->setDomain(domain);
        dtf->setVelocityFactor(0.66);
        dtf->resetToScanRange();
        const TestSupport::FakeJnxSweep::Circuit line = TestSupport::FakeJnxSweep::shortAtLineEnd(delay_ns * 1e-9);
        QVector<TScanPoint> scan(201);
        for (int k = 0; k < scan.size(); ++k) {
            const quint64 hz = 1000000 + quint64(k) * 5000000;
            scan[k] = point(hz, TestSupport::FakeWbqSweep::circuitS11(line, double(hz)));
        }
        QVector<QPointF> out(scan.size());
        _processor->process(scan, out, EJNXChartType::DTF);
        QVector<int> peaks;
        _processor->findDTFPeaks(out, peaks);
        QVERIFY(!peaks.isEmpty());
        const double expected = dtf->toDomainUnits(delay_ns);
        const double bin = dtf->getMaxRange() / out.size();
        QVERIFY2(qAbs(out[peaks.first()].x() - expected) <= bin,
                 qPrintable(QStringLiteral("%1 for %2").arg(out[peaks.first()].x()).arg(expected)));
    }

    // A 256-point sweep is transformed as it is.
    void powerOfTwoIsNotPadded()
    {
        QVERIFY(TestSupport::setJnxSweep(1.0, 1001.0, 256));
        _host->getChartConfig()->getDTFConfig()->resetToScanRange();
        QVector<TScanPoint> scan = delayedReflection(256, 1e6, 1001e6, 20e-9);
        QVector<QPointF> out(scan.size());
        _processor->process(scan, out, EJNXChartType::DTF);
        QCOMPARE(out.size(), 256);
        // T = floor(255 / 2e9 * 1e11) / 100 ns = 127.5 ns.
        QVERIFY(near(out.last().x(), 255 * 127.5 / 256, 1e-12));
    }

    // Before the first sweep range T is 0: the series is drawn at x 0 and
    // there is no peak to take, rather than ten indices of nothing.
    void noTimeRangeGivesNoPeaks()
    {
        QCOMPARE(_host->getChartConfig()->getDTFConfig()->getMaxRange(), 0.0);
        QVector<TScanPoint> scan = delayedReflection(201, 1e6, 1001e6, 20e-9);
        QVector<QPointF> out(scan.size());
        _processor->process(scan, out, EJNXChartType::DTF);
        QCOMPARE(out.size(), 256);
        for (const QPointF& p : out) {
            QCOMPARE(p.x(), 0.0);
            QVERIFY(std::isfinite(p.y()));
        }
        QVector<int> peaks{1, 2, 3};
        _processor->findDTFPeaks(out, peaks);
        QVERIFY(peaks.isEmpty());
        JNXChartScanDataProcessor::findDTFPeaks(QVector<QPointF>(), peaks, 100.0, 0.0, 100.0);
        QVERIFY(peaks.isEmpty());
    }

    // A stored trace's distance axis comes from its own sweep, not the live
    // one: its 201 points over 1 GHz span 100 ns also while the live sweep
    // covers 1 to 201 MHz.
    void storedTraceUsesItsOwnRange()
    {
        QVERIFY(TestSupport::setJnxSweep(1.0, 201.0, 101));
        _host->getChartConfig()->getDTFConfig()->resetToScanRange();
        QVERIFY(qAbs(_host->getChartConfig()->getDTFConfig()->getMaxRange() - 250.0) < 1e-9);
        ZData::JNX::TrM::JNXTraceData trace(1e6, 1001e6, 201);
        trace.getPoints() = delayedReflection(201, 1e6, 1001e6, 20e-9);
        JNXTraceDataCache cache(_processor.get(), &trace);
        const QVector<QPointF> points = cache.pointsFor(EJNXChartType::DTF);
        QCOMPARE(points.size(), 256);
        QVERIFY(near(points.last().x(), 255 * 100.0 / 256, 1e-12));
        // The trace itself is left as it was.
        QCOMPARE(trace.getPoints().size(), 201);
    }

    void tracePointsOnTheFrequencyAxis()
    {
        ZData::JNX::TrM::JNXTraceData trace(100e6, 200e6, 2);
        trace.getPoints() = {point(100000000, cd(0.1, 0.0)), point(200000000, cd(0.01, 0.0))};
        JNXTraceDataCache cache(_processor.get(), &trace);
        const QVector<QPointF> points = cache.pointsFor(EJNXChartType::LOG_MAG);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].x(), 100.0);
        QCOMPARE(points[1].x(), 200.000000001);
        QVERIFY(near(points[0].y(), -20.0, 1e-5));
        QVERIFY(near(points[1].y(), -40.0, 1e-5));
    }
};

TESSALY_TEST_CLASS(TestJNXScanDataProcessor)
#include "tst_JNXScanDataProcessor.moc"
