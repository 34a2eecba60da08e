/*
 * Mirrors the hub's subscriptions as two sets of packed keys, one for each of its registries. The
 * hub's callbacks add and remove keys, and unsubscribeAll walks the sets to take the listener out
 * of the hub again.
 */
#include "ANotificationListener.h"

#include "core/managers/MNotify.h"

namespace ZCore {

// Derived parts are already gone here, so callbacks made by the hub during this call reach this
// class's own versions and not an override.
ANotificationListener::~ANotificationListener()
{
    unsubscribeAll();
}

void ANotificationListener::insertTopic(TopicSet& topics, quint64 packed_key)
{
    topics.insert(packed_key);
}

void ANotificationListener::eraseTopic(TopicSet& topics, quint64 packed_key)
{
    topics.remove(packed_key);
}

void ANotificationListener::onSubscribed(const NM::ZNotification& key)
{
    insertTopic(_topics, key.packed());
}

void ANotificationListener::onUnsubscribed(const NM::ZNotification& key)
{
    eraseTopic(_topics, key.packed());
}

void ANotificationListener::onSubscribedSecondary(const NM::ZNotification& key)
{
    insertTopic(_secondary_topics, key.packed());
}

void ANotificationListener::onUnsubscribedSecondary(const NM::ZNotification& key)
{
    eraseTopic(_secondary_topics, key.packed());
}

void ANotificationListener::unsubscribeAll()
{
    // The hub calls back into onUnsubscribed*, which edits the sets: walk copies.
    const TopicSet topics = _topics;
    for (const quint64 packed_key : topics)
        MNotify::instance()->removeListener(NM::ZNotification::fromPacked(packed_key), this);
    _topics.clear();

    // The secondary set needs its own pass, since its keys are removed through a different hub
    // call.
    const TopicSet secondary = _secondary_topics;
    for (const quint64 packed_key : secondary)
        MNotify::instance()->removeSecondaryListener(NM::ZNotification::fromPacked(packed_key), this);
    _secondary_topics.clear();
}

} // namespace ZCore
