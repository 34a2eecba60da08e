/*
 * Keeps the on/off flag in step with the connection hooks, which succeed by default: the flag
 * changes only after a hook reports success.
 */
#include "ASwitchable.h"

#include <QDebug>

namespace ZCore {
namespace Abstract {

ASwitchable::~ASwitchable() {}

QString ASwitchable::tag() const
{
    static const QString the_tag = QStringLiteral("ASwitchable");
    return the_tag;
}

bool ASwitchable::switchOn()
{
    if (!loadActiveConnections()) {
        qWarning().noquote() << tag() << ">> failed to load active connections";
        return false;
    }
    _is_switched = true;
    return true;
}

bool ASwitchable::switchOff()
{
    // On failure the component still counts as switched on, so a later setSwitched(false) tries
    // again.
    if (!unloadActiveConnections()) {
        qWarning().noquote() << tag() << ">> failed to unload active connections";
        return false;
    }
    _is_switched = false;
    return true;
}

bool ASwitchable::loadActiveConnections()
{
    return true;
}

bool ASwitchable::unloadActiveConnections()
{
    return true;
}

void ASwitchable::setSwitched(bool is_switched)
{
    // Calling switchOn() directly skips this check and runs the hook again.
    if (_is_switched == is_switched)
        return;
    if (is_switched)
        switchOn();
    else
        switchOff();
}

bool ASwitchable::isSwitched() const
{
    return _is_switched;
}

} // namespace Abstract
} // namespace ZCore
