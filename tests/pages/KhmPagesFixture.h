#pragma once

#include "PagesSetup.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeKhmSweep.h"
#include "support/KhmFamilyStartup.h"
#include "support/TestTiming.h"

#include <QSignalSpy>

namespace TestSupport {

// The real main window with the fake KHM spectrum analyzer plugged in: the
// KHM preset is active, its pages loaded and its chart views in the grid;
// the sweep is paused after the start-up.
class KhmPagesFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    bool plugAndStart()
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        qRegisterMetaType<ZData::KHM::EKHMRangeNo>();
        _window = ensureMainWindow();
        _instrument = new FakeInstrument(FakeDeviceModel::khm());
        _sweep = new FakeKhmSweep();
        _sweep->install(_instrument);
        _pty = new FakeInstrumentPty(_instrument);
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS) && pauseKhmSweepAfterStartup(WAIT_MS);
    }

    void unplug()
    {
        if (ZData::KHM::TrM::KHMTracesStore* store = ZData::KHM::SKHMTraces::instance()->getTracesStore())
            store->clearTraces();
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        delete _pty;
        delete _sweep;
        delete _instrument;
        _pty = nullptr;
        _sweep = nullptr;
        _instrument = nullptr;
        ZData::TLinkTiming::divisor = 1;
    }

    // The selected chart view, as the pages see it.
    ZChart::KHM::ZKHMChartView* selectedView() const
    {
        return qobject_cast<ZChart::KHM::ZKHMChartView*>(_window->selectedChartView());
    }

    // Selects a chart view of the grid other than the selected one, as a
    // click on it does, and returns it.
    ZChart::KHM::ZKHMChartView* selectOtherView()
    {
        for (ZChart::Abstract::AChartView* view : _window->chartViews()) {
            if (view && view != _window->selectedChartView()) {
                view->selectView();
                return qobject_cast<ZChart::KHM::ZKHMChartView*>(view);
            }
        }
        return nullptr;
    }

    // Sweeps the range once from its first slice and pauses again; returns
    // once the link is quiet.
    static bool sweepOnce(ZData::KHM::EKHMRangeNo range_no)
    {
        ZData::KHM::SKHMDataScan* ds = ZData::KHM::SKHMDataScan::instance();
        bool done = false;
        const QMetaObject::Connection stop =
            QObject::connect(ds, &ZData::KHM::SKHMDataScan::signalProcessedLastRangeSlice, ds,
                             [&](ZData::KHM::EKHMRangeNo swept) {
                                 if (swept != range_no || done)
                                     return;
                                 done = true;
                                 ds->setIsPaused(true, true);
                             });
        ds->setIsPaused(false, true);
        const bool swept = QTest::qWaitFor(
            [&] { return done && ds->isPaused() && ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS);
        QObject::disconnect(stop);
        return swept;
    }

    MainWindow* window() const { return _window; }

private:
    MainWindow* _window = nullptr;
    FakeInstrument* _instrument = nullptr;
    FakeKhmSweep* _sweep = nullptr;
    FakeInstrumentPty* _pty = nullptr;
};

} // namespace TestSupport
