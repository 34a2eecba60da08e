/*
 * Feeds one view with hand-made scans and with sweeps of the fake instrument, and checks what its
 * holder, its waterfall and its stored traces then show. The view is 534 by 400 pixels with a live
 * curve of 1000 points, and many expected numbers rest on that. Holder mode, stored traces,
 * generator and calibration belong to singletons that outlive a slot, so slots put them back and
 * often sweep once more to refill the live curve. Held levels exist in three places, the drawn
 * series, the view's points and the data scan, and have to agree in all of them.
 */
#include "charts/KHM/KHMTraceSeriesStore.h"
#include "charts/KHM/KHMWaterfall.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/KhmChartViewsFixture.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QChart>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

using ZChart::KHM::ZKHMChartView;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::SKHMTraces;
using ZData::KHM::DS::KHMScanPoint;

namespace {

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

SKHMTraces* traces()
{
    return SKHMTraces::instance();
}

// Places the levels 1 MHz apart from 100 MHz on: scan({-50, -60}) gives -50 at 100 MHz and -60 at
// 101 MHz.
QVector<KHMScanPoint> scan(const QVector<float>& levels)
{
    QVector<KHMScanPoint> points;
    for (int i = 0; i < levels.size(); ++i)
        points.append({100.0f + float(i), levels.at(i)});
    return points;
}

// Returns doubles, as levels() does, so that a drawn series and a list of scan points can be
// compared with the same expected values. Widening a float to double is exact and adds no rounding
// of its own.
QVector<double> ys(const QVector<QPointF>& points)
{
    QVector<double> out;
    for (const QPointF& point : points)
        out.append(point.y());
    return out;
}

QVector<double> levels(const QVector<KHMScanPoint>& points)
{
    QVector<double> out;
    for (const KHMScanPoint& point : points)
        out.append(double(point.level));
    return out;
}

} // namespace

// The UL view's trace holder, waterfall and stored traces, with the fake
// spectrum analyzer sweeping range FIRST.
class TestKHMChartViewHolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(_fx.setUp());
        _fx.setRange(EKHMRangeNo::FIRST, 100e6, 200e6);
        _view = _fx.addView(0, QSize(534, 400));
        // Sweeps before the first test, because later slots read the data of FIRST without
        // sweeping and map positions through the live series.
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        QCOMPARE(_view->getLiveSeries()->count(), 1000);
    }
    void cleanupTestCase() { _fx.tearDown(); }

    void minimumHoldReachesTheDataScan()
    {
        _view->holdMinimum(scan({-50, -60}));
        // The second scan is lower at both points, so it has to replace both: -55 under -50 and
        // -65 under -60.
        _view->holdMinimum(scan({-55, -65}));
        QCOMPARE(ys(_view->getHolderSeries()->pointsVector()), (QVector<double>{-55, -65}));
        QCOMPARE(levels(ds()->getHolderData()), (QVector<double>{-55, -65}));
        QCOMPARE(levels(_view->getHolderPoints()), (QVector<double>{-55, -65}));
        // Clears what is held, since a minimum left over would pull down the results of the next
        // slot.
        _view->resetHolderBuffers();
    }

    // The average takes the live series' place and colour.
    void averageReplacesTheLiveSeries()
    {
        // Seven levels go through a window of five, so the mean is (3 + 4 + 5 + 6 + 7) / 5 = 5. An
        // average over all seven would give 4, which is how the test tells that the oldest levels
        // drop out.
        for (float level = 1; level <= 7; ++level)
            _view->holdAverage(scan({level}), 0);
        QCOMPARE(ys(_view->getHolderSeries()->pointsVector()), QVector<double>{5.0});
        QCOMPARE(_view->getLiveSeries()->count(), 0);
        QCOMPARE(_view->getHolderSeries()->color(), QColor(0x38, 0xAD, 0x6B));
        QCOMPARE(levels(ds()->getHolderData()), QVector<double>{5.0});
        _view->resetHolderBuffers();
    }

    // Every mode on real sweeps: the chart keeps its two series, and the
    // sanitizer's leak check ends the run.
    void switchingHolderModes()
    {
        const int series = _view->chart()->series().size();
        // Ten rounds over six modes take the modes 0 to 5 and then 0 to 3 again, so the change
        // from the last mode back to none is covered too.
        for (int round = 0; round < 10; ++round) {
            const quint8 mode = quint8(round % 6);
            traces()->setHolderMode(mode);
            traces()->setHolderPalette(2);
            QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
            QCOMPARE(_view->chart()->series().size(), series);
            // Mode 0 holds nothing. Modes 1 and 2 draw the held curve beside the live one, while
            // from 3 on the average takes its place and the live series is empty.
            QCOMPARE(_view->getHolderSeries()->count(), mode == 0 ? 0 : 1000);
            QCOMPARE(_view->getLiveSeries()->count(), mode >= 3 ? 0 : 1000);
        }
        QCOMPARE(_view->getHolderColor(), QColor(0xFF, 0xFB, 0x6E));
        traces()->setHolderMode(0);
        // The sweep with holding switched off fills the live series again, which the last round,
        // in mode 3, had left empty.
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
    }

    void waterfallRowOnTheView()
    {
        // With the view as its own only sibling the waterfall has a single item. The 400 pixels of
        // height are then shared equally, 200 for the chart and 200 for the picture.
        _view->setSiblingViews({_view});
        _view->setWaterfallSpeed(2);
        _view->setWaterfallEnabled(1);
        const QImage& image = _view->getWaterfallImage();
        QCOMPARE(image.width(), 534);
        QCOMPARE(image.height(), 200);
        QCOMPARE(_view->getWaterfallItems().size(), 1);
        QCOMPARE(_view->chart()->size().height(), 200.0);
        const QVector<KHMScanPoint>& data = ds()->getRangeData(EKHMRangeNo::FIRST);
        // The floor of this pass is needed to work out the expected colour, because a colour
        // depends on how far a level lies above the floor.
        const ZChart::KHM::KHMWaterfall::TBounds bounds = ZChart::KHM::KHMWaterfall::bounds(data);
        // The columns of the plot area: the last point under its place on
        // the frequency axis, nothing left of the plot, the band right of it.
        QtCharts::QChart* chart = _view->chart();
        const QRectF plot = chart->mapRectToScene(chart->plotArea());
        // Goes from axis values to chart coordinates and on to the scene, whose x is used as the
        // column of the picture. The live series is passed to say which axes the value belongs to.
        const int last_x = int(chart->mapToScene(chart->mapToPosition(QPointF(double(data.last().frequency), 0.0),
                                                                      _view->getLiveSeries()))
                                   .x());
        // Guards the pixel checks below: a position outside this span would mean that the chart
        // was not laid out yet, and the columns read would prove nothing.
        QVERIFY2(last_x > 300 && last_x < 533, qPrintable(QString::number(last_x)));
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        // Enabling paints the data already there, without a new sweep. At speed 2 one pass fills
        // the rows 1 to 25, so the first and last of them are read here, and row 26 further down
        // must still be black.
        for (int y : {1, 25}) {
            QCOMPARE(image.pixel(int(plot.left()) - 1, y), qRgb(0, 0, 0));
            QCOMPARE(QColor(image.pixel(last_x, y)),
                     ZKHMChartView::waterfallColor(data.last().level, bounds.floor, 20, 0));
            // The band right of the plot is painted one step of blue away from black. The eye does
            // not see it, but it tells a painted column from one that was never touched.
            QCOMPARE(image.pixel(int(plot.right()) + 1, y), qRgb(0, 0, 1));
            QCOMPARE(image.pixel(533, y), qRgb(0, 0, 1));
        }
        QCOMPARE(image.pixel(300, 26), qRgb(0, 0, 0));
        _view->setWaterfallEnabled(0);
        QVERIFY(_view->getWaterfallItems().isEmpty());
        QCOMPARE(_view->chart()->size().height(), 400.0);
    }

    void narrowWaterfallWarnsRarely()
    {
        ZKHMChartView* narrow = _fx.addView(1, QSize(120, 200));
        narrow->setSiblingViews({narrow});
        // Beyond the view's frequency axis.
        const float above = float(narrow->getAxisX()->max()) + 10.0f;
        // All three points lie at least 10 MHz past the right end of the axis, so a draw has
        // nothing to paint and three points to skip.
        const QVector<KHMScanPoint> points{{above, -50.0f}, {above + 1.0f, -60.0f}, {above + 2.0f, -70.0f}};
        TestSupport::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        // Pauses of 20 ms allow up to about 125 draws in 2.5 seconds, each with skipped points.
        // One or two warnings are accepted, so the message has to be held back by time and not
        // written for each draw.
        while (timer.elapsed() < 2500) {
            narrow->drawWaterfallRow(points, 1);
            QTest::qWait(20);
        }
        const int warnings = log.count(QStringLiteral("points had out-of-range X; skipped"));
        QVERIFY2(warnings >= 1 && warnings <= 2, qPrintable(QString::number(warnings)));
        // The number in the text is that of a single draw, 3, and not a sum over the draws that
        // stayed silent.
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("Waterfall: 3 points had out-of-range X; skipped")));
    }

    // Stored traces: palette by non-empty entries, the live series on top,
    // and removal moves the index of new marks only from above.
    void storedTraces()
    {
        QSignalSpy loaded(_view, &ZKHMChartView::signalLoadedTrace);
        for (int i = 0; i < 3; ++i)
            QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        QCOMPARE(loaded.count(), 3);
        QCOMPARE(_view->getTraceSeriesCount(), 3);
        const QVector<QColor>& palette = ZKHMChartView::tracePalette();
        // Palette entry 0 belongs to the live series, so the stored traces take 1, 2 and 3.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(_view->getTraceSeriesStore(i)->getColor(), palette.at(i + 1));
        // The series added last is drawn on top, so the live one has to be moved to the end
        // whenever a trace is added.
        QCOMPARE(_view->chart()->series().last(), _view->getLiveSeries());
        QCOMPARE(_view->getLiveSeries()->color(), palette.at(0));
        // Series index 0 is the live curve and trace i has index i + 1. With three traces 3 is
        // therefore the last valid index and 4 is refused.
        QCOMPARE(_view->getSeries(2)->count(), 1000);
        // A point index past the end is clamped: 5000 answers with point 999, the last of 1000.
        QCOMPARE(_view->getSeriesPoint(2, 5000), _view->getSeries(2)->at(999));
        QVERIFY(_view->hasSeries(3));
        QVERIFY(!_view->hasSeries(4));

        ZData::KHM::TrM::KHMTracesStore* store = traces()->getTracesStore();
        // Series index 1 is trace 0, so removing trace 2 above it changes nothing. Index 2 is then
        // trace 1, and when trace 0 below it goes, the index drops to 1 and still means the same
        // trace.
        _view->setMarkSeriesIndex(1);
        store->removeTrace(2);
        QCOMPARE(_view->getMarkSeriesIndex(), quint16(1));
        _view->setMarkSeriesIndex(2);
        store->removeTrace(0);
        QCOMPARE(_view->getMarkSeriesIndex(), quint16(1));
        QCOMPARE(_view->getTraceSeriesCount(), 1);
        // One entry for the live series and one for the trace that is left, so the extremes of the
        // removed traces went with them.
        QCOMPARE(_view->getMinMaxIndices().size(), 2);
        store->clearTraces();
        QCOMPARE(_view->getTraceSeriesCount(), 0);
        QCOMPARE(_view->getMarkSeriesIndex(), quint16(0));
    }

    // The stored holder's entry answers with the holder series while that
    // has points; loading another replaces it.
    void storedHolderEntry()
    {
        traces()->setHolderMode(2);
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        traces()->createTraceHolder();
        QCOMPARE(_view->getTraceSeriesCount(), 1);
        QVERIFY(_view->getHolderEntry());
        // The entry's own series stays off the chart, since the holder series already draws that
        // curve and it would otherwise appear twice.
        QVERIFY(!_view->getHolderEntry()->getSeries()->chart());
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        // The cast is there for QCOMPARE, which needs both pointers to be of the same type.
        QCOMPARE(_view->getSeries(1), static_cast<QtCharts::QXYSeries*>(_view->getHolderSeries()));
        traces()->createTraceHolder();
        QCOMPARE(_view->getTraceSeriesCount(), 1);
        // The marks point at the entry about to be removed, so the index has to fall back to the
        // live series, 0.
        _view->setMarkSeriesIndex(1);
        traces()->removeTraceHolder();
        QCOMPARE(_view->getTraceSeriesCount(), 0);
        QVERIFY(!_view->getHolderEntry());
        QCOMPARE(_view->getMarkSeriesIndex(), quint16(0));
        traces()->getTracesStore()->clearTraces();
        traces()->setHolderMode(0);
    }

    // Only traces tied to a file are written; a restore hands the elements
    // to the entries in order.
    void storedTraceVisibilityRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("first.txt"));
        QVERIFY(traces()->saveTraceFile(path, EKHMRangeNo::FIRST));
        QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        QVERIFY(traces()->loadTraceFile(path));
        // Loading the same path twice gives two entries. Saving to a file adds none, so the memory
        // trace and the two loads make three.
        QVERIFY(traces()->loadTraceFile(path));
        QCOMPARE(_view->getTraceSeriesCount(), 3);
        // Entry 0 is the memory trace, entries 1 and 2 come from the file.
        _view->getTraceSeriesStore(2)->setVisible(false);
        _view->saveSettings();
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("UL"));
        const int elements = settings->beginReadArray(QStringLiteral("Traces"));
        // The memory trace has no file and is left out. Entry 1 becomes element 0, visible, and
        // entry 2 becomes element 1, hidden.
        QCOMPARE(elements, 2);
        settings->setArrayIndex(0);
        QCOMPARE(settings->value(QStringLiteral("is_visible"), false), true);
        settings->setArrayIndex(1);
        QCOMPARE(settings->value(QStringLiteral("is_visible"), true), false);
        settings->endArray();
        settings->endGroup();
        settings->endGroup();

        // The entries are taken anew, and the elements go to them in order.
        QSignalSpy clearing(_view, &ZKHMChartView::signalClearingTraces);
        _view->restoreSettings();
        QCOMPARE(clearing.count(), 1);
        QCOMPARE(_view->getTraceSeriesCount(), 3);
        // Two elements meet three entries: element 0 goes to entry 0 and the hidden element 1 to
        // entry 1, while entry 2 gets none and stays visible. The hidden state thus moves from
        // entry 2 to entry 1.
        QVERIFY(_view->getTraceSeriesStore(0)->isVisible());
        QVERIFY(!_view->getTraceSeriesStore(1)->isVisible());
        QVERIFY(_view->getTraceSeriesStore(2)->isVisible());
        traces()->getTracesStore()->clearTraces();
        QCOMPARE(_view->getTraceSeriesCount(), 0);
    }

    // A through reference taken at the generator's -8 dBm makes FIRST read
    // 0 dB. When it goes with the output (-14 dBm), the holder starts again
    // on the pass as received, as on a Refresh, and so it does when a new
    // capture starts (a maximum held of the corrected levels would stay
    // above every level received); when S21 is left, which empties FIRST,
    // neither the holder nor the corrected curve stays drawn.
    void heldLevelsOfAnotherMeaningAreDropped_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("change");
        for (const QString& change : {QStringLiteral("output"), QStringLiteral("mode")}) {
            QTest::newRow(qPrintable("minimum, " + change)) << 1 << change;
            QTest::newRow(qPrintable("maximum, " + change)) << 2 << change;
            QTest::newRow(qPrintable("average of 5, " + change)) << 3 << change;
        }
        QTest::newRow("maximum, capture") << 2 << QStringLiteral("capture");
    }
    void heldLevelsOfAnotherMeaningAreDropped()
    {
        QFETCH(int, mode);
        QFETCH(QString, change);
        ZData::KHM::DS::KHMScanGenerator* generator = ds()->getScanGenerator();
        SKHMCalibration* calib = SKHMCalibration::instance();
        traces()->setHolderMode(quint8(mode));
        generator->setMode(2);
        // In this mode FIRST is swept with 500 points instead of 1000, so counts taken from the
        // earlier slots do not hold here.
        QCOMPARE(ds()->getRangeSliced(EKHMRangeNo::FIRST)->getPointsCount(), quint16(500));
        ds()->slotRewind(EKHMRangeNo::FIRST);
        // The spy has to exist before the capture starts, or a quick end of it would be missed.
        QSignalSpy finished(calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        calib->setupCalibration();
        QVERIFY(finished.wait(TestSupport::EVENT_WAIT_MS));
        ds()->setIsPaused(true, true);
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        const QVector<double> corrected = levels(_view->getHolderPoints());
        QVERIFY(!corrected.isEmpty());
        // The received level of -8 dBm less the reference of -8 dBm leaves 0 dB.
        QVERIFY(qAbs(corrected.first()) < 0.01);

        if (change == "output" || change == "capture") {
            if (change == "output") {
                generator->setRFOIndex(3);
                QVERIFY(!calib->hasReference());
            } else {
                // Looked at while the capture runs: its end restarts the
                // holder in any case.
                calib->setupCalibration();
                ds()->setIsPaused(true, true);
            }
            QVERIFY(_fx.waitForRedraws());
            QVector<KHMScanPoint> received;
            ds()->copyAccumulatorData(EKHMRangeNo::FIRST, received);
            QCOMPARE(received.size(), corrected.size());
            // No new sweep has been asked for, so the pass was still received at -8 dBm even where
            // the output has since changed to -14. A maximum that was not restarted would stay at
            // 0, the higher corrected level.
            QVERIFY(qAbs(received.first().level + 8.0f) < 0.01f);
            QCOMPARE(levels(_view->getHolderPoints()), levels(received));
            QCOMPARE(levels(ds()->getHolderData()), levels(received));
            QCOMPARE(ys(_view->getHolderSeries()->pointsVector()), levels(received));
        } else {
            generator->setMode(1);
            QCOMPARE(_view->getLiveSeries()->count(), 0);
            QCOMPARE(_view->getHolderSeries()->count(), 0);
            QVERIFY(ds()->getHolderData().isEmpty());
        }
        // The next row needs the -8 dBm output again for its reference. The sweep at the end, with
        // the generator and the holder off, brings back the plain live curve.
        generator->setRFOIndex(2);
        generator->setMode(0);
        traces()->setHolderMode(0);
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
    }

private:
    TestSupport::KhmChartViewsFixture _fx;
    // Handed out by the fixture's addView and not deleted here. It is null until initTestCase has
    // run.
    ZKHMChartView* _view = nullptr;
};

TESSALY_TEST_CLASS(TestKHMChartViewHolder)
#include "tst_KHMChartViewHolder.moc"
