/*
 * Keeps an ordered list of listener pointers per notification key and calls them in turn when the
 * key is published. Subscribing and unsubscribing call back into the listener, so it must be alive
 * for both. The pointers are bare, so a listener has to be removed before it is destroyed.
 */
#include "MNotify.h"

#include "core/common/ZAssert.h"
#include "core/managers/ntf/ANotificationListener.h"

#include <QDebug>

namespace ZCore {

QString MNotify::tag() const
{
    static const QString the_tag = QStringLiteral("MNotify");
    return the_tag;
}

bool MNotify::init()
{
    qDebug().noquote() << tag() << ">> ZCore::MNotify::init..";
    return true;
}

void MNotify::addListener(const NM::ZNotification& key, ANotificationListener* listener)
{
    if (!Z_ASSERT_PTR(listener))
        return;
    // Creates an empty list for a new key. The reference is not used after onSubscribed, which may
    // subscribe elsewhere and rehash the registry.
    ListenerList& list = _registry[key];
    if (!list.contains(listener))
        list.append(listener);
    // Runs on a repeated subscription too, although the listener stays listed once.
    listener->onSubscribed(key);
}

void MNotify::removeListener(const NM::ZNotification& key, ANotificationListener* listener)
{
    if (!Z_ASSERT_PTR(listener))
        return;
    removeFrom(_registry, key, listener);
    // Called even when nothing was found to remove.
    listener->onUnsubscribed(key);
}

void MNotify::removeSecondaryListener(const NM::ZNotification& key, ANotificationListener* listener)
{
    if (!Z_ASSERT_PTR(listener))
        return;
    removeFrom(_secondary_registry, key, listener);
    listener->onUnsubscribedSecondary(key);
}

void MNotify::removeFrom(Registry& registry, const NM::ZNotification& key, ANotificationListener* listener)
{
    const auto it = registry.find(key);
    if (it == registry.end()) {
        qDebug().noquote() << tag() << ">> could not find given notification:" << key.toString();
        return;
    }
    // Removing one entry is enough, since addListener admits no duplicates.
    if (!it->removeOne(listener)) {
        qDebug().noquote() << tag() << ">> could not find target to delete";
        return;
    }
    if (it->isEmpty()) {
        qDebug().noquote() << tag() << ">> notification is to be removed from map:" << key.toString();
        registry.erase(it);
    }
}

// The key is a copy, so it outlives a caller's object that a listener destroys.
void MNotify::notify(NM::ZNotification key, std::unique_ptr<TSome::Base>& payload)
{
    // Walk a copy: listeners may subscribe or unsubscribe while they are called.
    const ListenerList listeners = _registry.value(key);
    if (listeners.isEmpty()) {
        qWarning().noquote() << tag() << ">> tried to notify with notification:"
                             << key.toString() + QStringLiteral(", but its listeners list is empty");
        return;
    }
    for (ANotificationListener* listener : listeners) {
        // An earlier listener may have unsubscribed or destroyed this one;
        // the copy would then hold a stale pointer, so ask the live registry.
        const auto live = _registry.constFind(key);
        // Looked up anew each turn, because a call may erase the key's entry. With A, B, C listed,
        // if A removes B and adds D, then C is still called, while D waits for the next
        // notification.
        if (live == _registry.constEnd() || !live->contains(listener))
            continue;
        listener->processNotification(key, payload);
    }
}

} // namespace ZCore
