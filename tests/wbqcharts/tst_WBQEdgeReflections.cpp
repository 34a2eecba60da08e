/*
 * Feeds hand-picked and generated reflections through the chart conversion and the mark read-outs,
 * and checks which results are numbers and which count as missing. The per-chart expectations come
 * from shared tables in TestSupport, turned into rows by the _data slots; the DTF, phase and
 * extrema tests build their own series. Conversions use a chart config that is rebuilt for each
 * row, so the axis ranges set in init() are part of the expected results. Services and the English
 * texts must be loaded once beforehand, because the read-out tests compare label text.
 */
#include "charts/abstract/ChartSeriesMath.h"
#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "configurator/ServicesSetup.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "support/EdgeReflections.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <limits>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using ZChart::WBQ::EWBQLossType;
using ZChart::WBQ::WBQChartScanDataProcessor;
using ZChart::WBQ::WBQDataMarkProcessor;
using ZChart::WBQ::ZWBQChartConfig;
using ZData::TScanPoint;
using P = WBQChartScanDataProcessor;
using M = WBQDataMarkProcessor;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Turns a chart name from the shared tables into its enum value, with END standing for an unknown
// name. everyPointChartType_data() checks for END, so a misspelt table entry fails there instead
// of testing some other chart.
EWBQChartType typeNamed(const QString& name)
{
    static const QHash<QString, EWBQChartType> names{
        {"LOG_MAG", EWBQChartType::LOG_MAG}, {"LIN_MAG", EWBQChartType::LIN_MAG},
        {"LIN_PHASE", EWBQChartType::LIN_PHASE}, {"SWR", EWBQChartType::SWR},
        {"LOSS", EWBQChartType::LOSS}, {"SMITH", EWBQChartType::SMITH},
        {"POLAR", EWBQChartType::POLAR}, {"IMP_ABS", EWBQChartType::IMP_ABS},
        {"IMP_RE", EWBQChartType::IMP_RE}, {"IMP_IM", EWBQChartType::IMP_IM},
    };
    return names.value(name, EWBQChartType::END);
}

// These two charts plot in the plane, so for a reflection with no imaginary part the number to
// compare sits in x and not in y.
bool isCircular(EWBQChartType type)
{
    return type == EWBQChartType::SMITH || type == EWBQChartType::POLAR;
}

// A reflection delayed by tau: its DTF has one clear peak.
QVector<TScanPoint> delayedReflection(int n, double tau_s)
{
    QVector<TScanPoint> scan(n);
    for (int k = 0; k < n; ++k) {
        // The 2 MHz step fixes where the peak lands, and dtfSkipsPointsNotMeasured() repeats it
        // when it works out the bin. Change both together.
        const double hz = 1e9 + 2e6 * k;
        // The phase turns by 2e6 * tau_s of a full turn from one point to the next. For 40 ns that
        // is 0.08 turn, far below the half turn at which the delay would become ambiguous.
        const std::complex<double> s = std::polar(0.5, -2.0 * kPi * hz * tau_s);
        scan[k] = TScanPoint{quint64(hz), {float(s.real()), float(s.imag())}};
    }
    return scan;
}

} // namespace

// Γ = 0, 1e-9, 1, 1.5 and values that were not measured through every chart
// type and read-out: no signal is drawn at the bottom of the axis, never at
// full scale; what has no meaning is not drawn and reads "No data.".
class TestWBQEdgeReflections : public QObject {
    Q_OBJECT

    ZWBQChartConfig* _config = nullptr;

    // Converts a one-point scan at 1 GHz and then applies toChartX to the same buffer, in that
    // order, since the second call works on the first one's output. The imaginary part is zero, so
    // re alone sets the size of the reflection: 1.5 lies beyond total reflection. It reads
    // _config, so it can be called from a test but not from a _data slot, which Qt runs before
    // init().
    QPointF chartPoint(EWBQChartType type, float re)
    {
        QVector<TScanPoint> scan{TScanPoint{1000000000ull, {re, 0.0f}}};
        QVector<QPointF> out(1);
        P::convert(scan, out, type, *_config, P::TInputs());
        P::toChartX(out, type);
        return out.first();
    }

    // Runs a whole scan through the DTF conversion with a range of 250, the same figure that is
    // later given to findDTFPeaks(). The old contents of out are discarded.
    void dtfOf(QVector<TScanPoint> scan, QVector<QPointF>& out)
    {
        P::TInputs inputs;
        inputs.dtf_range = 250.0;
        // The buffer starts at the scan's length, but the conversion may change it: 1001 scan
        // points come back as 1024 DTF points. Callers must use out.size() afterwards, not the
        // size of the scan.
        out.fill(QPointF(), scan.size());
        P::convert(scan, out, EWBQChartType::DTF, *_config, inputs);
    }

private slots:
    // Qt calls this once before the first test and runs no test if it fails. The language is
    // loaded last, after the translate registry and the localization manager are up. English is
    // needed because everyReadout() looks for the literal text "Inf.".
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::LM::TranslateRegistry::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
    }

    // Qt calls this before each data row, so a row cannot inherit ranges from the one before it.
    // The ranges are set explicitly because the floors and full scales they define show up in the
    // expected values.
    void init()
    {
        _config = new ZWBQChartConfig();
        // A reflection of 1e-9 is 20 * log10(1e-9) = -180 dB, below this floor of -100, so a tiny
        // measured signal tests the bottom of the axis as well as an exact zero does.
        _config->getLogMagConfig()->setRange(-100.0, 20.0);
        _config->getLinMagConfig()->setRange(0.0, 1.0);
        _config->getPhaseConfig()->setRange(-180.0, 180.0);
        _config->getSWRLineConfig()->setRange(1.0, 1000.0);
        // The lower bound of -95 is the floor that perfectMatchDtfIsOnTheFloor() compares with, so
        // the two must change together.
        _config->getDTFConfig()->setRange(-95.0, 5.0);
    }

    // Runs after each row, also after a failed one, and so pairs with the allocation in init().
    // Clearing the pointer keeps a stale config from being used between rows.
    void cleanup()
    {
        delete _config;
        _config = nullptr;
    }

    // Builds one row for each pair of chart type and edge reflection. The expected number is
    // picked by position, so entry.values must be in the same order as edgeReflections(), with one
    // value for each reflection.
    void everyPointChartType_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("re");
        QTest::addColumn<double>("expected");
        for (const TestSupport::EdgeChartValues& entry : TestSupport::edgeChartValues()) {
            const EWBQChartType type = typeNamed(QLatin1String(entry.type));
            QVERIFY(type != EWBQChartType::END);
            for (int i = 0; i < TestSupport::edgeReflections().size(); ++i) {
                const TestSupport::EdgeReflection& r = TestSupport::edgeReflections().at(i);
                QTest::addRow("%s, %s", entry.type, r.name) << type << r.re << entry.values[i];
            }
        }
    }
    void everyPointChartType()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(float, re);
        QFETCH(double, expected);
        const QPointF point = chartPoint(type, re);
        // Picks the coordinate that carries the result: the real part on the circular charts, the
        // vertical axis on the others.
        const double value = isCircular(type) ? point.x() : point.y();
        // NaN in the expected column means "not drawn". It needs its own branch because NaN
        // compares unequal to everything, and here an infinite result is accepted as well as NaN.
        if (std::isnan(expected)) {
            QVERIFY2(!std::isfinite(value), qPrintable(QString::number(value)));
            return;
        }
        // Both coordinates are checked, since a good value at a non-finite position could not be
        // drawn either.
        QVERIFY2(std::isfinite(point.x()) && std::isfinite(point.y()), qPrintable(QString::number(value)));
        // The tolerance is absolute for small values and relative for large ones: 1e-6 when 0 is
        // expected, but 1e-4 when -100 is expected.
        QVERIFY2(std::fabs(value - expected) <= 1e-6 * std::max(1.0, std::fabs(expected)),
                 qPrintable(QStringLiteral("%1, expected %2").arg(value, 0, 'g', 10).arg(expected)));
    }

    // Read-outs of the mark types (a kind name) and of a trace mark on each
    // point chart type ("trace on ..."), by the reflection's index.
    void everyReadout_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<float>("re");
        QTest::addColumn<bool>("no_data");
        // No data for: everything not measured; SWR of |Γ| >= 1; the
        // impedance charts of total reflection.
        const QStringList kinds{"re_im", "mag", "lmag", "swr", "imped", "admit"};
        // The plain kinds are followed by one "trace on ..." kind for each chart in the shared
        // table, so a chart added to that table gets its read-out rows without a change here.
        QStringList all = kinds;
        for (const TestSupport::EdgeChartValues& entry : TestSupport::edgeChartValues())
            all << QStringLiteral("trace on ") + QLatin1String(entry.type);
        for (const QString& kind : qAsConst(all)) {
            for (const TestSupport::EdgeReflection& r : TestSupport::edgeReflections()) {
                const QString name = QLatin1String(r.name);
                // The starting rule holds for all kinds: a reflection that is not finite has no
                // reading. The two name checks below replace it for finite reflections only.
                bool no_data = !std::isfinite(r.re);
                // SWR is (1 + |Γ|) / (1 - |Γ|), which for 1.5 gives 2.5 / -0.5 = -5, a value no
                // SWR can have. Impedance is still a number there, 50 * 2.5 / -0.5 = -250 ohms, so
                // its charts keep a reading.
                if (name == QLatin1String("1.5"))
                    no_data = kind == QLatin1String("swr") || kind == QLatin1String("trace on SWR");
                // At exactly 1 the divisor 1 - Γ is zero for both SWR and impedance. The "imped"
                // and "admit" marks are not listed, so unlike the impedance charts they must still
                // give a text for total reflection.
                if (name == QLatin1String("1"))
                    no_data = kind == QLatin1String("swr") || kind == QLatin1String("trace on SWR")
                        || kind.startsWith(QLatin1String("trace on IMP_"));
                QTest::addRow("%s, %s", qPrintable(kind), r.name) << kind << r.re << no_data;
            }
        }
    }
    void everyReadout()
    {
        QFETCH(QString, kind);
        QFETCH(float, re);
        QFETCH(bool, no_data);
        const TScanPoint point{1000000000ull, {re, 0.0f}};
        QString text;
        // Each kind goes through its own pair of data and label functions, the label taking what
        // the data function returned. The impedance and admittance marks also need a reference, 50
        // ohms here.
        if (kind == QLatin1String("re_im"))
            text = M::labelReIm(M::dataReIm(point), false);
        else if (kind == QLatin1String("mag"))
            text = M::labelMagPhase(M::dataMagPhase(point), false);
        else if (kind == QLatin1String("lmag"))
            text = M::labelLogMagPhase(M::dataLogMagPhase(point), false);
        else if (kind == QLatin1String("swr"))
            text = M::labelSWR(M::dataSWR(point), false);
        else if (kind == QLatin1String("imped"))
            text = M::labelImpedance(M::dataImpedance(point, 50.0f), false);
        else if (kind == QLatin1String("admit"))
            text = M::labelAdmittance(M::dataAdmittance(point, 50.0f), false);
        else {
            // "trace on " is nine characters long, so mid(9) leaves the bare chart name for
            // typeNamed().
            const EWBQChartType type = typeNamed(kind.mid(9));
            // A trace label is given both the data of the raw scan point and the converted chart
            // point, so this branch also covers what the conversion does with the edge value.
            text = M::labelTrace(type, M::dataTrace(type, point, 50.0f), chartPoint(type, re), false,
                                 EWBQLossType::LOSS_DB, EWBQDTFDomain::TIME);
        }
        // Compares both ways: a missing reading where one is due fails just like a number where
        // there should be none.
        QCOMPARE(text == M::noDataText(), no_data);
        QVERIFY2(!text.contains(QLatin1String("nan"), Qt::CaseInsensitive), qPrintable(text));
        // The search ignores case and so also finds the intended wording for an infinite value.
        // The second condition lets exactly "Inf." through, while a raw "inf" from number
        // formatting fails.
        QVERIFY2(!text.contains(QLatin1String("inf"), Qt::CaseInsensitive) || text.contains(QLatin1String("Inf.")),
                 qPrintable(text));
    }

    // It used to read -5.00.
    void swrBeyondTotalReflectionHasNoReading()
    {
        // (1 + 1.5) / (1 - 1.5) is -5, which must not reach the label as a number.
        const TScanPoint point{1000000000ull, {1.5f, 0.0f}};
        QCOMPARE(M::labelSWR(M::dataSWR(point), false), M::noDataText());
        // The counterpart with no reflection: (1 + 0) / (1 - 0) = 1. Only the last four characters
        // are compared, so whatever the label puts before the number does not matter.
        QCOMPARE(M::labelSWR(M::dataSWR(TScanPoint{1000000000ull, {0.0f, 0.0f}}), false).right(4),
                 QStringLiteral("1.00"));
    }

    // A perfect match has no fault: the whole DTF lies on the floor of its
    // axis.
    void perfectMatchDtfIsOnTheFloor()
    {
        QVector<QPointF> out;
        dtfOf(QVector<TScanPoint>(1001), out);
        // The transform length is the next power of two above the 1001 scan points.
        QCOMPARE(out.size(), 1024);
        for (const QPointF& point : qAsConst(out))
            QCOMPARE(point.y(), -95.0);
    }

    // A point that was not measured is left out of the transform: the rest
    // of the sweep still shows its fault where it is.
    void dtfSkipsPointsNotMeasured_data()
    {
        // Three kinds of non-finite value are tried, since a check for NaN alone would let the
        // infinities through.
        QTest::addColumn<float>("value");
        QTest::newRow("nan") << kNaN;
        QTest::newRow("+inf") << std::numeric_limits<float>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<float>::infinity();
    }
    void dtfSkipsPointsNotMeasured()
    {
        QFETCH(float, value);
        QVector<TScanPoint> scan = delayedReflection(1001, 40e-9);
        // The reference is the same sweep with a zero at that point: a zero adds nothing to the
        // transform's sums, which is what leaving the point out means.
        QVector<TScanPoint> zeroed = scan;
        scan[300].value = {value, 0.0f};
        zeroed[300].value = {0.0f, 0.0f};
        QVector<QPointF> out;
        QVector<QPointF> expected;
        dtfOf(scan, out);
        dtfOf(zeroed, expected);
        QCOMPARE(out.size(), expected.size());
        // The start values lie outside the expected extremes: hi begins far below the axis floor
        // of -95 and lo begins at 0, so the first real values replace them.
        double lo = 0.0;
        double hi = -1000.0;
        for (int k = 0; k < out.size(); ++k) {
            // Each bin of the transform sums over all inputs, so one NaN let through would spoil
            // the whole series and not just one bin.
            QVERIFY2(std::isfinite(out[k].y()), qPrintable(QString::number(k)));
            QCOMPARE(out[k].y(), expected[k].y());
            lo = std::min(lo, out[k].y());
            hi = std::max(hi, out[k].y());
        }
        // Guards against a hollow pass: two series lying flat on the floor would also be equal,
        // but they would have no spread of 20 dB.
        QVERIFY2(hi - lo > 20.0, qPrintable(QStringLiteral("%1 .. %2").arg(lo).arg(hi)));
        QVector<int> peaks;
        // The expected bin is 1024 * 2e6 * 40e-9 = 81.92, rounded to 82. It uses the transform
        // length of 1024, not the 1001 scan points.
        P::findDTFPeaks(out, peaks, 250.0, 0.0, 250.0);
        // Bin M Δf τ of the 1024-point transform.
        QCOMPARE(peaks.first(), int(std::lround(1024 * 2e6 * 40e-9)));
    }

    void phaseChartsStepOverNotMeasured_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        const float inf = std::numeric_limits<float>::infinity();
        // The rows spoil the real part, the imaginary part or both, so a point counts as not
        // measured when either part is not finite.
        for (const EWBQChartType type : {EWBQChartType::UNWRAP_PHASE, EWBQChartType::GROUP_DELAY}) {
            const char* name = type == EWBQChartType::UNWRAP_PHASE ? "unwrapped phase" : "group delay";
            QTest::addRow("%s, nan 0", name) << type << kNaN << 0.0f;
            QTest::addRow("%s, inf 0.5", name) << type << inf << 0.5f;
            QTest::addRow("%s, 0.25 -inf", name) << type << 0.25f << -inf;
            QTest::addRow("%s, nan nan", name) << type << kNaN << kNaN;
        }
    }
    // The unwrapped phase steps over a point that was not measured instead
    // of losing every point after it or drawing a phase for it; the group
    // delay has no value from it, at the point and the one before.
    void phaseChartsStepOverNotMeasured()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(float, re);
        QFETCH(float, im);
        QVector<TScanPoint> scan(200);
        for (int i = 0; i < scan.size(); ++i) {
            // The phase falls by 0.5 rad a point and passes through many full turns by the end, so
            // the unwrapping is really exercised. Across the gap, points 49 and 51 differ by 1
            // rad, still less than half a turn, so the right turn can be found without point 50.
            const double rad = -0.5 * i;
            scan[i] = TScanPoint{quint64(1e9 + i * 1e6), {float(std::cos(rad)), float(std::sin(rad))}};
        }
        scan[50].value = {re, im};
        QVector<QPointF> out(scan.size());
        P::TInputs inputs;
        // Must match the 1 MHz spacing of the scan built above, because the expected delay is
        // worked out for that step.
        inputs.freq_step_hz = 1e6;
        P::convert(scan, out, type, *_config, inputs);
        QCOMPARE(out.size(), scan.size());
        const bool is_delay = type == EWBQChartType::GROUP_DELAY;
        // -0.5 rad a step of 1 MHz.
        const double delay_ns = 0.5 / (2.0 * kPi * 1e6) * 1e9;
        for (int i = 0; i < scan.size(); ++i) {
            const QString at = QStringLiteral("point %1: %2").arg(i).arg(out[i].y());
            // The delay at a point is taken from that point and the next, so a bad point 50 also
            // removes the value at 49. The unwrapped phase loses point 50 alone.
            if (i == 50 || (is_delay && i == 49)) {
                QVERIFY2(std::isnan(out[i].y()), qPrintable(at));
                continue;
            }
            // The delay is 0.5 / (2π * 1e6) s, about 79.58 ns, at each remaining point, including
            // the last one, which has no successor. The phase runs on in degrees without wrapping,
            // about -28.65 a point.
            const double expected = is_delay ? delay_ns : -0.5 * i * 180.0 / kPi;
            QVERIFY2(std::fabs(out[i].y() - expected) < 1e-3, qPrintable(at));
        }
    }

    // Min and max marks never land on a point the chart does not draw.
    void extremaSkipPointsNotDrawn_data()
    {
        QTest::addColumn<QVector<double>>("ys");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        // The expected columns are indices into ys, not values. With {-inf, 2, inf, 5} the
        // infinities are passed over, leaving 2 at index 1 and 5 at index 3. When nothing can be
        // drawn both indices are 0, so a caller cannot tell that case from the result alone.
        const double nan = std::nan("");
        QTest::newRow("leading nan") << QVector<double>{nan, 3, 1, 2} << 2 << 1;
        QTest::newRow("nan between") << QVector<double>{3, nan, 1} << 2 << 0;
        QTest::newRow("infinities") << QVector<double>{-INFINITY, 2, INFINITY, 5} << 1 << 3;
        QTest::newRow("nothing drawn") << QVector<double>{nan, nan} << 0 << 0;
    }
    void extremaSkipPointsNotDrawn()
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
};

// The moc file is included after the class because Q_OBJECT is used in a source file, and the
// generated code needs the full class definition.
TESSALY_TEST_CLASS(TestWBQEdgeReflections)
#include "tst_WBQEdgeReflections.moc"
