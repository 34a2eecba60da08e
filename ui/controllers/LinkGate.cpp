#include "LinkGate.h"

#include "core/managers/MDevice.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"

#include <QEvent>

namespace Controller {

LinkGate::LinkGate(QObject* parent)
    : QObject(parent)
    , _open(isLinkOpen())
{
    using ZData::DM::SerialPort;
    using ZData::DM::TcpLink;
    const auto changed = [this] {
        _open = isLinkOpen();
        apply();
    };
    // Opened, not opening: a link that settles runs the start-up first.
    connect(SerialPort::instance(), &SerialPort::signalOpened, this, changed);
    connect(TcpLink::instance(), &TcpLink::signalOpened, this, changed);
    connect(SerialPort::instance(), &SerialPort::signalClosed, this, changed);
    connect(TcpLink::instance(), &TcpLink::signalClosed, this, changed);
    connect(SerialPort::instance(), &SerialPort::signalLost, this, changed);
    connect(TcpLink::instance(), &TcpLink::signalLost, this, changed);
}

LinkGate::~LinkGate()
{
    for (const QPointer<QWidget>& widget : qAsConst(_widgets))
        if (widget)
            widget->removeEventFilter(this);
}

bool LinkGate::isLinkOpen()
{
    return ZData::MDevice::instance()->isAnyLinkOpen();
}

void LinkGate::add(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets) {
        if (!widget || _widgets.contains(widget))
            continue;
        _widgets.append(widget);
        widget->installEventFilter(this);
        if (!_open)
            holdDisabled(widget);
    }
}

void LinkGate::apply()
{
    for (const QPointer<QWidget>& widget : qAsConst(_widgets)) {
        if (!widget)
            continue;
        if (_open)
            widget->setEnabled(!widget->testAttribute(Qt::WA_ForceDisabled));
        else
            holdDisabled(widget);
    }
}

void LinkGate::holdDisabled(QWidget* widget)
{
    const bool own_disabled = widget->testAttribute(Qt::WA_ForceDisabled);
    widget->setEnabled(false);
    widget->setAttribute(Qt::WA_ForceDisabled, own_disabled);
}

bool LinkGate::eventFilter(QObject* watched, QEvent* event)
{
    // A rule that enabled the control while no link is open: kept as its
    // wish, and the control disabled again.
    if (!_open && event->type() == QEvent::EnabledChange) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isEnabled())
            holdDisabled(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Controller
