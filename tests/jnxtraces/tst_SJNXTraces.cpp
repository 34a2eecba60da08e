/*
 * Runs SJNXTraces with its real managers: scans are saved to files or memory, files are read into
 * the store, and the list of loaded files goes into the profile and comes back. Tests that need
 * live data call plugIn() and sweepOnce(), which feed the scan from a fake instrument over a pty;
 * the others use hand-written files alone. Services, settings and bandwidths are shared
 * singletons, so init() loads the JNX preset with an empty traces directory and cleanup() returns
 * to the default one. cleanup() also fails a test that leaves a message box unchecked, so tests
 * expecting a box clear the spy afterwards.
 */
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <cmath>
#include <memory>

using ZCore::AppConfigurator;
using ZCore::MSettings;
using ZCore::ZSettings;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::TScanPoint;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::SJNXDeviceParams;
using ZData::JNX::SJNXTraces;
using ZData::JNX::TrM::JNXTraceData;
using ZData::JNX::TrM::JNXTracesStore;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

SJNXTraces* traces()
{
    return SJNXTraces::instance();
}

// Asks the service again at each call and keeps no pointer, since the tests change presets and
// plugIn() allows for a store that is not there yet.
JNXTracesStore* store()
{
    return SJNXTraces::instance()->getTracesStore();
}

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// As the device reports its bandwidths in kilohertz.
void setBandwidths(const QStringList& khz)
{
    SJNXDeviceParams* dp = SJNXDeviceParams::instance();
    dp->clearData();
    if (khz.isEmpty())
        return;
    // `key` and the strings in `khz` must live until parse() returns, because the references
    // passed to it do not copy the text.
    const QString key = "BW";
    QVector<QStringRef> values;
    for (const QString& v : khz)
        values.append(QStringRef(&v));
    QVERIFY(dp->parse(QStringRef(&key), values).ok);
}

// Asks for up to 1000 points from index 0, the full length of the fake's sweep, but gets only
// those processed so far: 372 after three slices.
QVector<TScanPoint> scanPoints()
{
    QVector<TScanPoint> points;
    ds()->copyScanPoints(0, 1000, points);
    return points;
}

// The trace holds the points to the six decimals of the file.
bool samePoints(const QVector<TScanPoint>& trace, const QVector<TScanPoint>& scan)
{
    // Sizes are compared first, so the loop may index both vectors. Frequencies are whole numbers
    // and must be equal; values may differ by 1e-6 because the file rounds to six decimals:
    // 0.1234567 is written as 0.123457, which is off by 3e-7.
    if (trace.size() != scan.size())
        return false;
    for (int i = 0; i < trace.size(); ++i) {
        if (trace[i].frequency != scan[i].frequency || std::abs(trace[i].value.real() - scan[i].value.real()) > 1e-6f
            || std::abs(trace[i].value.imag() - scan[i].value.imag()) > 1e-6f)
            return false;
    }
    return true;
}

QString tracesGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Traces);
}

// The "loaded" paths of the current settings document.
QStringList loadedPaths()
{
    // Reads from a copy, so the groups and arrays opened here do not disturb the position in the
    // live settings.
    ZSettings copy;
    // The marker makes a list of one entry, so a missing document cannot pass where a test expects
    // an empty list.
    if (!MSettings::instance()->copyCurrentTo(copy))
        return {"<no settings>"};
    copy.beginGroup(tracesGroup());
    QStringList paths;
    const int count = copy.beginReadArray(JNXTracesStore::KEY_LOADED);
    for (int i = 0; i < count; ++i) {
        copy.setArrayIndex(static_cast<unsigned int>(i));
        paths << copy.value(JNXTracesStore::KEY_PATH, "");
    }
    copy.endArray();
    copy.endGroup();
    return paths;
}

// Puts a list in the profile by hand, in the layout loadedPaths() reads, so a test can name files
// that were never loaded. The group and the array are closed in reverse order, which leaves the
// live settings at the level where they were found.
void writeLoadedPaths(const QStringList& paths)
{
    ZSettings* settings = MSettings::instance()->settings();
    QVERIFY(settings);
    settings->beginGroup(tracesGroup());
    // Drops the old array first, so a shorter list leaves no entries of a longer one behind.
    settings->remove(JNXTracesStore::KEY_LOADED);
    settings->beginWriteArray(JNXTracesStore::KEY_LOADED);
    for (int i = 0; i < paths.size(); ++i) {
        settings->setArrayIndex(static_cast<unsigned int>(i));
        settings->setValue(JNXTracesStore::KEY_PATH, paths.at(i));
    }
    settings->endArray();
    settings->endGroup();
}

} // namespace

class TestSJNXTraces : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    // Speaks for `_instrument`, so cleanup() deletes it first. Both stay null in tests that do not
    // call plugIn().
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    // Box texts are checked against the English catalogue.
    std::unique_ptr<QTranslator> _english;

    // The directory comes from the store, so a preset with a store must be loaded before this is
    // called.
    QString path(const QString& name) const { return store()->getTracesDir() + "/" + name; }

    // The fake reflectometer on a pty, through its start-up: the factory
    // calibration is read and the sweep starts; it is paused again here.
    bool plugIn()
    {
        _instrument = new FakeInstrument(FakeDeviceModel::jnx(), this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        // The spy is set up before the port is opened, so a start-up that finishes early is still
        // recorded.
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        // The end of start-up does not yet mean that the sweep runs. Waiting for the preset, the
        // range, the store and the unpaused state makes sure the pause below stops a running sweep
        // and is not undone by a later start.
        if (!QTest::qWaitFor(
                [] {
                    return AppConfigurator::instance()->activeDeviceClass() == EDeviceClasses::VNA_JNX
                        && ds()->getScanRange() != nullptr && store() != nullptr && !ds()->isPaused();
                },
                WAIT_MS))
            return false;
        ds()->setIsPaused(true, true);
        // Pausing leaves commands already queued, so the buffer is cleared only after the queue
        // has drained; otherwise a late answer could put points back into it.
        if (!QTest::qWaitFor(isIdle, WAIT_MS))
            return false;
        // The next pass from its first slice on, over an empty buffer.
        ds()->slotRewind();
        ds()->slotClearBufferData();
        return true;
    }

    // Both conditions are needed: a paused scan may still have commands waiting, and an empty
    // queue may be just the gap between two slices.
    static bool isIdle() { return ds()->isPaused() && CommandQueue::instance()->isEmpty(); }

    // One whole pass of the fake's sweep, then the scan paused again.
    bool sweepOnce()
    {
        // Set up before the scan resumes, so the end of a short pass cannot slip by. Each step
        // returns false on a timeout, and the calling test fails at its QVERIFY.
        QSignalSpy last(ds(), &SJNXDataScan::signalProcessedLastSlice);
        ds()->setIsPaused(false, true);
        if (!last.wait(WAIT_MS))
            return false;
        ds()->setIsPaused(true, true);
        return QTest::qWaitFor(isIdle, WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        QVERIFY(TestSupport::initLinkManagers());
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }

    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        // Comes first, as the lines below need the store and its directory. It also runs before
        // setBandwidths(), so the test list is the one in force when the test starts.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_JNX);
        QVERIFY(store());
        // Files of an earlier test would upset the checks that list the whole directory, so it is
        // emptied and then created again.
        QDir(store()->getTracesDir()).removeRecursively();
        QVERIFY(QDir().mkpath(store()->getTracesDir()));
        setBandwidths({"1", "10", "100"});
    }

    void cleanup()
    {
        // Any box a test did not expect, or did not clear after checking it, is reported here.
        QCOMPARE(_dialogs->count(), 0);
        _dialogs.reset();
        link()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_JNX);
        // Removes the profile once the default preset has taken over, so trace paths saved by one
        // test are not restored in the next.
        QFile::remove(QDir(MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        // Deleting null does nothing, which covers tests without an instrument. The pointers are
        // reset below, so the next cleanup() does not delete the same objects again.
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
    }

    void familyAccessorFindsTheService() { QCOMPARE(ZData::JNX::Services::traces(), traces()); }

    // The live scan saved to a file carries the bandwidth at the
    // calibration's index and reads back as the same points.
    void saveScanAndLoadBack_data()
    {
        QTest::addColumn<int>("bwIndex");
        QTest::addColumn<QByteArray>("bandwidthLine");
        // The index counts from zero in the list 1, 10, 100 kHz: index 0 gives 1000 Hz and index 2
        // gives 100000 Hz.
        QTest::newRow("index 0") << 0 << QByteArray("!Bandwidth (Hz):  1000");
        QTest::newRow("index 2") << 2 << QByteArray("!Bandwidth (Hz):  100000");
    }
    void saveScanAndLoadBack()
    {
        QFETCH(int, bwIndex);
        QFETCH(QByteArray, bandwidthLine);
        QVERIFY(plugIn());
        QVERIFY(sweepOnce());
        const QVector<TScanPoint> scan = scanPoints();
        QCOMPARE(scan.size(), 1000);
        // Set after the sweep, so the bandwidth in the file has to be looked up at the time of the
        // save.
        SJNXCalibration::instance()->setBandwidthIdx(quint8(bwIndex));

        QVERIFY(traces()->saveTraceFile(path("scan.s1p")));
        // Saving the live scan only writes a file; it does not add a trace to the store.
        QCOMPARE(store()->getTracesCount(), 0);
        const QList<QByteArray> lines = readAll(path("scan.s1p")).split('\n');
        // Six header lines, 1000 points, and one empty piece that split() returns after the final
        // newline: 1007 in all.
        QCOMPARE(lines.size(), 6 + 1000 + 1);
        QCOMPARE(lines.at(0), QByteArray("!Start (Hz):      1000000000.000000"));
        QCOMPARE(lines.at(1), QByteArray("!Stop (Hz):       3000000000.000000"));
        QCOMPARE(lines.at(2), QByteArray("!Points:          1000"));
        QCOMPARE(lines.at(3), bandwidthLine);
        QCOMPARE(lines.at(5), QByteArray("# Hz S RI R 50"));

        QSignalSpy loaded(store(), &JNXTracesStore::signalLoadedTrace);
        QVERIFY(traces()->readTraceFile(path("scan.s1p")));
        QCOMPARE(loaded.size(), 1);
        JNXTraceData* trace = store()->getTrace(0);
        QCOMPARE(trace->getName(), QString("scan"));
        QCOMPARE(trace->getFilePath(), QFileInfo(path("scan.s1p")).absoluteFilePath());
        QCOMPARE(trace->getStartHz().hz(), 1e9);
        QCOMPARE(trace->getStopHz().hz(), 3e9);
        QCOMPARE(trace->getPointsCount(), 1000);
        // The label with its two spaces is 18 characters long, so mid(18) leaves just the number,
        // such as "1000".
        QCOMPARE(trace->getBandwidthHz(), quint32(bandwidthLine.mid(18).toUInt()));
        QVERIFY(samePoints(trace->getPoints(), scan));
        // Not the ramp of an unswept range: the fake's circuit.
        QVERIFY(scan.first().value != scan.last().value);
    }

    // A memory trace is not listed in the profile until it is saved; then
    // it carries the file's name and the bandwidth in force at that save.
    void memoryTraceSavedLater()
    {
        QVERIFY(plugIn());
        QVERIFY(sweepOnce());
        // Index 0 at this moment and index 1 before the file is saved: the 10000 Hz found later
        // can only come from the second step.
        SJNXCalibration::instance()->setBandwidthIdx(0);
        QVERIFY(traces()->saveScanToMemory());
        QCOMPARE(store()->getTracesCount(), 1);
        JNXTraceData* trace = store()->getTrace(0);
        // The name is "mem_" and three pairs of digits parted by dots. The digits change from run
        // to run, so only the pattern is checked.
        QVERIFY(QRegularExpression("^mem_\\d\\d\\.\\d\\d\\.\\d\\d$").match(trace->getName()).hasMatch());
        QVERIFY(!trace->isLoadedFromFile());
        QVERIFY(samePoints(trace->getPoints(), scanPoints()));
        // Stays 0 while the trace is only in memory; a bandwidth is filled in when it is saved to
        // a file.
        QCOMPARE(trace->getBandwidthHz(), 0u);
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), QStringList());

        SJNXCalibration::instance()->setBandwidthIdx(1);
        QSignalSpy saved(trace, &JNXTraceData::signalSavedMemoryFile);
        // The save changes the stored trace itself: it takes the file's base name, the bandwidth
        // and the impedance, and from then on saveSettings() lists it.
        QVERIFY(traces()->saveTraceToFile(trace, path("kept.s1p")));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(trace->getName(), QString("kept"));
        QCOMPARE(trace->getBandwidthHz(), 10000u);
        QCOMPARE(trace->getRefImpedance(), quint16(50));
        QVERIFY(readAll(path("kept.s1p")).contains("\n!Bandwidth (Hz):  10000\n"));
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), QStringList{QFileInfo(path("kept.s1p")).absoluteFilePath()});
    }

    // What is refused changes neither the store nor an existing file.
    void refusals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("bandwidths");
        QTest::addColumn<int>("bwIndex");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("warning");
        // A save refused for its bandwidth also tells the user why.
        QTest::addColumn<QString>("box");
        // Data functions run after initTestCase(), so the translator is already installed and
        // these ids give the same English text as the boxes.
        const QString past = qtTrId("ql_err_trace_save_bandwidth_index");
        const QString none = qtTrId("ql_err_trace_save_no_bandwidths");
        const QStringList bw{"1", "10", "100"};
        // `held` is at least 1 in each row, because the test looks at the first stored trace, and
        // 6 where the store has to be full.
        QTest::newRow("read, empty path")
            << "read" << "" << bw << 0 << 1 << "SJNXTraces >> given path is emtpy thus cannot read trace file"
            << QString();
        QTest::newRow("save, empty path")
            << "save" << "" << bw << 0 << 1 << "SJNXTraces >> given path is emtpy thus cannot save trace file"
            << QString();
        QTest::newRow("save, index past the list")
            << "save" << "kept.s1p" << bw << 3 << 1 << "JNXTracesFormatter >> bandwidth index 3 is beyond the 3 known BW values"
            << past.arg(4).arg(3);
        QTest::newRow("save, no bandwidth list")
            << "save" << "kept.s1p" << QStringList() << 0 << 1 << "JNXTracesFormatter >> failed to get BW values" << none;
        // The log keeps the zero-based index 7, while the box counts from one and says 8 of 3.
        QTest::newRow("stored trace, index past the list")
            << "saveTrace" << "kept.s1p" << bw << 7 << 1 << "JNXTracesFormatter >> bandwidth index 7 is beyond the 3 known BW values"
            << past.arg(8).arg(3);
        QTest::newRow("read into a full store")
            << "read" << "kept.s1p" << bw << 0 << 6 << "JNXTracesStore >> traces list is full" << QString();
        QTest::newRow("memory trace into a full store")
            << "memory" << "" << bw << 0 << 6 << "JNXTracesStore >> traces list is full" << QString();
    }
    void refusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QStringList, bandwidths);
        QFETCH(int, bwIndex);
        QFETCH(int, held);
        QFETCH(QString, warning);
        QFETCH(QString, box);

        // A trace file the device could have written, to load and to keep.
        const QByteArray old_content = "!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                                       "!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n"
                                       "1000000\t0.500000\t-0.250000\n2000000\t0.250000\t-0.125000\n";
        // An empty name stays an empty path. Passing it through path() would give the directory
        // itself, and the refusal of an empty path would not be reached.
        const QString target = file.isEmpty() ? QString() : path(file);
        if (!target.isEmpty())
            QVERIFY(writeAll(target, old_content));
        // These traces announce 2 points but hold none. The "saveTrace" row still expects the
        // message about the bandwidth, so that check has to come before the one for points.
        for (int i = 0; i < held; ++i)
            QVERIFY(store()->addTrace(new JNXTraceData(1e6, 2e6, 2)));
        setBandwidths(bandwidths);
        SJNXCalibration::instance()->setBandwidthIdx(quint8(bwIndex));
        JNXTraceData* first = store()->getTrace(0);
        // A marker that no bandwidth in the list gives; a refused save must leave it as it is.
        first->setBandwidthHz(7);

        QSignalSpy loaded(store(), &JNXTracesStore::signalLoadedTrace);
        QSignalSpy saved(first, &JNXTraceData::signalSavedMemoryFile);
        TestSupport::LogCapture log;
        // True at first, so the test passes only if the chosen action really reports a refusal.
        bool result = true;
        if (action == "read")
            result = traces()->readTraceFile(target);
        else if (action == "save")
            result = traces()->saveTraceFile(target);
        else if (action == "saveTrace")
            result = traces()->saveTraceToFile(first, target);
        else
            result = traces()->saveScanToMemory();

        QVERIFY(!result);
        QVERIFY2(log.contains(QtWarningMsg, warning), qPrintable(warning));
        QCOMPARE(_dialogs->count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(_dialogs->last().text, box);
        // The expected box has been checked; clearing it lets the zero count in cleanup() hold.
        _dialogs->clear();
        QCOMPARE(store()->getTracesCount(), held);
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(saved.size(), 0);
        QCOMPARE(first->getBandwidthHz(), 7u);
        QVERIFY(!first->isLoadedFromFile());
        if (!target.isEmpty())
            QCOMPARE(readAll(target), old_content);
        // The target is the only file allowed, so a refused save may leave neither a new trace nor
        // a partial file.
        QCOMPARE(QDir(store()->getTracesDir()).entryList(QDir::Files), file.isEmpty() ? QStringList() : QStringList{file});
    }

    // Three listed files of which the second is gone: two traces in the
    // listed order, the failure at position 1, and the next save lists the
    // two that loaded.
    void restoreSkipsMissingFiles()
    {
        const QByteArray text = "!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                                "!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n"
                                "1000000\t0.500000\t-0.250000\n2000000\t0.250000\t-0.125000\n";
        // The profile lists absolute paths, so the expected ones are put in the same form before
        // they are compared.
        const QString a = QFileInfo(path("a.s1p")).absoluteFilePath();
        const QString b = QFileInfo(path("b.s1p")).absoluteFilePath();
        const QString c = QFileInfo(path("c.s1p")).absoluteFilePath();
        QVERIFY(writeAll(a, text));
        QVERIFY(writeAll(c, text));
        // A trace that is in no list: it must be gone after the restore, because the store is
        // cleared before the listed files are loaded.
        QVERIFY(store()->addTrace(new JNXTraceData(1e6, 2e6, 2)));
        writeLoadedPaths({a, b, c});

        QSignalSpy restoring(traces(), &SJNXTraces::signalRestoringSettings);
        QSignalSpy cleared(store(), &JNXTracesStore::signalClearedTraces);
        TestSupport::LogCapture log;
        traces()->restoreSettings();

        QCOMPARE(restoring.size(), 1);
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(store()->getTrace(0)->getName(), QString("a"));
        QCOMPARE(store()->getTrace(1)->getName(), QString("c"));
        // Failures are given as positions in the saved list, not in the store: b was at 1, and c
        // now holds store index 1.
        QCOMPARE(traces()->getFailedIndexes(), QVector<qint16>{1});
        QVERIFY(log.contains(QtWarningMsg, ">> failed to load trace file at: " + b + ". Given index will be ignored: 1"));
        // The file that is gone is told, not only logged.
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text, "some trace files listed in the profile were not loaded:\n\n"
                                        "trace file no longer exists: " + b + ".");
        _dialogs->clear();
        // Saving writes the list from what the store holds, so the missing b drops out of the
        // profile here and would not be reported again.
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), (QStringList{a, c}));

        // A later restore starts its failure list afresh.
        writeLoadedPaths({a});
        // Only a is listed and it exists, so the failure at position 1 from the first restore must
        // not linger.
        traces()->restoreSettings();
        QCOMPARE(store()->getTracesCount(), 1);
        QVERIFY(traces()->getFailedIndexes().isEmpty());
    }

    // A listed file that no longer reads as a whole trace (emptied, or cut
    // short by a copy that broke off) is told among the refused files at the
    // next restore and drops out of the list, as a file that is gone does.
    void restoreTellsFilesThatNoLongerRead_data()
    {
        // Each row is content that replaces a file which was whole when it was listed. The last
        // one has 1 point where its header counts 2, and the box must name both numbers.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told"); // %1 the path
        QTest::newRow("emptied") << QByteArray()
                                 << "no trace points found in file: %1.\nPlease, check the file and try again.";
        QTest::newRow("header only")
            << QByteArray("!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                          "!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n")
            << "no trace points found in file: %1.\nPlease, check the file and try again.";
        QTest::newRow("cut short")
            << QByteArray("!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                          "!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n"
                          "1000000\t0.500000\t-0.250000\n")
            << "trace file is cut short: %1.\nIt holds 1 of the 2 points its header counts.\n"
               "Please, check the file and try again.";
    }
    void restoreTellsFilesThatNoLongerRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        const QByteArray text = "!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                                "!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n"
                                "1000000\t0.500000\t-0.250000\n2000000\t0.250000\t-0.125000\n";
        const QString a = QFileInfo(path("a.s1p")).absoluteFilePath();
        const QString b = QFileInfo(path("b.s1p")).absoluteFilePath();
        QVERIFY(writeAll(a, text));
        QVERIFY(writeAll(b, text));
        // Both files are loaded while they are whole, so the list is written by saveSettings()
        // itself and not by hand.
        QVERIFY(traces()->readTraceFile(a));
        QVERIFY(traces()->readTraceFile(b));
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), (QStringList{a, b}));
        QCOMPARE(_dialogs->count(), 0);

        // Spoils only the first file, after it was listed. The restore has to skip position 0 and
        // still go on to b.
        QVERIFY(writeAll(a, content));
        traces()->restoreSettings();
        QCOMPARE(store()->getTracesCount(), 1);
        QCOMPARE(store()->getTrace(0)->getFilePath(), b);
        QCOMPARE(traces()->getFailedIndexes(), QVector<qint16>{0});
        QCOMPARE(_dialogs->count(), 1);
        // The reason the reader gives is placed under a common heading, in a single box for the
        // restore and not one box per file.
        QCOMPARE(_dialogs->last().text,
                 "some trace files listed in the profile were not loaded:\n\n" + told.arg(a));
        _dialogs->clear();
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), QStringList{b});
    }

    // The load dialog offers every file and the reader takes one by its
    // content, so a trace loaded under any name is listed and comes back at
    // the next restore.
    void restoreTakesWhatTheReaderTook_data()
    {
        // The content is the same valid trace in each row, so only the name can make a difference.
        QTest::addColumn<QString>("name");
        QTest::newRow("suffix in capitals") << "MEAS.S1P";
        QTest::newRow("text file") << "meas.txt";
        QTest::newRow("no suffix") << "meas";
        QTest::newRow("two-port suffix") << "meas.s2p";
    }
    void restoreTakesWhatTheReaderTook()
    {
        QFETCH(QString, name);
        const QString file = QFileInfo(path(name)).absoluteFilePath();
        QVERIFY(writeAll(file, "!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                               "!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n"
                               "1000000\t0.500000\t-0.250000\n2000000\t0.250000\t-0.125000\n"));
        QVERIFY(traces()->readTraceFile(file));
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), QStringList{file});

        TestSupport::LogCapture log;
        traces()->restoreSettings();
        QCOMPARE(store()->getTracesCount(), 1);
        QCOMPARE(store()->getTrace(0)->getFilePath(), file);
        QCOMPARE(store()->getTrace(0)->getPointsCount(), 2);
        QVERIFY(traces()->getFailedIndexes().isEmpty());
        // No warning may mention the file, so a restore that loads it but complains about its
        // suffix also fails.
        QVERIFY2(!log.contains(QtWarningMsg, file), qPrintable(log.texts(QtWarningMsg).join('\n')));
        // A second save shows that the restored trace still counts as loaded from its file and is
        // not dropped one round later.
        traces()->saveSettings();
        QCOMPARE(loadedPaths(), QStringList{file});
    }

    // Saved between two slices of the first pass: the file holds the three
    // slices the scan held at that moment, and the sweep goes on undisturbed.
    void saveWhileSweeping()
    {
        QVERIFY(plugIn());
        SJNXCalibration::instance()->setBandwidthIdx(0);

        QVector<TScanPoint> at_save;
        bool saved = false;
        int processed = 0;
        QSignalSpy last(ds(), &SJNXDataScan::signalProcessedLastSlice);
        // The slot runs in the middle of the sweep, right after a slice has been processed. The
        // connection is kept so that it can be cut below: the lambda refers to locals of this
        // test, while its context object lives on for the tests that follow.
        const QMetaObject::Connection c =
            connect(ds(), &SJNXDataScan::signalProcessedScanChannelData, this, [&] {
                // Only the third slice triggers the save; the counter goes on, which later shows
                // how many slices followed.
                if (++processed != 3)
                    return;
                // Taken right before the save and within the same call, so both see the same
                // points.
                at_save = scanPoints();
                saved = traces()->saveTraceFile(path("running.s1p"));
            });
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&] { return processed >= 3; }, WAIT_MS));
        // Checked before the test pauses the scan itself, so a save that stopped the sweep would
        // show here.
        QVERIFY(!ds()->isPaused());
        QVERIFY(saved);
        QVERIFY(last.wait(WAIT_MS));
        ds()->setIsPaused(true, true);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        disconnect(c);

        // Slices after the save kept coming, and the sweep ended its pass.
        QVERIFY(processed >= 9);
        QCOMPARE(scanPoints().size(), 1000);
        QVERIFY(traces()->readTraceFile(path("running.s1p")));
        JNXTraceData* trace = store()->getTrace(0);
        // Each of the first three slices brings 124 points, 372 in all. A pass of 1000 needs nine
        // slices, as eight give only 992; that is why at least nine are expected above.
        QCOMPARE(at_save.size(), 3 * 124);
        // The file counts the 372 points it holds, not the 1000 of the range, which would read
        // back as cut short. The stop frequency still is that of the whole range, 3 GHz.
        QCOMPARE(trace->getPointsCount(), 3 * 124);
        QCOMPARE(trace->getStopHz().hz(), 3e9);
        QVERIFY(samePoints(trace->getPoints(), at_save));
        QVector<quint64> frequencies;
        // The saved points must be the first 372 of the range in order, so each frequency is
        // compared at the same index.
        ds()->getScanRange()->getFrequencies(frequencies);
        for (int i = 0; i < trace->getPoints().size(); ++i)
            QCOMPARE(trace->getPoints().at(i).frequency, frequencies.at(i));
    }
};

TESSALY_TEST_CLASS(TestSJNXTraces)
#include "tst_SJNXTraces.moc"
