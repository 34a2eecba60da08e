#pragma once

#include "PagesSetup.h"

#include "core/common/TServerHost.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestTiming.h"

#include <QTest>
#include <memory>

namespace TestSupport {

// A fake WBQ instrument on a pseudo-terminal for the pages on the real
// main window, and an update server that finds its firmware current.
class WbqInstrumentFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    WbqInstrumentFixture()
    {
        _http.setHandler([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response::withLength(200, "text/plain", "#OK: 1.2.3");
        });
        if (_http.listen())
            ZCore::TServerHost::setHost(_http.address());
        ZData::MServer::instance()->init();
    }
    ~WbqInstrumentFixture()
    {
        unplug();
        ZCore::TServerHost::setHost(QString());
    }

    // Plugs the instrument in and waits until it sweeps with its
    // calibration in use.
    bool plug(const FakeDeviceModel& model = FakeDeviceModel::wbq())
    {
        _instrument = std::make_unique<FakeInstrument>(model);
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        ZData::DM::SerialPort::instance()->open(QString());
        return QTest::qWaitFor(
            [] {
                return ZData::WBQ::SWBQCalibration::instance()->getCalibState()
                           == ZData::WBQ::SWBQCalibration::STATE_SUCCESS
                       && !ZData::WBQ::SWBQDataScan::instance()->isPaused();
            },
            WAIT_MS);
    }

    // The instrument hangs: every reply is lost from now on while the
    // requests still take effect. The host gives it up once its resends
    // run out.
    void hang() { _instrument->injectFault(FakeInstrument::Fault::Silence, 1 << 20); }

    // Connects again to the same instrument, answering again, and waits
    // until it sweeps with its calibration in use.
    bool reconnect()
    {
        _instrument->clearFaults();
        _instrument->resetLink();
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        ZData::DM::SerialPort::instance()->open(QString());
        return QTest::qWaitFor(
            [] {
                return ZData::WBQ::SWBQCalibration::instance()->getCalibState()
                           == ZData::WBQ::SWBQCalibration::STATE_SUCCESS
                       && !ZData::WBQ::SWBQDataScan::instance()->isPaused();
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
        ZData::WBQ::SWBQDataScan::instance()->setIsPaused(true, true);
        return QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS);
    }

    FakeInstrument* instrument() const { return _instrument.get(); }

private:
    LoopbackHttpServer _http;
    std::unique_ptr<FakeInstrument> _instrument;
    std::unique_ptr<FakeInstrumentPty> _pty;
};

} // namespace TestSupport
