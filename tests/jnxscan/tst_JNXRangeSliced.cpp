/*
 * Tests the frequency range by itself, without a device or an event loop. Start, stop, center,
 * span and point count are pushed against their limits, and the sweep is then taken slice by slice
 * through nextSlice(). The range keeps a position that nextSlice() moves on, revertToLastPoint()
 * takes back and a rewind resets, so the order of calls within a test matters. The last test fixes
 * which signals a change sends and in what order.
 */
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZCore::TFrequency;
using ZData::JNX::DS::JNXRangeSliced;

namespace {

TFrequency mhz(double value)
{
    return TFrequency(value, TFrequency::MHz);
}

// Start and stop are set quietly and only the last call announces the change. The start goes first
// because setStart may move the stop to keep the span, and setStop then puts it in place. This
// needs a stop not below the start; otherwise setStop would move the start again.
void applyRange(JNXRangeSliced& range, double start_mhz, double stop_mhz, quint32 points)
{
    range.setStart(mhz(start_mhz), false);
    range.setStop(mhz(stop_mhz), false);
    range.setPoints(points, true);
}

} // namespace

class TestJNXRangeSliced : public QObject {
    Q_OBJECT

private slots:
    void limitsAndSliceLengthFromConstruction()
    {
        JNXRangeSliced range;
        TFrequency lo(0.0), hi(0.0);
        range.getFrequencyLimits(lo, hi);
        QCOMPARE(lo.hz(), 1e6);
        QCOMPARE(hi.hz(), 6200e6);
        range.getSpanLimits(lo, hi);
        // The widest span is the distance between the limits: 6200 - 1 = 6199 MHz.
        QCOMPARE(hi.hz(), 6199e6);
        // No request ever asks for more than 124 points, start-up or not.
        QCOMPARE(range.getSliceLength(), quint16(124));
        applyRange(range, 1000, 3000, 1000);
        // 1000 / 124 is a little over 8, and the rest takes a slice of its own.
        QCOMPARE(range.getSlicesCount(), quint16(9));
        QCOMPARE(range.nextSlice().size(), 124);
    }

    void ranges_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("want_start");
        QTest::addColumn<double>("want_stop");
        QTest::addColumn<double>("want_span");

        // The span of 1000 would put the stop at 7000; it is cut to 6200, which leaves a span of
        // 200.
        QTest::newRow("start above stop keeps the span, cut at the maximum")
            << 1000.0 << 2000.0 << "start" << 6000.0 << 6000.0 << 6200.0 << 200.0;
        QTest::newRow("start above stop inside the limits")
            << 1000.0 << 2000.0 << "start" << 3000.0 << 3000.0 << 4000.0 << 1000.0;
        QTest::newRow("start below the minimum") << 1000.0 << 2000.0 << "start" << 0.0 << 1.0 << 2000.0 << 1999.0;
        // Keeping the span of 1000 would put the start at -500, so it is held at 1.
        QTest::newRow("stop below start never below the minimum")
            << 1000.0 << 2000.0 << "stop" << 500.0 << 1.0 << 500.0 << 499.0;
        QTest::newRow("stop above the maximum") << 1000.0 << 2000.0 << "stop" << 9000.0 << 1000.0 << 6200.0 << 5200.0;
        // The center is kept and the span gives way: there is room for 99 below 100, so 99 is used
        // on both sides, from 1 to 199.
        QTest::newRow("center near the minimum shrinks the span")
            << 1000.0 << 2000.0 << "center" << 100.0 << 1.0 << 199.0 << 198.0;
        // The same at the upper end: 200 of room above 6000 gives 5800 to 6200.
        QTest::newRow("center near the maximum shrinks the span")
            << 1000.0 << 2000.0 << "center" << 6000.0 << 5800.0 << 6200.0 << 400.0;
        QTest::newRow("span above the maximum span") << 1000.0 << 2000.0 << "span" << 9000.0 << 1.0 << 6200.0 << 6199.0;
        // Here the span is kept and the center gives way: 1000 around 150 would start at -350, so
        // the range is moved up to 1 to 1001.
        QTest::newRow("span moves the center") << 100.0 << 200.0 << "span" << 1000.0 << 1.0 << 1001.0 << 1000.0;
    }

    void ranges()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(QString, op);
        QFETCH(double, value);
        JNXRangeSliced range;
        applyRange(range, start, stop, 101);
        // An op that matches none of the names is taken as span, so a new row has to spell its op
        // exactly.
        if (op == "start")
            range.setStart(mhz(value), true);
        else if (op == "stop")
            range.setStop(mhz(value), true);
        else if (op == "center")
            range.setCenter(mhz(value), true);
        else
            range.setSpan(mhz(value), true);
        QTEST(range.getStart().mhz(), "want_start");
        QTEST(range.getStop().mhz(), "want_stop");
        QTEST(range.getSpan().mhz(), "want_span");
    }

    // At least two points are held, because the spacing is the span divided by the points less
    // one. The upper bound is 1000, although nine slices of 124 could hold 1116.
    void pointsAreHeldToWhatThePassesHold_data()
    {
        QTest::addColumn<quint32>("asked");
        QTest::addColumn<quint32>("held");
        QTest::newRow("0") << 0u << 2u;
        QTest::newRow("1") << 1u << 2u;
        QTest::newRow("2") << 2u << 2u;
        QTest::newRow("1000") << 1000u << 1000u;
        QTest::newRow("1001") << 1001u << 1000u;
        QTest::newRow("huge") << 4000000000u << 1000u;
    }

    void pointsAreHeldToWhatThePassesHold()
    {
        QFETCH(quint32, asked);
        JNXRangeSliced range;
        applyRange(range, 1000, 3000, asked);
        QTEST(range.getPoints(), "held");
        QVector<quint64> all;
        range.getFrequencies(all);
        // The frequency list must follow the held count, not the asked one; for the last row that
        // is 1000 entries instead of 4000000000.
        QCOMPARE(quint32(all.size()), range.getPoints());
    }

    void slicesOfOneSweep()
    {
        JNXRangeSliced range;
        applyRange(range, 1000, 3000, 1000);
        range.updateSliceLength();
        QSignalSpy reached(&range, &JNXRangeSliced::signalReachedEnd);
        QVector<quint64> all;
        range.getFrequencies(all);
        QVector<quint64> joined;
        for (int k = 0; k < 9; ++k) {
            // Asked before each slice is taken, so the end may be reported only after the ninth.
            QCOMPARE(range.isReachedEnd(), false);
            const QVector<quint64> slice = range.nextSlice();
            QCOMPARE(slice.size(), k < 8 ? 124 : 8);
            // The starts run 0, 124, 248 and so on up to 992 for the last slice of 8.
            QCOMPARE(range.getLastSliceStart(), quint32(124 * k));
            joined += slice;
        }
        QCOMPARE(joined, all);
        QCOMPARE(all.first(), quint64(1000000000));
        // The exact value is 1002002002.002 Hz; frequencies are handed out in whole hertz.
        QCOMPARE(all.at(1), quint64(1002002002));
        QCOMPARE(all.last(), quint64(3000000000));
        QCOMPARE(reached.count(), 1);
        QVERIFY(range.isReachedEnd());
        // Wrapped: the next slice starts the sweep again; reached end stays.
        QCOMPARE(range.nextSlice().first(), quint64(1000000000));
        QVERIFY(range.isReachedEnd());
    }

    // Two slices move the position to 248, and the revert takes it back to 124. The last slice is
    // emptied as well, so a reply that is still on its way has nothing left to match.
    void revertHandsOutTheSameSliceAgain()
    {
        JNXRangeSliced range;
        applyRange(range, 1000, 3000, 1000);
        range.nextSlice();
        const QVector<quint64> second = range.nextSlice();
        TestSupport::LogCapture log;
        range.revertToLastPoint();
        QVERIFY(log.contains(QtWarningMsg, "JNXRangeSliced >> reverting from point index: 248 to last point index: 124"));
        QVERIFY(range.getLastSlice().isEmpty());
        QCOMPARE(range.nextSlice(), second);
    }

    void zeroSpanGivesTheMinimumStep()
    {
        JNXRangeSliced range;
        applyRange(range, 1000, 1000, 10);
        QVERIFY(range.isZeroSpan());
        // The step is held at 0.001 Hz instead of 0. Ten points then spread over 0.009 Hz, which
        // vanishes in whole hertz, so they all come out equal.
        QCOMPARE(range.getStep().hz(), 0.001);
        for (quint64 f : range.nextSlice())
            QCOMPARE(f, quint64(1000000000));
    }

    void updatedComesBeforeRangeChanged()
    {
        JNXRangeSliced range;
        applyRange(range, 1000, 3000, 1000);
        range.nextSlice();
        // Set by hand, so that the check below proves that the change cleared it.
        range.setRangeDataReady(true);
        QStringList order;
        // Both lambdas run directly within the emitting call, so the list holds the true order of
        // emission.
        connect(&range, &JNXRangeSliced::signalUpdated, this, [&] { order << "updated"; });
        connect(&range, &JNXRangeSliced::signalRangeChanged, this, [&] { order << "changed"; });
        // Listeners get the cleared buffers first and the new range second, so that old points are
        // not shown against new limits.
        range.setStop(mhz(2000), true);
        QCOMPARE(order, (QStringList{"updated", "changed"}));
        QCOMPARE(range.getLastSliceStart(), 0u);
        QVERIFY(!range.isRangeDataReady());
        // A quiet change announces nothing.
        range.setStart(mhz(1500), false);
        QCOMPARE(order.size(), 2);
        // A rewind clears the buffers (updated) but no range change.
        range.rewind(true);
        QCOMPARE(order, (QStringList{"updated", "changed", "updated"}));
    }
};

TESSALY_TEST_CLASS(TestJNXRangeSliced)
#include "tst_JNXRangeSliced.moc"
