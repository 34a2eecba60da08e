#pragma once

#include "PagesSetup.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TServerHost.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/FakeDeviceModel.h"
#include "support/FourViewArrangement.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeKhmSweep.h"
#include "support/KhmFamilyStartup.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestTiming.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/abstract/APgController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <memory>

namespace TestSupport {

// The real main window with a fake KHM instrument plugged in on a
// pseudo-terminal: the KHM preset is active, its pages loaded, its chart
// views in the grid with one of them selected. After the start-up the sweep
// runs on, or is paused for tests that sweep step by step. Every plug
// starts from the family's default profile.
class KhmPagesFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    enum class Sweep { Paused, Running };

    explicit KhmPagesFixture(Sweep sweep = Sweep::Paused)
        : _sweep_mode(sweep)
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        qRegisterMetaType<ZData::KHM::EKHMRangeNo>();
        _window = ensureMainWindow();
        // The update server finds the firmware current.
        _http.setHandler([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response::withLength(200, "text/plain", "#OK: 1.2.1");
        });
        if (_http.listen())
            ZCore::TServerHost::setHost(_http.address());
        ZData::MServer::instance()->init();
    }
    ~KhmPagesFixture()
    {
        unplug();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        dropProfile();
        ZCore::TServerHost::setHost(QString());
        ZData::TLinkTiming::divisor = 1;
    }

    // Plugs the instrument in and waits for the family's start-up: with the
    // sweep running until the selected view's range has data, paused until
    // the link is quiet.
    bool plugAndStart(const FakeDeviceModel& model = FakeDeviceModel::khm())
    {
        dropProfile();
        _instrument = std::make_unique<FakeInstrument>(model);
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        if (_sweep_mode == Sweep::Paused)
            return pauseKhmSweepAfterStartup(WAIT_MS);
        return QTest::qWaitFor(
            [this] {
                return selectedView() && !ds()->isPaused() && ds()->hasRangeData(selectedView()->getTargetScanRange());
            },
            WAIT_MS);
    }

    void unplug()
    {
        if (ZData::KHM::TrM::KHMTracesStore* store = ZData::KHM::SKHMTraces::instance()->getTracesStore())
            store->clearTraces();
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        _pty.reset();
        _instrument.reset();
    }

    // The sweep paused with nothing in flight.
    static bool pauseSweep()
    {
        ds()->setIsPaused(true, true);
        return QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS);
    }

    // Sweeps the range once from its first slice and pauses again; returns
    // once the link is quiet.
    static bool sweepOnce(ZData::KHM::EKHMRangeNo range_no)
    {
        ZData::KHM::SKHMDataScan* scan = ds();
        bool done = false;
        const QMetaObject::Connection stop =
            QObject::connect(scan, &ZData::KHM::SKHMDataScan::signalProcessedLastRangeSlice, scan,
                             [&](ZData::KHM::EKHMRangeNo swept) {
                                 if (swept != range_no || done)
                                     return;
                                 done = true;
                                 scan->setIsPaused(true, true);
                             });
        scan->setIsPaused(false, true);
        const bool swept = QTest::qWaitFor(
            [&] { return done && scan->isPaused() && ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS);
        QObject::disconnect(stop);
        return swept;
    }

    static ZData::KHM::SKHMDataScan* ds() { return ZData::KHM::SKHMDataScan::instance(); }

    template <typename Page>
    static Page* page()
    {
        return familyPage<Page>(ZData::EDeviceClasses::KHM);
    }

    // Opens the page with its menu button, as a user does.
    bool open(Controller::Abstract::APgController* page) const { return openByMenu(_window, page); }

    // The selected chart view, as the pages see it.
    ZChart::KHM::ZKHMChartView* selectedView() const
    {
        return qobject_cast<ZChart::KHM::ZKHMChartView*>(_window->selectedChartView());
    }
    ZData::KHM::DS::KHMRangeSliced* selectedRange() const
    {
        ZChart::KHM::ZKHMChartView* view = selectedView();
        return view ? ds()->getRangeSliced(view->getTargetScanRange()) : nullptr;
    }
    // Selects a chart view of the grid other than the selected one, as a
    // click on it does, and returns it.
    ZChart::KHM::ZKHMChartView* selectOtherView()
    {
        return TestSupport::selectOtherView<ZChart::KHM::ZKHMChartView>(_window);
    }
    QList<ZChart::KHM::ZKHMChartView*> views() const
    {
        QList<ZChart::KHM::ZKHMChartView*> found;
        for (ZChart::Abstract::AChartView* view : _window->chartViews()) {
            if (auto* khm_view = qobject_cast<ZChart::KHM::ZKHMChartView*>(view))
                found << khm_view;
        }
        return found;
    }
    // The first arrangement of the KHM preset that shows all four views.
    static int fourViewArrangement()
    {
        return TestSupport::fourViewArrangement(
            UI::UIConfigurator::instance()->preset(ZData::EDeviceClasses::KHM)->arrangements());
    }

    MainWindow* window() const { return _window; }
    FakeInstrument* instrument() const { return _instrument.get(); }
    FakeInstrumentPty* pty() const { return _pty.get(); }
    FakeKhmSweep* sweep() const { return _instrument ? _instrument->khmSweep() : nullptr; }

private:
    static void dropProfile()
    {
        const QString code = ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(ZData::EDeviceClasses::KHM);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    }

    const Sweep _sweep_mode;
    LoopbackHttpServer _http;
    MainWindow* _window = nullptr;
    std::unique_ptr<FakeInstrument> _instrument;
    std::unique_ptr<FakeInstrumentPty> _pty;
};

} // namespace TestSupport
