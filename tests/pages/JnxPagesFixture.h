#pragma once

#include "PagesSetup.h"

#include "charts/JNX/ZJNXChartView.h"
#include "core/common/TServerHost.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeJnxSweep.h"
#include "support/JnxFamilyStartup.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace TestSupport {

// The real main window with a fake JNX instrument on a pseudo-terminal: the
// JNX preset is active and its pages loaded; after plug() the factory slot
// has been read and the sweep is paused with nothing in flight. An update
// server finds the firmware current.
class JnxPagesFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    JnxPagesFixture()
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        _window = ensureMainWindow();
        _http.setHandler([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response::withLength(200, "text/plain", "#OK: 1.2.3");
        });
        if (_http.listen())
            ZCore::TServerHost::setHost(_http.address());
        ZData::MServer::instance()->init();
    }
    ~JnxPagesFixture()
    {
        unplug();
        ZCore::TServerHost::setHost(QString());
        ZData::TLinkTiming::divisor = 1;
    }

    bool plug(const FakeDeviceModel& model = FakeDeviceModel::jnx())
    {
        _instrument = std::make_unique<FakeInstrument>(model);
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS) && pauseJnxSweepAfterStartup(WAIT_MS);
    }

    // plug() with the JNX preset active and its pages loaded.
    bool plugAndStart()
    {
        return plug()
            && ZCore::AppConfigurator::instance()->activeDeviceClass() == ZData::EDeviceClasses::VNA_JNX;
    }

    void unplug()
    {
        if (ZData::JNX::TrM::JNXTracesStore* store = ZData::JNX::SJNXTraces::instance()->getTracesStore())
            store->slotClearTraces();
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        _pty.reset();
        _instrument.reset();
    }

    // The instrument hangs: every reply is lost from now on while the
    // requests still take effect, so a slot being written keeps what came
    // before. The host gives it up once its resends run out.
    void hang() { _instrument->injectFault(FakeInstrument::Fault::Silence, 1 << 20); }

    // Connects again to the same instrument, answering again and holding
    // what it held (a half-written slot too); the factory slot has been
    // read and the sweep is paused.
    bool reconnect()
    {
        _instrument->clearFaults();
        _instrument->resetLink();
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS) && pauseJnxSweepAfterStartup(WAIT_MS);
    }

    // The sweep paused with nothing in flight.
    static bool pauseSweep()
    {
        ZData::JNX::SJNXDataScan::instance()->setIsPaused(true, true);
        return QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS);
    }

    // One whole sweep from the first slice, paused again at its end.
    static bool sweepOnce()
    {
        ZData::JNX::SJNXDataScan* ds = ZData::JNX::SJNXDataScan::instance();
        ds->slotRewind();
        ds->slotClearBufferData();
        QSignalSpy last(ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice);
        const QMetaObject::Connection stop = QObject::connect(
            ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice, ds, [ds] { ds->setIsPaused(true, true); });
        ds->setIsPaused(false, true);
        const bool swept = last.wait(WAIT_MS);
        QObject::disconnect(stop);
        return swept
            && QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS);
    }

    // The sweep running with a request served, so the next one is in flight.
    bool sweepRunning()
    {
        QSignalSpy served(sweep(), &FakeJnxSweep::signalRequestServed);
        ZData::JNX::SJNXDataScan::instance()->setIsPaused(false, true);
        return served.wait(WAIT_MS);
    }

    // A flat trace (|S11| = 0.5) of 101 points over the sweep's range, not
    // yet in the store.
    static ZData::JNX::TrM::JNXTraceData* flatTrace()
    {
        const ZData::JNX::DS::JNXRangeSliced* range = ZData::JNX::SJNXDataScan::instance()->getScanRange();
        const double start = range->getStart().hz();
        const double stop = range->getStop().hz();
        constexpr int points = 101;
        auto* trace = new ZData::JNX::TrM::JNXTraceData(start, stop, points);
        for (int i = 0; i < points; ++i)
            trace->getPoints().append(
                ZData::TScanPoint{quint64(start + (stop - start) * i / (points - 1)), {0.5f, 0.0f}});
        return trace;
    }

    MainWindow* window() const { return _window; }
    // Selects a chart view of the grid other than the selected one, as a
    // click on it does, and returns it.
    ZChart::JNX::ZJNXChartView* selectOtherView() const
    {
        return TestSupport::selectOtherView<ZChart::JNX::ZJNXChartView>(_window);
    }
    FakeInstrument* instrument() const { return _instrument.get(); }
    FakeJnxSweep* sweep() const { return _instrument ? _instrument->jnxSweep() : nullptr; }

    // The page controller of that class among the JNX pages.
    template <typename Page>
    static Page* page()
    {
        return familyPage<Page>(ZData::EDeviceClasses::VNA_JNX);
    }

private:
    MainWindow* _window = nullptr;
    LoopbackHttpServer _http;
    std::unique_ptr<FakeInstrument> _instrument;
    std::unique_ptr<FakeInstrumentPty> _pty;
};

} // namespace TestSupport
