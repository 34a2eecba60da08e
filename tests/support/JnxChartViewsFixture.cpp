#include "JnxChartViewsFixture.h"

#include "JnxFamilyStartup.h"
#include "WbqChartViewsFixture.h"
#include "core/common/TFrequency.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace TestSupport {

using ZData::JNX::SJNXDataScan;

namespace {

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

bool isIdle()
{
    return ds()->isPaused() && ZData::DM::CommandQueue::instance()->isEmpty();
}

} // namespace

JnxChartViewsFixture::JnxChartViewsFixture(QObject* parent)
    : ChartViewsFixture(ZData::EDeviceClasses::VNA_JNX, {}, parent)
{
}

JnxChartViewsFixture::~JnxChartViewsFixture() = default;

bool JnxChartViewsFixture::initManagers()
{
    // The managers are the same for every family.
    return WbqChartViewsFixture::initManagers();
}

bool JnxChartViewsFixture::setUp(const FakeDeviceModel& model)
{
    return initManagers() && plugAndStart(model);
}

bool JnxChartViewsFixture::plugAndStart(const FakeDeviceModel& model)
{
    if (!plugIn(model) || !pauseJnxSweepAfterStartup(WAIT_MS))
        return false;
    const bool ready = QTest::qWaitFor(
        [] {
            return ZCore::AppConfigurator::instance()->activeDeviceClass() == ZData::EDeviceClasses::VNA_JNX
                && ds()->getScanRange() != nullptr && isIdle();
        },
        WAIT_MS);
    ds()->slotRewind();
    ds()->slotClearBufferData();
    return ready;
}

void JnxChartViewsFixture::setRange(double start_hz, double stop_hz, quint32 points)
{
    ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
    if (!range)
        return;
    range->setStart(ZCore::TFrequency(start_hz), true);
    range->setStop(ZCore::TFrequency(stop_hz), true);
    range->setPoints(points, true);
}

ZChart::JNX::ZJNXChartView* JnxChartViewsFixture::addView(int corner, ZChart::JNX::EJNXChartType type,
                                                           const QSize& size)
{
    ZChart::JNX::ZJNXChartView* view = placeView(corner, size);
    view->setChartType(type);
    return settle(view);
}

bool JnxChartViewsFixture::sweepOnce()
{
    ds()->slotRewind();
    ds()->slotClearBufferData();
    const QMetaObject::Connection stop = connect(ds(), &SJNXDataScan::signalProcessedLastSlice, this,
                                                 [] { ds()->setIsPaused(true, true); });
    ds()->setIsPaused(false, true);
    const bool idle = QTest::qWaitFor(isIdle, WAIT_MS);
    disconnect(stop);
    return idle && ds()->isRangeDataReady() && waitForRedraws();
}

bool JnxChartViewsFixture::sweepFirstSlice()
{
    ds()->slotRewind();
    ds()->slotClearBufferData();
    const QMetaObject::Connection stop
        = connect(ds(), &SJNXDataScan::signalProcessedScanChannelData, this, [] { ds()->setIsPaused(true, true); });
    ds()->setIsPaused(false, true);
    const bool idle = QTest::qWaitFor(isIdle, WAIT_MS);
    disconnect(stop);
    return idle && waitForRedraws();
}

} // namespace TestSupport
