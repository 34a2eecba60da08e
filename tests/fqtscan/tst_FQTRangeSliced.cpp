/*
 * Checks how a frequency range is corrected at its edges and cut into the slices of a sweep. The
 * tests build a range of their own, mostly set up through applyRange(), and then read back its
 * edges or the slices that nextSlice() hands out one after the other. Slicing keeps a position
 * inside the range, so the order of the calls matters: the end of one slice is the start of the
 * next. The points per request belong to the class and not to a range, which is why cleanup() puts
 * them back after each test.
 */
#include "core/services/fqtest/ds/FQTRangeSliced.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZCore::TFrequency;
using ZData::FQT::DS::FQTRangeSliced;

namespace {

TFrequency mhz(double value)
{
    return TFrequency(value, TFrequency::MHz);
}

// Start and stop push each other, so start_mhz must not be above stop_mhz: the stop, set second,
// would move the start just given. In the right order, a stop that was pushed up by the new start
// is corrected by the next call.
void applyRange(FQTRangeSliced& range, double start_mhz, double stop_mhz, quint32 points)
{
    range.setStart(mhz(start_mhz), false);
    range.setStop(mhz(stop_mhz), false);
    range.setPoints(points, true);
}

} // namespace

class TestFQTRangeSliced : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this after every data row as well. Without it a request size set by one row
    // would reach the tests that run after it.
    void cleanup() { FQTRangeSliced::setPointsPerRequest(40); }

    void limits()
    {
        FQTRangeSliced range;
        TFrequency lo(0.0), hi(0.0);
        range.getFrequencyLimits(lo, hi);
        QCOMPARE(lo.hz(), 1e6);
        QCOMPARE(hi.hz(), 8.8e9);
        range.getSpanLimits(lo, hi);
        // The widest span runs from limit to limit: 8800 - 1 = 8799 MHz.
        QCOMPARE(hi.hz(), 8799e6);
    }

    void ranges_data()
    {
        // All values are in MHz. The first two set up the range, then op names the edge that is
        // moved to value.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("want_start");
        QTest::addColumn<double>("want_stop");

        // The old span of 200 would carry the stop to 8900, so it is cut to 8800 and the span
        // shrinks to 100.
        QTest::newRow("start above stop keeps the span, cut at the maximum")
            << 1000.0 << 1200.0 << "start" << 8700.0 << 8700.0 << 8800.0;
        QTest::newRow("start above stop inside the limits") << 1000.0 << 2000.0 << "start" << 3000.0 << 3000.0
                                                             << 4000.0;
        // The raised start is still below the stop, so the stop keeps its place.
        QTest::newRow("start below the minimum") << 1000.0 << 2000.0 << "start" << 0.0 << 1.0 << 2000.0;
        // The span is 1000, so the start goes to 2500 - 1000 = 1500.
        QTest::newRow("stop below start moves the start down by the span")
            << 3000.0 << 4000.0 << "stop" << 2500.0 << 1500.0 << 2500.0;
        // 500 - 1000 would be negative, so the start ends at 1 and the span shrinks to 499.
        QTest::newRow("stop below start never below the minimum")
            << 1000.0 << 2000.0 << "stop" << 500.0 << 1.0 << 500.0;
        QTest::newRow("stop above the maximum") << 1000.0 << 2000.0 << "stop" << 9000.0 << 1000.0 << 8800.0;
    }

    void ranges()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(QString, op);
        QFETCH(double, value);
        QFETCH(double, want_start);
        QFETCH(double, want_stop);
        FQTRangeSliced range;
        applyRange(range, start, stop, 101);
        if (op == "start")
            range.setStart(mhz(value), true);
        else
            range.setStop(mhz(value), true);
        QCOMPARE(range.getStart().hz(), want_start * 1e6);
        QCOMPARE(range.getStop().hz(), want_stop * 1e6);
        // Span and centre must follow the corrected edges, not the ones asked for: 8700 to 8800
        // gives 100 and 8750 MHz.
        QCOMPARE(range.getSpan().hz(), (want_stop - want_start) * 1e6);
        QCOMPARE(range.getCenter().hz(), (want_start + want_stop) / 2 * 1e6);
    }

    void fewPointsAndZeroSpan_data()
    {
        QTest::addColumn<quint32>("points");
        QTest::newRow("0") << 0u;
        QTest::newRow("1") << 1u;
        QTest::newRow("2") << 2u;
    }

    void fewPointsAndZeroSpan()
    {
        QFETCH(quint32, points);
        FQTRangeSliced range;
        applyRange(range, 100, 100, points);
        // A sweep has at least two points; 0 and 1 are raised to 2.
        QCOMPARE(range.getPoints(), 2u);
        // Even a zero span leaves a step above zero.
        QCOMPARE(range.getStep().hz(), 0.001);
        const QVector<quint64> slice = range.nextSlice();
        // Slices hold whole hertz, so a second point 0.001 Hz further on is the same number again.
        QCOMPARE(slice, (QVector<quint64>{100000000, 100000000}));
    }

    // Slice starts and lengths of one sweep, then the start of the next.
    void slicing_data()
    {
        QTest::addColumn<quint32>("points");
        QTest::addColumn<int>("per_request");
        QTest::addColumn<int>("slices");
        QTest::addColumn<int>("last_start");
        QTest::addColumn<int>("last_length");

        QTest::newRow("1000 by 40") << 1000u << 40 << 25 << 960 << 40;
        // 24 full slices cover 24 * 41 = 984 points, which leaves 16 for the last one.
        QTest::newRow("1000 by 41") << 1000u << 41 << 25 << 984 << 16;
        QTest::newRow("request above the points: one slice") << 30u << 41 << 1 << 0 << 30;
        QTest::newRow("request of 0 sweeps by 1") << 3u << 0 << 3 << 2 << 1;
        // 500 is cut to 41, so the slices start at 0, 41 and 82, and 18 points are left.
        QTest::newRow("request above 41 sweeps by 41") << 100u << 500 << 3 << 82 << 18;
    }

    void slicing()
    {
        QFETCH(quint32, points);
        QFETCH(int, per_request);
        QFETCH(int, slices);
        QFETCH(int, last_start);
        QFETCH(int, last_length);
        FQTRangeSliced::setPointsPerRequest(quint16(per_request));
        FQTRangeSliced range;
        applyRange(range, 1, 1000, points);
        // Attached after the range is set up, so it counts only what the slicing below emits.
        QSignalSpy ends(&range, &FQTRangeSliced::signalReachedEnd);
        QVector<quint64> all;
        for (int k = 0; k < slices; ++k) {
            // The end may be reported by the last slice only, not by one before it.
            QVERIFY2(!range.isReachedEnd(), qPrintable(QString("slice %1").arg(k)));
            const QVector<quint64> slice = range.nextSlice();
            // Each slice must start where the ones before it ended, with no gap and no point sent
            // twice.
            QCOMPARE(int(range.getLastSliceStart()), all.size());
            all += slice;
        }
        QCOMPARE(range.isReachedEnd(), true);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(int(range.getLastSliceStart()), last_start);
        QCOMPARE(range.getLastSlice().size(), last_length);
        QCOMPARE(all.size(), int(points));
        const double step = range.getStep().hz();
        // The step can have a fraction of a hertz while the points are whole, hence the tolerance
        // of 1 Hz.
        for (int i = 0; i < all.size(); ++i)
            QVERIFY2(qAbs(double(all.at(i)) - (1e6 + i * step)) <= 1.0, qPrintable(QString("point %1").arg(i)));
        // The sweep starts again at point 0.
        range.nextSlice();
        QCOMPARE(range.getLastSliceStart(), 0u);
    }

    // The value is shared: a change reaches a slicer that already sliced.
    void pointsPerRequestIsClassWide()
    {
        FQTRangeSliced::setPointsPerRequest(10);
        FQTRangeSliced range;
        applyRange(range, 1, 1000, 100);
        QCOMPARE(range.nextSlice().size(), 10);
        FQTRangeSliced::setPointsPerRequest(25);
        QCOMPARE(FQTRangeSliced::getPointsPerRequest(), quint16(25));
        QCOMPARE(range.nextSlice().size(), 25);
        // The position counts points, not slices: the second slice starts after the 10 points of
        // the first, whatever its own length is.
        QCOMPARE(range.getLastSliceStart(), 10u);
    }

    // 100 points by 40 give slices at 0, 40 and 80, the last with 20 points. Going back after the
    // third one must clear the end mark and return to 80, not to 0 where the next sweep would
    // begin.
    void revertAfterWrapRepeatsTheLastSlice()
    {
        FQTRangeSliced::setPointsPerRequest(40);
        FQTRangeSliced range;
        applyRange(range, 1, 1000, 100);
        range.nextSlice();
        range.nextSlice();
        const QVector<quint64> last = range.nextSlice();
        QVERIFY(range.isReachedEnd());
        range.revertToLastPoint();
        QVERIFY(!range.isReachedEnd());
        // Going back also drops the last slice, so it can't be read again until nextSlice() has
        // been called.
        QVERIFY(range.getLastSlice().isEmpty());
        QCOMPARE(range.nextSlice(), last);
        QCOMPARE(range.getLastSliceStart(), 80u);
        QVERIFY(range.isReachedEnd());
    }
};

TESSALY_TEST_CLASS(TestFQTRangeSliced)
#include "tst_FQTRangeSliced.moc"
