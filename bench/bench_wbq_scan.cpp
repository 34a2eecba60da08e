#include "core/common/TScanPoint.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QDataStream>
#include <QLoggingCategory>
#include <QVector>
#include <benchmark/benchmark.h>
#include <complex>

namespace {

using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::CAL::WBQCalibData;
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

void ensureServices()
{
    static const bool ready = [] {
        // No link is open here: the request after each slice is built and
        // then refused with warnings that would only cost console time.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        ZCore::ServicesRepo::init();
        ZCore::AppConfigurator::instance()->init();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        return true;
    }();
    (void)ready;
}

// A reply of the instrument to one slice of both channels.
ZData::TDeviceReply bothChannelsReply(int n)
{
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 100, 0, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = 0; k < n; ++k) {
        const float x = float(k) / float(n);
        stream << 0.8f * x - 0.4f << 0.3f - 0.2f * x << 0.5f - 0.1f * x << -0.3f * x;
    }
    return reply;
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

// The processed points are the raw ones taken out of the error box (S11)
// and divided by the through (S21): a calibration that silently fell back
// to passing points on would make the timing meaningless. The standards are
// the same at every frequency, so this holds on any calibration grid.
bool calibrationApplied(const SWBQDataScan* ds, int points)
{
    QVector<ZData::TScanPoint> raw, processed;
    for (quint16 channel = 1; channel <= 2; ++channel) {
        ds->copyAccumulatedPoints(channel, 0, quint32(points), raw);
        ds->copyProcessedPoints(channel, 0, quint32(points), processed);
        // A short run has not filled the whole sweep yet.
        if (raw.isEmpty() || processed.size() != raw.size())
            return false;
        for (int i = 0; i < raw.size(); ++i) {
            const Complex m = raw[i].value;
            const Complex expected = channel == 1 ? (m - kEd) / (kEr + kEs * (m - kEd)) : m / kThrough;
            if (std::abs(processed[i].value - expected) > 1e-4f)
                return false;
        }
    }
    return true;
}

// The data scan sweeping both channels over the range, the steps of the flag
// word on (calibration with the given grid, a delay of 1234 ps, 75 ohms),
// waiting for the reply to its first request.
SWBQDataScan* startSweep(int points, quint16 post_process, quint64 cal_start_hz, quint64 cal_stop_hz, int cal_points)
{
    ensureServices();
    SWBQDataScan* ds = SWBQDataScan::instance();
    ZData::WBQ::updateScanPacketLimits(100);
    ds->setActiveScanChannel(ZData::WBQ::EWBQScanChannels::BOTH);
    ZData::WBQ::DS::WBQRangeSliced* range = ds->getRangeSliced();
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(quint32(points), true);
    range->updateSliceLength(false);
    fillCalibration(cal_start_hz, cal_stop_hz, cal_points);
    ds->setElDelayValue(1234);
    ds->setRefResistValue(75);
    ds->setPostProcess(ZData::WBQ::EWBQScanPP::CALIBRATION,
                       post_process & quint16(ZData::WBQ::EWBQScanPP::CALIBRATION));
    ds->setPostProcess(ZData::WBQ::EWBQScanPP::EL_DELAY, post_process & quint16(ZData::WBQ::EWBQScanPP::EL_DELAY));
    ds->setPostProcess(ZData::WBQ::EWBQScanPP::REF_RESIST,
                       post_process & quint16(ZData::WBQ::EWBQScanPP::REF_RESIST));
    ZData::DM::CommandQueue::instance()->clear();
    // The benchmark runs each function more than once: start each run from
    // the first slice of an empty sweep with no request out.
    ds->slotClearBuffersData();
    ds->slotResetScan();
    // The first request: the sweep then waits for its reply.
    ds->setIsPaused(false, false);
    return ds;
}

void stopSweep(SWBQDataScan* ds)
{
    ds->setIsPaused(true, false);
    ZData::DM::CommandQueue::instance()->clear();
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

// One 253-point reply of both channels from its payload bytes to the
// processed-data signal: checks, parsing, accumulation, both pipelines,
// progress, and the request of the next slice, in a 759-point sweep (three
// slices). The argument is the post-processing flag word: 0 as in the
// default profile, 6 with electrical delay and reference resistance, 1 with
// the calibration alone (a full calibration on the scan grid: S11 three-term
// correction, S21 divided by the through) and 7 with all three.
static void BM_WBQScanReply253x2(benchmark::State& state)
{
    const quint16 post_process = quint16(state.range(0));
    SWBQDataScan* ds = startSweep(POINTS, post_process, START_HZ, STOP_HZ, POINTS);

    int processed = 0;
    const QMetaObject::Connection counter = QObject::connect(
        ds, &SWBQDataScan::signalProcessedScanChannelData, [&processed] { ++processed; });

    ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
    const ZData::TDeviceReply reply = bothChannelsReply(SLICE);
    for (auto _ : state) {
        // Nothing answers the requests here: the request out is dropped so
        // that the next one is built at once, as after a real reply.
        state.PauseTiming();
        queue->clear();
        state.ResumeTiming();
        ds->slotProcessDeviceReply(nullptr, reply);
    }
    if (processed != int(state.iterations()))
        state.SkipWithError("a reply was not processed");
    else if (post_process == quint16(ZData::WBQ::EWBQScanPP::CALIBRATION) && !calibrationApplied(ds, POINTS))
        state.SkipWithError("the calibration was not applied");

    reportPerPoint(state, int64_t(state.iterations()) * SLICE);
    QObject::disconnect(counter);
    stopSweep(ds);
}
BENCHMARK(BM_WBQScanReply253x2)->Arg(0)->Arg(6)->Arg(1)->Arg(7);

// A whole 1000-point sweep of both channels (four replies: three of 253
// points and one of 241) through the reply slot. The first argument is the
// flag word as above; the second is 0 for a calibration on the scan grid, 1
// for a factory-like one over 0.5..4.5 GHz (the scan is 1..3 GHz).
static void BM_WBQScanSweep1000x2(benchmark::State& state)
{
    const quint16 post_process = quint16(state.range(0));
    const bool other_grid = state.range(1) != 0;
    SWBQDataScan* ds = other_grid
        ? startSweep(SWEEP_POINTS, post_process, FACTORY_START_HZ, FACTORY_STOP_HZ, FACTORY_POINTS)
        : startSweep(SWEEP_POINTS, post_process, START_HZ, STOP_HZ, SWEEP_POINTS);
    ZData::WBQ::DS::WBQRangeSliced* range = ds->getRangeSliced();

    // A sweep counts when its last point is processed.
    int sweeps = 0;
    bool last_parsed = false;
    const QMetaObject::Connection parsed = QObject::connect(
        ds, &SWBQDataScan::signalParsedScanChannelData,
        [&last_parsed, range](ZData::WBQ::EWBQScanChannels, quint32 start, quint16 length) {
            last_parsed = start + length >= range->getPoints();
        });
    const QMetaObject::Connection counted = QObject::connect(
        ds, &SWBQDataScan::signalProcessedScanChannelData, [&last_parsed, &sweeps] {
            if (last_parsed)
                ++sweeps;
            last_parsed = false;
        });

    ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
    const ZData::TDeviceReply full_reply = bothChannelsReply(SLICE);
    const ZData::TDeviceReply last_reply = bothChannelsReply(SWEEP_POINTS - 3 * SLICE);
    for (auto _ : state) {
        const int before = sweeps;
        while (sweeps == before) {
            // Nothing answers the requests here: the request out is dropped
            // so that the next one is built at once, as after a real reply
            // (timed: pausing the clock four times a sweep would cost more).
            queue->clear();
            ds->slotProcessDeviceReply(nullptr, range->getLastSlice().size() == SLICE ? full_reply : last_reply);
        }
    }
    if (sweeps != int(state.iterations()))
        state.SkipWithError("a sweep was not processed");
    else if (post_process == quint16(ZData::WBQ::EWBQScanPP::CALIBRATION) && !calibrationApplied(ds, SWEEP_POINTS))
        state.SkipWithError("the calibration was not applied");

    reportPerPoint(state, int64_t(state.iterations()) * SWEEP_POINTS);
    QObject::disconnect(parsed);
    QObject::disconnect(counted);
    stopSweep(ds);
}
BENCHMARK(BM_WBQScanSweep1000x2)
    ->ArgNames({"pp", "other_grid"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({7, 0})
    ->Args({7, 1})
    ->Unit(benchmark::kMicrosecond);
