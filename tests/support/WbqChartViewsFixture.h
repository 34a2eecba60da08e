#pragma once

#include "ChartViewsFixture.h"
#include "FakeWbqSweep.h"
#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/services/WBQ/EWBQScanChannels.h"

namespace TestSupport {

// WBQ chart views drawn offscreen from the fake instrument's sweep: the
// fake is plugged in on a pseudo-terminal, the family starts up and sweeps,
// and the views are loaded, restored and switched on as the UI does, so
// tests read series, axes and marks rather than pixels.
class WbqChartViewsFixture : public ChartViewsFixture<ZChart::WBQ::ZWBQChartView, FakeWbqSweep> {
    Q_OBJECT
public:
    explicit WbqChartViewsFixture(QObject* parent = nullptr);
    ~WbqChartViewsFixture() override;

    // The managers of the device link and the settings; once per executable.
    static bool initManagers();

    // Plugs the fake in and waits until its start-up is over and its sweep
    // is paused at the first slice with nothing measured.
    bool plugAndStart(const FakeDeviceModel& model = FakeDeviceModel::wbq());
    // initManagers() then plugAndStart(): how a test case begins.
    bool setUp(const FakeDeviceModel& model = FakeDeviceModel::wbq());
    // A view in the grid corner (0 UL .. 3 BR), loaded, restored from the
    // profile, shown offscreen and switched to the channel and chart type.
    ZChart::WBQ::ZWBQChartView* addView(int corner, ZData::WBQ::EWBQScanChannels channel,
                                        ZChart::WBQ::EWBQChartType type, const QSize& size = QSize(640, 480));
    // One whole sweep from the first slice; returns once the scan is paused
    // again and every view has drawn its last slice.
    bool sweepOnce();
    // A sweep started again from the first slice and paused after it, as a
    // sweep cut by a lost link leaves the buffer; returns once every view
    // has drawn that slice.
    bool sweepFirstSlice();
};

} // namespace TestSupport
