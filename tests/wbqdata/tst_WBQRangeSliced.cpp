/*
 * Exercises a frequency range that is cut into slices short enough for one device request each.
 * Process-wide packet limits, chosen by device type, give the slice length; start, stop and point
 * count give the frequencies, and repeated nextSlice calls walk through the sweep and wrap to
 * point 0. The tests check slice lengths, the limits on the settings, and how notified and quiet
 * changes affect the position in the sweep. Set the packet limits before updateSliceLength, which
 * takes the length from them. Two more groups pass the settings through a profile, on disk or as
 * text.
 */
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using ZCore::TFrequency;
using ZData::WBQ::DS::WBQRangeSliced;

namespace {

// The two types stand for short and long packets: type 23 allows 63 and 31 points per request,
// type 100 allows 509 and 254.
constexpr quint16 TYPE_VNA_FQ = 23;
constexpr quint16 TYPE_VNA_WBQ1 = 100;

TFrequency mhz(double value)
{
    return TFrequency(value, TFrequency::MHz);
}

// The range as the data scan's profile restore applies it.
void applyRange(WBQRangeSliced& range, double start_hz, double stop_hz, quint32 points)
{
    // Start and stop change quietly and the point count notifies last, so listeners see one change
    // with all three values in place. A start above the old stop pushes the stop up, which does no
    // harm because the stop is set next.
    range.setStart(TFrequency(start_hz), false);
    range.setStop(TFrequency(stop_hz), false);
    range.setPoints(points, true);
}

} // namespace

class TestWBQRangeSliced : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The packet limits are process-wide; leave them as before start-up.
        ZData::WBQ::scanPacketSize = 0;
        ZData::WBQ::pointsPerRequest = 0;
        ZData::WBQ::pointsPerRequestBoth = 0;
    }

    void slicesCoverTheSweep_data()
    {
        QTest::addColumn<quint16>("device_type");
        QTest::addColumn<bool>("single_channel");
        QTest::addColumn<double>("start_hz");
        QTest::addColumn<double>("stop_hz");
        QTest::addColumn<quint32>("points");
        QTest::addColumn<QVector<int>>("lengths");

        const double ghz1 = 1e9;
        const double ghz3 = 3e9;
        // Three full slices of 253 make 759 points, and the fourth takes the remaining 241.
        QTest::newRow("both channels, 1000 points") << TYPE_VNA_WBQ1 << false << ghz1 << ghz3 << 1000u
                                                    << QVector<int>{253, 253, 253, 241};
        // One channel fits longer slices: three times 255 is 765, which leaves 235.
        QTest::newRow("S11 only, 1000 points") << TYPE_VNA_WBQ1 << true << ghz1 << ghz3 << 1000u
                                               << QVector<int>{255, 255, 255, 235};
        // Exactly one full slice; no empty second slice may follow. One point more, in the next
        // row, gives a second slice of length 1.
        QTest::newRow("S11 only, 255 points in one slice") << TYPE_VNA_WBQ1 << true << ghz1 << ghz3 << 255u
                                                           << QVector<int>{255};
        QTest::newRow("S11 only, 256 points") << TYPE_VNA_WBQ1 << true << ghz1 << ghz3 << 256u
                                              << QVector<int>{255, 1};
        QTest::newRow("both channels, 2 points") << TYPE_VNA_WBQ1 << false << ghz1 << ghz3 << 2u
                                                 << QVector<int>{2};
        // Equal start and stop still give a full sweep, with each of the 1000 points at the same
        // frequency.
        QTest::newRow("both channels, start == stop") << TYPE_VNA_WBQ1 << false << ghz1 << ghz1 << 1000u
                                                      << QVector<int>{253, 253, 253, 241};
        // The count is cut to 1000 before slicing, so the lengths are those of the first row.
        QTest::newRow("both channels, 5000 points asked") << TYPE_VNA_WBQ1 << false << ghz1 << ghz3 << 5000u
                                                          << QVector<int>{253, 253, 253, 241};
        // Sixteen slices of 62 points cover 992, and the last brings 8.
        QVector<int> short_packets(16, 62);
        short_packets << 8;
        QTest::newRow("small packets, one channel") << TYPE_VNA_FQ << true << ghz1 << ghz3 << 1000u
                                                    << short_packets;
        // Thirty-three slices of 30 points cover 990, and the last brings 10.
        QVector<int> short_packets_both(33, 30);
        short_packets_both << 10;
        QTest::newRow("small packets, both channels") << TYPE_VNA_FQ << false << ghz1 << ghz3 << 1000u
                                                      << short_packets_both;
    }

    void slicesCoverTheSweep()
    {
        QFETCH(quint16, device_type);
        QFETCH(bool, single_channel);
        QFETCH(double, start_hz);
        QFETCH(double, stop_hz);
        QFETCH(quint32, points);
        QFETCH(QVector<int>, lengths);

        // The limits must be in place before updateSliceLength, which derives the length from them
        // for one or both channels.
        ZData::WBQ::updateScanPacketLimits(device_type);
        WBQRangeSliced range;
        range.updateSliceLength(single_channel);
        applyRange(range, start_hz, stop_hz, points);
        QSignalSpy reached_end(&range, &WBQRangeSliced::signalReachedEnd);

        QCOMPARE(range.getSlicesCount(), quint16(lengths.size()));
        QVector<quint64> all_points;
        range.getFrequencies(all_points);
        // The whole-sweep list follows the clamped point count, not the one asked for: 1000
        // entries for the row that asks 5000.
        QCOMPARE(quint32(all_points.size()), range.getPoints());
        QCOMPARE(all_points.first(), quint64(start_hz));
        QCOMPARE(all_points.last(), quint64(stop_hz));

        QVector<quint64> swept;
        quint32 expected_start = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            QVERIFY(!range.isReachedEnd());
            const QVector<quint64> slice = range.nextSlice();
            QCOMPARE(range.getLastSliceStart(), expected_start);
            QCOMPARE(slice.size(), lengths.at(i));
            QCOMPARE(range.getLastSlice(), slice);
            swept += slice;
            expected_start += quint32(lengths.at(i));
        }
        // The flag rises with the slice that contains the last point, not with a further call, and
        // the signal has come once by then.
        QVERIFY(range.isReachedEnd());
        QCOMPARE(reached_end.count(), 1);
        QCOMPARE(swept.size(), all_points.size());
        // The slices step from their own first point, so a truncation may
        // differ by one hertz from the whole-sweep list.
        for (int i = 0; i < swept.size(); ++i) {
            QVERIFY2(qAbs(qint64(swept.at(i)) - qint64(all_points.at(i))) <= 1, qPrintable(QString::number(i)));
            // Rounding must not carry a point outside the range, not even by the one hertz allowed
            // above.
            QVERIFY(swept.at(i) >= quint64(start_hz) && swept.at(i) <= quint64(stop_hz));
            // With equal start and stop the frequencies repeat, so rising order is asked only of a
            // real span.
            if (i > 0 && start_hz < stop_hz)
                QVERIFY(swept.at(i) > swept.at(i - 1));
        }

        // The next sweep starts again at point 0; reached-end stays set.
        const QVector<quint64> again = range.nextSlice();
        QCOMPARE(range.getLastSliceStart(), 0u);
        QCOMPARE(again.size(), lengths.first());
        QCOMPARE(again.first(), quint64(start_hz));
        QVERIFY(range.isReachedEnd());
    }

    void sliceLengthFromPacketLimits_data()
    {
        QTest::addColumn<quint16>("device_type");
        QTest::addColumn<int>("per_request");
        QTest::addColumn<int>("per_request_both");
        QTest::addColumn<int>("single_length");
        QTest::addColumn<int>("both_length");

        // The slice is one point shorter than the request allows: 63 gives 62 and 31 gives 30.
        QTest::newRow("VNA_FQ") << quint16(23) << 63 << 31 << 62 << 30;
        // For one channel 509 would give 508, but a slice stops at 255 points. For both channels
        // 254 gives 253, below that cap.
        QTest::newRow("VNA_WBQ1") << quint16(100) << 509 << 254 << 255 << 253;
        QTest::newRow("VNA_WBQ1_M") << quint16(107) << 509 << 254 << 255 << 253;
        // With no limits known the sweep is not cut, and all 1000 points come in one slice.
        QTest::newRow("unknown type before start-up") << quint16(5) << 0 << 0 << 1000 << 1000;
    }

    void sliceLengthFromPacketLimits()
    {
        QFETCH(quint16, device_type);
        QFETCH(int, per_request);
        QFETCH(int, per_request_both);
        QFETCH(int, single_length);
        QFETCH(int, both_length);

        ZData::WBQ::updateScanPacketLimits(device_type);
        QCOMPARE(ZData::WBQ::pointsPerRequest, per_request);
        QCOMPARE(ZData::WBQ::pointsPerRequestBoth, per_request_both);

        WBQRangeSliced range;
        applyRange(range, 1e9, 3e9, 1000);
        range.updateSliceLength(true);
        QCOMPARE(range.nextSlice().size(), single_length);
        // The rewind puts the position back to point 0, so the second length is measured on a full
        // slice and not on what the first one left over.
        range.rewind(true);
        range.updateSliceLength(false);
        QCOMPARE(range.nextSlice().size(), both_length);
    }

    void unknownTypeKeepsPacketSize()
    {
        ZData::WBQ::updateScanPacketLimits(100);
        // A type without an entry of its own must leave the values of the last known type alone
        // and not reset them to zero.
        ZData::WBQ::updateScanPacketLimits(7);
        QCOMPARE(ZData::WBQ::scanPacketSize, 4079);
        QCOMPARE(ZData::WBQ::pointsPerRequest, 509);
    }

    void onePointPacketStillAdvances()
    {
        // One less than this limit would be a slice of length 0, and the sweep would stand still.
        // The length must therefore not drop below 1, which gives three slices for three points.
        ZData::WBQ::pointsPerRequest = 1;
        WBQRangeSliced range;
        range.updateSliceLength(true);
        applyRange(range, 1e9, 3e9, 3);
        QCOMPARE(range.getSlicesCount(), quint16(3));
        QCOMPARE(range.nextSlice().size(), 1);
        QCOMPARE(range.nextSlice().size(), 1);
        QCOMPARE(range.getLastSliceStart(), 1u);
    }

    void defaultRange()
    {
        WBQRangeSliced range;
        applyRange(range, 1e9, 3e9, 1000);
        QCOMPARE(range.getCenter().hz(), 2e9);
        QCOMPARE(range.getSpan().hz(), 2e9);
        // 1000 points have 999 gaps between them, so the step is the span divided by 999.
        QCOMPARE(range.getStep().hz(), 2e9 / 999);
        TFrequency lo(0.0), hi(0.0);
        range.getFrequencyLimits(lo, hi);
        QCOMPARE(lo.hz(), 1e6);
        QCOMPARE(hi.hz(), 8800e6);
        range.getSpanLimits(lo, hi);
        QCOMPARE(lo.hz(), 0.0);
        // The largest span is the distance between the frequency limits, 8800 - 1 = 8799 MHz.
        QCOMPARE(hi.hz(), 8799e6);
    }

    void pointsAreClamped_data()
    {
        QTest::addColumn<quint32>("asked");
        QTest::addColumn<quint32>("stored");

        // A sweep needs at least two points, since the step divides by the count less one; the
        // upper bound is 1000.
        QTest::newRow("0") << 0u << 2u;
        QTest::newRow("1") << 1u << 2u;
        QTest::newRow("2") << 2u << 2u;
        QTest::newRow("500") << 500u << 500u;
        QTest::newRow("1000") << 1000u << 1000u;
        QTest::newRow("1001") << 1001u << 1000u;
        QTest::newRow("50000") << 50000u << 1000u;
        QTest::newRow("largest") << std::numeric_limits<quint32>::max() << 1000u;
    }

    void pointsAreClamped()
    {
        QFETCH(quint32, asked);
        QFETCH(quint32, stored);

        ZData::WBQ::updateScanPacketLimits(TYPE_VNA_WBQ1);
        WBQRangeSliced range;
        range.updateSliceLength(false);
        applyRange(range, 1e9, 3e9, asked);
        QCOMPARE(range.getPoints(), stored);
        QVector<quint64> frequencies;
        range.getFrequencies(frequencies);
        QCOMPARE(quint32(frequencies.size()), stored);
        // Adding 252 before the division rounds up: 500 points give 752 / 253 = 2 slices, and 1000
        // points give 1252 / 253 = 4.
        QCOMPARE(range.getSlicesCount(), quint16((stored + 252) / 253));
    }

    void rangeSetters_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<double>("value_mhz");
        QTest::addColumn<double>("start_mhz");
        QTest::addColumn<double>("stop_mhz");
        QTest::addColumn<double>("expected_start_mhz");
        QTest::addColumn<double>("expected_stop_mhz");

        // The span of 2000 MHz moves along with the start, so the stop goes to 7000.
        QTest::newRow("start above stop keeps span") << "start" << 5000.0 << 1000.0 << 3000.0 << 5000.0 << 7000.0;
        // Here the kept span would end at 10000 MHz, so the stop is cut to 8800 while the start
        // stays where it was asked.
        QTest::newRow("start above stop cut at limit") << "start" << 8000.0 << 1000.0 << 3000.0 << 8000.0 << 8800.0;
        QTest::newRow("start below limit") << "start" << 0.0 << 1000.0 << 3000.0 << 1.0 << 3000.0;
        // The mirrored case: keeping the 2000 MHz span would put the start at -1500, so it is
        // raised to the lower limit of 1.
        QTest::newRow("stop below start keeps span") << "stop" << 500.0 << 1000.0 << 3000.0 << 1.0 << 500.0;
        QTest::newRow("stop above limit") << "stop" << 9000.0 << 1000.0 << 3000.0 << 1000.0 << 8800.0;
        // The center is kept at the cost of the span. Only 100 MHz are left above 8700, so the
        // range becomes 100 MHz to either side: 8600 to 8800.
        QTest::newRow("center near the top shrinks span") << "center" << 8700.0 << 8300.0 << 8700.0 << 8600.0
                                                          << 8800.0;
        QTest::newRow("center near the bottom shrinks span") << "center" << 101.0 << 1000.0 << 3000.0 << 1.0
                                                             << 201.0;
        // applyRange first cuts the stop to 8800, giving a center of 8650. A span of 400 around it
        // would reach 8850, so the range slides down by 50 and keeps its width.
        QTest::newRow("span near the top moves center") << "span" << 400.0 << 8500.0 << 8900.0 << 8400.0
                                                        << 8800.0;
        // The span is cut to 8799 MHz, which fits in one place only, from limit to limit.
        QTest::newRow("span above the largest is cut") << "span" << 10000.0 << 1000.0 << 3000.0 << 1.0
                                                       << 8800.0;
    }

    void rangeSetters()
    {
        QFETCH(QString, setter);
        QFETCH(double, value_mhz);
        QFETCH(double, start_mhz);
        QFETCH(double, stop_mhz);
        QFETCH(double, expected_start_mhz);
        QFETCH(double, expected_stop_mhz);

        WBQRangeSliced range;
        applyRange(range, start_mhz * 1e6, stop_mhz * 1e6, 1000);
        if (setter == "start")
            range.setStart(mhz(value_mhz), true);
        else if (setter == "stop")
            range.setStop(mhz(value_mhz), true);
        else if (setter == "center")
            range.setCenter(mhz(value_mhz), true);
        else
            range.setSpan(mhz(value_mhz), true);

        QCOMPARE(range.getStart().mhz(), expected_start_mhz);
        QCOMPARE(range.getStop().mhz(), expected_stop_mhz);
        // Span, center and step follow from start and stop, so each setter has to leave all of
        // them in agreement.
        QCOMPARE(range.getSpan().mhz(), expected_stop_mhz - expected_start_mhz);
        QCOMPARE(range.getCenter().mhz(), (expected_start_mhz + expected_stop_mhz) / 2);
        QCOMPARE(range.getStep().hz(), range.getSpan().hz() / 999);
    }

    void newLimitsPullTheRangeIn()
    {
        WBQRangeSliced range;
        applyRange(range, 1e6, 7000e6, 1000);
        range.setFrequencyLimits(mhz(3), mhz(6000));
        // After new limits the stored start and stop are applied again, which brings 1 MHz up to 3
        // and 7000 MHz down to 6000.
        range.reapplyStartStop(true);
        QCOMPARE(range.getStart().mhz(), 3.0);
        QCOMPARE(range.getStop().mhz(), 6000.0);
        TFrequency lo(0.0), hi(0.0);
        range.getSpanLimits(lo, hi);
        QCOMPARE(hi.mhz(), 5997.0);
    }

    void zeroSpan_data()
    {
        QTest::addColumn<double>("span_hz");
        QTest::addColumn<bool>("zero");

        QTest::newRow("0 Hz") << 0.0 << true;
        // Anything under 1 Hz counts as zero span, while exactly 1 Hz does not.
        QTest::newRow("0.5 Hz") << 0.5 << true;
        QTest::newRow("1 Hz") << 1.0 << false;
        QTest::newRow("3 GHz") << 3e9 << false;
        QTest::newRow("8799 MHz") << 8799e6 << false;
    }

    void zeroSpan()
    {
        QFETCH(double, span_hz);
        QFETCH(bool, zero);

        WBQRangeSliced range;
        applyRange(range, 100e6, 100e6, 1000);
        range.setSpan(TFrequency(span_hz), false);
        QCOMPARE(range.isZeroSpan(), zero);
    }

    void notifiedChangeRestartsSlicing()
    {
        ZData::WBQ::updateScanPacketLimits(TYPE_VNA_WBQ1);
        WBQRangeSliced range;
        range.updateSliceLength(false);
        applyRange(range, 1e9, 3e9, 1000);
        // Four slices complete the sweep and the fifth starts the next one, so the range is in the
        // middle of a sweep with reached-end still set.
        for (int i = 0; i < 5; ++i)
            range.nextSlice();
        range.setRangeDataReady(true);
        QVERIFY(range.isReachedEnd());

        QSignalSpy updated(&range, &WBQRangeSliced::signalUpdated);
        QSignalSpy changed(&range, &WBQRangeSliced::signalRangeChanged);
        // A notified change makes the old sweep data meaningless, so both flags drop and slicing
        // goes back to point 0.
        range.setStop(mhz(2000), true);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!range.isReachedEnd());
        QVERIFY(!range.isRangeDataReady());
        range.nextSlice();
        QCOMPARE(range.getLastSliceStart(), 0u);

        // A quiet change keeps the slicing where it was.
        range.nextSlice();
        range.setStart(mhz(1500), false);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 1);
        range.nextSlice();
        // Two slices of 253 were taken before this one, one of them ahead of the quiet change, so
        // the third starts at point 506.
        QCOMPARE(range.getLastSliceStart(), 506u);
    }

    void quietlyShrunkSweepRestartsAtZero()
    {
        ZData::WBQ::updateScanPacketLimits(TYPE_VNA_WBQ1);
        WBQRangeSliced range;
        range.updateSliceLength(false);
        applyRange(range, 1e9, 3e9, 1000);
        // Three slices put the next start at point 759.
        for (int i = 0; i < 3; ++i)
            range.nextSlice();
        // Point 759 lies beyond a sweep of 100, and a quiet change does not reset the position.
        // The next slice has to see this for itself and begin at 0.
        range.setPoints(100, false);
        const QVector<quint64> slice = range.nextSlice();
        QCOMPARE(range.getLastSliceStart(), 0u);
        QCOMPARE(slice.size(), 100);
        QCOMPARE(slice.last(), quint64(3e9));
    }

    void rewindAndRevert()
    {
        ZData::WBQ::updateScanPacketLimits(TYPE_VNA_WBQ1);
        WBQRangeSliced range;
        range.updateSliceLength(false);
        applyRange(range, 1e9, 3e9, 1000);
        range.nextSlice();
        range.nextSlice();
        range.nextSlice();
        // The fourth slice holds points 759 to 999 and completes the sweep, so the position has
        // already wrapped to 0.
        const QVector<quint64> last = range.nextSlice();
        QVERIFY(range.isReachedEnd());

        TestSupport::LogCapture log;
        // Reverting steps back to the start of the slice last handed out so that it can be asked
        // for again.
        range.revertToLastPoint();
        QVERIFY(log.contains(QtWarningMsg,
                             "WBQRangeSliced >> reverting from point index: 0 to last point index: 759"));
        QVERIFY(!range.isReachedEnd());
        QVERIFY(range.getLastSlice().isEmpty());
        // The repeated slice must equal the first one point for point, start index included. It
        // completes the sweep again, which is why reached-end is set further down.
        QCOMPARE(range.nextSlice(), last);
        QCOMPARE(range.getLastSliceStart(), 759u);

        range.setRangeDataReady(true);
        QSignalSpy updated(&range, &WBQRangeSliced::signalUpdated);
        // Without the reset argument a rewind notifies listeners but leaves both flags as they
        // were.
        range.rewind(false);
        QCOMPARE(updated.count(), 1);
        QVERIFY(range.isRangeDataReady());
        QVERIFY(range.isReachedEnd());
        // With it, data-ready, reached-end and the start of the last slice are all cleared.
        range.rewind(true);
        QVERIFY(!range.isRangeDataReady());
        QVERIFY(!range.isReachedEnd());
        QCOMPARE(range.getLastSliceStart(), 0u);
        range.nextSlice();
        QCOMPARE(range.getLastSliceStart(), 0u);
    }

    void profileRoundTrip_data()
    {
        QTest::addColumn<double>("start_hz");
        QTest::addColumn<double>("stop_hz");
        QTest::addColumn<quint32>("points");

        QTest::newRow("defaults") << 1e9 << 3e9 << 1000u;
        // These values differ from the fallbacks given to value() below, so a failed read cannot
        // pass unnoticed as it could in the defaults row.
        QTest::newRow("narrow") << 2450e6 << 2500e6 << 201u;
        QTest::newRow("full limits, 2 points") << 1e6 << 8800e6 << 2u;
        QTest::newRow("single frequency") << 433920000.0 << 433920000.0 << 100u;
    }

    void profileRoundTrip()
    {
        QFETCH(double, start_hz);
        QFETCH(double, stop_hz);
        QFETCH(quint32, points);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("current.yaml");

        WBQRangeSliced saved;
        applyRange(saved, start_hz, stop_hz, points);
        {
            // The writing object lives in its own block and is flushed and gone before a second
            // one opens the same file, so what is read back comes from disk.
            ZCore::ZSettings profile(file);
            profile.beginGroup("Scan");
            profile.setValue("start_hz", saved.getStart().hz());
            profile.setValue("end_hz", saved.getStop().hz());
            profile.setValue("points_amount", saved.getPoints());
            profile.endGroup();
            QVERIFY(profile.flush());
        }

        ZCore::ZSettings profile(file);
        profile.beginGroup("Scan");
        WBQRangeSliced restored;
        // The frequencies are written as doubles but read as whole hertz, so the table keeps to
        // frequencies without a fraction.
        applyRange(restored, double(profile.value<quint64>("start_hz", 1000000000)),
                   double(profile.value<quint64>("end_hz", 3000000000)), profile.value<quint32>("points_amount", 1000));
        QCOMPARE(restored.getStart().hz(), start_hz);
        QCOMPARE(restored.getStop().hz(), stop_hz);
        QCOMPARE(restored.getPoints(), points);
        QCOMPARE(restored.getStep().hz(), saved.getStep().hz());
    }

    void profilePointsAtTheDoor_data()
    {
        QTest::addColumn<QString>("points_text");
        QTest::addColumn<quint32>("points");

        // The stored text passes two gates: it must read as a 32-bit unsigned number, or the
        // fallback of 1000 is taken, and the range then holds the number within 2 to 1000.
        QTest::newRow("stored 50000") << "50000" << 1000u;
        QTest::newRow("stored 1001") << "1001" << 1000u;
        // The largest 32-bit value is still a valid number, so here it is the range that cuts it
        // to 1000.
        QTest::newRow("stored 4294967295") << "4294967295" << 1000u;
        QTest::newRow("stored 99999999999") << "99999999999" << 1000u; // not a 32-bit number: default
        // A valid number below the minimum is raised to 2 and does not take the fallback.
        QTest::newRow("stored 1") << "1" << 2u;
        QTest::newRow("stored 0") << "0" << 2u;
        // A negative number cannot be read as unsigned and must not wrap to a huge count; it takes
        // the fallback, as the text in the next row does.
        QTest::newRow("stored -5") << "-5" << 1000u;
        QTest::newRow("stored abc") << "abc" << 1000u;
        QTest::newRow("stored 640") << "640" << 640u;
    }

    void profilePointsAtTheDoor()
    {
        QFETCH(QString, points_text);
        QFETCH(quint32, points);

        ZCore::ZSettings profile;
        const QString text = QStringLiteral("Scan:\n  start_hz: 1000000000\n  end_hz: 3000000000\n"
                                            "  points_amount: %1\n")
                                 .arg(points_text);
        // The profile is parsed from text in memory, so values that a range would not store can be
        // put in front of it.
        QVERIFY(profile.loadFromRaw(text.toStdString()));
        profile.beginGroup("Scan");
        WBQRangeSliced range;
        applyRange(range, double(profile.value<quint64>("start_hz", 1000000000)),
                   double(profile.value<quint64>("end_hz", 3000000000)), profile.value<quint32>("points_amount", 1000));
        QCOMPARE(range.getPoints(), points);
        // The step uses the count after clamping: 640 points give 2e9 / 639. As the count is at
        // least 2, the divisor is not zero.
        QCOMPARE(range.getStep().hz(), 2e9 / (points - 1));
    }
};

TESSALY_TEST_CLASS(TestWBQRangeSliced)
#include "tst_WBQRangeSliced.moc"
