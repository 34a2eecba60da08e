/*
 * Drives the charts page of a JNX device inside a running main window and checks that the page,
 * the selected chart view, the scan range and the trace store stay in step. Most tests act on one
 * end, such as a combo, a button, a view or the range, and then read the other end directly. The
 * device is plugged in once for the class, so views, store and range live on from test to test.
 * For that reason each test starts on a freshly selected view showing LOG_MAG, and afterwards the
 * store is emptied and a collapsed span reopened. The helpers select views and types the way a
 * test needs them and look up widgets by object name or by item data.
 */
#include "JnxPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/JNX/JNXTraceSeriesStore.h"
#include "charts/JNX/ZJNXChartView.h"
#include "core/common/modules/UI.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "support/TestRegistry.h"
#include "ui/components/JNX/JNXChartTracesListEntry.h"
#include "ui/controllers/JNX/PCJNXCharts.h"
#include "ui/controllers/JNX/PCJNXTraces.h"
#include "ui/controllers/JNX/PCJNXScan.h"
#include "ui/controllers/JNX/pccharts/JNXChartsBasePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using Controller::JNX::PCJNXCharts;
using Ui::Components::JNX::JNXChartTracesListEntry;
using ZChart::JNX::EJNXChartType;
using ZChart::JNX::ZJNXChartView;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::SJNXTraces;
using ZData::JNX::TrM::JNXTraceData;

namespace {

// Fetched from the singleton, so a trace added through it outlives the test that added it unless
// cleanup() clears the store.
ZData::JNX::TrM::JNXTracesStore* store()
{
    return SJNXTraces::instance()->getTracesStore();
}

ZData::JNX::DS::JNXRangeSliced* range()
{
    return SJNXDataScan::instance()->getScanRange();
}

// A stored trace over 100..300 MHz, with three points or none.
JNXTraceData* makeTrace(bool with_points, const QString& name)
{
    // The range and the count fit the points below: 3 points from 1e8 to 3e8 are 1e8 apart.
    auto* trace = new JNXTraceData(1e8, 3e8, 3);
    if (with_points) {
        // Worked through, i = 0 gives 1e8 with 0.0 + 0.05i and i = 2 gives 3e8 with 0.2 + 0.05i.
        // Without this loop the trace still has its range but an empty point list, which is the
        // case that gets no row in the page.
        for (int i = 0; i < 3; ++i)
            trace->getPoints().append({quint64(1e8 + i * 1e8), std::complex<float>(0.1f * i, 0.05f)});
    }
    trace->setObjectName(name);
    return trace;
}

bool itemEnabled(const QComboBox* combo, EJNXChartType type)
{
    // Single items can be disabled only through the item model, since QComboBox has no call for
    // it. The cast gives null if the combo uses another kind of model.
    const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
    // The combo keeps the type as a uint in its item data, so the lookup doesn't depend on the
    // order or the text of the items; findData() returns -1 for a type that isn't listed.
    const int row = combo->findData(static_cast<uint>(type));
    // A missing item also reads as not enabled. A test that expects false should therefore first
    // see true for the same type, as zeroSpanDisablesDTF() does.
    return model && row >= 0 && model->item(row)->isEnabled();
}

QPushButton* actionButton(QWidget* row)
{
    // The search goes through all descendants of the row and gives null if no push button has this
    // object name.
    return row->findChild<QPushButton*>(QStringLiteral("action_button"));
}

bool showsIcon(QPushButton* button, const QString& path)
{
    const QSize size(28, 28);
    // QIcon has no comparison by content, so both icons are rendered at the same size and compared
    // pixel by pixel.
    return button->icon().pixmap(size).toImage() == ZCore::UtilityModules::UI::loadIcon(path).pixmap(size).toImage();
}

} // namespace

// The private helpers aren't slots, so Qt Test doesn't run them as tests. They use QVERIFY and
// QCOMPARE, which on failure leave only the helper: the calling test is marked failed but goes on.
class TestPCJNXCharts : public QObject {
    Q_OBJECT

    TestSupport::JnxPagesFixture _fixture;
    // Page and ui are looked up once in initTestCase(), while the view is chosen again in init()
    // for each test.
    PCJNXCharts* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    ZJNXChartView* _view = nullptr;
    // The span found at the start, kept so that a test that collapses it can put it back.
    ZCore::TFrequency _start = ZCore::TFrequency::zero();
    ZCore::TFrequency _stop = ZCore::TFrequency::zero();

    // Another JNX view of the grid becomes the selected one.
    ZJNXChartView* selectOtherView()
    {
        // Takes the first view that isn't selected. With A, B, C in the list and A selected it
        // picks B, and the next call picks A again, so a caller that needs a certain view back
        // must select it itself.
        for (ZChart::Abstract::AChartView* view : _fixture.window()->chartViews()) {
            if (view && view != _fixture.window()->selectedChartView()) {
                view->selectView();
                return qobject_cast<ZJNXChartView*>(view);
            }
        }
        // Reached when the grid has no second view; callers check for null before they use the
        // result.
        return nullptr;
    }

    // The user's choice of a type in the page's combo.
    void chooseType(EJNXChartType type)
    {
        QComboBox* combo = _ui->comb_jnx_plots_type;
        const int row = combo->findData(static_cast<uint>(type));
        QVERIFY(row >= 0);
        // Emits currentIndexChanged only if the row differs from the current one. Choosing LOG_MAG
        // right after init() therefore changes nothing, and the checks that follow hold because of
        // init().
        combo->setCurrentIndex(row);
    }

    // Only the settings page of the type is shown.
    void verifyShownPage(EJNXChartType type)
    {
        // END serves as the number of types, which relies on the enum running from 0 without gaps.
        for (uint t = 0; t < uint(EJNXChartType::END); ++t) {
            QWidget* page = _page->chartPage(EJNXChartType(t));
            QVERIFY(page);
            // isVisible() is true only if every parent is visible too, so the charts page must be
            // the open one. Smith and polar have the same page class but need separate page
            // objects: a shared one would be visible for both types and fail for the one not
            // chosen.
            QCOMPARE(page->isVisible(), EJNXChartType(t) == type);
        }
    }

private slots:
    void initTestCase()
    {
        // Comes first because the page lookup, the window and the range are all used with the
        // device running. If a check fails here, Qt Test skips the test functions.
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCJNXCharts>(ZData::EDeviceClasses::VNA_JNX);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        // Without the page open, the visibility checks on its widgets would see false throughout.
        _fixture.window()->openNavPage(_page->pageIndex());
        _start = range()->getStart();
        _stop = range()->getStop();
        // The saved limits are what cleanup() restores, so they must span more than zero; DTF also
        // has to start out enabled.
        QVERIFY(!range()->isZeroSpan());
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void init()
    {
        // Moves the selection before each test, so the page has to bind to a view anew each time.
        _view = selectOtherView();
        QVERIFY(_view);
        QCOMPARE(_fixture.window()->selectedChartView(), _view);
        // An earlier test may have left this view on any type. The combo check after it shows that
        // the page is already following the view.
        _view->setChartType(EJNXChartType::LOG_MAG);
        QCOMPARE(_ui->comb_jnx_plots_type->currentData().toUInt(), uint(EJNXChartType::LOG_MAG));
    }

    // Qt Test runs this after a failed test as well, so a test that stops halfway doesn't pass its
    // traces or its span on to the next one.
    void cleanup()
    {
        store()->slotClearTraces();
        // Normally false, as zeroSpanDisablesDTF() reopens the span itself; it is true when that
        // test stops in between.
        if (range()->isZeroSpan()) {
            range()->setStart(_start, false);
            range()->setStop(_stop, true);
        }
        QVERIFY(TestSupport::JnxPagesFixture::pauseSweep());
    }

    // The page sits between the scan and traces pages of the JNX menu.
    void pageFollowsTheScanPage()
    {
        const QVector<Controller::Abstract::APgController*> jnx =
            UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses::VNA_JNX);
        const int at = jnx.indexOf(_page);
        // indexOf() gives -1 for a page that isn't in the list, so this also covers a missing
        // page.
        QCOMPARE(at, 1);
        QVERIFY(qobject_cast<Controller::JNX::PCJNXScan*>(jnx.at(0)));
        QVERIFY(qobject_cast<Controller::JNX::PCJNXTraces*>(jnx.at(2)));
        QCOMPARE(_page->tag(), QStringLiteral("PCJNXCharts"));
    }

    void zeroSpanDisablesDTF_data()
    {
        // The column names must match the variables in QFETCH, and the column type must match the
        // type fetched.
        QTest::addColumn<EJNXChartType>("shown");
        QTest::addColumn<EJNXChartType>("after");
        QTest::newRow("view on a magnitude chart keeps it") << EJNXChartType::LOG_MAG << EJNXChartType::LOG_MAG;
        // The view leaves DTF for its first type; the page follows it.
        QTest::newRow("view on DTF leaves it") << EJNXChartType::DTF << EJNXChartType::SMITH;
    }
    // A sweep of zero span has no distance to show: the DTF item is disabled
    // while the span is zero and enabled again once it opens; a view showing
    // DTF then shows its first type, and the combo, the settings page and
    // the tick switches follow it.
    void zeroSpanDisablesDTF()
    {
        QFETCH(EJNXChartType, shown);
        QFETCH(EJNXChartType, after);
        QComboBox* combo = _ui->comb_jnx_plots_type;
        chooseType(shown);
        QCOMPARE(_view->getChartType(), shown);
        // Proves that the item exists and starts enabled, which gives the negated check after the
        // collapse its meaning.
        QVERIFY(itemEnabled(combo, EJNXChartType::DTF));

        range()->setSpan(ZCore::TFrequency::zero(), true);
        QVERIFY(range()->isZeroSpan());
        QVERIFY(!itemEnabled(combo, EJNXChartType::DTF));
        for (EJNXChartType type : {EJNXChartType::SMITH, EJNXChartType::LOG_MAG, EJNXChartType::IMP_IM})
            QVERIFY(itemEnabled(combo, type));
        QCOMPARE(_view->getChartType(), after);
        QCOMPARE(combo->currentData().toUInt(), uint(after));
        verifyShownPage(after);
        // The tick switches belong to charts with straight axes: they stay visible in the LOG_MAG
        // row and disappear in the other, where the view falls back to SMITH.
        QCOMPARE(_ui->cb_jnx_x_axis_use_alt_ticks->isVisible(), !_view->isCircularChart());

        // Another view chosen meanwhile gets the disabled item too.
        ZJNXChartView* other = selectOtherView();
        QVERIFY(other && other != _view);
        QVERIFY(!itemEnabled(combo, EJNXChartType::DTF));
        // The later choice of DTF goes to whichever view is selected, so the selection must return
        // to this one first.
        _view->selectView();

        range()->setStart(_start, false);
        range()->setStop(_stop, true);
        QVERIFY(!range()->isZeroSpan());
        QVERIFY(itemEnabled(combo, EJNXChartType::DTF));
        // Opening the span only enables the item again. A view that left DTF stays on SMITH until
        // the user picks DTF, which the next step does.
        QCOMPARE(_view->getChartType(), after);
        chooseType(EJNXChartType::DTF);
        QCOMPARE(_view->getChartType(), EJNXChartType::DTF);
        verifyShownPage(EJNXChartType::DTF);
    }

    void chartTypeGoesToTheSelectedView_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<QString>("page_class");
        QTest::addColumn<bool>("ticks");
        // className() returns the name with its namespaces, so the expected names need this
        // prefix.
        const QString base = QStringLiteral("Ui::JNX::PgCharts_Page::");
        QTest::newRow("smith") << EJNXChartType::SMITH << base + "JNXChartsSWRCircularPage" << false;
        QTest::newRow("polar") << EJNXChartType::POLAR << base + "JNXChartsSWRCircularPage" << false;
        QTest::newRow("phase") << EJNXChartType::LIN_PHASE << base + "JNXChartsPhasePage" << true;
        QTest::newRow("linear magnitude") << EJNXChartType::LIN_MAG << base + "JNXChartsGridPage" << true;
        QTest::newRow("swr") << EJNXChartType::SWR << base + "JNXChartsSWRLinePage" << true;
        QTest::newRow("dtf") << EJNXChartType::DTF << base + "JNXChartsDTFPage" << true;
        QTest::newRow("loss") << EJNXChartType::LOSS << base + "JNXChartsLossPage" << true;
        // Impedance has no page class of its own here and is expected to use the base page
        // directly.
        QTest::newRow("impedance") << EJNXChartType::IMP_RE << base + "JNXChartsBasePage" << true;
    }
    // A type chosen in the combo goes to the selected view alone; the page
    // shows that type's settings page, on the view, and the tick switches
    // only where the axes have ticks.
    void chartTypeGoesToTheSelectedView()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(QString, page_class);
        QFETCH(bool, ticks);
        QComboBox* combo = _ui->comb_jnx_plots_type;
        // One item per type: a type added to the enum but not to the combo fails here.
        QCOMPARE(combo->count(), int(EJNXChartType::END));
        QList<EJNXChartType> others;
        for (ZChart::Abstract::AChartView* view : _fixture.window()->chartViews()) {
            // The cast result is used unchecked, so each view in the grid has to be a JNX view.
            if (view != _view)
                others << qobject_cast<ZJNXChartView*>(view)->getChartType();
        }

        chooseType(type);
        QCOMPARE(_view->getChartType(), type);
        QCOMPARE(combo->currentText(), ZCore::EnumPrinter<EJNXChartType>::toString(type));
        verifyShownPage(type);
        Ui::JNX::PgCharts_Page::JNXChartsBasePage* page = _page->chartPage(type);
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), page_class);
        QCOMPARE(page->chartView(), _view);
        QCOMPARE(_ui->cb_jnx_x_axis_use_alt_ticks->isVisible(), ticks);
        QCOMPARE(_ui->cb_jnx_y_axis_use_alt_ticks->isVisible(), ticks);
        QList<EJNXChartType> others_after;
        for (ZChart::Abstract::AChartView* view : _fixture.window()->chartViews()) {
            if (view != _view)
                others_after << qobject_cast<ZJNXChartView*>(view)->getChartType();
        }
        // Both lists are built in the grid's order, so equality means that each other view kept
        // its own type.
        QCOMPARE(others_after, others);

        // Back on another view and again on this one: the combo and page
        // show each view's own type.
        ZJNXChartView* other = selectOtherView();
        QVERIFY(other);
        // Compared with whatever type the other view holds, since earlier tests may have left it
        // on something other than LOG_MAG.
        QCOMPARE(combo->currentData().toUInt(), uint(other->getChartType()));
        verifyShownPage(other->getChartType());
        _view->selectView();
        QCOMPARE(combo->currentData().toUInt(), uint(type));
        verifyShownPage(type);
    }

    // A type set on the view by other means shows in the combo and picks
    // the settings page without being sent back to the view.
    void viewsOwnTypeChangeIsShown()
    {
        QSignalSpy changed(_view, &ZJNXChartView::signalChangedChartType);
        _view->setChartType(EJNXChartType::POLAR);
        // init() left the view on LOG_MAG, so POLAR is a real change and must be signalled exactly
        // once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(_ui->comb_jnx_plots_type->currentData().toUInt(), uint(EJNXChartType::POLAR));
        verifyShownPage(EJNXChartType::POLAR);
        QVERIFY(!_ui->cb_jnx_x_axis_use_alt_ticks->isVisible());
        // Counted again after the combo and the page were seen to follow, so that a further change
        // signal in between would show up.
        QCOMPARE(changed.count(), 1);
    }

    void rowsFollowTheStoredTraces_data()
    {
        // Each row is a script: with_points makes the traces t0, t1 and so on, removed lists the
        // steps run after that, and rows and names give the store indexes and trace names expected
        // in the list.
        QTest::addColumn<QVector<bool>>("with_points");
        QTest::addColumn<QVector<int>>("removed"); // -1: all cleared
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<QStringList>("names");
        const QVector<bool> three{true, true, true};
        QTest::newRow("loaded") << three << QVector<int>{} << QVector<int>{0, 1, 2}
                                << QStringList{"t0", "t1", "t2"};
        QTest::newRow("six fill the list") << QVector<bool>(6, true) << QVector<int>{}
                                           << QVector<int>{0, 1, 2, 3, 4, 5}
                                           << QStringList{"t0", "t1", "t2", "t3", "t4", "t5"};
        QTest::newRow("a trace without points has no row")
            << QVector<bool>{true, false, true} << QVector<int>{} << QVector<int>{0, 2} << QStringList{"t0", "t2"};
        QTest::newRow("removal renumbers") << three << QVector<int>{1} << QVector<int>{0, 1}
                                           << QStringList{"t0", "t2"};
        // The second 0 hits t1, which moved down when t0 went, so t2 is left at index 0.
        QTest::newRow("first removed twice") << three << QVector<int>{0, 0} << QVector<int>{0}
                                             << QStringList{"t2"};
        QTest::newRow("removing a trace without row moves the later rows")
            << QVector<bool>{false, true, true} << QVector<int>{0} << QVector<int>{0, 1} << QStringList{"t1", "t2"};
        QTest::newRow("cleared") << three << QVector<int>{-1} << QVector<int>{} << QStringList{};
        QTest::newRow("loaded after a clear") << three << QVector<int>{-1, 3} << QVector<int>{0}
                                              << QStringList{"t3"};
    }
    // The list holds a row per stored trace with points, in the store's
    // order, each on its trace; a removal takes the row of that trace and
    // renumbers the rest; clearing empties the list.
    void rowsFollowTheStoredTraces()
    {
        QFETCH(QVector<bool>, with_points);
        QFETCH(QVector<int>, removed);
        QFETCH(QVector<int>, rows);
        QFETCH(QStringList, names);
        for (int i = 0; i < with_points.size(); ++i)
            QVERIFY(store()->addTrace(makeTrace(with_points.at(i), QStringLiteral("t%1").arg(i))));
        // Counts traces without points as well: the view has a series for each stored trace, even
        // where the page shows no row.
        QCOMPARE(_view->traceSeriesCount(), with_points.size());
        // An index below the current count removes that trace, and one at or above it adds a new
        // trace named after it. For {-1, 3} the store is cleared to 0 traces, 3 is not below 0,
        // and t3 is added at index 0.
        for (int index : removed) {
            if (index < 0)
                store()->slotClearTraces();
            else if (index >= store()->getTracesCount())
                QVERIFY(store()->addTrace(makeTrace(true, QStringLiteral("t%1").arg(index))));
            else
                store()->removeTrace(index);
        }

        const QList<JNXChartTracesListEntry*> entries = _page->traceEntries();
        // Has to come before the loop, which uses the entries' positions to index rows and names.
        QCOMPARE(entries.size(), rows.size());
        // The layout is counted as well as the page's own list, so a removed row must also have
        // left the grid.
        QCOMPARE(_ui->gl_jnx_chart_traces->count(), rows.size());
        for (int i = 0; i < entries.size(); ++i) {
            JNXChartTracesListEntry* entry = entries.at(i);
            // This is the index in the store, not the position in the list: with t1 empty, the
            // second entry reports 2.
            QCOMPARE(entry->traceIndex(), rows.at(i));
            QCOMPARE(entry->traceData(), store()->getTrace(rows.at(i)));
            QCOMPARE(entry->traceData()->objectName(), names.at(i));
            QVERIFY(_ui->gl_jnx_chart_traces->indexOf(entry) >= 0);
            QVERIFY(entry->isVisible());
            QVERIFY(!entry->findChild<QPushButton*>(QStringLiteral("save_button"))->isVisible());
        }

        // Another view lists the same traces.
        QVERIFY(selectOtherView());
        // The entries are fetched again because the change of view may have rebuilt them.
        QCOMPARE(_page->traceEntries().size(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(_page->traceEntries().at(i)->traceIndex(), rows.at(i));
    }

    // A row's button and the page's show and hide buttons switch the trace
    // series of the selected view only; the row's icon follows its series.
    void traceVisibilityOnTheSelectedView()
    {
        QVERIFY(store()->addTrace(makeTrace(true, QStringLiteral("first"))));
        QVERIFY(store()->addTrace(makeTrace(true, QStringLiteral("second"))));
        QCOMPARE(_page->traceEntries().size(), 2);
        ZChart::JNX::JNXTraceSeriesStore* first = _view->traceSeriesStore(0);
        ZChart::JNX::JNXTraceSeriesStore* second = _view->traceSeriesStore(1);
        QVERIFY(first && second && first->isVisible() && second->isVisible());
        QPushButton* button = actionButton(_page->traceEntries().at(0));
        // The button doubles as the colour key of its trace, taking the colour of the series in
        // the selected view.
        QCOMPARE(button->palette().color(QPalette::Button), first->getColor());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/shown")));
        ZJNXChartView* other = nullptr;
        for (ZChart::Abstract::AChartView* view : _fixture.window()->chartViews()) {
            // Keeps the last matching view. It is found without selecting it, because the clicks
            // below must still act on _view.
            if (view != _view)
                other = qobject_cast<ZJNXChartView*>(view);
        }
        QVERIFY(other && other->traceSeriesStore(0));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
        // The same trace index in an unselected view must not react, since visibility belongs to
        // the view and not to the stored trace.
        QVERIFY(other->traceSeriesStore(0)->isVisible());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/hidden")));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(first->isVisible());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/shown")));

        // Unlike a row's button, which toggles, this one sets every series to hidden, and the row
        // icons must follow although no row was clicked.
        QTest::mouseClick(_ui->b_jnx_hide_traces, Qt::LeftButton);
        QVERIFY(!first->isVisible() && !second->isVisible());
        QVERIFY(other->traceSeriesStore(0)->isVisible());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/hidden")));
        QTest::mouseClick(_ui->b_jnx_show_traces, Qt::LeftButton);
        QVERIFY(first->isVisible() && second->isVisible());
        QVERIFY(showsIcon(actionButton(_page->traceEntries().at(1)), QStringLiteral(":/ui/shown")));
    }

    void altTicksReachTheView_data()
    {
        QTest::addColumn<bool>("x_axis");
        QTest::newRow("x") << true;
        QTest::newRow("y") << false;
    }
    // Each switch sets the alternative ticks of its axis on the selected
    // view alone, and shows what each view holds when it is selected.
    void altTicksReachTheView()
    {
        QFETCH(bool, x_axis);
        // Both rows share one body: the flag picks the switch, and the two lambdas read the
        // matching axis and the opposite one.
        QCheckBox* box = x_axis ? _ui->cb_jnx_x_axis_use_alt_ticks : _ui->cb_jnx_y_axis_use_alt_ticks;
        const auto used = [x_axis](const ZJNXChartView* view) {
            return x_axis ? view->isXAltTicksUsed() : view->isYAltTicksUsed();
        };
        const auto other_axis = [x_axis](const ZJNXChartView* view) {
            return x_axis ? view->isYAltTicksUsed() : view->isXAltTicksUsed();
        };
        QVERIFY(box->isVisible());
        QCOMPARE(box->isChecked(), used(_view));
        // The starting state is read and not assumed, so the test works from either setting.
        const bool before = used(_view);
        const bool other_before = other_axis(_view);

        // Space toggles a check box as a user would, going through its normal click handling.
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(box->isChecked(), !before);
        QCOMPARE(used(_view), !before);
        QCOMPARE(other_axis(_view), other_before);

        ZJNXChartView* other = selectOtherView();
        QVERIFY(other);
        QCOMPARE(box->isChecked(), used(other));
        _view->selectView();
        QCOMPARE(box->isChecked(), !before);
        // Puts the old setting back, because the view is used again by later rows and tests.
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(used(_view), before);
    }

    // The arrangement combo lists the JNX arrangements, sends the one chosen
    // to the main window and shows the one the window reports.
    void arrangementFollowsTheWindow()
    {
        QComboBox* combo = _ui->comb_jnx_plots_arrangement;
        QVERIFY(combo->count() > 1);
        // Index 0 is an entry without text and item 1 carries the value 1; the rest of the test
        // relies on the combo index being the arrangement number.
        QCOMPARE(combo->itemText(0), QString());
        QCOMPARE(combo->itemData(1).toInt(), 1);
        const int before = _fixture.window()->chartArrangement();
        QVERIFY(before >= 0 && before < combo->count());
        // Must differ from the current arrangement, or setCurrentIndex() would emit no change: 1
        // leads to 0, and anything else leads to 1.
        const int chosen = before == 1 ? 0 : 1;
        combo->setCurrentIndex(chosen);
        QCOMPARE(_fixture.window()->chartArrangement(), chosen);
        // Checks the opposite direction, from window to combo, and restores the arrangement for
        // later tests.
        _fixture.window()->applyChartArrangement(before);
        QCOMPARE(combo->currentIndex(), before);
    }

    // CW mode takes the page out of the main menu until it ends.
    void cwModeDisablesTheMenuButton()
    {
        // Only the signal is emitted and the scan's mode isn't set, so this covers the page's
        // reaction alone. The second emit must follow, or the menu button would stay disabled.
        emit SJNXDataScan::instance()->signalChangedUseCWMode(true);
        QVERIFY(!_page->menuButton()->isEnabled());
        emit SJNXDataScan::instance()->signalChangedUseCWMode(false);
        QVERIFY(_page->menuButton()->isEnabled());
    }
};

TESSALY_TEST_CLASS(TestPCJNXCharts)
#include "tst_PCJNXCharts.moc"
