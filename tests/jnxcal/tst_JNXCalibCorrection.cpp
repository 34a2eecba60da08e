#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <complex>

using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::CAL::JNXCalibData;
using ZData::WBQ::CAL::WBQCalibMath;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {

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
    calib.getRange().setRange(start, stop, points);
    const quint64 step = calib.getRange().getStep();
    for (quint16 i = 0; i < points; ++i) {
        const quint64 f = start + i * step;
        const TErrorBox& box = bands.at(f);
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
    WBQCalibMath::applyCalibrationOnePort(points, 0, quint16(points.size()), grid, calib.getRange(), calib.getOpen(),
                                          calib.getShort(), calib.getLoad(), {kBreakHz}, kit);
}

} // namespace

Q_DECLARE_METATYPE(TBands)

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
        const TBands ideal{{0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0}};
        measureStandards(calib, ideal, 1000000000, 3000000000, 11);
        ZData::WBQ::CAL::WBQCalibKit kit;
        kit.load_r = 50.0;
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
        QTest::addColumn<qint64>("cal_start");
        QTest::addColumn<qint64>("cal_stop");
        QTest::addColumn<int>("cal_points");
        QTest::addColumn<double>("scan_start");
        QTest::addColumn<double>("scan_step");
        QTest::addColumn<int>("scan_points");

        const TErrorBox a{{0.05, -0.02}, {0.1, 0.05}, {0.9, 0.1}, 0.0};
        const TErrorBox b{{-0.2, 0.15}, {-0.15, 0.2}, {0.7, -0.3}, 0.0};
        const TErrorBox drift{{0.02, 0.01}, {0.08, -0.04}, {0.85, 0.2}, {2e-12, -1e-12}};
        QTest::newRow("same grid") << TBands{a, b} << qint64(1000000000) << qint64(3000000000) << 1000
                                   << 1000000000.0 << 2000000000.0 / 999.0 << 1000;
        QTest::newRow("interpolated, drifting box")
            << TBands{drift, drift} << qint64(1000000000) << qint64(3000000000) << 101 << 1100000000.0 << 1.3e6
            << 1000;
        // The cell 99,999,500 .. 100,000,500 holds the break: 99,999,999 Hz
        // and below take the lower band's grid point, 100,000,000 Hz and
        // above the upper one's (single precision cannot tell them apart).
        QTest::newRow("cell on the break") << TBands{a, b} << qint64(99999500) << qint64(100001500) << 3
                                           << 99999997.0 << 1.0 << 6;
        QTest::newRow("wide cell on the break")
            << TBands{a, b} << qint64(50000000) << qint64(150000000) << 2 << 99999990.0 << 5.0 << 5;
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
        const TBands bands{{0.0, 0.0, 1.0, 0.0}, {{0.1, 0.0}, 0.0, 1.0, 0.0}};
        measureStandards(calib, bands, 99999996, 100000004, 3);
        QVector<ZData::TScanPoint> points(2);
        points[0].value = cf(0.5f, 0.0f);
        points[1].value = cf(0.6f, 0.0f);
        correct(points, scanGrid(99999999.0, 1.0, 2), calib);
        QVERIFY(std::abs(points[0].value - cf(0.5f, 0.0f)) < 1e-6f);
        QVERIFY(std::abs(points[1].value - cf(0.5f, 0.0f)) < 1e-6f);
    }

    void emptyCalibrationChangesNothing()
    {
        JNXCalibData calib;
        QVector<ZData::TScanPoint> points(3);
        points[1].value = cf(0.25f, -0.5f);
        correct(points, scanGrid(1e9, 1e6, 3), calib);
        QCOMPARE(points[1].value, cf(0.25f, -0.5f));
    }
};

TESSALY_TEST_CLASS(TestJNXCalibCorrection)
#include "tst_JNXCalibCorrection.moc"
