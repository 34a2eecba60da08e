#include "charts/KHM/KHMTraceHolder.h"
#include "charts/KHM/KHMWaterfall.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QTest>
#include <cmath>
#include <limits>

using ZChart::KHM::KHMTraceHolder;
using ZChart::KHM::KHMWaterfall;
using ZData::KHM::DS::KHMScanPoint;

Q_DECLARE_METATYPE(QVector<float>)

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One scan of a single point at 100 MHz.
QVector<KHMScanPoint> onePoint(float level)
{
    return {KHMScanPoint{100.0f, level}};
}

} // namespace

// Levels the instrument sent as -inf, NaN or beyond what any instrument
// reports, and a frequency that is not a number, through the trace holder
// and the waterfall: they are never held, averaged or painted at full scale.
class TestKHMNonFiniteLevels : public QObject {
    Q_OBJECT

private slots:
    // One point over several scans; NaN in the expected level: nothing
    // held, not drawn. The point keeps its frequency either way, so a
    // mark or a stored holder finds it where it was swept.
    void holdersLeaveOutLevelsNotMeasured_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVector<float>>("levels");
        QTest::addColumn<double>("held");
        QTest::newRow("average, -inf between") << "average" << QVector<float>{-50, -kInf, -60} << -55.0;
        QTest::newRow("average, nan between") << "average" << QVector<float>{-50, kNaN, -60} << -55.0;
        QTest::newRow("average, -inf first") << "average" << QVector<float>{-kInf, -40} << -40.0;
        QTest::newRow("average, -inf after a full window")
            << "average" << QVector<float>{-10, -10, -10, -10, -10, -kInf, -kInf, -20} << -12.0;
        // A finite level beyond any instrument's: the running sum would
        // lose the others while it is in the window, and keep the loss.
        QTest::newRow("average, huge level, then a full window")
            << "average" << QVector<float>{-50, -50, -3.4e38f, -50, -50, -50, -50, -50, -50} << -50.0;
        QTest::newRow("average, huge level between") << "average" << QVector<float>{-50, 3.4e38f, -60} << -55.0;
        QTest::newRow("minimum, huge level") << "minimum" << QVector<float>{-50, -3.4e38f, -60} << -60.0;
        QTest::newRow("maximum, huge level") << "maximum" << QVector<float>{-50, 3.4e38f, -60} << -50.0;
        QTest::newRow("average, nothing measured") << "average" << QVector<float>{kNaN, -kInf} << double(kNaN);
        QTest::newRow("minimum, -inf") << "minimum" << QVector<float>{-50, -kInf, -60} << -60.0;
        QTest::newRow("minimum, nan first") << "minimum" << QVector<float>{kNaN, -50} << -50.0;
        QTest::newRow("minimum, nothing measured") << "minimum" << QVector<float>{-kInf, kNaN} << double(kNaN);
        QTest::newRow("maximum, +inf") << "maximum" << QVector<float>{-50, kInf, -60} << -50.0;
        QTest::newRow("maximum, nan") << "maximum" << QVector<float>{-50, kNaN} << -50.0;
        QTest::newRow("maximum, nothing measured") << "maximum" << QVector<float>{kNaN} << double(kNaN);
    }
    void holdersLeaveOutLevelsNotMeasured()
    {
        QFETCH(QString, mode);
        QFETCH(QVector<float>, levels);
        QFETCH(double, held);
        KHMTraceHolder holder;
        for (float level : levels) {
            if (mode == QLatin1String("average"))
                QVERIFY(holder.holdAverage(onePoint(level), 0));
            else if (mode == QLatin1String("minimum"))
                holder.holdMinimum(onePoint(level), false);
            else
                holder.holdMaximum(onePoint(level), false);
        }
        QCOMPARE(holder.heldPoints().size(), 1);
        QCOMPARE(holder.holderPoints().size(), 1);
        QCOMPARE(holder.heldPoints().first().x(), 100.0);
        QCOMPARE(holder.holderPoints().first().frequency, 100.0f);
        const double y = holder.heldPoints().first().y();
        if (std::isnan(held)) {
            QVERIFY2(std::isnan(y), qPrintable(QString::number(y)));
            QVERIFY(std::isnan(holder.holderPoints().first().level));
            return;
        }
        QVERIFY2(std::fabs(y - held) < 1e-9, qPrintable(QString::number(y)));
    }

    // The floor is the lowest measured level: a -inf would make every
    // other level full scale.
    void waterfallFloorIgnoresLevelsNotMeasured()
    {
        const QVector<KHMScanPoint> points{{100.0f, -60.0f}, {150.0f, -kInf}, {175.0f, kNaN}, {200.0f, -90.0f}};
        const KHMWaterfall::TBounds bounds = KHMWaterfall::bounds(points);
        QCOMPARE(bounds.floor, -90.0f);
        QCOMPARE(bounds.min_freq, 100.0f);
        QCOMPARE(bounds.max_freq, 200.0f);

        QImage history(534, 10, QImage::Format_ARGB32);
        history.fill(Qt::black);
        QImage next;
        const KHMWaterfall::TColumns columns{92.0, 492.0, 100.0, 200.0, 1.0};
        KHMWaterfall::nextImage(history, next, points, bounds, columns, 1, 20, 0);
        // Scale 20 over a floor of -90: -60 is full scale, the floor and
        // the levels not measured are black.
        QCOMPARE(next.pixel(92, 1), qRgb(255, 0, 0));
        QCOMPARE(next.pixel(492, 1), qRgb(0, 0, 0));
        QCOMPARE(next.pixel(int(KHMWaterfall::pointX(150.0, columns)), 1), qRgb(0, 0, 0));
        QCOMPARE(next.pixel(int(KHMWaterfall::pointX(175.0, columns)), 1), qRgb(0, 0, 0));
    }

    // A frequency that is not a number has no column.
    void waterfallSkipsFrequencyNotANumber()
    {
        const QVector<KHMScanPoint> points{{100.0f, -60.0f}, {kNaN, -20.0f}, {200.0f, -90.0f}};
        const KHMWaterfall::TBounds bounds = KHMWaterfall::bounds(points);
        QCOMPARE(bounds.min_freq, 100.0f);
        QCOMPARE(bounds.max_freq, 200.0f);
        const KHMWaterfall::TColumns columns{92.0, 492.0, 100.0, 200.0, 1.0};
        QVERIFY(!std::isfinite(KHMWaterfall::pointX(double(kNaN), columns)));
        QVERIFY(!std::isfinite(KHMWaterfall::pointX(double(kInf), columns)));
        QImage history(534, 10, QImage::Format_ARGB32);
        history.fill(Qt::black);
        QImage next;
        QCOMPARE(KHMWaterfall::nextImage(history, next, points, bounds, columns, 1, 20, 0), 1);
        QCOMPARE(next.pixel(92, 1), qRgb(255, 0, 0));
    }
};

TESSALY_TEST_CLASS(TestKHMNonFiniteLevels)
#include "tst_KHMNonFiniteLevels.moc"
