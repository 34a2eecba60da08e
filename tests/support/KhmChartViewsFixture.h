#pragma once

#include "ChartViewsFixture.h"
#include "FakeKhmSweep.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/services/khm/EKHMRangeNo.h"

namespace TestSupport {

// KHM chart views drawn offscreen from the fake spectrum analyzer's sweep:
// the fake is plugged in on a pseudo-terminal, the family starts up and its
// sweep is paused, and the views are loaded, restored and switched on as the
// UI does, so tests read series, axes and images rather than pixels.
class KhmChartViewsFixture : public ChartViewsFixture<ZChart::KHM::ZKHMChartView, FakeKhmSweep> {
    Q_OBJECT
public:
    explicit KhmChartViewsFixture(QObject* parent = nullptr);
    ~KhmChartViewsFixture() override;

    // The managers of the device link and the settings; once per executable.
    static bool initManagers();
    // Plugs the fake in and waits until its start-up is over and its sweep
    // is paused with nothing measured.
    bool plugAndStart(const FakeDeviceModel& model = FakeDeviceModel::khm());
    bool setUp(const FakeDeviceModel& model = FakeDeviceModel::khm());
    // A view in the grid corner (0 UL .. 3 BR), loaded, restored from the
    // profile and shown offscreen; it shows the range of its corner.
    ZChart::KHM::ZKHMChartView* addView(int corner, const QSize& size = QSize(640, 480));
    // Sets a range's start, stop (Hz) as the scan page does.
    static void setRange(ZData::KHM::EKHMRangeNo range_no, double start_hz, double stop_hz);
    // Sweeps from the first slice until the range has been swept `times`
    // times; returns once the scan is paused again and every view has drawn.
    bool sweepRange(ZData::KHM::EKHMRangeNo range_no, int times = 1);
    // Starts the range's sweep again and stops after its first slice, as a
    // link that came back leaves it; returns once every view has drawn.
    bool sweepFirstSlice(ZData::KHM::EKHMRangeNo range_no);
};

} // namespace TestSupport
