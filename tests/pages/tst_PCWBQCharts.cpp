/*
 * Drives the WBQ charts page in a running main window, mostly with key presses and mouse clicks,
 * and checks what reaches the chart view, its configuration, the trace store and the page's own
 * widgets. The fixture starts the window once; before a test or data row, init picks the view to
 * work on and puts it back on channel 1, and afterwards cleanup empties the store and pauses the
 * sweep. The window, the scan and trace singletons and the views' configurations outlive a single
 * test, so tests set the values they depend on. Scan tests must let a sweep run before they change
 * the channel, because the change is tied to the slice in flight.
 */
#include "WbqPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/abstract/ChartViewGroup.h"
#include "core/common/EChartArrangeCorners.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EnumPrinter.h"
#include "charts/WBQ/EWBQDTFDomain.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/WBQ/WBQChartTracesListEntry.h"
#include "ui/controllers/WBQ/PCWBQCharts.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsDTFPage.h"

#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"

#include <QDoubleSpinBox>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using Controller::WBQ::PCWBQCharts;
using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::SWBQTraces;

namespace {

// Returns the first controller registered for the VNA_WBQ device class that casts to PCWBQCharts,
// or null if none does, so the caller has to check the result.
PCWBQCharts* chartsPage()
{
    for (Controller::Abstract::APgController* controller :
         UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses::VNA_WBQ)) {
        if (auto* page = qobject_cast<PCWBQCharts*>(controller))
            return page;
    }
    return nullptr;
}

// Keeps the combo's order, so comparing the result with an expected list checks the order of the
// entries as well as which ones are there.
QVector<EWBQChartType> comboTypes(const QComboBox* combo)
{
    QVector<EWBQChartType> types;
    for (int i = 0; i < combo->count(); ++i)
        types << static_cast<EWBQChartType>(combo->itemData(i).toUInt());
    return types;
}

// What the configuration holds for the value box of the given page.
double storedValue(const ZChart::WBQ::ZWBQChartConfig* config, EWBQChartType type, const QString& box)
{
    // The type matters just for the SWR limit and the zoom factor, since the line and circular
    // charts are looked up by type; the other boxes map to one configuration whatever type is
    // passed.
    if (box == QLatin1String("sb_loss_length"))
        return config->getLossConfig()->getCableLength();
    if (box == QLatin1String("sb_phase_grid_step"))
        return config->getPhaseConfig()->getGridStep();
    if (box == QLatin1String("sb_phase_ref_level"))
        return config->getPhaseConfig()->getRefLevel();
    if (box == QLatin1String("sb_swr_limit"))
        return config->getSWRConfig(type)->getLimitLineValue();
    if (box == QLatin1String("sb_swr_grid_step"))
        return config->getSWRLineConfig()->getGridStep();
    if (box == QLatin1String("sb_swr_ref_level"))
        return config->getSWRLineConfig()->getRefLevel();
    if (box == QLatin1String("sb_swr_zoom_factor"))
        return config->getSWRCircularConfig(type)->getZoomFactor();
    // An unknown box name gives NaN, which matches none of the numbers in the data rows, so a
    // misspelled name fails the comparison instead of passing by chance.
    return qQNaN();
}

ZData::WBQ::TrM::WBQTracesStore* store()
{
    return SWBQTraces::instance()->getTracesStore();
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. init and cleanup run around every data row, not once per function, so a row cannot count
// on state left by the row before it.
class TestPCWBQCharts : public QObject {
    Q_OBJECT

    TestSupport::WbqPagesFixture _fixture;
    // These three are borrowed pointers. The page and the Ui are set once in initTestCase, while
    // the view is chosen anew by init for each row.
    PCWBQCharts* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    ZWBQChartView* _view = nullptr;

    // Picks a channel through the page's combo with the keyboard and waits
    // for the deferred change to land.
    bool chooseChannel(int index)
    {
        // One key press moves the combo by one entry, so the index asked for has to be next to the
        // current one. From index 1, asking for 0 sends Up; from 0, asking for 1 sends Down.
        QComboBox* combo = _ui->comb_wbq_plots_scan_channel;
        combo->setFocus();
        QTest::keyClick(combo, index > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        // The combo is disabled while a change is pending, so its enabled state marks the end of
        // the wait. The result is false if that takes longer than WAIT_MS.
        return QTest::qWaitFor([combo] { return combo->isEnabled(); }, TestSupport::WbqPagesFixture::WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        // This has to come first, as the page and the window used below are looked up after the
        // start. QVERIFY leaves the slot on failure, and Qt Test then runs none of the tests.
        QVERIFY(_fixture.plugAndStart());
        _page = chartsPage();
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        // The page must be the open one, because isVisible, which many tests check on its chart
        // pages, is true only when every parent widget is shown too.
        _fixture.window()->openNavPage(_page->pageIndex());
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void init()
    {
        _view = _fixture.selectOtherView();
        QVERIFY(_view);
        QCOMPARE(_fixture.window()->selectedChartView(), _view);
        // Undoes a channel switch left by an earlier test on this view. The pause is set after
        // chooseChannel has seen the change land, so the test starts with the sweep at rest.
        if (_view->getScanChannel() != 1) {
            QVERIFY(chooseChannel(0));
            SWBQDataScan::instance()->setIsPaused(true, true);
        }
        QCOMPARE(_ui->comb_wbq_plots_scan_channel->currentText(), QStringLiteral("S11"));
    }

    void cleanup()
    {
        // The store is shared by the whole run, and the trace tests expect their first trace at
        // index 0, so leftovers would shift every index they check. Qt Test calls this after a
        // failed test as well.
        store()->slotClearTraces();
        SWBQDataScan::instance()->setIsPaused(true, true);
    }

    // While sweeping the change waits for the slice in flight with both
    // combos disabled; then the view measures S21 with its first type and
    // the type combo offers the S21 types alone. Paused by the user with
    // the window's button, the change lands at once and the pause stays,
    // with the button live to resume it.
    void switchingToS21LeavesOnlyS21ChartTypes_data()
    {
        QTest::addColumn<bool>("user_paused");
        QTest::newRow("sweeping") << false;
        QTest::newRow("paused by the user") << true;
    }
    void switchingToS21LeavesOnlyS21ChartTypes()
    {
        QFETCH(bool, user_paused);
        constexpr int WAIT_MS = TestSupport::WbqPagesFixture::WAIT_MS;
        // Pins the starting list to the channel 1 types, so the S21 list found later is known to
        // come from the switch.
        QCOMPARE(comboTypes(_ui->comb_wbq_plots_type),
                 ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(1));
        SWBQDataScan::instance()->setIsPaused(false, true);
        QPushButton* pause = _ui->b_toggle_scan_pause;
        if (user_paused) {
            // The click toggles, so both conditions matter: a disabled button ignores it, and on a
            // sweep that is still paused it would resume instead of pause.
            QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled() && !SWBQDataScan::instance()->isPaused(), WAIT_MS);
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(SWBQDataScan::instance()->isPaused());
        }
        QComboBox* combo = _ui->comb_wbq_plots_scan_channel;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        if (user_paused) {
            // Checked straight after the key with no wait, which is what shows that the change did
            // not have to be deferred.
            QVERIFY(combo->isEnabled());
            QVERIFY(_ui->comb_wbq_plots_type->isEnabled());
        } else {
            // The disabled state is temporary, so it has to be read before qWaitFor runs the event
            // loop and lets the slice finish.
            QVERIFY(!combo->isEnabled());
            QVERIFY(!_ui->comb_wbq_plots_type->isEnabled());
            QVERIFY(QTest::qWaitFor([combo] { return combo->isEnabled(); }, WAIT_MS));
        }

        // Channels count from 1 and combo entries from 0, so entry 1, S21, is channel 2. The cast
        // is there because QCOMPARE wants both sides of the same type.
        QCOMPARE(_view->getScanChannel(), quint16(2));
        QCOMPARE(_view->getChartType(), EWBQChartType::LIN_PHASE);
        // Written out by hand instead of taken from chartTypesForChannel(2), so this test pins the
        // contents and the order of the list. LIN_PHASE comes first, which is why it is the type
        // expected at index 0.
        const QVector<EWBQChartType> s21 = {EWBQChartType::LIN_PHASE, EWBQChartType::UNWRAP_PHASE,
                                            EWBQChartType::LIN_MAG, EWBQChartType::LOG_MAG,
                                            EWBQChartType::GROUP_DELAY};
        QCOMPARE(comboTypes(_ui->comb_wbq_plots_type), s21);
        QCOMPARE(_ui->comb_wbq_plots_type->currentIndex(), 0);
        QVERIFY(_page->chartPage(EWBQChartType::LIN_PHASE)->isVisible());
        QVERIFY(!_page->chartPage(EWBQChartType::SMITH)->isVisible());
        // Expects the sweep to be running again in the first row and still paused in the second:
        // the switch must neither leave its own pause behind nor lift the user's.
        QCOMPARE(SWBQDataScan::instance()->isPaused(), user_paused);
        QVERIFY(pause->isEnabled());
        if (!user_paused)
            return;
        // In the paused row a second click has to resume the sweep, which shows that the button
        // still acts on the real scan state after the switch.
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!SWBQDataScan::instance()->isPaused());
    }

    void channelLandsOnTheViewItWasChosenFor_data()
    {
        QTest::addColumn<bool>("chosen_selected_again");
        QTest::newRow("another view selected during the slice") << false;
        QTest::newRow("another view selected, then the chosen one again") << true;
    }
    // The switch waits for the slice in flight, held back by the instrument;
    // a view selected meanwhile keeps its channel and type, the chosen view
    // takes the channel with its first type, and the page shows the view
    // selected when the switch lands.
    void channelLandsOnTheViewItWasChosenFor()
    {
        QFETCH(bool, chosen_selected_again);
        constexpr int WAIT_MS = TestSupport::WbqPagesFixture::WAIT_MS;
        ZWBQChartView* const chosen = _view;
        ZWBQChartView* other = nullptr;
        // Null entries and views of other kinds are skipped. There is no break, so with several
        // candidates the last one is used.
        for (ZChart::Abstract::AChartView* view : _fixture.window()->chartViews()) {
            if (view && view != chosen && qobject_cast<ZWBQChartView*>(view))
                other = qobject_cast<ZWBQChartView*>(view);
        }
        QVERIFY(other);
        // The other view has to start on channel 1, or a channel 2 wrongly applied to it would go
        // unnoticed in the checks at the end.
        QCOMPARE(other->getScanChannel(), quint16(1));
        const EWBQChartType other_type = other->getChartType();

        TestSupport::FakeInstrument* instrument = _fixture.instrument();
        // Context object of the connection below: when it goes out of scope, also on an early
        // return from a failed check, Qt drops the connection, so the lambda cannot run later with
        // dangling references.
        QObject scope;
        bool held = false;
        connect(instrument, &TestSupport::FakeInstrument::signalFrameReceived, &scope,
                [&](const TestSupport::FakeFrame& frame) {
                    // The held flag limits the fault to the first scan data request, so exactly
                    // one reply is kept back and later requests go through untouched.
                    if (!held && frame.command == quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA)) {
                        held = true;
                        instrument->injectFault(TestSupport::FakeInstrument::Fault::LateReply);
                    }
                });
        SWBQDataScan::instance()->setIsPaused(false, true);
        // The key may be pressed only once a request has arrived and its reply is held; before
        // that there is no slice for the channel change to wait on.
        QTRY_VERIFY_WITH_TIMEOUT(held, WAIT_MS);

        QComboBox* combo = _ui->comb_wbq_plots_scan_channel;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(!combo->isEnabled()); // waits for the slice held back
        other->selectView();
        QCOMPARE(_fixture.window()->selectedChartView(), other);
        // The combo follows the newly selected view at once and reads its S11, although the switch
        // to S21 is still pending for the first view.
        QCOMPARE(combo->currentText(), QStringLiteral("S11"));
        if (chosen_selected_again)
            chosen->selectView();
        // Lets the held reply go, which allows the pending switch to finish. The count of 1
        // confirms that one reply, and no more, was being held.
        QCOMPARE(instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor([combo] { return combo->isEnabled(); }, WAIT_MS));

        QCOMPARE(chosen->getScanChannel(), quint16(2));
        QCOMPARE(chosen->getChartType(), EWBQChartType::LIN_PHASE);
        QCOMPARE(other->getScanChannel(), quint16(1));
        QCOMPARE(other->getChartType(), other_type);
        // In the first row the other view stays shown, so the combo must read S11 although the
        // chosen view has moved to channel 2. In the second row the chosen view is shown again and
        // the combo reads S21.
        ZWBQChartView* const shown = chosen_selected_again ? chosen : other;
        QCOMPARE(_fixture.window()->selectedChartView(), shown);
        QCOMPARE(combo->currentText(), shown == chosen ? QStringLiteral("S21") : QStringLiteral("S11"));
        QCOMPARE(comboTypes(_ui->comb_wbq_plots_type),
                 ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(shown->getScanChannel()));
        QCOMPARE(_ui->comb_wbq_plots_type->currentData().toUInt(), uint(shown->getChartType()));
        QVERIFY(_page->chartPage(shown->getChartType())->isVisible());
        // The sweep goes on.
        QVERIFY(!SWBQDataScan::instance()->isPaused());
    }

    // A channel set on the selected view by its profile (a loaded profile
    // file restores every view, and the view stays selected) rather than by
    // the combo shows on the page: the channel combo reads S21 and the type
    // combo offers the S21 types with the view's type chosen.
    void channelRestoredIntoTheSelectedViewShows()
    {
        // Writes the view's full settings first, so the profile holds valid values for everything
        // and differs from the view just in the two keys changed below.
        _view->saveSettings();
        {
            ZCore::ZSettings* profile = ZCore::MSettings::instance()->settings();
            QVERIFY(profile);
            // The group is named after the view's place in the arrangement, so the two keys land
            // among that view's settings. The braces end its life before restoreSettings reads the
            // same profile.
            const ZChart::Abstract::ChartViewGroup group(
                *profile, ZCore::EnumPrinter<ZCommon::EChartArrangeCorners>::toString(
                              ZCommon::EChartArrangeCorners(_view->getChartArrange())));
            profile->setValue(QStringLiteral("scan_channel"), 2);
            profile->setValue(QStringLiteral("chart_type"), int(EWBQChartType::LIN_MAG));
        }
        _view->restoreSettings();
        // The view is checked before the page, so a failure shows whether the restore itself went
        // wrong or the page did not follow it.
        QCOMPARE(_view->getScanChannel(), quint16(2));
        QCOMPARE(_view->getChartType(), EWBQChartType::LIN_MAG);

        QCOMPARE(_ui->comb_wbq_plots_scan_channel->currentText(), QStringLiteral("S21"));
        QCOMPARE(comboTypes(_ui->comb_wbq_plots_type), ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(2));
        QCOMPARE(_ui->comb_wbq_plots_type->currentData().toUInt(), uint(EWBQChartType::LIN_MAG));
        QVERIFY(_page->chartPage(EWBQChartType::LIN_MAG)->isVisible());
    }

    // Traces with no points on the view's channel have no entry, so entry
    // positions and store indexes differ; each removal must take the entry
    // of the trace removed and keep the others on their traces.
    void removingTraceKeepsEntriesOnTheirTraces()
    {
        // With channel 1 in view this trace gets no entry but takes store index 0. The next two
        // sit at 1 and 2, so entry 0 points to trace 1 and entry 1 to trace 2.
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(false, true, QStringLiteral("s21 only")));
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(true, true, QStringLiteral("first")));
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(true, true, QStringLiteral("second")));
        QCOMPARE(_page->traceEntries().size(), 2);
        QCOMPARE(_page->traceEntries().at(0)->traceIndex(), 1);
        QCOMPARE(_page->traceEntries().at(1)->traceIndex(), 2);

        // Removes "first". The trace "second" slides from store index 2 to 1, and its entry, now
        // at position 0, has to carry the new index and still point to the same trace.
        store()->removeTrace(1);
        QCOMPARE(_page->traceEntries().size(), 1);
        QCOMPARE(_page->traceEntries().at(0)->traceIndex(), 1);
        QCOMPARE(_page->traceEntries().at(0)->traceData(), store()->getTrace(1));

        // The same index now means "second". Its entry goes, and the trace left in the store is
        // the one that never had an entry.
        store()->removeTrace(1);
        QVERIFY(_page->traceEntries().isEmpty());
        QCOMPARE(store()->getTracesCount(), 1);
    }

    // A trace without an entry leaves before traces that have one: their
    // entries move down with them and later removals still find them.
    void removingTraceWithoutEntryMovesTheLaterEntries()
    {
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(false, true, QStringLiteral("s21 only")));
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(true, true, QStringLiteral("first")));
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(true, true, QStringLiteral("second")));
        // Index 0 has no entry, so no entry disappears, yet both remaining ones must count down: 1
        // becomes 0 and 2 becomes 1.
        store()->removeTrace(0);
        QCOMPARE(_page->traceEntries().size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(_page->traceEntries().at(i)->traceIndex(), i);
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
        }

        // Index 1 is now "second". Had the entries kept their old numbers, this would hit the
        // entry of "first", which started out at 1.
        store()->removeTrace(1);
        QCOMPARE(_page->traceEntries().size(), 1);
        QCOMPARE(_page->traceEntries().at(0)->traceIndex(), 0);
        QCOMPARE(_page->traceEntries().at(0)->traceData(), store()->getTrace(0));
        // The name tells which trace survived; the pointer comparison above shows merely that
        // entry and store agree.
        QCOMPARE(store()->getTrace(0)->objectName(), QStringLiteral("first"));
    }

    void velocityFactorIsClamped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // The accepted range is 0.1 to 1: 5 comes down to 1.0, 0 and -1 come up to 0.1, and 0.66
        // passes unchanged.
        QTest::newRow("above one") << QStringLiteral("5") << 1.0;
        QTest::newRow("zero") << QStringLiteral("0") << 0.1;
        QTest::newRow("negative") << QStringLiteral("-1") << 0.1;
        QTest::newRow("in range") << QStringLiteral("0.66") << 0.66;
    }
    // Leaving the field submits what was typed without the edit's clamping;
    // the factor stored must still be one.
    void velocityFactorIsClamped()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        auto* page = qobject_cast<Ui::WBQ::PgCharts_Page::WBQChartsDTFPage*>(_page->chartPage(EWBQChartType::DTF));
        QVERIFY(page);
        // The page must be bound to the selected view, since the factor is read back from that
        // view's configuration.
        QCOMPARE(page->chartView(), _view);
        auto* edit = page->findChild<Ui::Components::ClampedLineEdit*>(QStringLiteral("le_dtf_vf"));
        QVERIFY(edit);
        edit->setText(typed);
        // Emitting the signal directly skips the key handling and the validator, which would hold
        // back Return on unacceptable text, so the raw text reaches the page.
        emit edit->returnPressed();
        const double factor = _view->getChartConfig()->getDTFConfig()->getVelocityFactor();
        QVERIFY2(qFuzzyCompare(factor, stored), qPrintable(QString::number(factor)));
        // The field has to show the clamped factor with two decimals, so typing 5 ends as "1.00"
        // and typing 0 as "0.10".
        QCOMPARE(edit->text(), QString::number(stored, 'f', 2));
        _view->getChartConfig()->getDTFConfig()->setVelocityFactor(1.0);
    }

    void dtfFieldLeftWithTheMouse_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored"); // NaN: unchanged
        // NaN equals no real value, so it can serve as the mark for rows in which the field must
        // fall back to what it held before.
        const double unchanged = qQNaN();
        QTest::newRow("factor with a comma") << "le_dtf_vf" << "0,5" << 0.5;
        QTest::newRow("factor with an apostrophe") << "le_dtf_vf" << "0'75" << 0.75;
        QTest::newRow("factor cleared") << "le_dtf_vf" << "" << unchanged;
        QTest::newRow("start with a comma") << "le_dtf_start" << "12,5" << 12.5;
        QTest::newRow("start with a point") << "le_dtf_start" << "12.75" << 12.75;
        QTest::newRow("start cleared") << "le_dtf_start" << "" << unchanged;
        QTest::newRow("start a lone separator") << "le_dtf_start" << "," << unchanged;
    }
    // A DTF field left with the mouse submits its text unclamped, with the
    // separator the user typed: it reads as the field's validator reads it,
    // and a text that is no number leaves the value as it was.
    void dtfFieldLeftWithTheMouse()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        ZChart::WBQ::Config::WBQConfigDTF* dtf = _view->getChartConfig()->getDTFConfig();
        dtf->setDomain(ZChart::WBQ::EWBQDTFDomain::TIME);
        dtf->updateFromRange(201, 100e6);
        // The starting values differ from every number typed in the rows, so a stored result
        // cannot be mistaken for an unchanged one. Both typed starts, 12.5 and 12.75, lie below
        // the stop of 500.
        dtf->setStart(5.0);
        dtf->setStop(500.0);
        dtf->setVelocityFactor(0.66);
        const bool is_start = field == QLatin1String("le_dtf_start");
        // Reads the value live on every call: once before the edit for the unchanged rows, and
        // again after the field has been left.
        const auto value = [dtf, is_start] { return is_start ? dtf->getStart() : dtf->getVelocityFactor(); };
        const double before = value();
        _view->setChartType(EWBQChartType::DTF);
        QWidget* page = _page->chartPage(EWBQChartType::DTF);
        QVERIFY(page->isVisible());
        auto* edit = page->findChild<Ui::Components::ClampedLineEdit*>(field);
        auto* other = page->findChild<Ui::Components::ClampedLineEdit*>(QStringLiteral("le_dtf_span"));
        QVERIFY(edit && other);
        // Qt gives keyboard focus to a widget only in an active window, and the test depends on
        // the field really gaining and losing it.
        _fixture.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_fixture.window()));

        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // Shows that every typed character got past the validator, the comma and the apostrophe
        // included. In the cleared rows nothing is typed, and the text stays empty after Delete.
        QCOMPARE(edit->text(), typed);
        // Clicking the neighbouring field takes the focus away, and that alone submits the text;
        // Return is never pressed.
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(!edit->hasFocus());

        // For "start cleared" the expected value is the earlier 5.0 and the field must read "5.00"
        // again; for "0,5" it is 0.5, shown as "0.50".
        const double expected = qIsNaN(stored) ? before : stored;
        QVERIFY2(qFuzzyCompare(value(), expected), qPrintable(QString::number(value())));
        QCOMPARE(edit->text(), QString::number(expected, 'f', 2));
        dtf->setVelocityFactor(1.0);
    }

    void gridStepIsStoredInTheTypesScale_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("raw");
        // The linear scale holds a thousand times the shown step, 0.25 becoming 250, while the
        // logarithmic one holds the step as it is.
        QTest::newRow("linear") << EWBQChartType::LIN_MAG << 250.0f;
        QTest::newRow("log") << EWBQChartType::LOG_MAG << 0.25f;
    }
    // A grid step of 0.25 is stored in the configuration's own scale and
    // shown as 0.25 again.
    void gridStepIsStoredInTheTypesScale()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(float, raw);
        auto* step = _page->chartPage(type)->findChild<QDoubleSpinBox*>(QStringLiteral("sb_grid_step"));
        QVERIFY(step);
        step->setValue(0.25);
        ZChart::WBQ::Config::WBQConfigGridStep* config = _view->getChartConfig()->getGridStepConfig(type);
        QCOMPARE(config->getGridStepRaw(), raw);
        // Moves the box away to 0.5, then sets the raw value behind its back. The 0.25 read at the
        // end can therefore only come from the configuration, not from what the box still held.
        step->setValue(0.5);
        config->setGridStepRaw(raw);
        // Hiding first makes the show a real change of state; on a page already visible, show
        // would do nothing and the box would not be refreshed.
        _page->chartPage(type)->hide();
        _page->chartPage(type)->show();
        QCOMPARE(step->value(), 0.25);
    }

    void typedValueIsStoredAndShown_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("loss length") << EWBQChartType::LOSS << "sb_loss_length" << "25.5" << 25.5;
        // The box refuses the single keystroke that would pass its maximum, not the whole entry:
        // of "2000" the last zero is dropped and 200 stays. In the same way "120" ends as 12 and
        // "25" as 2.
        QTest::newRow("loss length above 1000 refused") << EWBQChartType::LOSS << "sb_loss_length" << "2000" << 200.0;
        QTest::newRow("phase step") << EWBQChartType::LIN_PHASE << "sb_phase_grid_step" << "45" << 45.0;
        QTest::newRow("phase step above 90 refused") << EWBQChartType::LIN_PHASE << "sb_phase_grid_step" << "120" << 12.0;
        QTest::newRow("phase level") << EWBQChartType::LIN_PHASE << "sb_phase_ref_level" << "-90" << -90.0;
        QTest::newRow("swr line limit up to 100") << EWBQChartType::SWR << "sb_swr_limit" << "50" << 50.0;
        QTest::newRow("swr line step") << EWBQChartType::SWR << "sb_swr_grid_step" << "2.5" << 2.5;
        QTest::newRow("swr line level") << EWBQChartType::SWR << "sb_swr_ref_level" << "10" << 10.0;
        // The box has the same name as on the SWR line page but a lower maximum: there "50" is
        // accepted whole, while here the zero is refused and 5 remains.
        QTest::newRow("smith limit up to 9") << EWBQChartType::SMITH << "sb_swr_limit" << "50" << 5.0;
        QTest::newRow("polar limit") << EWBQChartType::POLAR << "sb_swr_limit" << "2.5" << 2.5;
        QTest::newRow("smith zoom") << EWBQChartType::SMITH << "sb_swr_zoom_factor" << "4" << 4.0;
        QTest::newRow("polar zoom above 10 refused") << EWBQChartType::POLAR << "sb_swr_zoom_factor" << "25" << 2.0;
    }
    // A value typed into a settings page's box goes into the selected view's
    // configuration; what the box does not accept never gets there, and the
    // page shows the stored value when it is shown again.
    void typedValueIsStoredAndShown()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        ZChart::WBQ::ZWBQChartConfig* config = _view->getChartConfig();
        // The dependent boxes take input only while their switch is on.
        config->getLossConfig()->setDomain(ZChart::WBQ::EWBQLossType::LOSS_DB_PER_METER);
        // The null check lets the loss and phase rows, which need no limit line, go through the
        // same code.
        if (config->getSWRConfig(type))
            config->getSWRConfig(type)->setLimitLineEnabled(true);
        _view->setChartType(type);
        QWidget* page = _page->chartPage(type);
        QVERIFY(page->isVisible());
        auto* spin = page->findChild<QDoubleSpinBox*>(box);
        QVERIFY(spin);
        QVERIFY(spin->isEnabled());
        // Selects the old text so that the first typed digit replaces it; otherwise the digits
        // would be added to the number already there.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        // Compared before the page is hidden and shown, so the value is known to have been stored
        // by Return and not by the reload.
        QCOMPARE(storedValue(config, type, box), stored);
        page->hide();
        page->show();
        QCOMPARE(spin->value(), stored);
    }

    void switchingOffDisablesTheValueKeepingIt_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("value");
        QTest::newRow("loss in dB") << EWBQChartType::LOSS << "sb_loss_length" << 30.0;
        QTest::newRow("swr line limit off") << EWBQChartType::SWR << "sb_swr_limit" << 3.0;
        QTest::newRow("smith limit off") << EWBQChartType::SMITH << "sb_swr_limit" << 2.0;
    }
    // Loss in plain dB needs no cable length and a switched-off limit line
    // no limit: their boxes are disabled, and what they hold stays stored.
    void switchingOffDisablesTheValueKeepingIt()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(QString, box);
        QFETCH(double, value);
        ZChart::WBQ::ZWBQChartConfig* config = _view->getChartConfig();
        // Starts with the switches on and known values stored, so the box is enabled first and the
        // later disabling can only come from the key press.
        config->getLossConfig()->setDomain(ZChart::WBQ::EWBQLossType::LOSS_DB_PER_METER);
        config->getLossConfig()->setCableLength(value);
        if (config->getSWRConfig(type)) {
            config->getSWRConfig(type)->setLimitLineEnabled(true);
            config->getSWRConfig(type)->setLimitLineValue(value);
        }
        _view->setChartType(type);
        QWidget* page = _page->chartPage(type);
        QVERIFY(page->isVisible());
        auto* spin = page->findChild<QDoubleSpinBox*>(box);
        QVERIFY(spin);
        QVERIFY(spin->isEnabled());
        // The kind of switch tells the pages apart: the loss page has a combo, the SWR pages a
        // check box. Up leads from dB per metre to the entry above it, plain dB.
        if (auto* combo = page->findChild<QComboBox*>()) {
            QTest::keyClick(combo, Qt::Key_Up);
            QCOMPARE(config->getLossConfig()->getDomain(), ZChart::WBQ::EWBQLossType::LOSS_DB);
        } else {
            auto* check = page->findChild<QCheckBox*>();
            QVERIFY(check);
            // Space toggles the box, so it switches the limit line off only because it was enabled
            // above.
            QTest::keyClick(check, Qt::Key_Space);
            QVERIFY(!config->getSWRConfig(type)->isLimitLineEnabled());
        }
        QVERIFY(!spin->isEnabled());
        QCOMPARE(storedValue(config, type, box), value);
        // Showing the page again reloads it from the configuration, which must neither enable the
        // box nor lose the number in it.
        page->hide();
        page->show();
        QVERIFY(!spin->isEnabled());
        QCOMPARE(spin->value(), value);
    }
};

// The moc file is included after the class because Q_OBJECT is used in a source file; without it
// the meta-object code would be missing and the test would not link.
TESSALY_TEST_CLASS(TestPCWBQCharts)
#include "tst_PCWBQCharts.moc"
