#include "charts/KHM/ZKHMMarksTable.h"
#include "charts/KHM/mark_process/SKHMMarkProcessFreq.h"
#include "charts/KHM/mark_source/KHMMarkPoints.h"
#include "charts/abstract/AChartMark.h"
#include "charts/abstract/MarkAxisMath.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZChart::Abstract::AChartMark;
using ZChart::KHM::EKHMMarkType;
using ZChart::KHM::ZKHMMarksTable;
using ZChart::KHM::MarkProcess::SKHMMarkProcessFreq;
using ZData::KHM::DS::KHMScanPoint;
namespace Axis = ZChart::MarkAxisMath;
namespace Points = ZChart::KHM::MarkSource::KHMMarkPoints;

Q_DECLARE_METATYPE(QVector<QPointF>)

namespace {

// Points at f MHz with the given levels, one MHz apart from 100.
QVector<KHMScanPoint> spectrum(const QVector<float>& levels)
{
    QVector<KHMScanPoint> points;
    for (int i = 0; i < levels.size(); ++i)
        points.append(KHMScanPoint{100.0f + float(i), levels.at(i)});
    return points;
}

} // namespace

// The mark strategies' arithmetic, as plain functions: where a frequency
// lands on a source, what a source gives for an index, the table entry,
// the automatic marks' places and the label.
class TestKHMMarkStrategies : public QObject {
    Q_OBJECT

private slots:
    void valueToIndex_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        // 101 points over 100..200 MHz: one point per MHz.
        QTest::newRow("150.004 MHz") << 150.004 << 100.0 << 200.0 << 101 << 50;
        QTest::newRow("150.5 MHz, half away from zero") << 150.5 << 100.0 << 200.0 << 101 << 51;
        QTest::newRow("below the start") << 99.0 << 100.0 << 200.0 << 101 << 0;
        QTest::newRow("above the stop") << 250.0 << 100.0 << 200.0 << 101 << 100;
        QTest::newRow("1000 points") << 150.05 << 100.0 << 200.0 << 1000 << 500;
        QTest::newRow("one point") << 150.0 << 100.0 << 200.0 << 1 << 0;
        QTest::newRow("no point") << 150.0 << 100.0 << 200.0 << 0 << 0;
        QTest::newRow("empty holder") << 150.0 << 0.0 << 0.0 << 0 << 0;
    }
    void valueToIndex()
    {
        QFETCH(double, value);
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(Axis::freqValueToIndex(value, start, stop, count), expected);
    }

    void setIndexClamps_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("-5") << -5 << 101 << 0;
        QTest::newRow("1000 on 101 points") << 1000 << 101 << 100;
        QTest::newRow("99 + 3 on 101 points") << 102 << 101 << 100;
        QTest::newRow("inside") << 37 << 101 << 37;
        QTest::newRow("no point") << 4 << 0 << 0;
    }
    void setIndexClamps()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(Axis::clampIndex(index, count), expected);
    }

    // 0.5 % of the axis spans either side: 0.4 % beyond the right end shows
    // the mark, 0.6 % hides it.
    void visibleArea_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("visible");
        QTest::newRow("inside") << QPointF(150.0, -60.0) << true;
        QTest::newRow("0.4 % beyond the right end") << QPointF(200.4, -60.0) << true;
        QTest::newRow("0.6 % beyond the right end") << QPointF(200.6, -60.0) << false;
        QTest::newRow("0.6 % below the bottom") << QPointF(150.0, -135.81) << false;
        QTest::newRow("0.4 % above the top") << QPointF(150.0, 0.54) << true;
    }
    void visibleArea()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, visible);
        QCOMPARE(Axis::isInVisibleArea(point, 100.0, 200.0, -135.0, 0.0, 0.005, 0.005), visible);
    }

    // One vector gives both the count and the points: an index outside is
    // clamped, an empty vector reads zero points and no data.
    void sourcePoints_data()
    {
        QTest::addColumn<QVector<float>>("levels");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("has");
        QTest::addColumn<QPointF>("chart_point");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::newRow("inside") << QVector<float>{-50, -60, -70} << 1 << true << QPointF(101, -60) << 100.0 << 102.0;
        QTest::newRow("past the end") << QVector<float>{-50, -60, -70} << 7 << false << QPointF(102, -70) << 100.0
                                      << 102.0;
        QTest::newRow("negative") << QVector<float>{-50, -60, -70} << -1 << false << QPointF(100, -50) << 100.0
                                  << 102.0;
        QTest::newRow("empty") << QVector<float>{} << 0 << false << QPointF(0, 0) << 0.0 << 0.0;
    }
    void sourcePoints()
    {
        QFETCH(QVector<float>, levels);
        QFETCH(int, index);
        QFETCH(bool, has);
        QFETCH(QPointF, chart_point);
        QFETCH(double, start);
        QFETCH(double, stop);
        const QVector<KHMScanPoint> points = spectrum(levels);
        QCOMPARE(Points::hasPoint(points, index), has);
        QCOMPARE(Points::chartPointAt(points, index), chart_point);
        QCOMPARE(double(Points::pointAt(points, index).level), chart_point.y());
        QCOMPARE(Points::firstFrequency(points), start);
        QCOMPARE(Points::lastFrequency(points), stop);
    }

    void tableEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("delta");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("first_line");
        QTest::newRow("M1 at 2400 MHz") << "M1" << 2400.0 << 0.0 << false << 2 << "M1          2400.00 MHz";
        QTest::newRow("delta 12.5 MHz above") << "D1" << 2412.5 << 12.5 << true << 2 << "D1           +12.50 MHz";
        QTest::newRow("delta below, 3 digits") << "D2" << 90.0 << -10.25 << true << 3 << "D2          -10.250 MHz";
        QTest::newRow("no decimals") << "M10" << 150.0 << 0.0 << false << 0 << "M10             150 MHz";
    }
    void tableEntry()
    {
        QFETCH(QString, name);
        QFETCH(double, freq);
        QFETCH(double, offset);
        QFETCH(bool, delta);
        QFETCH(int, precision);
        QFETCH(QString, first_line);
        const QString entry = SKHMMarkProcessFreq::tableLineText(
            name, SKHMMarkProcessFreq::frequencyText(freq, offset, delta, precision), QStringLiteral(" MHz"),
            QStringLiteral("Lvl:  -60.00 dBm"));
        QCOMPARE(first_line.size(), 23);
        QCOMPARE(entry, first_line + QStringLiteral("\nLvl:  -60.00 dBm\n\n"));
    }

    // On a stored series the first of equal extremes wins, for the lowest
    // and the highest alike.
    void autoMarkOnStoredSeries_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<EKHMMarkType>("type");
        QTest::addColumn<int>("expected");
        const QVector<QPointF> lows{{0, -10}, {1, -20}, {2, -30}, {3, -90}, {4, -40}, {5, -50}, {6, -60}, {7, -90}};
        const QVector<QPointF> highs{{0, -10}, {1, -20}, {2, -30}, {3, 5}, {4, -40}, {5, -50}, {6, -60}, {7, 5}};
        QTest::newRow("min, equal at 3 and 7") << lows << EKHMMarkType::MIN_VALUE << 3;
        QTest::newRow("max, equal at 3 and 7") << highs << EKHMMarkType::MAX_VALUE << 3;
        QTest::newRow("min of one point") << QVector<QPointF>{{0, 1}} << EKHMMarkType::MIN_VALUE << 0;
        QTest::newRow("no point") << QVector<QPointF>{} << EKHMMarkType::MAX_VALUE << -1;
        QTest::newRow("a trace mark") << highs << EKHMMarkType::TRACE << -1;
    }
    void autoMarkOnStoredSeries()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(EKHMMarkType, type);
        QFETCH(int, expected);
        QCOMPARE(ZKHMMarksTable::autoIndexOnSeries(points, type), expected);
    }

    void label_data()
    {
        QTest::addColumn<int>("mod_type");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delta_number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("index 9") << int(AChartMark::MOD_NONE) << 9 << -1 << "M10";
        QTest::newRow("reference at index 4") << int(AChartMark::MOD_REFERENCE) << 4 << -1 << "R";
        QTest::newRow("second delta") << int(AChartMark::MOD_DELTA) << 6 << 1 << "D2";
        QTest::newRow("unknown modifier") << 7 << 0 << -1 << "";
    }
    void label()
    {
        QFETCH(int, mod_type);
        QFETCH(int, index);
        QFETCH(int, delta_number);
        QFETCH(QString, expected);
        QCOMPARE(AChartMark::labelFor(quint16(mod_type), index, delta_number), expected);
    }

    void outlineColor_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("use_custom");
        QTest::addColumn<QColor>("custom_default");
        QTest::addColumn<QColor>("expected");
        const QColor palette(0, 153, 255);
        const QColor red(255, 0, 0);
        const QColor green(0, 255, 0);
        QTest::newRow("palette") << false << false << green << palette;
        QTest::newRow("selected") << true << true << green << red;
        QTest::newRow("custom") << false << true << green << green;
        QTest::newRow("custom but invalid") << false << true << QColor() << palette;
        QTest::newRow("custom but not used") << false << false << green << palette;
    }
    void outlineColor()
    {
        QFETCH(bool, selected);
        QFETCH(bool, use_custom);
        QFETCH(QColor, custom_default);
        QFETCH(QColor, expected);
        QCOMPARE(AChartMark::outlineColorFor(selected, QColor(0, 153, 255), QColor(255, 0, 0), use_custom,
                                             custom_default, QColor()),
                 expected);
    }
};

TESSALY_TEST_CLASS(TestKHMMarkStrategies)
#include "tst_KHMMarkStrategies.moc"
