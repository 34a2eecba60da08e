#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/abstract/AxisTickFit.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/FakeJnxSweep.h"
#include "support/JnxChartViewsFixture.h"
#include "support/TestRegistry.h"

#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <complex>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::ZJNXChartView;
using TestSupport::FakeJnxSweep;
using cd = std::complex<double>;

Q_DECLARE_METATYPE(TestSupport::FakeJnxSweep::Circuit)

namespace {

constexpr double kPi = 3.14159265358979323846;

double pointHz(double start_hz, double stop_hz, int points, int i)
{
    return start_hz + (stop_hz - start_hz) * i / (points - 1);
}

// y of a frequency chart for a reflection s, from the definition of the
// chart type.
double expectedY(EJNXChartType type, cd s, double z0)
{
    const cd z = z0 * (1.0 + s) / (1.0 - s);
    switch (type) {
    case EJNXChartType::LIN_PHASE: return std::arg(s) * 180.0 / kPi;
    case EJNXChartType::LIN_MAG: return std::abs(s);
    case EJNXChartType::LOG_MAG: return 20.0 * std::log10(std::abs(s));
    case EJNXChartType::SWR: return (1.0 + std::abs(s)) / (1.0 - std::abs(s));
    case EJNXChartType::LOSS: return 10.0 * std::log10(std::abs(s));
    case EJNXChartType::IMP_ABS: return std::abs(z);
    case EJNXChartType::IMP_RE: return z.real();
    case EJNXChartType::IMP_IM: return z.imag();
    default: return std::nan("");
    }
}

bool clampsToAxis(EJNXChartType type)
{
    return type == EJNXChartType::LIN_PHASE || type == EJNXChartType::LIN_MAG || type == EJNXChartType::LOG_MAG
        || type == EJNXChartType::SWR;
}

// The zero-padded inverse transform of the sweep in double precision:
// (1/N) sum S[n] e^{+j 2 pi n k / M}, M the next power of two.
QVector<cd> directTransform(const QVector<cd>& s, int m)
{
    QVector<cd> out(m);
    for (int k = 0; k < m; ++k) {
        cd sum = 0.0;
        for (int n = 0; n < s.size(); ++n)
            sum += s[n] * std::polar(1.0, 2.0 * kPi * double((qint64(n) * k) % m) / m);
        out[k] = sum / double(s.size());
    }
    return out;
}

} // namespace

class TestJNXChartView : public QObject {
    Q_OBJECT

    TestSupport::JnxChartViewsFixture* _fixture = nullptr;

    QVector<cd> circuitSweep(double start_hz, double stop_hz, int points) const
    {
        QVector<cd> s(points);
        for (int i = 0; i < points; ++i)
            s[i] = _fixture->sweep()->expectedS11(pointHz(start_hz, stop_hz, points, i));
        return s;
    }

    static ZData::JNX::TrM::JNXTracesStore* tracesStore()
    {
        return ZData::JNX::SJNXTraces::instance()->getTracesStore();
    }

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::JnxChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        _fixture->resetViews();
        _fixture->sweep()->setCircuit(FakeJnxSweep::Circuit());
    }

    // The default profile on a log-magnitude view: the axes span the sweep
    // in MHz and -100 .. 20 dB, and every point is 20 log10 |S11| of the
    // fake's circuit at x = f / 1e6 + i * 1e-9.
    void logMagnitudeSweep()
    {
        const int n = 201;
        _fixture->setRange(1e6, 1001e6, n);
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        QCOMPARE(view->getChartType(), EJNXChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(view->getXAxis()->min(), 1.0);
        QVERIFY(std::fabs(view->getXAxis()->max() - (1001.0 + n * 1e-9)) < 1e-9);
        QCOMPARE(view->getYAxis()->min(), -100.0);
        QCOMPARE(view->getYAxis()->max(), 20.0);
        // Asked with two decimals; whole-decibel ticks show none.
        QCOMPARE(ZChart::Abstract::AxisTickFit::askedLabelFormat(view->getYAxis()), QStringLiteral("%.2f"));
        QCOMPARE(view->getYAxis()->labelFormat(), QStringLiteral("%.0f"));
        QCOMPARE(view->getXAxis()->titleText(), QStringLiteral("Frequency (MHz)"));
        QCOMPARE(view->getYAxis()->titleText(), QStringLiteral("Level (dB)"));
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), n);
        for (int i = 0; i < n; ++i) {
            const double hz = pointHz(1e6, 1001e6, n, i);
            const double y = 20.0 * std::log10(std::abs(_fixture->sweep()->expectedS11(hz)));
            QVERIFY2(std::fabs(points[i].x() - (hz / 1e6 + i * 1e-9)) < 1e-6 && std::fabs(points[i].y() - y) < 1e-3,
                     qPrintable(QStringLiteral("point %1: (%2, %3), expected y %4")
                                    .arg(i).arg(points[i].x(), 0, 'f', 9).arg(points[i].y()).arg(y)));
        }
    }

    void everyChartTypeDrawsTheCircuit_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        for (EJNXChartType type : ZChart::JNX::ZJNXChartConfig::getChartTypes())
            QTest::newRow(qPrintable(ZCore::EnumPrinter<EJNXChartType>::toString(type))) << type;
    }
    // Each chart type draws the fake's circuit (a series R-L-C behind a
    // 2 ns line) as its definition gives it.
    void everyChartTypeDrawsTheCircuit()
    {
        QFETCH(EJNXChartType, type);
        const int n = 201;
        const double start = 1e9;
        const double stop = 3e9;
        FakeJnxSweep::Circuit circuit;
        circuit.lineDelay = 2e-9;
        _fixture->sweep()->setCircuit(circuit);
        _fixture->setRange(start, stop, n);
        ZJNXChartView* view = _fixture->addView(1, type);
        QCOMPARE(view->getChartType(), type);
        QVERIFY(_fixture->sweepOnce());
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        const QVector<cd> s = circuitSweep(start, stop, n);
        const double z0 = ZData::JNX::SJNXDataScan::instance()->getRefImpedance();
        if (type == EJNXChartType::SMITH || type == EJNXChartType::POLAR) {
            QCOMPARE(points.size(), n);
            for (int i = 0; i < n; ++i)
                QVERIFY2(std::abs(cd(points[i].x(), points[i].y()) - s[i]) < 1e-4, qPrintable(QString::number(i)));
            return;
        }
        if (type == EJNXChartType::DTF) {
            const int m = 256;
            const QVector<cd> expected = directTransform(s, m);
            QCOMPARE(points.size(), m);
            // (N - 1) / (2 span) = 50 ns over the 256 bins.
            const double t_ns = (n - 1) / (2.0 * (stop - start)) * 1e9;
            for (int k = 0; k < m; ++k) {
                const double db = std::min(5.0, std::max(-95.0, 20.0 * std::log10(std::abs(expected[k]))));
                QVERIFY2(std::fabs(points[k].y() - db) < 0.01 && std::fabs(points[k].x() - t_ns * k / m) < 1e-9,
                         qPrintable(QStringLiteral("bin %1: %2 dB, expected %3").arg(k).arg(points[k].y()).arg(db)));
            }
            return;
        }
        QCOMPARE(points.size(), n);
        for (int i = 0; i < n; ++i) {
            double y = expectedY(type, s[i], z0);
            if (clampsToAxis(type))
                y = std::max(std::min(y, view->getYAxis()->max()), view->getYAxis()->min());
            const double tolerance = 1e-3 * std::max(1.0, std::fabs(y));
            QVERIFY2(std::fabs(points[i].y() - y) < tolerance,
                     qPrintable(QStringLiteral("point %1: %2, expected %3").arg(i).arg(points[i].y()).arg(y)));
        }
    }

    // Leaving SWR and coming back finds the axis where it was: 1 .. 13
    // around the reference 7.
    void swrTwiceKeepsItsAxis()
    {
        ZJNXChartView* view = _fixture->addView(2, EJNXChartType::LOG_MAG);
        for (int round = 0; round < 2; ++round) {
            view->setChartType(EJNXChartType::SWR);
            QCOMPARE(view->getYAxis()->min(), 1.0);
            QCOMPARE(view->getYAxis()->max(), 13.0);
            QCOMPARE(view->getChartConfig()->getSWRLineConfig()->getRefLevel(), 7.0);
            view->setChartType(EJNXChartType::LOG_MAG);
        }
    }

    void distanceToFaultFindsTheReflections_data()
    {
        QTest::addColumn<FakeJnxSweep::Circuit>("circuit");
        QTest::addColumn<QVector<double>>("delays_ns");
        QTest::newRow("short at the end of a 20 ns line")
            << FakeJnxSweep::shortAtLineEnd(20e-9) << QVector<double>{20.0};
        QTest::newRow("half reflection at 10 ns, short at 30 ns")
            << FakeJnxSweep::twoReflections(10e-9, 0.5, 30e-9) << QVector<double>{10.0, 30.0};
    }
    // 201 points over 1 .. 1001 MHz: 256 bins of 100 / 256 ns; the highest
    // peaks lie within one bin of the reflections' one-way delays.
    void distanceToFaultFindsTheReflections()
    {
        QFETCH(FakeJnxSweep::Circuit, circuit);
        QFETCH(QVector<double>, delays_ns);
        _fixture->sweep()->setCircuit(circuit);
        _fixture->setRange(1e6, 1001e6, 201);
        ZJNXChartView* view = _fixture->addView(3, EJNXChartType::DTF);
        QVERIFY(_fixture->sweepOnce());
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), 256);
        const double bin = 100.0 / 256;
        QVERIFY(std::fabs(points[1].x() - bin) < 1e-9);
        QVector<int> peaks = view->peakIndicesList().value(0);
        QCOMPARE(peaks.size(), ZChart::JNX::JNXChartScanDataProcessor::DTF_PEAKS);
        std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return points[a].y() > points[b].y(); });
        QVector<double> found;
        for (int i = 0; i < delays_ns.size(); ++i)
            found << points[peaks[i]].x();
        std::sort(found.begin(), found.end());
        for (int i = 0; i < delays_ns.size(); ++i)
            QVERIFY2(std::fabs(found[i] - delays_ns[i]) <= bin,
                     qPrintable(QStringLiteral("peak at %1 ns, expected %2 ns").arg(found[i]).arg(delays_ns[i])));
    }

    void dtfWindowAcrossSwitchOffAndOn_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("range_moved");
        QTest::newRow("restored, range kept") << true << false;
        QTest::newRow("set, range kept") << false << false;
        QTest::newRow("restored, range moved") << true << true;
        QTest::newRow("set, range moved") << false << true;
    }
    // A view the arrangement switches off and on again keeps its DTF window,
    // restored from the profile or set by the user, while the range stays as
    // it was (a start-up restores the views, then switches them on); a range
    // changed meanwhile opens the window to the new range. Either way the
    // restored window is kept only once.
    void dtfWindowAcrossSwitchOffAndOn()
    {
        QFETCH(bool, restored);
        QFETCH(bool, range_moved);
        _fixture->setRange(1e6, 1001e6, 201);
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::DTF);
        const auto* dtf = view->getChartConfig()->getDTFConfig();
        view->getChartConfig()->getDTFConfig()->setStart(10.0);
        view->getChartConfig()->getDTFConfig()->setStop(30.0);
        if (restored) {
            view->saveSettings();
            view->restoreSettings();
        }
        QCOMPARE(dtf->getStart(), 10.0);
        QCOMPARE(dtf->getStop(), 30.0);
        view->setSwitched(false);
        if (range_moved)
            ZData::JNX::SJNXDataScan::instance()->getScanRange()->setStop(ZCore::TFrequency(501e6), true);
        view->setSwitched(true);
        if (range_moved) {
            QCOMPARE(dtf->getStart(), 0.0);
            QCOMPARE(dtf->getStop(), dtf->getMaxRange());
        } else {
            QCOMPARE(dtf->getStart(), 10.0);
            QCOMPARE(dtf->getStop(), 30.0);
        }
        // Once on, the next range that moves refits the window, and the
        // range signalled again as it is (a link coming up) keeps it.
        auto* range = ZData::JNX::SJNXDataScan::instance()->getScanRange();
        range->setStop(ZCore::TFrequency(range->getStop().hz() - 100e6), true);
        QCOMPARE(dtf->getStart(), 0.0);
        QCOMPARE(dtf->getStop(), dtf->getMaxRange());
        const double max = dtf->getMaxRange();
        view->getChartConfig()->getDTFConfig()->setStart(max / 4);
        view->getChartConfig()->getDTFConfig()->setStop(max * 3 / 4);
        QCOMPARE(dtf->getStart(), max / 4);
        QCOMPARE(dtf->getStop(), max * 3 / 4);
        range->setStop(range->getStop(), true);
        QCOMPARE(dtf->getStart(), max / 4);
        QCOMPARE(dtf->getStop(), max * 3 / 4);
    }

    void dtfWindowNeverOpened_data()
    {
        QTest::addColumn<bool>("switched_off");
        QTest::newRow("switched on by an arrangement") << true;
        QTest::newRow("range signalled again") << false;
    }
    // A view loaded while the sweep had no span has no DTF window, and a
    // profile without one restores none: the range in use then opens it,
    // whether the view is switched on later or hears the range unchanged.
    void dtfWindowNeverOpened()
    {
        QFETCH(bool, switched_off);
        auto* range = ZData::JNX::SJNXDataScan::instance()->getScanRange();
        _fixture->setRange(1e6, 1001e6, 201);
        range->setSpan(ZCore::TFrequency(0.0), true);
        QVERIFY(range->isZeroSpan());
        ZJNXChartView* view = _fixture->addView(3, EJNXChartType::LOG_MAG);
        if (switched_off)
            view->setSwitched(false);
        range->setStart(ZCore::TFrequency(1e6), false);
        range->setStop(ZCore::TFrequency(1001e6), true);
        view->restoreSettings();
        if (switched_off)
            view->setSwitched(true);
        else
            range->setStop(range->getStop(), true);
        view->setChartType(EJNXChartType::DTF);
        const auto* dtf = view->getChartConfig()->getDTFConfig();
        QVERIFY(dtf->getMaxRange() > 0.0);
        QCOMPARE(dtf->getStart(), 0.0);
        QCOMPARE(dtf->getStop(), dtf->getMaxRange());
        QCOMPARE(view->getXAxis()->max(), dtf->getMaxRange());
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(view->getLiveSeries()->count() > 0);
        QVERIFY(view->getLiveSeries()->pointsVector().last().x() > dtf->getMaxRange() / 2.0);
    }

    // A view unloaded and loaded again hears each signal once.
    void reloadConnectsOnce()
    {
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        QVERIFY(view->unload());
        QVERIFY(view->load());
        view->restoreSettings();
        QSignalSpy range_spy(view, &ZJNXChartView::signalAxesRangeChanged);
        QSignalSpy clearing_spy(view, &ZJNXChartView::signalClearingTraces);
        ZData::JNX::SJNXDataScan::instance()->getScanRange()->setStop(ZCore::TFrequency(1500e6), true);
        emit tracesStore()->signalClearedTraces();
        QCOMPARE(range_spy.count(), 1);
        QCOMPARE(clearing_spy.count(), 1);
    }

    void brokenProfileKeepsDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("velocity_factor");
        // The saved factor of a fresh view is 1.
        QTest::newRow("chart type not a number") << "chart_type" << "smith" << 1.0;
        QTest::newRow("velocity factor 0") << "DTF/velocity_factor" << "0" << 0.1;
        QTest::newRow("velocity factor above 1") << "DTF/velocity_factor" << "5" << 1.0;
        QTest::newRow("velocity factor not a number") << "DTF/velocity_factor" << "fast" << 0.66;
        QTest::newRow("DTF domain not a number") << "DTF/domain" << "far" << 1.0;
    }
    // A hand-edited profile restores without throwing out of the signal;
    // what does not read keeps its default, and the velocity factor stays
    // within what the DTF page offers.
    void brokenProfileKeepsDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(double, velocity_factor);
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        view->saveSettings();
        QStringList path = QStringList{QStringLiteral("Charts"), QStringLiteral("UL")} + key.split('/');
        const QString name = path.takeLast();
        for (const QString& group : path)
            settings->beginGroup(group);
        settings->setValue(name, text);
        for (int i = 0; i < path.size(); ++i)
            settings->endGroup();
        view->restoreSettings();
        QCOMPARE(view->getChartType(), EJNXChartType::LOG_MAG);
        QCOMPARE(view->getChartConfig()->getDTFConfig()->getVelocityFactor(), velocity_factor);
    }
};

TESSALY_TEST_CLASS(TestJNXChartView)
#include "tst_JNXChartView.moc"
