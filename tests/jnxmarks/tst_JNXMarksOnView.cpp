/*
 * Exercises chart marks end to end: a fixture supplies chart views and a simulated sweep, and the
 * tests act through mouse and key events or directly through a view's marks store. A view is added
 * first and swept next, because a mark is placed by the frequency or screen position of a point
 * that the sweep delivers. The tests then read the store, the marks' move strategies and the
 * read-outs table, and compare them with the chart's own points or the simulated sweep's formula.
 * The fixture is shared by the tests, so views and stored traces are cleared after each one.
 */
#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "charts/JNX/ZJNXMarksTable.h"
#include "charts/JNX/ntf/MarkChainMove.h"
#include "charts/JNX/ntf/MarkSetChainedMode.h"
#include "charts/JNX/ntf/MarkSyncChainedListRequest.h"
#include "charts/JNX/ntf/MarkSyncPosRequest.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/FakeJnxSweep.h"
#include "support/JnxChartViewsFixture.h"
#include "support/LogCapture.h"
#include "support/ReadoutsShown.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <complex>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXMarkType;
using ZChart::JNX::ZJNXChartView;
using ZChart::JNX::ZJNXMark;
using ZChart::JNX::ZJNXMarksStore;
using ZData::JNX::SJNXTraces;

namespace {

// Stored traces belong to the service singleton and not to a view, so they outlive the views of a
// test until they are cleared.
ZData::JNX::TrM::JNXTracesStore* traces()
{
    return SJNXTraces::instance()->getTracesStore();
}

// Goes from a point's value to chart coordinates, then to the scene and last to view pixels, the
// form that mouse events need. The live series picks the axes for the mapping even when series_idx
// names another series. The series must already hold the point, so a sweep has to come first.
QPoint viewPosOfPoint(const ZJNXChartView* view, quint16 series_idx, int point_idx)
{
    QtCharts::QChart* chart = view->chart();
    const QPointF value = view->chartPointAt(series_idx, point_idx);
    return view->mapFromScene(chart->mapToScene(chart->mapToPosition(value, view->getLiveSeries())));
}

// A graphics view takes its mouse events through its viewport, and mapFromScene gives viewport
// coordinates, so the event goes there and not to the view itself.
void doubleClick(ZJNXChartView* view, const QPoint& pos)
{
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

// A press on the mark's triangle, a move with the left button held, and the
// release there; the move is a plain event, as offscreen windows do not
// follow the cursor.
void drag(ZJNXChartView* view, const ZJNXMark* mark, const QPoint& pos)
{
    // Scene y grows downwards, so -8 is a spot above the mark's anchor, inside the triangle.
    // Pressing at the anchor itself would test another spot than the grip.
    const QPoint grip = view->mapFromScene(mark->scenePos() + QPointF(0.0, -8.0));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
    // Qt reports no button as the cause of a move; the held one is passed in the set of pressed
    // buttons, and that set is what makes this move a drag.
    QMouseEvent move(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent delivers at once, so the move has been handled before the release below ends the
    // drag.
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

// Amplitude ratio in decibels: a magnitude of 0.1 gives -20 dB and 1 gives 0 dB. A magnitude of 0
// would give minus infinity, so it suits only a reflection that is not zero.
double logMag(std::complex<double> s11)
{
    return 20.0 * std::log10(std::abs(s11));
}

} // namespace

// One fixture serves the whole class: it is made in initTestCase, emptied after each test and torn
// down at the end. Tests add the views they need and keep no pointer to them beyond their own run.
class TestJNXMarksOnView : public QObject {
    Q_OBJECT

    TestSupport::JnxChartViewsFixture* _fixture = nullptr;

    // Adds a view, sweeps once and double-clicks each listed point of series 0, in that order,
    // since the click positions come from swept points. Returns null if the sweep does not
    // complete, so the caller must check the result before using it.
    ZJNXChartView* viewWithMarks(int corner, EJNXChartType type, const QVector<int>& points)
    {
        ZJNXChartView* view = _fixture->addView(corner, type);
        if (!_fixture->sweepOnce())
            return nullptr;
        for (int point : points)
            doubleClick(view, viewPosOfPoint(view, 0, point));
        return view;
    }

private slots:
    // The fixture gets this object as its QObject parent, which therefore deletes it; tearDown
    // only ends its work.
    void initTestCase()
    {
        _fixture = new TestSupport::JnxChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    // Qt Test runs this after each test function and each data row, also after a failed one, so a
    // row cannot inherit views or traces from the row before.
    void cleanup()
    {
        _fixture->resetViews();
        traces()->slotClearTraces();
    }

    // View sizes in pixels against the font size kept in the profile. 65535 is the largest 16-bit
    // value and far too large to draw, so that row shows that the table brings the size down by
    // itself.
    void readoutsKeepToThePlot_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("font_size");
        QTest::newRow("a quarter of 1024x600") << QSize(297, 247) << 9;
        QTest::newRow("most of 1920x1080") << QSize(1500, 900) << 9;
        QTest::newRow("one of three columns at 1024x600") << QSize(196, 498) << 9;
        QTest::newRow("one of four columns at 1024x600") << QSize(146, 498) << 9;
        QTest::newRow("one of four columns, largest font") << QSize(146, 498) << 65535;
        QTest::newRow("one of four rows at 1024x600, largest font") << QSize(900, 120) << 24;
        QTest::newRow("one of four rows at scale 2") << QSize(700, 110) << 9;
    }
    // Three marks' read-outs: the panel lies in the plot's top-right corner,
    // below the title, at most half the plot high unless one line needs
    // more, and above every mark, so no triangle covers a line. Each line
    // shows whole or ends in a visible elision mark, whatever the size kept
    // in the profile, which costs the same few layouts for any size.
    void readoutsKeepToThePlot()
    {
        // The stored font size is restored before marks exist, and a further sweep runs after they
        // are made, so the panel is measured with its lines, its font and the plot all in their
        // final state.
        QFETCH(QSize, size);
        QFETCH(int, font_size);
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG, size);
        QVERIFY(_fixture->sweepOnce());
        ZChart::JNX::ZJNXMarksTable* table = view->getMarksTable();
        {
            // The settings object is local and holds just the font size, written as text; nothing
            // of it reaches the profile in use.
            ZCore::ZSettings settings;
            settings.setValue(QStringLiteral("marks_table_font_size"), QString::number(font_size));
            table->restoreSettings(settings);
        }
        // Marks are made by frequency and not by clicks, because in a view 146 pixels wide many
        // points share one pixel column.
        for (int point : {100, 500, 990})
            QVERIFY(view->getMarksStore()->createMark(view->pointFrequencyMHz(0, point), false));
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(!table->isHidden());
        // At least one layout shows that the fit ran, and the upper bound that it does not step
        // down through every size from 65535.
        QVERIFY2(table->lastFitLayouts() >= 1 && table->lastFitLayouts() <= table->MAX_FIT_LAYOUTS,
                 qPrintable(QString::number(table->lastFitLayouts())));
        // Both rectangles are brought into scene coordinates; plotArea is given in the chart's
        // own, so comparing it directly with the panel would mix two systems.
        const QRectF plot = view->chart()->mapRectToScene(view->chart()->plotArea());
        const QRectF panel = table->graphicsProxyWidget()->sceneBoundingRect();
        QVERIFY2(plot.contains(panel), qPrintable(QStringLiteral("panel %1,%2 %3x%4 outside the plot")
                                                      .arg(panel.x()).arg(panel.y()).arg(panel.width())
                                                      .arg(panel.height())));
        // The 6 is the panel's height beyond its text. With a plot 200 high the limit is 100; with
        // a plot 60 high and a line spacing of 40 it is 46, as one line must still fit.
        QVERIFY(panel.height() <= qMax(plot.height() / 2, qreal(QFontMetrics(table->getFont()).lineSpacing() + 6)));
        // A gap of less than 4 is accepted, so a small margin at the right edge still counts as
        // lying in the corner.
        QVERIFY(qAbs(panel.right() - plot.right()) < 4.0);
        // The panel is compared with each mark, since one mark stacked above it would be enough to
        // cover a line.
        for (int i = 0; i < view->getMarksStore()->count(); ++i)
            QVERIFY(table->graphicsProxyWidget()->zValue() > view->getMarksStore()->mark(i)->zValue());
        // The whole text shows where the plot leaves it room.
        if (size.width() > 1000)
            QCOMPARE(panel.height(), qreal(table->label()->sizeHint().height() + 6));
        // Every line shows whole across, in a smaller font where the plot is
        // narrow.
        QVERIFY2(table->label()->width() >= table->label()->sizeHint().width()
                     && panel.width() >= table->label()->sizeHint().width(),
                 qPrintable(QStringLiteral("lines %1 px wide in a panel of %2")
                                .arg(table->label()->sizeHint().width())
                                .arg(panel.width())));
        // The expected text is joined from each mark's own line in store order, and outer white
        // space is trimmed before comparing. This is the full text, whatever part of it the label
        // has room for.
        QString full;
        for (int i = 0; i < view->getMarksStore()->count(); ++i)
            full += view->getMarksStore()->mark(i)->processStrategy()->tableLine();
        QCOMPARE(table->readouts(), full.trimmed());
        // The helper returns a description of what shows wrongly, or an empty string when nothing
        // does, so its result doubles as the failure message.
        const QString misshown = TestSupport::misshownReadouts(table, full.trimmed());
        QVERIFY2(misshown.isEmpty(), qPrintable(misshown));
    }

    // A sweep started again (a link that came back) holds fewer points than
    // a mark at the end of the range: the mark keeps its frequency and its
    // point through the redraws, the range signalled again and the next
    // whole sweep.
    void markKeepsItsFrequencyThroughAPartialSweep()
    {
        // The sequence is whole sweep, mark on the last point, partial sweep, range signal, whole
        // sweep. The mark is checked after each later step, because each is a moment at which a
        // missing point could pull it to another index.
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        ZData::JNX::DS::JNXRangeSliced* range = ZData::JNX::SJNXDataScan::instance()->getScanRange();
        // Point indices start at 0, so a range of 1000 points ends at index 999, and the stop
        // frequency belongs to that index.
        const int last = int(range->getPoints()) - 1;
        ZJNXMark* mark = view->getMarksStore()->createMark(range->getStop().mhz(), false);
        QVERIFY(mark);
        QCOMPARE(mark->moveStrategy()->getIndex(), last);
        const double freq_hz = mark->state()->getFrequency().hz();
        // The next two checks establish the case under test: the new sweep holds some points but
        // not the mark's. Without them the test could pass on an empty or a complete sweep.
        QVERIFY(_fixture->sweepFirstSlice());
        QVERIFY(ZData::JNX::SJNXDataScan::instance()->getPointsCount() > 0);
        QVERIFY(!ZData::JNX::SJNXDataScan::instance()->hasScanPoint(quint32(last)));
        QCOMPARE(mark->state()->getFrequency().hz(), freq_hz);
        // The stop frequency is set to the value it has already, so just the notification is
        // exercised and the mark has no reason to move.
        range->setStop(range->getStop(), true);
        QCOMPARE(mark->moveStrategy()->getIndex(), last);
        QCOMPARE(mark->state()->getFrequency().hz(), freq_hz);
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(mark->moveStrategy()->getIndex(), last);
        QCOMPARE(mark->state()->getFrequency().hz(), freq_hz);
        // The position is compared only after the whole sweep, when the last point exists again
        // and can be read from the chart.
        QCOMPARE(mark->getPos(), view->chartPointAt(0, last));
    }

    // A double-click puts M1 on the nearest live point; Right moves it one
    // point on.
    void doubleClickAndKey()
    {
        // The mark's index and its chart position are checked both after the click and after the
        // key, so an index that changed without the mark following it would fail.
        ZJNXChartView* view = viewWithMarks(0, EJNXChartType::LOG_MAG, {40});
        QVERIFY(view);
        ZJNXMarksStore* store = view->getMarksStore();
        QCOMPARE(store->count(), 1);
        ZJNXMark* mark = store->mark(0);
        QCOMPARE(mark->getLabelText(), QStringLiteral("M1"));
        QCOMPARE(mark->moveStrategy()->getIndex(), 40);
        QCOMPARE(mark->getPos(), view->chartPointAt(0, 40));
        QVERIFY(view->getMarksTable()->isVisible() || !view->getMarksTable()->isHidden());
        // A press and its release make one step, from 40 to 41; the release also leaves no key
        // held for later events.
        QTest::keyPress(view->viewport(), Qt::Key_Right);
        QTest::keyRelease(view->viewport(), Qt::Key_Right);
        QCOMPARE(mark->moveStrategy()->getIndex(), 41);
        QCOMPARE(mark->getPos(), view->chartPointAt(0, 41));
    }

    // Dragging chained mark 2 in the UL view puts mark 2 of the UR view at
    // the same fraction of its axis; mark 1 there stays.
    void chainedDrag()
    {
        // The views show different quantities, so the two marks differ in height and only their
        // place along the axis can agree.
        ZJNXChartView* ul = _fixture->addView(0, EJNXChartType::LOG_MAG);
        ZJNXChartView* ur = _fixture->addView(1, EJNXChartType::SWR);
        QVERIFY(_fixture->sweepOnce());
        // Both views get marks at points 20 and 60, in that order, so store index 0 is mark 1 and
        // index 1 is mark 2 in each.
        for (ZJNXChartView* view : {ul, ur}) {
            doubleClick(view, viewPosOfPoint(view, 0, 20));
            doubleClick(view, viewPosOfPoint(view, 0, 60));
        }
        // Chaining is switched on in one view only; the other view's mark with the same store
        // index must take it over, and its first mark must not.
        ul->getMarksStore()->setMarkChained(ul->getMarksStore()->mark(1), true);
        QVERIFY(ur->getMarksStore()->mark(1)->isChained());
        QVERIFY(!ur->getMarksStore()->mark(0)->isChained());
        drag(ul, ul->getMarksStore()->mark(1), viewPosOfPoint(ul, 0, 90));
        const ZJNXMark* moved = ul->getMarksStore()->mark(1);
        const ZJNXMark* follower = ur->getMarksStore()->mark(1);
        // Both views show the same sweep, so an equal fraction of the axis means an equal index:
        // the follower goes from 60 to 90 as the dragged mark does. The unchained mark remains at
        // 20.
        QCOMPARE(moved->moveStrategy()->getIndex(), 90);
        QCOMPARE(follower->moveStrategy()->getIndex(), 90);
        QCOMPARE(follower->moveStrategy()->valueToAxisFraction(), moved->moveStrategy()->valueToAxisFraction());
        QCOMPARE(ur->getMarksStore()->mark(0)->moveStrategy()->getIndex(), 20);
    }

    // A payload of another type under the marks' keys is not theirs:
    // nothing moves and nothing throws.
    void foreignPayloadIgnored()
    {
        // One chained mark at point 30 in each view gives the messages something to move or to
        // unchain if a payload were taken for the wrong type.
        ZJNXChartView* ul = _fixture->addView(0, EJNXChartType::LOG_MAG);
        ZJNXChartView* ur = _fixture->addView(1, EJNXChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        for (ZJNXChartView* view : {ul, ur})
            QVERIFY(view->getMarksStore()->createMark(view->pointFrequencyMHz(0, 30), false));
        ul->getMarksStore()->setMarkChained(ul->getMarksStore()->mark(0), true);
        // The set is copied before the messages are sent, so the later comparison is with the
        // state from before them.
        const QSet<quint16> chained = ur->getMarksStore()->chainedIndices();
        for (const ZCore::NM::ZNotification& key :
             {ZChart::JNX::Ntf::MarkSyncChainedListRequest::key(), ZChart::JNX::Ntf::MarkSetChainedMode::key(),
              ZChart::JNX::Ntf::MarkChainMove::key(), ZChart::JNX::Ntf::MarkSyncPosRequest::key()}) {
            // Each key gets a fresh payload of its own. 0.9 could pass for a fraction of the axis,
            // and a mark that accepted it would land far from point 30, so the misreading would
            // show in the index.
            std::unique_ptr<ZCore::TSome::Base> payload = std::make_unique<ZCore::TSome::Derived<double>>(0.9);
            ZCore::MNotify::instance()->notify(key, payload);
        }
        QCOMPARE(ur->getMarksStore()->chainedIndices(), chained);
        QCOMPARE(ur->getMarksStore()->mark(0)->moveStrategy()->getIndex(), 30);
        QCOMPARE(ul->getMarksStore()->mark(0)->moveStrategy()->getIndex(), 30);
    }

    // The marks of the UL view are written to Charts/UL/Marks/<i> and come
    // back at the first redraw after a restore.
    void saveAndRestore()
    {
        // Saving is checked in two stages: first the keys and values written, then a store emptied
        // and filled again from them. An error made alike in writing and in reading would escape
        // the second stage alone.
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        ZJNXMarksStore* store = view->getMarksStore();
        for (int point : {10, 50})
            QVERIFY(store->createMark(view->pointFrequencyMHz(0, point), false));
        store->setMarkChained(store->mark(1), true);
        // The profile keeps whole hertz, so the mark's frequency is cut to an integer here before
        // it is compared.
        const quint64 freq_hz = quint64(store->mark(1)->state()->getFrequency().hz());
        view->saveSettings();
        ZCore::ZSettings settings;
        // Reading goes through a copy, so the groups and the array opened below do not change the
        // position in the live settings.
        QVERIFY(ZCore::MSettings::instance()->copyCurrentTo(settings));
        settings.beginGroup(QStringLiteral("Charts"));
        settings.beginGroup(QStringLiteral("UL"));
        // beginReadArray returns the number of entries, here the two marks made above. Index 1 is
        // then the second one, the chained mark.
        QCOMPARE(settings.beginReadArray(QStringLiteral("Marks")), 2);
        settings.setArrayIndex(1);
        for (const char* key :
             {"freq", "dtf", "type", "mod_type", "is_chained", "series_index", "use_custom_outline_colors"})
            QVERIFY2(settings.contains(QLatin1String(key)), key);
        // The fallback values, 0 and false, differ from the expected ones in these three
        // comparisons, so a missing key cannot pass for a saved value.
        QCOMPARE(settings.value<quint64>(QStringLiteral("freq"), 0), freq_hz);
        QCOMPARE(settings.value<bool>(QStringLiteral("is_chained"), false), true);
        QCOMPARE(settings.value<quint16>(QStringLiteral("mod_type"), 0), quint16(0xFFFF));
        settings.endArray();
        settings.endGroup();
        settings.endGroup();

        // With the store emptied first, two marks afterwards can only have come from the profile.
        // The sweep after the restore is needed, since the saved marks are placed at a redraw.
        store->clear();
        view->restoreSettings();
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(store->count(), 2);
        QCOMPARE(store->mark(0)->moveStrategy()->getIndex(), 10);
        QCOMPARE(store->mark(1)->moveStrategy()->getIndex(), 50);
        QVERIFY(store->mark(1)->isChained());
    }

    // A profile with eleven marks restores the first ten.
    void elevenMarksRestoreTen()
    {
        // Made at the points' frequencies: a click can name a neighbour
        // where points lie closer than pixels.
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        // Ten marks are saved the ordinary way and an eleventh entry is then added by hand, so the
        // profile holds one more than the store takes.
        QVERIFY(_fixture->sweepOnce());
        for (int point = 1; point <= 10; ++point)
            QVERIFY(view->getMarksStore()->createMark(view->pointFrequencyMHz(0, point), false));
        view->saveSettings();
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("UL"));
        settings->beginWriteArray(QStringLiteral("Marks"));
        // Array entries count from 0, so index 10 is the eleventh entry, behind the ten that
        // saveSettings wrote.
        settings->setArrayIndex(10);
        // Megahertz times 1e6 gives the whole hertz in which the profile keeps a frequency.
        settings->setValue(QStringLiteral("freq"), quint64(view->pointFrequencyMHz(0, 11) * 1e6));
        settings->setValue(QStringLiteral("series_index"), quint16(0));
        settings->endArray();
        settings->endGroup();
        settings->endGroup();
        // Capture starts just before the restore, so messages from making and saving the marks
        // cannot satisfy or spoil the checks below.
        TestSupport::LogCapture log;
        view->restoreSettings();
        QVERIFY(_fixture->sweepOnce());
        ZJNXMarksStore* store = view->getMarksStore();
        // The ten old marks are still in the store when the restore begins, so a count of 10 also
        // shows that restoring replaces them and does not add to them.
        QCOMPARE(store->count(), 10);
        // Marks were saved at points 1 to 10, so the mark at index 9 belongs to point 10; the
        // added entry at point 11 is the one left out.
        QCOMPARE(store->mark(9)->moveStrategy()->getIndex(), 10);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("ZJNXMarksStore >> 11 marks in the profile, the first 10 taken")));
        QVERIFY(!log.contains(QStringLiteral("repo is full")));
    }

    // With three stored traces and a mark on each, removing trace 2 removes
    // its mark only; the others stay on their traces, also after the view
    // was switched off and on.
    void traceRemovalKeepsOtherMarks()
    {
        // Series 0 is the live sweep and stored traces follow it, so the trace at position i is
        // series i + 1. The test relies on that shift throughout.
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(_fixture->sweepOnce());
            QVERIFY(SJNXTraces::instance()->saveScanToMemory());
        }
        QCOMPARE(traces()->getTracesCount(), 3);
        ZJNXMarksStore* store = view->getMarksStore();
        // Each stored trace gets its mark at a point of its own, 10, 20 and 30, so a mark that
        // ended up on the wrong trace can be told by its index.
        for (quint16 series = 1; series <= 3; ++series) {
            view->setMarkSeriesIndex(series);
            QVERIFY(store->createMark(view->pointFrequencyMHz(series, 10 * series), false));
        }
        QCOMPARE(store->count(), 3);
        // The pointers are kept to show that the same mark objects survive, not new ones made in
        // their place. None is kept for the second mark, which is about to be removed.
        const ZJNXMark* on_first = store->mark(0);
        const ZJNXMark* on_third = store->mark(2);
        view->switchOff();
        view->switchOn();
        // removeTrace counts from 0, so 1 names the second trace, which is series 2 on the chart.
        traces()->removeTrace(1);
        QCOMPARE(store->count(), 2);
        QCOMPARE(store->mark(0), on_first);
        QCOMPARE(store->mark(1), on_third);
        // Removing series 2 closes the gap: the first mark remains on series 1, while the third
        // mark's series drops from 3 to 2. Its point is still 30, now read from series 2.
        QCOMPARE(on_first->getSeriesIndex(), quint16(1));
        QCOMPARE(on_third->getSeriesIndex(), quint16(2));
        QCOMPARE(on_third->moveStrategy()->getIndex(), 30);
        QCOMPARE(on_third->getPos(), view->chartPointAt(2, 30));
        // The view's own choice of series for new marks was 3 after the loop and has to move down
        // with the trace.
        QCOMPARE(view->getMarkSeriesIndex(), quint16(2));
    }

    // A delta log-magnitude mark reads its level against the reference's,
    // with its sign.
    void deltaReadout()
    {
        // The expected text is worked out from the simulated sweep's formula at the marks'
        // frequencies, so it does not depend on the mark's own calculation.
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        ZJNXMarksStore* store = view->getMarksStore();
        for (int point : {20, 80})
            QVERIFY(store->createMark(view->pointFrequencyMHz(0, point), false));
        QCOMPARE(store->mark(1)->moveStrategy()->getIndex(), 80);
        // Both marks get the same type, so that their levels are in the same unit and can be
        // subtracted.
        store->mark(0)->setType(EJNXMarkType::LMAG);
        store->mark(1)->setType(EJNXMarkType::LMAG);
        store->setReferenceMark(store->mark(0), true);
        store->setDeltaMode(store->mark(1), true);
        const double reference = logMag(_fixture->sweep()->expectedS11(store->mark(0)->state()->getFrequency().hz()));
        const double own = logMag(_fixture->sweep()->expectedS11(store->mark(1)->state()->getFrequency().hz()));
        // QString::number writes a minus sign but no plus, so the plus is added here. A reference
        // of -10 dB and an own level of -7.5 dB give "+2.50 dB"; swapped, they give "-2.50 dB".
        const QString expected = (own >= reference ? QStringLiteral("+") : QString())
            + QString::number(own - reference, 'f', 2) + QStringLiteral(" dB");
        const QString readout = store->mark(1)->readoutText();
        QVERIFY2(readout.contains(expected), qPrintable(readout + " lacks " + expected));
        // The same figure must also reach the table's label, which is what the user reads.
        QVERIFY(view->getMarksTable()->label()->text().contains(expected));
    }

    // The markers page's frequency fields have two decimals: a stored
    // precision above them would widen the marks table over the chart.
    void storedPrecisionIsWhatThePageOffers_data()
    {
        // Each row gives the stored value, the precision in force afterwards and the number of log
        // messages. 2 is the highest value taken as it stands; from 3 on the result is 2, with one
        // message.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("warned");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("2") << 2 << 2 << 0;
        QTest::newRow("3") << 3 << 2 << 1;
        QTest::newRow("255") << 255 << 2 << 1;
        QTest::newRow("65535") << 65535 << 2 << 1;
    }
    void storedPrecisionIsWhatThePageOffers()
    {
        QFETCH(int, stored);
        QFETCH(int, precision);
        QFETCH(int, warned);
        // No sweep is needed, because the precision is restored into the store without any mark.
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LOG_MAG);
        QVERIFY(view);
        ZCore::ZSettings settings;
        settings.setValue(QStringLiteral("marks_freq_decimal_precision"), quint16(stored));
        TestSupport::LogCapture log;
        // The setting is handed straight to the store, so the count below covers a single restore.
        // A correct value must leave the log silent.
        view->getMarksStore()->restoreSettings(settings);
        QCOMPARE(int(view->getMarksStore()->getFreqDecimalPrecision()), precision);
        QCOMPARE(log.count(QStringLiteral("marks_freq_decimal_precision")), warned);
    }
};

// A Q_OBJECT class defined in a source file needs its moc output included in that same file, after
// the class.
TESSALY_TEST_CLASS(TestJNXMarksOnView)
#include "tst_JNXMarksOnView.moc"
