/*
 * Holds registered controls disabled while the instrument's state forbids them, without losing
 * what the page's own rules last asked for. Link and readiness signals all lead to apply(), which
 * asks MDevice for the present state afresh instead of tracking it. Between those signals,
 * eventFilter() catches a rule that enables a held control. Both paths use holdDisabled(), which
 * leaves the rule's wish in Qt::WA_ForceDisabled, and apply() reads it back from there once the
 * hold ends.
 */
#include "LinkGate.h"

#include "core/managers/MDevice.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"

#include <QEvent>

namespace Controller {

LinkGate::LinkGate(QObject* parent)
    : QObject(parent)
{
    using ZData::MDevice;
    using ZData::DM::SerialPort;
    using ZData::DM::TcpLink;
    const auto changed = [this] { apply(); };
    // Opened, not opening: a link that settles runs the start-up first.
    connect(SerialPort::instance(), &SerialPort::signalOpened, this, changed);
    connect(TcpLink::instance(), &TcpLink::signalOpened, this, changed);
    connect(SerialPort::instance(), &SerialPort::signalClosed, this, changed);
    connect(TcpLink::instance(), &TcpLink::signalClosed, this, changed);
    connect(SerialPort::instance(), &SerialPort::signalLost, this, changed);
    connect(TcpLink::instance(), &TcpLink::signalLost, this, changed);
    connect(MDevice::instance(), &MDevice::signalDeviceReady, this, changed);
}

LinkGate::~LinkGate()
{
    for (const Gated& gated : qAsConst(_widgets))
        if (gated.widget)
            gated.widget->removeEventFilter(this);
}

bool LinkGate::isLinkOpen()
{
    return ZData::MDevice::instance()->isAnyLinkOpen();
}

void LinkGate::add(std::initializer_list<QWidget*> widgets, EHold hold)
{
    for (QWidget* widget : widgets) {
        // A widget added twice keeps its first hold; the later one is ignored.
        if (!widget || find(widget))
            continue;
        _widgets.append({widget, hold});
        widget->installEventFilter(this);
        // Applied at once, since the next signal may be long in coming.
        if (holds(hold))
            holdDisabled(widget);
    }
}

bool LinkGate::holds(EHold hold)
{
    // Ready implies a link.
    const bool ready = ZData::MDevice::instance()->isDeviceReady();
    switch (hold) {
    case EHold::UntilReady:
        return !ready;
    case EHold::WithoutLink:
        return !isLinkOpen();
    case EHold::DuringStartup:
        // With a link open and the device not ready this holds; with no link it does not, unlike
        // UntilReady.
        return isLinkOpen() && !ready;
    }
    return false;
}

const LinkGate::Gated* LinkGate::find(const QObject* widget) const
{
    for (const Gated& gated : _widgets)
        if (gated.widget == widget)
            return &gated;
    return nullptr;
}

void LinkGate::apply()
{
    for (const Gated& gated : qAsConst(_widgets)) {
        if (!gated.widget)
            continue;
        if (holds(gated.hold))
            holdDisabled(gated.widget);
        else
            gated.widget->setEnabled(!gated.widget->testAttribute(Qt::WA_ForceDisabled));
    }
}

void LinkGate::holdDisabled(QWidget* widget)
{
    // Read first, because setEnabled(false) sets the attribute itself and would overwrite the
    // rule's wish.
    const bool own_disabled = widget->testAttribute(Qt::WA_ForceDisabled);
    widget->setEnabled(false);
    widget->setAttribute(Qt::WA_ForceDisabled, own_disabled);
}

bool LinkGate::eventFilter(QObject* watched, QEvent* event)
{
    // A rule that enabled the control while the gate holds it: kept as its
    // wish, and the control disabled again.
    if (event->type() == QEvent::EnabledChange) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // holdDisabled() raises this event too, but the widget is disabled by then, so the filter
        // does not call itself without end.
        const Gated* gated = widget && widget->isEnabled() ? find(widget) : nullptr;
        if (gated && holds(gated->hold))
            holdDisabled(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Controller
