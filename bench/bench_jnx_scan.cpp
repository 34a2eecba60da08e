#include "BenchLink.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/TScanPoint.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/JNXCalibAdjust.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "support/FakeWbqSweep.h"
#include "support/JnxFamilyStartup.h"

#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <cstring>

namespace {

using Complex = std::complex<float>;
using ComplexD = std::complex<double>;
using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::CAL::JNXCalibData;
using ZData::WBQ::CAL::WBQCalibKit;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeWbqSweep;

constexpr int POINTS = 1000;
constexpr quint64 START_HZ = 1000000000ULL;
constexpr quint64 STOP_HZ = 3000000000ULL;
// The calibration's grid: the scan falls between its points, so every
// point is interpolated.
constexpr quint64 CAL_START_HZ = 500000000ULL;
constexpr quint64 CAL_STOP_HZ = 4500000000ULL;
constexpr int PASSES = 100;
constexpr qint32 DELAY_PS = 1234;
constexpr quint16 REF_OHMS = 75;
constexpr double PI = 3.14159265358979323846;

// The error box in front of the port, drifting with frequency:
// measured = e00 + er G / (1 - e11 G).
struct ErrorBox {
    ComplexD e00, e11, er;
};

ErrorBox boxAt(double hz)
{
    const double x = (hz - double(CAL_START_HZ)) / double(CAL_STOP_HZ - CAL_START_HZ);
    return {{0.08 + 0.01 * x, -0.03}, {0.15, 0.05 - 0.02 * x}, {0.85 - 0.1 * x, -0.2}};
}

ComplexD measured(double hz, ComplexD g)
{
    const ErrorBox box = boxAt(hz);
    return box.e00 + box.er * g / (1.0 - box.e11 * g);
}

// The device under test: a few operations per point, so that the
// instrument's side of the link costs little next to the host's.
ComplexD dutAt(double hz)
{
    const double x = hz * 1e-9;
    return {0.3 - 0.1 * x, 0.15 * x - 0.2};
}

Complex sentAt(quint64 hz)
{
    const ComplexD m = measured(double(hz), dutAt(double(hz)));
    return {float(m.real()), float(m.imag())};
}

// The instrument's answer to a scan request: the count, an unused value,
// then S11 per point.
std::optional<FakeFrame> answerScan(FakeInstrument& device, const FakeFrame& request)
{
    const std::optional<FakeWbqSweep::Request> asked = FakeWbqSweep::decodeRequest(request);
    if (!asked)
        return std::nullopt;
    QByteArray payload;
    payload.reserve(8 + 8 * asked->frequencies.size());
    Bench::putFloat(payload, float(asked->frequencies.size()));
    Bench::putFloat(payload, 0.0f);
    for (quint64 hz : asked->frequencies) {
        const Complex s = sentAt(hz);
        Bench::putFloat(payload, s.real());
        Bench::putFloat(payload, s.imag());
    }
    return device.makeReply(request, payload);
}

// A kit of real standards: the correction then solves its terms per point
// in double precision.
WBQCalibKit someKit()
{
    WBQCalibKit kit;
    kit.short_l0 = 2.1e-12;
    kit.short_delay = 31e-12;
    kit.open_c0 = 45e-15;
    kit.open_c1 = 1.2e-27;
    kit.open_delay = 29e-12;
    kit.load_r = 50.2;
    kit.load_l = 0.3e-12;
    return kit;
}

// The kit's standards, written out from their definitions.
ComplexD reflection(ComplexD z, double delay_s, double hz)
{
    return std::exp(ComplexD(0, -4 * PI * hz * delay_s)) * (z - 50.0) / (z + 50.0);
}

ComplexD kitShort(const WBQCalibKit& k, double hz)
{
    return reflection(ComplexD(0.0, 2 * PI * hz * k.short_l0), k.short_delay, hz);
}

ComplexD kitOpen(const WBQCalibKit& k, double hz)
{
    const double c = k.open_c0 + k.open_c1 * hz;
    return reflection(1.0 / ComplexD(0.0, 2 * PI * hz * c), k.open_delay, hz);
}

ComplexD kitLoad(const WBQCalibKit& k, double hz)
{
    return reflection(ComplexD(k.load_r, 2 * PI * hz * k.load_l), k.load_delay, hz);
}

// Open, short and load measured through the box on a grid of 1000 points
// over 0.5..4.5 GHz, as the kit (or ideal standards, without one) has them.
void measureStandards(JNXCalibData& calib, const WBQCalibKit* kit)
{
    calib.resetAll();
    calib.getRange().setRange(CAL_START_HZ, CAL_STOP_HZ, POINTS);
    Complex* open = calib.standardArray(quint8(EJNXCalibrationType::OPEN));
    Complex* shorted = calib.standardArray(quint8(EJNXCalibrationType::SHORT));
    Complex* load = calib.standardArray(quint8(EJNXCalibrationType::LOAD));
    const quint64 step = (CAL_STOP_HZ - CAL_START_HZ) / (POINTS - 1);
    const auto cf = [](ComplexD v) { return Complex(float(v.real()), float(v.imag())); };
    for (int i = 0; i < POINTS; ++i) {
        const double hz = double(CAL_START_HZ + quint64(i) * step);
        open[i] = cf(measured(hz, kit ? kitOpen(*kit, hz) : 1.0));
        shorted[i] = cf(measured(hz, kit ? kitShort(*kit, hz) : -1.0));
        load[i] = cf(measured(hz, kit ? kitLoad(*kit, hz) : 0.0));
    }
    calib.setCalibrationType(quint8(EJNXCalibrationType::FULL));
}

// The corrected device turned by the delay, then seen from the reference
// resistance.
Complex expectedAt(double hz)
{
    const ComplexD turned = dutAt(hz) * std::exp(ComplexD(0.0, 2 * PI * hz * DELAY_PS * 1e-12));
    const ComplexD z = 50.0 * (1.0 + turned) / (1.0 - turned);
    const ComplexD g = (z - double(REF_OHMS)) / (z + double(REF_OHMS));
    return {float(g.real()), float(g.imag())};
}

// Counts the slices the data scan processed and their points.
class Progress {
public:
    explicit Progress(SJNXDataScan* ds)
    {
        _connections << QObject::connect(ds, &SJNXDataScan::signalParsedScanChannelData,
                                         [this](quint32, quint16 length) { _parsed = length; });
        _connections << QObject::connect(ds, &SJNXDataScan::signalProcessedScanChannelData, [this] {
            if (_parsed == 0)
                return;
            ++slices;
            points += _parsed;
            _parsed = 0;
        });
    }
    ~Progress()
    {
        for (const QMetaObject::Connection& connection : qAsConst(_connections))
            QObject::disconnect(connection);
    }
    bool waitForSlices(int more)
    {
        const int target = slices + more;
        return Bench::runUntil([this, target] { return slices >= target; });
    }

    int slices = 0;
    int64_t points = 0;

private:
    QVector<QMetaObject::Connection> _connections;
    int _parsed = 0;
};

bool queueEmptied()
{
    return Bench::runUntil([] { return ZData::DM::CommandQueue::instance()->isEmpty(); });
}

bool connectInstrument()
{
    static FakeInstrument* device = nullptr;
    if (!device) {
        device = Bench::connectedInstrument(TestSupport::FakeDeviceModel::jnx(),
                                            TestSupport::pauseJnxSweepAfterStartup);
        if (device)
            device->setCommandHandler(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), answerScan);
    }
    return device != nullptr;
}

// The raw points are what the instrument sent at their own frequencies, and
// the processed ones the device under test through every step.
bool sweepAsExpected(const SJNXDataScan* ds)
{
    QVector<quint64> frequencies;
    ds->getScanRange()->getFrequencies(frequencies);
    QVector<ZData::TScanPoint> raw, processed;
    ds->copyRawScanPoints(0, POINTS, raw);
    ds->copyScanPoints(0, POINTS, processed);
    if (frequencies.size() != POINTS || raw.size() != POINTS || processed.size() != POINTS)
        return false;
    for (int i = 0; i < POINTS; ++i) {
        const quint64 hz = frequencies[i];
        if (raw[i].frequency != hz || processed[i].frequency != hz || std::abs(raw[i].value - sentAt(hz)) > 1e-6f
            || std::abs(processed[i].value - expectedAt(double(hz))) > 1e-4f)
            return false;
    }
    return true;
}

// One 124-point slice, the whole way: the request built at the head of the
// command queue and written to the port, the instrument's answer on the
// pseudo-terminal (a small part of the time), the frame received and
// checked, the reply handed over by the device manager, then the reply
// checked and parsed against its slice, stored and averaged over 100
// sweeps (the ring full), the calibration service's correction, a delay of
// 1234 ps and 75 ohms over the slice's points, and the next request. The
// scan is 1..3 GHz with 1000 points: eight slices of 124 and one of 8.
void runSlices(benchmark::State& state, bool with_kit)
{
    if (!connectInstrument()) {
        state.SkipWithError("no instrument");
        return;
    }
    SJNXDataScan* ds = SJNXDataScan::instance();
    SJNXCalibration* calib = SJNXCalibration::instance();
    ds->slotRewind();
    if (!queueEmptied()) {
        state.SkipWithError("the last reply did not come");
        return;
    }
    ZData::JNX::DS::JNXRangeSliced* range = ds->getScanRange();
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(POINTS, true);
    ds->setElDelayValue(DELAY_PS);
    ds->setRefResistValue(REF_OHMS);
    ds->setElDelayApplied(true);
    ds->setRefResistApplied(true);
    ds->setTimeAvgWindowSize(PASSES);
    ds->setTimeAvgEnabled(true);

    QTemporaryDir kit_dir;
    const WBQCalibKit kit = someKit();
    if (with_kit) {
        WBQCalibKit file = kit;
        const QString path = kit_dir.filePath("bench.yaml");
        if (!file.writeToFile(path, false) || !calib->getCalibAdjust()->loadCalibKitFile(path)) {
            state.SkipWithError("the kit was not taken");
            return;
        }
    }
    measureStandards(*calib->getCalibData(), with_kit ? &kit : nullptr);

    // The ring filled with 101 sweeps.
    Progress progress(ds);
    const int slices_per_sweep = int(range->getSlicesCount());
    ds->slotClearBufferData();
    ds->setIsPaused(false, true);
    if (!progress.waitForSlices((PASSES + 1) * slices_per_sweep)) {
        state.SkipWithError("a sweep did not end");
        return;
    }
    const int64_t points_before = progress.points;
    const Bench::HandlingClock clock(ds, &SJNXDataScan::signalProcessedScanChannelData);
    for (auto _ : state) {
        if (!progress.waitForSlices(1)) {
            state.SkipWithError("a reply was not processed");
            break;
        }
    }
    clock.report(state);
    const int64_t points = progress.points - points_before;
    state.SetItemsProcessed(points);
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    ds->setIsPaused(true, true);
    if (!queueEmptied())
        state.SkipWithError("the last reply did not come");
    else if (!sweepAsExpected(ds))
        state.SkipWithError("the sweep is not the device under test through every step");

    if (with_kit)
        calib->getCalibAdjust()->loadCalibKitFile(QString());
    ds->setTimeAvgEnabled(false);
}

} // namespace

static void BM_JNXScanSlice124AllSteps(benchmark::State& state)
{
    runSlices(state, false);
}
BENCHMARK(BM_JNXScanSlice124AllSteps);

static void BM_JNXScanSlice124AllStepsWithKit(benchmark::State& state)
{
    runSlices(state, true);
}
BENCHMARK(BM_JNXScanSlice124AllStepsWithKit);
