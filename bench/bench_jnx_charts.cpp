#include "BenchLink.h"

#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "core/common/TScanPoint.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/FakeJnxSweep.h"
#include "support/JnxFamilyStartup.h"

#include <QImage>
#include <QLineSeries>
#include <QVector>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <limits>

namespace {

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::JNXChartScanDataProcessor;
using TestSupport::FakeInstrument;
using TestSupport::FakeJnxSweep;

constexpr quint64 START_HZ = 1000000ULL;
constexpr quint64 STOP_HZ = 1001000000ULL;
constexpr int POINTS = 1000;

// Chart views are widgets: the offscreen application of the process, with
// the JNX instrument connected (the views show stored traces only once
// restored from a profile, which the start-up opens); its sweep sees a
// mismatched load (0.4) behind a 3 ns line. Null when a step failed.
FakeJnxSweep* connectInstrument()
{
    static FakeJnxSweep* sweep = nullptr;
    if (!sweep) {
        FakeInstrument* device =
            Bench::connectedInstrument(TestSupport::FakeDeviceModel::jnx(), TestSupport::pauseJnxSweepAfterStartup);
        if (!device || !ZCore::MSettings::instance()->settings())
            return nullptr;
        FakeJnxSweep::Circuit circuit;
        circuit.resistance = 50.0 * 1.4 / 0.6;
        circuit.inductance = 0.0;
        circuit.capacitance = std::numeric_limits<double>::infinity();
        circuit.lineDelay = 3e-9;
        sweep = device->jnxSweep();
        sweep->setCircuit(circuit);
    }
    return sweep;
}

// S11 of the circuit.
std::complex<double> reflection(double hz)
{
    return 0.4 * std::polar(1.0, -4 * M_PI * hz * 3e-9);
}

double pointHz(int k)
{
    return double(START_HZ) + double(STOP_HZ - START_HZ) * k / (POINTS - 1);
}

bool queueEmptied()
{
    return Bench::runUntil([] { return ZData::DM::CommandQueue::instance()->isEmpty(); });
}

// One whole sweep of 1000 points measured as a running instrument measures
// it, then paused: every point is the circuit's at its frequency (the
// factory calibration takes the instrument's error box out).
bool fillSweep(const FakeJnxSweep* sweep)
{
    ZData::JNX::SJNXDataScan* ds = ZData::JNX::SJNXDataScan::instance();
    ZData::JNX::DS::JNXRangeSliced* range = ds->getScanRange();
    ds->slotRewind();
    if (!range || !queueEmptied())
        return false;
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(POINTS, true);
    ds->slotClearBufferData();
    bool swept = false;
    const QMetaObject::Connection last = QObject::connect(ds, &ZData::JNX::SJNXDataScan::signalProcessedLastSlice,
                                                          [&swept] { swept = true; });
    ds->setIsPaused(false, true);
    const bool ended = Bench::runUntil([&swept] { return swept; });
    QObject::disconnect(last);
    ds->setIsPaused(true, true);
    if (!ended || !queueEmptied() || !ds->isRangeDataReady() || ds->getPointsCount() != POINTS)
        return false;
    for (quint32 k = 0; k < POINTS; ++k) {
        const ZData::TScanPoint point = ds->getScanPoint(k);
        if (std::abs(std::complex<double>(point.value) - sweep->expectedS11(double(point.frequency))) > 1e-4
            || std::abs(std::complex<double>(point.value) - reflection(double(point.frequency))) > 1e-4)
            return false;
    }
    return true;
}

} // namespace

// The distance-to-fault transform of a 1000-point JNX sweep of a short at
// the end of a 10 ns line (20 ns there and back): padding to 1024, the FFT and the levels in dB
// clamped to the axis; with the argument 1 also the ten peaks of the window.
static void BM_JNXDTF1000(benchmark::State& state)
{
    if (!connectInstrument()) {
        state.SkipWithError("no instrument");
        return;
    }
    ZChart::JNX::ZJNXChartConfig config;
    ZChart::JNX::Config::JNXConfigDTF* dtf = config.getDTFConfig();
    dtf->updateFromRange(POINTS, double(STOP_HZ - START_HZ));
    dtf->setStart(0.0);
    dtf->setWidth(dtf->getMaxRange());
    dtf->setRange(-95.0, 5.0);
    QVector<ZData::TScanPoint> sweep(POINTS);
    for (int k = 0; k < POINTS; ++k) {
        const double hz = double(START_HZ) + double(STOP_HZ - START_HZ) * k / (POINTS - 1);
        const std::complex<double> s = -std::polar(1.0, -2 * M_PI * hz * 20e-9);
        sweep[k] = ZData::TScanPoint{quint64(hz), {float(s.real()), float(s.imag())}};
    }
    JNXChartScanDataProcessor::TInputs inputs;
    inputs.dtf_range = dtf->getMaxRange();
    const bool with_peaks = state.range(0) != 0;
    QVector<int> peaks;
    QVector<QPointF> out;
    for (auto _ : state) {
        QVector<ZData::TScanPoint> scan = sweep;
        out.resize(scan.size());
        JNXChartScanDataProcessor::convert(scan, out, EJNXChartType::DTF, config, inputs);
        if (with_peaks)
            JNXChartScanDataProcessor::findDTFPeaks(out, peaks, dtf->getMaxRange(), dtf->getStart(), dtf->getWidth());
        benchmark::DoNotOptimize(out.data());
    }
    int top = 0;
    for (int k = 1; k < out.size(); ++k) {
        if (out[k].y() > out[top].y())
            top = k;
    }
    // The short is the highest level, within a bin of the line's one-way
    // delay and within the scalloping of a bin of 0 dB; the first peak.
    const double bin = dtf->getMaxRange() / out.size();
    if (out.isEmpty() || std::abs(out[top].x() - 10.0) > bin || out[top].y() < -4.0
        || (with_peaks && peaks.value(0, -1) != top))
        state.SkipWithError("the short is not where its line ends");
}
BENCHMARK(BM_JNXDTF1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One slice reaching the screen of four log-magnitude views (UL, UR, BL,
// BR) of a 1000-point sweep, each also showing six stored traces: JNX
// slices carry 124 points, but every slice converts the whole live series
// and replaces it in one call; the trace series are not touched. The
// argument is 1 to add the paint of each view into an image of its size
// (what the user waits for), 0 to leave painting out (replace only).
static void BM_JNXFourViewsSlice(benchmark::State& state)
{
    const FakeJnxSweep* sweep = connectInstrument();
    if (!sweep) {
        state.SkipWithError("no instrument with a settings profile");
        return;
    }
    ZData::JNX::TrM::JNXTracesStore* traces = ZData::JNX::SJNXTraces::instance()->getTracesStore();
    QVector<ZChart::JNX::ZJNXChartView*> views;
    for (int corner = 0; corner < 4; ++corner) {
        auto* view = new ZChart::JNX::ZJNXChartView();
        view->setChartArrange(corner);
        view->resize(640, 480);
        view->show();
        view->load();
        view->restoreSettings();
        view->setChartType(EJNXChartType::LOG_MAG);
        views << view;
    }
    for (int t = 0; t < 6; ++t) {
        auto* trace = new ZData::JNX::TrM::JNXTraceData(double(START_HZ), double(STOP_HZ), POINTS);
        for (int k = 0; k < POINTS; ++k) {
            const std::complex<double> s = reflection(pointHz(k)) * (0.5 + 0.08 * t);
            trace->getPoints().append(ZData::TScanPoint{quint64(pointHz(k)), {float(s.real()), float(s.imag())}});
        }
        traces->addTrace(trace);
    }
    if (!fillSweep(sweep))
        state.SkipWithError("the sweep is not the circuit's");
    QCoreApplication::processEvents();
    const bool paint = state.range(0) != 0;
    QVector<QImage> images;
    for (ZChart::JNX::ZJNXChartView* view : views)
        images << QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int i = 0; i < views.size(); ++i) {
            views[i]->redrawLiveSeries();
            if (paint)
                views[i]->QWidget::render(&images[i]);
        }
    }
    // The load's log magnitude, 20 log10 0.4, at every point of every view.
    const double load_db = 20.0 * std::log10(0.4);
    for (ZChart::JNX::ZJNXChartView* view : views) {
        const QtCharts::QLineSeries* live = view->getLiveSeries();
        for (int k = 0; k < live->count(); ++k) {
            if (std::abs(live->at(k).y() - load_db) > 0.01) {
                state.SkipWithError("a view's log magnitude is not the load's");
                break;
            }
        }
    }
    for (ZChart::JNX::ZJNXChartView* view : views) {
        if (view->getLiveSeries()->count() < POINTS || view->traceSeriesCount() != 6)
            state.SkipWithError("a view lacks points or stored traces");
        view->unload();
        delete view;
    }
    traces->slotClearTraces();
}
BENCHMARK(BM_JNXFourViewsSlice)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
