#include "KhmPagesFixture.h"
#include "MarkersPageInput.h"

#include "ui_MainWindow.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "support/DialogSpy.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/KHM/KHMMarkToolbox.h"
#include "ui/controllers/KHM/PCKHMMarkers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <cmath>

using Controller::KHM::PCKHMMarkers;
using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMark;
using ZChart::KHM::ZKHMMarksStore;

class TestPCKHMMarkers : public QObject {
    Q_OBJECT

    TestSupport::KhmPagesFixture _fixture;
    PCKHMMarkers* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    // The view shown at start-up, whose range the sweep fills.
    ZKHMChartView* _home = nullptr;
    ZKHMChartView* _view = nullptr;
    ZKHMMarksStore* _store = nullptr;

    void typeMark(const QString& text) { TestSupport::typeMarkValue(_ui->le_khm_add_mark_freq, text); }

    // Marks evenly over the view's range.
    void fillMarks(ZKHMMarksStore* store, int count)
    {
        double start = 0.0;
        double stop = 0.0;
        _view->getTargetRangeBounds(start, stop);
        for (int i = 0; i < count; ++i)
            QVERIFY(store->createMark(start + (stop - start) * i / ZKHMMarksStore::MAX_MARKS));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCKHMMarkers>(ZData::EDeviceClasses::KHM);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        // The window selects its first view once the preset's views are placed.
        QTRY_VERIFY_WITH_TIMEOUT(_fixture.selectedView(), TestSupport::KhmPagesFixture::WAIT_MS);
        _home = _fixture.selectedView();
        QVERIFY(TestSupport::KhmPagesFixture::sweepOnce(_home->getTargetScanRange()));
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void init()
    {
        _home->selectView();
        _view = _home;
        _store = _view->getMarksStore();
        QVERIFY(_store);
        _store->clearMarks();
        _fixture.window()->openNavPage(_page->pageIndex());
    }

    void cleanup()
    {
        if (_store)
            _store->clearMarks();
    }

    // The edit starts at the view's start; a frequency typed with Return
    // makes one mark there with one toolbox bound to it.
    void typedFrequencyAddsOneMarkWithItsToolbox()
    {
        double start = 0.0;
        double stop = 0.0;
        _view->getTargetRangeBounds(start, stop);
        QCOMPARE(_ui->le_khm_add_mark_freq->text(), QString::number(start, 'f', 2).left(7));
        QVERIFY(!_ui->b_khm_remove_marks->isEnabled());
        const double target = start + (stop - start) / 3;
        typeMark(QString::number(target, 'f', 2));
        QCOMPARE(_store->count(), 1);
        QCOMPARE(_page->markToolboxes().size(), 1);
        QCOMPARE(_page->markToolboxes().at(0)->getMark(), _store->getMark(0));
        QVERIFY(_page->markToolboxes().at(0)->isVisible());
        QVERIFY(std::fabs(_store->getMark(0)->getMove()->getValue() - target) <= (stop - start) / 100);
        QVERIFY(_ui->b_khm_remove_marks->isEnabled());

        QTest::mouseClick(_ui->b_khm_remove_marks, Qt::LeftButton);
        QVERIFY(_store->isEmpty());
        QVERIFY(_page->markToolboxes().isEmpty());
        QVERIFY(!_ui->b_khm_remove_marks->isEnabled());
    }

    // Removing a mark updates the controls at once, for the store as it is
    // without the mark: a full store gives room again, the last mark leaves
    // nothing to remove.
    void controlsFollowTheStoreAfterARemoval_data()
    {
        QTest::addColumn<int>("marks");
        QTest::addColumn<bool>("remove_enabled");
        QTest::newRow("one of ten") << ZKHMMarksStore::MAX_MARKS << true;
        QTest::newRow("the last") << 1 << false;
    }
    void controlsFollowTheStoreAfterARemoval()
    {
        QFETCH(int, marks);
        QFETCH(bool, remove_enabled);
        fillMarks(_store, marks);
        QCOMPARE(_page->markToolboxes().size(), marks);
        QCOMPARE(_ui->b_khm_add_mark_freq->isEnabled(), marks < ZKHMMarksStore::MAX_MARKS);
        QVERIFY(_ui->b_khm_remove_marks->isEnabled());

        _store->removeMark(_store->getMark(0), true);
        QCOMPARE(_page->markToolboxes().size(), marks - 1);
        QVERIFY(_ui->le_khm_add_mark_freq->isEnabled());
        QVERIFY(_ui->b_khm_add_mark_freq->isEnabled());
        QCOMPARE(_ui->b_khm_remove_marks->isEnabled(), remove_enabled);
    }

    // Selecting another view lists that view's marks, one toolbox each in
    // the store's order; the other view's toolboxes go back to the pool.
    void selectingAViewListsItsMarks()
    {
        fillMarks(_store, 3);
        ZKHMChartView* first = _view;
        ZKHMChartView* other = _fixture.selectOtherView();
        QVERIFY(other && other != first);
        ZKHMMarksStore* other_store = other->getMarksStore();
        other_store->clearMarks();
        QVERIFY(_page->markToolboxes().isEmpty());
        _view = other;
        fillMarks(other_store, 1);
        QCOMPARE(_page->markToolboxes().size(), 1);
        QCOMPARE(_page->markToolboxes().at(0)->getMark(), other_store->getMark(0));

        first->selectView();
        QCOMPARE(_page->markToolboxes().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(_page->markToolboxes().at(i)->getMark(), _store->getMark(i));
        other_store->clearMarks();
        _view = first;
    }

    // The show box hides and shows the view's marks; the partly checked
    // state hides them too.
    void showBoxSetsTheMarksVisibility()
    {
        fillMarks(_store, 2);
        for (Qt::CheckState state : {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked, Qt::Checked}) {
            _ui->cb_khm_show_marks->setCheckState(state);
            QCOMPARE(_store->isVisible(), state == Qt::Checked);
            QCOMPARE(_store->getMark(1)->isVisible(), state == Qt::Checked);
        }
    }

    // The button takes the text as it stands: a decimal comma is no number.
    void badTextWarnsAndAddsNothing()
    {
        TestSupport::DialogSpy dialogs;
        _ui->le_khm_add_mark_freq->setText(QStringLiteral("1000,5"));
        QTest::mouseClick(_ui->b_khm_add_mark_freq, Qt::LeftButton);
        QVERIFY(_store->isEmpty());
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(dialogs.last().text.endsWith(qtTrId("ql_err_enter_bad_freq")));
    }
};

TESSALY_TEST_CLASS(TestPCKHMMarkers)
#include "tst_PCKHMMarkers.moc"
