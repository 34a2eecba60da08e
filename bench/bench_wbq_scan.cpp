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

// A full calibration on the benchmark's own scan grid, taken into use.
void fillCalibration()
{
    SWBQCalibration* service = SWBQCalibration::instance();
    WBQCalibData* data = service->getCalibData();
    data->getRange(WBQCalibData::RANGE_S11)->setRange(START_HZ, STOP_HZ, quint16(POINTS));
    data->getRange(WBQCalibData::RANGE_S21)->setRange(START_HZ, STOP_HZ, quint16(POINTS));
    QVector<ZData::TScanPoint> open(POINTS), shrt(POINTS), load(POINTS), thru(POINTS);
    for (int i = 0; i < POINTS; ++i) {
        open[i].value = throughBox(Complex(1.0f));
        shrt[i].value = throughBox(Complex(-1.0f));
        load[i].value = throughBox(Complex(0.0f));
        thru[i].value = kThrough;
    }
    data->storeStandardPoints(EWBQCalibrationType::OPEN, open, 0, quint16(POINTS));
    data->storeStandardPoints(EWBQCalibrationType::SHORT, shrt, 0, quint16(POINTS));
    data->storeStandardPoints(EWBQCalibrationType::LOAD, load, 0, quint16(POINTS));
    data->storeStandardPoints(EWBQCalibrationType::THROUGH, thru, 0, quint16(POINTS));
    data->setCalibrationType(EWBQCalibrationType::FULL);
    service->setCalibState(SWBQCalibration::STATE_SUCCESS);
}

// The processed points are the raw ones taken out of the error box (S11)
// and divided by the through (S21): a calibration that silently fell back
// to passing points on would make the timing meaningless.
bool calibrationApplied(const SWBQDataScan* ds)
{
    QVector<ZData::TScanPoint> raw, processed;
    for (quint16 channel = 1; channel <= 2; ++channel) {
        ds->copyAccumulatedPoints(channel, 0, POINTS, raw);
        ds->copyProcessedPoints(channel, 0, POINTS, processed);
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

} // namespace

// One 253-point reply of both channels from its payload bytes to the
// processed-data signal: checks, parsing, accumulation, both pipelines over
// the accumulated sweep (759 points, three slices), progress, and the
// request of the next slice. The argument is the post-processing flag word:
// 0 as in the default profile, 6 with electrical delay and reference
// resistance, 1 with the calibration alone (a full calibration on the scan
// grid: S11 three-term correction, S21 divided by the through) and 7 with
// all three.
static void BM_WBQScanReply253x2(benchmark::State& state)
{
    const quint16 post_process = quint16(state.range(0));
    ensureServices();
    SWBQDataScan* ds = SWBQDataScan::instance();
    ZData::WBQ::updateScanPacketLimits(100);
    ds->setActiveScanChannel(ZData::WBQ::EWBQScanChannels::BOTH);
    ZData::WBQ::DS::WBQRangeSliced* range = ds->getRangeSliced();
    range->setStart(ZCore::TFrequency(double(START_HZ)), false);
    range->setStop(ZCore::TFrequency(double(STOP_HZ)), false);
    range->setPoints(POINTS, true);
    fillCalibration();
    ds->setElDelayValue(1234);
    ds->setRefResistValue(75);
    ds->setPostProcess(ZData::WBQ::EWBQScanPP::CALIBRATION,
                       post_process & quint16(ZData::WBQ::EWBQScanPP::CALIBRATION));
    ds->setPostProcess(ZData::WBQ::EWBQScanPP::EL_DELAY, post_process & quint16(ZData::WBQ::EWBQScanPP::EL_DELAY));
    ds->setPostProcess(ZData::WBQ::EWBQScanPP::REF_RESIST,
                       post_process & quint16(ZData::WBQ::EWBQScanPP::REF_RESIST));

    int processed = 0;
    const QMetaObject::Connection counter = QObject::connect(
        ds, &SWBQDataScan::signalProcessedScanChannelData, [&processed] { ++processed; });

    ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
    queue->clear();
    // The benchmark runs this function more than once: start each run from
    // the first slice with no request out.
    ds->slotResetScan();
    // The first request: the sweep then waits for its reply.
    ds->setIsPaused(false, false);
    const ZData::TDeviceReply reply = bothChannelsReply(SLICE);
    for (auto _ : state) {
        ds->slotProcessDeviceReply(nullptr, reply);
        // Nothing answers the requests here: the queue is emptied so that
        // the next request is built at once, as after a real reply.
        state.PauseTiming();
        queue->clear();
        state.ResumeTiming();
    }
    if (processed != int(state.iterations()))
        state.SkipWithError("a reply was not processed");
    else if (post_process == quint16(ZData::WBQ::EWBQScanPP::CALIBRATION) && !calibrationApplied(ds))
        state.SkipWithError("the calibration was not applied");

    const int64_t points = int64_t(state.iterations()) * 2 * SLICE;
    state.SetItemsProcessed(points);
    // Time per point: the inverse of the point rate, shown in seconds.
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    QObject::disconnect(counter);
    ds->setIsPaused(true, false);
    queue->clear();
}
BENCHMARK(BM_WBQScanReply253x2)->Arg(0)->Arg(6)->Arg(1)->Arg(7);
