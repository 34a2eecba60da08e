/*
 * Drives a frequency range through its layout, slicing, setters and settings, and checks the exact
 * hertz values, point counts, signals and warnings that come out. Most tests lay the range out for
 * a generator mode, which fixes the number of points and the slice length, and then set start and
 * stop, from which the step follows. Slices are then drawn one after another from a cursor that
 * the range keeps between calls, so the order of calls matters. Signal spies and log captures are
 * created after the setup, so they count just what the tested call does.
 */
#include "core/common/TFrequency.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZCore::TFrequency;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::DS::KHMRangeSliced;

namespace {

// A double, so products are worked out in floating point: 12000 MHz in hertz would not fit a
// 32-bit int.
constexpr double MHZ = 1000000.0;

// One request as the range hands it out: bounds in Hz and a number of points. The stop is the
// frequency of the next slice's first point, except in the last slice, where it is the range's own
// stop.
struct Slice {
    quint64 start = 0;
    quint64 stop = 0;
    quint16 count = 0;
};

// Draws a slice and moves the range's cursor on, so two calls in a row give different slices
// unless the whole range fits in one.
Slice next(KHMRangeSliced& range)
{
    Slice s;
    range.nextSlice(s.start, s.stop, s.count);
    return s;
}

// A range laid out for the generator mode from start to stop (Hz).
void layOut(KHMRangeSliced& range, quint8 mode, double start, double stop)
{
    // The layout goes first because the step needs a point count. The start is set quietly and may
    // push the old stop up when it lies above it, so the stop is set last, with notification.
    range.applyScanLayout(mode);
    range.setStart(TFrequency(start), false);
    range.setStop(TFrequency(stop), true);
}

} // namespace

// Each test builds its own range, so no cursor, limits or layout carries over from one test to the
// next.
class TestKHMRangeSliced : public QObject {
    Q_OBJECT

private slots:
    void layoutOfTheGeneratorMode_data()
    {
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("sliceLength");
        QTest::newRow("disabled") << quint8(0) << 1000 << 1020;
        QTest::newRow("point") << quint8(1) << 1000 << 1020;
        QTest::newRow("S21") << quint8(2) << 500 << 100;
        // A mode other than 2 gets the normal layout, even one beyond the known modes, so 7 must
        // not be taken as S21.
        QTest::newRow("beyond S21") << quint8(7) << 1000 << 1020;
    }
    void layoutOfTheGeneratorMode()
    {
        QFETCH(quint8, mode);
        QFETCH(int, points);
        QFETCH(int, sliceLength);
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        // Both ends are set without notification and before the spies exist; the single signals
        // counted below come from applyScanLayout alone.
        range.setStart(TFrequency(24 * MHZ), false);
        range.setStop(TFrequency(1000 * MHZ), false);
        QSignalSpy updated(&range, &KHMRangeSliced::signalUpdated);
        QSignalSpy changed(&range, &KHMRangeSliced::signalRangeChanged);
        range.applyScanLayout(mode);
        QCOMPARE(int(range.getPointsCount()), points);
        QCOMPARE(int(range.getSliceLength()), sliceLength);
        // The points include both ends, so n points make n - 1 intervals: 976 MHz / 499 is about
        // 1955912 Hz in S21, and 976 MHz / 999 about 976977 Hz otherwise.
        QCOMPARE(range.getStep().hz(), 976 * MHZ / (points - 1));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // FIRST in S21: five requests of 100 points, each starting where the
    // last one stopped, the last one ending at the range's stop.
    void s21RangeIsFiveSlicesOfHundred()
    {
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        layOut(range, 2, 24 * MHZ, 1000 * MHZ);
        QSignalSpy reached(&range, &KHMRangeSliced::signalReachedEnd);
        QVector<Slice> slices;
        for (int k = 0; k < 5; ++k) {
            slices << next(range);
            // This is a point index, not a frequency: 0, 100, 200, 300, 400. The fifth slice
            // brings the cursor to 500, the point count, so the end is signalled there and not
            // before.
            QCOMPARE(int(range.getLastSliceStart()), 100 * k);
            QCOMPARE(reached.count(), k == 4 ? 1 : 0);
        }
        QVERIFY(range.isReachedEnd());
        QCOMPARE(slices.first().start, 24000000ull);
        // 24 MHz plus 100 steps of 976 MHz / 499 is 219591182.36 Hz, cut to whole hertz. The slice
        // holds points 0 to 99, so its stop is point 100, where the second slice starts.
        QCOMPARE(slices.first().stop, 219591182ull);
        // The last slice has no following point: it covers points 400 to 499 and must end exactly
        // on the stop of the range.
        QCOMPARE(slices.last().stop, 1000000000ull);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(int(slices.at(k).count), 100);
            // Each starts where the last one stopped (within the truncation).
            if (k > 0)
                QVERIFY(qAbs(qint64(slices.at(k).start) - qint64(slices.at(k - 1).stop)) <= 1);
        }
        // The cursor is back at the first slice.
        QCOMPARE(next(range).start, 24000000ull);
    }

    void normalRangeIsOneRequest()
    {
        KHMRangeSliced range(EKHMRangeNo::SECOND);
        layOut(range, 0, 24 * MHZ, 1000 * MHZ);
        QSignalSpy reached(&range, &KHMRangeSliced::signalReachedEnd);
        // The slice length of 1020 exceeds the 1000 points, so one request takes the whole range,
        // its count is cut to 1000, and each call reaches the end, signals it and starts over.
        for (int k = 1; k <= 3; ++k) {
            const Slice s = next(range);
            QCOMPARE(s.start, 24000000ull);
            QCOMPARE(s.stop, 1000000000ull);
            QCOMPARE(int(s.count), 1000);
            QCOMPARE(reached.count(), k);
        }
    }

    void revertHandsOutTheLostSliceAgain()
    {
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        layOut(range, 2, 24 * MHZ, 1000 * MHZ);
        next(range);
        // After two slices the cursor is at point 200 and the last slice began at 100. Reverting
        // puts the cursor back to 100, so the next call must repeat this slice.
        const Slice second = next(range);
        TestSupport::LogCapture log;
        range.revertToLastPoint();
        QVERIFY(log.contains(QtWarningMsg,
                             "KHMRangeSliced >> reverting from point index: 200 to last point index: 100"));
        const Slice again = next(range);
        QCOMPARE(again.start, second.start);
        QCOMPARE(again.stop, second.stop);
    }

    void zeroSpanHasMinimumStep()
    {
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        layOut(range, 0, 100 * MHZ, 200 * MHZ);
        // A start equal to the stop is accepted and does not push the stop up, unlike a start
        // above it. The span becomes 0, and the step is held at 0.001 Hz instead of falling to 0.
        range.setStart(TFrequency(200 * MHZ), true);
        QCOMPARE(range.getSpan().hz(), 0.0);
        QCOMPARE(range.getStep().hz(), 0.001);
    }

    // Before its first layout a range has no points: whatever its span, the
    // step is the minimum, and a layout gives the step of its points.
    void stepBeforeTheFirstLayoutIsTheMinimum_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::newRow("default FIRST") << 24.0 << 1000.0;
        QTest::newRow("widest") << 24.0 << 12000.0;
    }
    void stepBeforeTheFirstLayoutIsTheMinimum()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        range.setStart(TFrequency(start * MHZ), false);
        range.setStop(TFrequency(stop * MHZ), true);
        QCOMPARE(range.getSpan().hz(), (stop - start) * MHZ);
        QCOMPARE(int(range.getPointsCount()), 0);
        QCOMPARE(range.getStep().hz(), 0.001);
        // The layout brings 1000 points without the bounds being set again, so it has to work out
        // the step itself: for 24 to 12000 MHz, 11976 MHz / 999.
        range.applyScanLayout(0);
        QCOMPARE(range.getStep().hz(), (stop - start) * MHZ / 999);
    }

    void settersClampIntoTheDeviceLimits_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<double>("center");
        // From 1000 .. 3000 MHz within 24 MHz .. 6000 MHz.
        QTest::newRow("start within") << "start" << 2000.0 << 2000.0 << 3000.0 << 2500.0;
        // The span of 2000 MHz moves along with the start: 3500 + 2000 = 5500.
        QTest::newRow("start above stop moves up") << "start" << 3500.0 << 3500.0 << 5500.0 << 4500.0;
        // 5000 + 2000 would be 7000, past the limit, so the stop is cut to 6000 and the span
        // shrinks to 1000.
        QTest::newRow("start above stop near max") << "start" << 5000.0 << 5000.0 << 6000.0 << 5500.0;
        QTest::newRow("start below min") << "start" << 1.0 << 24.0 << 3000.0 << 1512.0;
        QTest::newRow("stop within") << "stop" << 2000.0 << 1000.0 << 2000.0 << 1500.0;
        // The start would move down to 900 - 2000, below the limit, so it stops at 24.
        QTest::newRow("stop below start moves down") << "stop" << 900.0 << 24.0 << 900.0 << 462.0;
        QTest::newRow("stop above max") << "stop" << 9000.0 << 1000.0 << 6000.0 << 3500.0;
        // The center wins over the span: only 500 MHz are left above 5500, so the half span drops
        // from 1000 to 500 on both sides.
        QTest::newRow("center near max shrinks span") << "center" << 5500.0 << 5000.0 << 6000.0 << 5500.0;
        // Below 500 there are 476 MHz down to the limit, so the range is 500 - 476 to 500 + 476.
        QTest::newRow("center near min shrinks span") << "center" << 500.0 << 24.0 << 976.0 << 500.0;
        QTest::newRow("center keeps span") << "center" << 3000.0 << 2000.0 << 4000.0 << 3000.0;
        QTest::newRow("span within keeps center") << "span" << 3000.0 << 500.0 << 3500.0 << 2000.0;
        // Centered at 5000 MHz first.
        QTest::newRow("span near max moves center") << "span@5000" << 3000.0 << 3000.0 << 6000.0 << 4500.0;
        // Here the span wins over the center: 2000 - 2500 is below the limit, so the whole range
        // shifts up to begin at 24 and keeps its 5000 MHz.
        QTest::newRow("span near min moves center") << "span" << 5000.0 << 24.0 << 5024.0 << 2524.0;
        // The span is first cut to the widest one, 6000 - 24 = 5976 MHz, which leaves a single
        // place for the center, 3012.
        QTest::newRow("span above maximum span") << "span" << 9000.0 << 24.0 << 6000.0 << 3012.0;
    }
    void settersClampIntoTheDeviceLimits()
    {
        QFETCH(QString, setter);
        QFETCH(double, value);
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(double, center);
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        range.setFreqLimits(TFrequency(24 * MHZ), TFrequency(6000 * MHZ));
        layOut(range, 0, 1000 * MHZ, 3000 * MHZ);
        QSignalSpy changed(&range, &KHMRangeSliced::signalRangeChanged);
        QSignalSpy updated(&range, &KHMRangeSliced::signalUpdated);
        const TFrequency v(value * MHZ);
        if (setter == "start")
            range.setStart(v, true);
        else if (setter == "stop")
            range.setStop(v, true);
        else if (setter == "center")
            range.setCenter(v, true);
        else if (setter == "span")
            range.setSpan(v, true);
        else {
            // Reached by "span@5000". The quiet move gives 4000 to 6000 MHz without adding to the
            // signal counts; a span of 3000 would then end at 6500, so the range shifts down to
            // 3000 to 6000.
            range.setCenter(TFrequency(5000 * MHZ), false);
            range.setSpan(v, true);
        }
        QCOMPARE(range.getStart().hz(), start * MHZ);
        QCOMPARE(range.getStop().hz(), stop * MHZ);
        QCOMPARE(range.getCenter().hz(), center * MHZ);
        QCOMPARE(range.getSpan().hz(), (stop - start) * MHZ);
        QCOMPARE(range.getStep().hz(), (stop - start) * MHZ / 999);
        // One call gives one signal of each kind, even where it moves both ends.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(updated.count(), 1);
    }

    void narrowerDeviceLimitsPullTheRangeIn()
    {
        KHMRangeSliced range(EKHMRangeNo::THIRD);
        layOut(range, 0, 4100 * MHZ, 7200 * MHZ);
        range.setFreqLimits(TFrequency(24 * MHZ), TFrequency(6000 * MHZ));
        QSignalSpy changed(&range, &KHMRangeSliced::signalRangeChanged);
        QSignalSpy updated(&range, &KHMRangeSliced::signalUpdated);
        // The stop is cut to the new limit and the start stays, so the range gets narrower rather
        // than sliding down to keep its 3100 MHz.
        range.reapplyRange(true);
        QCOMPARE(range.getStart().hz(), 4100 * MHZ);
        QCOMPARE(range.getStop().hz(), 6000 * MHZ);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(updated.count(), 1);
        TFrequency lo(0.0), hi(0.0);
        range.getSpanLimits(lo, hi);
        // The largest span comes from the device limits, 6000 - 24, not from the current range,
        // which is now 1900 MHz wide.
        QCOMPARE(hi.hz(), 5976 * MHZ);
    }

    void pointFrequenciesEndAtTheStop()
    {
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        layOut(range, 2, 24 * MHZ, 1000 * MHZ);
        QVector<quint64> frequencies;
        range.getPointFrequencies(frequencies);
        QCOMPARE(frequencies.size(), 500);
        QCOMPARE(frequencies.first(), 24000000ull);
        // Point 100 has the same frequency as the stop of the first S21 slice, so the point list
        // and the slices agree.
        QCOMPARE(frequencies.at(100), 219591182ull);
        // The last point is the start plus 499 steps; rounding in floating point may leave it just
        // under 1 GHz, and cutting to whole hertz then loses 1 Hz.
        QVERIFY(frequencies.last() >= 999999999ull && frequencies.last() <= 1000000000ull);
    }

    // One entry of the "ranges" array; stored frequencies are checked
    // against 24 MHz .. 12 GHz whatever the device limits.
    void restoreChecksTheStoredRange_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<QStringList>("warnings");
        // Follows the specific message whenever a stored value is refused. The lists are compared
        // as a whole, so the order of the two messages counts.
        const QString reset = "KHMRangeSliced [ EKHMRangeNo::FIRST ] >> KHM range was reset to defaults due to "
                              "invalid settings";
        QTest::newRow("valid") << QVariantMap{{"start_hz", "1200000000"}, {"stop_hz", "4000000000"}} << 1200.0
                               << 4000.0 << QStringList();
        // An absent key is no error: FIRST takes its defaults without a warning.
        QTest::newRow("missing keys") << QVariantMap() << 24.0 << 1000.0 << QStringList();
        // Just the bad end is replaced: the start goes to 24 MHz while the stored stop of 4000 MHz
        // is kept.
        QTest::newRow("start below 24 MHz")
            << QVariantMap{{"start_hz", "10000000"}, {"stop_hz", "4000000000"}} << 24.0 << 4000.0
            << QStringList{"KHMRangeSliced [ EKHMRangeNo::FIRST ] >> invalid start frequency in settings: "
                           "10000000 Hz, resetting to default",
                           reset};
        QTest::newRow("stop above 12 GHz")
            << QVariantMap{{"start_hz", "100000000"}, {"stop_hz", "13000000000"}} << 100.0 << 1000.0
            << QStringList{"KHMRangeSliced [ EKHMRangeNo::FIRST ] >> invalid stop frequency in settings: "
                           "13000000000 Hz, resetting to default",
                           reset};
        // Each end is valid by itself, but they are 0.5 MHz apart, so neither can be kept and both
        // take their defaults.
        QTest::newRow("span below 1 MHz")
            << QVariantMap{{"start_hz", "500000000"}, {"stop_hz", "500500000"}} << 24.0 << 1000.0
            << QStringList{"KHMRangeSliced [ EKHMRangeNo::FIRST ] >> invalid frequency range: start=500000000 "
                           "Hz, stop=500500000 Hz (start >= stop or span < 1 MHz), resetting to defaults",
                           reset};
        QTest::newRow("start above stop")
            << QVariantMap{{"start_hz", "3000000000"}, {"stop_hz", "2000000000"}} << 24.0 << 1000.0
            << QStringList{"KHMRangeSliced [ EKHMRangeNo::FIRST ] >> invalid frequency range: start=3000000000 "
                           "Hz, stop=2000000000 Hz (start >= stop or span < 1 MHz), resetting to defaults",
                           reset};
        // Text that is no number is treated like a missing key by the range: default start, stored
        // stop, and no message from the range itself.
        QTest::newRow("unreadable start") << QVariantMap{{"start_hz", "fast"}, {"stop_hz", "2000000000"}} << 24.0
                                          << 2000.0 << QStringList();
    }
    void restoreChecksTheStoredRange()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(QStringList, warnings);
        ZCore::ZSettings settings;
        settings.beginGroup("entry");
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings.setValue(it.key(), it.value().toString());
        KHMRangeSliced range(EKHMRangeNo::FIRST);
        // The range begins in the S21 layout with its cursor moved on, so the restore has 500
        // points and a started pass to replace.
        range.applyScanLayout(2);
        next(range);
        QSignalSpy updated(&range, &KHMRangeSliced::signalUpdated);
        QSignalSpy changed(&range, &KHMRangeSliced::signalRangeChanged);
        TestSupport::LogCapture log;
        range.restoreSettings(settings);
        QCOMPARE(range.getStart().hz(), start * MHZ);
        QCOMPARE(range.getStop().hz(), stop * MHZ);
        QStringList said;
        // Warnings from other code, such as the settings themselves, are left out; the expected
        // lists hold just the range's own messages.
        for (const QString& text : log.texts(QtWarningMsg)) {
            if (text.startsWith("KHMRangeSliced"))
                said << text;
        }
        QCOMPARE(said, warnings);
        // A restored range has the normal point count and starts over.
        QCOMPARE(int(range.getPointsCount()), 1000);
        QCOMPARE(int(range.getLastSliceStart()), 0);
        QVERIFY(!range.isReachedEnd());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // The selections keep their low byte and are not checked here.
    void selectionsRoundTrip()
    {
        KHMRangeSliced saved(EKHMRangeNo::SECOND);
        layOut(saved, 0, 1200 * MHZ, 4000 * MHZ);
        saved.setBWIndex(3);
        saved.setScanMode(1);
        saved.setRFIIndex(2);
        ZCore::ZSettings settings;
        // The group stays open, so saving, reading back and both restores all work on the same
        // entry.
        settings.beginGroup("entry");
        saved.saveSettings(settings);
        QCOMPARE(settings.value<QString>("start_hz", QString()), QString("1200000000"));
        QCOMPARE(settings.value<QString>("stop_hz", QString()), QString("4000000000"));

        KHMRangeSliced restored(EKHMRangeNo::SECOND);
        QSignalSpy bw(&restored, &KHMRangeSliced::signalChangedBWIndex);
        QSignalSpy mode(&restored, &KHMRangeSliced::signalChangedScanMode);
        QSignalSpy rfi(&restored, &KHMRangeSliced::signalChangedRFIIndex);
        restored.restoreSettings(settings);
        QCOMPARE(int(restored.getBWIndex()), 3);
        QCOMPARE(int(restored.getScanMode()), 1);
        QCOMPARE(int(restored.getRFIIndex()), 2);
        QCOMPARE(bw.count() + mode.count() + rfi.count(), 3);

        // 258 does not wrap into the listed index 2: it stays one no device
        // lists, refused when a slice is asked.
        settings.setValue("bw_index", quint16(258));
        // The other keys are still those saved above, so bw_index is the one value that differs in
        // this second restore. Cut to its low byte, 258 would be 2; it must become 255.
        restored.restoreSettings(settings);
        QCOMPARE(int(restored.getBWIndex()), 255);
    }
};

TESSALY_TEST_CLASS(TestKHMRangeSliced)
#include "tst_KHMRangeSliced.moc"
