/*
 * Checks the S11 and S21 corrections of WBQCalibMath by simulating a measurement whose true answer
 * is known. A device value is distorted by an error box or a through response, the standards
 * measured under the same distortion go into a WBQCalibData, and the corrected points must come
 * back as the device value. The kit models are worked out here independently, so an error in the
 * library's formulas cannot cancel itself. A second group of tests probes grid lookup, singular
 * input and out-of-range runs with values picked to show which table entry was read. Each slot
 * builds its own data and shares no state, so the slots can run in any order.
 */
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>

using ZData::TScanPoint;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibKit;
using ZData::WBQ::CAL::WBQCalibMath;
using cf = std::complex<float>;
using cd = std::complex<double>;

// QTest::addColumn and QFETCH carry complex values through QVariant, which needs these types known
// to the meta-type system. The macro has to stand at global scope, before the first test table
// that uses them.
Q_DECLARE_METATYPE(cd)
Q_DECLARE_METATYPE(cf)

namespace {

// Written out because M_PI is not part of standard C++.
const double kPi = 3.14159265358979323846;

// A reflectometer's error box, varying with frequency so that a lookup at
// the wrong grid point shows: S11m = e00 + e01e10*G / (1 - e11*G).
struct TErrorBox {
    // When set, e00 and e11 are 0 and e01e10 is 1, so measure() returns the true reflection and
    // the three ideal standards read exactly 1, -1 and 0.
    bool identity = false;

    cd e00(double f) const { return identity ? cd(0) : cd(0.08, -0.03) + cd(0.02, 0.05) * (f / 6e9); }
    cd e11(double f) const { return identity ? cd(0) : cd(-0.12, 0.07) * std::polar(1.0, -2 * kPi * f * 0.2e-9); }
    // The 1.3 ns delay makes neighbouring points differ clearly: over a 30 MHz step the phase
    // moves 2*pi*30e6*1.3e-9 = 0.245 rad, about 0.21 at magnitude 0.85. A lookup one point off
    // therefore misses the 1e-4 tolerance by far.
    cd e01e10(double f) const { return identity ? cd(1) : 0.85 * std::polar(1.0, -2 * kPi * f * 1.3e-9); }

    // Works in double and rounds to float once at the end, so the simulated value carries only the
    // rounding a stored scan point has anyway.
    cf measure(double f, cd g) const { return cf(e00(f) + e01e10(f) * g / (1.0 - e11(f) * g)); }
};

// The models of a kit's standards, written out from their definitions.
cd modelShort(const WBQCalibKit& k, double f)
{
    // Inductance is a cubic in frequency in Hz, which is why the coefficients shrink so fast. With
    // realisticKit() at 1 GHz the terms are 2.08 - 0.14 + 0.012 - 0.0005 pH = 1.9515 pH.
    const double l = k.short_l0 + k.short_l1 * f + k.short_l2 * f * f + k.short_l3 * f * f * f;
    const cd z(0.0, 2 * kPi * f * l);
    // The wave crosses the standard's delay line twice, out and back, hence 4*pi*f*delay and not
    // 2*pi. With no inductance and no delay z is 0 and the result is -1, the ideal short.
    return std::exp(cd(0, -4 * kPi * f * k.short_delay)) * (z - 50.0) / (z + 50.0);
}

cd modelOpen(const WBQCalibKit& k, double f)
{
    const double c = k.open_c0 + k.open_c1 * f + k.open_c2 * f * f + k.open_c3 * f * f * f;
    // Without capacitance or at zero frequency the impedance is infinite, and (z - 50) / (z + 50)
    // would turn into NaN. The limit is 1, the ideal open; the open delay is not applied on this
    // path.
    if (c == 0.0 || f == 0.0)
        return 1.0;
    const cd z = 1.0 / cd(0.0, 2 * kPi * f * c);
    return std::exp(cd(0, -4 * kPi * f * k.open_delay)) * (z - 50.0) / (z + 50.0);
}

cd modelLoad(const WBQCalibKit& k, double f)
{
    // Resistance and inductance in series. A kit left at zero gives z = 0 and so a reflection of
    // -1, not 0; a kit meant to have a perfect load must set load_r to 50.
    const cd z(k.load_r, 2 * kPi * f * k.load_l);
    return std::exp(cd(0, -4 * kPi * f * k.load_delay)) * (z - 50.0) / (z + 50.0);
}

// Gives every standard a reactance and a delay, so that a term dropped or given the wrong sign in
// the correction moves the result.
WBQCalibKit realisticKit()
{
    WBQCalibKit kit;
    kit.short_l0 = 2.08e-12;
    kit.short_l1 = -140e-24;
    kit.short_l2 = 12e-33;
    kit.short_l3 = -0.5e-42;
    kit.short_delay = 31.8e-12;
    kit.open_c0 = 49.4e-15;
    kit.open_c1 = -310e-27;
    kit.open_c2 = 23e-36;
    kit.open_c3 = -0.2e-45;
    kit.open_delay = 29.2e-12;
    kit.load_r = 50.4;
    kit.load_l = 8e-12;
    kit.load_delay = 4e-12;
    kit.through_delay = 10e-12;
    return kit;
}

// S11 range on a grid of 201 points from 100 MHz to 6.1 GHz (30 MHz step),
// standards measured through the box; the scan uses the same grid.
struct TS11Fixture {
    static constexpr quint64 START = 100000000;
    static constexpr quint64 STOP = 6100000000;
    static constexpr quint16 POINTS = 201;

    WBQCalibData calib;
    // Start, stop, step and point count. The grid matches the calibration range, so each scan
    // point falls on a stored entry and interpolation plays no part in the tests that use this
    // fixture.
    WBQCalibMath::TScanGrid scan{double(START), double(STOP), double(STOP - START) / (POINTS - 1), POINTS};

    // The integer division leaves no remainder, 6 GHz / 200 = 30 MHz, so this agrees with the
    // double step in scan. Index 57, for example, is 100 MHz + 57 * 30 MHz = 1.81 GHz. Changing
    // POINTS to a count that does not divide evenly would make the two grids drift apart.
    static double freq(int i) { return double(START + quint64(i) * ((STOP - START) / (POINTS - 1))); }

    // A null kit stands for ideal standards: open 1, short -1, load 0. A test must hand the same
    // kit, or null, to applyCalibrationS11, or the difference between model and standard stays in
    // the result as an error.
    TS11Fixture(const TErrorBox& box, const WBQCalibKit* kit)
    {
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(START, STOP, POINTS);
        for (int i = 0; i < POINTS; ++i) {
            const double f = freq(i);
            calib.standardArray(WBQCalibData::ARRAY_OPEN)[i] = box.measure(f, kit ? modelOpen(*kit, f) : cd(1));
            calib.standardArray(WBQCalibData::ARRAY_SHORT)[i] = box.measure(f, kit ? modelShort(*kit, f) : cd(-1));
            calib.standardArray(WBQCalibData::ARRAY_LOAD)[i] = box.measure(f, kit ? modelLoad(*kit, f) : cd(0));
        }
        calib.setCalibrationType(ZData::WBQ::EWBQCalibrationType::BASIC);
    }

    // Measures one device, constant over frequency, at each grid point. It must get the same box
    // the fixture was built with, since the correction can only undo the errors its standards have
    // seen.
    QVector<TScanPoint> sweep(const TErrorBox& box, cd dut) const
    {
        QVector<TScanPoint> points(POINTS);
        for (int i = 0; i < POINTS; ++i) {
            points[i].frequency = quint64(freq(i));
            points[i].value = box.measure(freq(i), dut);
        }
        return points;
    }
};

// Calibration grid 90, 100, 110 MHz for the lookup tests; entries are
// distinct and never near zero.
cf entry(int k)
{
    // Linear in k, so a blend of two neighbours equals the entry at the fractional index: halfway
    // between entry(0) = (1, -2) and entry(1) = (2, -1.5) is (1.5, -1.75). The real part is at
    // least 1, which keeps the near-zero divisor check out of the lookup tests.
    return cf(1.0f + float(k), 0.5f * float(k) - 2.0f);
}

void fillThrough(WBQCalibData& calib)
{
    // Fills the array up to MAX_POINTS and not just the configured grid, so that a lookup running
    // past the grid reads a recognisable wrong entry instead of a zero.
    cf* through = calib.standardArray(WBQCalibData::ARRAY_THROUGH);
    for (int k = 0; k < ZData::WBQ::MAX_POINTS; ++k)
        through[k] = entry(k);
}

// The through value the S21 correction used for one point of value 1.
cf throughUsed(const WBQCalibData& calib, double scan_hz, const QVector<quint64>& edges)
{
    // The correction divides by the through, so a point of value 1 comes back as 1 / t and its
    // inverse is t. The scan grid starts at scan_hz, which puts index 0 at the wanted frequency;
    // the frequency field of the point is left unset because the lookup follows the scan grid. A
    // null kit avoids the extra delay turn.
    QVector<TScanPoint> points(1);
    points[0].value = cf(1.0f, 0.0f);
    const WBQCalibMath::TScanGrid scan{scan_hz, scan_hz + 2e6, 1e6, 3};
    WBQCalibMath::applyCalibrationS21(points, 0, 1, scan, calib, edges, nullptr);
    return cf(1.0f, 0.0f) / points[0].value;
}

// The tolerance is an absolute radius in the complex plane. A NaN in either value makes the
// comparison false, so non-finite results fail the test.
bool near(cf a, cf b, float tol)
{
    return std::abs(a - b) <= tol;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row.
// Column names and types must match between addColumn and QFETCH. As the class with Q_OBJECT sits
// in a .cpp file, its moc output has to be included after it.
class TestCalibrationMath : public QObject {
    Q_OBJECT
private slots:
    void idealStandardsRecoverTrueReflection_data()
    {
        QTest::addColumn<bool>("identity_box");
        QTest::addColumn<cd>("dut");
        QTest::addColumn<int>("idx");

        // The rows spread over the band, including the first and last index, so an error that
        // grows with frequency or sits at an end of the grid is caught. Only the point at idx is
        // checked in each row, although the whole sweep is corrected.
        QTest::newRow("matched load, first point") << false << cd(0.0, 0.0) << 0;
        QTest::newRow("resistive 0.5, mid band") << false << cd(0.5, 0.0) << 57;
        QTest::newRow("reactive load") << false << cd(-0.3, 0.4) << 120;
        QTest::newRow("near-open, last point") << false << cd(0.98, -0.15) << 200;
        QTest::newRow("capacitive") << false << cd(0.2, -0.7) << 33;
        QTest::newRow("exact standards pass values unchanged") << true << cd(0.37, 0.21) << 99;
    }
    void idealStandardsRecoverTrueReflection()
    {
        QFETCH(bool, identity_box);
        QFETCH(cd, dut);
        QFETCH(int, idx);
        TErrorBox box;
        box.identity = identity_box;
        TS11Fixture fx(box, nullptr);
        QVector<TScanPoint> points = fx.sweep(box, dut);
        const QVector<TScanPoint> before = points;

        // The arguments after the points are the first index and the number of points, then the
        // scan grid, the calibration, the band edges and the kit. With null for the kit the
        // standards count as ideal.
        WBQCalibMath::applyCalibrationS11(points, 0, TS11Fixture::POINTS, fx.scan, fx.calib, {}, nullptr);

        QVERIFY2(near(points[idx].value, cf(dut), 1e-4f),
                 qPrintable(QStringLiteral("got %1%2j").arg(points[idx].value.real()).arg(points[idx].value.imag())));
        // The correction may change only the value of a point, not its frequency.
        QCOMPARE(points[idx].frequency, before[idx].frequency);
        if (identity_box)
            QVERIFY(near(points[idx].value, before[idx].value, 1e-6f));
    }

    void kitModelRecoversTrueReflection_data()
    {
        QTest::addColumn<bool>("load_only_kit");
        QTest::addColumn<cd>("dut");
        QTest::addColumn<int>("idx");

        QTest::newRow("realistic kit, matched") << false << cd(0.0, 0.0) << 10;
        QTest::newRow("realistic kit, reactive") << false << cd(-0.45, 0.62) << 150;
        QTest::newRow("realistic kit, last point") << false << cd(0.7, 0.1) << 200;
        // With only load_r set, the models reduce to short -1, open 1 and load 0. This row takes
        // the kit path and must still reach the ideal result.
        QTest::newRow("kit of a 50 ohm load only") << true << cd(0.25, -0.55) << 80;
    }
    void kitModelRecoversTrueReflection()
    {
        QFETCH(bool, load_only_kit);
        QFETCH(cd, dut);
        QFETCH(int, idx);
        WBQCalibKit kit = realisticKit();
        if (load_only_kit) {
            kit = WBQCalibKit();
            kit.load_r = 50.0;
        }
        TErrorBox box;
        TS11Fixture fx(box, &kit);
        QVector<TScanPoint> points = fx.sweep(box, dut);

        // The same kit produced the standards in the fixture, so its model errors cancel and the
        // true reflection is left.
        WBQCalibMath::applyCalibrationS11(points, 0, TS11Fixture::POINTS, fx.scan, fx.calib, {}, &kit);

        QVERIFY2(near(points[idx].value, cf(dut), 1e-4f),
                 qPrintable(QStringLiteral("got %1%2j").arg(points[idx].value.real()).arg(points[idx].value.imag())));
    }

    // The measured standards, corrected, come back as the kit's models.
    void kitStandardsCorrectToTheirModels()
    {
        const WBQCalibKit kit = realisticKit();
        TErrorBox box;
        TS11Fixture fx(box, &kit);
        // Each standard is treated as an unknown device. A swapped array or model shows up here
        // directly, as the corrected open would then come out near the short.
        for (int array : {WBQCalibData::ARRAY_OPEN, WBQCalibData::ARRAY_SHORT, WBQCalibData::ARRAY_LOAD}) {
            QVector<TScanPoint> points(TS11Fixture::POINTS);
            for (int i = 0; i < points.size(); ++i)
                points[i].value = fx.calib.standardArray(array)[i];
            WBQCalibMath::applyCalibrationS11(points, 0, TS11Fixture::POINTS, fx.scan, fx.calib, {}, &kit);
            for (int i : {0, 77, 200}) {
                const double f = TS11Fixture::freq(i);
                const cd model = array == WBQCalibData::ARRAY_OPEN    ? modelOpen(kit, f)
                                 : array == WBQCalibData::ARRAY_SHORT ? modelShort(kit, f)
                                                                      : modelLoad(kit, f);
                QVERIFY2(near(points[i].value, cf(model), 1e-4f), qPrintable(QStringLiteral("array %1 idx %2")
                                                                                 .arg(array)
                                                                                 .arg(i)));
            }
        }
    }

    // The zero kit models the load as -1, so its terms are not the ideal ones.
    void zeroKitTermsDifferFromIdeal()
    {
        // With short and load both modelled as -1, the equations give Es = -1, Ed = o and delta =
        // -o. Ed is then (0.9, 0.1), about 0.89 away from the measured load (0.02, -0.01).
        const cf o(0.9f, 0.1f), s(-0.95f, 0.05f), l(0.02f, -0.01f);
        // The measured values go in as short, open, load, which is not the order of the array
        // loops in the other tests.
        const WBQCalibMath::TKitErrorTerms t = WBQCalibMath::computeKitErrorTerms(WBQCalibKit(), 1e9f, s, o, l);
        // Ideal model: Ed is the measured load.
        QVERIFY(std::abs(t.ed - cd(l)) > 1e-3);
        // With the load modelled as -1 all three standards satisfy the model.
        for (const auto& std_pair : {std::make_pair(cd(s), cd(-1)), std::make_pair(cd(o), cd(1)),
                                     std::make_pair(cd(l), cd(-1))}) {
            const cd g = std_pair.second;
            const cd m = std_pair.first;
            // This is m = (Ed - g*delta) / (1 - g*Es) multiplied out, with g the modelled and m
            // the measured reflection. It is linear in Ed, Es and delta, so three standards
            // determine the three terms.
            QVERIFY(std::abs(t.ed + g * m * t.es - g * t.delta - m) < 1e-9);
        }
    }

    void singularKitSystemGivesIdentity()
    {
        // Standards all measured as 0: the columns of the system are 0.
        const cf same(0.0f, 0.0f);
        const WBQCalibMath::TKitErrorTerms t =
            WBQCalibMath::computeKitErrorTerms(realisticKit(), 2e9f, same, same, same);
        // With Ed = 0, Es = 0 and delta = -1 the relation m = Ed + g*m*Es - g*delta becomes m = g:
        // the fallback passes measured values through unchanged.
        QCOMPARE(t.ed, cd(0.0, 0.0));
        QCOMPARE(t.es, cd(0.0, 0.0));
        QCOMPARE(t.delta, cd(-1.0, 0.0));

        // The same fallback seen through the public correction: the middle point, at 2 GHz, must
        // keep its value.
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000000, 3000000000, 3);
        for (int a : {WBQCalibData::ARRAY_OPEN, WBQCalibData::ARRAY_SHORT, WBQCalibData::ARRAY_LOAD})
            std::fill(calib.standardArray(a), calib.standardArray(a) + 3, same);
        QVector<TScanPoint> points(3);
        points[1].value = cf(0.4f, -0.6f);
        const WBQCalibKit kit = realisticKit();
        WBQCalibMath::applyCalibrationS11(points, 0, 3, {1e9, 3e9, 1e9, 3}, calib, {}, &kit);
        QVERIFY(near(points[1].value, cf(0.4f, -0.6f), 1e-6f));
    }

    void degeneratePointKeepsMeasuredValue_data()
    {
        QTest::addColumn<cf>("open");
        QTest::addColumn<cf>("shrt");
        QTest::addColumn<cf>("load");
        QTest::addColumn<cf>("measured");
        QTest::addColumn<QString>("warning");

        // Ideal-standard terms divide by open minus short, which is 0 in this row.
        QTest::newRow("open equals short")
            << cf(0.5f, 0.5f) << cf(0.5f, 0.5f) << cf(0.0f, 0.0f) << cf(0.3f, 0.1f)
            << "SWBQCalibration: open/short S11 values are equal or too close at idx 1 freq";
        // Ed 0.5, Es -0.5, Er 0.75: a measured 2 makes the denominator 0.
        QTest::newRow("zero denominator")
            << cf(1.0f, 0.0f) << cf(-1.0f, 0.0f) << cf(0.5f, 0.0f) << cf(2.0f, 0.0f)
            << "SWBQCalibration: computed scan_result is non-finite at idx 1 freq";
    }
    void degeneratePointKeepsMeasuredValue()
    {
        QFETCH(cf, open);
        QFETCH(cf, shrt);
        QFETCH(cf, load);
        QFETCH(cf, measured);
        QFETCH(QString, warning);
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000000, 3000000000, 3);
        for (int k = 0; k < 3; ++k) {
            calib.standardArray(WBQCalibData::ARRAY_OPEN)[k] = open;
            calib.standardArray(WBQCalibData::ARRAY_SHORT)[k] = shrt;
            calib.standardArray(WBQCalibData::ARRAY_LOAD)[k] = load;
        }
        QVector<TScanPoint> points(3);
        // All points get the same value, but the call below covers index 1 alone. The index in the
        // expected warning is thus the position in points, not the offset within the run.
        for (TScanPoint& p : points)
            p.value = measured;
        // Must exist before the correction runs, or the warning is not captured.
        TestSupport::LogCapture log;
        WBQCalibMath::applyCalibrationS11(points, 1, 1, {1e9, 3e9, 1e9, 3}, calib, {}, nullptr);
        QCOMPARE(points[1].value, measured);
        QVERIFY2(log.contains(QtWarningMsg, warning), qPrintable(log.texts().join('\n')));
    }

    void s21RemovesThroughResponse_data()
    {
        QTest::addColumn<bool>("with_kit");
        QTest::addColumn<int>("idx");
        QTest::newRow("no kit, first") << false << 0;
        QTest::newRow("no kit, mid") << false << 100;
        QTest::newRow("kit puts the through delay back") << true << 30;
        QTest::newRow("kit, last") << true << 200;
    }
    void s21RemovesThroughResponse()
    {
        QFETCH(bool, with_kit);
        QFETCH(int, idx);
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(TS11Fixture::START, TS11Fixture::STOP, TS11Fixture::POINTS);
        // The phase moves about 0.4 rad per 30 MHz step and the magnitude varies as well, so
        // dividing by a neighbouring entry would leave a clear error.
        auto through = [](double f) { return 0.8 * std::polar(1.0, -2 * kPi * f * 2.1e-9) * cd(1.0, 0.05 * f / 1e9); };
        auto dut = [](double f) { return 0.4 * std::polar(1.0, -2 * kPi * f * 0.7e-9); };
        QVector<TScanPoint> points(TS11Fixture::POINTS);
        for (int i = 0; i < TS11Fixture::POINTS; ++i) {
            const double f = TS11Fixture::freq(i);
            calib.standardArray(WBQCalibData::ARRAY_THROUGH)[i] = cf(through(f));
            points[i].value = cf(through(f) * dut(f));
        }
        const WBQCalibKit kit = realisticKit();
        const WBQCalibMath::TScanGrid scan{double(TS11Fixture::START), double(TS11Fixture::STOP), 30e6,
                                           TS11Fixture::POINTS};
        WBQCalibMath::applyCalibrationS21(points, 0, TS11Fixture::POINTS, scan, calib, {},
                                          with_kit ? &kit : nullptr);

        const double f = TS11Fixture::freq(idx);
        // A transmitted wave crosses the through once, so the turn is 2*pi*f*delay, half the
        // factor used for reflections. At idx 30, which is 1 GHz, 10 ps gives -0.063 rad.
        const cd expected = with_kit ? dut(f) * std::polar(1.0, -2 * kPi * f * kit.through_delay) : dut(f);
        QVERIFY(near(points[idx].value, cf(expected), 1e-5f));
    }

    // 10 ps at 1 GHz: -2*pi*0.01 rad relative to m / t.
    void s21KitTurnsByThroughDelay()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(1000000000, 2000000000, 2);
        calib.standardArray(WBQCalibData::ARRAY_THROUGH)[0] = cf(0.5f, 0.2f);
        QVector<TScanPoint> points(2);
        points[0].value = cf(0.3f, -0.1f);
        WBQCalibKit kit;
        kit.through_delay = 10e-12;
        WBQCalibMath::applyCalibrationS21(points, 0, 1, {1e9, 2e9, 1e9, 2}, calib, {}, &kit);
        const cf plain = cf(0.3f, -0.1f) / cf(0.5f, 0.2f);
        // The angle of the ratio is the added turn alone, with no wrap-around to handle as there
        // would be when subtracting two angles. The magnitude check after it makes sure the delay
        // only rotates.
        const double turn = std::arg(cd(points[0].value) / cd(plain));
        QVERIFY(std::abs(turn - (-2 * kPi * 0.01)) < 1e-6);
        QVERIFY(std::abs(std::abs(points[0].value) - std::abs(plain)) < 1e-6f);
    }

    void s21NearZeroDivisorKeepsValue()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(1000000, 300000000, 300);
        // The through array is left unfilled, so each lookup yields a near-zero divisor. More than
        // 256 points are needed to see the third message, and fewer than 385 to avoid a fourth.
        QVector<TScanPoint> points(300);
        for (TScanPoint& p : points)
            p.value = cf(0.2f, 0.3f);
        TestSupport::LogCapture log;
        WBQCalibMath::applyCalibrationS21(points, 0, 300, {1e6, 3e8, 1e6, 300}, calib, {}, nullptr);
        // Compared exactly, since a skipped point must not be rewritten at all.
        for (const TScanPoint& p : points)
            QCOMPARE(p.value, cf(0.2f, 0.3f));
        // Logged for indices 0, 128 and 256 only.
        QCOMPARE(log.count(QStringLiteral("divisor is near-zero at idx")), 3);
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("SWBQCalibration >> applyCalibrationS21: divisor is near-zero at idx: "
                                            "128, skipping")));
    }

    void lookupBetweenGridPointsAndEdges_data()
    {
        QTest::addColumn<quint64>("start");
        QTest::addColumn<quint64>("stop");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("freq");
        QTest::addColumn<QVector<quint64>>("edges");
        QTest::addColumn<int>("lower");
        QTest::addColumn<double>("upper_weight"); // of entry lower + 1

        // Three points over 20 MHz put entries 0, 1 and 2 at 90, 100 and 110 MHz. An upper_weight
        // of 1 with lower k means that entry k + 1 is used alone.
        const quint64 s = 90000000, e = 110000000;
        const QVector<quint64> none;
        const QVector<quint64> edge100{100000000};
        QTest::newRow("mid cell") << s << e << 3 << 95e6 << none << 0 << 0.5;
        QTest::newRow("quarter of second cell") << s << e << 3 << 102.5e6 << none << 1 << 0.25;
        // A band edge in a cell, its end points included, stops interpolation there: the point
        // takes the grid entry on its own side. At 99.5 MHz that is entry 0, where a blend would
        // have given weight 0.95; at 100.5 MHz it is entry 2.
        QTest::newRow("edge in cell, below it") << s << e << 3 << 99.5e6 << edge100 << 0 << 0.0;
        QTest::newRow("edge in cell, above it") << s << e << 3 << 100.5e6 << edge100 << 1 << 1.0;
        QTest::newRow("on the edge counts low") << s << e << 3 << 100e6 << edge100 << 1 << 0.0;
        // Only an edge in the point's own cell matters; 105 MHz does not disturb the blend between
        // 90 and 100 MHz.
        QTest::newRow("edge in another cell") << s << e << 3 << 95e6 << QVector<quint64>{105000000} << 0 << 0.5;
        QTest::newRow("several edges, last decides")
            << s << e << 3 << 104e6 << QVector<quint64>{103000000, 106000000} << 1 << 0.0;
        // Outside the calibrated range the nearest end entry is held; nothing is extrapolated.
        QTest::newRow("below the calibration range") << s << e << 3 << 80e6 << none << 0 << 0.0;
        QTest::newRow("at the start") << s << e << 3 << 90e6 << none << 0 << 0.0;
        QTest::newRow("above the calibration range") << s << e << 3 << 120e6 << none << 1 << 1.0;
        QTest::newRow("at the stop") << s << e << 3 << 110e6 << none << 1 << 1.0;
        // Step 10/3 truncates to 3: the grid ends at +9 Hz, below the stop;
        // a point between must not read entry 4 of a 4-point grid.
        QTest::newRow("beyond the last grid point, below the stop")
            << quint64(1000000) << quint64(1000010) << 4 << 1000009.5 << none << 2 << 1.0;
        // The same at full size: entry k + 1 would be index 1000.
        QTest::newRow("last cell of a 1000-point grid")
            << quint64(1000000) << quint64(1000000 + 999 * 3 + 2) << 1000 << 1002998.0 << none << 998 << 1.0;
        // Zero steps: no cell to interpolate in, no division by zero.
        QTest::newRow("one point, stop above start")
            << quint64(90000000) << quint64(110000000) << 1 << 100e6 << none << 0 << 0.0;
        // The integer step is 5 / 9 = 0, so all ten grid points coincide at the start and entry 0
        // is used.
        QTest::newRow("step truncated to zero")
            << quint64(1000000) << quint64(1000005) << 10 << 1000002.0 << none << 0 << 0.0;
        // 100 MHz lies below the start and above the stop at once; the expected result is the last
        // entry, as for a point beyond the stop.
        QTest::newRow("stop below start") << quint64(110000000) << quint64(90000000) << 3 << 100e6 << none << 1
                                          << 1.0;
    }
    void lookupBetweenGridPointsAndEdges()
    {
        QFETCH(quint64, start);
        QFETCH(quint64, stop);
        QFETCH(int, points);
        QFETCH(double, freq);
        QFETCH(QVector<quint64>, edges);
        QFETCH(int, lower);
        QFETCH(double, upper_weight);
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(start, stop, quint16(points));
        fillThrough(calib);

        const cf used = throughUsed(calib, freq, edges);
        // The same blend computed in double. For rows of weight 0 the upper entry drops out, so
        // lower + 1 may lie past the grid here.
        const cf expected = cf(cd(entry(lower)) * (1.0 - upper_weight) + cd(entry(lower + 1)) * upper_weight);
        QVERIFY2(near(used, expected, 1e-4f),
                 qPrintable(QStringLiteral("used %1%2j").arg(used.real()).arg(used.imag())));
    }

    // Interpolated standards: an error box constant over the cell gives
    // constant standards, so the correction between grid points is exact.
    void interpolatedS11StillCorrects()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000000, 2000000000, 11);
        TErrorBox box;
        // The box is frozen at one frequency for standards and points alike. Both interpolation
        // and the choice of a single entry next to an edge then return the same standards.
        const double f0 = 1.5e9;
        for (int k = 0; k < 11; ++k) {
            calib.standardArray(WBQCalibData::ARRAY_OPEN)[k] = box.measure(f0, 1.0);
            calib.standardArray(WBQCalibData::ARRAY_SHORT)[k] = box.measure(f0, -1.0);
            calib.standardArray(WBQCalibData::ARRAY_LOAD)[k] = box.measure(f0, 0.0);
        }
        QVector<TScanPoint> points(7);
        const cd dut(0.1, 0.6);
        for (TScanPoint& p : points)
            p.value = box.measure(f0, dut);
        // The scan runs 1.03, 1.18, 1.33 GHz and so on to 1.93 GHz, never on the 100 MHz
        // calibration grid. The points at 1.18 and 1.48 GHz fall in cells that end at one of the
        // two edges, the others interpolate.
        WBQCalibMath::applyCalibrationS11(points, 0, 7, {1.03e9, 1.93e9, 0.15e9, 7}, calib,
                                          {1200000000, 1500000000}, nullptr);
        for (const TScanPoint& p : points)
            QVERIFY(near(p.value, cf(dut), 1e-4f));
    }

    void emptyRangeOrLengthDoNothing()
    {
        WBQCalibData calib;
        QVector<TScanPoint> points(4);
        for (TScanPoint& p : points)
            p.value = cf(0.25f, 0.5f);
        // No range has been set at this point, so there is no grid to look up and both corrections
        // must return without touching the points.
        WBQCalibMath::applyCalibrationS11(points, 0, 4, {1e6, 4e6, 1e6, 4}, calib, {}, nullptr);
        WBQCalibMath::applyCalibrationS21(points, 0, 4, {1e6, 4e6, 1e6, 4}, calib, {}, nullptr);
        // Now range and through are valid and the entries differ from 1, so only the length of 0
        // can keep the values unchanged.
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(1000000, 4000000, 4);
        fillThrough(calib);
        WBQCalibMath::applyCalibrationS21(points, 0, 0, {1e6, 4e6, 1e6, 4}, calib, {}, nullptr);
        for (const TScanPoint& p : points)
            QCOMPARE(p.value, cf(0.25f, 0.5f));
    }

    void runPastThePointsIsCutShort()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(1000000, 4000000, 4);
        fillThrough(calib);
        QVector<TScanPoint> points(4);
        for (TScanPoint& p : points)
            p.value = cf(1.0f, 0.0f);
        TestSupport::LogCapture log;
        // Starts at index 2 and asks for 500 of 4 points: indices 2 and 3 are corrected, the rest
        // of the run is dropped and a warning is logged.
        WBQCalibMath::applyCalibrationS21(points, 2, 500, {1e6, 4e6, 1e6, 4}, calib, {}, nullptr);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("Z_ASSERT")));
        QCOMPARE(points[1].value, cf(1.0f, 0.0f));
        // The last point is divided by entry(3), the one at 4 MHz. Scan frequencies count from the
        // start of points, not from the first index of the run; otherwise entry(1) would have been
        // used.
        QVERIFY(near(points[3].value, cf(1.0f, 0.0f) / entry(3), 1e-6f));
    }
};

TESSALY_TEST_CLASS(TestCalibrationMath)
#include "tst_CalibrationMath.moc"
