#pragma once

#include "FakeDeviceModel.h"
#include "TestTiming.h"
#include "core/services/khm/EKHMRangeNo.h"

#include <QObject>
#include <QSize>
#include <QVector>

namespace ZChart {
namespace KHM {
class ZKHMChartView;
}
}

namespace TestSupport {

class FakeInstrument;
class FakeInstrumentPty;
class FakeKhmSweep;

// KHM chart views drawn offscreen from the fake spectrum analyzer's sweep:
// the fake is plugged in on a pseudo-terminal, the family starts up and its
// sweep is paused, and the views are loaded, restored and switched on as the
// UI does, so tests read series, axes and images rather than pixels.
class KhmChartViewsFixture : public QObject {
    Q_OBJECT
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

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
    bool waitForRedraws() const;

    FakeKhmSweep* sweep() const { return _sweep; }
    FakeInstrument* instrument() const { return _instrument; }
    const QVector<ZChart::KHM::ZKHMChartView*>& views() const { return _views; }

    // Unloads and deletes the views.
    void removeViews();
    // Also drops their "Charts" group of the profile.
    void resetViews();
    // Unloads and deletes the views, unplugs the fake and drops the
    // family's profile.
    void tearDown();

private:
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    FakeKhmSweep* _sweep = nullptr;
    QVector<ZChart::KHM::ZKHMChartView*> _views;
};

} // namespace TestSupport
