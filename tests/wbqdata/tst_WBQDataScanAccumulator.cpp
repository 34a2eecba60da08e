/*
 * Drives a ring of recent sweep passes that arrive in slices, and checks the averaged or raw sweep
 * read back after single slices and whole passes. The range tells the accumulator how many points
 * make a pass, so the tests set the point count before feeding slices. Until the averaging window
 * is full, a running pass stays out of the mean and counts when its last slice arrives; once the
 * window is full, each new slice replaces the oldest pass point by point. Further tests change
 * window, switch or suspension between slices, and hand over slices that overrun the point limit
 * or arrive without a range.
 */
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/ds/WBQDataScanAccumulator.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <memory>

using ZData::TScanPoint;
using ZData::WBQ::DS::WBQDataScanAccumulator;
using ZData::WBQ::DS::WBQRangeSliced;

using Values = QVector<std::complex<float>>;
// QTest passes table columns through QVariant, so the column type must be known to the meta-type
// system; the alias is what addColumn and QFETCH name below.
Q_DECLARE_METATYPE(Values)

namespace {

using Value = std::complex<float>;

// Frequencies are derived from the position so that moved points show.
quint64 frequencyAt(int position)
{
    // One kilohertz per position from 1 GHz: position 506 gives 1000506000 Hz, so a point stored
    // at a wrong index shows by its frequency even when all values are equal.
    return 1000000000ull + quint64(position) * 1000ull;
}

// The start argument shapes the frequencies and nothing else. Where the points are stored is
// decided by the start handed to addSlice, so callers that check frequencies must pass the same
// start to both.
QVector<TScanPoint> slice(int start, int n, Value value)
{
    QVector<TScanPoint> points(n);
    for (int i = 0; i < n; ++i) {
        points[i].frequency = frequencyAt(start + i);
        points[i].value = value;
    }
    return points;
}

// A sweep of 10 points arrives in slices of 4, 4 and 2.
const QVector<QPair<int, int>> TEN_POINT_SLICES{{0, 4}, {4, 4}, {8, 2}};

// qFuzzyCompare works relative to the smaller operand and so demands near equality around zero.
// Adding 1 to both sides gives small parts a usable tolerance, about 1e-5 for float.
bool sameValue(const Value& a, const Value& b)
{
    return qFuzzyCompare(a.real() + 1.0f, b.real() + 1.0f) && qFuzzyCompare(a.imag() + 1.0f, b.imag() + 1.0f);
}

QString text(const Value& v)
{
    return QStringLiteral("(%1, %2)").arg(double(v.real())).arg(double(v.imag()));
}

} // namespace

// A fresh range is made for every test and handed to the accumulator as a plain pointer. The
// accumulators are locals of the test functions, so they are gone before cleanup() drops the
// range.
class TestWBQDataScanAccumulator : public QObject {
    Q_OBJECT

    std::unique_ptr<WBQRangeSliced> _range;

    // Feeds one complete pass of constant value.
    static void feedPass(WBQDataScanAccumulator& acc, Value value)
    {
        // The last pair ends at point 10, the count set in init(), so each call completes exactly
        // one pass.
        for (const auto& s : TEN_POINT_SLICES)
            acc.addSlice(slice(s.first, s.second, value), quint16(s.first), quint16(s.second));
    }

private slots:
    void init()
    {
        _range.reset(new WBQRangeSliced);
        // Ten points match TEN_POINT_SLICES. Tests with another pass length call setPoints again
        // before they feed data.
        _range->setPoints(10, false);
    }

    void cleanup() { _range.reset(); }

    // "during" holds the result of each pass before its last slice; the last
    // slice completes the pass, which then counts at once ("completing").
    void averageOverPasses_data()
    {
        QTest::addColumn<bool>("window_first");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<quint16>("window");
        QTest::addColumn<Values>("passes");
        QTest::addColumn<Values>("during");
        QTest::addColumn<Values>("completing");

        const Value v1(1, -1), v2(3, 5), v3(7, 1), v4(-3, 9);
        const Values passes{v1, v2, v3, v4};
        // The profile restores the window before the switch; a page may
        // switch first.
        for (const bool window_first : {true, false}) {
            const char* order = window_first ? "window first" : "switch first";
            // With window 2 the second pass still reads v1 until its last slice, as one complete
            // pass is held. From the third pass on the ring is full: the first slice already gives
            // (v2 + v3) / 2, which is (5, 3), with v1 replaced.
            QTest::addRow("window 2, %s", order)
                << window_first << true << quint16(2) << passes
                << Values{v1, v1, (v2 + v3) / 2.0f, (v3 + v4) / 2.0f}
                << Values{v1, (v1 + v2) / 2.0f, (v2 + v3) / 2.0f, (v3 + v4) / 2.0f};
            // Window 3 takes one pass longer to fill. During pass 3 the mean is still (v1 + v2) /
            // 2 = (2, 2); its last slice brings v3 in, and pass 4 then replaces v1 from its first
            // slice.
            QTest::addRow("window 3, %s", order)
                << window_first << true << quint16(3) << passes
                << Values{v1, v1, (v1 + v2) / 2.0f, (v2 + v3 + v4) / 3.0f}
                << Values{v1, (v1 + v2) / 2.0f, (v1 + v2 + v3) / 3.0f, (v2 + v3 + v4) / 3.0f};
        }
        // A window of one holds nothing but the pass being written, so the result equals the raw
        // sweep, just as in the next row with averaging off.
        QTest::newRow("window 1 shows the last pass") << true << true << quint16(1) << passes << passes << passes;
        QTest::newRow("averaging off") << true << false << quint16(2) << passes << passes << passes;
    }

    void averageOverPasses()
    {
        QFETCH(bool, window_first);
        QFETCH(bool, enabled);
        QFETCH(quint16, window);
        QFETCH(Values, passes);
        QFETCH(Values, during);
        QFETCH(Values, completing);

        WBQDataScanAccumulator acc(_range.get());
        // The window is set on one side of the switch or the other, never on both, so both orders
        // must lead to the same result.
        if (window_first)
            acc.setTimeAvgWindowSize(window);
        acc.setTimeAvgEnabled(enabled);
        if (!window_first)
            acc.setTimeAvgWindowSize(window);
        for (int p = 0; p < passes.size(); ++p) {
            for (const auto& s : TEN_POINT_SLICES) {
                acc.addSlice(slice(s.first, s.second, passes.at(p)), quint16(s.first), quint16(s.second));
                const QVector<TScanPoint>& result = acc.getResultData();
                // In the first pass the result grows with the slices: 4, 8, then 10 points. Later
                // passes overwrite in place and the size stays 10.
                QCOMPARE(result.size(), p == 0 ? s.first + s.second : 10);
                const bool last_slice = s.first + s.second == 10;
                for (int i = 0; i < s.first + s.second; ++i) {
                    // Completing a pass does not touch points shown earlier. At the last slice,
                    // points 8 and 9 take the completed mean while points 0 to 7 keep the one
                    // computed when their own slice arrived.
                    const Value expected = last_slice && i >= s.first ? completing.at(p) : during.at(p);
                    QCOMPARE(result.at(i).frequency, frequencyAt(i));
                    QVERIFY2(sameValue(result.at(i).value, expected),
                             qPrintable(QStringLiteral("pass %1 point %2: %3, expected %4")
                                            .arg(p + 1)
                                            .arg(i)
                                            .arg(text(result.at(i).value), text(expected))));
                }
            }
        }
    }

    void fullRingOfHundredPasses()
    {
        // Two points make a pass, so the single slice in the loop both starts and completes it.
        _range->setPoints(2, false);
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(100);
        acc.setTimeAvgEnabled(true);
        for (int k = 1; k <= 250; ++k) {
            acc.addSlice(slice(0, 2, Value(float(k), float(-k))), 0, 2);
            // One slice is a whole pass: the average covers the last 100 passes.
            const int first = qMax(1, k - 99);
            // The mean of consecutive integers is the mean of the first and last. At k = 250 the
            // window covers 151 to 250, giving 200.5; at k = 1 it is 1. Running to 250 makes the
            // ring of 100 wrap twice.
            const float mean = float(first + k) / 2.0f;
            QVERIFY2(sameValue(acc.getResultData().at(1).value, Value(mean, -mean)),
                     qPrintable(QString::number(k)));
        }
    }

    void suspensionHidesTheAverage()
    {
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(2);
        acc.setTimeAvgEnabled(true);
        feedPass(acc, Value(2, 2));
        feedPass(acc, Value(4, 4));
        // The ring already holds 2 and 4, so this partial third pass replaces the 2 at points 0 to
        // 3: (4 + 8) / 2 = 6.
        acc.addSlice(slice(0, 4, Value(8, 8)), 0, 4);
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(6, 6)));

        // Suspending swaps the values shown to the raw last ones, without waiting for another
        // slice.
        acc.setSuspended(true);
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(8, 8)));
        // Storing and averaging go on while suspended.
        acc.addSlice(slice(4, 4, Value(10, 10)), 4, 4);
        QVERIFY(sameValue(acc.getResultData().at(4).value, Value(10, 10)));
        acc.setSuspended(false);
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(6, 6)));
        // This slice came in during suspension, yet its mean (4 + 10) / 2 = 7 is there on
        // resuming. A suspension that skipped the averaging would leave the old mean of 3 here.
        QVERIFY(sameValue(acc.getResultData().at(4).value, Value(7, 7)));
    }

    void switchingOffForgetsPasses()
    {
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(2);
        acc.setTimeAvgEnabled(true);
        feedPass(acc, Value(2, 0));
        feedPass(acc, Value(4, 0));
        // Switching off shows the raw last pass, 4, at once instead of the mean 3, and drops the
        // passes held for averaging.
        acc.setTimeAvgEnabled(false);
        QVERIFY(!acc.isTimeAvgEnabled());
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(4, 0)));

        acc.setTimeAvgEnabled(true);
        // Zero passes held: the raw sweep until one pass completes.
        acc.addSlice(slice(0, 4, Value(6, 0)), 0, 4);
        acc.addSlice(slice(4, 4, Value(6, 0)), 4, 4);
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(6, 0)));
        // This slice completes the first pass since the switch, so one pass with value 6 is now
        // held.
        acc.addSlice(slice(8, 2, Value(6, 0)), 8, 2);
        acc.addSlice(slice(0, 4, Value(10, 0)), 0, 4);
        // The running 10 is not shown, because a second pass counts on completion while the window
        // of 2 is not yet full. If the old 4 had survived the switch, a mean would appear here
        // instead of 6.
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(6, 0)));
        // Forgetting the passes does not shrink the sweep: all ten points stay readable while the
        // new pass is running.
        QCOMPARE(acc.getResultData().size(), 10);
    }

    void windowSizeIsClamped_data()
    {
        QTest::addColumn<quint16>("asked");
        QTest::addColumn<quint16>("stored");

        // The window is held within 1 to 100. Zero is raised to 1, which keeps the number of
        // averaged passes from being zero; 250 and the largest 16-bit value drop to 100.
        QTest::newRow("0") << quint16(0) << quint16(1);
        QTest::newRow("1") << quint16(1) << quint16(1);
        QTest::newRow("37") << quint16(37) << quint16(37);
        QTest::newRow("100") << quint16(100) << quint16(100);
        QTest::newRow("250") << quint16(250) << quint16(100);
        QTest::newRow("65535") << quint16(65535) << quint16(100);
    }

    void windowSizeIsClamped()
    {
        QFETCH(quint16, asked);
        QFETCH(quint16, stored);

        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(asked);
        QCOMPARE(acc.getTimeAvgWindowSize(), stored);
    }

    void shrinkingTheWindowRecomputes()
    {
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(5);
        acc.setTimeAvgEnabled(true);
        for (int k = 1; k <= 5; ++k)
            feedPass(acc, Value(float(k), 0));
        acc.setTimeAvgWindowSize(3);
        // No slice arrives between the new window size and this read, so the setter itself must
        // have recomputed all ten points.
        const QVector<TScanPoint>& result = acc.getResultData();
        QCOMPARE(result.size(), 10);
        for (const TScanPoint& point : result)
            QVERIFY(sameValue(point.value, Value(2, 0)));
    }

    void growingTheWindowAveragesHeldPasses()
    {
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(2);
        acc.setTimeAvgEnabled(true);
        feedPass(acc, Value(2, 0));
        feedPass(acc, Value(4, 0));
        // Two passes are held, and the mean divides by those two rather than by the new window of
        // four: (2 + 4) / 2 = 3.
        acc.setTimeAvgWindowSize(4);
        for (const TScanPoint& point : acc.getResultData())
            QVERIFY(sameValue(point.value, Value(3, 0)));
    }

    void growingTheWindowMidPassKeepsRealPasses()
    {
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(2);
        acc.setTimeAvgEnabled(true);
        feedPass(acc, Value(2, 0));
        feedPass(acc, Value(4, 0));
        // Half a pass replaces the oldest counted one.
        acc.addSlice(slice(0, 4, Value(8, 0)), 0, 4);
        acc.setTimeAvgWindowSize(4);
        const QVector<TScanPoint>& result = acc.getResultData();
        // Points 0 to 3 were already overwritten by the running pass, so they average 8 and 4. The
        // pass with value 2 no longer exists there.
        for (int i = 0; i < 4; ++i)
            QVERIFY(sameValue(result.at(i).value, Value(6, 0)));
        // The running pass has not reached points 4 to 9, so they still average the complete
        // passes 2 and 4.
        for (int i = 4; i < 10; ++i)
            QVERIFY(sameValue(result.at(i).value, Value(3, 0)));

        // These two slices finish the pass begun before the window grew. It must count as one real
        // pass, with no empty slots of the larger ring taken into the mean.
        acc.addSlice(slice(4, 4, Value(8, 0)), 4, 4);
        acc.addSlice(slice(8, 2, Value(8, 0)), 8, 2);
        feedPass(acc, Value(10, 0));
        // The next pass averages the three real passes held: 8, 4 and 10.
        acc.addSlice(slice(0, 4, Value(12, 0)), 0, 4);
        // The ring of four holds three complete passes, so the running 12 stays out: (8 + 4 + 10)
        // / 3 = 22 / 3.
        QVERIFY(sameValue(acc.getResultData().at(0).value, Value(22.0f / 3.0f, 0)));
    }

    // Every point of a slice averages its own values, whatever the slice's
    // length and start: each pass and point holds a value of its own.
    void everyPointAveragesItsOwnPasses_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("slice");
        QTest::addColumn<quint16>("window");
        QTest::addColumn<int>("passes");

        // In each row there are more passes than the window holds, so the oldest ones must drop
        // out of the mean.
        QTest::newRow("one-point slices") << 5 << 1 << quint16(3) << 4;
        QTest::newRow("slices of 15") << 47 << 15 << quint16(3) << 5;
        // The slice length divides the point count, 3 times 16 being 48. The rows around it end in
        // a short slice instead: 47 leaves 2 points after three slices of 15, and 60 leaves 9
        // after three of 17.
        QTest::newRow("slices of 16") << 48 << 16 << quint16(2) << 3;
        QTest::newRow("slices of 17") << 60 << 17 << quint16(4) << 6;
        // Eight slices of 124 cover 992 points and a ninth brings the last 8. With 103 passes in a
        // ring of 100, passes 0 to 2 are overwritten.
        QTest::newRow("124-point slices, full ring") << 1000 << 124 << quint16(100) << 103;
    }
    void everyPointAveragesItsOwnPasses()
    {
        QFETCH(int, points);
        QFETCH(int, slice);
        QFETCH(quint16, window);
        QFETCH(int, passes);

        _range->setPoints(quint32(points), false);
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(window);
        acc.setTimeAvgEnabled(true);
        // The real and imaginary parts mix pass and point differently, so mistaken indices do not
        // cancel out. Pass 1, point 0 gives (3, -1), while pass 0, point 3 gives (3, 3).
        const auto valueOf = [](int pass, int i) { return Value(float(pass * 3 + i), float(i % 7 - pass)); };
        for (int p = 0; p < passes; ++p) {
            for (int start = 0; start < points; start += slice) {
                const int n = std::min(slice, points - start);
                QVector<TScanPoint> values(n);
                for (int i = 0; i < n; ++i)
                    values[i] = TScanPoint{frequencyAt(start + i), valueOf(p, start + i)};
                acc.addSlice(values, quint16(start), quint16(n));
            }
        }
        // The last pass completed: the window's last passes count.
        const int counted = std::min<int>(window, passes);
        const QVector<TScanPoint>& result = acc.getResultData();
        QCOMPARE(result.size(), points);
        for (int i = 0; i < points; ++i) {
            Value sum;
            // With 103 passes and 100 counted, the reference sum runs from pass 3 to pass 102.
            for (int p = passes - counted; p < passes; ++p)
                sum += valueOf(p, i);
            const Value expected = sum / float(counted);
            QVERIFY2(sameValue(result.at(i).value, expected),
                     qPrintable(QStringLiteral("point %1: %2, expected %3")
                                    .arg(i)
                                    .arg(text(result.at(i).value), text(expected))));
        }
    }

    void clearedSweepGrowsFromTheSliceStart()
    {
        _range->setPoints(1000, false);
        WBQDataScanAccumulator acc(_range.get());
        acc.addSlice(slice(0, 253, Value(1, 1)), 0, 253);
        acc.clearData();
        QVERIFY(acc.getResultData().isEmpty());
        // After the clear, the first slice to arrive belongs to the middle of the sweep. The
        // result must reach to its end, 506 + 253 = 759 points.
        acc.addSlice(slice(506, 253, Value(5, 5)), 506, 253);
        const QVector<TScanPoint>& result = acc.getResultData();
        QCOMPARE(result.size(), 759);
        // Points ahead of the slice have no data yet and read as zero in frequency and value.
        QCOMPARE(result.at(505).frequency, quint64(0));
        QVERIFY(sameValue(result.at(505).value, Value(0, 0)));
        QCOMPARE(result.at(506).frequency, frequencyAt(506));
        QVERIFY(sameValue(result.at(758).value, Value(5, 5)));
    }

    void writesStayInsideTheRing_data()
    {
        QTest::addColumn<bool>("averaging");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("handed");
        QTest::addColumn<int>("stored");

        for (const bool averaging : {false, true}) {
            const char* mode = averaging ? "averaging" : "plain";
            // The stored count is the least of the count asked, the points handed over and the
            // room left below 1000, and not less than 0. Here 747 + 253 is exactly 1000, so the
            // slice fits whole.
            QTest::addRow("%s: last slice ends at the limit", mode) << averaging << 747 << 253 << 253 << 253;
            // Room is left for 1000 - 900 = 100 points; the other 153 are dropped.
            QTest::addRow("%s: slice crosses the limit", mode) << averaging << 900 << 253 << 253 << 100;
            QTest::addRow("%s: slice starts at the limit", mode) << averaging << 1000 << 10 << 10 << 0;
            // The sum of the two 16-bit arguments is 131070, which would wrap in 16 bits, so the
            // bounds check has to hold for the largest values too.
            QTest::addRow("%s: largest start and count", mode) << averaging << 65535 << 65535 << 10 << 0;
            // The count claims more than the vector holds. Reading must stop after the 100 points
            // really handed over.
            QTest::addRow("%s: count above the points handed", mode) << averaging << 0 << 253 << 100 << 100;
            QTest::addRow("%s: large count from the start", mode) << averaging << 0 << 65535 << 1200 << 1000;
        }
    }

    void writesStayInsideTheRing()
    {
        QFETCH(bool, averaging);
        QFETCH(int, start);
        QFETCH(int, n);
        QFETCH(int, handed);
        QFETCH(int, stored);

        _range->setPoints(ZData::WBQ::maxScanPoints, false);
        WBQDataScanAccumulator acc(_range.get());
        acc.setTimeAvgWindowSize(100);
        acc.setTimeAvgEnabled(averaging);
        TestSupport::LogCapture log;
        // Twice, so that with averaging a completed pass is averaged over.
        for (int round = 0; round < 2; ++round) {
            QVector<TScanPoint> points = slice(0, handed, Value(3, 4));
            acc.addSlice(points, quint16(start), quint16(n));
        }
        const QVector<TScanPoint>& result = acc.getResultData();
        QVERIFY(result.size() <= int(ZData::WBQ::maxScanPoints));
        // A slice with no room stores nothing and must not stretch the sweep up to its start,
        // hence size 0.
        QCOMPARE(result.size(), stored > 0 ? start + stored : 0);
        if (stored > 0)
            QVERIFY(sameValue(result.last().value, Value(3, 4)));
        // Each of the two rounds logs one message when the slice is cut short, and none when it is
        // stored in full.
        QCOMPARE(log.count("WBQDataScanAccumulator >> slice"), stored == n ? 0 : 2);
    }

    void missingRangeIsReported()
    {
        // The capture starts before the accumulator exists, because the constructor already
        // reports the null range.
        TestSupport::LogCapture log;
        WBQDataScanAccumulator acc(nullptr);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (scan_range) != nullptr"));
        acc.setTimeAvgWindowSize(2);
        acc.setTimeAvgEnabled(true);
        acc.addSlice(slice(0, 4, Value(1, 1)), 0, 4);
        // One message comes from the constructor and one from the slice; the two setters add none.
        QCOMPARE(log.count("failed expression: (scan_range) != nullptr"), 2);
        // Without a range the length of a pass is unknown, but the slice is stored all the same.
        QCOMPARE(acc.getResultData().size(), 4);
    }

    void deletedRangeIsNotRead()
    {
        auto range = std::make_unique<WBQRangeSliced>();
        range->setPoints(4, false);
        WBQDataScanAccumulator acc(range.get());
        acc.setTimeAvgWindowSize(2);
        acc.setTimeAvgEnabled(true);
        // The accumulator outlives its range here, so it has to notice the deletion instead of
        // reading through the old pointer.
        range.reset();
        // Captured from here on, the warning can come from nothing but the slice, as the range was
        // valid at construction.
        TestSupport::LogCapture log;
        acc.addSlice(slice(0, 4, Value(1, 1)), 0, 4);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (scan_range) != nullptr"));
    }
};

TESSALY_TEST_CLASS(TestWBQDataScanAccumulator)
#include "tst_WBQDataScanAccumulator.moc"
