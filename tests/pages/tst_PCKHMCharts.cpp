#include "KhmPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/KHM/KHMTraceSeriesStore.h"
#include "charts/KHM/ZKHMChartConfig.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "support/TestRegistry.h"
#include "ui/components/KHM/KHMChartTracesListEntry.h"
#include "ui/controllers/KHM/PCKHMCharts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <memory>

using Controller::KHM::PCKHMCharts;
using TestSupport::KhmPagesFixture;
using Ui::Components::KHM::KHMChartTracesListEntry;
using ZChart::KHM::ZKHMChartView;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMTraces;

namespace {

constexpr int WAIT_MS = KhmPagesFixture::WAIT_MS;

PCKHMCharts* page()
{
    return KhmPagesFixture::page<PCKHMCharts>();
}

ZData::KHM::TrM::KHMTracesStore* store()
{
    return SKHMTraces::instance()->getTracesStore();
}

// Holder modes as the traces page's holder combo lists them.
enum HolderMode { HolderOff = 0, HolderMaximum = 2 };

QList<int> rowIndexes()
{
    QList<int> indexes;
    for (const KHMChartTracesListEntry* entry : page()->traceEntries())
        indexes << entry->traceIndex();
    return indexes;
}

QPushButton* showHideButton(KHMChartTracesListEntry* entry)
{
    return entry->findChild<QPushButton*>(QStringLiteral("action_button"));
}

} // namespace

// The KHM charts page on the main window with the fake spectrum analyzer's
// four views.
class TestPCKHMCharts : public QObject {
    Q_OBJECT

    std::unique_ptr<KhmPagesFixture> _fixture;
    Ui_MainWindow* _ui = nullptr;

    // Replaces a spin box's value by typing, as a user does.
    static void typeValue(QSpinBox* box, int value)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Fills the traces store as the letters say: 'T' a trace of the
    // selected range's sweep, 'E' a trace without points, 'H' the holder
    // switched on from the traces page.
    void storeEntries(const QString& entries)
    {
        for (const QChar kind : entries) {
            if (kind == QLatin1Char('T'))
                QVERIFY(SKHMTraces::instance()->saveToMemory(_fixture->selectedView()->getTargetScanRange()));
            else if (kind == QLatin1Char('E'))
                QVERIFY(store()->addTrace(new ZData::KHM::TrM::KHMTraceData(ZCore::TFrequency(1e8), ZCore::TFrequency(2e8), 0)));
            else if (kind == QLatin1Char('H'))
                _ui->comb_khm_trace_holder->setCurrentIndex(HolderMaximum);
        }
        QCOMPARE(store()->getTracesCount(), entries.size());
    }

    // Every row shows its trace and its button switches that trace's series
    // on the selected view, and no other one.
    void verifyRowsBoundToTheSelectedView()
    {
        ZKHMChartView* view = _fixture->selectedView();
        for (KHMChartTracesListEntry* entry : page()->traceEntries()) {
            const int index = entry->traceIndex();
            QVERIFY(entry->isVisible());
            QCOMPARE(entry->traceData(), store()->getTrace(index));
            ZChart::KHM::KHMTraceSeriesStore* series = view->getTraceSeriesStore(index);
            QVERIFY(series->isVisible());
            QTest::mouseClick(showHideButton(entry), Qt::LeftButton);
            for (int other = 0; other < view->getTraceSeriesCount(); ++other)
                QCOMPARE(view->getTraceSeriesStore(other)->isVisible(), other != index);
            QTest::mouseClick(showHideButton(entry), Qt::LeftButton);
            QVERIFY(series->isVisible());
        }
    }

    QList<QWidget*> waterfallControls() const
    {
        return {_ui->comb_khm_paletteWFall, _ui->label_khm_wfall_mode_palette, _ui->comb_khm_wfall_scale,
                _ui->label_khm_wfall_scale, _ui->comb_khm_wfall_mode_speed, _ui->label_khm_wfall_mode_speed};
    }

private slots:
    void init()
    {
        _fixture = std::make_unique<KhmPagesFixture>(KhmPagesFixture::Sweep::Running);
        _ui = _fixture->window()->ui();
        _fixture->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_fixture->window()));
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
    }
    void cleanup()
    {
        _ui->comb_khm_trace_holder->setCurrentIndex(HolderOff);
        _ui->comb_khm_wfall->setCurrentIndex(0);
        _fixture.reset();
    }

    // A limit typed across the other one stops one dBm short of it, on
    // the spin box and in every view's configuration.
    void powerLimitsKeepTheMinimumBelowTheMaximum_data()
    {
        QTest::addColumn<bool>("minimum");
        QTest::addColumn<int>("other");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("minimum above the maximum") << true << -40 << -20 << -41;
        QTest::newRow("minimum at the maximum") << true << -40 << -40 << -41;
        QTest::newRow("maximum below the minimum") << false << -100 << -120 << -99;
        QTest::newRow("minimum below the maximum") << true << -40 << -90 << -90;
    }
    void powerLimitsKeepTheMinimumBelowTheMaximum()
    {
        QFETCH(bool, minimum);
        QFETCH(int, other);
        QFETCH(int, typed);
        QFETCH(int, kept);
        QSpinBox* edited = minimum ? _ui->sb_khm_power_min : _ui->sb_khm_power_max;
        QSpinBox* fixed = minimum ? _ui->sb_khm_power_max : _ui->sb_khm_power_min;
        typeValue(fixed, other);
        typeValue(edited, typed);
        QCOMPARE(edited->value(), kept);
        QCOMPARE(fixed->value(), other);
        const QList<ZKHMChartView*> views = _fixture->views();
        QCOMPARE(views.size(), 4);
        for (const ZKHMChartView* view : views) {
            const ZChart::KHM::ZKHMChartConfig* config = view->getChartConfig();
            QVERIFY(config);
            QCOMPARE(minimum ? config->getPowerAxisMin() : config->getPowerAxisMax(), double(kept));
            QCOMPARE(minimum ? config->getPowerAxisMax() : config->getPowerAxisMin(), double(other));
        }
        // A switched-on view applies them to its axis.
        const ZKHMChartView* selected = _fixture->selectedView();
        QCOMPARE(selected->getAxisY()->min(), double(minimum ? kept : other));
        QCOMPARE(selected->getAxisY()->max(), double(minimum ? other : kept));
    }

    // Another selection shows that view's limits without sending them to
    // the others.
    void selectionShowsTheViewsLimits()
    {
        ZKHMChartView* other = nullptr;
        for (ZKHMChartView* view : _fixture->views()) {
            if (view != _fixture->selectedView())
                other = view;
        }
        QVERIFY(other);
        other->getChartConfig()->setPowerAxisMin(-77);
        other->getChartConfig()->setPowerAxisMax(-7);
        const double selected_min = _fixture->selectedView()->getChartConfig()->getPowerAxisMin();
        other->selectView();
        QCOMPARE(_ui->sb_khm_power_min->value(), -77);
        QCOMPARE(_ui->sb_khm_power_max->value(), -7);
        for (const ZKHMChartView* view : _fixture->views()) {
            if (view != other)
                QCOMPARE(view->getChartConfig()->getPowerAxisMin(), selected_min);
        }
    }

    // Limits the boxes cannot show (set in code, past the profile's checks)
    // show as the nearest whole dB the box offers, or its default.
    void selectionShowsLimitsTheBoxesOffer_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("shown_min");
        QTest::addColumn<int>("shown_max");
        QTest::newRow("nan") << std::nan("") << -135 << 0;
        QTest::newRow("far below") << -1e300 << -200 << -200;
        QTest::newRow("far above") << 1e300 << 50 << 50;
        QTest::newRow("fraction") << -20.6 << -21 << -21;
    }
    void selectionShowsLimitsTheBoxesOffer()
    {
        QFETCH(double, limit);
        QFETCH(int, shown_min);
        QFETCH(int, shown_max);
        ZKHMChartView* other = nullptr;
        for (ZKHMChartView* view : _fixture->views()) {
            if (view != _fixture->selectedView())
                other = view;
        }
        QVERIFY(other);
        const double old_min = other->getChartConfig()->getPowerAxisMin();
        const double old_max = other->getChartConfig()->getPowerAxisMax();
        other->getChartConfig()->setPowerAxisMin(limit);
        other->getChartConfig()->setPowerAxisMax(limit);
        other->selectView();
        QCOMPARE(_ui->sb_khm_power_min->value(), shown_min);
        QCOMPARE(_ui->sb_khm_power_max->value(), shown_max);
        other->getChartConfig()->setPowerAxisMin(old_min);
        other->getChartConfig()->setPowerAxisMax(old_max);
    }

    // The waterfall choice shows or hides its settings and every view
    // draws its waterfall row or drops it.
    void waterfallSwitchesEveryView()
    {
        const int four = KhmPagesFixture::fourViewArrangement();
        QVERIFY(four >= 0);
        _ui->comb_khm_plots_arrangement_->setCurrentIndex(four);
        QCOMPARE(_fixture->window()->chartArrangement(), four);
        for (QWidget* control : waterfallControls())
            QVERIFY(!control->isVisible());
        QVERIFY(QTest::qWaitFor(
            [] {
                for (EKHMRangeNo range : {EKHMRangeNo::FIRST, EKHMRangeNo::SECOND, EKHMRangeNo::THIRD,
                                          EKHMRangeNo::FOURTH}) {
                    if (!KhmPagesFixture::ds()->hasRangeData(range))
                        return false;
                }
                return true;
            },
            WAIT_MS));
        QVERIFY(KhmPagesFixture::pauseSweep());

        _ui->comb_khm_wfall->setCurrentIndex(1);
        for (QWidget* control : waterfallControls())
            QVERIFY(control->isVisible());
        for (const ZKHMChartView* view : _fixture->views())
            QCOMPARE(view->getWaterfallItems().size(), 1);

        _ui->comb_khm_wfall_scale->setCurrentIndex(3);
        for (const ZKHMChartView* view : _fixture->views())
            QCOMPARE(view->getWaterfallScale(), 50);

        _ui->comb_khm_wfall->setCurrentIndex(0);
        for (QWidget* control : waterfallControls())
            QVERIFY(!control->isVisible());
        QCOMPARE(_ui->comb_khm_wfall_scale->currentIndex(), 3);
        for (const ZKHMChartView* view : _fixture->views())
            QVERIFY(view->getWaterfallItems().isEmpty());
    }
    // The rows list the selected view's stored traces with points, each
    // bound to its trace's series; a removal takes its row away and the
    // rows after it follow their traces one place down, whether the entry
    // that left had a row or not.
    void rowsFollowTheStoredTraces_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QList<int>>("rows_before");
        QTest::addColumn<QList<int>>("rows_after");
        QTest::newRow("first trace") << "TTT" << 0 << QList<int>{0, 1, 2} << QList<int>{0, 1};
        QTest::newRow("last trace") << "TTT" << 2 << QList<int>{0, 1, 2} << QList<int>{0, 1};
        QTest::newRow("trace without points") << "TET" << 1 << QList<int>{0, 2} << QList<int>{0, 1};
        QTest::newRow("holder between traces") << "THT" << 1 << QList<int>{0, 2} << QList<int>{0, 1};
        QTest::newRow("trace before an empty one") << "TETT" << 0 << QList<int>{0, 2, 3} << QList<int>{1, 2};
    }
    void rowsFollowTheStoredTraces()
    {
        QFETCH(QString, entries);
        QFETCH(int, removed);
        QFETCH(QList<int>, rows_before);
        QFETCH(QList<int>, rows_after);
        storeEntries(entries);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rowIndexes(), rows_before);
        QCOMPARE(_ui->gl_khm_chart_traces->count(), rows_before.size());
        verifyRowsBoundToTheSelectedView();
        if (QTest::currentTestFailed())
            return;

        if (entries.at(removed) == QLatin1Char('H'))
            _ui->comb_khm_trace_holder->setCurrentIndex(HolderOff);
        else
            store()->removeTrace(removed);
        QCOMPARE(store()->getTracesCount(), entries.size() - 1);
        QCOMPARE(rowIndexes(), rows_after);
        QCOMPARE(_ui->gl_khm_chart_traces->count(), rows_after.size());
        verifyRowsBoundToTheSelectedView();
    }

    // The rows act on the selected view only: another selection binds them
    // to that view's series, as they are there.
    void rowsSwitchTheSelectedViewsSeries()
    {
        storeEntries(QStringLiteral("TT"));
        if (QTest::currentTestFailed())
            return;
        ZKHMChartView* first = _fixture->selectedView();
        QCOMPARE(page()->traceEntries().size(), 2);
        QTest::mouseClick(showHideButton(page()->traceEntries().at(1)), Qt::LeftButton);
        QVERIFY(!first->getTraceSeriesStore(1)->isVisible());
        QVERIFY(!first->getTraceSeriesStore(1)->getSeries()->isVisible());

        ZKHMChartView* second = _fixture->selectOtherView();
        QVERIFY(second && second != first);
        QCOMPARE(_fixture->selectedView(), second);
        QCOMPARE(rowIndexes(), (QList<int>{0, 1}));
        QVERIFY(second->getTraceSeriesStore(1)->isVisible());
        QTest::mouseClick(showHideButton(page()->traceEntries().at(0)), Qt::LeftButton);
        QVERIFY(!second->getTraceSeriesStore(0)->isVisible());
        QVERIFY(!second->getTraceSeriesStore(0)->getSeries()->isVisible());
        QVERIFY(second->getTraceSeriesStore(1)->isVisible());
        QVERIFY(first->getTraceSeriesStore(0)->isVisible());
        QVERIFY(!first->getTraceSeriesStore(1)->isVisible());

        first->selectView();
        QTest::mouseClick(showHideButton(page()->traceEntries().at(1)), Qt::LeftButton);
        QVERIFY(first->getTraceSeriesStore(1)->isVisible());
        QVERIFY(!second->getTraceSeriesStore(0)->isVisible());
    }

    // Filling, emptying and clearing the store over and over takes the
    // same six rows from the pool every time: none is made anew, none is
    // left in the list.
    void rowsComeFromThePool()
    {
        QSet<KHMChartTracesListEntry*> seen;
        for (int round = 0; round < 12; ++round) {
            storeEntries(QStringLiteral("TTTTTT"));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(page()->traceEntries().size(), 6);
            QSet<int> pool_indexes;
            for (KHMChartTracesListEntry* entry : page()->traceEntries()) {
                seen.insert(entry);
                pool_indexes.insert(entry->poolIndex());
            }
            QCOMPARE(pool_indexes, (QSet<int>{0, 1, 2, 3, 4, 5}));
            if (round % 2 == 0) {
                while (store()->getTracesCount() > 0)
                    store()->removeTrace(round % 4 == 0 ? 0 : store()->getTracesCount() - 1);
            } else {
                store()->clearTraces();
            }
            QVERIFY(page()->traceEntries().isEmpty());
            QCOMPARE(_ui->gl_khm_chart_traces->count(), 0);
        }
        QCOMPARE(seen.size(), 6);
        const QList<KHMChartTracesListEntry*> alive = _fixture->window()->findChildren<KHMChartTracesListEntry*>();
        QCOMPARE(alive.size(), 6);
        for (KHMChartTracesListEntry* entry : alive) {
            QVERIFY(seen.contains(entry));
            QVERIFY(!entry->isVisible());
        }
    }
    // On a 1024 x 600 screen, with every control of the page shown and a
    // full list of rows, the page fits its panel: nothing is cut and no
    // horizontal scroll bar shows.
    void pageFitsItsPanel()
    {
        MainWindow* window = _fixture->window();
        window->resize(1024, 600);
        _ui->comb_khm_wfall->setCurrentIndex(1);
        storeEntries(QStringLiteral("TTTTTT"));
        if (QTest::currentTestFailed())
            return;
        QScrollArea* area = _ui->scrollArea_3;
        QTRY_VERIFY_WITH_TIMEOUT(area->isVisible() && area->widget()->isVisible(), WAIT_MS);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();

        const int panel = _ui->nav_bar_menu->width();
        QVERIFY2(panel <= 410, qPrintable(QString::number(panel)));
        const QWidget* contents = area->widget();
        const QString widths = QStringLiteral("contents minimum %1, hint %2, viewport %3")
                                   .arg(contents->minimumSizeHint().width())
                                   .arg(contents->sizeHint().width())
                                   .arg(area->viewport()->width());
        QVERIFY2(contents->minimumSizeHint().width() <= area->viewport()->width(), qPrintable(widths));
        QVERIFY2(contents->sizeHint().width() <= area->viewport()->width(), qPrintable(widths));
        QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(widths));
        for (const QWidget* control : contents->findChildren<QWidget*>()) {
            if (!control->isVisible() || !qobject_cast<const QComboBox*>(control))
                continue;
            QVERIFY2(control->width() >= control->minimumSizeHint().width(),
                     qPrintable(control->objectName() + QStringLiteral(" %1 < %2")
                                                            .arg(control->width())
                                                            .arg(control->minimumSizeHint().width())));
            const QRect in_contents(control->mapTo(contents, QPoint(0, 0)), control->size());
            QVERIFY2(in_contents.right() < area->viewport()->width(), qPrintable(control->objectName()));
        }
    }
};

TESSALY_TEST_CLASS(TestPCKHMCharts)
#include "tst_PCKHMCharts.moc"
