#pragma once

#include "PagesSetup.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TServerHost.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeKhmSweep.h"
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
// views in the grid with one of them selected, and the sweep running (the
// markers and traces pages' KhmPagesFixture pauses it). Every plug starts
// from the family's default profile.
class KhmLivePagesFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    KhmLivePagesFixture()
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        _window = ensureMainWindow();
        // The update server finds the firmware current.
        _http.setHandler([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response::withLength(200, "text/plain", "#OK: 1.2.1");
        });
        if (_http.listen())
            ZCore::TServerHost::setHost(_http.address());
        ZData::MServer::instance()->init();
    }
    ~KhmLivePagesFixture()
    {
        unplug();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        dropProfile();
        ZCore::TServerHost::setHost(QString());
        ZData::TLinkTiming::divisor = 1;
    }

    bool plug(const FakeDeviceModel& model = FakeDeviceModel::khm())
    {
        dropProfile();
        _instrument = std::make_unique<FakeInstrument>(model);
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS)
            && QTest::qWaitFor(
                   [this] {
                       return selectedView() && !ds()->isPaused()
                           && ds()->hasRangeData(selectedView()->getTargetScanRange());
                   },
                   WAIT_MS);
    }

    void unplug()
    {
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

    static ZData::KHM::SKHMDataScan* ds() { return ZData::KHM::SKHMDataScan::instance(); }

    template <typename Page>
    static Page* page()
    {
        for (Controller::Abstract::APgController* controller :
             UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses::KHM)) {
            if (auto* found = qobject_cast<Page*>(controller))
                return found;
        }
        return nullptr;
    }

    // Opens the page with its menu button, as a user does.
    bool open(Controller::Abstract::APgController* page) const
    {
        if (!page || !page->menuButton() || !page->menuButton()->isVisible())
            return false;
        _window->openNavPage(0);
        QTest::mouseClick(page->menuButton(), Qt::LeftButton);
        return _window->currentNavPage() == page->pageIndex();
    }

    ZChart::KHM::ZKHMChartView* selectedView() const
    {
        return qobject_cast<ZChart::KHM::ZKHMChartView*>(_window->selectedChartView());
    }
    ZData::KHM::DS::KHMRangeSliced* selectedRange() const
    {
        ZChart::KHM::ZKHMChartView* view = selectedView();
        return view ? ds()->getRangeSliced(view->getTargetScanRange()) : nullptr;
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
        const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(ZData::EDeviceClasses::KHM);
        const QVector<UI::UIConfig::ChartArrangement> arrangements = preset->arrangements();
        for (int i = 0; i < arrangements.size(); ++i) {
            bool all = true;
            for (int view = 0; view < UI::UIConfig::ChartArrangement::VIEW_COUNT; ++view)
                all = all && arrangements.at(i).isShown(view);
            if (all)
                return i;
        }
        return -1;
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

    LoopbackHttpServer _http;
    MainWindow* _window = nullptr;
    std::unique_ptr<FakeInstrument> _instrument;
    std::unique_ptr<FakeInstrumentPty> _pty;
};

} // namespace TestSupport
