/*
 * Checks the KHM trace store through its public calls: which entries it takes, which signals it
 * sends and in what order, when entries are deleted, and what it writes to the settings. Before
 * each test a new store is built and its signals are wired to one shared list of strings, so a
 * test can compare a whole sequence at once. Many tests fill the store, clear that list, and then
 * look only at what the step under test adds. Deletions are seen through QPointer, which turns
 * null when its object dies. Cleanup cuts the connections before it destroys the store, then
 * delivers pending deferred deletions.
 */
#include "configurator/ServicesSetup.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using ZCore::TFrequency;
using ZData::EDeviceClasses;
using ZData::KHM::TrM::KHMTraceData;
using ZData::KHM::TrM::KHMTraceHolderData;
using ZData::KHM::TrM::KHMTracesStore;

namespace {

// Returned without an owner. Passing the pointer to addTrace hands it over in both outcomes,
// because the store also deletes a trace that it refuses; the tests therefore need no delete of
// their own.
KHMTraceData* newTrace()
{
    return new KHMTraceData(TFrequency(1e6), TFrequency(2e6), 2);
}

KHMTraceHolderData* newHolder()
{
    return new KHMTraceHolderData(TFrequency(1e6), TFrequency(2e6), 2, nullptr);
}

// Signals in the order they came, as "name(arg)".
void recordSignals(KHMTracesStore& store, QList<QMetaObject::Connection>& connections, QStringList& out)
{
    // The inner lambda keeps a reference to the caller's list and the bare name pointer, so the
    // list must outlive the connections and the names must be string literals. With "loaded" and
    // index 3 it appends "loaded(3)".
    auto add = [&out](const char* name) { return [&out, name](int i) { out << QString("%1(%2)").arg(name).arg(i); }; };
    // Signals without arguments need their own form, since Qt rejects at compile time a functor
    // that takes more arguments than the signal carries.
    auto add0 = [&out](const char* name) { return [&out, name] { out << QString("%1()").arg(name); }; };
    // The connections have no receiver object that could end them early. Their handles are kept so
    // that a test can cut them while the store is still alive.
    connections << QObject::connect(&store, &KHMTracesStore::signalLoadedTrace, add("loaded"))
                << QObject::connect(&store, &KHMTracesStore::signalLoadedTraceHolder, add("loadedHolder"))
                << QObject::connect(&store, &KHMTracesStore::signalRemovingTrace, add("removing"))
                << QObject::connect(&store, &KHMTracesStore::signalRemovingTraceHolder, add("removingHolder"))
                << QObject::connect(&store, &KHMTracesStore::signalRemovedTraceHolder, add("removedHolder"))
                << QObject::connect(&store, &KHMTracesStore::signalRemovedTrace, add("removed"))
                << QObject::connect(&store, &KHMTracesStore::signalClearingTraces, add0("clearing"))
                << QObject::connect(&store, &KHMTracesStore::signalClearedTraces, add0("cleared"))
                << QObject::connect(&store, &KHMTracesStore::signalBecameFull, add0("full"))
                << QObject::connect(&store, &KHMTracesStore::signalBecameEmpty, add0("empty"));
}

void deliverDeferredDeletes()
{
    // deleteLater only posts an event, and no event loop runs between the steps of a test. Asking
    // for this event type by name delivers those deletions at once, for all objects because the
    // receiver is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestKHMTracesStore : public QObject {
    Q_OBJECT

    std::unique_ptr<KHMTracesStore> _store;
    // Written by the recording lambdas through a reference. Members die in reverse order, so this
    // list would go before _store; cleanup must have cut the connections by then.
    QStringList _signals;
    QList<QMetaObject::Connection> _connections;

private slots:
    void initTestCase()
    {
        // The reset comes before the preset is loaded and before any store exists, so that nothing
        // these put under the application data path is wiped again.
        TestSupport::ensureServicesInitialized();
        TestSupport::TestEnvironment::instance().resetAppData();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
    }
    // The configurator is a singleton, so the KHM preset would otherwise stay active after this
    // class has finished.
    void cleanupTestCase() { ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT); }
    void init()
    {
        _store = std::make_unique<KHMTracesStore>();
        _signals.clear();
        recordSignals(*_store, _connections, _signals);
    }
    void cleanup()
    {
        // A test may already have cut these connections or destroyed the store. A second
        // disconnect then just returns false, and reset on an empty pointer does nothing.
        for (const QMetaObject::Connection& c : _connections)
            QObject::disconnect(c);
        _connections.clear();
        _store.reset();
        deliverDeferredDeletes();
    }

    void signalsInTheirOrder()
    {
        QStringList names;
        // Starting at methodOffset skips the methods inherited from QObject. moc lists signals in
        // the order of their declaration, so a signal that is added, renamed or moved in the class
        // fails the comparison.
        const QMetaObject& meta = KHMTracesStore::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                names << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(names, (QStringList{"signalLoadedTrace(int)", "signalLoadedTraceHolder(int)",
                                     "signalRemovingTrace(int)", "signalRemovingTraceHolder(int)",
                                     "signalRemovedTraceHolder(int)", "signalRemovedTrace(int)",
                                     "signalClearingTraces()", "signalClearedTraces()", "signalBecameFull()",
                                     "signalBecameEmpty()"}));
    }

    void tracesDirIsPerDeviceClass()
    {
        const QString expected = TestSupport::TestEnvironment::instance().appDataPath() + "/traces/KHM";
        QCOMPARE(_store->getTracesDir(), expected);
        QVERIFY(QFileInfo(expected).isDir());
    }

    // The sixth trace fills the store; a seventh is refused, logged and
    // deleted, and announced by nothing.
    void sixTracesAtMost()
    {
        for (int i = 0; i < KHMTracesStore::MAX_TRACES; ++i)
            QVERIFY(_store->addTrace(newTrace()));
        // "full()" follows "loaded(5)": listeners have heard of the sixth trace before they learn
        // that the store is full.
        QCOMPARE(_signals, (QStringList{"loaded(0)", "loaded(1)", "loaded(2)", "loaded(3)", "loaded(4)", "loaded(5)",
                                        "full()"}));
        _signals.clear();
        TestSupport::LogCapture log;
        QPointer<KHMTraceData> seventh(newTrace());
        QVERIFY(!_store->addTrace(seventh));
        QVERIFY(log.contains(QtWarningMsg, "KHMTracesStore >> traces list is full"));
        // Nothing delivers deferred deletions before this check, so the refused trace dies inside
        // addTrace itself. A caller must not touch its pointer after a false result.
        QVERIFY(seventh.isNull());
        QCOMPARE(_store->getTracesCount(), 6);
        QVERIFY(_signals.isEmpty());
    }

    // A holder counts toward the limit, and is taken whatever the count.
    void holderCountsTowardTheLimit_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<QStringList>("expected");
        // The argument here is the count after the insertion, whereas signalLoadedTrace carries an
        // index. After five traces the holder is announced as 6 although it sits at index 5.
        QTest::newRow("after five") << 5 << QStringList{"loadedHolder(6)", "full()"};
        // The sixth trace has already sent "full()", and the holder sends it again, so the signal
        // does not mark only the change from not full to full.
        QTest::newRow("after six") << 6 << QStringList{"loadedHolder(7)", "full()"};
        QTest::newRow("after one") << 1 << QStringList{"loadedHolder(2)"};
    }
    void holderCountsTowardTheLimit()
    {
        QFETCH(int, traces);
        QFETCH(QStringList, expected);
        for (int i = 0; i < traces; ++i)
            QVERIFY(_store->addTrace(newTrace()));
        _signals.clear();
        KHMTraceHolderData* holder = newHolder();
        _store->addTraceHolder(holder);
        QCOMPARE(_signals, expected);
        QCOMPARE(_store->getTraceHolder(), holder);
        QCOMPARE(_store->getTracesCount(), traces + 1);
        if (traces + 1 >= KHMTracesStore::MAX_TRACES)
            QVERIFY(!_store->addTrace(newTrace()));
    }

    void removeAtWrongIndex_data()
    {
        QTest::addColumn<int>("index");
        // The two rows stand just outside the valid range, which is 0 to 5 for six entries.
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 6;
    }
    void removeAtWrongIndex()
    {
        QFETCH(int, index);
        for (int i = 0; i < 6; ++i)
            QVERIFY(_store->addTrace(newTrace()));
        _signals.clear();
        TestSupport::LogCapture log;
        _store->removeTrace(index);
        QVERIFY(log.contains(QtWarningMsg,
                             "KHMTracesStore >> tried to remove trace at wrong index: " + QString::number(index)));
        QVERIFY(_signals.isEmpty());
        QCOMPARE(_store->getTracesCount(), 6);
    }

    void removeTheOnlyTrace()
    {
        QPointer<KHMTraceData> trace(newTrace());
        QVERIFY(_store->addTrace(trace));
        _signals.clear();
        _store->removeTrace(0);
        QVERIFY(trace.isNull());
        // "empty()" comes last, after the removal is complete. The trace is deleted within the
        // call, without a deferred deletion.
        QCOMPARE(_signals, (QStringList{"removing(0)", "removed(0)", "empty()"}));
    }

    // The holder leaves the list at once and is deleted once the removal
    // has been delivered; a later removal of the same holder does nothing.
    void removeTraceHolder()
    {
        QVector<QPointer<KHMTraceData>> entries;
        for (int i = 0; i < 2; ++i) {
            entries << newTrace();
            QVERIFY(_store->addTrace(entries.last()));
        }
        QPointer<KHMTraceHolderData> holder(newHolder());
        _store->addTraceHolder(holder);
        // This trace follows the holder, so the list is trace, trace, holder, trace. Once the
        // holder at index 2 is gone, this one moves from index 3 to 2.
        entries << newTrace();
        QVERIFY(_store->addTrace(entries.last()));
        _signals.clear();

        _store->removeTraceHolder(holder);
        QCOMPARE(_signals, QStringList{"removedHolder(2)"});
        QCOMPARE(_store->getTracesCount(), 3);
        QCOMPARE(_store->getTrace(2), entries.at(2).data());
        QVERIFY(!_store->getTraceHolder());
        // Chart series may still read it while the removal is delivered.
        QVERIFY(!holder.isNull());
        // The caller passes the index the holder had before its removal. It can no longer be
        // looked up, because another trace now has that place.
        _store->notifyRemovingTraceHolder(2);
        QCOMPARE(_signals, (QStringList{"removedHolder(2)", "removingHolder(2)"}));
        deliverDeferredDeletes();
        QVERIFY(holder.isNull());

        _signals.clear();
        _store->removeTraceHolder(nullptr);
        QVERIFY(_signals.isEmpty());
    }

    void removeTheOnlyHolder()
    {
        QPointer<KHMTraceHolderData> holder(newHolder());
        _store->addTraceHolder(holder);
        _signals.clear();
        _store->removeTraceHolder(holder);
        QCOMPARE(_signals, (QStringList{"removedHolder(0)", "empty()"}));
        _store->removeTraceHolder(holder); // no longer an entry
        QCOMPARE(_signals.size(), 2);
        // No notifyRemovingTraceHolder call came before this, so the removal alone is enough to
        // queue the deletion.
        deliverDeferredDeletes();
        QVERIFY(holder.isNull());
    }

    // A store destroyed before the removal was delivered takes the holder
    // along.
    void removedHolderGoesWithTheStore()
    {
        QPointer<KHMTraceHolderData> holder(newHolder());
        _store->addTraceHolder(holder);
        _store->removeTraceHolder(holder);
        // The check follows without delivering deferred events, so it is the store's destruction
        // that deletes the holder, not the event queue.
        _store.reset();
        QVERIFY(holder.isNull());
    }

    // Clearing, restoring and removing by index delete the holder; the
    // store then names none.
    void destroyedHolderIsNeverNamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("clear") << "clear";
        QTest::newRow("restore") << "restore";
        QTest::newRow("remove by index") << "remove";
    }
    void destroyedHolderIsNeverNamed()
    {
        QFETCH(QString, how);
        QVERIFY(_store->addTrace(newTrace()));
        QPointer<KHMTraceHolderData> holder(newHolder());
        _store->addTraceHolder(holder);
        _signals.clear();
        if (how == "clear") {
            _store->clearTraces();
        } else if (how == "restore") {
            ZCore::ZSettings settings;
            // The settings are empty, so nothing is loaded after the clearing and the signals
            // match those of clearTraces.
            _store->restoreSettings(settings);
        } else {
            // Index 1 is the holder, because the one trace added before it took index 0.
            _store->removeTrace(1);
        }
        QVERIFY(holder.isNull());
        QVERIFY(!_store->getTraceHolder());
        if (how != "remove")
            QCOMPARE(_signals, (QStringList{"clearing()", "cleared()", "empty()"}));
    }

    void clearEmptyStore()
    {
        _store->clearTraces();
        // An already empty store still sends the full sequence, "empty()" included.
        QCOMPARE(_signals, (QStringList{"clearing()", "cleared()", "empty()"}));
    }

    // Only the entries tied to existing files, numbered without gaps.
    void saveSettingsListsFileTraces()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.s1p");
        const QString c = dir.filePath("c.s1p");
        for (const QString& path : {a, c}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto* first = newTrace();
        first->setFileInfo(QFile(a));
        auto* third = newTrace();
        third->setFileInfo(QFile(c));
        QVERIFY(_store->addTrace(first));
        // An entry without a file between the two with files would leave a gap if entries kept
        // their store index when saved.
        QVERIFY(_store->addTrace(newTrace()));
        QVERIFY(_store->addTrace(third));
        _store->addTraceHolder(newHolder());
        QCOMPARE(_store->getLoadedFromFileCount(), quint16(2));

        ZCore::ZSettings settings;
        // The group stays open over the save and the reads below, so the store writes relative to
        // the current group and has to leave it open as it found it.
        settings.beginGroup("Traces");
        // A plain value left under this name must not disturb the array that is read back below.
        settings.setValue("loaded", "stale");
        _store->saveSettings(settings);
        QCOMPARE(settings.beginReadArray(KHMTracesStore::KEY_LOADED), 2);
        settings.setArrayIndex(0);
        QCOMPARE(settings.value(KHMTracesStore::KEY_PATH, ""), a);
        settings.setArrayIndex(1);
        // The third entry, at store index 2, is written as array element 1.
        QCOMPARE(settings.value(KHMTracesStore::KEY_PATH, ""), c);
        settings.endArray();

        // A file deleted meanwhile drops out; none left, no key.
        QVERIFY(QFile::remove(a));
        QVERIFY(QFile::remove(c));
        // Both traces are still in the store with their paths set; whether the files exist is
        // looked up anew at each save.
        _store->saveSettings(settings);
        QVERIFY(!settings.contains(KHMTracesStore::KEY_LOADED));
    }

    void defaultSettings()
    {
        ZCore::ZSettings settings;
        _store->generateDefaultSettings(settings);
        QCOMPARE(settings.value("description", ""), QString("list of loaded traces"));
    }

    void destructionDeletesEveryEntryQuietly()
    {
        QPointer<KHMTraceData> trace(newTrace());
        QPointer<KHMTraceHolderData> holder(newHolder());
        QVERIFY(_store->addTrace(trace));
        _store->addTraceHolder(holder);
        _signals.clear();
        for (const QMetaObject::Connection& c : _connections)
            QObject::disconnect(c);
        _store.reset();
        QVERIFY(trace.isNull() && holder.isNull());
    }
};

// A Q_OBJECT class defined in a .cpp file needs the .moc include below, or its meta-object code is
// never compiled.
TESSALY_TEST_CLASS(TestKHMTracesStore)
#include "tst_KHMTracesStore.moc"
