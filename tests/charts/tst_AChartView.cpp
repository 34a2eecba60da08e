#include "charts/abstract/ZNullChartView.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

using ZChart::NullImpl::ZNullChartView;

namespace {

// The selection frame is the one rectangle item the view adds itself.
// The selection frame: a red rectangle of width 4 above the chart.
QGraphicsRectItem* asFrame(QGraphicsItem* item)
{
    auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item);
    if (rect && rect->pen().color() == Qt::red && rect->pen().width() == 4 && rect->zValue() == 1)
        return rect;
    return nullptr;
}

QGraphicsRectItem* frameOf(const ZNullChartView& view)
{
    const QList<QGraphicsItem*> items = view.scene()->items();
    for (QGraphicsItem* item : items) {
        if (QGraphicsRectItem* rect = asFrame(item))
            return rect;
    }
    return nullptr;
}

// A shown widget gets its resize event at once.
void resizeTo(ZNullChartView& view, const QSize& size)
{
    view.show();
    view.resize(size);
}

} // namespace

class TestAChartView : public QObject {
    Q_OBJECT

private slots:
    void freshViewIsUnloadedAndUnplaced()
    {
        ZNullChartView view;
        QCOMPARE(view.getChartArrange(), -1);
        QVERIFY(!view.isSwitched());
        QVERIFY(!view.isSelected());
        QVERIFY(!frameOf(view));
        QCOMPARE(view.tag(), QStringLiteral("AChartView"));
        QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void loadSwitchSelectUnload()
    {
        ZNullChartView view;
        view.setChartArrange(2);
        QCOMPARE(view.getChartArrange(), 2);
        QVERIFY(view.load());
        QVERIFY(view.isSwitched());
        QGraphicsRectItem* frame = frameOf(view);
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        QVERIFY(frame->acceptedMouseButtons() == Qt::NoButton);

        QSignalSpy selected(&view, &ZNullChartView::signalWasSelected);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(selected.count(), 2);
        QVERIFY(view.isSelected());
        QVERIFY(frame->isVisible());
        view.setSelected(false);
        QVERIFY(!frame->isVisible());
        QCOMPARE(selected.count(), 2);

        view.setSwitched(false);
        QVERIFY(!view.isSwitched());
        view.setSwitched(true);
        QVERIFY(view.isSwitched());

        view.show();
        QVERIFY(view.unload());
        QVERIFY(!view.isSwitched());
        QVERIFY(!view.isVisible());
        QVERIFY(!frameOf(view));
        // The object lives on and loads again.
        QVERIFY(view.load());
        QVERIFY(frameOf(view));
    }

    // A second load is refused by the service base and keeps one frame.
    void secondLoadKeepsOneFrame()
    {
        ZNullChartView view;
        QVERIFY(view.load());
        TestSupport::LogCapture log;
        QVERIFY(view.load());
        QVERIFY(log.contains(QStringLiteral("connections had been already loaded")));
        int frames = 0;
        const QList<QGraphicsItem*> items = view.scene()->items();
        for (QGraphicsItem* item : items)
            frames += asFrame(item) ? 1 : 0;
        QCOMPARE(frames, 1);
    }

    void frameFollowsTheSize()
    {
        ZNullChartView view;
        QVERIFY(view.load());
        resizeTo(view, QSize(400, 300));
        QCOMPARE(frameOf(view)->rect(), QRectF(0, 0, 400, 300));
        resizeTo(view, QSize(250, 420));
        QCOMPARE(view.scene()->sceneRect(), QRectF(0, 0, 250, 420));
        QCOMPARE(frameOf(view)->rect(), QRectF(0, 0, 250, 420));
    }

    void themes_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("plot");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("grid");
        QTest::newRow("light") << 0 << QColor(Qt::white) << QColor(Qt::white) << QColor(Qt::black)
                               << QColor(200, 200, 200);
        QTest::newRow("dark") << 1 << QColor(42, 42, 42) << QColor(32, 32, 32) << QColor(Qt::white)
                              << QColor(80, 80, 80);
    }
    void themes()
    {
        QFETCH(int, theme);
        ZNullChartView view;
        auto* axis = new QtCharts::QValueAxis;
        view.chart()->addAxis(axis, Qt::AlignLeft);
        view.slotThemeChanged(theme);
        QTEST(view.chart()->backgroundBrush().color(), "background");
        QTEST(view.chart()->plotAreaBackgroundBrush().color(), "plot");
        QVERIFY(view.chart()->isPlotAreaBackgroundVisible());
        QTEST(view.chart()->titleBrush().color(), "text");
        QTEST(axis->labelsBrush().color(), "text");
        QTEST(axis->titleBrush().color(), "text");
        QTEST(axis->linePenColor(), "text");
        QTEST(axis->gridLineColor(), "grid");
    }

    void unknownThemeChangesNothing()
    {
        ZNullChartView view;
        view.slotThemeChanged(1);
        view.slotThemeChanged(2);
        QCOMPARE(view.chart()->backgroundBrush().color(), QColor(42, 42, 42));
    }
};

TESSALY_TEST_CLASS(TestAChartView)
#include "tst_AChartView.moc"
