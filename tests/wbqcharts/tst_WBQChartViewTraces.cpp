#include "charts/WBQ/WBQChartSeriesList.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS21Text.h"
#include "support/DialogSpy.h"
#include "support/FakeWbqSweep.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/WbqChartViewsFixture.h"

#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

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

// Writes a two-port trace of 101 points over 1000 .. 1100 MHz: S11 a plain
// 0.2, S21 a 20 ns delay at -6 dB, except at point bad (if any) where S21 is
// the value given.
bool writeDelayTrace(const QString& path, int bad, std::complex<float> bad_value)
{
    const int n = 101;
    ZData::WBQ::TrM::WBQTraceData trace(1000e6, 1100e6, n);
    trace.setChannels(2);
    for (int k = 0; k < n; ++k) {
        const double hz = 1000e6 + 1e6 * k;
        const std::complex<double> s21 = std::polar(0.5, -2.0 * M_PI * hz * 20e-9);
        trace.getChannelData(1).append(ZData::TScanPoint{quint64(hz), {0.2f, 0.0f}});
        trace.getChannelData(2).append(ZData::TScanPoint{
            quint64(hz), k == bad ? bad_value : std::complex<float>(float(s21.real()), float(s21.imag()))});
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ZData::WBQ::TrM::Formats::WBQTracesFormatStratS21Text().write(&trace, &file);
    return true;
}

} // namespace

class TestWBQChartViewTraces : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        _fixture->resetViews();
        store()->slotClearTraces();
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        range->setStop(ZCore::TFrequency(3e9), true);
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
        QVERIFY(!view->seriesAt(2));
        QVERIFY(!view->traceSeriesStore(1)->series(EWBQScanChannels::S11)->chart());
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

    void sixTracesTakeThePalette_data()
    {
        QTest::addColumn<QVector<EWBQScanChannels>>("channels");
        QTest::addColumn<QVector<int>>("entries");
        const EWBQScanChannels both = EWBQScanChannels::BOTH;
        QTest::newRow("all on S11") << QVector<EWBQScanChannels>{both, both, both, both, both, both}
                                    << QVector<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("third only S21") << QVector<EWBQScanChannels>{both, both, EWBQScanChannels::S21, both, both, both}
                                        << QVector<int>{1, 2, 0, 3, 4, 5};
    }
    // On an S11 view the series of the traces with S11 points take palette
    // entries 1 up in list order, a trace of S21 alone takes none, and a
    // removal moves the later ones down an entry.
    void sixTracesTakeThePalette()
    {
        QFETCH(QVector<EWBQScanChannels>, channels);
        QFETCH(QVector<int>, entries);
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZWBQChartView* s21_view = _fixture->addView(1, EWBQScanChannels::S21, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        for (EWBQScanChannels channel : channels)
            QVERIFY(SWBQTraces::instance()->saveScanToMemory(channel));
        QVERIFY(view->traceSeriesStore(5));
        const QVector<QColor>& palette = WBQChartSeriesList::palette();
        auto colorOf = [view](int trace) {
            return view->traceSeriesStore(trace)->seriesColor(EWBQScanChannels::S11);
        };
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i) == 0) {
                QVERIFY(!view->seriesAt(quint16(i + 1)));
                QVERIFY(!palette.contains(colorOf(i)));
            } else {
                QCOMPARE(view->seriesAt(quint16(i + 1))->color(), palette.at(entries.at(i)));
            }
        }
        QCOMPARE(view->getLiveSeries()->color(), palette.at(0));
        QCOMPARE(view->chart()->series().last(), view->getLiveSeries());
        // Every trace holds S21 points: all six take an entry there.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(s21_view->seriesAt(quint16(i + 1))->color(), palette.at(i + 1));

        store()->removeTrace(0);
        for (int i = 0; i < 5; ++i) {
            const int entry = entries.at(i + 1);
            if (entry != 0)
                QCOMPARE(colorOf(i), palette.at(entry - 1));
        }
    }

    // Index beyond the traces, and a trace without the view's channel:
    // no series, and the look-ups built on it give nothing.
    void seriesLookupsOutsideTheTraces()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZWBQChartView* s21_view = _fixture->addView(1, EWBQScanChannels::S21, EWBQChartType::SMITH);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::S21));
        {
            TestSupport::LogCapture log;
            QVERIFY(!view->seriesAt(3));
            QVERIFY(log.contains(QtWarningMsg, QStringLiteral("Z_ASSERT")));
        }
        QVERIFY(view->isSeriesIndexValid(2));
        QVERIFY(!view->seriesAt(2));
        QCOMPARE(view->chartPointAt(2, 10), QPointF(0.0, 0.0));
        QCOMPARE(view->pointFrequencyMHz(2, 10), 0.0);
        QVERIFY(!view->traceSeriesStore(1)->series(EWBQScanChannels::BOTH));
        QVERIFY(view->traceSeriesStore(1)->isSeriesEmpty(EWBQScanChannels::BOTH));

        // On an S21 view the trace has its series and its frequencies, also
        // where x is not the frequency.
        QCOMPARE(s21_view->seriesAt(2)->count(), 1000);
        QCOMPARE(s21_view->pointFrequencyMHz(2, -1), 1000.0);
        QCOMPARE(s21_view->pointFrequencyMHz(2, 5000), 3000.0);
        QCOMPARE(s21_view->pointFrequencyMHz(0, 5000), 3000.0);
        QCOMPARE(view->pointFrequencyMHz(1, 0), 1000.0);
        // Switched to S21, the view draws the trace's S21 series.
        view->setScanChannel(EWBQScanChannels::S21);
        QCOMPARE(view->seriesAt(2)->pointsVector().size(), 1000);
        QVERIFY(view->seriesAt(2)->chart());
    }

    // Hiding the traces hides the series of the view's channel on every
    // store, each announcing it.
    void tracesVisibility()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QSignalSpy visibility(view->traceSeriesStore(1), &ZChart::WBQ::WBQTraceSeriesStore::signalChangedSeriesVisibility);
        view->setTracesVisible(false);
        QCOMPARE(visibility.count(), 1);
        QCOMPARE(visibility.first().first().value<EWBQScanChannels>(), EWBQScanChannels::S11);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!view->seriesAt(quint16(i + 1))->isVisible());
            QVERIFY(view->traceSeriesStore(i)->isSeriesVisible(EWBQScanChannels::S21));
        }
        QVERIFY(view->getLiveSeries()->isVisible());
        view->setTracesVisible(true);
        QVERIFY(view->seriesAt(1)->isVisible());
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
    // DTF still spans the 249.75 ns of its own sweep.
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
            QCOMPARE(view->getChartConfig()->getDTFConfig()->getMaxRange(), 499.5);
            QCOMPARE(points.size(), 1024);
            QCOMPARE(points.last().x(), 249.75 / 1024 * 1023);
        }
    }

    void loadedValueNotMeasuredIsAGap_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QVector<int>>("gaps"); // offsets from the point
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const struct {
            const char* name;
            EWBQChartType type;
            QVector<int> gaps;
        } charts[] = {
            {"log magnitude", EWBQChartType::LOG_MAG, {0}},
            {"phase", EWBQChartType::LIN_PHASE, {0}},
            {"unwrapped phase", EWBQChartType::UNWRAP_PHASE, {0}},
            // Each delay is the difference with the next point.
            {"group delay", EWBQChartType::GROUP_DELAY, {-1, 0}},
        };
        for (const auto& chart : charts) {
            QTest::addRow("%s, inf 0.5", chart.name)
                << chart.type << inf << 0.5f << QByteArray("inf\t0.500000") << chart.gaps;
            QTest::addRow("%s, 0.25 -inf", chart.name)
                << chart.type << 0.25f << -inf << QByteArray("0.250000\t-inf") << chart.gaps;
            QTest::addRow("%s, nan nan", chart.name)
                << chart.type << nan << nan << QByteArray("nan\tnan") << chart.gaps;
        }
    }
    // A trace file with an S21 value not measured, as the writer writes it:
    // the chart leaves a gap there, every other point reads as in the same
    // trace measured throughout (the unwrapping goes on across the gap),
    // and a mark on the point reads no data.
    void loadedValueNotMeasuredIsAGap()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(float, re);
        QFETCH(float, im);
        QFETCH(QByteArray, written);
        QFETCH(QVector<int>, gaps);
        // Its true phase, 144 degrees, is far from what atan2 makes of
        // either infinite value (0 and -90 degrees).
        const int bad = 30;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString gap_path = dir.filePath(QStringLiteral("gap.s2p"));
        const QString whole_path = dir.filePath(QStringLiteral("whole.s2p"));
        QVERIFY(writeDelayTrace(gap_path, bad, {re, im}));
        QVERIFY(writeDelayTrace(whole_path, -1, {}));
        {
            QFile file(gap_path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY2(text.contains("1030000000\t0.200000\t0.000000\t" + written), text.constData());
        }

        ZWBQChartView* view = _fixture->addView(1, EWBQScanChannels::S21, type);
        TestSupport::DialogSpy dialogs;
        QVERIFY(SWBQTraces::instance()->readTraceFile(gap_path));
        QVERIFY(SWBQTraces::instance()->readTraceFile(whole_path));
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(view->seriesAt(1) && view->seriesAt(2));
        const QVector<QPointF> points = view->seriesAt(1)->pointsVector();
        const QVector<QPointF> whole = view->seriesAt(2)->pointsVector();
        QCOMPARE(points.size(), 101);
        QCOMPARE(whole.size(), 101);
        for (int k = 0; k < points.size(); ++k) {
            const QString at = QStringLiteral("point %1: %2, measured %3").arg(k).arg(points[k].y()).arg(whole[k].y());
            QVERIFY2(std::isfinite(whole[k].y()), qPrintable(at));
            if (gaps.contains(k - bad)) {
                QVERIFY2(std::isnan(points[k].y()), qPrintable(at));
                continue;
            }
            QCOMPARE(points[k].x(), whole[k].x());
            QVERIFY2(std::fabs(points[k].y() - whole[k].y()) <= 1e-9 * std::max(1.0, std::fabs(whole[k].y())),
                     qPrintable(at));
        }

        view->setMarkSeriesIndex(1);
        ZChart::WBQ::ZWBQMark* mark = view->getMarksStore()->createMark(view->pointFrequencyMHz(1, bad), false);
        QVERIFY(mark);
        QCOMPARE(mark->state()->getFreqPointIndex(), bad);
        QCOMPARE(mark->readoutText(), ZChart::WBQ::WBQDataMarkProcessor::noDataText());
        // A measured point beside it still has its reading.
        mark = view->getMarksStore()->createMark(view->pointFrequencyMHz(1, bad + 2), false);
        QVERIFY(mark);
        QCOMPARE(mark->state()->getFreqPointIndex(), bad + 2);
        QVERIFY2(mark->readoutText() != ZChart::WBQ::WBQDataMarkProcessor::noDataText(),
                 qPrintable(mark->readoutText()));
    }

    // The view's "Traces" array holds the series of file traces only; on
    // restore, entries beyond the last series store are not read.
    void tracesArrayAndItsBound()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        // The view sweeps S11 only: a file of that channel.
        const QString path = QDir(TestSupport::TestEnvironment::instance().homePath()).filePath(QStringLiteral("trace.s1p"));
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
