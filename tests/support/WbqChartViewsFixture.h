#pragma once

#include "FakeDeviceModel.h"
#include "TestTiming.h"
#include "charts/WBQ/EWBQChartType.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QObject>
#include <QSize>
#include <QVector>

namespace ZChart {
namespace WBQ {
class ZWBQChartView;
}
}

namespace TestSupport {

class FakeInstrument;
class FakeInstrumentPty;
class FakeWbqSweep;

// WBQ chart views drawn offscreen from the fake instrument's sweep: the
// fake is plugged in on a pseudo-terminal, the family starts up and sweeps,
// and the views are loaded, restored and switched on as the UI does, so
// tests read series, axes and marks rather than pixels.
class WbqChartViewsFixture : public QObject {
    Q_OBJECT
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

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
    // Every view has drawn what it was sent.
    bool waitForRedraws() const;

    FakeWbqSweep* sweep() const { return _sweep; }
    FakeInstrument* instrument() const { return _instrument; }
    const QVector<ZChart::WBQ::ZWBQChartView*>& views() const { return _views; }

    // Unloads and deletes the views.
    void removeViews();
    // Unloads and deletes the views and drops their saved "Charts" group
    // of the profile, so the next test function starts from the defaults.
    void resetViews();
    // Unloads and deletes the views, unplugs the fake and drops the
    // family's profile, so the next test starts from its defaults.
    void tearDown();

private:
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    FakeWbqSweep* _sweep = nullptr;
    QVector<ZChart::WBQ::ZWBQChartView*> _views;
};

} // namespace TestSupport
