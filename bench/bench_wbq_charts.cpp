#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QLineSeries>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>

namespace {

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQDataScan;

constexpr quint64 START_HZ = 1000000000ULL;
constexpr quint64 STOP_HZ = 3000000000ULL;
constexpr int POINTS = 1000;

// Chart views are widgets: one offscreen application for the process.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_wbq_charts";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed at exit it would outlive
    // the singletons it reaches.
    static QApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        ZCore::ServicesRepo::init();
        ZCore::AppConfigurator::instance()->init();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
    }
}

// A reply of the instrument to one slice of both channels: S11 of a
// mismatched load behind a line, S21 of a delayed attenuator.
ZData::TDeviceReply bothChannelsReply(int first, int n)
{
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 100, 0, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = first; k < first + n; ++k) {
        const double hz = double(START_HZ) + double(STOP_HZ - START_HZ) * k / (POINTS - 1);
        const std::complex<double> s11 = 0.4 * std::polar(1.0, -4 * M_PI * hz * 3e-9);
        const std::complex<double> s21 = 0.5 * std::polar(1.0, -2 * M_PI * hz * 1e-9);
        stream << float(s11.real()) << float(s11.imag()) << float(s21.real()) << float(s21.imag());
    }
    return reply;
}

// One whole two-channel sweep of 1000 points in the data scan.
bool fillSweep()
{
    SWBQDataScan* ds = SWBQDataScan::instance();
    ZData::WBQ::updateScanPacketLimits(100);
    ds->setActiveScanChannel(EWBQScanChannels::BOTH);
    ZData::WBQ::DS::WBQRangeSliced* range = ds->getRangeSliced();
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(POINTS, true);
    range->updateSliceLength(false);
    ZData::DM::CommandQueue::instance()->clear();
    ds->slotResetScan();
    ds->setIsPaused(false, false);
    // Each reply answers the slice the data scan asked for last.
    for (int slice = 0; slice < 8 && ds->getPointsCount(1) < quint32(POINTS); ++slice) {
        const int first = int(range->getLastSliceStart());
        ds->slotProcessDeviceReply(nullptr, bothChannelsReply(first, range->getLastSlice().size()));
        ZData::DM::CommandQueue::instance()->clear();
    }
    ds->setIsPaused(true, false);
    return ds->isRangeDataReady() && ds->getPointsCount(1) == POINTS && ds->getPointsCount(2) == POINTS;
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
    ensureApplication();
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
    if (!fillSweep())
        state.SkipWithError("the sweep was not filled");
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
    ensureApplication();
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
    for (auto _ : state) {
        QVector<ZData::TScanPoint> scan = sweep;
        QVector<QPointF> out(scan.size());
        ZChart::WBQ::WBQChartScanDataProcessor::convert(scan, out, EWBQChartType::DTF, config, inputs);
        if (with_peaks)
            ZChart::WBQ::WBQChartScanDataProcessor::findDTFPeaks(out, peaks, dtf->getMaxRange(), dtf->getStart(),
                                                                 dtf->getWidth());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WBQDTF1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One resize of a Smith view at a zoom (the argument): the chart lays
// itself out again and the view draws the picture of the new plot area.
// Only the part of the picture inside the plot area is drawn, so the figure
// should hardly depend on the zoom.
static void BM_WBQCircularResize(benchmark::State& state)
{
    ensureApplication();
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
