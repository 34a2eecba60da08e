/*
 * Drives the marker page of the main window against a plugged-in device and checks that the page's
 * toolboxes, the view's table and the marks store stay in step. One connection and one sweep serve
 * the whole class, while the view and its store are fetched again for every test. Marks enter by
 * the text field or straight through the store, and the tests then read the result back from the
 * other places that show it. The store is emptied before and after each test, because the counts
 * compared are absolute.
 */
#include "MarkersPageInput.h"
#include "WbqPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarkState.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "support/DialogSpy.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/WBQ/WBQMarkToolBox.h"
#include "ui/controllers/WBQ/PCWBQMarkers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using Controller::WBQ::PCWBQMarkers;
using Ui::Components::WBQ::WBQMarkToolbox;
using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZChart::WBQ::ZWBQMark;
using ZChart::WBQ::ZWBQMarkState;
using ZChart::WBQ::ZWBQMarksStore;

namespace {

// Splitting keeps empty parts, so an empty label still gives one empty line and first() on the
// result is valid.
QStringList tableLines(const ZWBQChartView* view)
{
    return view->getMarksTable()->label()->text().split(QLatin1Char('\n'));
}

} // namespace

class TestPCWBQMarkers : public QObject {
    Q_OBJECT

    TestSupport::WbqPagesFixture _fixture;
    // The page and the window's widgets are looked up once in initTestCase().
    PCWBQMarkers* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    // The view and its store are replaced by each init(), so a test must not rely on marks or
    // pointers from an earlier one.
    ZWBQChartView* _view = nullptr;
    ZWBQMarksStore* _store = nullptr;

    void typeMark(const QString& text) { TestSupport::typeMarkValue(_ui->le_wbq_add_mark_freq, text); }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCWBQMarkers>(ZData::EDeviceClasses::VNA_WBQ);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        QVERIFY(TestSupport::WbqPagesFixture::sweepOnce());
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void init()
    {
        _view = _fixture.selectOtherView();
        QVERIFY(_view);
        _view->setChartType(EWBQChartType::LOG_MAG);
        _store = _view->getMarksStore();
        QVERIFY(_store);
        _store->clear();
        _fixture.window()->openNavPage(_page->pageIndex());
    }

    void cleanup()
    {
        // The store is still null if the first init() stopped at a failed check before fetching
        // it.
        if (_store)
            _store->clear();
    }

    // A typed mark joins the store, the page lists a toolbox for it and the
    // view's table a row; the arrow keys move the selected mark; delta and
    // chain from the toolboxes reach the marks; removing a mark from its
    // toolbox takes its toolbox and its row away.
    void addMoveDeltaChainRemove()
    {
        double start = 0.0;
        double stop = 0.0;
        _view->getVisibleXRange(start, stop);
        // Before anything is typed, the field offers the left edge of the visible range with two
        // decimals.
        QCOMPARE(_ui->le_wbq_add_mark_freq->text(), QString::number(start, 'f', 2));
        // The marks go at a quarter and a half of the visible range: with 1000 to 2000 they are
        // typed as 1250.00 and 1500.00. This leaves the second one room to move both ways.
        typeMark(QString::number(start + (stop - start) / 4, 'f', 2));
        typeMark(QString::number(start + (stop - start) / 2, 'f', 2));
        QCOMPARE(_store->count(), 2);
        QCOMPARE(_page->markToolboxes().size(), 2);
        // Toolboxes follow the order of the store; the lookups by position further down depend on
        // it.
        QCOMPARE(_page->markToolboxes().at(0)->getMark(), _store->mark(0));
        QCOMPARE(_page->markToolboxes().at(1)->getMark(), _store->mark(1));
        QVERIFY(_ui->b_wbq_remove_marks->isEnabled());
        QVERIFY(tableLines(_view).first().startsWith(QLatin1String("M1")));
        QVERIFY(tableLines(_view).filter(QRegularExpression(QStringLiteral("^M2"))).size() == 1);

        // The second mark is selected; the arrow keys go to it.
        ZWBQMark* second = _store->mark(1);
        QCOMPARE(_store->selectedMark(), second);
        // The moves are checked relative to this index: from 40, two steps right give 42 and one
        // left gives 41.
        const int index = second->state()->getFreqPointIndex();
        QTest::keyClick(_view->viewport(), Qt::Key_Right);
        QTest::keyClick(_view->viewport(), Qt::Key_Right);
        QCOMPARE(second->state()->getFreqPointIndex(), index + 2);
        QTest::keyClick(_view->viewport(), Qt::Key_Left);
        QCOMPARE(second->state()->getFreqPointIndex(), index + 1);

        QCheckBox* reference =
            TestSupport::toolboxChild<QCheckBox>(_page->markToolboxes().at(0), "ql_marktoolbox_is_mark_ref");
        QCheckBox* delta =
            TestSupport::toolboxChild<QCheckBox>(_page->markToolboxes().at(1), "ql_marktoolbox_is_mark_delta");
        QVERIFY(reference && delta);
        // The reference is ticked first, so there is already a mark for the delta to refer to.
        reference->setChecked(true);
        delta->setChecked(true);
        QCOMPARE(_store->mark(0)->getModType(), ZWBQMarkState::MOD_REFERENCE);
        QCOMPARE(second->getModType(), ZWBQMarkState::MOD_DELTA);
        QCOMPARE(second->state()->getReferenceMark(), _store->mark(0));
        // The table is refreshed directly, so the check needs no further sweep.
        _view->getMarksTable()->updateMarksOnScan();
        QCOMPARE(tableLines(_view).filter(QRegularExpression(QStringLiteral("^D1"))).size(), 1);

        QCheckBox* chained =
            TestSupport::toolboxChild<QCheckBox>(_page->markToolboxes().at(0), "ql_marktoolbox_is_mark_chained");
        QVERIFY(chained);
        chained->setChecked(true);
        QVERIFY(_store->mark(0)->isChained());

        QPushButton* remove =
            TestSupport::toolboxChild<QPushButton>(_page->markToolboxes().at(1), "ql_marktoolbox_btn_remove_title");
        QVERIFY(remove);
        // The click takes away both the second mark and the toolbox holding this button, so
        // neither is used afterwards.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(_store->count(), 1);
        QCOMPARE(_page->markToolboxes().size(), 1);
        QCOMPARE(_page->markToolboxes().at(0)->getMark(), _store->mark(0));
        QVERIFY(tableLines(_view).filter(QRegularExpression(QStringLiteral("^[MD]2"))).isEmpty());

        QTest::mouseClick(_ui->b_wbq_remove_marks, Qt::LeftButton);
        QVERIFY(_store->isEmpty());
        QVERIFY(_page->markToolboxes().isEmpty());
        QVERIFY(!_ui->b_wbq_remove_marks->isEnabled());
    }

    // With ten marks the add controls are off; removing one makes room at
    // once, not only at the next refresh.
    void removingOneOfTenMarksEnablesAdding()
    {
        double start = 0.0;
        double stop = 0.0;
        _view->getVisibleXRange(start, stop);
        // The product is taken in double before the division, so the spacing isn't truncated. With
        // ten marks over 1000 to 2000 they stand at 1000, 1100 and so on up to 1900, never at the
        // stop edge.
        for (int i = 0; i < ZWBQMarksStore::MAX_MARKS; ++i)
            QVERIFY(_store->createMark(start + (stop - start) * i / ZWBQMarksStore::MAX_MARKS, true));
        QCOMPARE(_page->markToolboxes().size(), ZWBQMarksStore::MAX_MARKS);
        QVERIFY(!_ui->le_wbq_add_mark_freq->isEnabled());
        QVERIFY(!_ui->b_wbq_add_mark_freq->isEnabled());

        // The mark is removed through the store, not its toolbox, and no events are processed
        // before the checks, so the page has to react within this call.
        _store->removeMark(_store->mark(3), true);
        QCOMPARE(_store->count(), ZWBQMarksStore::MAX_MARKS - 1);
        QCOMPARE(_page->markToolboxes().size(), ZWBQMarksStore::MAX_MARKS - 1);
        QVERIFY(_ui->le_wbq_add_mark_freq->isEnabled());
        QVERIFY(_ui->b_wbq_add_mark_freq->isEnabled());
    }

    // The button takes the text as it stands: a decimal comma is no number.
    void badTextWarnsAndAddsNothing()
    {
        // The spy must exist before the click to count the warning that the click raises.
        TestSupport::DialogSpy dialogs;
        // setText() places the whole text without key presses, so it's the button's handler that
        // has to turn it down.
        _ui->le_wbq_add_mark_freq->setText(QStringLiteral("1000,5"));
        QTest::mouseClick(_ui->b_wbq_add_mark_freq, Qt::LeftButton);
        QVERIFY(_store->isEmpty());
        QCOMPARE(dialogs.count(), 1);
    }
};

// The .moc include below must follow the class, since a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same file.
TESSALY_TEST_CLASS(TestPCWBQMarkers)
#include "tst_PCWBQMarkers.moc"
