#pragma once

#include "PagesSetup.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeWbqSweep.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QSignalSpy>

namespace TestSupport {

// The real main window with the fake WBQ instrument plugged in: the WBQ
// preset is active, its pages loaded and its chart views in the grid; the
// sweep is paused after the start-up.
class WbqPagesFixture {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    bool plugAndStart()
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        _window = ensureMainWindow();
        _instrument = new FakeInstrument(FakeDeviceModel::wbq());
        _sweep = new FakeWbqSweep();
        _sweep->install(_instrument);
        _pty = new FakeInstrumentPty(_instrument);
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS) && pauseWbqSweepAfterStartup(WAIT_MS);
    }

    void unplug()
    {
        ZData::WBQ::SWBQTraces::instance()->getTracesStore()->slotClearTraces();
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

    // Selects a chart view of the grid other than the selected one, as a
    // click on it does, and returns it.
    ZChart::WBQ::ZWBQChartView* selectOtherView()
    {
        return TestSupport::selectOtherView<ZChart::WBQ::ZWBQChartView>(_window);
    }

    // A stored trace with three points on each of the given channels
    // (1 S11, 2 S21), added to the traces store.
    static bool addTrace(bool s11, bool s21, const QString& name)
    {
        auto* trace = new ZData::WBQ::TrM::WBQTraceData(1e8, 3e8, 3);
        trace->setChannels(2);
        for (quint16 channel : {quint16(1), quint16(2)}) {
            if ((channel == 1 && !s11) || (channel == 2 && !s21))
                continue;
            QVector<ZData::TScanPoint>& points = trace->getChannelData(channel);
            for (int i = 0; i < 3; ++i)
                points.append({quint64(1e8 + i * 1e8), std::complex<float>(0.1f * i, 0.0f)});
        }
        trace->setObjectName(name);
        return ZData::WBQ::SWBQTraces::instance()->getTracesStore()->addTrace(trace);
    }

    // One whole sweep from the first slice, paused again at its end.
    static bool sweepOnce()
    {
        ZData::WBQ::SWBQDataScan* ds = ZData::WBQ::SWBQDataScan::instance();
        ds->slotRewind();
        ds->slotClearBuffersData();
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

    // The page controller of that class among the WBQ pages.
    template <typename Page>
    static Page* page()
    {
        return familyPage<Page>(ZData::EDeviceClasses::VNA_WBQ);
    }

private:
    MainWindow* _window = nullptr;
    FakeInstrument* _instrument = nullptr;
    FakeWbqSweep* _sweep = nullptr;
    FakeInstrumentPty* _pty = nullptr;
};

} // namespace TestSupport
