/*
 * Checks the arithmetic that links axis values, point indices and axis fractions, using plain
 * numbers and no chart or config. Frequency and DTF axes have separate conversions because they
 * space their points differently: the frequency span is divided by count - 1, the DTF extent by
 * count. Out-of-range input and empty or zero-width axes must still give an index from 0 upwards,
 * never a division by zero.
 */
#include "charts/WBQ/mark_move/WBQMarkAxisMath.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace A = ZChart::WBQ::MarkMove::AxisMath;

class TestWBQMarkAxisMath : public QObject {
    Q_OBJECT

private slots:
    // The index is (value - lo) / (hi - lo) * (count - 1), rounded and then held within the
    // series: 137.2 gives 37.2 and so 37.
    void frequencyValueToIndex_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        // 101 points from 100 to 200 MHz: one point per MHz.
        QTest::newRow("start") << 100.0 << 100.0 << 200.0 << 101 << 0;
        QTest::newRow("inside") << 137.2 << 100.0 << 200.0 << 101 << 37;
        QTest::newRow("half rounds up") << 137.5 << 100.0 << 200.0 << 101 << 38;
        QTest::newRow("stop") << 200.0 << 100.0 << 200.0 << 101 << 100;
        QTest::newRow("above range") << 5000.0 << 100.0 << 200.0 << 101 << 100;
        QTest::newRow("below range") << 1.0 << 100.0 << 200.0 << 101 << 0;
        // With one point the divisor count - 1 is zero, so this row and the next need an answer
        // that does not come from the step.
        QTest::newRow("one point") << 150.0 << 100.0 << 200.0 << 1 << 0;
        QTest::newRow("one point, no span") << 100.0 << 100.0 << 100.0 << 1 << 0;
        QTest::newRow("no point") << 150.0 << 100.0 << 200.0 << 0 << 0;
        QTest::newRow("zero span") << 100.0 << 100.0 << 100.0 << 11 << 0;
        // NaN passes through ordinary range comparisons and has no defined conversion to int, so
        // it needs a definite result, index 0.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 100.0 << 200.0 << 101 << 0;
    }

    void frequencyValueToIndex()
    {
        QFETCH(double, value);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(A::freqValueToIndex(value, lo, hi, count), expected);
    }

    // The index is value / hi * count here, as the lower end is fixed at 0 by the test.
    void dtfValueToIndex_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        // The full extent is divided by the number of points, not by one less.
        QTest::newRow("1024 points") << 500.0 << 1024.0 << 1024 << 500;
        QTest::newRow("quarter") << 256.0 << 1024.0 << 1024 << 256;
        // The end value works out to 1024 * 1024 / 1024 = 1024, one past the last point, and is
        // held at 1023.
        QTest::newRow("end") << 1024.0 << 1024.0 << 1024 << 1023;
        QTest::newRow("zero extent") << 0.0 << 0.0 << 1024 << 0;
        QTest::newRow("zero extent, value above") << 3.0 << 0.0 << 1024 << 0;
        QTest::newRow("no point") << 3.0 << 10.0 << 0 << 0;
    }

    void dtfValueToIndex()
    {
        QFETCH(double, value);
        QFETCH(double, hi);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(A::dtfValueToIndex(value, 0.0, hi, count), expected);
    }

    void dtfSeriesLength()
    {
        // The series length is rounded up to a power of two. A length that already is one stays as
        // it is and is not doubled.
        QCOMPARE(A::dtfPointCount(1000), 1024);
        QCOMPARE(A::dtfPointCount(1024), 1024);
        // 1000 scan points: the step is the extent over 1024.
        QCOMPARE(A::dtfValueToIndex(100.0, 0.0, 1024.0, A::dtfPointCount(1000)), 100);
    }

    // An empty series also yields 0, which is not a valid index into it, so the caller has to
    // check the count before using the result.
    void clampIndex()
    {
        QCOMPARE(A::clampIndex(5, 10), 5);
        QCOMPARE(A::clampIndex(10, 10), 9);
        QCOMPARE(A::clampIndex(-3, 10), 0);
        QCOMPARE(A::clampIndex(4, 0), 0);
    }

    // The last two arguments are the start and the width of the axis, not its two ends: (125 -
    // 100) / 100 = 0.25. The third check goes there and back and must return the value it began
    // with.
    void axisFractionRoundTrip()
    {
        QCOMPARE(A::valueToAxisFraction(125.0, 100.0, 100.0), 0.25);
        QCOMPARE(A::axisFractionToValue(0.25, 100.0, 100.0), 125.0);
        QCOMPARE(A::axisFractionToValue(A::valueToAxisFraction(173.0, 100.0, 100.0), 100.0, 100.0), 173.0);
    }

    void visibleArea_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("visible");
        // x 100..200 and y -10..10 with 0.5 % margins: 0.5 in x, 0.1 in y.
        QTest::newRow("inside") << QPointF(150, 0) << true;
        QTest::newRow("just left, within margin") << QPointF(99.6, 0) << true;
        QTest::newRow("left, beyond margin") << QPointF(99.4, 0) << false;
        QTest::newRow("right edge of margin") << QPointF(200.5, 0) << true;
        QTest::newRow("above, within margin") << QPointF(150, 10.09) << true;
        QTest::newRow("below, beyond margin") << QPointF(150, -10.2) << false;
    }

    // The margins are fractions of each axis's own span, so the same 0.005 allows 0.5 in x but 0.1
    // in y. A point exactly on the outer edge, 200.5, still counts as visible.
    void visibleArea()
    {
        QFETCH(QPointF, p);
        QFETCH(bool, visible);
        QCOMPARE(A::isInVisibleArea(p, 100.0, 200.0, -10.0, 10.0, 0.005, 0.005), visible);
    }
};

TESSALY_TEST_CLASS(TestWBQMarkAxisMath)
#include "tst_WBQMarkAxisMath.moc"
