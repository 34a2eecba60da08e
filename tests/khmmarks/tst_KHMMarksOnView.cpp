#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/AKHMMarkProcess.h"
#include "charts/KHM/AKHMMarkSource.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/KHM/ZKHMMarksTable.h"
#include "charts/KHM/mark_source/SKHMMarkSourceScan.h"
#include "charts/KHM/mark_source/SKHMMarkSourceTrace.h"
#include "charts/abstract/MarkAxisMath.h"
#include "configurator/ServicesSetup.h"
#include "core/common/modules/Generics.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/IKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "core/services/khm/trm/formats/KHMTracesFormatStratS11Text.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/ReadoutsShown.h"
#include "support/TestRegistry.h"

#include <QChart>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

#include <cmath>
#include <limits>
#include <memory>

using ZChart::KHM::EKHMMarkType;
using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMark;
using ZChart::KHM::ZKHMMarksStore;
using ZChart::KHM::ZKHMMarkState;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;

namespace {

ZData::KHM::TrM::KHMTracesStore* traces()
{
    return ZData::KHM::SKHMTraces::instance()->getTracesStore();
}

ZData::KHM::DS::KHMRangeSliced* firstRange()
{
    return ZData::KHM::SKHMDataScan::instance()->getRangeSliced(ZData::KHM::EKHMRangeNo::FIRST);
}

// n points evenly over start..stop MHz; level i is base - i / 10 dB unless
// a level is given for the point.
QVector<KHMScanPoint> spectrum(double start, double stop, int n, float base, const QHash<int, float>& levels = {})
{
    QVector<KHMScanPoint> points(n);
    for (int i = 0; i < n; ++i) {
        const double f = n > 1 ? start + i * (stop - start) / (n - 1) : start;
        points[i] = KHMScanPoint{float(f), levels.value(i, base - float(i) / 10.0f)};
    }
    return points;
}

// A stored trace with those points, added to the traces store.
void storeTrace(double start, double stop, int n, float base, const QHash<int, float>& levels = {})
{
    auto* trace = new KHMTraceData(ZCore::TFrequency(start, ZCore::TFrequency::MHz),
                                   ZCore::TFrequency(stop, ZCore::TFrequency::MHz), n);
    trace->getPoints() = spectrum(start, stop, n, base, levels);
    trace->makeMemoryName();
    QVERIFY(traces()->addTrace(trace));
}

// The data scan's holder curve, which the view writes back at every step.
class HolderCurve : public ZData::KHM::TrM::IKHMTraceSource {
public:
    bool rangeParams(ZData::KHM::EKHMRangeNo, ZData::KHM::TrM::TKHMRangeParams&) const override { return false; }
    void copyRangeData(ZData::KHM::EKHMRangeNo, QVector<KHMScanPoint>& out) const override { out.clear(); }
    QVector<KHMScanPoint> holderData() const override
    {
        return ZData::KHM::SKHMDataScan::instance()->getHolderData();
    }
};

QStringList labelsOf(const ZKHMMarksStore* store)
{
    QStringList labels;
    for (const ZKHMMark* mark : store->getMarks())
        labels << mark->getName();
    return labels;
}

QVector<quint16> seriesOf(const ZKHMMarksStore* store)
{
    QVector<quint16> series;
    for (const ZKHMMark* mark : store->getMarks())
        series << mark->getSeriesIndex();
    return series;
}

} // namespace

// Marks on a KHM view of range FIRST (100..200 MHz, 1000 points) and on
// stored traces, offscreen and without an instrument: the view draws what
// the test hands it.
class TestKHMMarksOnView : public QObject {
    Q_OBJECT

    std::unique_ptr<ZKHMChartView> _view;

    ZKHMMarksStore* store() const { return _view->getMarksStore(); }

    ZKHMMark* markOn(quint16 series_idx, double mhz)
    {
        _view->setMarkSeriesIndex(series_idx);
        return store()->createMark(mhz);
    }

    // The UL view, loaded and restored from the profile as the UI does.
    void newView()
    {
        _view.reset(new ZKHMChartView());
        _view->setChartArrange(0);
        _view->resize(640, 480);
        _view->show();
        _view->load();
        _view->restoreSettings();
    }

    // The UL view's marks in the profile; -1 when its marks are shown.
    static int storedHiddenMarks()
    {
        ZCore::ZSettings profile;
        if (!ZCore::MSettings::instance()->copyCurrentTo(profile))
            return -2;
        profile.beginGroup(QStringLiteral("Charts"));
        profile.beginGroup(QStringLiteral("UL"));
        if (profile.value<bool>(QStringLiteral("marks_visible"), true))
            return -1;
        return profile.value(QStringLiteral("Marks")).IsMap() ? int(profile.value(QStringLiteral("Marks")).size()) : 0;
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::MSettings::instance()->init());
        QVERIFY(ZCore::LM::TranslateRegistry::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        QVERIFY(firstRange());
    }

    void cleanupTestCase() { ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT); }

    void init()
    {
        firstRange()->setStart(ZCore::TFrequency(100.0, ZCore::TFrequency::MHz), true);
        firstRange()->setStop(ZCore::TFrequency(200.0, ZCore::TFrequency::MHz), true);
        firstRange()->applyScanLayout(0);
        QCOMPARE(firstRange()->getPointsCount(), quint16(1000));
        newView();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
        QVERIFY(store());
    }

    void cleanup()
    {
        _view->unload();
        _view.reset();
        traces()->clearTraces();
        if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings())
            settings->remove(QStringLiteral("Charts"));
    }

    // A 101-point trace over 100..200 MHz: a mark goes to the nearest
    // point, halves away from zero, and takes that point's frequency.
    void markLandsOnTheNearestPoint_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("index");
        QTest::newRow("150.004 MHz") << 150.004 << 50;
        QTest::newRow("150.5 MHz") << 150.5 << 51;
        QTest::newRow("below the trace") << 99.0 << 0;
        QTest::newRow("above the trace") << 250.0 << 100;
    }
    void markLandsOnTheNearestPoint()
    {
        QFETCH(double, target);
        QFETCH(int, index);
        storeTrace(100.0, 200.0, 101, -40.0f);
        ZKHMMark* mark = markOn(1, target);
        QVERIFY(mark);
        QCOMPARE(mark->getSeriesIndex(), quint16(1));
        QVERIFY(dynamic_cast<ZChart::KHM::MarkSource::SKHMMarkSourceTrace*>(mark->getSource()));
        QCOMPARE(mark->getState()->getPointIndex(), index);
        QCOMPARE(mark->getState()->getFreq().hz(), double(float(100.0 + index)) * 1e6);
        QCOMPARE(mark->getName(), QStringLiteral("M1"));
    }

    // A trace saved with a level not measured (nan) loads with all its
    // points; the chart leaves a gap there, as it does in the live scan,
    // and a mark on that point reads no data.
    void loadedLevelNotMeasuredIsAGap()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("gap.s1p");
        {
            KHMTraceData trace(ZCore::TFrequency(100.0, ZCore::TFrequency::MHz),
                               ZCore::TFrequency(200.0, ZCore::TFrequency::MHz), 101);
            trace.getPoints() = spectrum(100.0, 200.0, 101, -40.0f, {{50, std::numeric_limits<float>::quiet_NaN()}});
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            ZData::KHM::TrM::Formats::KHMTracesFormatStratS11Text().write(&trace, &file);
        }
        TestSupport::DialogSpy dialogs;
        QVERIFY(ZData::KHM::SKHMTraces::instance()->loadTraceFile(path));
        QCOMPARE(dialogs.count(), 0);
        const QtCharts::QXYSeries* series = _view->getSeries(1);
        QVERIFY(series);
        QCOMPARE(series->count(), 101);
        QVERIFY2(std::isnan(series->at(50).y()), qPrintable(QString::number(series->at(50).y())));
        QVERIFY(std::isfinite(series->at(49).y()) && std::isfinite(series->at(51).y()));

        ZKHMMark* mark = markOn(1, 150.0);
        QVERIFY(mark);
        QCOMPARE(mark->getState()->getPointIndex(), 50);
        QCOMPARE(mark->getReadout(), QStringLiteral("No data."));
    }

    void eleventhMarkIsRefused()
    {
        QSignalSpy created(store(), &ZKHMMarksStore::signalCreated);
        QSignalSpy full(store(), &ZKHMMarksStore::signalBecameFull);
        for (int i = 0; i < 10; ++i)
            QVERIFY(markOn(0, 100.0 + 10.0 * i));
        QCOMPARE(created.count(), 10);
        QCOMPARE(created.last().first().toInt(), 9);
        QCOMPARE(full.count(), 1);
        TestSupport::LogCapture log;
        QCOMPARE(markOn(0, 150.004), static_cast<ZKHMMark*>(nullptr));
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("ZKHMMarksStore >> tried to create mark by target value [150.00], but "
                                            "repo is full")));
        QCOMPARE(store()->count(), 10);
        QCOMPARE(created.count(), 10);
        QCOMPARE(store()->getMark(9)->getName(), QStringLiteral("M10"));
        QCOMPARE(store()->getMark(9)->getState()->getDefaultOutlineColor(), ZKHMMarksStore::palette().at(9));
    }

    // Five marks: removing M3 relabels the later ones and selects M2; the
    // removed reference leaves no mark pointing at it, even after it was
    // turned into a delta mark, and the delta marks read no data.
    void removalRenumbersAndDropsTheReference()
    {
        for (int i = 0; i < 5; ++i)
            markOn(0, 110.0 + 20.0 * i);
        ZKHMMark* second = store()->getMark(1);
        store()->removeMark(store()->getMark(2), true);
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "M2", "M3", "M4"}));
        QCOMPARE(store()->getSelectedMark(), second);
        QCOMPARE(store()->getMark(3)->getState()->getDefaultOutlineColor(), ZKHMMarksStore::palette().at(4));

        ZKHMMark* reference = store()->getMark(1);
        store()->setRefMark(reference, true);
        store()->setDeltaMode(reference, true);
        store()->setDeltaMode(store()->getMark(3), true);
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "D1", "M3", "D2"}));
        QSignalSpy removed_ref(store(), &ZKHMMarksStore::signalRemovedRefMark);
        store()->removeMark(reference, true);
        QCOMPARE(removed_ref.count(), 1);
        for (const ZKHMMark* mark : store()->getMarks())
            QCOMPARE(mark->getState()->getReferenceMark(), static_cast<ZKHMMark*>(nullptr));
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "M2", "D1"}));
        QCOMPARE(store()->getMark(2)->getReadout(), QStringLiteral("No data."));
        _view->getMarksTable()->updateAutoMarks();

        // The only mark goes: empty, and no reference signal.
        while (store()->count() > 1)
            store()->removeMark(store()->getMark(0), true);
        store()->setRefMark(store()->getMark(0), true);
        QSignalSpy removing(store(), &ZKHMMarksStore::signalRemoving);
        QSignalSpy empty(store(), &ZKHMMarksStore::signalBecameEmpty);
        store()->removeMark(store()->getMark(0), true);
        QCOMPARE(removing.count(), 1);
        QCOMPARE(removing.first().first().toInt(), 0);
        QCOMPARE(empty.count(), 1);
        QCOMPARE(removed_ref.count(), 1);
    }

    // Three stored traces and a mark on each series: removing trace 1
    // removes the marks of its series only, the mark below keeps its
    // trace, the one above follows its trace down, the live one stays.
    void traceRemovalMovesOnlyHigherMarks()
    {
        for (float base : {-30.0f, -50.0f, -70.0f})
            storeTrace(100.0, 200.0, 101, base);
        ZKHMMark* live = markOn(0, 120.0);
        ZKHMMark* on_first = markOn(1, 130.0);
        markOn(2, 140.0);
        ZKHMMark* on_third = markOn(3, 150.0);
        const int live_index = live->getState()->getPointIndex();
        QCOMPARE(seriesOf(store()), (QVector<quint16>{0, 1, 2, 3}));
        traces()->removeTrace(1);
        QCOMPARE(store()->count(), 3);
        QCOMPARE(store()->getMarks(), (QVector<ZKHMMark*>{live, on_first, on_third}));
        QCOMPARE(seriesOf(store()), (QVector<quint16>{0, 1, 2}));
        QCOMPARE(live->getState()->getPointIndex(), live_index);
        QCOMPARE(on_first->getState()->getPointIndex(), 30);
        QCOMPARE(on_first->getSource()->scanPointAt(30).level, -30.0f - 3.0f);
        QCOMPARE(on_third->getState()->getPointIndex(), 50);
        QCOMPARE(on_third->getSource()->scanPointAt(50).level, -70.0f - 5.0f);
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "M2", "M3"}));
    }

    // Switched off and on as arrangements change, the view's store still
    // hears one removal once: marks above move down one series, no more.
    void offOnCyclesMoveMarksOnce()
    {
        for (float base : {-30.0f, -50.0f, -70.0f})
            storeTrace(100.0, 200.0, 101, base);
        markOn(0, 120.0);
        markOn(2, 140.0);
        markOn(3, 150.0);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(_view->switchOff());
            QVERIFY(_view->switchOn());
        }
        QSignalSpy removing(store(), &ZKHMMarksStore::signalRemoving);
        traces()->removeTrace(0);
        QCOMPARE(removing.count(), 0);
        QCOMPARE(seriesOf(store()), (QVector<quint16>{0, 1, 2}));
        QCOMPARE(store()->getMark(2)->getSource()->scanPointAt(50).level, -70.0f - 5.0f);
        traces()->removeTrace(0);
        QCOMPARE(removing.count(), 1);
        QCOMPARE(seriesOf(store()), (QVector<quint16>{0, 1}));
    }

    // A mark whose store did not hear the removal still reads nothing of
    // the deleted trace.
    void traceSourceDoesNotOutliveItsTrace()
    {
        storeTrace(100.0, 200.0, 101, -40.0f);
        ZKHMMark* mark = markOn(1, 150.0);
        QCOMPARE(mark->getSource()->pointCount(), 101);
        QObject::disconnect(traces(), nullptr, store(), nullptr);
        QObject::disconnect(_view.get(), nullptr, store(), nullptr);
        traces()->removeTrace(0);
        QCOMPARE(mark->getSeriesIndex(), quint16(1));
        QCOMPARE(mark->getSource()->pointCount(), 0);
        QVERIFY(!mark->getSource()->hasPoint(50));
        QCOMPARE(mark->getReadout(), QStringLiteral("No data."));
        mark->getMove()->moveBySteps(0);
        QCOMPARE(mark->getState()->getPointIndex(), 0);
    }

    // A stored trace holder keeps no points of its own: a mark on its entry
    // reads the held curve, count and points alike, whether it was put there
    // as on a trace or as on the "Holder" series.
    void markOnTheStoredHolderReadsTheHeldCurve_data()
    {
        QTest::addColumn<QString>("series_name");
        QTest::newRow("as a trace") << QString();
        QTest::newRow("as the holder") << QStringLiteral("Holder");
    }
    void markOnTheStoredHolderReadsTheHeldCurve()
    {
        QFETCH(QString, series_name);
        storeTrace(100.0, 200.0, 101, -40.0f);
        _view->holdMinimum(spectrum(100.0, 200.0, 201, -50.0f));
        _view->holdMinimum(spectrum(100.0, 200.0, 201, -20.0f, {{40, -99.0f}}));
        static const HolderCurve curve;
        auto* holder = new ZData::KHM::TrM::KHMTraceHolderData(ZCore::TFrequency(100.0, ZCore::TFrequency::MHz),
                                                               ZCore::TFrequency(200.0, ZCore::TFrequency::MHz),
                                                               201, &curve);
        QCOMPARE(holder->refreshPoints().size(), 201);
        traces()->addTraceHolder(holder);
        QCOMPARE(traces()->getTracesCount(), 2);
        QVERIFY(holder->getPoints().isEmpty());
        // The next holder step draws the held curve again.
        _view->holdMinimum(spectrum(100.0, 200.0, 201, -20.0f));
        _view->setMarkSeriesName(series_name);
        ZKHMMark* mark = markOn(2, 120.0);
        QCOMPARE(mark->getSeriesIndex(), quint16(2));
        const ZChart::KHM::AKHMMarkSource* source = mark->getSource();
        QCOMPARE(source->pointCount(), 201);
        QCOMPARE(mark->getState()->getPointIndex(), 40);
        QCOMPARE(source->scanPointAt(40).level, -99.0f);
        QCOMPARE(source->scanPointAt(41).level, -50.0f - 4.1f);
        QCOMPARE(source->startValue(), 100.0);
        QCOMPARE(source->stopValue(), 200.0);
        QCOMPARE(mark->getPos().y(), -99.0);
        QVERIFY(mark->getReadout() != QStringLiteral("No data."));
    }

    // The series chosen for new marks has gone: the new mark is refused the
    // series, says so, and sits on the live scan instead of on no source.
    void refusedSeriesFallsBackToTheLiveScan()
    {
        TestSupport::LogCapture log;
        ZKHMMark* mark = markOn(4, 150.0);
        QVERIFY(mark);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral(">> failed to set series idx: 4")));
        QCOMPARE(mark->getSeriesIndex(), quint16(0));
        QVERIFY(dynamic_cast<ZChart::KHM::MarkSource::SKHMMarkSourceScan*>(mark->getSource()));
        QCOMPARE(mark->getSource()->pointCount(), int(firstRange()->getPointsCount()));
        QCOMPARE(mark->getState()->getPointIndex(),
                 ZChart::MarkAxisMath::freqValueToIndex(150.0, 100.0, 200.0, firstRange()->getPointsCount()));
        QCOMPARE(mark->getReadout(), QStringLiteral("No data."));
    }

    // On a drawn scan: a double click puts a mark on the nearest point, a
    // press selects a mark, the arrow keys move a movable one, a min mark
    // ignores them, and Delete removes the selected mark.
    void pointerAndKeys()
    {
        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -30.0f));
        const auto viewPosOf = [this](int point_idx) {
            QtCharts::QChart* chart = _view->chart();
            const QPointF value = _view->getSeriesPoint(0, point_idx);
            return _view->mapFromScene(chart->mapToScene(chart->mapToPosition(value, _view->getLiveSeries())));
        };
        QTest::mouseDClick(_view->viewport(), Qt::LeftButton, Qt::NoModifier, viewPosOf(250));
        QTest::mouseDClick(_view->viewport(), Qt::LeftButton, Qt::NoModifier, viewPosOf(700));
        QCOMPARE(store()->count(), 2);
        ZKHMMark* first = store()->getMark(0);
        ZKHMMark* second = store()->getMark(1);
        // A pixel spans about two of the 1000 points.
        QVERIFY2(qAbs(first->getState()->getPointIndex() - 250) <= 2,
                 qPrintable(QString::number(first->getState()->getPointIndex())));
        QCOMPARE(first->getPos(), _view->getSeriesPoint(0, first->getState()->getPointIndex()));
        QCOMPARE(store()->getSelectedMark(), second);
        QTest::mouseDClick(_view->viewport(), Qt::RightButton, Qt::NoModifier, viewPosOf(500));
        QCOMPARE(store()->count(), 2);

        const QPoint grip = _view->mapFromScene(first->scenePos() + QPointF(0.0, -8.0));
        QTest::mouseClick(_view->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
        QCOMPARE(store()->getSelectedMark(), first);
        const int index = first->getState()->getPointIndex();
        QTest::keyClick(_view->viewport(), Qt::Key_Right);
        QTest::keyClick(_view->viewport(), Qt::Key_Right);
        QTest::keyClick(_view->viewport(), Qt::Key_Left);
        QCOMPARE(first->getState()->getPointIndex(), index + 1);
        QCOMPARE(first->getPos(), _view->getLiveSeries()->at(index + 1));

        first->setType(EKHMMarkType::MIN_VALUE);
        const int lowest = first->getState()->getPointIndex();
        QCOMPARE(lowest, _view->getMinMaxIndices().at(0).first);
        QVERIFY(!first->hasCursor());
        QTest::keyClick(_view->viewport(), Qt::Key_Right);
        QCOMPARE(first->getState()->getPointIndex(), lowest);
        QTest::keyClick(_view->viewport(), Qt::Key_Delete);
        QCOMPARE(store()->getMarks(), QVector<ZKHMMark*>{second});
        QCOMPARE(second->getName(), QStringLiteral("M1"));
        QCOMPARE(store()->getSelectedMark(), second);
    }

    // M1, R and D1 written to the view's "Marks" array come back on the same
    // frequencies at the first scan drawn after the restore.
    void marksComeBackAfterTheFirstScan()
    {
        // The first scan restores the profile's marks, as in the application;
        // marks made before it would give way to them.
        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -60.0f));
        storeTrace(100.0, 200.0, 101, -40.0f);
        ZKHMMark* first = markOn(0, 110.0);
        ZKHMMark* reference = markOn(1, 137.2);
        ZKHMMark* delta = markOn(0, 181.0);
        store()->setRefMark(reference, true);
        store()->setDeltaMode(delta, true);
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "R", "D1"}));
        QVector<quint64> saved_hz;
        for (const ZKHMMark* mark : {first, reference, delta})
            saved_hz << quint64(mark->getState()->getFreq().hz());
        _view->saveSettings();
        {
            ZCore::ZSettings profile;
            QVERIFY(ZCore::MSettings::instance()->copyCurrentTo(profile));
            profile.beginGroup(QStringLiteral("Charts"));
            profile.beginGroup(QStringLiteral("UL"));
            QCOMPARE(profile.value<bool>(QStringLiteral("marks_visible"), false), true);
            QCOMPARE(profile.value<int>(QStringLiteral("marks_freq_decimal_precision"), 0), 2);
            QCOMPARE(profile.value<int>(QStringLiteral("marks_table_font_size"), 0), 9);
            QCOMPARE(profile.beginReadArray(QStringLiteral("Marks")), 3);
            profile.setArrayIndex(1);
            QCOMPARE(profile.value<quint64>(QStringLiteral("freq"), 0), saved_hz.at(1));
            QCOMPARE(profile.value<int>(QStringLiteral("mod_type"), -2), 0);
            QCOMPARE(profile.value<int>(QStringLiteral("series_index"), -2), 1);
            QVERIFY(!profile.contains(QStringLiteral("custom_default_outline_color")));
            profile.endArray();
        }
        store()->clearMarks();
        _view->restoreSettings();
        QVERIFY(store()->isEmpty());
        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -60.0f));
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "R", "D1"}));
        QCOMPARE(seriesOf(store()), (QVector<quint16>{0, 1, 0}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(quint64(store()->getMark(i)->getState()->getFreq().hz()), saved_hz.at(i));
        QCOMPARE(store()->getMark(0)->getState()->getReferenceMark(), store()->getMark(1));
        QCOMPARE(store()->getSelectedMark(), store()->getMark(2));
        // A later scan does not restore them again.
        store()->removeMark(store()->getMark(0), true);
        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -61.0f));
        QCOMPARE(store()->count(), 2);
    }

    // A view made again restores its marks at its first drawn scan: a save
    // before that (the window closed before the first sweep, a view the
    // arrangement hides) keeps the profile's marks and their visibility, the
    // scan brings them back, and a store emptied after that saves no marks.
    void unrestoredMarksStayInTheProfile()
    {
        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -60.0f));
        markOn(0, 110.0);
        markOn(0, 150.0);
        store()->setMarksVisible(false);
        _view->saveSettings();
        QCOMPARE(storedHiddenMarks(), 2);

        _view->unload();
        newView();
        QVERIFY(store()->isEmpty());
        _view->saveSettings();
        QCOMPARE(storedHiddenMarks(), 2);

        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -60.0f));
        QCOMPARE(labelsOf(store()), (QStringList{"M1", "M2"}));
        QVERIFY(!store()->isVisible());
        store()->clearMarks();
        _view->saveSettings();
        QCOMPARE(storedHiddenMarks(), 0);
    }

    // The table lists every mark's name and frequency in 23 characters, its
    // read-out and a blank line between marks, none after the last; a min
    // mark on a stored trace sits on its first lowest point.
    void tableListsTheMarks()
    {
        storeTrace(100.0, 200.0, 101, -40.0f, {{20, -90.0f}, {70, -90.0f}});
        ZKHMMark* live = markOn(0, 150.0);
        ZKHMMark* lowest = markOn(1, 160.0);
        lowest->setType(EKHMMarkType::MIN_VALUE);
        QCOMPARE(lowest->getState()->getPointIndex(), 20);
        store()->setRefMark(live, true);
        store()->setDeltaMode(lowest, true);
        _view->getMarksTable()->updateAutoMarks();
        const double live_mhz = live->getState()->getFreq().mhz();
        const double offset = 120.0 - live_mhz;
        using ZCore::UtilityModules::Generics::justified;
        const QString expected = justified(QStringLiteral("R"), QString::number(live_mhz, 'f', 2),
                                           QStringLiteral(" MHz"), QLatin1Char(' '), 23)
            + QLatin1Char('\n') + live->getReadout() + QStringLiteral("\n\n")
            + justified(QStringLiteral("D1"), QString::asprintf("%+.2f", offset), QStringLiteral(" MHz"),
                        QLatin1Char(' '), 23)
            + QLatin1Char('\n') + lowest->getReadout();
        QCOMPARE(_view->getMarksTable()->label()->text(), expected);
        QVERIFY(_view->getMarksTable()->isVisible());
        store()->clearMarks();
        QVERIFY(!_view->getMarksTable()->isVisible());
    }

    // Views of a 1024x600 window down to four columns with the waterfall on
    // (the same at scale 2), and four rows at scale 2: three marks'
    // read-outs show each line whole or end it in a visible elision mark,
    // never cut to a shorter number nor through its glyphs at the panel's
    // foot, and
    // the fit to the plot costs the same few layouts for any size kept in
    // the profile.
    void readoutsShowWholeOrMarked_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("waterfall");
        QTest::addColumn<int>("font_size");
        QTest::newRow("a quarter") << QSize(297, 247) << false << 9;
        QTest::newRow("one of three columns") << QSize(196, 498) << false << 9;
        QTest::newRow("one of four columns") << QSize(146, 498) << false << 9;
        QTest::newRow("one of four columns, waterfall") << QSize(146, 498) << true << 9;
        QTest::newRow("one of four columns, waterfall, largest font") << QSize(146, 498) << true << 65535;
        QTest::newRow("single view, largest font") << QSize(900, 520) << false << 65535;
        QTest::newRow("one of four rows at scale 2") << QSize(700, 110) << false << 9;
        QTest::newRow("one of four rows at scale 2, waterfall") << QSize(700, 110) << true << 9;
    }
    void readoutsShowWholeOrMarked()
    {
        QFETCH(QSize, size);
        QFETCH(bool, waterfall);
        QFETCH(int, font_size);
        _view->resize(size);
        const QVector<KHMScanPoint> scan = spectrum(100.0, 200.0, 1000, -30.0f);
        _view->drawLiveSeries(scan);
        if (waterfall) {
            _view->setWaterfallEnabled(1);
            _view->drawWaterfallRow(scan, 1);
        }
        ZChart::KHM::ZKHMMarksTable* table = _view->getMarksTable();
        {
            ZCore::ZSettings settings;
            settings.setValue(QStringLiteral("marks_table_font_size"), QString::number(font_size));
            table->restoreSettings(settings);
        }
        storeTrace(100.0, 200.0, 101, -30.0f);
        for (double mhz : {100.2, 134.33, 187.5})
            QVERIFY(markOn(1, mhz));
        table->updateAutoMarks();
        QVERIFY(!table->isHidden());
        QVERIFY2(table->lastFitLayouts() >= 1 && table->lastFitLayouts() <= table->MAX_FIT_LAYOUTS,
                 qPrintable(QString::number(table->lastFitLayouts())));
        QString full;
        for (const ZKHMMark* mark : store()->getMarks())
            full += mark->getProcess()->tableLine();
        QCOMPARE(table->readouts(), full.trimmed());
        const QString misshown = TestSupport::misshownReadouts(table, full.trimmed());
        QVERIFY2(misshown.isEmpty(), qPrintable(misshown));
    }

    // The markers page's frequency fields have two decimals: a stored
    // precision above them would widen the marks table over the chart.
    void storedPrecisionIsWhatThePageOffers_data()
    {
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
        ZCore::ZSettings settings;
        settings.setValue(QStringLiteral("marks_freq_decimal_precision"), quint16(stored));
        TestSupport::LogCapture log;
        store()->restoreSettings(settings);
        QCOMPARE(int(store()->getFreqDecimalPrecision()), precision);
        QCOMPARE(log.count(QStringLiteral("marks_freq_decimal_precision")), warned);
    }
};

TESSALY_TEST_CLASS(TestKHMMarksOnView)
#include "tst_KHMMarksOnView.moc"
