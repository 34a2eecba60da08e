#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/services/JNX/EJNXScanPP.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/JNXCalibAdjust.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/ds/JNXDataScanAccumulator.h"
#include "core/services/JNX/ds/JNXDataScanProcessor.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "core/services/WBQ/ds/WBQScanSliceCodec.h"

#include <QDataStream>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QVector>
#include <benchmark/benchmark.h>
#include <complex>

namespace {

using Complex = std::complex<float>;
using ZData::TScanPoint;
using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::EJNXScanPP;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::CAL::JNXCalibData;
using ZData::WBQ::DS::WBQScanSliceCodec;

constexpr int SLICE = 124;
constexpr int POINTS = 1000;
constexpr int PASSES = 100;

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

// Open, short and load as an error box drifting with frequency shows them,
// on a grid of 1000 points over 0.5..4.5 GHz: the 1..3 GHz sweep falls
// between its points, so every point is interpolated.
void measureStandards(JNXCalibData& calib)
{
    calib.resetAll();
    calib.getRange().setRange(500000000ULL, 4500000000ULL, POINTS);
    Complex* open = calib.standardArray(quint8(EJNXCalibrationType::OPEN));
    Complex* shorted = calib.standardArray(quint8(EJNXCalibrationType::SHORT));
    Complex* load = calib.standardArray(quint8(EJNXCalibrationType::LOAD));
    for (int i = 0; i < POINTS; ++i) {
        const float x = float(i) / float(POINTS);
        const Complex e00(0.08f + 0.01f * x, -0.03f);
        const Complex e11(0.15f, 0.05f - 0.02f * x);
        const Complex er(0.85f - 0.1f * x, -0.2f);
        open[i] = e00 + er / (1.0f - e11);
        shorted[i] = e00 - er / (1.0f + e11);
        load[i] = e00;
    }
    calib.setCalibrationType(quint8(EJNXCalibrationType::FULL));
}

QByteArray sliceReply(int n, int pass)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = 0; k < n; ++k) {
        const float x = float(k) / float(n);
        stream << 0.8f * x - 0.4f + 1e-4f * float(pass % 7) << 0.3f - 0.2f * x;
    }
    return data;
}

// One 124-point slice reply, from its payload bytes to corrected points, as
// the data scan runs it: the reply checked and parsed against its slice,
// stored and averaged over 100 sweeps (the ring full), then the
// calibration service's correction, a delay of 1234 ps and 75 ohms over the
// slice's points. The scan is 1..3 GHz with 1000 points.
void runSlice(benchmark::State& state, bool with_kit)
{
    ensureServices();
    SJNXDataScan* ds = SJNXDataScan::instance();
    SJNXCalibration* calib = SJNXCalibration::instance();
    ds->setElDelayValue(1234);
    ds->setRefResistValue(75);
    ZData::JNX::DS::JNXRangeSliced* range = ds->getScanRange();
    range->setStart(ZCore::TFrequency(1e9), false);
    range->setStop(ZCore::TFrequency(3e9), false);
    range->setPoints(POINTS, true);
    measureStandards(*calib->getCalibData());

    // A kit of real standards: the correction then solves its terms per
    // point in double precision.
    QTemporaryDir kit_dir;
    if (with_kit) {
        ZData::WBQ::CAL::WBQCalibKit kit;
        kit.short_l0 = 2.1e-12;
        kit.short_delay = 31e-12;
        kit.open_c0 = 45e-15;
        kit.open_c1 = 1.2e-27;
        kit.open_delay = 29e-12;
        kit.load_r = 50.2;
        kit.load_l = 0.3e-12;
        const QString path = kit_dir.filePath("bench.yaml");
        if (!kit.writeToFile(path, false) || !calib->getCalibAdjust()->loadCalibKitFile(path)) {
            state.SkipWithError("the kit was not taken");
            return;
        }
    }

    ZData::JNX::DS::JNXDataScanAccumulator accumulator(ds);
    accumulator.setTimeAvgWindowSize(PASSES);
    accumulator.setTimeAvgEnabled(true);
    ZData::JNX::DS::JNXDataScanProcessor processor;
    processor.rebuildPipeline(quint16(EJNXScanPP::CALIBRATION) | quint16(EJNXScanPP::EL_DELAY)
                              | quint16(EJNXScanPP::REF_RESIST));

    // The sweep's slices; the ring is filled with 101 sweeps of replies.
    QVector<QVector<quint64>> slices;
    QVector<quint32> starts;
    range->rewind(true);
    do {
        slices.append(range->nextSlice());
        starts.append(range->getLastSliceStart());
    } while (!range->isReachedEnd());
    QVector<TScanPoint> parsed, unused;
    auto run = [&](int k, const QByteArray& reply) {
        WBQScanSliceCodec codec(slices[k], false, WBQScanSliceCodec::ESurplus::KEEP_SLICE);
        if (!codec.check(reply).isEmpty())
            return false;
        codec.parse(reply, parsed, unused);
        const quint16 n = quint16(codec.pointCount());
        accumulator.addSlice(parsed, quint16(starts[k]), n);
        processor.processChanged(accumulator.getResultData(), int(starts[k]), int(starts[k] + n));
        return true;
    };
    bool ok = true;
    for (int pass = 0; pass <= PASSES; ++pass) {
        for (int k = 0; k < slices.size(); ++k)
            ok = run(k, sliceReply(slices[k].size(), pass)) && ok;
    }
    // A middle slice of full length, every run.
    const int k = 3;
    const QByteArray reply = sliceReply(SLICE, 3);
    for (auto _ : state) {
        ok = run(k, reply) && ok;
        benchmark::DoNotOptimize(processor.getProcessed().constData());
        benchmark::ClobberMemory();
    }
    if (!ok || slices[k].size() != SLICE || processor.getProcessed().size() != POINTS)
        state.SkipWithError("a reply was refused");
    const int64_t points = int64_t(state.iterations()) * SLICE;
    state.SetItemsProcessed(points);
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    if (with_kit)
        calib->getCalibAdjust()->loadCalibKitFile(QString());
    calib->getCalibData()->resetAll();
    ds->setElDelayValue(0);
    ds->setRefResistValue(50);
}

} // namespace

static void BM_JNXScanSlice124AllSteps(benchmark::State& state)
{
    runSlice(state, false);
}
BENCHMARK(BM_JNXScanSlice124AllSteps);

static void BM_JNXScanSlice124AllStepsWithKit(benchmark::State& state)
{
    runSlice(state, true);
}
BENCHMARK(BM_JNXScanSlice124AllStepsWithKit);
