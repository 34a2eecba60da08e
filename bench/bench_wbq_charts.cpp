#include "BenchLink.h"

#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "core/common/TScanPoint.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/FakeWbqSweep.h"
#include "support/WbqFamilyStartup.h"

#include <QImage>
#include <QLineSeries>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <limits>

namespace {

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQDataScan;
using TestSupport::FakeInstrument;
using TestSupport::FakeWbqSweep;

constexpr quint64 START_HZ = 1000000000ULL;
constexpr quint64 STOP_HZ = 3000000000ULL;
constexpr int POINTS = 1000;
constexpr double THROUGH_DB = -6.0;

// Chart views are widgets: the offscreen application of the process, with
// the WBQ instrument connected; its sweep sees a mismatched load (0.4)
// behind a 3 ns line on port 1 and a 6 dB attenuator with a delay of 1 ns
// on the through. Null when a step failed.
FakeWbqSweep* connectInstrument()
{
    static FakeWbqSweep* sweep = nullptr;
    if (!sweep) {
        FakeInstrument* device =
            Bench::connectedInstrument(TestSupport::FakeDeviceModel::wbq(), TestSupport::pauseWbqSweepAfterStartup);
        if (!device)
            return nullptr;
        FakeWbqSweep::Circuit circuit;
        circuit.resistance = 50.0 * 1.4 / 0.6;
        circuit.inductance = 0.0;
        circuit.capacitance = std::numeric_limits<double>::infinity();
        circuit.lineDelay = 3e-9;
        circuit.throughGainDb = THROUGH_DB;
        circuit.throughDelay = 1e-9;
        sweep = device->wbqSweep();
        sweep->setCircuit(circuit);
    }
    return sweep;
}

bool queueEmptied()
{
    return Bench::runUntil([] { return ZData::DM::CommandQueue::instance()->isEmpty(); });
}

// One whole two-channel sweep of 1000 points measured as a running
// instrument measures it, then paused: every point is the circuit's at its
// frequency (the factory calibration of the instrument is an identity).
bool fillSweep(const FakeWbqSweep* sweep)
{
    SWBQDataScan* ds = SWBQDataScan::instance();
    ds->slotRewind();
    if (!queueEmptied())
        return false;
    ds->setActiveScanChannel(EWBQScanChannels::BOTH);
    ZData::WBQ::DS::WBQRangeSliced* range = ds->getRangeSliced();
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(POINTS, true);
    ds->slotClearBuffersData();
    bool swept = false;
    const QMetaObject::Connection last = QObject::connect(ds, &SWBQDataScan::signalProcessedLastSlice,
                                                          [&swept] { swept = true; });
    ds->setIsPaused(false, true);
    const bool ended = Bench::runUntil([&swept] { return swept; });
    QObject::disconnect(last);
    ds->setIsPaused(true, true);
    if (!ended || !queueEmptied() || !ds->isRangeDataReady() || ds->getPointsCount(1) != POINTS
        || ds->getPointsCount(2) != POINTS)
        return false;
    for (quint32 k = 0; k < POINTS; ++k) {
        const ZData::TScanPoint s11 = ds->getScanPoint(1, k);
        const ZData::TScanPoint s21 = ds->getScanPoint(2, k);
        const double hz = double(s11.frequency);
        if (s21.frequency != s11.frequency
            || std::abs(std::complex<double>(s11.value) - sweep->expectedS11(hz)) > 1e-5
            || std::abs(std::complex<double>(s21.value) - sweep->expectedS21(hz)) > 1e-5)
            return false;
    }
    return true;
}

struct TViewSetup {
    EWBQScanChannels channel;
    EWBQChartType type;
};

} // namespace

// One slice reaching the screen of four views (UL, UR, BL, BR) showing a
// 1000-point two-channel sweep: each view converts all points of its channel
// for its chart type and replaces its series in one call. The first argument
// picks the chart types: 0 log magnitude, Smith, phase and log magnitude;
// 1 the whole-series types DTF, impedance, unwrapped phase and group delay.
// The second is 1 to add what the user waits for as well: the paint of each
// view into an image of its size; 0 leaves painting out (replace only).
static void BM_WBQFourViewsSlice(benchmark::State& state)
{
    const FakeWbqSweep* sweep = connectInstrument();
    if (!sweep) {
        state.SkipWithError("no instrument");
        return;
    }
    const QVector<QVector<TViewSetup>> sets{
        {{EWBQScanChannels::S11, EWBQChartType::LOG_MAG},
         {EWBQScanChannels::S11, EWBQChartType::SMITH},
         {EWBQScanChannels::S21, EWBQChartType::LIN_PHASE},
         {EWBQScanChannels::S21, EWBQChartType::LOG_MAG}},
        {{EWBQScanChannels::S11, EWBQChartType::DTF},
         {EWBQScanChannels::S11, EWBQChartType::IMP_ABS},
         {EWBQScanChannels::S21, EWBQChartType::UNWRAP_PHASE},
         {EWBQScanChannels::S21, EWBQChartType::GROUP_DELAY}}};
    QVector<ZWBQChartView*> views;
    for (const TViewSetup& setup : sets.at(int(state.range(0)))) {
        auto* view = new ZWBQChartView();
        view->setChartArrange(views.size());
        view->resize(640, 480);
        view->show();
        view->load();
        view->setScanChannel(setup.channel);
        view->setChartType(setup.type);
        views << view;
    }
    // The views pick the scanned channels: fill the sweep after them.
    if (!fillSweep(sweep))
        state.SkipWithError("the sweep is not the circuit's");
    QCoreApplication::processEvents();
    const bool paint = state.range(1) != 0;
    QVector<QImage> images;
    for (ZWBQChartView* view : views)
        images << QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int i = 0; i < views.size(); ++i) {
            views[i]->redrawLiveSeries();
            if (paint)
                views[i]->QWidget::render(&images[i]);
        }
    }
    // The log magnitude of the through is the attenuator's at every point.
    if (state.range(0) == 0) {
        const QtCharts::QLineSeries* s21 = views.last()->getLiveSeries();
        for (int k = 0; k < s21->count(); ++k) {
            if (std::abs(s21->at(k).y() - THROUGH_DB) > 1e-3) {
                state.SkipWithError("the through's log magnitude is not the attenuator's");
                break;
            }
        }
    }
    for (ZWBQChartView* view : views) {
        if (view->getLiveSeries()->count() < POINTS)
            state.SkipWithError("a view drew fewer points than the sweep holds");
        view->unload();
        delete view;
    }
    state.counters["views"] = double(views.size());
}
BENCHMARK(BM_WBQFourViewsSlice)
    ->ArgNames({"types", "paint"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The distance-to-fault transform of a 1000-point S11 sweep: padding to
// 1024, the FFT, and the levels in dB clamped to the axis; with the
// argument 1 also the ten peaks of the window.
static void BM_WBQDTF1000(benchmark::State& state)
{
    if (!connectInstrument()) {
        state.SkipWithError("no instrument");
        return;
    }
    ZChart::WBQ::ZWBQChartConfig config;
    ZChart::WBQ::Config::WBQConfigDTF* dtf = config.getDTFConfig();
    dtf->updateFromRange(POINTS, double(STOP_HZ - START_HZ));
    dtf->setStart(0.0);
    dtf->setWidth(dtf->getMaxRange());
    dtf->setRange(-95.0, 5.0);
    QVector<ZData::TScanPoint> sweep(POINTS);
    for (int k = 0; k < POINTS; ++k) {
        const double hz = double(START_HZ) + double(STOP_HZ - START_HZ) * k / (POINTS - 1);
        const std::complex<double> s = -std::polar(1.0, -4 * M_PI * hz * 40e-9);
        sweep[k] = ZData::TScanPoint{quint64(hz), {float(s.real()), float(s.imag())}};
    }
    ZChart::WBQ::WBQChartScanDataProcessor::TInputs inputs;
    inputs.dtf_range = dtf->getMaxRange();
    const bool with_peaks = state.range(0) != 0;
    QVector<int> peaks;
    QVector<QPointF> out;
    for (auto _ : state) {
        QVector<ZData::TScanPoint> scan = sweep;
        out.resize(scan.size());
        ZChart::WBQ::WBQChartScanDataProcessor::convert(scan, out, EWBQChartType::DTF, config, inputs);
        if (with_peaks)
            ZChart::WBQ::WBQChartScanDataProcessor::findDTFPeaks(out, peaks, dtf->getMaxRange(), dtf->getStart(),
                                                                 dtf->getWidth());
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
    if (out.isEmpty() || std::abs(out[top].x() - 40.0) > bin || out[top].y() < -4.0
        || (with_peaks && peaks.value(0, -1) != top))
        state.SkipWithError("the short is not where its line ends");
}
BENCHMARK(BM_WBQDTF1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One resize of a Smith view at a zoom (the argument): the chart lays
// itself out again and the view draws the picture of the new plot area.
// Only the part of the picture inside the plot area is drawn, so the figure
// should hardly depend on the zoom.
static void BM_WBQCircularResize(benchmark::State& state)
{
    if (!connectInstrument()) {
        state.SkipWithError("no instrument");
        return;
    }
    auto* view = new ZWBQChartView();
    view->setChartArrange(0);
    view->resize(800, 600);
    view->show();
    view->load();
    view->setScanChannel(EWBQScanChannels::S11);
    view->setChartType(EWBQChartType::SMITH);
    view->setCircularZoom(double(state.range(0)));
    QCoreApplication::processEvents();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        view->resize(large ? QSize(1200, 900) : QSize(800, 600));
        QCoreApplication::processEvents();
    }
    const QRectF plot = view->chart()->plotArea();
    if (view->chart()->plotAreaBackgroundBrush().style() != Qt::TexturePattern || !(plot.width() > 0.0)
        || view->circularZoomFactor() != double(state.range(0)))
        state.SkipWithError("the view did not draw its picture at the zoom");
    view->unload();
    delete view;
}
BENCHMARK(BM_WBQCircularResize)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
