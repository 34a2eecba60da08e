/*
 * Checks that WBQCalibTerms, which keeps correction terms between calls, gives the same S11 and
 * S21 results as the direct corrections in WBQCalibMath. Synthetic standards and a synthetic sweep
 * go through both, and the corrected values are compared within float precision. One test applies
 * the terms slice by slice over several calibration grids. The other fills the terms, alters one
 * input and checks that the generation number moves and that the results follow. The corrections
 * work in place, so a comparison has to start from a fresh sweep.
 */
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/cal/WBQCalibTerms.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>

using ZData::TScanPoint;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibKit;
using ZData::WBQ::CAL::WBQCalibMath;
using ZData::WBQ::CAL::WBQCalibTerms;
using cf = std::complex<float>;
using Points = QVector<TScanPoint>;
// Changes the calibration, the scan grid, the band edges or the source
// revision.
using Change = std::function<void(WBQCalibData&, WBQCalibMath::TScanGrid&, QVector<quint64>&, quint64&)>;

// Lets a std::function travel through a QTest data column as a QVariant. The macro specializes a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

namespace {

constexpr int SCAN_POINTS = 1000;

// The points include both ends, hence points - 1 steps: 1 to 3 GHz in 1000 points gives about
// 2.002 MHz. At least two points are needed, as one would divide by zero.
WBQCalibMath::TScanGrid scanGrid(double start_hz, double stop_hz, quint16 points)
{
    return {start_hz, stop_hz, (stop_hz - start_hz) / (points - 1), points};
}

// Standards that change along the calibration grid, so that every lookup
// and every interpolation weight shows in the result.
void fillStandards(WBQCalibData& calib, quint64 start_hz, quint64 stop_hz, quint16 points, float twist = 0.0f)
{
    calib.getRange(WBQCalibData::RANGE_S11)->setRange(start_hz, stop_hz, points);
    calib.getRange(WBQCalibData::RANGE_S21)->setRange(start_hz, stop_hz, points);
    for (int k = 0; k < points; ++k) {
        // x runs from 0 to just below 1. At k = 500 of 1000 it is 0.5, so the open is 0.87 at -1.5
        // rad and the through 0.5 at -2.5 rad, with twist added to both angles. The load ignores
        // twist, so a different twist alters the open, short and through alone.
        const float x = float(k) / float(points);
        calib.standardArray(WBQCalibData::ARRAY_OPEN)[k] = std::polar(0.92f - 0.1f * x, -3.0f * x + twist);
        calib.standardArray(WBQCalibData::ARRAY_SHORT)[k] = std::polar(0.9f - 0.1f * x, 3.1f - 3.0f * x + twist);
        calib.standardArray(WBQCalibData::ARRAY_LOAD)[k] = cf(0.05f + 0.02f * std::sin(40.0f * x), 0.01f * x);
        calib.standardArray(WBQCalibData::ARRAY_THROUGH)[k] = std::polar(0.6f - 0.2f * x, -5.0f * x + twist);
    }
}

Points measuredSweep(const WBQCalibMath::TScanGrid& scan)
{
    Points points(scan.points);
    for (int i = 0; i < points.size(); ++i) {
        const float x = float(i) / float(points.size());
        // The frequency is cut to whole hertz: point 1 of the 1 to 3 GHz scan lies at 1002002002
        // Hz. The value changes in both size and angle from point to point, so a term applied to
        // the wrong point shows up.
        points[i] = TScanPoint{quint64(scan.start_hz + i * scan.step_hz), std::polar(0.7f - 0.3f * x, 7.0f * x)};
    }
    return points;
}

// Nonzero parts for the short, open, load and through, so that a kit ignored by one of the two
// calculations would make the results differ.
WBQCalibKit someKit()
{
    WBQCalibKit kit;
    kit.short_l0 = 2.08e-12;
    kit.short_delay = 31.8e-12;
    kit.open_c0 = 49.4e-15;
    kit.open_delay = 29.2e-12;
    kit.load_r = 50.4;
    kit.load_l = 8e-12;
    kit.through_delay = 10e-12;
    return kit;
}

// Compares the corrected values and reports the first point that differs. For values up to size 1
// the tolerance is absolute, about 4.8e-7; above that it grows with the expected value.
bool samePoints(const Points& actual, const Points& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        const cf a = actual[i].value;
        const cf e = expected[i].value;
        // Float precision: a few units in the last place of the value.
        if (std::abs(a - e) > 4.0f * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::abs(e))) {
            qWarning() << "point" << i << "got" << a.real() << a.imag() << "expected" << e.real() << e.imag();
            return false;
        }
    }
    return true;
}

} // namespace

// The terms kept on the scan grid correct as the point-by-point corrections
// do, in slices, and follow every change of what they are worked out from.
class TestWBQCalibTerms : public QObject {
    Q_OBJECT

private slots:
    void slicesCorrectAsPointByPoint_data()
    {
        QTest::addColumn<quint64>("cal_start");
        QTest::addColumn<quint64>("cal_stop");
        QTest::addColumn<int>("cal_points");
        QTest::addColumn<QVector<quint64>>("band_edges");
        QTest::addColumn<bool>("with_kit");

        // The calibration points coincide with the scan points here, so this row covers lookup
        // with practically no interpolation.
        QTest::newRow("scan grid") << quint64(1000000000) << quint64(3000000000) << SCAN_POINTS
                                   << QVector<quint64>() << false;
        // The calibration step is about 4.004 MHz, twice the scan step. The first scan point, 1
        // GHz, lies at index 124.875, between two calibration points, so interpolation weights
        // matter.
        QTest::newRow("factory grid") << quint64(500000000) << quint64(4500000000) << 1000 << QVector<quint64>()
                                      << false;
        // The step is 30 MHz, so about 15 scan points share one calibration interval. The 2 GHz
        // edge falls inside the interval from 1.99 to 2.02 GHz, not on a calibration point.
        QTest::newRow("coarse grid with a band edge")
            << quint64(100000000) << quint64(6100000000) << 201 << QVector<quint64>{2000000000} << false;
        QTest::newRow("factory grid and kit")
            << quint64(500000000) << quint64(4500000000) << 1000 << QVector<quint64>() << true;
    }
    void slicesCorrectAsPointByPoint()
    {
        QFETCH(quint64, cal_start);
        QFETCH(quint64, cal_stop);
        QFETCH(int, cal_points);
        QFETCH(QVector<quint64>, band_edges);
        QFETCH(bool, with_kit);
        WBQCalibData calib;
        fillStandards(calib, cal_start, cal_stop, quint16(cal_points));
        const WBQCalibKit kit = someKit();
        const WBQCalibMath::TScanGrid scan = scanGrid(1e9, 3e9, SCAN_POINTS);
        const WBQCalibKit* kit_in_use = with_kit ? &kit : nullptr;

        Points expected_s11 = measuredSweep(scan);
        // Copied before the S11 correction overwrites its sweep, so both references start from the
        // same raw values.
        Points expected_s21 = expected_s11;
        WBQCalibMath::applyCalibrationS11(expected_s11, 0, SCAN_POINTS, scan, calib, band_edges, kit_in_use);
        WBQCalibMath::applyCalibrationS21(expected_s21, 0, SCAN_POINTS, scan, calib, band_edges, kit_in_use);

        WBQCalibTerms terms;
        // The inputs carry pointers to the calibration, band edges and kit, so these locals have
        // to outlive their use by the terms.
        const WBQCalibTerms::TInputs inputs{scan, &calib, &band_edges, kit_in_use, 0};
        Points s11 = measuredSweep(scan);
        Points s21 = s11;
        // The slices of a sweep, the last one first: the terms are worked out
        // as far as the points need them.
        for (int start : {759, 506, 253, 0}) {
            // The slices are 241, 253, 253 and 253 points long and meet without overlap. An
            // overlap would correct some points twice, because the points are changed in place.
            const quint16 length = quint16(std::min(253, SCAN_POINTS - start));
            terms.applyS11(s11, quint32(start), length, inputs);
            terms.applyS21(s21, quint32(start), length, inputs);
        }
        QVERIFY(samePoints(s11, expected_s11));
        QVERIFY(samePoints(s21, expected_s21));
    }

    void followsChanges_data()
    {
        QTest::addColumn<Change>("change");

        QTest::newRow("standards measured again")
            << Change([](WBQCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, quint64&) {
                   // The source revision stays the same, so the terms have to notice the new
                   // values through the calibration object itself.
                   fillStandards(calib, 500000000, 4500000000, 1000, 0.3f);
               });
        QTest::newRow("calibration range moved")
            << Change([](WBQCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, quint64&) {
                   // S11 and S21 get different limits and point counts, so terms worked out with
                   // the other parameter's range would give wrong values. Both ranges still cover
                   // the 1 to 3 GHz scan.
                   calib.getRange(WBQCalibData::RANGE_S11)->setRange(800000000, 4000000000, 1000);
                   calib.getRange(WBQCalibData::RANGE_S21)->setRange(900000000, 3500000000, 700);
               });
        QTest::newRow("scan range moved")
            << Change([](WBQCalibData&, WBQCalibMath::TScanGrid& scan, QVector<quint64>&, quint64&) {
                   // The number of points is unchanged and only the frequencies move, so comparing
                   // sizes would not reveal this change.
                   scan = scanGrid(1.5e9, 2.5e9, SCAN_POINTS);
               });
        QTest::newRow("band edge inside the scan")
            << Change([](WBQCalibData&, WBQCalibMath::TScanGrid&, QVector<quint64>& edges, quint64&) {
                   // The edge lies between scan points 500 and 501, at about 2001.0 and 2003.0
                   // MHz, and also inside a calibration interval, so it does not coincide with a
                   // point of either grid.
                   edges = {2002000000};
               });
        QTest::newRow("other calibration object")
            << Change([](WBQCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, quint64& revision) {
                   // Written behind the revision count, as a new object at
                   // the same address would hold other values.
                   WBQCalibData other;
                   fillStandards(other, 500000000, 4500000000, 1000, -0.4f);
                   std::copy(other.getOpen(), other.getOpen() + 1000,
                             const_cast<WBQCalibData::TValue*>(calib.getOpen()));
                   std::copy(other.getThrough(), other.getThrough() + 1000,
                             const_cast<WBQCalibData::TValue*>(calib.getThrough()));
                   // The one sign of this change that the terms can see; without it the
                   // overwritten values would go unnoticed.
                   ++revision;
               });
    }
    void followsChanges()
    {
        QFETCH(Change, change);
        WBQCalibData calib;
        fillStandards(calib, 500000000, 4500000000, 1000);
        WBQCalibMath::TScanGrid scan = scanGrid(1e9, 3e9, SCAN_POINTS);
        QVector<quint64> edges;
        quint64 source_revision = 0;

        WBQCalibTerms terms;
        Points s11 = measuredSweep(scan);
        Points s21 = s11;
        // Both corrections run over the whole sweep first, so the terms are filled and an outdated
        // one would show after the change.
        terms.applyS11(s11, 0, SCAN_POINTS, {scan, &calib, &edges, nullptr, source_revision});
        terms.applyS21(s21, 0, SCAN_POINTS, {scan, &calib, &edges, nullptr, source_revision});
        const quint64 generation = terms.generation();
        // An update with unchanged inputs must keep the generation, otherwise its change further
        // down would prove nothing.
        terms.update({scan, &calib, &edges, nullptr, source_revision});
        QCOMPARE(terms.generation(), generation);

        // The objects are altered in place and keep their addresses, so comparing the pointers in
        // the inputs is not enough to detect a change.
        change(calib, scan, edges, source_revision);
        const WBQCalibTerms::TInputs inputs{scan, &calib, &edges, nullptr, source_revision};
        terms.update(inputs);
        QVERIFY(terms.generation() != generation);

        // Built after the change, because the scan grid may have moved and the sweep frequencies
        // follow it.
        Points expected_s11 = measuredSweep(scan);
        Points expected_s21 = expected_s11;
        WBQCalibMath::applyCalibrationS11(expected_s11, 0, SCAN_POINTS, scan, calib, edges, nullptr);
        WBQCalibMath::applyCalibrationS21(expected_s21, 0, SCAN_POINTS, scan, calib, edges, nullptr);
        // The earlier sweeps already hold corrected values, so correcting them again would not
        // match the reference.
        s11 = measuredSweep(scan);
        s21 = s11;
        terms.applyS11(s11, 0, SCAN_POINTS, inputs);
        terms.applyS21(s21, 0, SCAN_POINTS, inputs);
        QVERIFY(samePoints(s11, expected_s11));
        QVERIFY(samePoints(s21, expected_s21));
    }
};

TESSALY_TEST_CLASS(TestWBQCalibTerms)
#include "tst_WBQCalibTerms.moc"
