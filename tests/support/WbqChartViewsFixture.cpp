#include "WbqChartViewsFixture.h"

#include "WbqFamilyStartup.h"
#include "configurator/ServicesSetup.h"
#include "core/managers/MLocalization.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"

namespace TestSupport {

using ZData::WBQ::SWBQDataScan;

namespace {

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

bool isIdle()
{
    return ds()->isPaused() && ZData::DM::CommandQueue::instance()->isEmpty();
}

} // namespace

WbqChartViewsFixture::WbqChartViewsFixture(QObject* parent)
    : ChartViewsFixture(
        ZData::EDeviceClasses::VNA_WBQ, [] { ZData::WBQ::SWBQCalibration::instance()->setCalibState(0); }, parent)
{
}

WbqChartViewsFixture::~WbqChartViewsFixture() = default;

bool WbqChartViewsFixture::initManagers()
{
    ZData::TDeviceReply::registerMetaType();
    qRegisterMetaType<ZData::WBQ::EWBQScanChannels>();
    ensureServicesInitialized();
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    if (!ZCore::MSettings::instance()->init())
        return false;
    // Titles and axis texts in English, as a person would read them.
    if (!ZCore::LM::TranslateRegistry::instance()->init() || !ZCore::MLocalization::instance()->init()
        || !ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")))
        return false;
    return ZData::MDeviceMessage::instance()->init()
        && ZData::DM::SerialPort::instance()->init() && ZData::DM::CommandQueue::instance()->init()
        && ZData::MDevice::instance()->init();
}

bool WbqChartViewsFixture::setUp(const FakeDeviceModel& model)
{
    return initManagers() && plugAndStart(model);
}

bool WbqChartViewsFixture::plugAndStart(const FakeDeviceModel& model)
{
    if (!plugIn(model) || !pauseWbqSweepAfterStartup(WAIT_MS))
        return false;
    ds()->slotRewind();
    ds()->slotClearBuffersData();
    return true;
}

ZChart::WBQ::ZWBQChartView* WbqChartViewsFixture::addView(int corner, ZData::WBQ::EWBQScanChannels channel,
                                                           ZChart::WBQ::EWBQChartType type, const QSize& size)
{
    ZChart::WBQ::ZWBQChartView* view = placeView(corner, size);
    view->setScanChannel(channel);
    view->setChartType(type);
    return settle(view);
}

bool WbqChartViewsFixture::sweepOnce()
{
    ds()->slotRewind();
    ds()->slotClearBuffersData();
    const QMetaObject::Connection stop = connect(ds(), &SWBQDataScan::signalProcessedLastSlice, this,
                                                 [] { ds()->setIsPaused(true, true); });
    ds()->setIsPaused(false, true);
    const bool idle = QTest::qWaitFor(isIdle, WAIT_MS);
    disconnect(stop);
    return idle && ds()->isRangeDataReady() && waitForRedraws();
}

bool WbqChartViewsFixture::sweepFirstSlice()
{
    ds()->slotRewind();
    ds()->slotClearBuffersData();
    const QMetaObject::Connection stop
        = connect(ds(), &SWBQDataScan::signalProcessedScanChannelData, this, [] { ds()->setIsPaused(true, true); });
    ds()->setIsPaused(false, true);
    const bool idle = QTest::qWaitFor(isIdle, WAIT_MS);
    disconnect(stop);
    return idle && waitForRedraws();
}

} // namespace TestSupport
