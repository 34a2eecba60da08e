#include "WbqPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/WBQ/WBQChartTracesListEntry.h"
#include "ui/controllers/WBQ/PCWBQCharts.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsDTFPage.h"

#include "charts/WBQ/config/WBQConfigGridStep.h"

#include <QDoubleSpinBox>

#include <QComboBox>
#include <QTest>

using Controller::WBQ::PCWBQCharts;
using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::SWBQTraces;

namespace {

PCWBQCharts* chartsPage()
{
    for (Controller::Abstract::APgController* controller :
         UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses::VNA_WBQ)) {
        if (auto* page = qobject_cast<PCWBQCharts*>(controller))
            return page;
    }
    return nullptr;
}

QVector<EWBQChartType> comboTypes(const QComboBox* combo)
{
    QVector<EWBQChartType> types;
    for (int i = 0; i < combo->count(); ++i)
        types << static_cast<EWBQChartType>(combo->itemData(i).toUInt());
    return types;
}

ZData::WBQ::TrM::WBQTracesStore* store()
{
    return SWBQTraces::instance()->getTracesStore();
}

} // namespace

class TestPCWBQCharts : public QObject {
    Q_OBJECT

    TestSupport::WbqPagesFixture _fixture;
    PCWBQCharts* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    ZWBQChartView* _view = nullptr;

    // Picks a channel through the page's combo with the keyboard and waits
    // for the deferred change to land.
    bool chooseChannel(int index)
    {
        QComboBox* combo = _ui->comb_wbq_plots_scan_channel;
        combo->setFocus();
        QTest::keyClick(combo, index > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        return QTest::qWaitFor([combo] { return combo->isEnabled(); }, TestSupport::WbqPagesFixture::WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = chartsPage();
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        _fixture.window()->openNavPage(_page->pageIndex());
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void init()
    {
        _view = _fixture.selectOtherView();
        QVERIFY(_view);
        QCOMPARE(_fixture.window()->selectedChartView(), _view);
        if (_view->getScanChannel() != 1) {
            QVERIFY(chooseChannel(0));
            SWBQDataScan::instance()->setIsPaused(true, true);
        }
        QCOMPARE(_ui->comb_wbq_plots_scan_channel->currentText(), QStringLiteral("S11"));
    }

    void cleanup()
    {
        store()->slotClearTraces();
        SWBQDataScan::instance()->setIsPaused(true, true);
    }

    // While sweeping the change waits for the slice in flight with both
    // combos disabled; then the view measures S21 with its first type and
    // the type combo offers the S21 types alone.
    void switchingToS21LeavesOnlyS21ChartTypes()
    {
        QCOMPARE(comboTypes(_ui->comb_wbq_plots_type),
                 ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(1));
        SWBQDataScan::instance()->setIsPaused(false, true);
        QComboBox* combo = _ui->comb_wbq_plots_scan_channel;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(!combo->isEnabled());
        QVERIFY(!_ui->comb_wbq_plots_type->isEnabled());
        QVERIFY(QTest::qWaitFor([combo] { return combo->isEnabled(); }, TestSupport::WbqPagesFixture::WAIT_MS));

        QCOMPARE(_view->getScanChannel(), quint16(2));
        QCOMPARE(_view->getChartType(), EWBQChartType::LIN_PHASE);
        const QVector<EWBQChartType> s21 = {EWBQChartType::LIN_PHASE, EWBQChartType::UNWRAP_PHASE,
                                            EWBQChartType::LIN_MAG, EWBQChartType::LOG_MAG,
                                            EWBQChartType::GROUP_DELAY};
        QCOMPARE(comboTypes(_ui->comb_wbq_plots_type), s21);
        QCOMPARE(_ui->comb_wbq_plots_type->currentIndex(), 0);
        QVERIFY(_page->chartPage(EWBQChartType::LIN_PHASE)->isVisible());
        QVERIFY(!_page->chartPage(EWBQChartType::SMITH)->isVisible());
        QVERIFY(!SWBQDataScan::instance()->isPaused());
    }

    // Traces with no points on the view's channel have no entry, so entry
    // positions and store indexes differ; each removal must take the entry
    // of the trace removed and keep the others on their traces.
    void removingTraceKeepsEntriesOnTheirTraces()
    {
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(false, true, QStringLiteral("s21 only")));
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(true, true, QStringLiteral("first")));
        QVERIFY(TestSupport::WbqPagesFixture::addTrace(true, true, QStringLiteral("second")));
        QCOMPARE(_page->traceEntries().size(), 2);
        QCOMPARE(_page->traceEntries().at(0)->traceIndex(), 1);
        QCOMPARE(_page->traceEntries().at(1)->traceIndex(), 2);

        store()->removeTrace(1);
        QCOMPARE(_page->traceEntries().size(), 1);
        QCOMPARE(_page->traceEntries().at(0)->traceIndex(), 1);
        QCOMPARE(_page->traceEntries().at(0)->traceData(), store()->getTrace(1));

        store()->removeTrace(1);
        QVERIFY(_page->traceEntries().isEmpty());
        QCOMPARE(store()->getTracesCount(), 1);
    }

    void velocityFactorIsClamped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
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
        QCOMPARE(page->chartView(), _view);
        auto* edit = page->findChild<Ui::Components::ClampedLineEdit*>(QStringLiteral("le_dtf_vf"));
        QVERIFY(edit);
        edit->setText(typed);
        emit edit->returnPressed();
        const double factor = _view->getChartConfig()->getDTFConfig()->getVelocityFactor();
        QVERIFY2(qFuzzyCompare(factor, stored), qPrintable(QString::number(factor)));
        QCOMPARE(edit->text(), QString::number(stored, 'f', 2));
        _view->getChartConfig()->getDTFConfig()->setVelocityFactor(1.0);
    }

    void gridStepIsStoredInTheTypesScale_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("raw");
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
        step->setValue(0.5);
        config->setGridStepRaw(raw);
        _page->chartPage(type)->hide();
        _page->chartPage(type)->show();
        QCOMPARE(step->value(), 0.25);
    }
};

TESSALY_TEST_CLASS(TestPCWBQCharts)
#include "tst_PCWBQCharts.moc"
