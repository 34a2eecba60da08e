#pragma once

#include "core/managers/ntf/TSomeBase.h"
#include "core/managers/ntf/ZNotification.h"

#include <QSet>
#include <memory>

namespace ZCore {

// Base of every subscriber of ZCore::MNotify. It mirrors the keys under which
// the hub lists it, so that its destructor can take itself out of every list.
class ANotificationListener {
public:
    using TopicSet = QSet<quint64>;

    ANotificationListener() = default;
    virtual ~ANotificationListener();

protected:
    virtual void insertTopic(TopicSet& topics, quint64 packed_key);
    virtual void eraseTopic(TopicSet& topics, quint64 packed_key);

public:
    // Called by the hub after it changed the listener's entry for the key.
    virtual void onSubscribed(const NM::ZNotification& key);
    virtual void onUnsubscribed(const NM::ZNotification& key);
    virtual void onSubscribedSecondary(const NM::ZNotification& key);
    virtual void onUnsubscribedSecondary(const NM::ZNotification& key);

    // The reaction to a notification; runs synchronously inside notify().
    virtual void processNotification(const NM::ZNotification& key,
                                     std::unique_ptr<TSome::Base>& payload)
        = 0;

    void unsubscribeAll();

protected:
    // Keys under which the hub's registry, and its second registry, list us.
    TopicSet _topics;
    TopicSet _secondary_topics;

private:
    ANotificationListener(const ANotificationListener&) = delete;
    ANotificationListener& operator=(const ANotificationListener&) = delete;
};

} // namespace ZCore
