#pragma once

#include "core/managers/MDevice.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace TestSupport {

// A user waiting for a control: the action runs in the event turn after
// the widget next turns enabled, as a click or a key that waited for it
// does. A widget enabled and disabled again within one turn (a parent's
// change undone by the widget's own gate) was never usable. Whether the
// instrument was ready when the action ran is kept.
class ActWhenLive : public QObject {
public:
    ActWhenLive(QWidget* widget, std::function<void()> action)
        : _widget(widget)
        , _action(std::move(action))
    {
        widget->installEventFilter(this);
    }

    bool acted() const { return _acted; }
    bool wasDeviceReady() const { return _device_ready; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!_acted && !_looking && watched == _widget && event->type() == QEvent::EnabledChange) {
            _looking = true;
            QTimer::singleShot(0, this, [this] { look(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void look()
    {
        _looking = false;
        if (_acted || !_widget || !_widget->isEnabled())
            return;
        _acted = true;
        _device_ready = ZData::MDevice::instance()->isDeviceReady();
        _action();
    }

    QPointer<QWidget> _widget;
    std::function<void()> _action;
    bool _looking = false;
    bool _acted = false;
    bool _device_ready = false;
};

} // namespace TestSupport
