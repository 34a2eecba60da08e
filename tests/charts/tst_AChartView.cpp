/*
 * Tests the behaviour of the abstract chart view through ZNullChartView: its life from creation
 * over load() to unload(), the selection frame, the theme colours and the place of the axis
 * titles. The helpers judge what the scene holds and not only what the view says of itself: the
 * frame is found by its look, the titles by their text. Each test makes its own view, so the tests
 * share no state and may run in any order. The frame tests call load() first, because a fresh view
 * has no frame.
 */
#include "charts/abstract/ZNullChartView.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QChart>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

using ZChart::NullImpl::ZNullChartView;

namespace {
// A view with the chart every family makes: its own chart in the frame,
// titled, with value axes.
class TitledChartView : public ZNullChartView {
public:
    TitledChartView()
    {
        // Has to come first: _own is null until this call sets it. In the same way the axis
        // pointers are null until addValueAxes() fills them in.
        prepareOwnChart(_own);
        _own->setTitle(QStringLiteral("Spectrum"));
        addValueAxes(_own, x_axis, y_axis, 5, 10);
        x_axis->setTitleText(QStringLiteral("Frequency (MHz)"));
        y_axis->setTitleText(QStringLiteral("Power (dBm)"));
        x_axis->setRange(7500.0, 9000.0);
        y_axis->setRange(-135.0, 0.0);
    }
    QtCharts::QValueAxis* x_axis = nullptr;
    QtCharts::QValueAxis* y_axis = nullptr;

private:
    QtCharts::QChart* _own = nullptr;
};

// The axis titles the view shows not whole inside it, with their boxes.
QString titlesOutside(const TitledChartView& view)
{
    QStringList titles;
    for (const QtCharts::QAbstractAxis* axis : view.chart()->axes())
        titles << axis->titleText();
    QString problems;
    int shown = 0;
    for (QGraphicsItem* item : view.scene()->items()) {
        // Titles are matched by their whole text, so one drawn shortened is not counted as shown
        // and is reported by the count below.
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || !titles.contains(text->toPlainText()))
            continue;
        ++shown;
        // The box is taken to viewport pixels, where the view clips. In a viewport 100 px high, a
        // title at y 85 and 20 px high ends in row 104 and is reported.
        const QRect box = view.mapFromScene(text->sceneBoundingRect()).boundingRect();
        if (!view.viewport()->rect().contains(box))
            problems += QStringLiteral(" \"%1\" at %2,%3 %4x%5 in %6x%7;")
                            .arg(text->toPlainText())
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(view.viewport()->width())
                            .arg(view.viewport()->height());
    }
    // Without this count a title that is hidden or missing would pass, as the loop judges only
    // those it finds. One of two gives " 1 of 2 titles shown;".
    if (shown < titles.size())
        problems += QStringLiteral(" %1 of %2 titles shown;").arg(shown).arg(titles.size());
    return problems;
}

// The selection frame is the one rectangle item the view adds itself.
// The selection frame: a red rectangle of width 4 above the chart.
QGraphicsRectItem* asFrame(QGraphicsItem* item)
{
    // The cast gives null for items of another type. Colour, width and height in the stack must
    // all match, so a change to the frame's look in the view has to be made here too.
    auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item);
    if (rect && rect->pen().color() == Qt::red && rect->pen().width() == 4 && rect->zValue() == 1)
        return rect;
    return nullptr;
}

// Gives the first match, or null, which the tests read as "no frame".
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
    // Shown before the resize: a hidden widget gets its resize event only when shown, and callers
    // check the frame right after this returns.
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
        // This pointer is used only up to unload(); after that the frame is looked up anew.
        QGraphicsRectItem* frame = frameOf(view);
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        QVERIFY(frame->acceptedMouseButtons() == Qt::NoButton);

        QSignalSpy selected(&view, &ZNullChartView::signalWasSelected);
        // Sent to the viewport, where a scroll area takes its mouse events. The second press finds
        // the view selected already and still has to give a signal, hence the count of 2.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(selected.count(), 2);
        QVERIFY(view.isSelected());
        QVERIFY(frame->isVisible());
        // Deselecting from code hides the frame and sends no signal, so the count stays at 2.
        view.setSelected(false);
        QVERIFY(!frame->isVisible());
        QCOMPARE(selected.count(), 2);

        view.setSwitched(false);
        QVERIFY(!view.isSwitched());
        view.setSwitched(true);
        QVERIFY(view.isSwitched());

        // Shown first, so that the view being invisible afterwards is the work of unload().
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
        // Starts after the first load, so the message can only come from the second, which still
        // returns true.
        TestSupport::LogCapture log;
        QVERIFY(view.load());
        QVERIFY(log.contains(QStringLiteral("connections had been already loaded")));
        // Counted over the whole scene, since frameOf() stops at the first match and would miss a
        // second frame.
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
        // Narrower and taller than before, so a frame that only grows, or follows one side alone,
        // fails.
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
        // Added before the theme changes, so that the slot finds an axis to colour. The chart
        // takes ownership of it.
        view.chart()->addAxis(axis, Qt::AlignLeft);
        view.slotThemeChanged(theme);
        QTEST(view.chart()->backgroundBrush().color(), "background");
        QTEST(view.chart()->plotAreaBackgroundBrush().color(), "plot");
        // A chart does not draw its plot area's brush unless this is on, and it is off by default.
        QVERIFY(view.chart()->isPlotAreaBackgroundVisible());
        QTEST(view.chart()->titleBrush().color(), "text");
        QTEST(axis->labelsBrush().color(), "text");
        QTEST(axis->titleBrush().color(), "text");
        QTEST(axis->linePenColor(), "text");
        QTEST(axis->gridLineColor(), "grid");
    }

    void axisTitlesInsideTheView_data()
    {
        QTest::addColumn<int>("height");
        for (int height : {100, 110, 120, 125, 128, 129, 130, 131, 135, 140})
            QTest::addRow("%d px", height) << height;
    }
    // A view shown at its height while its chart still had the fonts as
    // asked got a chart as high as those need, and kept it after the fit
    // shrank them: under 130 px the frequency title lay across the view's
    // bottom edge.
    void axisTitlesInsideTheView()
    {
        QFETCH(int, height);
        // The chart laid out in the size the hidden view starts with, with
        // the fonts as asked; then shown at the height.
        QWidget holder;
        holder.resize(540, 600);
        // Not deleted here: setParent() below hands the view to the holder, which deletes it on
        // leaving the test.
        auto* view = new TitledChartView();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->setParent(&holder);
        view->setGeometry(0, 0, 540, height);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QString problems;
        const bool inside = QTest::qWaitFor(
            [&] {
                // qWaitFor() takes its first look before running the event loop, so pending
                // layouts are carried out here; otherwise titles could be measured at their old
                // places.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                problems = titlesOutside(*view);
                return problems.isEmpty();
            },
            TestSupport::EVENT_WAIT_MS);
        QVERIFY2(inside, qPrintable(problems));
    }

    void unknownThemeChangesNothing()
    {
        ZNullChartView view;
        // The dark theme is set first to give a known colour, which 2, a number with no theme,
        // must leave in place.
        view.slotThemeChanged(1);
        view.slotThemeChanged(2);
        QCOMPARE(view.chart()->backgroundBrush().color(), QColor(42, 42, 42));
    }
};

TESSALY_TEST_CLASS(TestAChartView)
#include "tst_AChartView.moc"
