#pragma once

#include "FakeDeviceModel.h"
#include "FakeInstrument.h"
#include "FakeInstrumentPty.h"
#include "TestTiming.h"
#include "core/common/EDeviceClasses.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSignalSpy>
#include <QSize>
#include <QTest>
#include <QVector>

namespace TestSupport {

// What the chart-view fixtures of every family share: the fake instrument
// (with the family's sweep, Sweep) plugged in on a pseudo-terminal until the
// family's start-up is over, the family's views (View) loaded, restored and
// shown offscreen as the UI does, and everything undone again with the
// family's profile. The family fixture adds how its sweep is run.
template <typename View, typename Sweep>
class ChartViewsFixture : public QObject {
public:
    static constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

    ~ChartViewsFixture() override { tearDown(); }

    Sweep* sweep() const { return _sweep; }
    FakeInstrument* instrument() const { return _instrument; }
    const QVector<View*>& views() const { return _views; }

    // Every view has drawn what it was sent.
    bool waitForRedraws() const
    {
        return QTest::qWaitFor(
            [this] {
                for (const View* view : _views) {
                    if (view->isRedrawPending())
                        return false;
                }
                return true;
            },
            WAIT_MS);
    }

    // Unloads and deletes the views.
    void removeViews()
    {
        for (View* view : qAsConst(_views)) {
            view->unload();
            delete view;
        }
        _views.clear();
    }

    // Unloads and deletes the views and drops their saved "Charts" group
    // of the profile, so the next test function starts from the defaults.
    void resetViews()
    {
        removeViews();
        if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings())
            settings->remove(QStringLiteral("Charts"));
    }

    // Unloads and deletes the views, unplugs the fake and drops the
    // family's profile, so the next test starts from its defaults.
    void tearDown()
    {
        removeViews();
        if (!_instrument)
            return;
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        if (_reset_family)
            _reset_family();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        const QString code = ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(_device_class);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        delete _pty;
        delete _sweep;
        delete _instrument;
        _pty = nullptr;
        _sweep = nullptr;
        _instrument = nullptr;
    }

protected:
    // reset_family runs while the fake is unplugged, before the default
    // class is loaded again.
    ChartViewsFixture(ZData::EDeviceClasses device_class, std::function<void()> reset_family, QObject* parent)
        : QObject(parent)
        , _device_class(device_class)
        , _reset_family(std::move(reset_family))
    {
    }

    // Plugs the fake in and waits until the instrument's start-up is over.
    bool plugIn(const FakeDeviceModel& model)
    {
        _instrument = new FakeInstrument(model, this);
        _sweep = new Sweep(this);
        _sweep->install(_instrument);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS);
    }

    // A new view in the grid corner, loaded and restored from the profile
    // and shown offscreen; settle() once the family has set it up.
    View* placeView(int corner, const QSize& size)
    {
        auto* view = new View();
        view->setChartArrange(corner);
        view->resize(size);
        view->show();
        view->load();
        view->restoreSettings();
        return view;
    }

    View* settle(View* view)
    {
        // Posted layout requests settle the chart into the view's size.
        if (!QTest::qWaitForWindowExposed(view))
            qWarning() << "chart view" << view->getChartArrange() << "not exposed";
        QCoreApplication::processEvents();
        _views << view;
        return view;
    }

private:
    ZData::EDeviceClasses _device_class;
    std::function<void()> _reset_family;
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    Sweep* _sweep = nullptr;
    QVector<View*> _views;
};

} // namespace TestSupport
