#include "KhmChartViewsFixture.h"

#include "FakeInstrument.h"
#include "FakeInstrumentPty.h"
#include "FakeKhmSweep.h"
#include "WbqChartViewsFixture.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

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
    : QObject(parent)
{
}

KhmChartViewsFixture::~KhmChartViewsFixture()
{
    tearDown();
}

bool KhmChartViewsFixture::initManagers()
{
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
    _instrument = new FakeInstrument(model, this);
    _sweep = new FakeKhmSweep(this);
    _sweep->install(_instrument);
    _pty = new FakeInstrumentPty(_instrument, this);
    if (!_pty->open())
        return false;
    ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
    QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
    ZData::DM::SerialPort::instance()->open(QString());
    if (!finished.wait(WAIT_MS) || !QTest::qWaitFor([] { return !ds()->isPaused(); }, WAIT_MS))
        return false;
    if (!pauseAndSettle(WAIT_MS))
        return false;
    for (int r = 0; r < SKHMDataScan::RANGES_COUNT; ++r) {
        ds()->slotRewind(EKHMRangeNo(r));
        ds()->slotClearBuffersData(EKHMRangeNo(r));
    }
    return true;
}

ZChart::KHM::ZKHMChartView* KhmChartViewsFixture::addView(int corner, const QSize& size)
{
    auto* view = new ZChart::KHM::ZKHMChartView();
    view->setChartArrange(corner);
    view->resize(size);
    view->show();
    view->load();
    view->restoreSettings();
    // Posted layout requests settle the chart into the view's size.
    if (!QTest::qWaitForWindowExposed(view))
        qWarning() << "chart view" << corner << "not exposed";
    QCoreApplication::processEvents();
    _views << view;
    return view;
}

void KhmChartViewsFixture::setRange(EKHMRangeNo range_no, double start_hz, double stop_hz)
{
    ZData::KHM::DS::KHMRangeSliced* range = ds()->getRangeSliced(range_no);
    if (!range)
        return;
    range->setStart(ZCore::TFrequency(start_hz), true);
    range->setStop(ZCore::TFrequency(stop_hz), true);
}

bool KhmChartViewsFixture::waitForRedraws() const
{
    return QTest::qWaitFor(
        [this] {
            for (const ZChart::KHM::ZKHMChartView* view : _views) {
                if (view->isRedrawPending())
                    return false;
            }
            return true;
        },
        WAIT_MS);
}

bool KhmChartViewsFixture::sweepRange(EKHMRangeNo range_no, int times)
{
    int left = times;
    bool done = false;
    // Each pass of the range is drawn before the next one is taken, so
    // every scan reaches the views.
    const QMetaObject::Connection stop = connect(ds(), &SKHMDataScan::signalProcessedLastRangeSlice, this,
                                                 [&](EKHMRangeNo swept) {
                                                     if (swept != range_no || done)
                                                         return;
                                                     if (--left <= 0) {
                                                         done = true;
                                                         ds()->setIsPaused(true, true);
                                                     }
                                                 });
    ds()->setIsPaused(false, true);
    const bool finished = QTest::qWaitFor([&] { return done && isIdle(); }, WAIT_MS);
    disconnect(stop);
    return finished && waitForRedraws();
}

void KhmChartViewsFixture::removeViews()
{
    for (ZChart::KHM::ZKHMChartView* view : qAsConst(_views)) {
        view->unload();
        delete view;
    }
    _views.clear();
}

void KhmChartViewsFixture::resetViews()
{
    removeViews();
    if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings())
        settings->remove(QStringLiteral("Charts"));
}

void KhmChartViewsFixture::tearDown()
{
    removeViews();
    if (!_instrument)
        return;
    ZData::DM::SerialPort::instance()->close(true);
    ZData::DM::CommandQueue::instance()->clear();
    ZData::MDeviceMessage::instance()->reset();
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    const QString code = ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(ZData::EDeviceClasses::KHM);
    QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    delete _pty;
    delete _sweep;
    delete _instrument;
    _pty = nullptr;
    _sweep = nullptr;
    _instrument = nullptr;
}

} // namespace TestSupport
