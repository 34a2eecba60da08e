/*
 * Tests how stored traces show up in chart views. Each test adds a view first and then puts
 * synthetic reflections into the shared traces store, directly or through a saved file, so the
 * series it inspects come from the view following the store. Results are read back from the view's
 * series, its per-trace stores and its marks. One fixture serves the whole class, and the store
 * belongs to a service singleton, so cleanup empties both between tests.
 */
#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/JNXChartSeriesList.h"
#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/JNXTraceSeriesStore.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "core/services/JNX/trm/formats/JNXTracesFormatStratS11Text.h"
#include "support/DialogSpy.h"
#include "support/JnxChartViewsFixture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::JNXChartSeriesList;
using ZChart::JNX::ZJNXChartView;
using ZData::JNX::TrM::JNXTraceData;

namespace {

ZData::JNX::TrM::JNXTracesStore* tracesStore()
{
    return ZData::JNX::SJNXTraces::instance()->getTracesStore();
}

// A stored trace of a 20 ns delayed reflection of that magnitude over
// start .. stop hertz.
JNXTraceData* delayedTrace(double start_hz, double stop_hz, int points, double magnitude)
{
    // The phase turns by -2 pi f * 20 ns, one full turn per 50 MHz. Over 1 .. 1001 MHz in 201
    // points the step is 5 MHz, so ten points make a turn. Dividing by points - 1 puts the last
    // point exactly on stop_hz and needs at least two points. The caller receives a bare pointer:
    // addTraces passes it to the store, the file test holds it in a unique_ptr.
    auto* trace = new JNXTraceData(start_hz, stop_hz, points);
    for (int k = 0; k < points; ++k) {
        const double hz = start_hz + (stop_hz - start_hz) * k / (points - 1);
        const std::complex<double> s = std::polar(magnitude, -2.0 * M_PI * hz * 20e-9);
        trace->getPoints().append(ZData::TScanPoint{quint64(hz), {float(s.real()), float(s.imag())}});
    }
    return trace;
}

} // namespace

class TestJNXChartViewTraces : public QObject {
    Q_OBJECT

    TestSupport::JnxChartViewsFixture* _fixture = nullptr;

    // Each trace of the list added to the store, the view following.
    void addTraces(int count)
    {
        // The magnitudes 0.2, 0.3, 0.4 differ so that a series drawn from the wrong trace's points
        // is noticed.
        for (int i = 0; i < count; ++i)
            QVERIFY(tracesStore()->addTrace(delayedTrace(1e6, 1001e6, 201, 0.2 + 0.1 * i)));
    }

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::JnxChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
        // Set once for the class, not per test, so a test that changes the range sets it back at
        // its end.
        _fixture->setRange(1e6, 1001e6, 201);
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        // Traces left in the store would shift the series numbers and counts of the next test.
        tracesStore()->slotClearTraces();
        _fixture->resetViews();
    }

    // Every stored trace gets a series in the chart, coloured in store order
    // from palette entry 1, with its own points on the view's chart type.
    void storedTracesAreDrawn()
    {
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType::LIN_MAG);
        QSignalSpy loaded(view, &ZJNXChartView::signalLoadedTrace);
        addTraces(3);
        QCOMPARE(loaded.count(), 3);
        QCOMPARE(view->traceSeriesCount(), 3);
        for (int i = 0; i < 3; ++i) {
            // Two numberings meet here: seriesAt counts the live series as 0, while
            // traceSeriesStore counts stored traces only, so stored trace i is series i + 1.
            QtCharts::QLineSeries* series = view->seriesAt(quint16(i + 1));
            QVERIFY(series);
            QCOMPARE(series, view->traceSeriesStore(i)->getSeries());
            QCOMPARE(series->chart(), view->chart());
            QCOMPARE(view->traceSeriesStore(i)->getColor(), JNXChartSeriesList::palette().at(i + 1));
            QCOMPARE(series->count(), 201);
            // The magnitude is the same at every frequency, so any index would do; the tolerance
            // leaves room for the float storage of the points.
            QVERIFY(std::fabs(series->at(100).y() - (0.2 + 0.1 * i)) < 1e-5);
        }
        view->setChartType(EJNXChartType::LOG_MAG);
        // A change of type has to recompute series that already exist: 0.2 becomes about -13.98
        // dB.
        QVERIFY(std::fabs(view->seriesAt(1)->at(0).y() - 20.0 * std::log10(0.2)) < 1e-3);
    }

    void removalKeepsTheAddMarkSeries_data()
    {
        // mark_series and expected count the live series as 0, removed_trace counts stored traces
        // from 0. Removing trace 1 therefore takes away series 2, and a mark series of 3 becomes
        // 2.
        QTest::addColumn<int>("mark_series");
        QTest::addColumn<int>("removed_trace");
        QTest::addColumn<int>("expected");
        QTest::newRow("live series stays") << 0 << 1 << 0;
        QTest::newRow("series below stays") << 1 << 1 << 1;
        QTest::newRow("removed series falls back to live") << 2 << 1 << 0;
        QTest::newRow("series above moves down") << 3 << 1 << 2;
    }
    // Removing a stored trace moves only the add-mark series above it.
    void removalKeepsTheAddMarkSeries()
    {
        QFETCH(int, mark_series);
        QFETCH(int, removed_trace);
        QFETCH(int, expected);
        ZJNXChartView* view = _fixture->addView(1, EJNXChartType::LOG_MAG);
        addTraces(3);
        view->setMarkSeriesIndex(quint16(mark_series));
        QSignalSpy removed(view, &ZJNXChartView::signalRemovedTrace);
        tracesStore()->removeTrace(removed_trace);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(int(view->getMarkSeriesIndex()), expected);
        QCOMPARE(view->traceSeriesCount(), 2);
        // The colours close up again.
        QCOMPARE(view->traceSeriesStore(1)->getColor(), JNXChartSeriesList::palette().at(2));
    }

    // A stored trace's distance axis is its own sweep's: 201 points over
    // 1 GHz span (201 - 1) / 2 GHz = 100 ns while the live sweep covers
    // 1 .. 201 MHz in 101 points (250 ns).
    void storedTraceDTFUsesItsOwnRange()
    {
        _fixture->setRange(1e6, 201e6, 101);
        ZJNXChartView* view = _fixture->addView(2, EJNXChartType::DTF);
        addTraces(1);
        const QtCharts::QLineSeries* series = view->seriesAt(1);
        QVERIFY(series);
        // 201 points are padded to the next power of two, 256; the live sweep's 101 points would
        // give 128.
        QCOMPARE(series->count(), 256);
        // The last bin lies at 255 * 100 / 256, about 99.6 ns; an axis taken from the live sweep
        // would put it near 249 ns.
        QVERIFY(std::fabs(series->at(255).x() - 255 * 100.0 / 256) < 1e-9);
        _fixture->setRange(1e6, 1001e6, 201);
    }

    // A trace saved with a value the instrument did not measure (nan) loads
    // with all its points; the chart leaves a gap there, as it does in the
    // live sweep, and a mark on that point reads no data.
    void loadedValueNotMeasuredIsAGap_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("log magnitude") << int(EJNXChartType::LOG_MAG);
        QTest::newRow("Smith chart") << int(EJNXChartType::SMITH);
        QTest::newRow("phase") << int(EJNXChartType::LIN_PHASE);
        QTest::newRow("impedance") << int(EJNXChartType::IMP_ABS);
    }
    void loadedValueNotMeasuredIsAGap()
    {
        QFETCH(int, type);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("gap.s1p");
        {
            // Leaving this block destroys the QFile, which flushes and closes it, so the whole
            // text is on disk before readTraceFile opens it.
            const std::unique_ptr<JNXTraceData> trace(delayedTrace(1e6, 1001e6, 201, 0.5));
            const float nan = std::numeric_limits<float>::quiet_NaN();
            trace->getPoints()[100].value = {nan, nan};
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            ZData::JNX::TrM::Formats::JNXTracesFormatStratS11Text().write(trace.get(), &file);
        }
        ZJNXChartView* view = _fixture->addView(0, EJNXChartType(type));
        // Has to exist before the file is read, to count a dialog raised during loading.
        TestSupport::DialogSpy dialogs;
        QVERIFY(ZData::JNX::SJNXTraces::instance()->readTraceFile(path));
        QCOMPARE(dialogs.count(), 0);
        const QtCharts::QLineSeries* series = view->seriesAt(1);
        QVERIFY(series);
        QCOMPARE(series->count(), 201);
        // The missing value stays in the series as a NaN point instead of being dropped, so series
        // indices still match the trace's points.
        QVERIFY2(std::isnan(series->at(100).y()), qPrintable(QString::number(series->at(100).y())));
        // The gap must not reach two points to either side; 99 and 101 are left unchecked.
        QVERIFY(std::isfinite(series->at(98).y()) && std::isfinite(series->at(102).y()));

        view->setMarkSeriesIndex(1);
        ZChart::JNX::ZJNXMark* mark = view->getMarksStore()->createMark(view->pointFrequencyMHz(1, 100), false);
        QVERIFY(mark);
        // Proves that the mark landed on the gap and not on a finite neighbour, without which the
        // readout checks below would mean nothing.
        QCOMPARE(mark->moveStrategy()->getIndex(), 100);
        const QString readout = mark->readoutText();
        QVERIFY2(readout.contains(ZChart::JNX::JNXDataMarkProcessor::noValueText()), qPrintable(readout));
        QVERIFY2(!readout.contains("nan") && !readout.contains("inf"), qPrintable(readout));
    }

    // The visibility is kept in the trace's entry; a restore sets it
    // without the signal, a set always signals.
    void seriesVisibilitySettings()
    {
        ZJNXChartView* view = _fixture->addView(3, EJNXChartType::LOG_MAG);
        addTraces(1);
        ZChart::JNX::JNXTraceSeriesStore* store = view->traceSeriesStore(0);
        QSignalSpy visibility(store, &ZChart::JNX::JNXTraceSeriesStore::signalChangedSeriesVisibility);
        store->setVisible(true);
        QCOMPARE(visibility.count(), 1);
        ZCore::ZSettings settings;
        settings.setValue(QStringLiteral("is_visible"), false);
        store->restoreSettings(settings);
        QVERIFY(!store->isVisible());
        QCOMPARE(visibility.count(), 1);
        ZCore::ZSettings empty;
        // The flag is false at this point, so becoming visible shows that a missing key reads as
        // true and does not just keep the old state.
        store->restoreSettings(empty);
        QVERIFY(store->isVisible());
        view->setTracesVisible(false);
        // Looks at the drawn series itself, not the store's flag; the signal count of 2 shows that
        // the view-wide switch signals as a set does, once for this trace.
        QVERIFY(!store->getSeries()->isVisible());
        QCOMPARE(visibility.count(), 2);
    }
};

TESSALY_TEST_CLASS(TestJNXChartViewTraces)
#include "tst_JNXChartViewTraces.moc"
