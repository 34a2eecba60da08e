#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"

#include <QLoggingCategory>
#include <QVector>
#include <benchmark/benchmark.h>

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
    const int64_t points = int64_t(state.iterations()) * 2 * n;
    state.SetItemsProcessed(points);
    // Time per point: the inverse of the point rate, shown in seconds.
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    ds->setElDelayValue(0);
    ds->setRefResistValue(50);
}
BENCHMARK(BM_WBQPipelineDelayResist253x2);
