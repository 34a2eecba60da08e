#include "core/common/EDeviceStates.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/MDevice.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

#include <QDataStream>
#include <QLoggingCategory>
#include <QVector>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMScanPoint;

constexpr int PASS_POINTS = 1000;
constexpr int LONGEST_REPLY = 1020; // the most one normal slice asks for

void ensureServices()
{
    static const bool ready = [] {
        // No link is open here: every request is built and then refused with
        // warnings that would only cost console time.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        ZCore::ServicesRepo::init();
        ZCore::AppConfigurator::instance()->init();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        ZData::TDeviceInfo info;
        info.state = ZData::EDeviceStates::MAINAPP;
        ZData::MDevice::instance()->setDeviceInfo(info);
        return true;
    }();
    (void)ready;
}

float throughLevel(int k)
{
    return -6.0f - 0.002f * float(k);
}

float measuredLevel(int k)
{
    return -40.0f + 3.0f * std::sin(0.01f * float(k));
}

// A 0xDA00 reply of n points: frequencies in MHz, then levels.
ZData::TDeviceReply scanReply(int n, float (*level)(int))
{
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 104, 0, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int k = 0; k < n; ++k)
        stream << float(24.0 + 0.976 * k);
    for (int k = 0; k < n; ++k)
        stream << level(k);
    return reply;
}

// Nothing answers the requests here: the request out is dropped so that the
// next one is built at once, as after a real reply.
void deliver(SKHMDataScan* ds, const ZData::TDeviceReply& reply)
{
    ZData::DM::CommandQueue::instance()->clear();
    ds->slotProcessDeviceReply(nullptr, reply);
}

// FIRST sweeping 24 .. 1000 MHz in one request of 1000 points, with a
// through reference captured from one pass and its subtraction on.
SKHMDataScan* startSweep()
{
    ensureServices();
    SKHMDataScan* ds = SKHMDataScan::instance();
    SKHMCalibration* calib = SKHMCalibration::instance();
    ds->slotPostDeviceStartup();
    ZData::KHM::DS::KHMRangeSliced* first = ds->getRangeSliced(EKHMRangeNo::FIRST);
    first->setStart(ZCore::TFrequency(24e6), true);
    first->setStop(ZCore::TFrequency(1000e6), true);
    // Paused at the first slice, as the generator page starts a capture.
    ds->slotRewind(EKHMRangeNo::FIRST);
    ZData::DM::CommandQueue::instance()->clear();
    // The capture resumes the loop, which asks for the pass it takes.
    calib->setupCalibration();
    deliver(ds, scanReply(PASS_POINTS, throughLevel));
    return calib->isCalibrated() && ds->isPostProcessApplied(ZData::KHM::EKHMScanPP::THROUGH_CALIBRATION) ? ds
                                                                                                         : nullptr;
}

void stopSweep(SKHMDataScan* ds)
{
    ds->setIsPaused(true, false);
    ZData::DM::CommandQueue::instance()->clear();
}

// Processed levels are the received ones less the reference, up to the
// reference's end; points past it pass unchanged.
bool calibrationApplied(const SKHMDataScan* ds, int points)
{
    const QVector<KHMScanPoint>& processed = ds->getRangeData(EKHMRangeNo::FIRST);
    if (processed.size() != points)
        return false;
    for (int k = 0; k < points; ++k) {
        const float expected = k < SKHMCalibration::REFERENCE_POINTS ? measuredLevel(k) - throughLevel(k)
                                                                     : measuredLevel(k);
        if (std::abs(processed.at(k).level - expected) > 1e-4f)
            return false;
    }
    return true;
}

} // namespace

// One 1020-point 0xDA00 reply (the longest a normal slice asks for) from its
// payload bytes to the processed FIRST points with the through calibration
// subtracted: parsing, accumulation, the pipeline, the loop step and the
// request of the next slice.
static void BM_KHMScanReply1020(benchmark::State& state)
{
    SKHMDataScan* ds = startSweep();
    if (!ds) {
        state.SkipWithError("no through reference was captured");
        return;
    }
    int processed = 0;
    const QMetaObject::Connection counter =
        QObject::connect(ds, &SKHMDataScan::signalProcessedScanRangeData, [&processed] { ++processed; });
    ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
    const ZData::TDeviceReply reply = scanReply(LONGEST_REPLY, measuredLevel);
    for (auto _ : state) {
        state.PauseTiming();
        queue->clear();
        state.ResumeTiming();
        ds->slotProcessDeviceReply(nullptr, reply);
    }
    if (processed != int(state.iterations()))
        state.SkipWithError("a reply was not processed");
    else if (!calibrationApplied(ds, LONGEST_REPLY))
        state.SkipWithError("the through calibration was not applied");
    state.SetItemsProcessed(int64_t(state.iterations()) * LONGEST_REPLY);
    state.counters["per_point"] = benchmark::Counter(double(int64_t(state.iterations()) * LONGEST_REPLY),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    QObject::disconnect(counter);
    stopSweep(ds);
}
BENCHMARK(BM_KHMScanReply1020);

// Normal 1000-point passes, FIRST's buffers cleared between them as a
// rewind does: the accumulator and the processed points keep their storage.
// "reallocations" counts the passes after the first that moved either.
static void BM_KHMScanPass1000(benchmark::State& state)
{
    SKHMDataScan* ds = startSweep();
    if (!ds) {
        state.SkipWithError("no through reference was captured");
        return;
    }
    const ZData::TDeviceReply reply = scanReply(PASS_POINTS, measuredLevel);
    deliver(ds, reply);
    const KHMScanPoint* accumulated = ds->getAccumulator(EKHMRangeNo::FIRST)->getData().constData();
    const KHMScanPoint* processed = ds->getRangeData(EKHMRangeNo::FIRST).constData();
    int64_t reallocations = 0;
    for (auto _ : state) {
        ds->slotClearBuffersData(EKHMRangeNo::FIRST);
        deliver(ds, reply);
        if (ds->getAccumulator(EKHMRangeNo::FIRST)->getData().constData() != accumulated
            || ds->getRangeData(EKHMRangeNo::FIRST).constData() != processed)
            ++reallocations;
    }
    state.counters["reallocations"] = benchmark::Counter(double(reallocations));
    state.counters["per_point"] = benchmark::Counter(double(int64_t(state.iterations()) * PASS_POINTS),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (reallocations != 0)
        state.SkipWithError("a 1000-point pass reallocated its buffers");
    else if (!calibrationApplied(ds, PASS_POINTS))
        state.SkipWithError("the through calibration was not applied");
    stopSweep(ds);
}
BENCHMARK(BM_KHMScanPass1000);
