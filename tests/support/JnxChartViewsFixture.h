#pragma once

#include "ChartViewsFixture.h"
#include "FakeJnxSweep.h"
#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/ZJNXChartView.h"

namespace TestSupport {

// JNX chart views drawn offscreen from the fake reflectometer's sweep: the
// fake is plugged in on a pseudo-terminal, the family starts up (reading
// the factory calibration, which turns the sweep back into the fake's
// circuit) and its sweep is paused, and the views are loaded, restored and
// switched on as the UI does, so tests read series and axes, not pixels.
class JnxChartViewsFixture : public ChartViewsFixture<ZChart::JNX::ZJNXChartView, FakeJnxSweep> {
    Q_OBJECT
public:
    explicit JnxChartViewsFixture(QObject* parent = nullptr);
    ~JnxChartViewsFixture() override;

    // The managers of the device link and the settings; once per executable.
    static bool initManagers();

    // Plugs the fake in and waits until its start-up is over and its sweep
    // is paused at the first slice with nothing measured.
    bool plugAndStart(const FakeDeviceModel& model = FakeDeviceModel::jnx());
    // initManagers() then plugAndStart(): how a test case begins.
    bool setUp(const FakeDeviceModel& model = FakeDeviceModel::jnx());
    // The sweep from start to stop (hertz) in that many points; the views
    // hear the range change.
    void setRange(double start_hz, double stop_hz, quint32 points);
    // A view in the grid corner (0 UL .. 3 BR), loaded, restored from the
    // profile, shown offscreen and switched to the chart type.
    ZChart::JNX::ZJNXChartView* addView(int corner, ZChart::JNX::EJNXChartType type,
                                        const QSize& size = QSize(640, 480));
    // One whole sweep from the first slice; returns once the scan is paused
    // again and every view has drawn its last slice.
    bool sweepOnce();
    // A sweep started again from the first slice and paused after it, as a
    // sweep cut by a lost link leaves the buffer; returns once every view
    // has drawn that slice.
    bool sweepFirstSlice();
};

} // namespace TestSupport
