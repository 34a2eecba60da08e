#pragma once

#include "PagesSetup.h"

#include "core/configurator/AppConfigurator.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/JnxFamilyStartup.h"
#include "support/TestTiming.h"

#include <QSignalSpy>

namespace TestSupport {

// The real main window with the fake JNX reflectometer plugged in: the JNX
// preset is active and its pages loaded; the sweep is paused after the
// start-up.
class JnxPagesFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    bool plugAndStart()
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        _window = ensureMainWindow();
        _instrument = new FakeInstrument(FakeDeviceModel::jnx());
        _pty = new FakeInstrumentPty(_instrument);
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS) && pauseJnxSweepAfterStartup(WAIT_MS)
            && ZCore::AppConfigurator::instance()->activeDeviceClass() == ZData::EDeviceClasses::VNA_JNX;
    }

    void unplug()
    {
        if (ZData::JNX::TrM::JNXTracesStore* store = ZData::JNX::SJNXTraces::instance()->getTracesStore())
            store->slotClearTraces();
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        ZData::TLinkTiming::divisor = 1;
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

    MainWindow* window() const { return _window; }
    FakeInstrument* instrument() const { return _instrument; }

private:
    MainWindow* _window = nullptr;
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
};

} // namespace TestSupport
