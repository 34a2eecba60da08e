/*
 * Runs the KHM scan under a test's control, so that charts change only when a test asks for it.
 * Start-up lets the scan begin by itself, then pauses it and empties every range; the sweep
 * methods unpause it and pause it again from a slot on the scan's own signals. All of this acts on
 * the one SKHMDataScan instance, and a step ends only when the scan is paused and the command
 * queue has drained.
 */
#include "KhmChartViewsFixture.h"

#include "WbqChartViewsFixture.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

namespace TestSupport {

using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDataScan;

namespace {

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

bool isIdle()
{
    return ds()->isPaused() && ZData::DM::CommandQueue::instance()->isEmpty();
}

bool pauseAndSettle(int timeout_ms)
{
    ds()->setIsPaused(true, true);
    return QTest::qWaitFor(isIdle, timeout_ms);
}

} // namespace

KhmChartViewsFixture::KhmChartViewsFixture(QObject* parent)
    : ChartViewsFixture(ZData::EDeviceClasses::KHM, {}, parent)
{
}

KhmChartViewsFixture::~KhmChartViewsFixture() = default;

bool KhmChartViewsFixture::initManagers()
{
    // A queued connection can carry the range number only once its type is registered.
    qRegisterMetaType<ZData::KHM::EKHMRangeNo>();
    // The managers are the same for every family.
    return WbqChartViewsFixture::initManagers();
}

bool KhmChartViewsFixture::setUp(const FakeDeviceModel& model)
{
    return initManagers() && plugAndStart(model);
}

bool KhmChartViewsFixture::plugAndStart(const FakeDeviceModel& model)
{
    // The start-up itself unpauses the scan, so that moment is awaited first; a pause made earlier
    // could be undone by it.
    if (!plugIn(model) || !QTest::qWaitFor([] { return !ds()->isPaused(); }, WAIT_MS))
        return false;
    if (!pauseAndSettle(WAIT_MS))
        return false;
    // Emptied only after the scan has settled, so that no answer still under way can fill a buffer
    // again.
    for (int r = 0; r < SKHMDataScan::RANGES_COUNT; ++r) {
        ds()->slotRewind(EKHMRangeNo(r));
        ds()->slotClearBuffersData(EKHMRangeNo(r));
    }
    return true;
}

ZChart::KHM::ZKHMChartView* KhmChartViewsFixture::addView(int corner, const QSize& size)
{
    return settle(placeView(corner, size));
}

void KhmChartViewsFixture::setRange(EKHMRangeNo range_no, double start_hz, double stop_hz)
{
    ZData::KHM::DS::KHMRangeSliced* range = ds()->getRangeSliced(range_no);
    // A range the scan does not have is skipped without a report.
    if (!range)
        return;
    range->setStart(ZCore::TFrequency(start_hz), true);
    range->setStop(ZCore::TFrequency(stop_hz), true);
}

bool KhmChartViewsFixture::sweepRange(EKHMRangeNo range_no, int times)
{
    int left = times;
    bool done = false;
    // Each pass of the range is drawn before the next one is taken, so
    // every scan reaches the views.
    const QMetaObject::Connection stop = connect(ds(), &SKHMDataScan::signalProcessedLastRangeSlice, this,
                                                 [&](EKHMRangeNo swept) {
                                                     // Passes of other ranges do not count, nor does one
                                                     // that still ends after the pause was asked for.
                                                     if (swept != range_no || done)
                                                         return;
                                                     // With times = 2 the first pass leaves 1 and the
                                                     // second leaves 0, which pauses the scan; 0 or less
                                                     // also stops after one pass.
                                                     if (--left <= 0) {
                                                         done = true;
                                                         ds()->setIsPaused(true, true);
                                                     }
                                                 });
    ds()->setIsPaused(false, true);
    const bool finished = QTest::qWaitFor([&] { return done && isIdle(); }, WAIT_MS);
    // The slot refers to left and done in this stack frame, so it must be disconnected on a
    // timeout as well.
    disconnect(stop);
    return finished && waitForRedraws();
}

bool KhmChartViewsFixture::sweepFirstSlice(EKHMRangeNo range_no)
{
    // Rewound and emptied first, so that the next slice is the range's first and nothing older is
    // drawn beside it.
    ds()->slotRewind(range_no);
    ds()->slotClearBuffersData(range_no);
    const QMetaObject::Connection stop = connect(ds(), &SKHMDataScan::signalProcessedScanRangeData, this,
                                                 [range_no](EKHMRangeNo swept) {
                                                     if (swept == range_no)
                                                         ds()->setIsPaused(true, true);
                                                 });
    ds()->setIsPaused(false, true);
    const bool idle = QTest::qWaitFor(isIdle, WAIT_MS);
    disconnect(stop);
    return idle && waitForRedraws();
}

} // namespace TestSupport
