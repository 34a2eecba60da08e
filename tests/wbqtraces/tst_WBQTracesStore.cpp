/*
 * Exercises the store of WBQ traces and the service around it with real files, real settings
 * profiles and real preset switches. A fixture sets up one process-wide service once, then gives
 * each test an empty store, an empty traces folder, known bandwidths and a known scan range. Tests
 * drive the store directly or through the service and check signals, log lines, message boxes and
 * files on disk. The store exists only while the VNA_WBQ preset is loaded, so tests that switch
 * presets must return to it before touching the store again.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <memory>

using ZCore::MSettings;
using ZData::EDeviceClasses;
using ZData::TScanPoint;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQTraces;
using ZData::WBQ::TrM::WBQTraceData;
using ZData::WBQ::TrM::WBQTracesStore;

namespace {

// A file that cannot be opened gives "<missing>" and not empty bytes, so a comparison can tell a
// lost file from an empty one. Parsed as YAML the marker is a plain scalar, which
// tracesOfProfile() rejects as not being a map.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, since QFile does not, and truncates an existing file. A short
// write counts as failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A one-port trace text of n points from 1 MHz on; re carries the first
// point's real part so that files can be told apart.
QByteArray s1pText(int n, float re)
{
    // The option line declares frequencies in Hz and S-parameters as real and imaginary parts at
    // 50 ohm. s1pText(2, 0.5f) yields the points "1000000 0.5 0.25" and "2000000 0.5 0.25". The
    // frequency is computed as int, so n has to stay below 2148.
    QByteArray text = "# Hz S RI R 50\n";
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(1000000 * (i + 1)) + " " + QByteArray::number(double(re)) + " 0.25\n";
    return text;
}

TScanPoint point(quint64 hz, float re, float im)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = {re, im};
    return p;
}

// A two-point S11 trace held by nobody yet.
WBQTraceData* newTrace(float re = 0.5f)
{
    // The constructor's range and point count have to agree with the points filled in below: 1 MHz
    // to 2 MHz, two points. The caller owns the result until a store accepts it.
    auto* trace = new WBQTraceData(1e6, 2e6, 2);
    trace->setChannels(1);
    trace->getChannelData(1) = {point(1000000, re, 0), point(2000000, re, 0)};
    return trace;
}

// Bandwidths option values are kHz.
void setBandwidths(const QStringList& khz)
{
    // The old values are dropped first, so an empty list leaves the device with no bandwidths at
    // all, which the refused-save tests rely on. A failing QVERIFY here returns from this helper
    // only; the calling test runs on, though it is marked failed.
    ZData::WBQ::SWBQDeviceParams* dp = ZData::WBQ::SWBQDeviceParams::instance();
    dp->clearData();
    if (khz.isEmpty())
        return;
    const QString key = "BW";
    QVector<QStringRef> values;
    // QStringRef keeps a pointer to its string, so the loop variable has to be a reference into
    // the caller's list; a copy would be gone before parse() reads it. The key is a named local
    // for the same reason.
    for (const QString& v : khz)
        values.append(QStringRef(&v));
    QVERIFY(dp->parse(QStringRef(&key), values).ok);
}

QString wbqProfilePath()
{
    return TestSupport::TestEnvironment::instance().appDataPath() + "/profiles/VNA_WBQ/current.yaml";
}

// "Traces" of the WBQ current profile, read with the YAML library itself.
YAML::Node tracesOfProfile()
{
    // A missing file, broken YAML or a profile without a "Traces" map all end in a null node, so
    // callers check IsMap() before reading entries.
    try {
        const YAML::Node root = YAML::Load(readAll(wbqProfilePath()).toStdString());
        if (root.IsMap() && root["Traces"].IsMap())
            return root["Traces"];
    } catch (const YAML::Exception&) {
    }
    return YAML::Node();
}

QString yamlQuoted(const QString& text)
{
    // Backslashes are doubled before quotes are escaped. The other way round, the backslash added
    // for a quote would itself be doubled and the quote would end the YAML string early: a"b has
    // to become a\"b, not a\\"b.
    return '"' + QString(text).replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and each data row,
// so no test may count on traces or files left by another. The services are shared by all of them,
// so whatever a test changes there stays until init() or the test itself resets it.
class TestWBQTracesStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    // Box texts are checked against the English catalogue.
    std::unique_ptr<QTranslator> _english;

    SWBQTraces* traces() const { return SWBQTraces::instance(); }
    // Asked for anew at each use because a preset switch replaces the store: it is null under the
    // DEFAULT preset, and a pointer kept across a switch would dangle.
    WBQTracesStore* store() const { return SWBQTraces::instance()->getTracesStore(); }
    // Dereferences the store, so it may be called only while VNA_WBQ is loaded. Tests that leave
    // the preset take the path beforehand.
    QString tracesDir() const { return store()->getTracesDir(); }

    // Makes the text the WBQ current profile and has it restored, the way a
    // start with that profile does.
    void restoreProfile(const QByteArray& traces_section)
    {
        // The order matters: settings are unloaded, the file is overwritten, and only then is the
        // preset loaded, which has to find the new text on disk. The section is appended as it is,
        // so it must start at the top level and bring its own indentation and final newline.
        MSettings::instance()->unloadSettings();
        QVERIFY(writeAll(wbqProfilePath(), "General:\n  app_ver: 2.11.10\n  app_module: VNA_WBQ\n" + traces_section));
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QVERIFY(store());
    }

private slots:
    void initTestCase()
    {
        // Kept in a member because installTranslator() takes no ownership; the translator has to
        // live as long as box texts are looked up.
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        TestSupport::ensureServicesInitialized();
        TestSupport::TestEnvironment::instance().resetAppData();
        QVERIFY(MSettings::instance()->init());
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QVERIFY(store());
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Later test classes of this area switch presets without profiles.
        QObject::disconnect(ZCore::AppConfigurator::instance(), nullptr, MSettings::instance(), nullptr);
    }
    void init()
    {
        _dialogs.reset(new TestSupport::DialogSpy());
        // Index 1 of this list is 10 kHz, which is why fileRoundTrip() expects a bandwidth of
        // 10000 Hz.
        setBandwidths({"1", "10", "100"});
        ZData::WBQ::SWBQCalibration::instance()->setBandwidthIdx(1);
        // The range is the data scan's; a preset switch renews it.
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        QVERIFY(range);
        // Three points from 1 to 3 MHz. scanToMemory() finds these limits again in the trace it
        // makes from the scan.
        range->setStart(ZCore::TFrequency(1e6), false);
        range->setStop(ZCore::TFrequency(3e6), false);
        range->setPoints(3, false);
        // Traces are dropped before their folder is deleted. The folder is then made again empty,
        // so a test may list it and expect to find its own files only.
        store()->slotClearTraces();
        QDir(tracesDir()).removeRecursively();
        QVERIFY(QDir().mkpath(tracesDir()));
    }
    void cleanup()
    {
        // Any box a test did not expect fails it here. A test that does expect one has to check
        // the count itself and then call clear().
        QCOMPARE(_dialogs->count(), 0);
        _dialogs.reset();
    }

    void tracesDirIsPerDeviceClass()
    {
        const QString expected = TestSupport::TestEnvironment::instance().appDataPath() + "/traces/VNA_WBQ";
        QCOMPARE(tracesDir(), expected);
        // Leaving the preset, deleting the folder and coming back shows that loading the preset
        // creates the folder. The path was saved in advance because there is no store to ask in
        // between.
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QDir(expected).removeRecursively();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QVERIFY(QFileInfo(expected).isDir());
    }

    void tracesDirThatCannotBeCreatedIsReported()
    {
        // A plain file in place of the "traces" folder makes it impossible to create any
        // subfolder, whatever the user's rights are.
        const QString root = TestSupport::TestEnvironment::instance().appDataPath() + "/traces";
        QDir(root).removeRecursively();
        QVERIFY(writeAll(root, "a file where the folder should be"));
        TestSupport::LogCapture log;
        {
            // A second store beside the service's own, made while the path is blocked, since the
            // folder is created on construction. The inner scope ends it before the blocking file
            // is removed.
            WBQTracesStore blocked;
            QVERIFY(log.contains(QtCriticalMsg, "WBQTracesStore >> "));
            QVERIFY(log.contains(QtCriticalMsg, blocked.getTracesDir()));
            // Usable all the same.
            QVERIFY(blocked.addTrace(newTrace()));
        }
        // Puts the folder back for the service's store, which stayed alive while its directory was
        // gone.
        QVERIFY(QFile::remove(root));
        QVERIFY(QDir().mkpath(tracesDir()));
    }

    // The sixth trace fills the store; a seventh is refused, logged and
    // deleted (ASan reports it if it leaks).
    void sixTracesAtMost()
    {
        WBQTracesStore& s = *store();
        QSignalSpy loaded(&s, &WBQTracesStore::signalLoadedTrace);
        QSignalSpy full(&s, &WBQTracesStore::signalBecameFull);
        for (int i = 0; i < WBQTracesStore::MAX_TRACES; ++i)
            QVERIFY(s.addTrace(newTrace(0.1f * i)));
        // The number is written out, not taken from MAX_TRACES, so a change of the limit shows up
        // here. The last loaded index is 5 because positions count from 0.
        QCOMPARE(s.getTracesCount(), 6);
        QCOMPARE(loaded.count(), 6);
        QCOMPARE(loaded.last().at(0).toInt(), 5);
        QCOMPARE(full.count(), 1);

        TestSupport::LogCapture log;
        // QPointer turns null when its object is destroyed, which is how the test sees that the
        // store deleted the refused trace.
        QPointer<WBQTraceData> seventh(newTrace());
        QVERIFY(!s.addTrace(seventh));
        QVERIFY(log.contains(QtWarningMsg, "WBQTracesStore >> traces list is full"));
        QVERIFY(seventh.isNull());
        QCOMPARE(s.getTracesCount(), 6);
        QCOMPARE(loaded.count(), 6);
        QCOMPARE(full.count(), 1);
    }

    void nullOrHeldTraceIsRefused()
    {
        // The null check is a soft assertion: it logs the failed expression and addTrace() returns
        // false, without stopping the program.
        TestSupport::LogCapture log;
        QVERIFY(!store()->addTrace(nullptr));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (trace) != nullptr"));
        QPointer<WBQTraceData> trace(newTrace());
        QVERIFY(store()->addTrace(trace));
        // Unlike a trace refused by a full store, one that is already held must not be deleted:
        // the store still points to it. It is also not listed twice, so the count stays 1.
        QVERIFY(!store()->addTrace(trace));
        QVERIFY(!trace.isNull());
        QCOMPARE(store()->getTracesCount(), 1);
    }

    void removeAtWrongIndex_data()
    {
        QTest::addColumn<int>("idx");
        // The store holds six traces, positions 0 to 5, so the rows try the index before the
        // first, the one just past the last, and one far out.
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 6;
        QTest::newRow("far") << 1000;
    }
    void removeAtWrongIndex()
    {
        QFETCH(int, idx);
        for (int i = 0; i < 6; ++i)
            QVERIFY(store()->addTrace(newTrace()));
        QSignalSpy removing(store(), &WBQTracesStore::signalRemovingTrace);
        TestSupport::LogCapture log;
        store()->removeTrace(idx);
        QVERIFY(log.contains(QtWarningMsg,
                             "WBQTracesStore >> tried to remove trace at wrong index: " + QString::number(idx)));
        QCOMPARE(store()->getTracesCount(), 6);
        QCOMPARE(removing.count(), 0);
        // getTrace() answers the same bad index with null, so callers can test the result and need
        // no range check of their own.
        QVERIFY(!store()->getTrace(idx));
    }

    void removeMovesLaterTracesUp()
    {
        // QPointers let the test see both which traces were deleted and, by address, where the
        // remaining ones moved to.
        QVector<QPointer<WBQTraceData>> held;
        for (int i = 0; i < 3; ++i) {
            held.append(newTrace());
            QVERIFY(store()->addTrace(held.last()));
        }
        QSignalSpy removing(store(), &WBQTracesStore::signalRemovingTrace);
        QSignalSpy removed(store(), &WBQTracesStore::signalRemovedTrace);
        QSignalSpy empty(store(), &WBQTracesStore::signalBecameEmpty);

        // Removing position 0 deletes the first trace and shifts the others, so 1 becomes 0 and 2
        // becomes 1. Anyone holding an index has to adjust it on the signal, which carries the
        // position the trace had.
        store()->removeTrace(0);
        QVERIFY(held.at(0).isNull());
        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(store()->getTrace(0), held.at(1).data());
        QCOMPARE(store()->getTrace(1), held.at(2).data());
        QCOMPARE(removing.count(), 1);
        QCOMPARE(removing.last().at(0).toInt(), 0);
        QCOMPARE(removed.last().at(0).toInt(), 0);
        QCOMPARE(empty.count(), 0);

        // Removed from the back so that the indices stay valid: after position 1 goes, the last
        // trace is still at 0. Only that last removal reports the store as empty.
        store()->removeTrace(1);
        store()->removeTrace(0);
        QCOMPARE(store()->getTracesCount(), 0);
        QCOMPARE(removed.count(), 3);
        QCOMPARE(empty.count(), 1);
        QVERIFY(held.at(2).isNull());
    }

    void clearDeletesEveryTrace()
    {
        QPointer<WBQTraceData> a(newTrace());
        QPointer<WBQTraceData> b(newTrace());
        QVERIFY(store()->addTrace(a));
        QVERIFY(store()->addTrace(b));
        // Three connections write to one list because separate spies could count the signals but
        // not show their order.
        QStringList order;
        connect(store(), &WBQTracesStore::signalClearingTraces, this, [&] { order << "clearing"; });
        connect(store(), &WBQTracesStore::signalClearedTraces, this, [&] { order << "cleared"; });
        connect(store(), &WBQTracesStore::signalBecameEmpty, this, [&] { order << "empty"; });
        store()->slotClearTraces();
        // Clearing a store that is already empty sends the same three signals again, so receivers
        // must cope with "empty" arriving twice.
        store()->slotClearTraces();
        // The lambdas refer to the local list while the store lives on; without this, the clear in
        // the next init() would write to a destroyed list.
        disconnect(store(), nullptr, this, nullptr);
        QVERIFY(a.isNull() && b.isNull());
        QCOMPARE(store()->getTracesCount(), 0);
        QCOMPARE(order, (QStringList{"clearing", "cleared", "empty", "clearing", "cleared", "empty"}));
    }

    // add, save, load and remove through the service, with real files.
    void fileRoundTrip()
    {
        // 0.375 is 3/8 and has an exact float value, so it can pass through the text file and come
        // back unchanged.
        QVERIFY(store()->addTrace(newTrace(0.375f)));
        WBQTraceData* memory = store()->getTrace(0);
        memory->markAsMemoryTrace();
        QVERIFY(!memory->isLoadedFromFile());
        QCOMPARE(store()->getLoadedFromFileCount(), quint16(0));

        const QString path = tracesDir() + "/kept.s1p";
        QSignalSpy trace_saved(memory, &WBQTraceData::signalSavedMemoryFile);
        QSignalSpy service_saved(traces(), &SWBQTraces::signalSavedMemoryFile);
        // Saving ties the memory trace to its file: it takes its name from the file and its
        // channel, keeps the path, gets the current bandwidth of 10 kHz, and from then on counts
        // as loaded from a file. Both the trace and the service report it.
        QVERIFY(traces()->saveTraceToFile(memory, path));
        QCOMPARE(trace_saved.count(), 1);
        QCOMPARE(service_saved.count(), 1);
        QCOMPARE(memory->getName(), QString("kept [ S11 ]"));
        QCOMPARE(memory->getFilePath(), path);
        QCOMPARE(memory->getBandwidthHz(), 10000);
        QCOMPARE(store()->getLoadedFromFileCount(), quint16(1));

        QSignalSpy loaded(store(), &WBQTracesStore::signalLoadedTrace);
        // Reading the file that the first trace was just saved to adds a second, independent trace
        // at position 1; the same path may be held twice.
        QVERIFY(traces()->readTraceFile(path));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.last().at(0).toInt(), 1);
        WBQTraceData* read = store()->getTrace(1);
        QCOMPARE(read->getName(), QString("kept [ S11 ]"));
        QCOMPARE(read->getFilePath(), path);
        QCOMPARE(read->getPoints(), 2);
        QCOMPARE(read->getBandwidthHz(), 10000);
        QCOMPARE(read->getChannelData(1).at(1).frequency, quint64(2000000));
        QCOMPARE(read->getChannelData(1).at(1).value.real(), 0.375f);
        QCOMPARE(store()->getLoadedFromFileCount(), quint16(2));

        // Removes the trace that wrote the file. The one read from it moves to position 0 with its
        // path intact.
        store()->removeTrace(0);
        QCOMPARE(store()->getTracesCount(), 1);
        QCOMPARE(store()->getTrace(0)->getFilePath(), path);
        // Removing a trace leaves its file.
        QVERIFY(QFileInfo(path).isFile());
    }

    void scanToMemory_data()
    {
        QTest::addColumn<EWBQScanChannels>("channel");
        QTest::addColumn<quint16>("channels");
        // The expected number is no bit mask: S21 alone gives 2, the same as both channels
        // together, where a mask would give 3.
        QTest::newRow("S11") << EWBQScanChannels::S11 << quint16(1);
        QTest::newRow("S21") << EWBQScanChannels::S21 << quint16(2);
        QTest::newRow("both") << EWBQScanChannels::BOTH << quint16(2);
    }
    void scanToMemory()
    {
        QFETCH(EWBQScanChannels, channel);
        QFETCH(quint16, channels);
        // Works before any sweep has run: the new trace takes its limits from the scan range set
        // in init().
        QVERIFY(traces()->saveScanToMemory(channel));
        QCOMPARE(store()->getTracesCount(), 1);
        WBQTraceData* trace = store()->getTrace(0);
        QCOMPARE(trace->getChannels(), channels);
        QCOMPARE(trace->getStartHz().hz(), 1e6);
        QCOMPARE(trace->getStopHz().hz(), 3e6);
        QVERIFY(trace->getName().startsWith("mem_"));
        QVERIFY(!trace->isLoadedFromFile());
    }

    void scanToMemoryWithoutChannel()
    {
        TestSupport::LogCapture log;
        // A value outside the enumeration finds no fill strategy. The soft assertion logs that and
        // the call returns false before any trace reaches the store.
        QVERIFY(!traces()->saveScanToMemory(EWBQScanChannels(0xFFFF)));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (fill_strat) != nullptr"));
        QCOMPARE(store()->getTracesCount(), 0);
    }

    // A file read into a full store: refused, logged, deleted, and not
    // reported as loaded.
    void readIntoFullStore()
    {
        const QString path = tracesDir() + "/one.s1p";
        QVERIFY(writeAll(path, s1pText(3, 0.5f)));
        // Memory traces fill the store without needing files. The limit counts them just like file
        // traces.
        for (int i = 0; i < 6; ++i)
            QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::S11));
        QSignalSpy loaded(store(), &WBQTracesStore::signalLoadedTrace);
        TestSupport::LogCapture log;
        QVERIFY(!traces()->readTraceFile(path));
        QVERIFY(log.contains(QtWarningMsg, "WBQTracesStore >> traces list is full"));
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(store()->getTracesCount(), 6);
        // Storing the scan meets the same limit as reading a file and reports failure in its
        // return value.
        QVERIFY(!traces()->saveScanToMemory(EWBQScanChannels::S11));
        QCOMPARE(store()->getTracesCount(), 6);
    }

    void emptyPaths()
    {
        TestSupport::LogCapture log;
        QVERIFY(!traces()->readTraceFile(QString()));
        // The expected texts have to match the logged ones letter for letter, spelling included.
        QVERIFY(log.contains(QtWarningMsg, "SWBQTraces >> given path is emtpy thus cannot read trace file"));
        QVERIFY(!traces()->saveTraceFile(QString()));
        QVERIFY(log.contains(QtWarningMsg, "SWBQTraces >> given path is emtpy thus cannot save trace file"));
        QCOMPARE(store()->getTracesCount(), 0);
    }

    // Before any sweep the scan holds no point: nothing is written, stored
    // or reported as saved.
    void saveCurrentScanStoresNothing()
    {
        const QString path = tracesDir() + "/scan.s2p";
        QVERIFY(!traces()->saveTraceFile(path));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(store()->getTracesCount(), 0);
        // The refusal is told in one box, which is cleared so that cleanup() finds none left.
        QCOMPARE(_dialogs->count(), 1);
        _dialogs->clear();
    }

    // A save that is refused leaves an existing file as it was, and the
    // stored trace too, whichever way the service is asked. Each refusal is
    // the user's choice or the device's state: a box, never a soft
    // assertion.
    void refusedSaveKeepsFile_data()
    {
        // stored_trace picks the service call: true saves the trace in the store, false saves the
        // current scan. bandwidths set to false empties the device's list, and boxes is the number
        // of message boxes expected.
        QTest::addColumn<bool>("stored_trace");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bandwidths");
        QTest::addColumn<int>("boxes");
        QTest::newRow("scan, no bandwidths") << false << "old.s1p" << false << 1;
        QTest::newRow("scan, unsupported suffix") << false << "old.txt" << true << 1;
        QTest::newRow("scan, csv suffix") << false << "old.csv" << true << 1;
        QTest::newRow("trace, no bandwidths") << true << "old.s2p" << false << 1;
        QTest::newRow("trace, unsupported suffix") << true << "old.s3p" << true << 1;
        // The stored trace holds S11 only, the scan nothing yet.
        QTest::newRow("trace, two-port file") << true << "old.s2p" << true << 1;
        QTest::newRow("trace, S21 file") << true << "old.s21p" << true << 1;
        QTest::newRow("scan, two-port file") << false << "old.s2p" << true << 1;
    }
    void refusedSaveKeepsFile()
    {
        QFETCH(bool, stored_trace);
        QFETCH(QString, name);
        QFETCH(bool, bandwidths);
        QFETCH(int, boxes);
        // Undoes the list set in init(), which sets it again before the next row.
        if (!bandwidths)
            setBandwidths({});
        const QString path = tracesDir() + "/" + name;
        // The file holds 0.125 where the stored trace holds 0.5, so even a complete and valid
        // overwrite would be noticed.
        const QByteArray before = s1pText(2, 0.125f);
        QVERIFY(writeAll(path, before));
        // The trace is added in the scan rows too, to show that a refused scan save leaves it
        // alone as well.
        QVERIFY(store()->addTrace(newTrace()));
        WBQTraceData* trace = store()->getTrace(0);
        trace->markAsMemoryTrace();
        const QString memory_name = trace->getName();
        QSignalSpy service_saved(traces(), &SWBQTraces::signalSavedMemoryFile);

        TestSupport::LogCapture log;
        const bool saved = stored_trace ? traces()->saveTraceToFile(trace, path) : traces()->saveTraceFile(path);
        QVERIFY(!saved);
        QCOMPARE(readAll(path), before);
        // The folder may hold the old file only, so a leftover temporary or partly written file
        // fails the test.
        QCOMPARE(QDir(tracesDir()).entryList(QDir::Files), QStringList{name});
        // A successful save would have changed the name and tied the trace to the file, as in
        // fileRoundTrip(); after a refusal neither may have happened.
        QCOMPARE(trace->getName(), memory_name);
        QVERIFY(!trace->isLoadedFromFile());
        QCOMPARE(trace->getChannelData(1).size(), 2);
        QCOMPARE(service_saved.count(), 0);
        QCOMPARE(_dialogs->count(), boxes);
        _dialogs->clear();
        QVERIFY2(!log.contains(QtWarningMsg, "Z_ASSERT"), qPrintable(log.texts(QtWarningMsg).join('\n')));
    }

    void saveTraceToFileWithoutTrace()
    {
        TestSupport::LogCapture log;
        QVERIFY(!traces()->saveTraceToFile(nullptr, tracesDir() + "/x.s1p"));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (trace) != nullptr"));
        QVERIFY(!QFile::exists(tracesDir() + "/x.s1p"));
    }

    // The store's part of the group, on a document of its own.
    void storeSettings()
    {
        ZCore::ZSettings settings;
        store()->generateDefaultSettings(settings);
        QCOMPARE(settings.value("description", ""), QString("list of loaded traces"));

        // Plants an old entry. Saving a store without file traces has to remove the whole list, or
        // traces closed long ago would return at the next start.
        settings.beginWriteArray("loaded");
        settings.setArrayIndex(0);
        settings.setValue("path", "/stale.s1p");
        settings.endArray();
        store()->saveSettings(settings);
        QVERIFY(!settings.contains("loaded"));

        const QString path = tracesDir() + "/b.s1p";
        QVERIFY(writeAll(path, s1pText(2, 0.5f)));
        // The file trace sits between two memory traces, at position 1 in the store, yet has to be
        // saved as entry 0 of a list of one.
        QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::S11));
        QVERIFY(traces()->readTraceFile(path));
        QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::S21));
        store()->saveSettings(settings);
        QCOMPARE(settings.beginReadArray("loaded"), 1);
        settings.setArrayIndex(0);
        QCOMPARE(settings.value("path", ""), path);
        settings.endArray();

        // A file deleted since it was loaded is no longer listed.
        QVERIFY(QFile::remove(path));
        store()->saveSettings(settings);
        QVERIFY(!settings.contains("loaded"));
    }

    // Saving through the settings profile: only the traces tied to files,
    // numbered from 0 without gaps.
    void profileListsFileTraces()
    {
        const QString a = tracesDir() + "/a.s1p";
        const QString b = tracesDir() + "/b.s1p";
        QVERIFY(writeAll(a, s1pText(2, 0.5f)));
        QVERIFY(writeAll(b, s1pText(2, 0.5f)));
        QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::S11));
        QVERIFY(traces()->readTraceFile(a));
        QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(traces()->readTraceFile(b));

        // Writes the profile at once, so that the file can be read right after. The two file
        // traces sit at store positions 1 and 3 and are listed under the keys "0" and "1".
        MSettings::instance()->requestImmediateSave();
        YAML::Node group = tracesOfProfile();
        QVERIFY(group.IsMap());
        QCOMPARE(QString::fromStdString(group["description"].as<std::string>()), QString("list of loaded traces"));
        QCOMPARE(int(group["loaded"].size()), 2);
        QCOMPARE(QString::fromStdString(group["loaded"]["0"]["path"].as<std::string>()), a);
        QCOMPARE(QString::fromStdString(group["loaded"]["1"]["path"].as<std::string>()), b);

        store()->slotClearTraces();
        MSettings::instance()->requestImmediateSave();
        group = tracesOfProfile();
        QVERIFY(group.IsMap());
        // With no file traces the "loaded" key disappears altogether, while the description stays.
        QVERIFY(!group["loaded"].IsDefined());
        QVERIFY(group["description"].IsDefined());
    }

    // Leaving the class saves the list; coming back loads the files again.
    // Memory traces are gone.
    void profileRoundTripAcrossPresets()
    {
        const QString a = tracesDir() + "/a.s1p";
        QVERIFY(writeAll(a, s1pText(4, 0.5f)));
        QVERIFY(traces()->readTraceFile(a));
        QVERIFY(store()->addTrace(newTrace()));
        // Saving turns the memory trace at position 1 into a file trace, so it is listed and comes
        // back. The scan stored next has no file and is lost: three traces before the switch, two
        // after.
        QVERIFY(traces()->saveTraceToFile(store()->getTrace(1), tracesDir() + "/b.s1p"));
        QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::S21));

        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QVERIFY(!store());
        // Set up between the two switches, which works because the service outlives its store. It
        // therefore counts only the restore made on coming back.
        QSignalSpy restoring(traces(), &SWBQTraces::signalRestoringSettings);
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QCOMPARE(restoring.count(), 1);
        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(store()->getTrace(0)->getFilePath(), a);
        QCOMPARE(store()->getTrace(0)->getName(), QString("a [ S11 ]"));
        QCOMPARE(store()->getTrace(0)->getPoints(), 4);
        QCOMPARE(store()->getTrace(1)->getFilePath(), tracesDir() + "/b.s1p");
        QVERIFY(traces()->getIgnoredIndices().isEmpty());
    }

    // The profile is outside input: every entry that does not name a
    // loadable trace file is logged and its position ignored, the others
    // still load. Only a file that is gone since it was loaded is told in
    // the box of refused files; a suffix in capitals loads as it did.
    void restoreFromProfile_data()
    {
        // The ignored numbers are positions in the profile's list, not in the store. In "second
        // missing", entry 1 is ignored and the files of entries 0 and 2 become traces 0 and 1.
        QTest::addColumn<QStringList>("entries"); // YAML of each entry; %1 is the traces folder
        QTest::addColumn<int>("restored");
        QTest::addColumn<QVector<qint16>>("ignored");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("told"); // the missing file the box names; %1 is the traces folder

        const QString ok1 = "path: \"%1/one.s1p\"";
        const QString ok2 = "path: \"%1/two.s1p\"";
        QTest::newRow("all load") << QStringList{ok1, ok2} << 2 << QVector<qint16>{} << QString() << QString();
        QTest::newRow("second missing")
            << QStringList{ok1, "path: \"%1/gone.s1p\"", ok2} << 2 << QVector<qint16>{1}
            << "SWBQTraces >> failed to load trace file at: %1/gone.s1p. Given index will be ignored: 1"
            << "%1/gone.s1p";
        QTest::newRow("suffix in capitals") << QStringList{"path: \"%1/MEAS.S1P\"", ok2} << 2 << QVector<qint16>{}
                                            << QString() << QString();
        // The log column is empty, so only the box and the ignored position are checked for this
        // row.
        QTest::newRow("capitals, gone") << QStringList{"path: \"%1/GONE.S2P\"", ok2} << 1 << QVector<qint16>{0}
                                        << QString() << "%1/GONE.S2P";
        QTest::newRow("empty path") << QStringList{"path: \"\"", ok1} << 1 << QVector<qint16>{0}
                                    << "SWBQTraces >> given path is emtpy thus cannot read trace file" << QString();
        QTest::newRow("no path key") << QStringList{"other: 1", ok1} << 1 << QVector<qint16>{0}
                                     << "SWBQTraces >> failed to load trace file at: . Given index will be ignored: 0" << QString();
        // one.s1p does exist in the traces folder; a relative path is refused all the same and not
        // looked up there.
        QTest::newRow("relative path") << QStringList{ok1, "path: one.s1p"} << 1 << QVector<qint16>{1}
                                       << "SWBQTraces >> trace file path in settings is not absolute: one.s1p" << QString();
        // The file exists and holds valid trace text, so it is the suffix alone that rules it out.
        QTest::newRow("not a trace file") << QStringList{"path: \"%1/notes.txt\"", ok2} << 1 << QVector<qint16>{0}
                                          << "SWBQTraces >> trace file path in settings has no trace file suffix: " << QString();
        // A folder with a trace suffix passes the path checks and is refused only when it is
        // opened as a file.
        QTest::newRow("a folder") << QStringList{"path: \"%1/folder.s1p\"", ok1} << 1 << QVector<qint16>{0}
                                  << "tried to open missing trace file: " << QString();
        QTest::newRow("path is a map") << QStringList{"path: {a: 1}", ok1} << 1 << QVector<qint16>{0}
                                       << "SWBQTraces >> failed to load trace file at: . Given index" << QString();
        // SCALAR is a marker that restoreFromProfile() replaces with the quoted path of one.s1p. A
        // valid path given directly, not under a "path" key, counts as an empty path.
        QTest::newRow("entry is a scalar") << QStringList{"SCALAR", ok1} << 1 << QVector<qint16>{0}
                                           << "SWBQTraces >> failed to load trace file at: . Given index" << QString();
        // All eight name the same file, and six load, so repeated paths are kept. The two beyond
        // the limit are logged but not counted as ignored.
        QStringList eight;
        for (int i = 0; i < 8; ++i)
            eight << ok1;
        QTest::newRow("more than six") << eight << 6 << QVector<qint16>{}
                                       << "SWBQTraces >> settings list 8 trace files, only the first 6 are loaded" << QString();
    }
    void restoreFromProfile()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, restored);
        QFETCH(QVector<qint16>, ignored);
        QFETCH(QString, log);
        QFETCH(QString, told);
        QVERIFY(writeAll(tracesDir() + "/one.s1p", s1pText(2, 0.5f)));
        QVERIFY(writeAll(tracesDir() + "/MEAS.S1P", s1pText(4, 0.5f)));
        QVERIFY(writeAll(tracesDir() + "/two.s1p", s1pText(3, 0.5f)));
        QVERIFY(writeAll(tracesDir() + "/notes.txt", s1pText(3, 0.5f)));
        QVERIFY(QDir().mkpath(tracesDir() + "/folder.s1p"));
        // A trace from before the restore does not survive it.
        QVERIFY(traces()->saveScanToMemory(EWBQScanChannels::S11));

        // Builds the list as the profile stores it: quoted positions as keys, indented by four
        // spaces, and each entry below its key, indented by six. A scalar entry goes on the line
        // of its key instead.
        QByteArray section = "Traces:\n  description: list of loaded traces\n  loaded:\n";
        for (int i = 0; i < entries.size(); ++i) {
            section += "    \"" + QByteArray::number(i) + "\":";
            // arg() is called only where there is a %1 to replace, because Qt logs a warning when
            // the marker is missing.
            const QString entry =
                entries.at(i).contains("%1") ? entries.at(i).arg(tracesDir()) : entries.at(i);
            section += entry == "SCALAR" ? " " + yamlQuoted(tracesDir() + "/one.s1p").toUtf8() + "\n"
                                         : "\n      " + entry.toUtf8() + "\n";
        }
        TestSupport::LogCapture capture;
        restoreProfile(section);
        QCOMPARE(store()->getTracesCount(), restored);
        QCOMPARE(traces()->getIgnoredIndices(), ignored);
        if (!log.isEmpty())
            QVERIFY2(capture.contains(QtWarningMsg, log.contains("%1") ? log.arg(tracesDir()) : log),
                     qPrintable(capture.texts(QtWarningMsg).join('\n')));
        for (int i = 0; i < store()->getTracesCount(); ++i)
            QVERIFY(store()->getTrace(i)->isLoadedFromFile());
        // Rows without a told file expect no box at all; cleanup() checks that.
        if (told.isEmpty())
            return;
        QCOMPARE(_dialogs->count(), 1);
        // Compares the whole text, so it depends on the English translator installed in
        // initTestCase().
        QCOMPARE(_dialogs->last().text, "some trace files listed in the profile were not loaded:\n\n"
                                        "trace file no longer exists: " + told.arg(tracesDir()) + ".");
        _dialogs->clear();
    }

    // A "loaded" that is no array, or an array with keys that are no
    // positions: nothing loads, nothing crashes.
    void restoreFromOddLists_data()
    {
        // The text is put directly after "loaded:", so a scalar starts with a space and nested
        // YAML with a line break and its indentation.
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QVector<qint16>>("ignored");
        QTest::newRow("scalar") << QByteArray(" 42\n") << QVector<qint16>{};
        QTest::newRow("sequence") << QByteArray("\n    - path: /x.s1p\n") << QVector<qint16>{};
        // The key itself is not what gets reported: both 40000, which would not fit a qint16, and
        // -1 give the ignored position 0. The two rows above hold no array entries, so nothing is
        // ignored there.
        QTest::newRow("far index") << QByteArray("\n    \"40000\":\n      path: /x.s1p\n") << QVector<qint16>{0};
        QTest::newRow("negative index") << QByteArray("\n    \"-1\":\n      path: /x.s1p\n") << QVector<qint16>{0};
    }
    void restoreFromOddLists()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(QVector<qint16>, ignored);
        restoreProfile("Traces:\n  loaded:" + loaded);
        QCOMPARE(store()->getTracesCount(), 0);
        QCOMPARE(traces()->getIgnoredIndices(), ignored);
    }

    void noProfileToRestore()
    {
        MSettings::instance()->unloadSettings();
        TestSupport::LogCapture log;
        QSignalSpy restoring(traces(), &SWBQTraces::signalRestoringSettings);
        // Called directly, with no settings loaded: it logs and returns before announcing a
        // restore, so receivers never see a restore without a profile behind it.
        traces()->restoreSettings();
        QVERIFY(log.contains(QtWarningMsg, "SWBQTraces >> no settings loaded"));
        QCOMPARE(restoring.count(), 0);
        // Loads the profile again, which the tests that follow need.
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
    }
};

// The generated moc file has to be included after the class, because it defines the meta-object
// code of a Q_OBJECT class declared in this .cpp and not in a header.
TESSALY_TEST_CLASS(TestWBQTracesStore)
#include "tst_WBQTracesStore.moc"
