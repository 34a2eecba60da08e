#include "WbqChartViewsFixture.h"

#include "FakeInstrument.h"
#include "FakeInstrumentPty.h"
#include "FakeWbqSweep.h"
#include "WbqFamilyStartup.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "configurator/ServicesSetup.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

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
    : QObject(parent)
{
}

WbqChartViewsFixture::~WbqChartViewsFixture()
{
    tearDown();
}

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
    _instrument = new FakeInstrument(model, this);
    _sweep = new FakeWbqSweep(this);
    _sweep->install(_instrument);
    _pty = new FakeInstrumentPty(_instrument, this);
    if (!_pty->open())
        return false;
    ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
    QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
    ZData::DM::SerialPort::instance()->open(QString());
    if (!finished.wait(WAIT_MS) || !pauseWbqSweepAfterStartup(WAIT_MS))
        return false;
    ds()->slotRewind();
    ds()->slotClearBuffersData();
    return true;
}

ZChart::WBQ::ZWBQChartView* WbqChartViewsFixture::addView(int corner, ZData::WBQ::EWBQScanChannels channel,
                                                           ZChart::WBQ::EWBQChartType type, const QSize& size)
{
    auto* view = new ZChart::WBQ::ZWBQChartView();
    view->setChartArrange(corner);
    view->resize(size);
    view->show();
    view->load();
    view->restoreSettings();
    view->setScanChannel(channel);
    view->setChartType(type);
    // Posted layout requests settle the chart into the view's size.
    if (!QTest::qWaitForWindowExposed(view))
        qWarning() << "chart view" << corner << "not exposed";
    QCoreApplication::processEvents();
    _views << view;
    return view;
}

bool WbqChartViewsFixture::waitForRedraws() const
{
    return QTest::qWaitFor(
        [this] {
            for (const ZChart::WBQ::ZWBQChartView* view : _views) {
                if (view->isRedrawPending())
                    return false;
            }
            return true;
        },
        WAIT_MS);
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

void WbqChartViewsFixture::removeViews()
{
    for (ZChart::WBQ::ZWBQChartView* view : qAsConst(_views)) {
        view->unload();
        delete view;
    }
    _views.clear();
}

void WbqChartViewsFixture::resetViews()
{
    removeViews();
    if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings())
        settings->remove(QStringLiteral("Charts"));
}

void WbqChartViewsFixture::tearDown()
{
    removeViews();
    if (!_instrument)
        return;
    ZData::DM::SerialPort::instance()->close(true);
    ZData::DM::CommandQueue::instance()->clear();
    ZData::MDeviceMessage::instance()->reset();
    ZData::WBQ::SWBQCalibration::instance()->setCalibState(0);
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    const QString code = ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(ZData::EDeviceClasses::VNA_WBQ);
    QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    delete _pty;
    delete _sweep;
    delete _instrument;
    _pty = nullptr;
    _sweep = nullptr;
    _instrument = nullptr;
}

} // namespace TestSupport
