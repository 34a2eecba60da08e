#include "core/managers/MNotify.h"
#include "core/managers/ntf/ANotificationListener.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <functional>

using ZCore::MNotify;
using ZCore::NM::ZNotification;
using ECategory = ZCore::NM::ZNotification::ECategory;
using Payload = std::unique_ptr<ZCore::TSome::Base>;

namespace {

// What a publisher asks and what its listeners answer in place.
struct TestRequest {
    bool answered = false;
    QStringList seen_by;
};

using RequestHolder = ZCore::TSome::Derived<TestRequest>;

// Journals its calls; an optional action lets a test act in the middle of a
// delivery.
class Listener : public ZCore::ANotificationListener {
public:
    Listener(const QString& name, QStringList* journal)
        : _name(name)
        , _journal(journal)
    {
    }

    void processNotification(const ZNotification& key, Payload& payload) override
    {
        _journal->append(QStringLiteral("%1:%2").arg(_name).arg(key.subtopic()));
        if (auto* request = static_cast<RequestHolder*>(payload.get()))
            request->value.seen_by.append(_name + (request->value.answered ? "+" : "-"));
        if (action)
            action();
        if (delete_self_when_called)
            delete this;
    }

    const TopicSet& topics() const { return _topics; }
    const TopicSet& secondaryTopics() const { return _secondary_topics; }

    std::function<void()> action;
    bool delete_self_when_called = false;

private:
    QString _name;
    QStringList* _journal;
};

// Marks the request as answered.
class Answerer : public Listener {
public:
    using Listener::Listener;
    void processNotification(const ZNotification& key, Payload& payload) override
    {
        Listener::processNotification(key, payload);
        static_cast<RequestHolder*>(payload.get())->value.answered = true;
    }
};

Payload makeRequest()
{
    return Payload(new RequestHolder(TestRequest{}));
}

const TestRequest& requestOf(const Payload& payload)
{
    return static_cast<const RequestHolder*>(payload.get())->value;
}

QString emptyListWarning(const ZNotification& key)
{
    return "MNotify >> tried to notify with notification: " + key.toString() + ", but its listeners list is empty";
}

} // namespace

// The hub is process-wide: every test uses its own subtopics and lets its
// listeners unsubscribe (by destruction) before it ends.
class TestMNotify : public QObject {
    Q_OBJECT
private slots:
    void initLogsAndSucceeds()
    {
        TestSupport::LogCapture log;
        QVERIFY(MNotify::instance()->init());
        QCOMPARE(MNotify::instance(), MNotify::instance());
        QCOMPARE(log.texts(QtDebugMsg), QStringList{"MNotify >> ZCore::MNotify::init.."});
    }

    void deliversInSubscriptionOrderWithSharedPayload()
    {
        const ZNotification key(ECategory::CHARTS, 100);
        QStringList journal;
        Answerer first("first", &journal);
        Listener second("second", &journal);
        Listener third("third", &journal);
        MNotify::instance()->addListener(key, &first);
        MNotify::instance()->addListener(key, &second);
        MNotify::instance()->addListener(key, &third);

        Payload payload = makeRequest();
        MNotify::instance()->notify(key, payload);

        QCOMPARE(journal, (QStringList{"first:100", "second:100", "third:100"}));
        // The second listener already sees what the first wrote; the publisher
        // reads the answer back after notify.
        QCOMPARE(requestOf(payload).seen_by, (QStringList{"first-", "second+", "third+"}));
        QVERIFY(requestOf(payload).answered);
    }

    void otherKeysAreNotDelivered()
    {
        const ZNotification charts(ECategory::CHARTS, 101);
        const ZNotification ui(ECategory::UI, 101);
        QStringList journal;
        Listener listener("l", &journal);
        MNotify::instance()->addListener(charts, &listener);
        TestSupport::LogCapture log;

        Payload payload;
        MNotify::instance()->notify(ui, payload);

        QVERIFY(journal.isEmpty());
        QCOMPARE(log.texts(QtWarningMsg), QStringList{emptyListWarning(ui)});
    }

    void duplicateSubscriptionIsCalledOnce()
    {
        const ZNotification key(ECategory::CHARTS, 102);
        QStringList journal;
        Listener listener("l", &journal);
        MNotify::instance()->addListener(key, &listener);
        MNotify::instance()->addListener(key, &listener);
        QCOMPARE(listener.topics(), ZCore::ANotificationListener::TopicSet{key.packed()});

        Payload payload;
        MNotify::instance()->notify(key, payload);
        QCOMPARE(journal, QStringList{"l:102"});

        // One removal is enough: the list never held it twice.
        TestSupport::LogCapture log;
        MNotify::instance()->removeListener(key, &listener);
        MNotify::instance()->notify(key, payload);
        QCOMPARE(journal.size(), 1);
        QVERIFY(log.contains(QtWarningMsg, emptyListWarning(key)));
        QVERIFY(listener.topics().isEmpty());
    }

    void removingLastListenerRemovesKey()
    {
        const ZNotification key(ECategory::UI, 103);
        QStringList journal;
        Listener a("a", &journal);
        Listener b("b", &journal);
        MNotify::instance()->addListener(key, &a);
        MNotify::instance()->addListener(key, &b);

        TestSupport::LogCapture log;
        MNotify::instance()->removeListener(key, &a);
        QVERIFY(log.entries().isEmpty());
        QVERIFY(a.topics().isEmpty());
        QCOMPARE(b.topics(), ZCore::ANotificationListener::TopicSet{key.packed()});

        MNotify::instance()->removeListener(key, &b);
        QCOMPARE(log.texts(QtDebugMsg),
                 QStringList{"MNotify >> notification is to be removed from map: {category: ECategory::UI, subtopic: 103}"});

        Payload payload = makeRequest();
        MNotify::instance()->notify(key, payload);
        QVERIFY(journal.isEmpty());
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"MNotify >> tried to notify with notification: {category: ECategory::UI, subtopic: 103}"
                             ", but its listeners list is empty"});
    }

    void removingUnknownEntriesStillUpdatesListener()
    {
        const ZNotification key(ECategory::SERVICE, 104);
        const ZNotification unknown(ECategory::SERVICE, 105);
        QStringList journal;
        Listener subscribed("s", &journal);
        Listener stranger("x", &journal);
        MNotify::instance()->addListener(key, &subscribed);
        // A key set entry the hub does not back must still be dropped.
        stranger.onSubscribed(key);

        TestSupport::LogCapture log;
        MNotify::instance()->removeListener(key, &stranger);
        MNotify::instance()->removeListener(unknown, &subscribed);
        QCOMPARE(log.texts(QtDebugMsg),
                 (QStringList{"MNotify >> could not find target to delete",
                              "MNotify >> could not find given notification: "
                              "{category: ECategory::SERVICE, subtopic: 105}"}));
        QVERIFY(stranger.topics().isEmpty());

        Payload payload;
        MNotify::instance()->notify(key, payload);
        QCOMPARE(journal, QStringList{"s:104"});
    }

    void secondaryRemovalEmptiesSecondaryKeys()
    {
        const ZNotification key(ECategory::MANAGER, 106);
        QStringList journal;
        Listener listener("l", &journal);
        listener.onSubscribedSecondary(key);
        QCOMPARE(listener.secondaryTopics(), ZCore::ANotificationListener::TopicSet{key.packed()});

        TestSupport::LogCapture log;
        MNotify::instance()->removeSecondaryListener(key, &listener);
        QVERIFY(listener.secondaryTopics().isEmpty());
        QVERIFY(log.contains(QtDebugMsg, "MNotify >> could not find given notification: " + key.toString()));
    }

    void destroyedListenerLeavesEveryKey()
    {
        const ZNotification k1(ECategory::CHARTS, 110);
        const ZNotification k2(ECategory::CHARTS, 111);
        const ZNotification k3(ECategory::UI, 112);
        QStringList journal;
        Listener survivor("survivor", &journal);
        MNotify::instance()->addListener(k1, &survivor);
        {
            Listener gone("gone", &journal);
            MNotify::instance()->addListener(k1, &gone);
            MNotify::instance()->addListener(k2, &gone);
            MNotify::instance()->addListener(k3, &gone);
        }

        TestSupport::LogCapture log;
        Payload payload;
        MNotify::instance()->notify(k1, payload);
        MNotify::instance()->notify(k2, payload);
        MNotify::instance()->notify(k3, payload);
        QCOMPARE(journal, QStringList{"survivor:110"});
        QCOMPARE(log.texts(QtWarningMsg), (QStringList{emptyListWarning(k2), emptyListWarning(k3)}));
    }

    void listenerDestroyedDuringDeliveryIsNotCalled()
    {
        const ZNotification key(ECategory::CHARTS, 120);
        QStringList journal;
        Listener killer("killer", &journal);
        auto* victim = new Listener("victim", &journal);
        Listener last("last", &journal);
        MNotify::instance()->addListener(key, &killer);
        MNotify::instance()->addListener(key, victim);
        MNotify::instance()->addListener(key, &last);
        killer.action = [&victim] {
            delete victim;
            victim = nullptr;
        };

        Payload payload = makeRequest();
        MNotify::instance()->notify(key, payload);

        QVERIFY(victim == nullptr);
        QCOMPARE(journal, (QStringList{"killer:120", "last:120"}));
    }

    void listenerUnsubscribedDuringDeliveryIsNotCalled()
    {
        const ZNotification key(ECategory::CHARTS, 121);
        QStringList journal;
        Listener first("first", &journal);
        Listener second("second", &journal);
        Listener late("late", &journal);
        MNotify::instance()->addListener(key, &first);
        MNotify::instance()->addListener(key, &second);
        bool done = false;
        first.action = [&] {
            if (done)
                return;
            done = true;
            MNotify::instance()->removeListener(key, &second);
            MNotify::instance()->addListener(key, &late);
        };

        Payload payload;
        MNotify::instance()->notify(key, payload);
        // A subscription made during the delivery counts from the next one.
        QCOMPARE(journal, QStringList{"first:121"});

        journal.clear();
        MNotify::instance()->notify(key, payload);
        QCOMPARE(journal, (QStringList{"first:121", "late:121"}));
    }

    void listenerDestroyingItselfEndsCleanly()
    {
        const ZNotification key(ECategory::CHARTS, 122);
        QStringList journal;
        auto* self = new Listener("self", &journal);
        Listener after("after", &journal);
        MNotify::instance()->addListener(key, self);
        MNotify::instance()->addListener(key, &after);
        self->delete_self_when_called = true;

        Payload payload;
        MNotify::instance()->notify(key, payload);
        QCOMPARE(journal, (QStringList{"self:122", "after:122"}));
    }

    void payloadCloneIsIndependentCopy()
    {
        Payload original(new RequestHolder(TestRequest{true, {"x"}}));
        Payload copy(original->clone());
        static_cast<RequestHolder*>(copy.get())->value.seen_by.append("y");
        QVERIFY(requestOf(copy).answered);
        QCOMPARE(requestOf(copy).seen_by, (QStringList{"x", "y"}));
        QCOMPARE(requestOf(original).seen_by, QStringList{"x"});
    }

    void nullListenerIsRefused()
    {
        const ZNotification key(ECategory::APP, 130);
        TestSupport::LogCapture log;
        MNotify::instance()->addListener(key, nullptr);
        MNotify::instance()->removeListener(key, nullptr);
        MNotify::instance()->removeSecondaryListener(key, nullptr);
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), 3);
        for (const QString& warning : warnings)
            QVERIFY2(warning.endsWith("failed expression: (listener) != nullptr"), qPrintable(warning));

        Payload payload;
        log.clear();
        MNotify::instance()->notify(key, payload);
        QCOMPARE(log.texts(QtWarningMsg), QStringList{emptyListWarning(key)});
    }
};

TESSALY_TEST_CLASS(TestMNotify)
#include "tst_MNotify.moc"
