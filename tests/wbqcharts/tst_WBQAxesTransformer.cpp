/*
 * Checks the arithmetic that turns chart settings and plotted data into axis limits and titles.
 * The functions under test are called without an object and hand the limits back through reference
 * arguments, so each test passes in its own pair of doubles. The grid, SWR and fitting cases come
 * from data tables, and no state passes from one test to another.
 */
#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <limits>

using ZChart::WBQ::WBQChartAxesTransformer;
using A = WBQChartAxesTransformer;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

QVector<QPointF> series(const QVector<double>& ys)
{
    QVector<QPointF> points;
    // The x of each point is the number of points already stored, so 3, 8, 5 becomes (0, 3), (1,
    // 8), (2, 5).
    for (double y : ys)
        points << QPointF(points.size(), y);
    return points;
}

} // namespace

class TestWBQAxesTransformer : public QObject {
    Q_OBJECT

private slots:
    void frequencyAxis()
    {
        double lo = 0.0;
        double hi = 0.0;
        // The limits come back a million times smaller than the inputs, and the upper one carries
        // an extra 0.000001. QCOMPARE is fine enough to tell 3000.000001 from 3000, so dropping
        // that margin fails the test.
        A::frequencyRange(1e9, 3e9, 1000, lo, hi);
        QCOMPARE(lo, 1000.0);
        QCOMPARE(hi, 3000.000001);
    }

    void gridAxes_data()
    {
        QTest::addColumn<double>("ref");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        // Seven ticks make six intervals, three on each side of the reference: -40 - 3 * 20 = -100
        // and -40 + 3 * 20 = 20.
        QTest::newRow("log mag initial") << -40.0 << 20.0 << -100.0 << 20.0;
        QTest::newRow("log mag at 0") << 0.0 << 20.0 << -60.0 << 60.0;
        QTest::newRow("lin mag initial") << 0.4 << 0.2 << -0.2 << 1.0;
        QTest::newRow("phase initial") << 0.0 << 60.0 << -180.0 << 180.0;
    }
    void gridAxes()
    {
        QFETCH(double, ref);
        QFETCH(double, step);
        QFETCH(double, lo);
        QFETCH(double, hi);
        double low = 0.0;
        double high = 0.0;
        A::gridRange(ref, step, 7, low, high);
        // An absolute tolerance is used because steps such as 0.2 have no exact binary form, so
        // 0.4 - 3 * 0.2 may miss -0.2 by a rounding error.
        QVERIFY(qAbs(low - lo) < 1e-12);
        QVERIFY(qAbs(high - hi) < 1e-12);
    }

    void swrAxis_data()
    {
        QTest::addColumn<double>("ref");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("newRef");
        QTest::newRow("initial") << 6.0 << 2.0 << 1.0 << 13.0 << 7.0;
        // Centred on 2 the axis would start at 2 - 3 * 2 = -4, but an SWR is at least 1. The axis
        // starts at 1 instead, ends at 1 + 6 * 2 = 13, and the reference moves to the new middle,
        // 7.
        QTest::newRow("reference 2") << 2.0 << 2.0 << 1.0 << 13.0 << 7.0;
        // Here 20 - 3 * 1 = 17 is already above 1, so the reference stays where it was.
        QTest::newRow("high reference") << 20.0 << 1.0 << 17.0 << 23.0 << 20.0;
    }
    void swrAxis()
    {
        QFETCH(double, ref);
        QFETCH(double, step);
        double lo = 0.0;
        double hi = 0.0;
        const double new_ref = A::swrRange(ref, step, 7, lo, hi);
        QTEST(lo, "lo");
        QTEST(hi, "hi");
        QTEST(new_ref, "newRef");
    }

    void fitting_data()
    {
        QTest::addColumn<QVector<double>>("ys");
        QTest::addColumn<bool>("fitted");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        // The largest value is -100, yet the upper limit is 0: the fit of this negative series
        // reaches up to zero.
        QTest::newRow("unwrapped phase") << QVector<double>{-100, -3000, -1500} << true << -3000.0 << 0.0;
        QTest::newRow("constant 0.5") << QVector<double>{0.5, 0.5} << true << -1.0 << 0.0;
        QTest::newRow("constant -2") << QVector<double>{-2, -2} << true << -2.0 << 0.0;
        QTest::newRow("positive") << QVector<double>{3, 8, 5} << true << 3.0 << 8.0;
        QTest::newRow("empty") << QVector<double>{} << false << 0.0 << 0.0;
        // Impedance at |S| = 1 is not finite; the rest still fits.
        QTest::newRow("infinity ignored") << QVector<double>{12, kInf, 40, -kInf} << true << 12.0 << 40.0;
        QTest::newRow("nan ignored") << QVector<double>{std::nan(""), -7, 9} << true << -7.0 << 9.0;
        // With no finite value the result is false, just as for an empty series, and both limits
        // read 0.
        QTest::newRow("nothing finite") << QVector<double>{std::nan(""), kInf} << false << 0.0 << 0.0;
    }
    void fitting()
    {
        QFETCH(QVector<double>, ys);
        double lo = 0.0;
        double hi = 0.0;
        QTEST(A::fitRange(series(ys), lo, hi), "fitted");
        QTEST(lo, "lo");
        QTEST(hi, "hi");
    }

    void titles()
    {
        QCOMPARE(A::title(QStringLiteral("Level"), QStringLiteral("dB")), QStringLiteral("Level (dB)"));
    }
};

TESSALY_TEST_CLASS(TestWBQAxesTransformer)
#include "tst_WBQAxesTransformer.moc"
