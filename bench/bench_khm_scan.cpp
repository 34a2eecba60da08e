#include "BenchLink.h"

#include "core/common/EDeviceCommands.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "support/FakeKhmSweep.h"
#include "support/KhmFamilyStartup.h"

#include <QVector>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

namespace {

using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMScanPoint;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeKhmSweep;

constexpr int PASS_POINTS = 1000; // one request of a normal range

// What the input sees: the through while the reference is captured, then a
// device under test. A few operations per point, so that the instrument's
// side of the link costs little next to the host's.
float throughLevel(double hz)
{
    return float(-6.0 - 2e-9 * hz);
}

float measuredLevel(double hz)
{
    const double x = hz * 1e-9;
    return float(-40.0 + 6.0 * x - 4.0 * x * x);
}

float (*input_level)(double) = throughLevel;

// The instrument's answer to a scan request: n frequencies in MHz, then n
// levels.
std::optional<FakeFrame> answerScan(FakeInstrument& device, const FakeFrame& request)
{
    const std::optional<FakeKhmSweep::ScanRequest> asked = FakeKhmSweep::decodeScanRequest(request);
    if (!asked)
        return std::nullopt;
    QByteArray payload;
    payload.reserve(8 * asked->points);
    for (int k = 0; k < asked->points; ++k)
        Bench::putFloat(payload, float(FakeKhmSweep::pointHz(*asked, k) / 1e6));
    for (int k = 0; k < asked->points; ++k)
        Bench::putFloat(payload, input_level(FakeKhmSweep::pointHz(*asked, k)));
    return device.makeReply(request, payload);
}

bool queueEmptied()
{
    return Bench::runUntil([] { return ZData::DM::CommandQueue::instance()->isEmpty(); });
}

// Counts FIRST's passes: a pass is one slice, and counts once processed.
class Passes {
public:
    explicit Passes(SKHMDataScan* ds)
    {
        _connections << QObject::connect(ds, &SKHMDataScan::signalParsedScanRangeData,
                                         [this](EKHMRangeNo range, quint16, quint16) {
                                             _parsed = range == EKHMRangeNo::FIRST;
                                         });
        _connections << QObject::connect(ds, &SKHMDataScan::signalProcessedScanRangeData, [this](EKHMRangeNo range) {
            if (range != EKHMRangeNo::FIRST || !_parsed)
                return;
            _parsed = false;
            ++count;
        });
    }
    ~Passes()
    {
        for (const QMetaObject::Connection& connection : qAsConst(_connections))
            QObject::disconnect(connection);
    }
    bool waitFor(int more)
    {
        const int target = count + more;
        return Bench::runUntil([this, target] { return count >= target; });
    }

    int count = 0;

private:
    QVector<QMetaObject::Connection> _connections;
    bool _parsed = false;
};

// FIRST sweeping 24 .. 1000 MHz in one request of 1000 points, with a
// through reference captured as the generator page captures it, and a
// first whole pass of the device under test processed. Null when a step
// failed.
SKHMDataScan* startSweep()
{
    static FakeInstrument* device = nullptr;
    if (!device) {
        device = Bench::connectedInstrument(TestSupport::FakeDeviceModel::khm(),
                                            TestSupport::pauseKhmSweepAfterStartup);
        if (!device)
            return nullptr;
        device->setCommandHandler(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), answerScan);
    }
    SKHMDataScan* ds = SKHMDataScan::instance();
    SKHMCalibration* calib = SKHMCalibration::instance();
    ds->setIsPaused(true, true);
    if (!queueEmptied())
        return nullptr;
    ZData::KHM::DS::KHMRangeSliced* first = ds->getRangeSliced(EKHMRangeNo::FIRST);
    first->setStart(ZCore::TFrequency(24e6), true);
    first->setStop(ZCore::TFrequency(1000e6), true);
    input_level = throughLevel;
    // At the end of an iteration, with FIRST rewound, the capture starts.
    bool iteration_ended = false;
    const QMetaObject::Connection ended = QObject::connect(ds, &SKHMDataScan::signalFinishedIteration,
                                                           [&iteration_ended] { iteration_ended = true; });
    ds->requestRewind(EKHMRangeNo::FIRST);
    const bool rewound = Bench::runUntil([&iteration_ended, ds] { return iteration_ended && ds->isPaused(); });
    QObject::disconnect(ended);
    if (!rewound)
        return nullptr;
    bool captured = false;
    const QMetaObject::Connection finished = QObject::connect(calib, &SKHMCalibration::signalFinishedCalibration,
                                                              [&captured] { captured = true; });
    calib->setupCalibration();
    const bool taken = Bench::runUntil([&captured] { return captured; });
    QObject::disconnect(finished);
    if (!taken || !calib->isCalibrated() || !ds->isPostProcessApplied(ZData::KHM::EKHMScanPP::THROUGH_CALIBRATION))
        return nullptr;
    // The device under test in the through's place, its first pass measured
    // after the capture's end.
    ds->setIsPaused(true, true);
    if (!queueEmptied())
        return nullptr;
    input_level = measuredLevel;
    Passes passes(ds);
    ds->setIsPaused(false, true);
    return passes.waitFor(1) ? ds : nullptr;
}

// Processed levels are the received ones less the reference, at the
// frequencies FIRST asked for.
bool calibrationApplied(const SKHMDataScan* ds)
{
    QVector<quint64> frequencies;
    ds->getRangeSliced(EKHMRangeNo::FIRST)->getPointFrequencies(frequencies);
    const QVector<KHMScanPoint>& processed = ds->getRangeData(EKHMRangeNo::FIRST);
    if (processed.size() != PASS_POINTS || frequencies.size() != PASS_POINTS)
        return false;
    for (int k = 0; k < PASS_POINTS; ++k) {
        const double hz = double(frequencies[k]);
        const float expected = measuredLevel(hz) - throughLevel(hz);
        if (std::abs(processed.at(k).level - expected) > 1e-4f
            || std::abs(double(processed.at(k).frequency) - hz / 1e6) > 1e-3)
            return false;
    }
    return true;
}

// Paused, with the reply of the slice out taken in; then the data.
void checkPass(benchmark::State& state, SKHMDataScan* ds)
{
    ds->setIsPaused(true, true);
    if (!queueEmptied())
        state.SkipWithError("the last reply did not come");
    else if (!calibrationApplied(ds))
        state.SkipWithError("the through calibration was not applied");
}

void reportPerPoint(benchmark::State& state)
{
    const int64_t points = int64_t(state.iterations()) * PASS_POINTS;
    state.SetItemsProcessed(points);
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// One 1000-point pass of FIRST (one 0xDA00 request and its reply), the whole
// way: the request built at the head of the command queue and written to
// the port, the instrument's answer on the pseudo-terminal (a small part of
// the time), the frame received and checked, the reply handed over by the
// device manager, then parsing, accumulation, the pipeline with the through
// calibration subtracted, the loop step and the next request.
static void BM_KHMScanReply1000(benchmark::State& state)
{
    SKHMDataScan* ds = startSweep();
    if (!ds) {
        state.SkipWithError("no through reference was captured");
        return;
    }
    Passes passes(ds);
    const Bench::HandlingClock clock(ds, &SKHMDataScan::signalProcessedScanRangeData);
    ds->setIsPaused(false, true);
    for (auto _ : state) {
        if (!passes.waitFor(1)) {
            state.SkipWithError("a reply was not processed");
            break;
        }
    }
    clock.report(state);
    reportPerPoint(state);
    checkPass(state, ds);
}
BENCHMARK(BM_KHMScanReply1000);

// Normal 1000-point passes as above, FIRST's buffers cleared at the end of
// each as a rewind does: the accumulator and the processed points keep their
// storage. "reallocations" counts the passes after the first that moved
// either.
static void BM_KHMScanPass1000(benchmark::State& state)
{
    SKHMDataScan* ds = startSweep();
    if (!ds) {
        state.SkipWithError("no through reference was captured");
        return;
    }
    const KHMScanPoint* accumulated = ds->getAccumulator(EKHMRangeNo::FIRST)->getData().constData();
    const KHMScanPoint* processed = ds->getRangeData(EKHMRangeNo::FIRST).constData();
    int64_t reallocations = 0;
    // Between a pass's last reply and the next request.
    const QMetaObject::Connection clear =
        QObject::connect(ds, &SKHMDataScan::signalPreparingNextIteration,
                         [ds] { ds->slotClearBuffersData(EKHMRangeNo::FIRST); });
    Passes passes(ds);
    const Bench::HandlingClock clock(ds, &SKHMDataScan::signalProcessedScanRangeData);
    ds->setIsPaused(false, true);
    for (auto _ : state) {
        if (!passes.waitFor(1)) {
            state.SkipWithError("a reply was not processed");
            break;
        }
        if (ds->getAccumulator(EKHMRangeNo::FIRST)->getData().constData() != accumulated
            || ds->getRangeData(EKHMRangeNo::FIRST).constData() != processed)
            ++reallocations;
    }
    QObject::disconnect(clear);
    clock.report(state);
    state.counters["reallocations"] = benchmark::Counter(double(reallocations));
    reportPerPoint(state);
    // The pass asked for after the last clear fills FIRST again.
    if (reallocations != 0)
        state.SkipWithError("a 1000-point pass reallocated its buffers");
    else if (!passes.waitFor(1))
        state.SkipWithError("a reply was not processed");
    else
        checkPass(state, ds);
}
BENCHMARK(BM_KHMScanPass1000);
