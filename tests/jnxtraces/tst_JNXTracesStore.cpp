/*
 * Checks JNXTracesStore by itself: where its directory lies, its limit of six traces, and how
 * indexes move when a trace is removed. Traces are handed over as raw pointers and belong to the
 * store from then on, whether it accepts or refuses them. Signal spies check which events are
 * announced and how often.
 */
#include "configurator/ServicesSetup.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using ZData::JNX::TrM::JNXTraceData;
using ZData::JNX::TrM::JNXTracesStore;

namespace {

// Returns a trace without an owner; passing it to addTrace() settles who deletes it.
JNXTraceData* newTrace()
{
    return new JNXTraceData(1e6, 2e6, 3);
}

} // namespace

class TestJNXTracesStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        TestSupport::TestEnvironment::instance().resetAppData();
    }

    void tracesDirIsPerDeviceClass()
    {
        JNXTracesStore store;
        QVERIFY(store.getTracesDir().startsWith(TestSupport::TestEnvironment::instance().appDataPath() + "/traces/"));
        QVERIFY(QFileInfo(store.getTracesDir()).isDir());
    }

    // The sixth trace fills the store; a seventh is refused and deleted
    // (ASan reports it if it leaks).
    void sixTracesAtMost()
    {
        JNXTracesStore store;
        QSignalSpy loaded(&store, &JNXTracesStore::signalLoadedTrace);
        QSignalSpy full(&store, &JNXTracesStore::signalBecameFull);
        for (int i = 0; i < 6; ++i)
            QVERIFY(store.addTrace(newTrace()));
        QCOMPARE(loaded.size(), 6);
        // The signal carries the zero-based index of the new trace, so the sixth reports 5.
        QCOMPARE(loaded.last().at(0).toInt(), 5);
        QCOMPARE(full.size(), 1);

        TestSupport::LogCapture log;
        // QPointer turns null when its object is deleted, which lets the test see the deletion
        // without touching freed memory.
        QPointer<JNXTraceData> seventh = newTrace();
        QVERIFY(!store.addTrace(seventh));
        QVERIFY(seventh.isNull());
        QVERIFY(log.contains(QtWarningMsg, ">> traces list is full"));
        QCOMPARE(store.getTracesCount(), 6);
    }

    void removesAndShifts()
    {
        JNXTracesStore store;
        // Kept only to compare addresses; the store owns the traces, and the entry at 2 dangles
        // after the removal.
        QVector<JNXTraceData*> held;
        for (int i = 0; i < 5; ++i) {
            held.append(newTrace());
            store.addTrace(held.last());
        }
        QSignalSpy removing(&store, &JNXTracesStore::signalRemovingTrace);
        QSignalSpy removed(&store, &JNXTracesStore::signalRemovedTrace);
        QSignalSpy empty(&store, &JNXTracesStore::signalBecameEmpty);
        store.removeTrace(2);
        QCOMPARE(removing.size(), 1);
        QCOMPARE(removed.takeFirst().at(0).toInt(), 2);
        QCOMPARE(store.getTrace(2), held.at(3));
        QCOMPARE(store.getTrace(3), held.at(4));
        // An index past the end is ignored: the count stays at 4.
        store.removeTrace(7);
        QCOMPARE(store.getTracesCount(), 4);
        // Removing index 0 repeatedly works because the rest move down each time. Only the last
        // removal announces that the store is empty.
        while (store.getTracesCount() > 0)
            store.removeTrace(0);
        QCOMPARE(empty.size(), 1);
    }
};

TESSALY_TEST_CLASS(TestJNXTracesStore)
#include "tst_JNXTracesStore.moc"
