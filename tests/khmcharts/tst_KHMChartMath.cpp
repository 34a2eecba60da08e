#include "charts/KHM/EKHMChartTargetLabels.h"
#include "charts/KHM/EKHMChartTargetUnits.h"
#include "charts/KHM/EKHMChartType.h"
#include "charts/KHM/EKHMMarkType.h"
#include "charts/KHM/KHMChartAxesTransformer.h"
#include "charts/KHM/KHMDataMarkProcessor.h"
#include "charts/KHM/KHMTraceHolder.h"
#include "charts/KHM/KHMWaterfall.h"
#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "core/managers/stm/ZSettings.h"
#include "support/KhmChartViewsFixture.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

using ZChart::KHM::EKHMChartType;
using ZChart::KHM::EKHMMarkType;
using ZChart::KHM::KHMChartAxesTransformer;
using ZChart::KHM::KHMTraceHolder;
using ZChart::KHM::KHMWaterfall;
using ZChart::KHM::ZKHMChartConfig;
using ZData::KHM::DS::KHMScanPoint;

Q_DECLARE_METATYPE(QVector<float>)

namespace {

// One scan: point i at 100 + i MHz with the given levels.
QVector<KHMScanPoint> scan(const QVector<float>& levels)
{
    QVector<KHMScanPoint> points;
    for (int i = 0; i < levels.size(); ++i)
        points.append({100.0f + float(i), levels.at(i)});
    return points;
}

QVector<double> heldLevels(const KHMTraceHolder& holder)
{
    QVector<double> out;
    for (const QPointF& point : holder.heldPoints())
        out.append(point.y());
    return out;
}

// Row y of the image as "r,g,b" per pixel from x0 to x1 inclusive, only
// where the colour changes.
QString runs(const QImage& image, int y, int x0, int x1)
{
    QStringList out;
    QRgb last = 0;
    for (int x = x0; x <= x1; ++x) {
        const QRgb c = image.pixel(x, y);
        if (x == x0 || c != last)
            out << QStringLiteral("%1:%2,%3,%4").arg(x).arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        last = c;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// The KHM chart's arithmetic without a drawn chart: configuration, axes,
// labels, the trace holder and the waterfall.
class TestKHMChartMath : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(TestSupport::KhmChartViewsFixture::initManagers()); }

    void configDefaultsAndRestore()
    {
        ZKHMChartConfig config;
        QCOMPARE(quint16(config.getChartType()), quint16(0xFFFF));
        config.setPowerAxisMin(-50.0);
        config.setPowerAxisMax(-5.0);
        config.setChartType(EKHMChartType::SPECTRUM);
        ZCore::ZSettings empty;
        QSignalSpy changed(&config, &ZKHMChartConfig::signalConfigChanged);
        config.restoreSettings(empty);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<EKHMChartType>(), EKHMChartType::SPECTRUM);
        QCOMPARE(config.getPowerAxisMin(), -135.0);
        QCOMPARE(config.getPowerAxisMax(), 0.0);
        QCOMPARE(config.getS21PowerAxisMin(), -80.0);
        QCOMPARE(config.getS21PowerAxisMax(), 40.0);

        ZCore::ZSettings written;
        config.setPowerAxisMin(-99.5);
        config.saveSettings(written);
        ZKHMChartConfig other;
        other.restoreSettings(written);
        QCOMPARE(other.getPowerAxisMin(), -99.5);
        QCOMPARE(written.value(QStringLiteral("s21_power_axis_max_NOTE"), QString()),
                 QStringLiteral("Maximum value of S21 power axis (dB)"));
    }

    void markTypes()
    {
        QCOMPARE(ZKHMChartConfig::getMarkTypes(EKHMChartType::SPECTRUM),
                 (QVector<EKHMMarkType>{EKHMMarkType::TRACE, EKHMMarkType::MIN_VALUE, EKHMMarkType::MAX_VALUE}));
        TestSupport::LogCapture log;
        QVERIFY(ZKHMChartConfig::getMarkTypes(EKHMChartType::END).isEmpty());
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("!mark_types.isEmpty()")));
    }

    void enumPrinters()
    {
        QCOMPARE(ZCore::EnumPrinter<EKHMChartType>::toString(EKHMChartType::SPECTRUM), QStringLiteral("Spectrum"));
        QCOMPARE(ZCore::EnumPrinter<EKHMMarkType>::toString(EKHMMarkType::TRACE), QStringLiteral("Auto"));
        QCOMPARE(ZCore::EnumPrinter<EKHMMarkType>::toString(EKHMMarkType::MAX_VALUE), QStringLiteral("Max."));
        QCOMPARE(ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetUnits>::toString(
                     ZChart::KHM::EKHMChartTargetUnits::MHZ),
                 QStringLiteral("MHz"));
        QCOMPARE(ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetLabels>::toString(
                     ZChart::KHM::EKHMChartTargetLabels::FREQUENCY),
                 QStringLiteral("Frequency"));
        TestSupport::LogCapture log;
        QCOMPARE(ZCore::EnumPrinter<EKHMMarkType>::toString(EKHMMarkType(3)), QStringLiteral("3"));
        QVERIFY(!log.texts(QtWarningMsg).isEmpty());
    }

    void powerAxis_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<bool>("s21_limits");
        QTest::addColumn<QString>("title");
        QTest::newRow("S21, through valid") << 2 << true << true << "S21 (dB)";
        QTest::newRow("S21, no through") << 2 << false << false << "S21 (dBm)";
        QTest::newRow("point, through valid") << 1 << true << false << "Power (dB)";
        QTest::newRow("off, no through") << 0 << false << false << "Power (dBm)";
    }
    void powerAxis()
    {
        QFETCH(int, mode);
        QFETCH(bool, calibrated);
        QFETCH(bool, s21_limits);
        QFETCH(QString, title);
        QCOMPARE(KHMChartAxesTransformer::usesS21Limits(quint8(mode), calibrated), s21_limits);
        QCOMPARE(KHMChartAxesTransformer::powerAxisTitle(quint8(mode), calibrated), title);
    }

    void frequencyAxis()
    {
        double min = 0.0;
        double max = 0.0;
        KHMChartAxesTransformer::frequencyAxisRange(100e6, 200e6, 1000, min, max);
        QCOMPARE(min, 100.0);
        QCOMPARE(max, 200.0 + 1000 * 1e-9);
        QCOMPARE(KHMChartAxesTransformer::frequencyAxisTitle(), QStringLiteral("Frequency (MHz)"));
    }

    void labelLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("delta");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("line");
        QTest::newRow("power") << "Power" << -45.234 << false << "dBm" << "Power        -45.23 dBm";
        QTest::newRow("delta") << "Power" << 3.5 << true << "dB" << "Power          +3.50 dB";
        QTest::newRow("long name is not cut") << "A very long readout name" << 1.0 << false << "dB"
                                              << "A very long readout name1.00 dB";
        QTest::newRow("not a number has no reading")
            << "Power" << std::numeric_limits<double>::quiet_NaN() << false << "dBm" << "No data.";
        QTest::newRow("infinity has no reading")
            << "Power" << -std::numeric_limits<double>::infinity() << true << "dB" << "No data.";
    }
    void labelLines()
    {
        QFETCH(QString, name);
        QFETCH(double, level);
        QFETCH(bool, delta);
        QFETCH(QString, unit);
        QFETCH(QString, line);
        const QString text = ZChart::KHM::KHMDataMarkProcessor::labelLine(name, level, delta, unit);
        QCOMPARE(text, line);
        if (name.size() < 10 && std::isfinite(level))
            QCOMPARE(text.size(), 23);
    }

    void seriesShiftAfterRemoval_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("after");
        QTest::newRow("live scan stays") << 0 << 1 << 0;
        QTest::newRow("lower trace stays") << 1 << 3 << 1;
        QTest::newRow("removed falls back to live") << 3 << 3 << 0;
        QTest::newRow("higher moves down") << 4 << 2 << 3;
    }
    void seriesShiftAfterRemoval()
    {
        QFETCH(int, series);
        QFETCH(int, removed);
        QFETCH(int, after);
        QCOMPARE(ZChart::Abstract::ChartSeriesMath::seriesIndexAfterRemoval(series, removed), after);
    }

    void holdMinimumAndMaximum_data()
    {
        QTest::addColumn<bool>("minimum");
        QTest::addColumn<QVector<float>>("first");
        QTest::addColumn<QVector<float>>("second");
        QTest::addColumn<QVector<double>>("held");
        QTest::newRow("minimum") << true << QVector<float>{-50, -60} << QVector<float>{-55, -65}
                                 << QVector<double>{-55, -65};
        QTest::newRow("maximum") << false << QVector<float>{-50, -60} << QVector<float>{-55, -58}
                                 << QVector<double>{-50, -58};
        // Another point count drops the whole history.
        QTest::newRow("minimum, new count") << true << QVector<float>{-80, -80} << QVector<float>{-10, -20, -30}
                                            << QVector<double>{-10, -20, -30};
    }
    void holdMinimumAndMaximum()
    {
        QFETCH(bool, minimum);
        QFETCH(QVector<float>, first);
        QFETCH(QVector<float>, second);
        QFETCH(QVector<double>, held);
        KHMTraceHolder holder;
        for (const QVector<float>& levels : {first, second}) {
            if (minimum)
                holder.holdMinimum(scan(levels), false);
            else
                holder.holdMaximum(scan(levels), false);
        }
        QCOMPARE(heldLevels(holder), held);
        QCOMPARE(holder.holderPoints().size(), held.size());
        QCOMPARE(holder.holderPoints().last().level, float(held.last()));
        // The held x carries no offset.
        QCOMPARE(holder.heldPoints().last().x(), double(100.0f + float(held.size() - 1)));
    }

    void refreshAndRangeChangeRestartTheHold()
    {
        KHMTraceHolder holder;
        holder.holdMinimum(scan({-70}), false);
        holder.holdMinimum(scan({-20}), true);
        QCOMPARE(heldLevels(holder), QVector<double>{-20});
        holder.holdMinimum(scan({-10}), true);
        QCOMPARE(heldLevels(holder), QVector<double>{-20});
        holder.setRangeChanged();
        holder.holdMinimum(scan({-90}), true);
        QVERIFY(holder.heldPoints().isEmpty());
        QVERIFY(!holder.isRangeChanged());
        holder.holdMinimum(scan({-5}), true);
        QCOMPARE(heldLevels(holder), QVector<double>{-5});
    }

    void runningAverage()
    {
        KHMTraceHolder holder;
        QVERIFY(holder.holdAverage(scan({1}), 0));
        QCOMPARE(heldLevels(holder), QVector<double>{1.0});
        for (float level = 2; level <= 7; ++level)
            holder.holdAverage(scan({level}), 0);
        QCOMPARE(heldLevels(holder), QVector<double>{5.0});
        QCOMPARE(holder.queuedCount(0), 5);
        QCOMPARE(holder.heldPoints().first().x(), 100.0);
        // Off and back keeps the queues; another window starts again.
        holder.clearHeld();
        holder.holdAverage(scan({8}), 0);
        QCOMPARE(heldLevels(holder), QVector<double>{6.0});
        holder.holdAverage(scan({8}), 1);
        QCOMPARE(holder.queuedCount(0), 1);
        QCOMPARE(heldLevels(holder), QVector<double>{8.0});
        QVERIFY(!holder.holdAverage(scan({8}), 3));
    }

    void waterfallColours_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<int>("palette");
        QTest::addColumn<QColor>("colour");
        // Floor -100, scale 20.
        QTest::newRow("-95 standard") << -95.0f << 0 << QColor(0, 0, 227);
        QTest::newRow("-95 high contrast") << -95.0f << 1 << QColor(0, 0, 0);
        QTest::newRow("-95 green") << -95.0f << 2 << QColor(0, 0, 0);
        QTest::newRow("-90 standard") << -90.0f << 0 << QColor(212, 212, 0);
        QTest::newRow("-90 high contrast") << -90.0f << 1 << QColor(212, 212, 0);
        QTest::newRow("-90 green") << -90.0f << 2 << QColor(0, 127, 0);
        QTest::newRow("-80 standard") << -80.0f << 0 << QColor(255, 0, 0);
        QTest::newRow("-60 high contrast") << -60.0f << 1 << QColor(255, 0, 0);
        QTest::newRow("-60 green") << -60.0f << 2 << QColor(0, 255, 0);
        QTest::newRow("-93 standard (t 0.35)") << -93.0f << 0 << QColor(0, 202, 0);
        QTest::newRow("-88 standard (t 0.6)") << -88.0f << 0 << QColor(153, 0, 101);
        QTest::newRow("NaN is the floor") << std::numeric_limits<float>::quiet_NaN() << 0 << QColor(0, 0, 0);
        QTest::newRow("unknown palette as standard") << -95.0f << 7 << QColor(0, 0, 227);
    }
    void waterfallColours()
    {
        QFETCH(float, level);
        QFETCH(int, palette);
        QFETCH(QColor, colour);
        QCOMPARE(KHMWaterfall::color(level, -100.0f, 20, quint8(palette)), colour);
        QCOMPARE(ZChart::KHM::ZKHMChartView::waterfallColor(level, -100.0f, 20, quint8(palette)), colour);
    }

    void waterfallTables()
    {
        QCOMPARE(KHMWaterfall::rowsForSpeed(0), 1);
        QCOMPARE(KHMWaterfall::rowsForSpeed(1), 5);
        QCOMPARE(KHMWaterfall::rowsForSpeed(2), 25);
        QCOMPARE(KHMWaterfall::rowsForSpeed(9), 1);
        QCOMPARE(KHMWaterfall::scaleForIndex(0), 20);
        QCOMPARE(KHMWaterfall::scaleForIndex(2), 40);
        QCOMPARE(KHMWaterfall::scaleForIndex(3), 50);
    }

    // A 534-px row under a plot area from x 92 to 492 over 100..200 MHz:
    // a point covers half a step on either side (the last one up to the
    // plot's edge), the band lies right of the plot area, and the history
    // moves down by the rows and keeps its pixels.
    void waterfallRows()
    {
        const int w = 534;
        const int h = 300;
        QVector<KHMScanPoint> points;
        for (int i = 0; i < 101; ++i)
            points.append({100.0f + float(i), i == 100 ? -80.0f : -100.0f});
        const KHMWaterfall::TBounds bounds = KHMWaterfall::bounds(points);
        const KHMWaterfall::TColumns columns{92.0, 492.0, 100.0, 200.0, 1.0};
        QCOMPARE(KHMWaterfall::pointX(100.0, columns), 92.0);
        QCOMPARE(KHMWaterfall::pointX(200.0, columns), 492.0);

        QImage history(w, h, QImage::Format_ARGB32);
        history.fill(Qt::black);
        QImage next;
        const int rows = 25;
        QCOMPARE(KHMWaterfall::nextImage(history, next, points, bounds, columns, rows, 20, 0), 0);
        QCOMPARE(runs(next, 0, 0, w - 1), QStringLiteral("0:0,0,0"));
        for (int y : {1, 13, 25})
            QCOMPARE(runs(next, y, 0, w - 1), QStringLiteral("0:0,0,0 490:255,0,0 493:0,0,1"));
        QCOMPARE(next.pixel(300, 26), qRgb(0, 0, 0));
        // k more updates: the first row drawn lies k × rows lower, unchanged.
        const QString first_row = runs(next, 1, 0, w - 1);
        QImage current = next;
        for (int k = 1; k <= 3; ++k) {
            QImage moved;
            KHMWaterfall::nextImage(current, moved, scan({-50, -60}), KHMWaterfall::bounds(scan({-50, -60})), columns,
                                    rows, 20, 0);
            current = moved;
            QCOMPARE(runs(current, 1 + k * rows, 0, w - 1), first_row);
            QCOMPARE(runs(current, 0, 0, w - 1), QStringLiteral("0:0,0,0"));
        }
    }

    // 1000 points on 100 columns: a one-point tone keeps its column
    // wherever it lies among the points that share it, and a partial pass
    // fills only the columns of its own frequencies.
    void waterfallColumnShowsItsHighestPoint_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<int>("count");
        QTest::newRow("first of its column") << 500 << 1000;
        QTest::newRow("inside its column") << 503 << 1000;
        QTest::newRow("last point") << 999 << 1000;
        QTest::newRow("first point") << 0 << 1000;
        QTest::newRow("partial pass") << 150 << 200;
    }
    void waterfallColumnShowsItsHighestPoint()
    {
        QFETCH(int, tone);
        QFETCH(int, count);
        const double step = 100.0 / 999.0;
        QVector<KHMScanPoint> points;
        for (int i = 0; i < count; ++i)
            points.append({float(100.0 + i * step), i == tone ? -40.0f : -100.0f});
        const KHMWaterfall::TColumns columns{20.0, 120.0, 100.0, 200.0, step};
        QImage history(140, 10, QImage::Format_ARGB32);
        history.fill(Qt::black);
        QImage next;
        QCOMPARE(KHMWaterfall::nextImage(history, next, points, KHMWaterfall::bounds(points), columns, 1, 20, 0), 0);
        const int x = int(KHMWaterfall::pointX(double(points.at(tone).frequency), columns));
        QCOMPARE(next.pixel(x, 1), qRgb(255, 0, 0));
        int red = 0;
        for (int c = 0; c < next.width(); ++c)
            red += next.pixel(c, 1) == qRgb(255, 0, 0) ? 1 : 0;
        QVERIFY2(red <= 2, qPrintable(runs(next, 1, 0, next.width() - 1)));
        // Past the pass's last point nothing is drawn; the band starts at 121.
        const int end = int(KHMWaterfall::pointX(double(points.constLast().frequency) + step, columns)) + 1;
        for (int c = end; c <= 120; ++c)
            QCOMPARE(next.pixel(c, 1), qRgb(0, 0, 0));
        QCOMPARE(next.pixel(121, 1), qRgb(0, 0, 1));
    }

    // Points off the frequency axis, at a frequency that is no number, or
    // under a plot area of no width are not drawn and are counted.
    void waterfallSkipsWhatTheChartDoesNotShow()
    {
        QImage history(200, 50, QImage::Format_ARGB32);
        history.fill(Qt::black);
        QImage next;
        QVector<KHMScanPoint> points = scan({-50, -60, -70});
        const KHMWaterfall::TColumns off_axis{40.0, 160.0, 300.0, 400.0, 1.0};
        QCOMPARE(KHMWaterfall::nextImage(history, next, points, KHMWaterfall::bounds(points), off_axis, 1, 20, 0), 3);
        points.append({std::numeric_limits<float>::quiet_NaN(), -50.0f});
        const KHMWaterfall::TColumns on_axis{40.0, 160.0, 100.0, 200.0, 1.0};
        QCOMPARE(KHMWaterfall::nextImage(history, next, points, KHMWaterfall::bounds(points), on_axis, 1, 20, 0), 1);
        const KHMWaterfall::TColumns no_plot{40.0, 40.0, 100.0, 200.0, 1.0};
        QCOMPARE(KHMWaterfall::nextImage(history, next, points, KHMWaterfall::bounds(points), no_plot, 1, 20, 0), 4);
        QCOMPARE(runs(next, 1, 0, 199), QStringLiteral("0:0,0,0"));
    }
};

TESSALY_TEST_CLASS(TestKHMChartMath)
#include "tst_KHMChartMath.moc"
