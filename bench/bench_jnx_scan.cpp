#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/services/JNX/IJNXScanCorrection.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXDataScanAccumulator.h"
#include "core/services/JNX/ds/JNXPSCalibration.h"
#include "core/services/JNX/ds/JNXPSElDelay.h"
#include "core/services/JNX/ds/JNXPSRefResist.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/ds/JNXScanPipeline.h"
#include "core/services/WBQ/ds/WBQScanSliceCodec.h"

#include <QDataStream>
#include <QLoggingCategory>
#include <QVector>
#include <benchmark/benchmark.h>
#include <complex>

namespace {

using Complex = std::complex<float>;
using ZData::TScanPoint;
using ZData::JNX::SJNXDataScan;
using ZData::WBQ::DS::WBQScanSliceCodec;

constexpr int SLICE = 124;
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

// Error terms of a visible error box at every point of a calibration grid
// over another range than the scan's: the correction interpolates between
// grid cells and solves the one-port model per point, as the calibration's
// correction does (which this stands in for).
class GridCorrection : public ZData::JNX::IJNXScanCorrection {
public:
    GridCorrection(quint64 start_hz, quint64 stop_hz, int points)
        : _start(start_hz)
        , _step((stop_hz - start_hz) / quint64(points - 1))
        , _ed(points)
        , _es(points)
        , _er(points)
    {
        for (int i = 0; i < points; ++i) {
            const float x = float(i) / float(points);
            _ed[i] = Complex(0.08f + 0.01f * x, -0.03f);
            _es[i] = Complex(0.15f, 0.05f - 0.02f * x);
            _er[i] = Complex(0.85f - 0.1f * x, -0.2f);
        }
    }

    void applyCalibration(QVector<TScanPoint>& points, quint16 start, quint16 length) override
    {
        const int last = _ed.size() - 1;
        for (int i = start; i < start + length; ++i) {
            TScanPoint& p = points[i];
            // Grid cell in integer hertz; the fraction in single precision.
            const quint64 offset = p.frequency > _start ? p.frequency - _start : 0;
            int cell = int(offset / _step);
            float t = float(offset - quint64(cell) * _step) / float(_step);
            if (cell >= last) {
                cell = last - 1;
                t = 1.0f;
            }
            const Complex ed = _ed[cell] + (_ed[cell + 1] - _ed[cell]) * t;
            const Complex es = _es[cell] + (_es[cell + 1] - _es[cell]) * t;
            const Complex er = _er[cell] + (_er[cell + 1] - _er[cell]) * t;
            const Complex m = p.value - ed;
            p.value = m / (er + es * m);
        }
    }
    quint64 correctionGeneration() const override { return 1; }
    quint8 getBandwidthIdx() const override { return 0; }

private:
    quint64 _start;
    quint64 _step;
    QVector<Complex> _ed, _es, _er;
};

QByteArray sliceReply(int n)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = 0; k < n; ++k) {
        const float x = float(k) / float(n);
        stream << 0.8f * x - 0.4f << 0.3f - 0.2f * x;
    }
    return data;
}

} // namespace

// One 124-point slice reply, from its payload bytes to corrected points, as
// the data scan runs it: the reply checked and parsed against its slice,
// stored and averaged over 100 sweeps (the ring full), then the calibration
// (interpolated on a 0.5..4.5 GHz grid of 1000 points; the scan is 1..3 GHz
// with 1000 points), a delay of 1234 ps and 75 ohms over the slice's points.
static void BM_JNXScanSlice124AllSteps(benchmark::State& state)
{
    ensureServices();
    SJNXDataScan* ds = SJNXDataScan::instance();
    ds->setElDelayValue(1234);
    ds->setRefResistValue(75);
    ZData::JNX::DS::JNXRangeSliced* range = ds->getScanRange();
    range->setStart(ZCore::TFrequency(1e9), false);
    range->setStop(ZCore::TFrequency(3e9), false);
    range->setPoints(POINTS, true);

    ZData::JNX::DS::JNXDataScanAccumulator accumulator(ds);
    accumulator.setTimeAvgWindowSize(100);
    accumulator.setTimeAvgEnabled(true);
    GridCorrection correction(500000000ULL, 4500000000ULL, 1000);
    ZData::JNX::DS::JNXScanPipeline pipeline;
    pipeline.addStep(new ZData::JNX::DS::JNXPSCalibration(&correction));
    pipeline.addStep(new ZData::JNX::DS::JNXPSElDelay());
    pipeline.addStep(new ZData::JNX::DS::JNXPSRefResist());

    // Slices of the sweep with their replies; 101 sweeps fill the ring.
    QVector<QVector<quint64>> slices;
    range->rewind(true);
    do {
        slices.append(range->nextSlice());
    } while (range->getLastSliceStart() + quint32(slices.last().size()) < quint32(POINTS));
    QVector<QByteArray> replies;
    for (const QVector<quint64>& s : slices)
        replies.append(sliceReply(s.size()));
    QVector<quint32> starts;
    for (int k = 0; k < slices.size(); ++k)
        starts.append(quint32(k * SLICE));

    QVector<TScanPoint> parsed, unused, processed;
    auto run = [&](int k) {
        WBQScanSliceCodec codec(slices[k], false, WBQScanSliceCodec::ESurplus::KEEP_SLICE);
        if (!codec.check(replies[k]).isEmpty())
            return false;
        codec.parse(replies[k], parsed, unused);
        const quint16 n = quint16(codec.pointCount());
        accumulator.addSlice(parsed, quint16(starts[k]), n);
        pipeline.executeChanged(accumulator.getResultData(), processed, int(starts[k]), int(starts[k] + n));
        return true;
    };
    for (int sweep = 0; sweep < 101; ++sweep) {
        for (int k = 0; k < slices.size(); ++k)
            run(k);
    }
    // A middle slice of full length, every run.
    const int k = 3;
    bool ok = true;
    for (auto _ : state) {
        ok = run(k) && ok;
        benchmark::DoNotOptimize(processed.constData());
        benchmark::ClobberMemory();
    }
    if (!ok || processed.size() != POINTS)
        state.SkipWithError("a reply was refused");
    const int64_t points = int64_t(state.iterations()) * SLICE;
    state.SetItemsProcessed(points);
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ds->setElDelayValue(0);
    ds->setRefResistValue(50);
}
BENCHMARK(BM_JNXScanSlice124AllSteps);
