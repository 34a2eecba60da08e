#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"
#include "core/managers/ntf/TSomeBase.h"
#include "core/managers/ntf/ZNotification.h"

#include <QHash>
#include <QVector>
#include <memory>

namespace ZCore {

class ANotificationListener;

// Process-wide hub of notifications between objects that do not know each
// other. Delivery is synchronous, on the caller's (GUI) thread; the hub owns
// neither the listeners nor the payloads.
class MNotify : public TSingleton<MNotify>, public IInitializable {
    friend class TSingleton<MNotify>;

public:
    using ListenerList = QVector<ANotificationListener*>;
    using Registry = QHash<NM::ZNotification, ListenerList>;

    QString tag() const override;
    bool init() override;

    void addListener(const NM::ZNotification& key, ANotificationListener* listener);
    void removeListener(const NM::ZNotification& key, ANotificationListener* listener);
    void removeSecondaryListener(const NM::ZNotification& key, ANotificationListener* listener);

    // Calls every listener of the key in subscription order. Listeners may
    // write answers into the payload; the publisher reads them afterwards.
    void notify(NM::ZNotification key, std::unique_ptr<TSome::Base>& payload);

private:
    MNotify() = default;
    ~MNotify() override = default;

    void removeFrom(Registry& registry, const NM::ZNotification& key, ANotificationListener* listener);

    Registry _registry;
    // Nothing adds to it yet; listeners are still taken out of it on removal.
    Registry _secondary_registry;
};

} // namespace ZCore
