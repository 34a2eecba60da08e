/*
 * Checks one-port calibration by simulation: standards and a known circuit are passed through
 * synthetic error boxes, and the correction must give the circuit back. measureStandards fills a
 * JNXCalibData from the boxes, scanGrid describes the sweep, and correct runs WBQCalibMath over
 * the points in place. The later tests take that point-by-point result as the reference for
 * WBQCalibTerms, which keeps its terms between calls and has to notice when one of its inputs
 * changes.
 */
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"
#include "core/services/WBQ/cal/WBQCalibTerms.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QTest>
#include <complex>
#include <functional>

using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::CAL::JNXCalibData;
using ZData::WBQ::CAL::WBQCalibKit;
using ZData::WBQ::CAL::WBQCalibMath;
using ZData::WBQ::CAL::WBQCalibTerms;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {

// Last hertz of the lower band: TBands::at compares with <=, so 100,000,000 Hz already reads the
// upper box. The correction is given the same value as its break, and the two must agree for the
// boxes to be removed.
constexpr quint64 kBreakHz = 99999999;

// A one-port error box: measured = e00 + er * G / (1 - e11 * G). Each band
// of the reflectometer has its own; e00 may drift linearly with frequency.
struct TErrorBox {
    cd e00;
    cd e11;
    cd er;
    cd e00_per_hz;

    cd measure(cd gamma, double f_hz) const
    {
        // Only e00 moves with frequency: kDrift's 2e-12 - 1e-12j per hertz adds 0.002 - 0.001j at
        // 1 GHz. A fixed standard therefore reads linearly in frequency, and linear interpolation
        // between grid points reproduces it.
        const cd d = e00 + e00_per_hz * f_hz;
        return d + er * gamma / (1.0 - e11 * gamma);
    }
};

struct TBands {
    TErrorBox lower;
    TErrorBox upper;

    const TErrorBox& at(quint64 f_hz) const { return f_hz <= kBreakHz ? lower : upper; }
};

// Open, short and load measured through the boxes at every grid point.
void measureStandards(JNXCalibData& calib, const TBands& bands, quint64 start, quint64 stop, quint16 points)
{
    // The range comes first because the step is taken from it, in whole hertz. The points start +
    // i * step may end short of stop: 1,000,000 to 1,000,011 Hz in 4 points has a step of 3 and
    // ends at 1,000,009.
    calib.getRange().setRange(start, stop, points);
    const quint64 step = calib.getRange().getStep();
    for (quint16 i = 0; i < points; ++i) {
        const quint64 f = start + i * step;
        const TErrorBox& box = bands.at(f);
        // The ideal reflections are 1, -1 and 0. Three known values are what it takes to solve for
        // e00, e11 and er at one frequency; the load reads e00 directly.
        calib.standardArray(quint8(EJNXCalibrationType::OPEN))[i] = cf(box.measure(1.0, double(f)));
        calib.standardArray(quint8(EJNXCalibrationType::SHORT))[i] = cf(box.measure(-1.0, double(f)));
        calib.standardArray(quint8(EJNXCalibrationType::LOAD))[i] = cf(box.measure(0.0, double(f)));
    }
    calib.setCalibrationType(quint8(EJNXCalibrationType::FULL));
}

WBQCalibMath::TScanGrid scanGrid(double start, double step, quint16 points)
{
    WBQCalibMath::TScanGrid grid;
    grid.start_hz = start;
    // The step stays fractional here, unlike the calibration's: 199e6 / 999 is about 199,199.2 Hz.
    grid.step_hz = step;
    // The scan's stop is a whole number of hertz.
    grid.stop_hz = std::round(start + step * (points - 1));
    grid.points = points;
    return grid;
}

// The circuit: a reflection that turns with frequency.
cd circuit(double f_hz)
{
    return std::polar(0.6, f_hz * 1e-9);
}

void correct(QVector<ZData::TScanPoint>& points, const WBQCalibMath::TScanGrid& grid, const JNXCalibData& calib,
             const ZData::WBQ::CAL::WBQCalibKit* kit = nullptr)
{
    // The points' own frequency fields are not what selects the terms:
    // pointAtTheBreakTakesTheUpperCell leaves them unset and still expects two different boxes, so
    // the frequency has to follow from the grid and the index.
    WBQCalibMath::applyCalibrationOnePort(points, 0, quint16(points.size()), grid, calib.getRange(), calib.getOpen(),
                                          calib.getShort(), calib.getLoad(), {kBreakHz}, kit);
}

// A sweep of raw values that turn with the point.
QVector<ZData::TScanPoint> rawSweep(const WBQCalibMath::TScanGrid& grid)
{
    QVector<ZData::TScanPoint> points(grid.points);
    for (int i = 0; i < points.size(); ++i)
        points[i].value = cf(std::polar(0.7 - 0.3 * i / grid.points, 0.05 * i));
    return points;
}

WBQCalibTerms::TOnePortInputs inputsOf(const WBQCalibMath::TScanGrid& grid, const JNXCalibData& calib,
                                       const QVector<quint64>& breaks, const WBQCalibKit* kit, quint64 revision)
{
    // The inputs point at the range, the arrays, the break list and the kit without owning them,
    // so all of these must outlive the applyOnePort call. The revisions are copied now, so inputs
    // have to be built again after a change.
    WBQCalibTerms::TOnePortInputs inputs;
    inputs.scan = grid;
    inputs.range = &calib.getRange();
    inputs.open = calib.getOpen();
    inputs.short_ = calib.getShort();
    inputs.load = calib.getLoad();
    inputs.arrays_revision = calib.arraysRevision();
    inputs.break_freqs = &breaks;
    inputs.kit = kit;
    inputs.source_revision = revision;
    return inputs;
}

WBQCalibKit someKit()
{
    WBQCalibKit kit;
    kit.short_l0 = 2.1e-12;
    kit.short_delay = 31e-12;
    kit.open_c0 = 45e-15;
    kit.open_delay = 29e-12;
    kit.load_r = 50.2;
    kit.load_l = 0.3e-12;
    return kit;
}

// Changes what the terms are worked out from: the calibration, the scan
// grid, the break frequencies or the kit with the source revision.
using Change = std::function<void(JNXCalibData&, WBQCalibMath::TScanGrid&, QVector<quint64>&,
                                  const WBQCalibKit*&, quint64&)>;

const TErrorBox kBoxA{{0.05, -0.02}, {0.1, 0.05}, {0.9, 0.1}, 0.0};
const TErrorBox kBoxB{{-0.2, 0.15}, {-0.15, 0.2}, {0.7, -0.3}, 0.0};
const TErrorBox kDrift{{0.02, 0.01}, {0.08, -0.04}, {0.85, 0.2}, {2e-12, -1e-12}};

} // namespace

// QTest::addColumn and QFETCH need these types registered with Qt's meta-type system. The macro
// belongs at global scope, hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(TBands)
Q_DECLARE_METATYPE(Change)

class TestJNXCalibCorrection : public QObject {
    Q_OBJECT

private slots:
    void idealStandardsLeavePointsUnchanged_data()
    {
        QTest::addColumn<bool>("with_kit");
        QTest::newRow("ideal standards") << false;
        // A 50-ohm load and nothing else in the kit models the same standards
        // but the load (0 ohm would be a short); an open of 0 F is Γ = 1.
        QTest::newRow("kit of ideal standards") << true;
    }
    void idealStandardsLeavePointsUnchanged()
    {
        QFETCH(bool, with_kit);
        JNXCalibData calib;
        // With e00 = 0, e11 = 0 and er = 1, measure() returns gamma itself, so the standards are
        // stored as exactly 1, -1 and 0 and the correction must reduce to the identity.
        const TBands ideal{{0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0}};
        measureStandards(calib, ideal, 1000000000, 3000000000, 11);
        ZData::WBQ::CAL::WBQCalibKit kit;
        kit.load_r = 50.0;
        // The calibration step is 200 MHz and the scan step 2 MHz, so most points lie between grid
        // points. Interpolating equal standards must add no error.
        const WBQCalibMath::TScanGrid grid = scanGrid(1000000000.0, 2e6, 1000);
        QVector<ZData::TScanPoint> points(1000);
        for (int i = 0; i < points.size(); ++i)
            points[i].value = cf(circuit(grid.start_hz + i * grid.step_hz));
        const QVector<ZData::TScanPoint> raw = points;
        correct(points, grid, calib, with_kit ? &kit : nullptr);
        for (int i = 0; i < points.size(); ++i) {
            QVERIFY2(std::abs(points[i].value - raw[i].value) < 1e-6f, qPrintable(QString::number(i)));
            QCOMPARE(points[i].frequency, raw[i].frequency);
        }
    }

    void errorBoxIsRemoved_data()
    {
        QTest::addColumn<TBands>("bands");
        // QTest insists that a streamed value has exactly its column's type, which is why the rows
        // wrap these frequencies in qint64().
        QTest::addColumn<qint64>("cal_start");
        QTest::addColumn<qint64>("cal_stop");
        QTest::addColumn<int>("cal_points");
        QTest::addColumn<double>("scan_start");
        QTest::addColumn<double>("scan_step");
        QTest::addColumn<int>("scan_points");

        const TErrorBox a{{0.05, -0.02}, {0.1, 0.05}, {0.9, 0.1}, 0.0};
        const TErrorBox b{{-0.2, 0.15}, {-0.15, 0.2}, {0.7, -0.3}, 0.0};
        const TErrorBox drift{{0.02, 0.01}, {0.08, -0.04}, {0.85, 0.2}, {2e-12, -1e-12}};
        // The grids agree only up to rounding. The calibration step truncates to 2,002,002 Hz,
        // which puts its last point at 2,999,999,998 Hz, 2 Hz below the last scan point.
        QTest::newRow("same grid") << TBands{a, b} << qint64(1000000000) << qint64(3000000000) << 1000
                                   << 1000000000.0 << 2000000000.0 / 999.0 << 1000;
        // Calibration points are 20 MHz apart and scan points 1.3 MHz. Taking the nearest grid
        // point instead of interpolating would leave up to about 2e-5 of drift, above the 1e-5
        // limit.
        QTest::newRow("interpolated, drifting box")
            << TBands{drift, drift} << qint64(1000000000) << qint64(3000000000) << 101 << 1100000000.0 << 1.3e6
            << 1000;
        // The cell 99,999,500 .. 100,000,500 holds the break: 99,999,999 Hz
        // and below take the lower band's grid point, 100,000,000 Hz and
        // above the upper one's (single precision cannot tell them apart).
        QTest::newRow("cell on the break") << TBands{a, b} << qint64(99999500) << qint64(100001500) << 3
                                           << 99999997.0 << 1.0 << 6;
        // A single 100 MHz cell with the break near its middle: two scan points belong to the
        // lower box and three to the upper. Interpolating across the cell would mix both boxes
        // about half and half and fail for all five.
        QTest::newRow("wide cell on the break")
            << TBands{a, b} << qint64(50000000) << qint64(150000000) << 2 << 99999990.0 << 5.0 << 5;
        // Scan points 148 (about 99.50 MHz) and 149 (about 100.17 MHz) share the calibration cell
        // 99,494,949 .. 101,505,050 Hz but belong to different bands.
        QTest::newRow("whole range over the break")
            << TBands{drift, b} << qint64(1000000) << qint64(200000000) << 100 << 1000000.0 << 199e6 / 299.0 << 300;
        // The step 11 / 3 truncates to 3 Hz: the grid ends at 1,000,009 Hz,
        // below the stop; 1,000,010 Hz has its cell index on the last point.
        QTest::newRow("cell index on the last point")
            << TBands{b, b} << qint64(1000000) << qint64(1000011) << 4 << 1000008.0 << 2.0 << 2;
    }
    void errorBoxIsRemoved()
    {
        QFETCH(TBands, bands);
        QFETCH(qint64, cal_start);
        QFETCH(qint64, cal_stop);
        QFETCH(int, cal_points);
        QFETCH(double, scan_start);
        QFETCH(double, scan_step);
        QFETCH(int, scan_points);

        JNXCalibData calib;
        measureStandards(calib, bands, quint64(cal_start), quint64(cal_stop), quint16(cal_points));
        const WBQCalibMath::TScanGrid grid = scanGrid(scan_start, scan_step, quint16(scan_points));
        QVector<ZData::TScanPoint> points(scan_points);
        QVector<cd> expected(scan_points);
        for (int i = 0; i < scan_points; ++i) {
            // The box and its band are evaluated at the same whole hertz that is stored as the
            // point's frequency, even when the scan step is fractional.
            const double f = std::round(scan_start + i * scan_step);
            expected[i] = circuit(f);
            points[i].frequency = quint64(f);
            points[i].value = cf(bands.at(quint64(f)).measure(expected[i], f));
        }
        correct(points, grid, calib);
        for (int i = 0; i < scan_points; ++i) {
            const double error = std::abs(cd(points[i].value) - expected[i]);
            QVERIFY2(error < 1e-5, qPrintable(QString("point %1 at %2 Hz: error %3")
                                                  .arg(i)
                                                  .arg(points[i].frequency)
                                                  .arg(error)));
        }
    }

    void pointAtTheBreakTakesTheUpperCell()
    {
        // A grid point on each side of the break, so that a point at exactly
        // 100,000,000 Hz reads the upper one's standards.
        JNXCalibData calib;
        // The lower box is the identity and the upper one only adds 0.1. A raw 0.5 at 99,999,999
        // Hz stays 0.5, and a raw 0.6 at 100,000,000 Hz becomes 0.5; with the lower box's
        // standards it would stay 0.6.
        const TBands bands{{0.0, 0.0, 1.0, 0.0}, {{0.1, 0.0}, 0.0, 1.0, 0.0}};
        measureStandards(calib, bands, 99999996, 100000004, 3);
        QVector<ZData::TScanPoint> points(2);
        points[0].value = cf(0.5f, 0.0f);
        points[1].value = cf(0.6f, 0.0f);
        correct(points, scanGrid(99999999.0, 1.0, 2), calib);
        QVERIFY(std::abs(points[0].value - cf(0.5f, 0.0f)) < 1e-6f);
        QVERIFY(std::abs(points[1].value - cf(0.5f, 0.0f)) < 1e-6f);
    }

    // The terms kept by scan point correct slice by slice exactly as the
    // point-by-point correction does.
    void keptTermsCorrectAsPointByPoint_data()
    {
        QTest::addColumn<qint64>("cal_start");
        QTest::addColumn<qint64>("cal_stop");
        QTest::addColumn<int>("cal_points");
        QTest::addColumn<bool>("with_kit");

        QTest::newRow("scan grid") << qint64(1000000) << qint64(200000000) << 1000 << false;
        QTest::newRow("interpolated over the break") << qint64(1000000) << qint64(300000000) << 97 << false;
        QTest::newRow("interpolated, kit") << qint64(1000000) << qint64(300000000) << 97 << true;
    }
    void keptTermsCorrectAsPointByPoint()
    {
        QFETCH(qint64, cal_start);
        QFETCH(qint64, cal_stop);
        QFETCH(int, cal_points);
        QFETCH(bool, with_kit);
        JNXCalibData calib;
        measureStandards(calib, TBands{kDrift, kBoxB}, quint64(cal_start), quint64(cal_stop), quint16(cal_points));
        const WBQCalibKit kit = someKit();
        const WBQCalibKit* kit_in_use = with_kit ? &kit : nullptr;
        const QVector<quint64> breaks{kBreakHz};
        const WBQCalibMath::TScanGrid grid = scanGrid(1000000.0, 199e6 / 999.0, 1000);

        QVector<ZData::TScanPoint> expected = rawSweep(grid);
        WBQCalibMath::applyCalibrationOnePort(expected, 0, 1000, grid, calib.getRange(), calib.getOpen(),
                                              calib.getShort(), calib.getLoad(), breaks, kit_in_use);
        // One object serves both sweeps and its inputs stay the same, so nothing gives it cause to
        // work the terms out again.
        WBQCalibTerms terms;
        const WBQCalibTerms::TOnePortInputs inputs = inputsOf(grid, calib, breaks, kit_in_use, 0);
        // Two sweeps in slices of 124, the last slice first: the second
        // reads the terms kept by the first.
        for (int sweep = 0; sweep < 2; ++sweep) {
            // The correction works in place, so each sweep needs fresh raw values; otherwise the
            // second would correct twice.
            QVector<ZData::TScanPoint> points = rawSweep(grid);
            // The starts run 992, 868, ... 0. The first slice has min(124, 8) = 8 points and the
            // other eight have 124, which makes 1000.
            for (int start = 992; start >= 0; start -= 124)
                terms.applyOnePort(points, quint32(start), quint16(std::min(124, 1000 - start)), inputs);
            // Compared with == and no tolerance: the kept terms must give the very same floats as
            // the direct calculation.
            for (int i = 0; i < points.size(); ++i)
                QVERIFY2(points[i].value == expected[i].value, qPrintable(QString::number(i)));
        }
    }

    void keptTermsFollowChanges_data()
    {
        QTest::addColumn<Change>("change");

        // Range, scan grid, breaks, kit and source revision all keep their values, so the new
        // standards have to be noticed through arraysRevision().
        QTest::newRow("standards measured again")
            << Change([](JNXCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, const WBQCalibKit*&,
                         quint64&) { measureStandards(calib, TBands{kBoxA, kBoxA}, 1000000, 300000000, 97); });
        QTest::newRow("one standard's slice stored")
            << Change([](JNXCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, const WBQCalibKit*&,
                         quint64&) {
                   QVector<ZData::TScanPoint> points(40);
                   for (ZData::TScanPoint& point : points)
                       point.value = cf(0.3f, -0.6f);
                   // Replaces 40 of the short's 97 points from index 30 on. A change to part of
                   // one standard must be enough to drop the kept terms.
                   calib.setStandardPoints(quint8(EJNXCalibrationType::SHORT), points, 30, 40);
               });
        QTest::newRow("slot part read")
            << Change([](JNXCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, const WBQCalibKit*&,
                         quint64&) {
                   QByteArray bytes;
                   QDataStream out(&bytes, QIODevice::WriteOnly);
                   // QDataStream writes a float as 8 bytes unless single precision is set; with
                   // it, an entry of three complex values takes 24 bytes.
                   out.setFloatingPointPrecision(QDataStream::SinglePrecision);
                   for (int k = 0; k < 40 * 6; ++k)
                       out << float(k % 5) * 0.1f;
                   QDataStream in(bytes);
                   in.setFloatingPointPrecision(QDataStream::SinglePrecision);
                   calib.readDataPart(in, 40, 40);
               });
        QTest::newRow("calibration grid moved")
            << Change([](JNXCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, const WBQCalibKit*&,
                         quint64&) { calib.setRangeResampled(2000000, 250000000, 50, {kBreakHz}); });
        // Terms are kept by scan point, and the same index now means another frequency: point 0
        // moves from 1 MHz to 50 MHz.
        QTest::newRow("scan range moved")
            << Change([](JNXCalibData&, WBQCalibMath::TScanGrid& grid, QVector<quint64>&, const WBQCalibKit*&,
                         quint64&) { grid = scanGrid(50000000.0, 1e5, 1000); });
        // The inputs point at this list, whose address is the same after the assignment, so the
        // change shows only if the break values themselves are compared.
        QTest::newRow("break moved")
            << Change([](JNXCalibData&, WBQCalibMath::TScanGrid&, QVector<quint64>& breaks, const WBQCalibKit*&,
                         quint64&) { breaks = {120000000}; });
        QTest::newRow("kit taken into use")
            << Change([](JNXCalibData&, WBQCalibMath::TScanGrid&, QVector<quint64>&, const WBQCalibKit*& kit,
                         quint64& revision) {
                   // Static, because the pointer stored in kit is used after the lambda has
                   // returned.
                   static const WBQCalibKit the_kit = someKit();
                   kit = &the_kit;
                   ++revision;
               });
        QTest::newRow("calibration loaded in place")
            << Change([](JNXCalibData& calib, WBQCalibMath::TScanGrid&, QVector<quint64>&, const WBQCalibKit*&,
                         quint64& revision) {
                   // Another calibration at the same address may repeat the
                   // old one's revision: its owner counts the replacement.
                   JNXCalibData other;
                   // Same range and point count as before with the two boxes exchanged, so the
                   // grid gives no hint of the replacement.
                   measureStandards(other, TBands{kBoxB, kDrift}, 1000000, 300000000, 97);
                   calib = other;
                   ++revision;
               });
    }
    void keptTermsFollowChanges()
    {
        QFETCH(Change, change);
        JNXCalibData calib;
        measureStandards(calib, TBands{kDrift, kBoxB}, 1000000, 300000000, 97);
        WBQCalibMath::TScanGrid grid = scanGrid(1000000.0, 199e6 / 999.0, 1000);
        QVector<quint64> breaks{kBreakHz};
        const WBQCalibKit* kit = nullptr;
        quint64 revision = 0;

        WBQCalibTerms terms;
        QVector<ZData::TScanPoint> points = rawSweep(grid);
        terms.applyOnePort(points, 0, 1000, inputsOf(grid, calib, breaks, kit, revision));
        const quint64 generation = terms.generation();

        change(calib, grid, breaks, kit, revision);
        // The reference is worked out after the change, from the same state the new inputs
        // describe.
        QVector<ZData::TScanPoint> expected = rawSweep(grid);
        WBQCalibMath::applyCalibrationOnePort(expected, 0, 1000, grid, calib.getRange(), calib.getOpen(),
                                              calib.getShort(), calib.getLoad(), breaks, kit);
        points = rawSweep(grid);
        terms.applyOnePort(points, 0, 1000, inputsOf(grid, calib, breaks, kit, revision));
        QVERIFY(terms.generation() != generation);
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(points[i].value == expected[i].value, qPrintable(QString::number(i)));
    }

    void emptyCalibrationChangesNothing()
    {
        JNXCalibData calib;
        QVector<ZData::TScanPoint> points(3);
        points[1].value = cf(0.25f, -0.5f);
        // The range was never set, so there are no standards to correct with; the value must come
        // back as it was, not as zero or NaN.
        correct(points, scanGrid(1e9, 1e6, 3), calib);
        QCOMPARE(points[1].value, cf(0.25f, -0.5f));
    }
};

TESSALY_TEST_CLASS(TestJNXCalibCorrection)
#include "tst_JNXCalibCorrection.moc"
