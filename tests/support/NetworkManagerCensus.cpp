#include "NetworkManagerCensus.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <mutex>
#include <thread>
#include <unordered_set>

// Qt's table of hooks for debugging tools (qhooks_p.h); its slots 3 and 4
// are called as each QObject is made and destroyed.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace TestSupport {

namespace {

constexpr int HOOK_ADD_OBJECT = 3;
constexpr int HOOK_REMOVE_OBJECT = 4;

struct Census {
    std::mutex mutex;
    std::unordered_set<QObject*> objects;
    std::thread::id main_thread;
};

// Never destroyed: objects keep being destroyed after static destruction began.
Census& census()
{
    static auto* the_census = new Census;
    return *the_census;
}

void objectAdded(QObject* object)
{
    Census& c = census();
    if (std::this_thread::get_id() != c.main_thread)
        return;
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.objects.insert(object);
}

void objectRemoved(QObject* object)
{
    Census& c = census();
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.objects.erase(object);
}

} // namespace

void NetworkManagerCensus::install()
{
    if (qtHookData[HOOK_ADD_OBJECT])
        return;
    census().main_thread = std::this_thread::get_id();
    qtHookData[HOOK_ADD_OBJECT] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[HOOK_REMOVE_OBJECT] = reinterpret_cast<quintptr>(&objectRemoved);
}

QStringList NetworkManagerCensus::alive()
{
    Census& c = census();
    const std::lock_guard<std::mutex> lock(c.mutex);
    QStringList names;
    for (QObject* object : c.objects) {
        if (qobject_cast<QNetworkAccessManager*>(object)) {
            const QObject* parent = object->parent();
            names << QStringLiteral("%1 (parent %2)")
                         .arg(QString::fromLatin1(object->metaObject()->className()),
                              parent ? QString::fromLatin1(parent->metaObject()->className())
                                     : QStringLiteral("none"));
        }
    }
    return names;
}

} // namespace TestSupport
