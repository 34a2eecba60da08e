#include "charts/KHM/ZKHMChartView.h"
#include "core/services/khm/SKHMDataScan.h"
#include "support/FakeKhmSweep.h"
#include "support/KhmChartViewsFixture.h"
#include "support/TestRegistry.h"

#include <QChart>
#include <QLineSeries>
#include <QTest>
#include <cmath>

using TestSupport::FakeKhmSweep;
using ZChart::KHM::ZKHMChartView;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::DS::KHMScanPoint;

namespace {

constexpr double TONE_A_MHZ = 130.0;
constexpr double TONE_B_MHZ = 170.0;
// Far above the floor: the top of every scale.
const QRgb TONE_COLOUR = qRgb(255, 0, 0);

// The image column under a frequency, as the chart above maps it.
int columnOf(const ZKHMChartView* view, double mhz)
{
    QtCharts::QChart* chart = view->chart();
    const QPointF position = chart->mapToPosition(QPointF(mhz, 0.0), view->getLiveSeries());
    return int(std::floor(chart->mapToScene(position).x()));
}

QVector<int> columnsIn(const QImage& image, int y, QRgb colour)
{
    QVector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == colour)
            columns << x;
    }
    return columns;
}

QString text(const QVector<int>& columns)
{
    QStringList out;
    for (int x : columns)
        out << QString::number(x);
    return out.join(QLatin1Char(','));
}

} // namespace

// The waterfall under a KHM view swept by the fake analyzer over
// 100..200 MHz in 1000 points with two tones (130 MHz at -40 dBm, 170 MHz at
// -45 dBm): views narrower than the points still show both, each in the
// column under its frequency on the chart's axis.
class TestKHMWaterfallOnViews : public QObject {
    Q_OBJECT

    TestSupport::KhmChartViewsFixture _fx;

    ZKHMChartView* sweptView(const QSize& size)
    {
        ZKHMChartView* view = _fx.addView(0, size);
        view->setSiblingViews({view});
        view->setWaterfallEnabled(1);
        return _fx.sweepRange(EKHMRangeNo::FIRST) ? view : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fx.setUp());
        _fx.sweep()->setTones({{TONE_A_MHZ * 1e6, -40.0}, {TONE_B_MHZ * 1e6, -45.0}});
        _fx.setRange(EKHMRangeNo::FIRST, 100e6, 200e6);
    }
    void cleanupTestCase() { _fx.tearDown(); }
    void cleanup() { _fx.resetViews(); }

    // Sizes of a view in the arrangements of a 1024x600 window and below.
    void tonesStandUnderTheirFrequencies_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("single view") << QSize(900, 520);
        QTest::newRow("2x2 cell") << QSize(450, 260);
        QTest::newRow("four columns") << QSize(230, 520);
        QTest::newRow("four rows") << QSize(900, 130);
    }
    void tonesStandUnderTheirFrequencies()
    {
        QFETCH(QSize, size);
        ZKHMChartView* view = sweptView(size);
        QVERIFY(view);
        QCOMPARE(view->getLiveSeries()->count(), 1000);
        const QImage& image = view->getWaterfallImage();
        QVERIFY(!image.isNull());
        const QVector<int> tones{columnOf(view, TONE_A_MHZ), columnOf(view, TONE_B_MHZ)};
        const QVector<int> red = columnsIn(image, 1, TONE_COLOUR);
        for (int x : tones)
            QVERIFY2(red.contains(x), qPrintable(QStringLiteral("tone at %1, red at %2").arg(x).arg(text(red))));
        for (int x : red)
            QVERIFY2(qAbs(x - tones.at(0)) <= 1 || qAbs(x - tones.at(1)) <= 1, qPrintable(text(red)));
    }

    // A pass cut short (a slice of a rewound sweep) lies under its own
    // frequencies instead of being stretched over the width.
    void partialPassKeepsItsFrequencies()
    {
        ZKHMChartView* view = sweptView(QSize(450, 260));
        QVERIFY(view);
        const QVector<KHMScanPoint> pass = ZData::KHM::SKHMDataScan::instance()->getRangeData(EKHMRangeNo::FIRST).mid(
            0, 400);
        QVERIFY(pass.constLast().frequency < 140.0f);
        view->drawWaterfallRow(pass, 1);
        const QVector<int> red = columnsIn(view->getWaterfallImage(), 1, TONE_COLOUR);
        const int tone = columnOf(view, TONE_A_MHZ);
        QVERIFY2(red.contains(tone), qPrintable(QStringLiteral("tone at %1, red at %2").arg(tone).arg(text(red))));
        QVERIFY2(red.constLast() <= tone + 1, qPrintable(text(red)));
        const QImage& image = view->getWaterfallImage();
        for (int x = columnOf(view, double(pass.constLast().frequency)) + 2; x < columnOf(view, 200.0); ++x)
            QCOMPARE(image.pixel(x, 1), qRgb(0, 0, 0));
    }
};

TESSALY_TEST_CLASS(TestKHMWaterfallOnViews)
#include "tst_KHMWaterfallOnViews.moc"
