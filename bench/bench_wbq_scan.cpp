#include "BenchLink.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/TScanPoint.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/FakeWbqSweep.h"
#include "support/WbqFamilyStartup.h"

#include <QVector>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <cstring>

namespace {

using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::CAL::WBQCalibData;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeWbqSweep;
using Complex = std::complex<float>;

constexpr int SLICE = 253; // both channels of the two-port models
constexpr quint64 START_HZ = 1000000000ULL;
constexpr quint64 STOP_HZ = 3000000000ULL;
constexpr int POINTS = 3 * SLICE;
constexpr int SWEEP_POINTS = 1000; // four slices
// A factory-like calibration: the device's range, the scan a part of it.
constexpr quint64 FACTORY_START_HZ = 500000000ULL;
constexpr quint64 FACTORY_STOP_HZ = 4500000000ULL;
constexpr int FACTORY_POINTS = 1000;
constexpr qint32 DELAY_PS = 1234;
constexpr quint16 REF_OHMS = 75;

// What the instrument measures, a few operations per point so that its side
// of the link costs little next to the host's; every frequency has values
// of its own, so a reply filed against another slice shows.
Complex s11At(quint64 hz)
{
    const float x = float(double(hz) * 1e-10);
    return {0.8f * x - 0.4f, 0.3f - 0.7f * x};
}

Complex s21At(quint64 hz)
{
    const float x = float(double(hz) * 1e-10);
    return {0.5f - 0.6f * x, 0.2f * x - 0.3f};
}

// The instrument's answer to a scan request: the count, an unused value,
// then per point the channels asked for.
std::optional<FakeFrame> answerScan(FakeInstrument& device, const FakeFrame& request)
{
    const std::optional<FakeWbqSweep::Request> asked = FakeWbqSweep::decodeRequest(request);
    if (!asked)
        return std::nullopt;
    const bool s11 = asked->channels != FakeWbqSweep::Channels::S21;
    const bool s21 = asked->channels != FakeWbqSweep::Channels::S11;
    QByteArray payload;
    payload.reserve(8 + 16 * asked->frequencies.size());
    Bench::putFloat(payload, float(asked->frequencies.size()));
    Bench::putFloat(payload, 0.0f);
    for (quint64 hz : asked->frequencies) {
        if (s11) {
            Bench::putFloat(payload, s11At(hz).real());
            Bench::putFloat(payload, s11At(hz).imag());
        }
        if (s21) {
            Bench::putFloat(payload, s21At(hz).real());
            Bench::putFloat(payload, s21At(hz).imag());
        }
    }
    return device.makeReply(request, payload);
}

// The WBQ instrument, connected once for the process, answering scans as
// above.
bool connectInstrument()
{
    static FakeInstrument* device = nullptr;
    if (!device) {
        device = Bench::connectedInstrument(TestSupport::FakeDeviceModel::wbq(),
                                            TestSupport::pauseWbqSweepAfterStartup);
        if (device)
            device->setCommandHandler(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), answerScan);
    }
    return device != nullptr;
}

// Standards as an instrument behind a visible error box would measure them
// (measured = Ed + Er G / (1 - Es G)): the correction then has real work on
// every point instead of an identity.
const Complex kEd(0.08f, -0.03f);
const Complex kEs(0.15f, 0.05f);
const Complex kEr(0.85f, -0.2f);
const Complex kThrough = std::polar(0.5f, -0.5235988f); // 0.5 at -30 degrees

Complex throughBox(Complex g)
{
    return kEd + kEr * g / (Complex(1.0f) - kEs * g);
}

// A full calibration on the given grid, taken into use.
void fillCalibration(quint64 start_hz, quint64 stop_hz, int points)
{
    SWBQCalibration* service = SWBQCalibration::instance();
    WBQCalibData* data = service->getCalibData();
    data->getRange(WBQCalibData::RANGE_S11)->setRange(start_hz, stop_hz, quint16(points));
    data->getRange(WBQCalibData::RANGE_S21)->setRange(start_hz, stop_hz, quint16(points));
    QVector<ZData::TScanPoint> open(points), shrt(points), load(points), thru(points);
    for (int i = 0; i < points; ++i) {
        open[i].value = throughBox(Complex(1.0f));
        shrt[i].value = throughBox(Complex(-1.0f));
        load[i].value = throughBox(Complex(0.0f));
        thru[i].value = kThrough;
    }
    data->storeStandardPoints(EWBQCalibrationType::OPEN, open, 0, quint16(points));
    data->storeStandardPoints(EWBQCalibrationType::SHORT, shrt, 0, quint16(points));
    data->storeStandardPoints(EWBQCalibrationType::LOAD, load, 0, quint16(points));
    data->storeStandardPoints(EWBQCalibrationType::THROUGH, thru, 0, quint16(points));
    data->setCalibrationType(EWBQCalibrationType::FULL);
    service->setCalibState(SWBQCalibration::STATE_SUCCESS);
}

// Every point of both channels is the instrument's value at the frequency
// of its own place in the sweep: each reply was filed against the slice it
// answers.
bool repliesFiled(const SWBQDataScan* ds, int points)
{
    QVector<quint64> frequencies;
    ds->getRangeSliced()->getFrequencies(frequencies);
    if (frequencies.size() != points)
        return false;
    QVector<ZData::TScanPoint> raw;
    for (quint16 channel = 1; channel <= 2; ++channel) {
        ds->copyAccumulatedPoints(channel, 0, quint32(points), raw);
        if (raw.size() != points)
            return false;
        for (int i = 0; i < points; ++i) {
            const Complex sent = channel == 1 ? s11At(frequencies[i]) : s21At(frequencies[i]);
            if (raw[i].frequency != frequencies[i] || std::abs(raw[i].value - sent) > 1e-6f)
                return false;
        }
    }
    return true;
}

// The processed points against the raw ones, as each step is defined: the
// calibration takes S11 out of the error box and divides S21 by the through
// (the standards are the same at every frequency, so this holds on any
// calibration grid); then the delay turns S11 forward by 2 pi f t and the
// reference resistance sees it from its ohms. S21 is checked only without
// those two.
bool processedAsExpected(const SWBQDataScan* ds, int points, quint16 post_process)
{
    using ZData::WBQ::EWBQScanPP;
    const bool calibrated = post_process & quint16(EWBQScanPP::CALIBRATION);
    const bool delayed = post_process & quint16(EWBQScanPP::EL_DELAY);
    const bool renormalised = post_process & quint16(EWBQScanPP::REF_RESIST);
    QVector<ZData::TScanPoint> raw, processed;
    for (quint16 channel = 1; channel <= 2; ++channel) {
        if (channel == 2 && (delayed || renormalised))
            break;
        ds->copyAccumulatedPoints(channel, 0, quint32(points), raw);
        ds->copyProcessedPoints(channel, 0, quint32(points), processed);
        if (raw.size() != points || processed.size() != points)
            return false;
        for (int i = 0; i < points; ++i) {
            const Complex m = raw[i].value;
            Complex corrected = m;
            if (calibrated)
                corrected = channel == 1 ? (m - kEd) / (kEr + kEs * (m - kEd)) : m / kThrough;
            std::complex<double> expected(corrected);
            if (delayed)
                expected *= std::polar(1.0, 2.0 * M_PI * double(raw[i].frequency) * DELAY_PS * 1e-12);
            if (renormalised) {
                const std::complex<double> z = 50.0 * (1.0 + expected) / (1.0 - expected);
                expected = (z - double(REF_OHMS)) / (z + double(REF_OHMS));
            }
            if (std::abs(std::complex<double>(processed[i].value) - expected) > 1e-4)
                return false;
        }
    }
    return true;
}

// Counts what the data scan processes: slices, and sweeps whose last slice
// was processed.
class Progress {
public:
    explicit Progress(SWBQDataScan* ds)
    {
        _connections << QObject::connect(ds, &SWBQDataScan::signalParsedScanChannelData,
                                         [this, ds](EWBQScanChannels, quint32 start, quint16 length) {
                                             _parsed = true;
                                             _last = start + length >= ds->getRangeSliced()->getPoints();
                                         });
        _connections << QObject::connect(ds, &SWBQDataScan::signalProcessedScanChannelData, [this] {
            if (!_parsed)
                return;
            ++slices;
            if (_last)
                ++sweeps;
            _parsed = false;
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
    bool waitForSweeps(int more)
    {
        const int target = sweeps + more;
        return Bench::runUntil([this, target] { return sweeps >= target; });
    }

    int slices = 0;
    int sweeps = 0;

private:
    QVector<QMetaObject::Connection> _connections;
    bool _parsed = false;
    bool _last = false;
};

bool queueEmptied()
{
    return Bench::runUntil([] { return ZData::DM::CommandQueue::instance()->isEmpty(); });
}

// The data scan sweeping both channels over the range, the steps of the flag
// word on (calibration with the given grid, a delay of 1234 ps, 75 ohms),
// after a first whole sweep: every point then holds a reply of its own.
bool startSweep(SWBQDataScan* ds, Progress& progress, int points, quint16 post_process, quint64 cal_start_hz,
                quint64 cal_stop_hz, int cal_points)
{
    // As the scan page changes the sweep: paused, with the slice out
    // answered before anything else is asked.
    ds->slotRewind();
    if (!queueEmptied())
        return false;
    ds->setActiveScanChannel(EWBQScanChannels::BOTH);
    ZData::WBQ::DS::WBQRangeSliced* range = ds->getRangeSliced();
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(quint32(points), true);
    fillCalibration(cal_start_hz, cal_stop_hz, cal_points);
    ds->setElDelayValue(DELAY_PS);
    ds->setRefResistValue(REF_OHMS);
    for (const ZData::WBQ::EWBQScanPP step :
         {ZData::WBQ::EWBQScanPP::CALIBRATION, ZData::WBQ::EWBQScanPP::EL_DELAY, ZData::WBQ::EWBQScanPP::REF_RESIST})
        ds->setPostProcess(step, post_process & quint16(step));
    ds->slotClearBuffersData();
    ds->setIsPaused(false, true);
    return progress.waitForSweeps(1);
}

// The data after the run, paused with the reply of the slice out taken in:
// every reply filed against its own slice, and the processed points as the
// steps make them.
void checkSweep(benchmark::State& state, SWBQDataScan* ds, int points, quint16 post_process)
{
    ds->setIsPaused(true, true);
    if (!queueEmptied())
        state.SkipWithError("the last reply did not come");
    else if (!repliesFiled(ds, points))
        state.SkipWithError("a reply was filed against another slice");
    else if (!processedAsExpected(ds, points, post_process))
        state.SkipWithError("the processed points are not what the steps make");
}

// Time per two-channel point: the inverse of the point rate, shown in
// seconds.
void reportPerPoint(benchmark::State& state, int64_t points)
{
    state.SetItemsProcessed(points);
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// One 253-point slice of both channels, the whole way: the request built at
// the head of the command queue and written to the port, the instrument's
// answer on the pseudo-terminal (a small part of the time), the frame
// received and checked, the reply handed over by the device manager, then
// its checks, parsing, accumulation, both pipelines, progress and the next
// request, in a 759-point sweep (three slices). The argument is the
// post-processing flag word: 0 as in the default profile, 6 with electrical
// delay and reference resistance, 1 with the calibration alone (a full
// calibration on the scan grid: S11 three-term correction, S21 divided by
// the through) and 7 with all three.
static void BM_WBQScanReply253x2(benchmark::State& state)
{
    const quint16 post_process = quint16(state.range(0));
    if (!connectInstrument()) {
        state.SkipWithError("no instrument");
        return;
    }
    SWBQDataScan* ds = SWBQDataScan::instance();
    Progress progress(ds);
    if (!startSweep(ds, progress, POINTS, post_process, START_HZ, STOP_HZ, POINTS)) {
        state.SkipWithError("the sweep did not start");
        return;
    }
    const Bench::HandlingClock clock(ds, &SWBQDataScan::signalProcessedScanChannelData);
    for (auto _ : state) {
        if (!progress.waitForSlices(1)) {
            state.SkipWithError("a reply was not processed");
            break;
        }
    }
    clock.report(state);
    reportPerPoint(state, int64_t(state.iterations()) * SLICE);
    checkSweep(state, ds, POINTS, post_process);
}
BENCHMARK(BM_WBQScanReply253x2)->Arg(0)->Arg(6)->Arg(1)->Arg(7);

// A whole 1000-point sweep of both channels (four slices: three of 253
// points and one of 241), the whole way as above. The first argument is the
// flag word as above; the second is 0 for a calibration on the scan grid, 1
// for a factory-like one over 0.5..4.5 GHz (the scan is 1..3 GHz).
static void BM_WBQScanSweep1000x2(benchmark::State& state)
{
    const quint16 post_process = quint16(state.range(0));
    const bool other_grid = state.range(1) != 0;
    if (!connectInstrument()) {
        state.SkipWithError("no instrument");
        return;
    }
    SWBQDataScan* ds = SWBQDataScan::instance();
    Progress progress(ds);
    const bool started = other_grid
        ? startSweep(ds, progress, SWEEP_POINTS, post_process, FACTORY_START_HZ, FACTORY_STOP_HZ, FACTORY_POINTS)
        : startSweep(ds, progress, SWEEP_POINTS, post_process, START_HZ, STOP_HZ, SWEEP_POINTS);
    if (!started) {
        state.SkipWithError("the sweep did not start");
        return;
    }
    const Bench::HandlingClock clock(ds, &SWBQDataScan::signalProcessedScanChannelData);
    for (auto _ : state) {
        if (!progress.waitForSweeps(1)) {
            state.SkipWithError("a sweep was not processed");
            break;
        }
    }
    clock.report(state);
    reportPerPoint(state, int64_t(state.iterations()) * SWEEP_POINTS);
    checkSweep(state, ds, SWEEP_POINTS, post_process);
}
BENCHMARK(BM_WBQScanSweep1000x2)
    ->ArgNames({"pp", "other_grid"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({7, 0})
    ->Args({7, 1})
    ->Unit(benchmark::kMicrosecond);
