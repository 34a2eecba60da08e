#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"

#include <QLoggingCategory>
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
