#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QLineSeries>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>

namespace {

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::JNXChartScanDataProcessor;

constexpr quint64 START_HZ = 1000000ULL;
constexpr quint64 STOP_HZ = 1001000000ULL;
constexpr int POINTS = 1000;

void ensureServices()
{
    static const bool ready = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        ZCore::ServicesRepo::init();
        ZCore::AppConfigurator::instance()->init();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
        return true;
    }();
    (void)ready;
}

// Chart views are widgets: one offscreen application for the process, with
// a settings profile in a directory of its own (the views show stored
// traces only once restored from a profile).
bool ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_jnx_charts";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed at exit they would outlive
    // the singletons they reach.
    static QApplication* app = nullptr;
    static QTemporaryDir* home = nullptr;
    static bool settings_ready = false;
    if (!app) {
        home = new QTemporaryDir();
        qputenv("HOME", home->path().toUtf8());
        qputenv("XDG_DATA_HOME", home->path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        ensureServices();
        // The class was chosen before the settings manager followed it:
        // its profile is opened as a class switch would.
        ZCore::MSettings* settings = ZCore::MSettings::instance();
        settings->init();
        settings->slotAppPostChangedPreset();
        settings_ready = settings->settings() != nullptr;
    }
    return settings_ready;
}

// S11 of a mismatched load behind a 3 ns line.
std::complex<double> reflection(double hz)
{
    return 0.4 * std::polar(1.0, -4 * M_PI * hz * 3e-9);
}

double pointHz(int k)
{
    return double(START_HZ) + double(STOP_HZ - START_HZ) * k / (POINTS - 1);
}

// The instrument's reply to one slice: the count, an unused value, then
// S11 per point.
ZData::TDeviceReply sliceReply(int first, int n)
{
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 8, 0, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = first; k < first + n; ++k) {
        const std::complex<double> s = reflection(pointHz(k));
        stream << float(s.real()) << float(s.imag());
    }
    return reply;
}

// One whole sweep of 1000 points in the data scan, slice by slice.
bool fillSweep()
{
    ZData::JNX::SJNXDataScan* ds = ZData::JNX::SJNXDataScan::instance();
    ZData::JNX::DS::JNXRangeSliced* range = ds->getScanRange();
    if (!range)
        return false;
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(POINTS, true);
    // The scan asks only a running instrument; no link is open, so the
    // requests end in the log, and the bench plays the queue's part.
    ZData::MDevice* device = ZData::MDevice::instance();
    ZData::TDeviceInfo info = device->deviceInfo();
    info.state = ZData::EDeviceStates::MAINAPP;
    device->setDeviceInfo(info);
    ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
    queue->clear();
    ds->slotResetScan();
    ds->setIsPaused(false, false);
    // Each reply answers the slice the data scan asked for last.
    for (int slice = 0; slice < 20 && !queue->isEmpty() && ds->getPointsCount() < quint32(POINTS); ++slice) {
        ZData::DM::CommandQueueElem* request = queue->head();
        request->prepare()(request->header());
        queue->clear();
        const int first = int(range->getLastSliceStart());
        ds->slotProcessDeviceReply(nullptr, sliceReply(first, range->getLastSlice().size()));
    }
    ds->setIsPaused(true, false);
    queue->clear();
    return ds->isRangeDataReady() && ds->getPointsCount() == POINTS;
}

} // namespace

// The distance-to-fault transform of a 1000-point JNX sweep of a short at
// the end of a 20 ns line: padding to 1024, the FFT and the levels in dB
// clamped to the axis; with the argument 1 also the ten peaks of the window.
static void BM_JNXDTF1000(benchmark::State& state)
{
    ensureServices();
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
    for (auto _ : state) {
        QVector<ZData::TScanPoint> scan = sweep;
        QVector<QPointF> out(scan.size());
        JNXChartScanDataProcessor::convert(scan, out, EJNXChartType::DTF, config, inputs);
        if (with_peaks)
            JNXChartScanDataProcessor::findDTFPeaks(out, peaks, dtf->getMaxRange(), dtf->getStart(), dtf->getWidth());
        benchmark::DoNotOptimize(out.data());
    }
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
    if (!ensureApplication()) {
        state.SkipWithError("no settings profile");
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
    if (!fillSweep())
        state.SkipWithError("the sweep was not filled");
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
    for (ZChart::JNX::ZJNXChartView* view : views) {
        if (view->getLiveSeries()->count() < POINTS || view->traceSeriesCount() != 6)
            state.SkipWithError("a view lacks points or stored traces");
        view->unload();
        delete view;
    }
    traces->slotClearTraces();
}
BENCHMARK(BM_JNXFourViewsSlice)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
