#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"

#include <QLoggingCategory>
#include <QVector>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>

namespace {

using ZData::TScanPoint;
using ZData::WBQ::DS::WBQDataScanProcessor;

// The steps find the data scan through the WBQ preset.
void ensureServices()
{
    static const bool ready = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        ZCore::ServicesRepo::init();
        ZCore::AppConfigurator::instance()->init();
        return true;
    }();
    (void)ready;
}

QVector<TScanPoint> makeSlice(int n, float phase)
{
    QVector<TScanPoint> points(n);
    for (int i = 0; i < n; ++i) {
        const float x = float(i) / float(n);
        points[i] = TScanPoint{quint64(1000000000ULL + quint64(i) * 7905138ULL),
                               {0.8f * x - 0.4f, 0.3f * phase - 0.2f * x}};
    }
    return points;
}

// The point turned forward by the delay (2 pi f t), then seen from the
// reference resistance: Z = 50 (1 + G) / (1 - G), (Z - R) / (Z + R).
std::complex<float> delayedAndRenormalised(const TScanPoint& point, double delay_s, double ohms)
{
    const std::complex<double> turned =
        std::complex<double>(point.value) * std::polar(1.0, 2.0 * M_PI * double(point.frequency) * delay_s);
    const std::complex<double> z = 50.0 * (1.0 + turned) / (1.0 - turned);
    const std::complex<double> g = (z - ohms) / (z + ohms);
    return {float(g.real()), float(g.imag())};
}

bool stepsApplied(const QVector<TScanPoint>& in, const QVector<TScanPoint>& out)
{
    if (out.size() != in.size())
        return false;
    for (int i = 0; i < in.size(); ++i) {
        if (out[i].frequency != in[i].frequency
            || std::abs(out[i].value - delayedAndRenormalised(in[i], 1234e-12, 75.0)) > 1e-4f)
            return false;
    }
    return true;
}

} // namespace

// One slice of both channels (253 points each, the slice length of the
// two-port models) through the delay and reference-resistance pipeline.
static void BM_WBQPipelineDelayResist253x2(benchmark::State& state)
{
    ensureServices();
    ZData::WBQ::SWBQDataScan* ds = ZData::WBQ::SWBQDataScan::instance();
    ds->setElDelayValue(1234);
    ds->setRefResistValue(75);

    const quint16 flags = quint16(ZData::WBQ::EWBQScanPP::EL_DELAY) | quint16(ZData::WBQ::EWBQScanPP::REF_RESIST);
    WBQDataScanProcessor s11(1);
    WBQDataScanProcessor s21(2);
    s11.rebuildPipeline(flags);
    s21.rebuildPipeline(flags);

    const int n = 253;
    const QVector<TScanPoint> slice_s11 = makeSlice(n, 1.0f);
    const QVector<TScanPoint> slice_s21 = makeSlice(n, -1.0f);
    for (auto _ : state) {
        s11.process(slice_s11);
        s21.process(slice_s21);
        benchmark::DoNotOptimize(s11.getProcessed().constData());
        benchmark::DoNotOptimize(s21.getProcessed().constData());
        benchmark::ClobberMemory();
    }
    // S11's steps as defined; S21 runs the same pipeline on its channel.
    if (!stepsApplied(slice_s11, s11.getProcessed()) || s21.getProcessed().size() != n)
        state.SkipWithError("the steps did not make the delayed, renormalised points");
    const int64_t points = int64_t(state.iterations()) * 2 * n;
    state.SetItemsProcessed(points);
    // Time per point: the inverse of the point rate, shown in seconds.
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    ds->setElDelayValue(0);
    ds->setRefResistValue(50);
}
BENCHMARK(BM_WBQPipelineDelayResist253x2);
