#include "JnxPagesFixture.h"
#include "MarkersPageInput.h"

#include "ui_MainWindow.h"

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/EJNXDTFDomain.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "support/DialogSpy.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/JNX/JNXMarkToolbox.h"
#include "ui/controllers/JNX/PCJNXMarkers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using Controller::JNX::PCJNXMarkers;
using Ui::Components::ClampedLineEdit;
using Ui::Components::JNX::JNXMarkToolbox;
using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXDTFDomain;
using ZChart::JNX::ZJNXChartView;
using ZChart::JNX::ZJNXMark;
using ZChart::JNX::ZJNXMarksStore;

namespace {

ZData::JNX::TrM::JNXTracesStore* traces()
{
    return ZData::JNX::SJNXTraces::instance()->getTracesStore();
}

// A flat stored trace over the sweep's range, tied to a file "<name>.s1p"
// so that it takes the file's name.
void storeTrace(const QString& name)
{
    static QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(name + QStringLiteral(".s1p")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ZData::JNX::TrM::JNXTraceData* trace = TestSupport::JnxPagesFixture::flatTrace();
    trace->setFileInfo(file);
    trace->updateNameFromFile();
    QVERIFY(traces()->addTrace(trace));
}

// The chart type and the DTF domain, as the charts page sets them.
void showChart(ZJNXChartView* view, EJNXChartType type, EJNXDTFDomain domain)
{
    view->getChartConfig()->getDTFConfig()->setDomain(domain);
    view->setChartType(type);
    view->getChartConfig()->notifyConfigChanged(type);
}

// The x distance of neighbouring points of the live sweep: a mark sits on
// the point nearest to its value.
double pointStep(const ZJNXChartView* view)
{
    const QtCharts::QLineSeries* series = view->getLiveSeries();
    return series->count() > 1 ? std::fabs(series->at(1).x() - series->at(0).x()) : 0.0;
}

ClampedLineEdit* toolboxEdit(const JNXMarkToolbox* toolbox)
{
    return toolbox->findChild<ClampedLineEdit*>();
}

} // namespace

class TestPCJNXMarkers : public QObject {
    Q_OBJECT

    TestSupport::JnxPagesFixture _fixture;
    PCJNXMarkers* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    ZJNXChartView* _view = nullptr;
    ZJNXMarksStore* _store = nullptr;

    // The marks the toolboxes are bound to, in list order.
    QList<ZJNXMark*> toolboxMarks() const
    {
        QList<ZJNXMark*> marks;
        for (JNXMarkToolbox* toolbox : _page->markToolboxes())
            marks << toolbox->getMark();
        return marks;
    }
    QList<ZJNXMark*> storeMarks(const ZJNXMarksStore* store) const
    {
        QList<ZJNXMark*> marks;
        for (int i = 0; i < store->count(); ++i)
            marks << store->mark(i);
        return marks;
    }
    // Marks evenly over the view's x range.
    void fillMarks(ZJNXMarksStore* store, const ZJNXChartView* view, int count)
    {
        double start = 0.0;
        double stop = 0.0;
        view->getVisibleXRange(start, stop);
        for (int i = 0; i < count; ++i)
            QVERIFY(store->createMark(start + (stop - start) * i / ZJNXMarksStore::MAX_MARKS, true));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCJNXMarkers>(ZData::EDeviceClasses::VNA_JNX);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        QVERIFY(TestSupport::JnxPagesFixture::sweepOnce());
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void init()
    {
        _view = _fixture.selectOtherView();
        QVERIFY(_view);
        showChart(_view, EJNXChartType::LOG_MAG, EJNXDTFDomain::TIME);
        _store = _view->getMarksStore();
        QVERIFY(_store);
        _store->clear();
        _fixture.window()->openNavPage(_page->pageIndex());
    }

    void cleanup()
    {
        traces()->slotClearTraces();
        for (ZChart::Abstract::AChartView* view : _fixture.window()->chartViews()) {
            if (auto* jnx = qobject_cast<ZJNXChartView*>(view))
                jnx->getMarksStore()->clear();
        }
    }

    // The field starts at the start of the view's x axis, titled and in the
    // axis' units; a typed value with Return makes one mark there, clamped
    // into the axis, with one shown toolbox bound to it.
    void typedValueAddsOneMarkWithItsToolbox_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<int>("domain");
        // Where the typed value lies on the axis, 0 at its start, 1 at its
        // stop, and where the mark lands.
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("landed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("units");
        const int time = int(EJNXDTFDomain::TIME);
        const int distance = int(EJNXDTFDomain::DISTANCE);
        QTest::newRow("frequency") << EJNXChartType::LOG_MAG << time << 0.25 << 0.25 << "Frequency:" << "MHz";
        QTest::newRow("frequency above the stop") << EJNXChartType::SWR << time << 40.0 << 1.0 << "Frequency:" << "MHz";
        QTest::newRow("DTF time") << EJNXChartType::DTF << time << 0.5 << 0.5 << "Time:" << "ns";
        QTest::newRow("DTF distance") << EJNXChartType::DTF << distance << 0.75 << 0.75 << "Distance:" << "m";
    }
    void typedValueAddsOneMarkWithItsToolbox()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(int, domain);
        QFETCH(double, typed);
        QFETCH(double, landed);
        QFETCH(QString, title);
        QFETCH(QString, units);
        showChart(_view, type, EJNXDTFDomain(domain));
        double start = 0.0;
        double stop = 0.0;
        _view->getVisibleXRange(start, stop);
        QVERIFY(stop > start);
        QCOMPARE(_ui->l_jnx_add_mark_title->text(), title);
        QCOMPARE(_ui->l_jnx_add_mark_units->text(), units);
        QCOMPARE(_ui->le_jnx_add_mark_freq->text(), QString::number(start, 'f', 2));
        QVERIFY(!_ui->b_jnx_remove_marks->isEnabled());

        TestSupport::typeMarkValue(_ui->le_jnx_add_mark_freq,
                                   QString::number(start + (stop - start) * typed, 'f', 2));
        QCOMPARE(_store->count(), 1);
        ZJNXMark* mark = _store->mark(0);
        const double expected = start + (stop - start) * landed;
        QVERIFY2(std::fabs(mark->moveStrategy()->getValue() - expected) <= pointStep(_view),
                 qPrintable(QStringLiteral("%1 for %2").arg(mark->moveStrategy()->getValue()).arg(expected)));
        QCOMPARE(toolboxMarks(), QList<ZJNXMark*>{mark});
        QVERIFY(_page->markToolboxes().at(0)->isVisible());
        QVERIFY(_ui->b_jnx_remove_marks->isEnabled());
    }

    // The button takes the text as it stands: a decimal comma is no number.
    void badTextWarnsAndAddsNothing()
    {
        TestSupport::DialogSpy dialogs;
        _ui->le_jnx_add_mark_freq->setText(QStringLiteral("1000,5"));
        QTest::mouseClick(_ui->b_jnx_add_mark_freq, Qt::LeftButton);
        QVERIFY(_store->isEmpty());
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(dialogs.last().text.endsWith(qtTrId("ql_err_enter_bad_freq")));
    }

    // The series combo lists "main" and the stored traces by name; the
    // entry chosen is where new marks go, and it stays on its trace when an
    // earlier trace goes.
    void seriesComboFollowsTheTraces_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("current");
        QTest::newRow("two loaded") << QString() << QStringList{"a", "b"} << 2;
        QTest::newRow("first removed") << "remove 0" << QStringList{"b"} << 1;
        QTest::newRow("chosen one removed") << "remove 1" << QStringList{"a"} << 0;
        QTest::newRow("cleared") << "clear" << QStringList{} << 0;
    }
    void seriesComboFollowsTheTraces()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, expected);
        QFETCH(int, current);
        storeTrace(QStringLiteral("a"));
        storeTrace(QStringLiteral("b"));
        _ui->comb_jnx_add_mark_series->setCurrentIndex(2);
        QCOMPARE(_view->getMarkSeriesIndex(), quint16(2));
        if (step == QLatin1String("remove 0"))
            traces()->removeTrace(0);
        else if (step == QLatin1String("remove 1"))
            traces()->removeTrace(1);
        else if (step == QLatin1String("clear"))
            traces()->slotClearTraces();

        const QString main = qtTrId("ql_pmark_comb_add_mark_series_main");
        QCOMPARE(TestSupport::comboItems(_ui->comb_jnx_add_mark_series), QStringList{main} + expected);
        QCOMPARE(_ui->comb_jnx_add_mark_series->currentIndex(), current);
        QCOMPARE(_view->getMarkSeriesIndex(), quint16(current));
        TestSupport::typeMarkValue(_ui->le_jnx_add_mark_freq, _ui->le_jnx_add_mark_freq->text());
        QCOMPARE(_store->count(), 1);
        QCOMPARE(_store->mark(0)->getSeriesIndex(), quint16(current));
    }

    // The show box hides and shows the view's marks; the remove button
    // takes every mark and toolbox away and then has nothing left to do.
    void showAndRemoveAll()
    {
        fillMarks(_store, _view, 3);
        QCOMPARE(_page->markToolboxes().size(), 3);
        for (Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
            _ui->cb_jnx_show_marks->setCheckState(state);
            QCOMPARE(_store->isVisible(), state == Qt::Checked);
            QCOMPARE(_store->mark(2)->isVisible(), state == Qt::Checked);
        }

        QTest::mouseClick(_ui->b_jnx_remove_marks, Qt::LeftButton);
        QVERIFY(_store->isEmpty());
        QVERIFY(_page->markToolboxes().isEmpty());
        QVERIFY(!_ui->b_jnx_remove_marks->isEnabled());
        QVERIFY(_ui->b_jnx_add_mark_freq->isEnabled());
    }

    // One toolbox per mark in the store's order, showing where its mark is
    // as it moves; a mark removed takes its own toolbox along, and a full
    // store takes the add controls away until a mark goes.
    void toolboxesFollowTheMarks()
    {
        fillMarks(_store, _view, ZJNXMarksStore::MAX_MARKS);
        QCOMPARE(toolboxMarks(), storeMarks(_store));
        QVERIFY(!_ui->le_jnx_add_mark_freq->isEnabled());
        QVERIFY(!_ui->b_jnx_add_mark_freq->isEnabled());

        ZJNXMark* moved = _store->mark(4);
        JNXMarkToolbox* toolbox = _page->markToolboxes().at(4);
        _store->selectMark(moved);
        const double before = moved->moveStrategy()->getValue();
        QTest::keyClick(_view->viewport(), Qt::Key_Right);
        QVERIFY(moved->moveStrategy()->getValue() > before);
        QCOMPARE(toolboxEdit(toolbox)->text(), QString::number(moved->moveStrategy()->getValue(), 'f', 2));

        _store->removeMark(_store->mark(3), true);
        QCOMPARE(toolboxMarks(), storeMarks(_store));
        QVERIFY(toolboxMarks().contains(moved));
        QVERIFY(_ui->le_jnx_add_mark_freq->isEnabled());
        QVERIFY(_ui->b_jnx_add_mark_freq->isEnabled());
    }

    // Selecting another view lists that view's marks and retargets the
    // field to its x axis; selecting the first again brings its own back.
    void selectingAViewFollowsIt()
    {
        fillMarks(_store, _view, 3);
        ZJNXChartView* first = _view;
        ZJNXChartView* other = _fixture.selectOtherView();
        QVERIFY(other && other != first);
        showChart(other, EJNXChartType::DTF, EJNXDTFDomain::DISTANCE);
        ZJNXMarksStore* other_store = other->getMarksStore();
        QVERIFY(_page->markToolboxes().isEmpty());
        fillMarks(other_store, other, 1);
        QCOMPARE(toolboxMarks(), storeMarks(other_store));
        double start = 0.0;
        double stop = 0.0;
        other->getVisibleXRange(start, stop);
        QCOMPARE(_ui->le_jnx_add_mark_freq->text(), QString::number(start, 'f', 2));
        QCOMPARE(_ui->l_jnx_add_mark_units->text(), QStringLiteral("m"));

        first->selectView();
        QCOMPARE(toolboxMarks(), storeMarks(_store));
        first->getVisibleXRange(start, stop);
        QCOMPARE(_ui->le_jnx_add_mark_freq->text(), QString::number(start, 'f', 2));
        QCOMPARE(_ui->l_jnx_add_mark_units->text(), QStringLiteral("MHz"));
        TestSupport::typeMarkValue(_ui->le_jnx_add_mark_freq, QString::number((start + stop) / 2, 'f', 2));
        QCOMPARE(_store->count(), 4);
        QCOMPARE(other_store->count(), 1);
    }

    // While the data scan is in CW mode the page's menu button is off.
    void cwModeTurnsTheMenuButtonOff()
    {
        ZData::JNX::SJNXDataScan* ds = ZData::JNX::SJNXDataScan::instance();
        QVERIFY(_page->menuButton());
        QVERIFY(_page->menuButton()->isEnabled());
        ds->setUseCWMode(true);
        QVERIFY(!_page->menuButton()->isEnabled());
        ds->setUseCWMode(false);
        QVERIFY(_page->menuButton()->isEnabled());
        QVERIFY(TestSupport::JnxPagesFixture::pauseSweep());
    }
};

TESSALY_TEST_CLASS(TestPCJNXMarkers)
#include "tst_PCJNXMarkers.moc"
