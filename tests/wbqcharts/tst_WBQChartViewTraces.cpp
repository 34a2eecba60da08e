#include "charts/WBQ/WBQChartSeriesList.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "support/FakeWbqSweep.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/WbqChartViewsFixture.h"

#include <QDir>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::WBQChartSeriesList;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQTraces;

namespace {

ZData::WBQ::TrM::WBQTracesStore* store()
{
    return SWBQTraces::instance()->getTracesStore();
}

} // namespace

class TestWBQChartViewTraces : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(TestSupport::WbqChartViewsFixture::initManagers());
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->plugAndStart());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        _fixture->removeViews();
        store()->slotClearTraces();
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        range->setStop(ZCore::TFrequency(3e9), true);
        if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings())
            settings->remove(QStringLiteral("Charts"));
    }

    // Stored traces get a series each in the palette's translucent colours,
    // under the live series; a trace without points of the view's channel
    // takes no colour.
    void seriesFollowTheTracesStore()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QSignalSpy loaded(view, &ZWBQChartView::signalLoadedTrace);
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::S21));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QCOMPARE(loaded.count(), 3);
        QVERIFY(view->isSeriesIndexValid(3));
        QVERIFY(!view->isSeriesIndexValid(4));
        QCOMPARE(view->seriesAt(1)->pointsVector(), view->getLiveSeries()->pointsVector());
        QCOMPARE(view->seriesAt(2)->count(), 0);
        QVERIFY(!view->seriesAt(2)->chart());
        const QVector<QColor>& palette = WBQChartSeriesList::palette();
        QCOMPARE(view->seriesAt(1)->color(), palette.at(1));
        QCOMPARE(view->seriesAt(3)->color(), palette.at(2));
        QCOMPARE(view->getLiveSeries()->color(), palette.at(0));
        QCOMPARE(view->chart()->series().last(), view->getLiveSeries());
        QCOMPARE(view->minMaxIndicesList().size(), 4);
        QCOMPARE(view->chartPointAt(1, 5000), view->seriesAt(1)->at(999));
        QCOMPARE(view->chartPointAt(2, 3), QPointF(0.0, 0.0));

        view->setMarkSeriesIndex(3);
        QSignalSpy removed(view, &ZWBQChartView::signalRemovedTrace);
        store()->removeTrace(1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(view->getMarkSeriesIndex(), quint16(2));
        QCOMPARE(view->minMaxIndicesList().size(), 3);
        QCOMPARE(view->seriesAt(2)->color(), palette.at(2));
        QSignalSpy clearing(view, &ZWBQChartView::signalClearingTraces);
        store()->slotClearTraces();
        QCOMPARE(clearing.count(), 1);
        QVERIFY(!view->traceSeriesStore(0));
        QCOMPARE(view->getMarkSeriesIndex(), quint16(0));
    }

    void storedTraceUsesItsOwnStep_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<EWBQScanChannels>("channel");
        QTest::newRow("group delay") << EWBQChartType::GROUP_DELAY << EWBQScanChannels::S21;
        QTest::newRow("distance to fault") << EWBQChartType::DTF << EWBQScanChannels::S11;
    }
    // A trace of the 1 to 3 GHz sweep, shown after the sweep was narrowed to
    // 1 to 2 GHz: its group delay is still the through path's 1 ns, and its
    // DTF still spans the 250 ns of its own sweep.
    void storedTraceUsesItsOwnStep()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(EWBQScanChannels, channel);
        ZWBQChartView* view = _fixture->addView(1, channel, type);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        // The first range change after a restore keeps the restored DTF
        // window; the second one follows the sweep.
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        range->setStop(ZCore::TFrequency(2.5e9), true);
        range->setStop(ZCore::TFrequency(2e9), true);
        view->refreshTraceSeries();
        const QVector<QPointF> points = view->seriesAt(1)->pointsVector();
        if (type == EWBQChartType::GROUP_DELAY) {
            QCOMPARE(points.size(), 1000);
            for (const QPointF& point : points)
                QVERIFY2(qAbs(point.y() - 1.0) < 1e-3, qPrintable(QString::number(point.y())));
        } else {
            QCOMPARE(view->getChartConfig()->getDTFConfig()->getMaxRange(), 500.0);
            QCOMPARE(points.size(), 1024);
            QCOMPARE(points.last().x(), 250.0 / 1024 * 1023);
        }
    }

    // The view's "Traces" array holds the series of file traces only; on
    // restore, entries beyond the last series store are not read.
    void tracesArrayAndItsBound()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        const QString path = QDir(TestSupport::TestEnvironment::instance().homePath()).filePath(QStringLiteral("trace.s2p"));
        QVERIFY(SWBQTraces::instance()->saveTraceToFile(store()->getTrace(1), path));
        QVERIFY(store()->getTrace(1)->isLoadedFromFile());
        view->traceSeriesStore(1)->setSeriesVisible(EWBQScanChannels::S11, false);
        ZCore::MSettings::instance()->requestImmediateSave();
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("UL"));
        QCOMPARE(settings->beginReadArray(QStringLiteral("Traces")), 1);
        settings->setArrayIndex(0);
        settings->beginGroup(QStringLiteral("S11"));
        QCOMPARE(settings->value<bool>(QStringLiteral("is_visible"), true), false);
        settings->endGroup();
        // Two more entries than the view has file traces.
        for (unsigned int extra : {1u, 2u}) {
            settings->setArrayIndex(extra);
            settings->beginGroup(QStringLiteral("S11"));
            settings->setValue(QStringLiteral("is_visible"), true);
            settings->endGroup();
        }
        settings->endArray();
        settings->endGroup();
        settings->endGroup();

        view->restoreSettings();
        QCOMPARE(view->minMaxIndicesList().size(), 3);
        QVERIFY(!view->traceSeriesStore(0)->isSeriesVisible(EWBQScanChannels::S11));
        QVERIFY(view->traceSeriesStore(1)->isSeriesVisible(EWBQScanChannels::S11));

        store()->removeTrace(1);
        ZCore::MSettings::instance()->requestImmediateSave();
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("UL"));
        QVERIFY(!settings->contains(QStringLiteral("Traces")));
        settings->endGroup();
        settings->endGroup();
    }

    // Loaded again after an unload, the view follows the traces store once.
    void reloadedViewFollowsTheStoreOnce()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(view->unload());
        QVERIFY(view->load());
        view->restoreSettings();
        QSignalSpy loaded(view, &ZWBQChartView::signalLoadedTrace);
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QCOMPARE(loaded.count(), 1);
        QVERIFY(view->traceSeriesStore(0));
        QVERIFY(!view->traceSeriesStore(1));
    }

    // A trace loaded before the view restored its settings is drawn by the
    // restore.
    void traceBeforeRestoreIsDrawnByIt()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        view->slotTracesRestoringSettings();
        QSignalSpy loaded(view, &ZWBQChartView::signalLoadedTrace);
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!view->traceSeriesStore(0));
        view->restoreSettings();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(view->seriesAt(1)->count(), 1000);
    }
};

TESSALY_TEST_CLASS(TestWBQChartViewTraces)
#include "tst_WBQChartViewTraces.moc"
