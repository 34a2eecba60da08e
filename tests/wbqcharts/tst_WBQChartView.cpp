/*
 * Drives ZWBQChartView with sweeps from a simulated circuit and compares what it draws with values
 * computed here independently: frequency curves, circular charts and the distance or time
 * transform. A test usually sets the circuit, adds a view through the shared fixture, runs one
 * sweep and reads the live series, the axes or a grabbed image. Other tests check how views save
 * and restore their profile entries, and how they react to range, channel, theme and chart type
 * changes. The range and the circuit are shared state, put back by cleanup() after each test row,
 * because the expected values assume 1000 points from 1 to 3 GHz.
 */
#include "ChartDefinitions.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/abstract/AxisTickFit.h"
#include "charts/abstract/AChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanChannelCounter.h"
#include "support/LogCapture.h"
#include "support/FakeWbqSweep.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/WbqChartViewsFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QImage>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <functional>
#include <complex>
#include <limits>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using TestSupport::FakeWbqSweep;
using cd = std::complex<double>;

// Lets the enum be stored in a QVariant, which the addColumn and QFETCH calls of
// shortedLineDTFPeak need. The macro specialises a Qt template, so it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ZChart::WBQ::EWBQDTFDomain)

namespace {

using ChartDefinitions::kPi;
// Must agree with the point count that cleanup() restores and with the range in pointHz(); the
// tests that change the range compute their own expected values instead of using the two.
constexpr int N = 1000;

// The sweep of the default profile: 1000 points from 1000 to 3000 MHz.
double pointHz(int i)
{
    // Dividing by N - 1 puts the last point exactly on the stop frequency: i = 0 gives 1 GHz, i =
    // 999 gives 3 GHz, and the step is about 2.002 MHz.
    return 1e9 + 2e9 * i / (N - 1);
}

// Limits a value to the axis range as it is at the moment of the call, so for a fitted axis it
// must be called after the sweep has been drawn.
double clampTo(double v, const QtCharts::QValueAxis* axis)
{
    return std::max(std::min(v, axis->max()), axis->min());
}

// The DTF of the sweep, as a direct transform in double precision:
// (1/N) sum S[n] e^{+j 2 pi n k / M}, M the next power of two.
QVector<cd> directTransform(const FakeWbqSweep& sweep)
{
    // 1024 is the smallest power of two that holds the 1000 points. It is fixed here, so the
    // function is valid only for the default sweep.
    const int m = 1024;
    QVector<cd> twiddles(m);
    // The factors repeat after m steps, so one turn of 1024 values serves every product n * k
    // through the modulo below. The largest product, 999 * 1023 = 1021977, fits an int.
    for (int k = 0; k < m; ++k)
        twiddles[k] = std::polar(1.0, 2 * kPi * k / m);
    QVector<cd> out(m);
    for (int k = 0; k < m; ++k) {
        cd sum = 0.0;
        for (int n = 0; n < N; ++n)
            sum += sweep.expectedS11(pointHz(n)) * twiddles[(n * k) % m];
        // Divides by the 1000 measured points and not by the 1024 bins, so a constant reflection
        // of 1 would read 1 in bin 0, that is 0 dB.
        out[k] = sum / double(N);
    }
    return out;
}

// y of a frequency chart at point i, from the definition of its type.
double expectedY(EWBQChartType type, const FakeWbqSweep& sweep, int i, double z0)
{
    const double hz = pointHz(i);
    switch (type) {
    // The curve starts at the wrapped phase of the first point and then falls in a straight line
    // with the delay. A delay of 1 ns, for example, takes it down by 360 * 2e9 * 1e-9 = 720
    // degrees across the sweep.
    case EWBQChartType::UNWRAP_PHASE:
        return std::arg(sweep.expectedS21(pointHz(0))) * 180.0 / kPi - 360.0 * (hz - pointHz(0)) * sweep.circuit().throughDelay;
    // A pure delay is the same at every frequency, so the expected curve is flat, in nanoseconds.
    case EWBQChartType::GROUP_DELAY: return sweep.circuit().throughDelay * 1e9;
    // The remaining types are computed from S11. An S21 view of one of them therefore cannot be
    // checked through this function.
    default: return ChartDefinitions::expectedY(type, sweep.expectedS11(hz), z0);
    }
}

// Names the types whose points are expected at the edge of the y axis when the value itself lies
// beyond it; for the others the drawn value must match unclamped.
bool clampsToAxis(EWBQChartType type)
{
    return type == EWBQChartType::LIN_PHASE || type == EWBQChartType::LIN_MAG || type == EWBQChartType::LOG_MAG
        || type == EWBQChartType::SWR;
}

// The screenshots go to the directory in the environment variable if it is set, and otherwise
// under the test's home path. The directory is created on each call, so callers can save into it
// straight away.
QString shotDir()
{
    const QString dir = qEnvironmentVariableIsSet("TESSALY_CHART_SHOTS")
        ? qEnvironmentVariable("TESSALY_CHART_SHOTS")
        : QDir(TestSupport::TestEnvironment::instance().homePath()).filePath(QStringLiteral("chart-shots"));
    QDir().mkpath(dir);
    return dir;
}

// Bounding box of the pixels inside area that pass the test.
template <typename F>
QRect pixelBox(const QImage& image, const QRect& area, F test)
{
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the first hit
    // starts the box. With no hit the result stays null, with width and height 0. The area must
    // lie inside the image, which the caller ensures by intersecting the two.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(QColor(image.pixel(x, y))))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The picture's grey lines (its frame circle touches all four edges).
bool isPictureGrey(const QColor& c)
{
    // Accepts nearly equal channels with red from 91 to 159, which leaves out a white background
    // and black text. A change of the grid's colour beyond that band would make the picture's box
    // come out wrong.
    return qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8 && c.red() > 90 && c.red() < 160;
}

// Wide enough to take in the softened edge pixels of the red limit circle, while greys fail it
// because their green and blue are as high as their red.
bool isLimitRed(const QColor& c)
{
    return c.red() > 180 && c.green() < 80 && c.blue() < 80;
}

} // namespace

// QtTest runs the private slots as tests and feeds each from the _data slot of the same name, if
// there is one. The check functions above the slots are plain helpers. QVERIFY and QCOMPARE return
// only from the function they stand in, so a failed helper marks the test as failed but the
// calling test runs on. The fixture exists from initTestCase() to cleanupTestCase() and is shared
// by the tests.
class TestWBQChartView : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;

    // Compares the whole live series with the circuit's own values and reports the first point
    // that is off. It needs a completed sweep of the default range, since it computes the
    // frequencies with pointHz().
    void checkFrequencyPoints(const ZWBQChartView* view, EWBQChartType type)
    {
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), N);
        // The reference impedance is read from the data scan, so the expected values follow the
        // setting in use.
        const double z0 = ZData::WBQ::SWBQDataScan::instance()->getRefImpedance();
        for (int i = 0; i < N; ++i) {
            // The view adds 1e-9 MHz per point to keep x rising. Over 999 points that is below
            // 1e-6 MHz, less than the 1e-5 allowed here, so the offset itself is tested by
            // zeroSpan().
            const double x = pointHz(i) / 1e6 + i * 1e-9;
            double y = expectedY(type, *_fixture->sweep(), i, z0);
            if (clampsToAxis(type))
                y = clampTo(y, view->getYAxis());
            // The tolerance is absolute for values up to 1 and relative above that: a y of -40 may
            // be off by 0.008, a y of 0.3 by 0.0002.
            const double tolerance = 2e-4 * std::max(1.0, std::fabs(y));
            QVERIFY2(std::fabs(points[i].x() - x) < 1e-5 && std::fabs(points[i].y() - y) < tolerance,
                     qPrintable(QStringLiteral("point %1: (%2, %3), expected (%4, %5)")
                                    .arg(i)
                                    .arg(points[i].x(), 0, 'f', 9)
                                    .arg(points[i].y())
                                    .arg(x, 0, 'f', 9)
                                    .arg(y)));
        }
    }

    // In a circular chart x and y are the real and imaginary part of S11, so the drawn point is
    // compared as one complex number.
    void checkCircularPoints(const ZWBQChartView* view)
    {
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), N);
        for (int i = 0; i < N; ++i) {
            const cd s = _fixture->sweep()->expectedS11(pointHz(i));
            // Checks the simulated circuit and not the view: the comparison is made only for
            // reflections inside the unit circle.
            QVERIFY(std::abs(s) < 0.99);
            QVERIFY2(std::abs(cd(points[i].x(), points[i].y()) - s) < 1e-5, qPrintable(QString::number(i)));
        }
    }

    // Rebuilds the transform with directTransform() and compares it bin by bin. The x values are
    // expected in nanoseconds, so the view must be in the time domain and the sweep must be the
    // default one.
    void checkDTFPoints(const ZWBQChartView* view)
    {
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        const QVector<cd> expected = directTransform(*_fixture->sweep());
        QCOMPARE(points.size(), expected.size());
        // The transform repeats after (N - 1) / span seconds, and the half turns the round trip
        // into a one-way time: 999 / 4e9 s = 249.75 ns. Spread over 1024 bins this is about 0.244
        // ns per bin.
        const double t_ns = (N - 1) / (2.0 * 2e9) * 1e9;
        // Bins below -95 dB are expected at that floor, a magnitude of about 1.78e-5, so an empty
        // bin never leads to the logarithm of zero.
        const double floor_lin = std::pow(10.0, -95.0 / 20.0);
        for (int k = 0; k < points.size(); ++k) {
            const double lin = std::max(std::abs(expected[k]), floor_lin);
            // Levels are compared as linear magnitudes. Near the floor a tiny numerical difference
            // is a large step in dB, and a tolerance in dB would either fail there or be too loose
            // for the peaks.
            QVERIFY2(std::fabs(std::pow(10.0, points[k].y() / 20.0) - lin) < 1e-5
                         && std::fabs(points[k].x() - t_ns / 1024 * k) < 1e-9,
                     qPrintable(QStringLiteral("bin %1: %2 dB, expected %3").arg(k).arg(points[k].y()).arg(20 * std::log10(lin))));
        }
    }

    // Saves the profile, edits its text and loads the edited file as the
    // settings page does.
    bool loadEditedProfile(const std::function<void(QString&)>& edit)
    {
        // The file has to hold the views' present state before it is read, or the edit would work
        // on older text.
        ZCore::MSettings::instance()->requestImmediateSave();
        QFile current(ZCore::MSettings::instance()->currentProfilePath());
        if (!current.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(current.readAll());
        current.close();
        const QString before = text;
        edit(text);
        // An edit that changed nothing counts as a failure. Otherwise a search text that no longer
        // matches the profile would let a test pass without testing its case.
        if (text == before)
            return false;
        const QString edited = QDir(TestSupport::TestEnvironment::instance().homePath()).filePath(QStringLiteral("edited.yaml"));
        QFile file(edited);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(text.toUtf8());
        // Closing writes the buffered text to disk, so it has to come before the load from the
        // same path.
        file.close();
        ZCore::MSettings::instance()->loadSettingsFileManually(edited);
        return true;
    }

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    // QtTest calls this after every test function and every data row, also after a failed one, so
    // each row starts from the same range and circuit whatever the one before it left behind.
    void cleanup()
    {
        // The views go first, so the range changes below are not played through charts that the
        // next test does not use.
        _fixture->resetViews();
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        // When a test leaves start and stop on one frequency, both ends are first moved apart as a
        // pair, with the second argument true only for the stop. After that the normal path below
        // applies to either case.
        if (range->isZeroSpan()) {
            range->setStart(ZCore::TFrequency(1e9), false);
            range->setStop(ZCore::TFrequency(3e9), true);
        }
        range->setStart(ZCore::TFrequency(1e9), true);
        range->setStop(ZCore::TFrequency(3e9), true);
        range->setPoints(N, true);
        // A default-constructed circuit undoes any shorted line, gain or delay a test has set.
        _fixture->sweep()->setCircuit(FakeWbqSweep::Circuit());
    }

    // A log-magnitude view of S11: the x axis spans the sweep in MHz and
    // every y is 20 log10 |S| of the fake circuit, clamped to the axis.
    void logMagnitudeSweep()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(view->getXAxis()->min(), 1000.0);
        // The x axis ends on the last point including its offset: 3000 MHz plus 999 * 1e-9 MHz.
        // QCOMPARE allows about 3e-9 here, so a plain 3000 would fail.
        QCOMPARE(view->getXAxis()->max(), 3000.000001);
        QCOMPARE(view->getYAxis()->min(), -100.0);
        QCOMPARE(view->getYAxis()->max(), 20.0);
        checkFrequencyPoints(view, EWBQChartType::LOG_MAG);
    }

    void everyChartTypeDrawsTheCircuit_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<EWBQScanChannels>("channel");
        // Running up to END gives a newly added chart type a row of its own without a change here.
        // It then needs an expected value as well.
        for (int t = 0; t < int(EWBQChartType::END); ++t) {
            const auto type = EWBQChartType(t);
            // These two types are drawn from S21 and the rest from S11, matching the parameters
            // that expectedY() uses.
            const bool s21 = type == EWBQChartType::UNWRAP_PHASE || type == EWBQChartType::GROUP_DELAY;
            // The tag is the type's number in two digits, such as 04, and the screenshot of the
            // row carries the same digits in its file name.
            QTest::newRow(qPrintable(QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'))))
                << type << (s21 ? EWBQScanChannels::S21 : EWBQScanChannels::S11);
        }
    }
    // One view per chart type; each saves a screenshot of itself.
    void everyChartTypeDrawsTheCircuit()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(EWBQScanChannels, channel);
        FakeWbqSweep::Circuit circuit;
        circuit.lineDelay = 2e-9;
        _fixture->sweep()->setCircuit(circuit);
        ZWBQChartView* view = _fixture->addView(1, channel, type, QSize(800, 560));
        QCOMPARE(view->getChartType(), type);
        QVERIFY(_fixture->sweepOnce());
        if (type == EWBQChartType::SMITH || type == EWBQChartType::POLAR)
            checkCircularPoints(view);
        else if (type == EWBQChartType::DTF)
            checkDTFPoints(view);
        else
            checkFrequencyPoints(view, type);
        // Reached even if a point check above failed, because those return from their helper only.
        // The picture of a failing chart is therefore still there to look at.
        const QString file = QDir(shotDir()).filePath(QStringLiteral("chart_%1.png").arg(int(type), 2, 10, QLatin1Char('0')));
        QVERIFY(view->grab().save(file));
    }

    void shortedLineDTFPeak_data()
    {
        QTest::addColumn<EWBQDTFDomain>("domain");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected");
        QTest::newRow("time") << EWBQDTFDomain::TIME << 1.0 << 60.0;
        // Expected in metres: 60 ns * 0.7 * 299792458 m/s is about 12.59 m. The time row expects
        // 60 ns and leaves the velocity factor at 1.
        QTest::newRow("distance at vf 0.7") << EWBQDTFDomain::DISTANCE << 0.7 << 60e-9 * 0.7 * 299792458.0;
    }
    // The fake's line of 60 ns one way, shorted at its end: the first DTF
    // peak of the view's window, opened to the whole sweep, is the short.
    void shortedLineDTFPeak()
    {
        QFETCH(EWBQDTFDomain, domain);
        QFETCH(double, factor);
        QFETCH(double, expected);
        FakeWbqSweep::Circuit circuit;
        circuit.resistance = 0.0;
        circuit.inductance = 0.0;
        // An infinite capacitance has no reactance, so together with zero resistance and
        // inductance the load is a short that reflects everything.
        circuit.capacitance = std::numeric_limits<double>::infinity();
        circuit.lineDelay = 60e-9;
        _fixture->sweep()->setCircuit(circuit);
        ZWBQChartView* view = _fixture->addView(2, EWBQScanChannels::S11, EWBQChartType::DTF);
        ZChart::WBQ::Config::WBQConfigDTF* dtf = view->getChartConfig()->getDTFConfig();
        dtf->setDomain(domain);
        dtf->setVelocityFactor(factor);
        // The config is changed from outside, and this signal is how the view is told to apply it.
        // It is sent before the sweep so that the points are computed for the new domain.
        emit view->getChartConfig()->signalConfigChanged(EWBQChartType::DTF);
        QVERIFY(_fixture->sweepOnce());
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        // One series gives one list of peaks, ten long by default. The first entry is the one that
        // has to be the short.
        QCOMPARE(view->peakIndicesList().size(), 1);
        const QVector<int> peaks = view->peakIndicesList().first();
        QCOMPARE(peaks.size(), 10);
        // The width of one bin in the unit of the axis: 249.75 ns / 1024, about 0.244 ns, or for
        // the distance row 52.4 m / 1024, about 0.051 m.
        const double bin = dtf->getMaxRange() / points.size();
        QVERIFY2(std::fabs(points.at(peaks.first()).x() - expected) <= bin,
                 qPrintable(QStringLiteral("peak at %1, expected %2").arg(points.at(peaks.first()).x()).arg(expected)));
        QCOMPARE(view->getXAxis()->min(), dtf->getStart());
        QCOMPARE(view->getXAxis()->max(), dtf->getStart() + dtf->getWidth());
        QCOMPARE(int(view->getTargetUnits()), domain == EWBQDTFDomain::TIME ? 1 : 2);
    }

    void flatSeriesTicksReadDifferently_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<double>("delay");
        QTest::newRow("group delay of a flat 2 ns line") << EWBQChartType::GROUP_DELAY << -6.0 << 2e-9;
        // A gain of minus infinity dB is a magnitude of zero, so every point has phase 0 and the
        // fitted range has no height of its own.
        QTest::newRow("unwrapped phase of a zero S21")
            << EWBQChartType::UNWRAP_PHASE << -std::numeric_limits<double>::infinity() << 0.0;
    }
    // A fitted y range narrower than the labels' last digit is widened, so
    // that no two tick labels read the same, and still holds every point.
    void flatSeriesTicksReadDifferently()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(double, gainDb);
        QFETCH(double, delay);
        FakeWbqSweep::Circuit circuit;
        circuit.throughGainDb = gainDb;
        circuit.throughDelay = delay;
        _fixture->sweep()->setCircuit(circuit);
        ZWBQChartView* view = _fixture->addView(1, EWBQScanChannels::S21, type);
        QVERIFY(_fixture->sweepOnce());
        const QtCharts::QValueAxis* axis = view->getYAxis();
        const QByteArray format = axis->labelFormat().toLatin1();
        // The argument handed to asprintf has to match the format: %i and %d read an int, the
        // other formats a double. Passing the wrong one would be undefined behaviour.
        const bool integral = format.endsWith('i') || format.endsWith('d');
        QStringList labels;
        for (int k = 0; k < axis->tickCount(); ++k) {
            // As the axis prints them: integer formats take the value cut
            // to a whole number.
            const double v = axis->min() + k * (axis->max() - axis->min()) / (axis->tickCount() - 1);
            // Cutting to whole numbers is what makes labels collide: ticks at 1.2 and 1.7 would
            // both read 1. QValueAxis keeps at least two ticks, so the division by the tick count
            // less one above is defined.
            labels << (integral ? QString::asprintf(format.constData(), int(qint64(v)))
                                : QString::asprintf(format.constData(), v));
        }
        // A set drops duplicates, so equal sizes mean that every label is different.
        QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
        const QVector<QPointF> points = view->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), N);
        for (const QPointF& point : points)
            QVERIFY(point.y() >= axis->min() && point.y() <= axis->max());
    }

    void shortedLineWithinATenthOfABin_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("stopHz");
        QTest::newRow("101 points, 1 to 1.5 GHz") << 101 << 1.5e9;
        QTest::newRow("1000 points, 1 to 3 GHz") << 1000 << 3e9;
    }
    // A shorted line whose one-way delay lies on a bin near 60 ns: an
    // N-point sweep steps span / (N - 1), so the bins are (N - 1) /
    // (2 span M) apart, and the peak reads the delay within a tenth of one.
    void shortedLineWithinATenthOfABin()
    {
        QFETCH(int, points);
        QFETCH(double, stopHz);
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        range->setStart(ZCore::TFrequency(1e9), true);
        range->setStop(ZCore::TFrequency(stopHz), true);
        range->setPoints(quint32(points), true);
        // Next power of two, as the view's transform uses: 101 points give 128 bins and 1000
        // points give 1024.
        int m = 1;
        while (m < points)
            m *= 2;
        // In nanoseconds. For 101 points over 0.5 GHz it is 100 / 128 = 0.78125 ns, for 1000
        // points over 2 GHz 249.75 / 1024, about 0.2439 ns.
        const double bin = (points - 1) / (2.0 * (stopHz - 1e9)) * 1e9 / m;
        // Moves the delay onto a whole bin so that the peak cannot fall between two. In the first
        // row 60 / 0.78125 = 76.8 becomes bin 77 and 60.156 ns, in the second bin 246 and about
        // 59.999 ns.
        const double delay = std::round(60.0 / bin) * bin;
        FakeWbqSweep::Circuit circuit;
        circuit.resistance = 0.0;
        circuit.inductance = 0.0;
        circuit.capacitance = std::numeric_limits<double>::infinity();
        circuit.lineDelay = delay * 1e-9;
        _fixture->sweep()->setCircuit(circuit);
        ZWBQChartView* view = _fixture->addView(2, EWBQScanChannels::S11, EWBQChartType::DTF);
        QVERIFY(_fixture->sweepOnce());
        const QVector<QPointF> series = view->getLiveSeries()->pointsVector();
        QCOMPARE(series.size(), m);
        const double found = series.at(view->peakIndicesList().first().first()).x();
        // A tenth of a bin is tight enough to tell N - 1 from N in the bin width. With N the peak
        // at bin 77 of the 101-point sweep would read 77 / 100 of a bin too far, and that at bin
        // 246 of the 1000-point sweep about a quarter of a bin.
        QVERIFY2(std::fabs(found - delay) <= bin / 10.0,
                 qPrintable(QStringLiteral("peak at %1 ns, line %2 ns, bin %3 ns").arg(found).arg(delay).arg(bin)));
    }

    // A view the arrangement left off while the range changed: switched on,
    // it opens its DTF window to the range in use, as a range change does.
    void dtfViewSwitchedOnLaterTakesTheRange()
    {
        _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZWBQChartView* later = _fixture->addView(3, EWBQScanChannels::S11, EWBQChartType::DTF);
        // Switched off before the range changes, so the view can only learn of the new range when
        // it is switched on again.
        later->setSwitched(false);
        ZData::WBQ::SWBQDataScan::instance()->getRangeSliced()->setStop(ZCore::TFrequency(2e9), true);
        later->setSwitched(true);
        const ZChart::WBQ::Config::WBQConfigDTF* dtf = later->getChartConfig()->getDTFConfig();
        // 999 points' steps over a span of 1 GHz: 999 / (2 * 1e9) s = 499.5 ns, twice the range of
        // the default sweep.
        QCOMPARE(dtf->getMaxRange(), 499.5);
        QCOMPARE(dtf->getStart(), 0.0);
        QCOMPARE(dtf->getStop(), 499.5);
        QCOMPARE(later->getXAxis()->max(), 499.5);
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(later->getLiveSeries()->count(), 1024);
        // The last point lies one bin short of the maximum range, at about 499.01 ns, because bin
        // 0 is at zero.
        QCOMPARE(later->getLiveSeries()->at(1023).x(), 499.5 / 1024 * 1023);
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
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        // The span has to be zero before the view is added, so that loading finds no range to open
        // the DTF window with.
        range->setSpan(ZCore::TFrequency(0.0), true);
        // Added as a log magnitude view because a zero span moves a DTF view to another type, as
        // zeroSpan() shows. The type is changed to DTF only once the range is back.
        ZWBQChartView* view = _fixture->addView(3, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        if (switched_off)
            view->setSwitched(false);
        range->setStart(ZCore::TFrequency(1e9), false);
        range->setStop(ZCore::TFrequency(3e9), true);
        // Comes after the range change on purpose: a view that was on has heard the new range by
        // now, and the restore then puts back the state without a window that the test needs.
        view->restoreSettings();
        // The two ways out of that state. The second sets the stop to the value it already has, so
        // only the notice of the range is new.
        if (switched_off)
            view->setSwitched(true);
        else
            range->setStop(range->getStop(), true);
        view->setChartType(EWBQChartType::DTF);
        const ZChart::WBQ::Config::WBQConfigDTF* dtf = view->getChartConfig()->getDTFConfig();
        QVERIFY(dtf->getMaxRange() > 0.0);
        QCOMPARE(dtf->getStart(), 0.0);
        QCOMPARE(dtf->getStop(), dtf->getMaxRange());
        QCOMPARE(view->getXAxis()->max(), dtf->getMaxRange());
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(view->getLiveSeries()->count() > 0);
        // With a window that never opened, all points would sit at or near zero. The last one
        // belongs close to the maximum range.
        QVERIFY(view->getLiveSeries()->pointsVector().last().x() > dtf->getMaxRange() / 2.0);
    }

    void circularGeometry_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("limit");
        QTest::newRow("smith, wide") << EWBQChartType::SMITH << QSize(700, 480) << 1.0 << 3.0;
        QTest::newRow("polar, tall") << EWBQChartType::POLAR << QSize(420, 640) << 1.0 << 2.0;
        QTest::newRow("smith, zoom 2") << EWBQChartType::SMITH << QSize(700, 480) << 2.0 << 1.5;
        // For this limit the formula gives g = -0.2 / 1.8, a negative radius, so the row covers
        // the lower bound of 0.01 on g.
        QTest::newRow("polar, limit at most 1") << EWBQChartType::POLAR << QSize(600, 600) << 1.0 << 0.8;
    }
    // The picture is centred in the plot area with the side zoom x the
    // plot's smaller side, the axes span the plot in picture radii, and the
    // SWR circle has the diameter zoom (g side - 4), g = (L - 1) / (L + 1).
    void circularGeometry()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(QSize, size);
        QFETCH(double, zoom);
        QFETCH(double, limit);
        ZWBQChartView* view = _fixture->addView(3, EWBQScanChannels::S11, type, size);
        QVERIFY(_fixture->sweepOnce());
        auto* swr = view->getChartConfig()->getSWRCircularConfig(type);
        swr->setLimitLineEnabled(true);
        swr->setLimitLineValue(limit);
        // Called after the sweep and the limit settings, so the geometry read below already
        // includes them.
        view->setCircularZoom(zoom);
        QCOMPARE(view->circularZoomFactor(), zoom);
        const QRectF plot = view->chart()->plotArea();
        // For a plot of 600 x 400 at zoom 1 the side is 400 and the extent 1.5 x 1 radii. At zoom
        // 2 the side is 800 and the extent 0.75 x 0.5.
        const double side = zoom * std::min(plot.width(), plot.height());
        QVERIFY(qAbs(view->getCircularExtent().width() - plot.width() / side) < 1e-9);
        QVERIFY(qAbs(view->getCircularExtent().height() - plot.height() / side) < 1e-9);
        QCOMPARE(view->getXAxis()->max(), view->getCircularExtent().width());
        QCOMPARE(view->getYAxis()->min(), -view->getCircularExtent().height());

        const QImage image = view->grab().toImage();
        QString name = QString::fromLatin1(QTest::currentDataTag());
        // Makes a file name of the row's tag: "smith, zoom 2" becomes smith_zoom_2.
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
        QVERIFY(image.save(QDir(shotDir()).filePath(QStringLiteral("circular_%1.png").arg(name))));
        // Plot coordinates are used as image pixels, which holds for a device pixel ratio of 1.
        // Text outside the plot area, which may be grey too, is kept out of the search.
        const QRect plot_px = plot.toAlignedRect().intersected(image.rect());
        // At zoom 2 the frame circle is larger than the plot and cut off by it, so its box would
        // say nothing about the side.
        if (zoom == 1.0) {
            const QRect picture = pixelBox(image, plot_px, isPictureGrey);
            QVERIFY2(qAbs(picture.width() - int(side)) <= 3 && qAbs(picture.height() - int(side)) <= 3,
                     qPrintable(QStringLiteral("picture %1 x %2, side %3").arg(picture.width()).arg(picture.height()).arg(side)));
            QVERIFY(QLineF(QRectF(picture).center(), plot.center()).length() <= 2.0);
        }
        // The radius of the circle of constant SWR in the reflection plane: a limit of 3 gives
        // 0.5, 2 gives 1/3 and 1.5 gives 0.2.
        const double g = std::max(0.01, (limit - 1.0) / (limit + 1.0));
        const double diameter = zoom * (g * std::min(plot.width(), plot.height()) - 4.0);
        const QRect circle = pixelBox(image, plot_px, isLimitRed);
        // The 2-pixel pen straddles the circle's outline.
        QVERIFY2(qAbs(circle.width() - (diameter + 2.0)) <= 2.0 && qAbs(circle.height() - (diameter + 2.0)) <= 2.0,
                 qPrintable(QStringLiteral("circle %1 x %2, diameter %3").arg(circle.width()).arg(circle.height()).arg(diameter)));
        QVERIFY(QLineF(QRectF(circle).center(), plot.center()).length() <= 1.5);
        QVERIFY(view->limitCircle()->isVisible());
        QVERIFY(!view->limitLine()->isVisible());
        swr->setLimitLineEnabled(false);
        // Switching the limit off in the config sends no signal here, so the layout is updated by
        // hand before the circle is checked.
        view->updateChartLayout();
        QVERIFY(!view->limitCircle()->isVisible());
    }

    // At zoom 10 the picture is ten times the plot's side: only its part
    // inside the plot area is drawn, the image stays transparent around it.
    void zoomedPictureStaysInsideThePlot()
    {
        // No sweep is needed: the grid is painted as the background of the plot area and does not
        // depend on measured points.
        ZWBQChartView* view = _fixture->addView(3, EWBQScanChannels::S11, EWBQChartType::SMITH, QSize(700, 480));
        view->setCircularZoom(10.0);
        const QImage texture = view->chart()->plotAreaBackgroundBrush().textureImage();
        // The picture is as large as the whole view, so its pixels can be compared with the plot
        // area without an offset.
        QCOMPARE(texture.size(), view->size());
        const QRect plot = view->chart()->plotArea().toAlignedRect();
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < texture.height(); ++y) {
            for (int x = 0; x < texture.width(); ++x) {
                if (qAlpha(texture.pixel(x, y)) == 0)
                    continue;
                if (plot.contains(x, y))
                    ++inside;
                else
                    ++outside;
            }
        }
        QCOMPARE(outside, 0);
        // Keeps an empty picture from passing, since it would have no pixels outside the plot
        // either.
        QVERIFY(inside > 100);
    }

    void themeChangeRedrawsTheCircularGrid_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::newRow("smith") << EWBQChartType::SMITH;
        QTest::newRow("polar") << EWBQChartType::POLAR;
    }
    // The circular grid is the plot area's picture: after a change of theme
    // (to dark, back to light, and dark again) it is drawn again on the
    // theme's plot colour, its lines standing out from that colour by as
    // much as on white; a rectangular chart keeps its plot area hidden.
    void themeChangeRedrawsTheCircularGrid()
    {
        QFETCH(EWBQChartType, type);
        ZWBQChartView* view = _fixture->addView(3, EWBQScanChannels::S11, type, QSize(700, 480));
        QVERIFY(_fixture->sweepOnce());
        // Going back to light and then dark again shows that the picture is redrawn each time and
        // does not remain from an earlier theme.
        for (int theme : {1, 0, 1}) {
            view->slotThemeChanged(theme);
            QVERIFY(view->chart()->isPlotAreaBackgroundVisible());
            const QBrush brush = view->chart()->plotAreaBackgroundBrush();
            QCOMPARE(brush.style(), Qt::TexturePattern);
            const QImage texture = brush.textureImage();
            QCOMPARE(texture.size(), view->size());
            const QColor plot_color = ZChart::Abstract::AChartView::plotAreaColor(theme);
            // Two pixels are left out on each side, so that a plot edge lying on a fraction of a
            // pixel does not count as background or grid.
            const QRect plot = view->chart()->plotArea().toAlignedRect().adjusted(2, 2, -2, -2);
            int filled = 0;
            int grid = 0;
            for (int y = plot.top(); y <= plot.bottom(); ++y) {
                for (int x = plot.left(); x <= plot.right(); ++x) {
                    const QColor c = texture.pixelColor(x, y);
                    // Only the exact plot colour counts as filled, and only opaque pixels at least
                    // 100 lightness steps away count as grid. Softened pixels between the two
                    // count as neither.
                    if (c == plot_color)
                        ++filled;
                    else if (c.alpha() == 255 && qAbs(c.lightness() - plot_color.lightness()) >= 100)
                        ++grid;
                }
            }
            const int area = plot.width() * plot.height();
            QVERIFY2(filled > area / 2 && grid > 1000,
                     qPrintable(QStringLiteral("theme %1: %2 filled, %3 grid of %4").arg(theme).arg(filled).arg(grid).arg(area)));
        }
        QVERIFY(view->grab().save(QDir(shotDir()).filePath(QStringLiteral("circular_dark_%1.png").arg(int(type)))));
        view->setChartType(EWBQChartType::LOG_MAG);
        // The view has left the circular types, so the theme change must not bring the plot area's
        // picture back.
        view->slotThemeChanged(0);
        QVERIFY(!view->chart()->isPlotAreaBackgroundVisible());
    }

    // A limit above the axis draws the line at the axis maximum.
    void swrLimitLine()
    {
        ZWBQChartView* view = _fixture->addView(3, EWBQScanChannels::S11, EWBQChartType::SWR);
        auto* swr = view->getChartConfig()->getSWRConfig(EWBQChartType::SWR);
        swr->setLimitLineEnabled(true);
        swr->setLimitLineValue(50.0);
        emit view->getChartConfig()->signalConfigChanged(EWBQChartType::SWR);
        QVERIFY(view->limitLine()->isVisible());
        // The position of the top left corner of the plot's data range. The series is passed along
        // because it decides which axes are used for the mapping.
        const QPointF top = view->chart()->mapToPosition(QPointF(view->getXAxis()->min(), view->getYAxis()->max()),
                                                         view->getLiveSeries());
        QCOMPARE(view->limitLine()->line().p1(), top);
        // Both ends at the same height make the line horizontal, and the circle of the circular
        // charts has to stay hidden.
        QCOMPARE(view->limitLine()->line().y2(), top.y());
        QVERIFY(!view->limitCircle()->isVisible());
    }

    // What a save writes into the profile's Charts/UL group.
    void profileKeys()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::SWR);
        // Set to true so that the value read back below differs from the fallback false that a
        // missing key would give.
        view->setXAltTicksUsed(true);
        // The profile is read from disk by a second settings object, which sees only what has been
        // written.
        ZCore::MSettings::instance()->requestImmediateSave();
        ZCore::ZSettings profile(ZCore::MSettings::instance()->currentProfilePath());
        profile.beginGroup(QStringLiteral("Charts"));
        // Position 0 is stored as UL. Nothing was added at position 1, so there must be no UR
        // group.
        QVERIFY(!profile.contains(QStringLiteral("UR")));
        profile.beginGroup(QStringLiteral("UL"));
        const QStringList keys{"x_axis_alt_ticks_NOTE", "x_axis_alt_ticks", "x_axis_use_alt_ticks", "y_axis_alt_ticks_NOTE",
                               "y_axis_alt_ticks", "y_axis_use_alt_ticks", "scan_channel", "chart_type",
                               "marks_visible", "marks_freq_decimal_precision", "marks_table_font_size",
                               "DTF", "LOG_MAG", "LIN_MAG", "LOSS", "SMITH", "POLAR", "SWR", "LIN_PHASE"};
        for (const QString& key : keys)
            QVERIFY2(profile.contains(key), qPrintable(key));
        // The enums are stored as plain numbers, so the order of their values is part of the
        // profile format: renumbering them would change the meaning of saved files. The fallback
        // -1 makes a missing key fail.
        QCOMPARE(profile.value<int>(QStringLiteral("chart_type"), -1), 5);
        QCOMPARE(profile.value<int>(QStringLiteral("scan_channel"), -1), 1);
        QCOMPARE(profile.value<int>(QStringLiteral("x_axis_alt_ticks"), -1), 11);
        QCOMPARE(profile.value<bool>(QStringLiteral("x_axis_use_alt_ticks"), false), true);
        QCOMPARE(profile.value<QString>(QStringLiteral("x_axis_alt_ticks_NOTE"), QString()),
                 QStringLiteral("Alternative ticks count of X axis"));
        QVERIFY(!profile.contains(QStringLiteral("IMP_ABS")));
        QVERIFY(!profile.contains(QStringLiteral("Traces")));
    }

    void restoreEditedProfile_data()
    {
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("channelText");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("warned");
        QTest::newRow("chart type") << "7" << "1" << "" << 7 << 1 << false;
        QTest::newRow("channel 7 reads as S21") << "9" << "7" << "" << 9 << 2 << false;
        QTest::newRow("text chart type keeps log mag") << "loss" << "1" << "" << 4 << 1 << false;
        // A broken LOG_MAG group is to be logged although the view shows another type, number 3,
        // because the groups of all types are restored.
        QTest::newRow("bad grid step") << "3" << "1" << "LOG_MAG: {grid_step: wide, ref_level: 0}" << 3 << 1 << true;
        QTest::newRow("missing cable length") << "7" << "1" << "LOSS: {domain: 1}" << 7 << 1 << true;
        // The text .nan is YAML for a number that is not one. It converts without an error, so it
        // has to be refused by its value.
        QTest::newRow("reference level not a number") << "4" << "1" << "LOG_MAG: {grid_step: 20, ref_level: .nan}" << 4 << 1 << true;
    }
    // A profile edited by hand and loaded from the settings page: the view
    // shows what the file says; a key that does not convert is logged and
    // leaves its object at its defaults, and never escapes the restore.
    void restoreEditedProfile()
    {
        QFETCH(QString, typeText);
        QFETCH(QString, channelText);
        QFETCH(QString, groups);
        QFETCH(int, type);
        QFETCH(int, channel);
        QFETCH(bool, warned);
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZCore::MSettings::instance()->requestImmediateSave();
        QFile current(ZCore::MSettings::instance()->currentProfilePath());
        QVERIFY(current.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(current.readAll());
        current.close();
        // Both keys must be in the file with these exact values, since a replace that finds
        // nothing would change nothing and say nothing.
        QVERIFY(text.contains(QStringLiteral("\n    chart_type: 4\n")));
        QVERIFY(text.contains(QStringLiteral("\n    scan_channel: 1\n")));
        text.replace(QStringLiteral("\n    chart_type: 4\n"), QStringLiteral("\n    chart_type: %1\n").arg(typeText));
        text.replace(QStringLiteral("\n    scan_channel: 1\n"), QStringLiteral("\n    scan_channel: %1\n").arg(channelText));
        if (!groups.isEmpty()) {
            const QString name = groups.section(QLatin1Char(':'), 0, 0);
            // Matches the group's header at four spaces and all following lines at six or more, so
            // the whole block is swapped for the one-line form of the row. Leaving the old lines
            // behind would make the YAML invalid.
            text.replace(QRegularExpression(QStringLiteral("\n    %1:\n(      .*\n)*").arg(name)),
                         QStringLiteral("\n    %1\n").arg(groups));
        }
        const QString edited = QDir(TestSupport::TestEnvironment::instance().homePath()).filePath(QStringLiteral("edited.yaml"));
        QFile file(edited);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        // Started only now, so warnings from adding the view and saving the profile do not count.
        TestSupport::LogCapture log;
        ZCore::MSettings::instance()->loadSettingsFileManually(edited);
        QCOMPARE(int(view->getChartType()), type);
        QCOMPARE(int(view->getScanChannel()), channel);
        QCOMPARE(log.contains(QtWarningMsg, QStringLiteral("chart configuration not restored")), warned);
        // Holds in every row: the profile was saved with the defaults, and a group that fails to
        // convert has to fall back to them, also when only one of its keys is bad.
        QCOMPARE(view->getChartConfig()->getLogMagConfig()->getGridStep(), 20.0);
        QCOMPARE(view->getChartConfig()->getLossConfig()->getCableLength(), 1.0);
        // A reference level that is not a number would otherwise reach the axis and leave it
        // without a usable range.
        QVERIFY(std::isfinite(view->getYAxis()->min()) && std::isfinite(view->getYAxis()->max()));
    }

    void altTickCountsAreClamped_data()
    {
        QTest::addColumn<int>("storedX");
        QTest::addColumn<int>("storedY");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("ten thousand and zero") << 10000 << 0 << 50 << 2;
        QTest::newRow("65535 and 1") << 65535 << 1 << 50 << 2;
        QTest::newRow("inside") << 20 << 30 << 20 << 30;
    }
    // Alternative tick counts of a hand-edited profile are taken into 2..50:
    // every tick costs each redraw a label.
    void altTickCountsAreClamped()
    {
        QFETCH(int, storedX);
        QFETCH(int, storedY);
        QFETCH(int, x);
        QFETCH(int, y);
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(loadEditedProfile([&](QString& text) {
            text.replace(QStringLiteral("\n    x_axis_alt_ticks: 11\n"), QStringLiteral("\n    x_axis_alt_ticks: %1\n").arg(storedX));
            text.replace(QStringLiteral("\n    y_axis_alt_ticks: 13\n"), QStringLiteral("\n    y_axis_alt_ticks: %1\n").arg(storedY));
            // The \1 puts back the x or y that was matched, so one expression turns both flags on.
            text.replace(QRegularExpression(QStringLiteral("\n    ([xy])_axis_use_alt_ticks: \\w+\n")),
                         QStringLiteral("\n    \\1_axis_use_alt_ticks: true\n"));
        }));
        // Also confirms that both flag lines were found: loadEditedProfile() is content with any
        // change to the text.
        QVERIFY(view->isXAltTicksUsed() && view->isYAltTicksUsed());
        QCOMPARE(int(view->getChartConfig()->getXAltTickCount()), x);
        QCOMPARE(int(view->getChartConfig()->getYAltTickCount()), y);
        // Asked of the axes; they show as many as their labels fit.
        QCOMPARE(ZChart::Abstract::AxisTickFit::askedTickCount(view->getXAxis()), x);
        QCOMPARE(ZChart::Abstract::AxisTickFit::askedTickCount(view->getYAxis()), y);
        QVERIFY(view->getXAxis()->tickCount() <= x && view->getYAxis()->tickCount() <= y);
    }

    // A profile's chart type that the view's channel does not offer:
    // a freshly loaded view shows the channel's first type, says so once,
    // and draws its slices without a critical line.
    void unofferedChartTypeFallsBack()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(loadEditedProfile([](QString& text) {
            // Type 8 is the unwrapped phase, which belongs to S21, while the stored channel
            // remains S11.
            text.replace(QStringLiteral("\n    chart_type: 4\n"), QStringLiteral("\n    chart_type: 8\n"));
        }));
        QCOMPARE(view->getChartType(), EWBQChartType::SMITH);
        // The first view has shown how a running view falls back. It is removed so that the second
        // one is alone in position 0 and in the log.
        _fixture->removeViews();

        TestSupport::LogCapture log;
        ZWBQChartView fresh;
        fresh.setChartArrange(0);
        fresh.resize(640, 480);
        QVERIFY(fresh.load());
        // QVERIFY and QCOMPARE leave the function at once on failure, so a guard does the
        // unloading on every path. It is declared after the view and therefore runs before the
        // view is destroyed.
        const auto unload = qScopeGuard([&fresh] { fresh.unload(); });
        fresh.restoreSettings();
        QCOMPARE(fresh.getChartType(), EWBQChartType::SMITH);
        QCOMPARE(fresh.chart()->title(), QStringLiteral("Smith (S11)"));
        const QStringList warnings = log.texts(QtWarningMsg).filter(QStringLiteral("ZWBQChartView [ UL ]"));
        QVERIFY2(warnings.size() == 1, qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(warnings.first().contains(
                     QStringLiteral("chart type 'Unwrap. phase' of the profile is not offered for scan channel S11, showing 'Smith'")),
                 qPrintable(warnings.first()));
        // The slices reach the view while it shows the fallback type. The wait that follows runs
        // the event loop, so the delayed redraw happens before the log is looked at.
        for (int i = 0; i < 4; ++i)
            emit ZData::WBQ::SWBQDataScan::instance()->signalProcessedScanChannelData(EWBQScanChannels::S11);
        QVERIFY(QTest::qWaitFor([&] { return !fresh.isRedrawPending(); }, TestSupport::WbqChartViewsFixture::WAIT_MS));
        QVERIFY(log.texts(QtCriticalMsg).isEmpty());
    }

    // Loading again after an unload connects every signal once.
    void reloadConnectsOnce()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(view->unload());
        QVERIFY(view->load());
        // The second load without an unload between must succeed and do nothing more. If it
        // connected again, the restore would be logged twice and the spy would count two signals.
        QVERIFY(view->load());
        TestSupport::LogCapture log;
        ZCore::MSettings::instance()->requestImmediateRestore();
        QCOMPARE(log.count(QStringLiteral("ZWBQChartView [ UL ] >> ZChart::WBQ::ZWBQChartView::restoreSettings")), 1);
        QSignalSpy changed(view, &ZWBQChartView::signalConfigChangesApplied);
        emit view->getChartConfig()->signalConfigChanged(EWBQChartType::LOG_MAG);
        QCOMPARE(changed.count(), 1);
    }

    // Slices that arrive within one frame share one replace of the series.
    void slicesWithinAFrameShareOneRedraw()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QSignalSpy replaced(view->getLiveSeries(), &QtCharts::QXYSeries::pointsReplaced);
        for (int i = 0; i < 20; ++i)
            emit ZData::WBQ::SWBQDataScan::instance()->signalProcessedScanChannelData(EWBQScanChannels::S11);
        // Checked before the event loop runs again: the first slice may be drawn at once, the
        // remaining ones have to wait.
        QVERIFY(replaced.count() <= 1);
        QVERIFY(view->isRedrawPending());
        QVERIFY(_fixture->waitForRedraws());
        // At most two replaces for 20 slices: one that may have come at once and one for all the
        // rest.
        QVERIFY(replaced.count() >= 1 && replaced.count() <= 2);
        QCOMPARE(view->getLiveSeries()->count(), N);
    }

    // Four views on both channels: the data scan sweeps both, and every
    // view draws its own channel.
    void fourViewsOnBothChannels()
    {
        ZWBQChartView* ul = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZWBQChartView* ur = _fixture->addView(1, EWBQScanChannels::S21, EWBQChartType::LOG_MAG);
        ZWBQChartView* bl = _fixture->addView(2, EWBQScanChannels::S11, EWBQChartType::SMITH);
        ZWBQChartView* br = _fixture->addView(3, EWBQScanChannels::S21, EWBQChartType::GROUP_DELAY);
        // A value of 0 means both channels are scanned, 1 and 2 stand for S11 and S21 alone.
        QCOMPARE(ZData::WBQ::SWBQDataScan::instance()->getActiveScanChannel(), quint16(0));
        QVERIFY(_fixture->sweepOnce());
        checkFrequencyPoints(ul, EWBQChartType::LOG_MAG);
        checkCircularPoints(bl);
        checkFrequencyPoints(br, EWBQChartType::GROUP_DELAY);
        const QVector<QPointF> s21 = ur->getLiveSeries()->pointsVector();
        QCOMPARE(s21.size(), N);
        // Checked by hand because checkFrequencyPoints() would expect S11 values for a log
        // magnitude chart.
        QVERIFY(qAbs(s21.first().y() - 20 * std::log10(std::abs(_fixture->sweep()->expectedS21(pointHz(0))))) < 1e-4);
        // An S11 view stays as it was while only S21 is scanned.
        ul->setSwitched(false);
        bl->setSwitched(false);
        // With both S11 views off only the two S21 views are left, so the data scan drops S11 by
        // itself.
        QCOMPARE(ZData::WBQ::SWBQDataScan::instance()->getActiveScanChannel(), quint16(2));
        ul->setSwitched(true);
        ul->getLiveSeries()->clear();
        // Switching the first view on makes S11 wanted again, so S21 alone is set by hand. The
        // series was emptied before, and a redraw of this view would show up as new points.
        ZData::WBQ::SWBQDataScan::instance()->setActiveScanChannel(EWBQScanChannels::S21);
        emit ZData::WBQ::SWBQDataScan::instance()->signalProcessedScanChannelData(EWBQScanChannels::S21);
        QCOMPARE(ul->getLiveSeries()->count(), 0);
    }

    void chartTypeChecks()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S21, EWBQChartType::LIN_PHASE);
        QSignalSpy changed(view, &ZWBQChartView::signalChangedChartType);
        TestSupport::LogCapture log;
        // The Smith chart is not offered for S21, so the view keeps its type and writes a warning.
        view->setChartType(EWBQChartType::SMITH);
        QCOMPARE(view->getChartType(), EWBQChartType::LIN_PHASE);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("somehow managed to set incorrect chart type 'Smith' for given scan channel: S21")));
        view->setChartType(EWBQChartType::LIN_PHASE);
        // Covers both calls before it: neither the refused type nor setting the present one again
        // may send the signal.
        QCOMPARE(changed.count(), 0);
        view->setChartType(EWBQChartType::END);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("( new_type >= EWBQChartType( 0 ) ) && ( new_type < EWBQChartType::END )")));
        view->setChartType(EWBQChartType::GROUP_DELAY);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(view->chart()->title(), QStringLiteral("Group delay (S21)"));
        QCOMPARE(view->getYAxis()->titleText(), QStringLiteral("Time (ns)"));
        view->setScanChannel(EWBQScanChannels(0));
        // Channels out of range are brought to the nearest valid one, so 0 becomes 1 and 5 becomes
        // 2.
        QCOMPARE(view->getScanChannel(), quint16(1));
        view->setScanChannel(EWBQScanChannels(5));
        QCOMPARE(view->getScanChannel(), quint16(2));
    }

    // A view the grid hid and that is then unloaded leaves the count once.
    void hiddenViewUnloadsWithoutCountingTwice()
    {
        ZData::WBQ::DS::WBQScanChannelCounter* counter = ZData::WBQ::SWBQDataScan::instance()->getScanChannelCounter();
        // The count is compared with its value at the start, so the test does not depend on what
        // is counted already.
        const quint32 before = counter->getTotalUsage();
        ZWBQChartView* view = _fixture->addView(2, EWBQScanChannels::S21, EWBQChartType::LIN_MAG);
        QCOMPARE(counter->getTotalUsage(), before + 1);
        view->setSwitched(false);
        QCOMPARE(counter->getTotalUsage(), before);
        TestSupport::LogCapture log;
        QVERIFY(view->unload());
        // Switching off has already taken the view out of the count. A second removal by the
        // unload would lower the number again or make the counter log a message.
        QCOMPARE(counter->getTotalUsage(), before);
        QVERIFY(!log.contains(QStringLiteral("WBQScanChannelCounter @")));
    }

    void freshViewIsNotCounted()
    {
        ZData::WBQ::DS::WBQScanChannelCounter* counter = ZData::WBQ::SWBQDataScan::instance()->getScanChannelCounter();
        const quint32 before = counter->getTotalUsage();
        ZWBQChartView view;
        view.setChartArrange(1);
        // 0xFFFF stands for no channel chosen yet. Loading alone must not turn it into one that
        // the data scan would count.
        QCOMPARE(view.getScanChannel(), quint16(0xFFFF));
        QVERIFY(view.load());
        QCOMPARE(counter->getTotalUsage(), before);
        QVERIFY(view.unload());
    }

    // A zero span (CW) takes a DTF view to its channel's first chart type;
    // on other charts the points still rise by 1e-9 MHz each.
    void zeroSpan()
    {
        ZWBQChartView* dtf = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::DTF);
        ZWBQChartView* mag = _fixture->addView(1, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        // The views are added first, so they go through the change to a zero span while they are
        // switched on.
        range->setSpan(ZCore::TFrequency(0.0), true);
        QVERIFY(range->isZeroSpan());
        QCOMPARE(dtf->getChartType(), EWBQChartType::SMITH);
        QCOMPARE(mag->getChartType(), EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        const QVector<QPointF> points = mag->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), N);
        // All points share one frequency, so the difference between neighbours is the added offset
        // alone. This is where the 1e-9 MHz per point is really measured, to a tenth of its size.
        for (int i = 1; i < points.size(); ++i)
            QVERIFY(qAbs(points[i].x() - points[i - 1].x() - 1e-9) < 1e-10);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below its
// definition for the meta-object code to be built.
TESSALY_TEST_CLASS(TestWBQChartView)
#include "tst_WBQChartView.moc"
