/*
 * Drives the KHM trace service and its store through their public calls and checks what ends up in
 * memory, on disk, in the log, in message boxes and in the YAML profile. A fake source supplies
 * the measured ranges and the holder points, so expected values are known in advance. The service
 * and the settings are singletons that live through the whole run, while init() empties the store
 * and the trace directory before a test. Restoring is exercised by writing a profile file and
 * loading the KHM preset again. A test that expects a message box has to clear the dialog spy
 * itself, since cleanup() demands a count of zero.
 */
#include "FakeKHMTraceSource.h"
#include "configurator/ServicesSetup.h"
#include "core/managers/MSettings.h"
#include "core/services/khm/EKHMTraceHolderMode.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <memory>
#include <yaml-cpp/yaml.h>

using ZCore::MSettings;
using ZData::EDeviceClasses;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::EKHMTraceHolderMode;
using ZData::KHM::SKHMTraces;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;
using ZData::KHM::TrM::KHMTraceHolderData;
using ZData::KHM::TrM::KHMTracesStore;

namespace {

// The frequency is in MHz, whereas trace files hold Hz: point(24.0f, ...) turns up in a saved file
// as 24000000.
KHMScanPoint point(float mhz, float level)
{
    KHMScanPoint p;
    p.frequency = mhz;
    p.level = level;
    return p;
}

// A file that cannot be opened yields the text "<missing>" instead of empty bytes, so a failed
// comparison shows why it failed. Parsed as YAML that text is a scalar, not a map, and
// tracesOfProfile() then returns a null node.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent directories first, because QFile::open does not. A short write counts as
// failure. The file is closed when the function returns, so its content can be read by the time
// the caller goes on.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A trace text of n points from 24 MHz on, every level the given one.
QByteArray traceText(int n, float level)
{
    QByteArray text = "!Start (Hz): 24000000\n!Stop (Hz): 25000000\n!Points: " + QByteArray::number(n)
        + "\n!Bandwidth (Hz): 10000\n!Data:\n# Hz S RI R 0\n";
    // Points are 1 kHz apart whatever the header says: n = 3 gives 24000000, 24001000 and
    // 24002000.
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(24000000 + i * 1000) + "\t" + QByteArray::number(double(level)) + "\t\n";
    return text;
}

QString khmProfilePath()
{
    return TestSupport::TestEnvironment::instance().appDataPath() + "/profiles/KHM/current.yaml";
}

// Reads the profile back from disk, so the settings must have been saved before the call. Text
// that does not parse, a root that is no map and a missing "Traces" section all end in a null
// node, for which IsMap() is false.
YAML::Node tracesOfProfile()
{
    try {
        const YAML::Node root = YAML::Load(readAll(khmProfilePath()).toStdString());
        if (root.IsMap() && root["Traces"].IsMap())
            return root["Traces"];
    } catch (const YAML::Exception&) {
    }
    return YAML::Node();
}

void deliverDeferredDeletes()
{
    // deleteLater() normally takes effect when control returns to an event loop. The deferred
    // deletes are sent here explicitly, for all receivers of this thread, so that a test can check
    // right afterwards that an object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and freshService() relies on
// that. Palette, custom colour, holder mode and refresh flag are not reset by init(), so a test
// that depends on one of them sets it or reads its starting value first.
class TestKHMTraces : public QObject {
    Q_OBJECT

    FakeKHMTraceSource _source;
    // Made anew in init() and dropped in cleanup(), so its count covers a single test.
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    // Box texts are checked against the English catalogue.
    std::unique_ptr<QTranslator> _english;

    SKHMTraces* traces() const { return SKHMTraces::instance(); }
    // Asked from the service at each use and not kept, because the store goes away with the KHM
    // preset: after loading DEFAULT this returns null.
    KHMTracesStore* store() const { return SKHMTraces::instance()->getTracesStore(); }
    // Needs a store, so it must not be called while another preset than KHM is loaded.
    QString tracesDir() const { return store()->getTracesDir(); }

    // Makes the text the KHM current profile and has it restored, the way a
    // start with that profile does.
    void restoreProfile(const QByteArray& traces_section)
    {
        // The settings held in memory are unloaded before the file is replaced, and loading the
        // preset then restores from the new text. The section passed in must start at column zero,
        // since it is appended as a sibling of "General".
        MSettings::instance()->unloadSettings();
        // QVERIFY in a helper returns from the helper alone. The test is marked as failed, but the
        // calling slot runs on.
        QVERIFY(writeAll(khmProfilePath(), "General:\n  app_ver: 2.11.10\n  app_module: KHM\n" + traces_section));
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
        QVERIFY(store());
    }

    // As the traces page switches the holder mode.
    void switchHolderMode(EKHMTraceHolderMode mode)
    {
        // The count includes the holder, so it has to be taken before the removal. With nothing
        // but a holder in the store the index is 1; without a holder it is -1.
        const int index = store()->getTraceHolder() ? store()->getTracesCount() : -1;
        // createTraceHolder() takes no mode, so the mode is set on the service before the new
        // holder is made.
        traces()->setHolderMode(quint8(mode));
        traces()->removeTraceHolder();
        if (mode == EKHMTraceHolderMode::OFF)
            store()->notifyRemovingTraceHolder(index);
        else
            traces()->createTraceHolder();
    }

private slots:
    void initTestCase()
    {
        // The translator is installed before the services start and stays installed for the whole
        // class. The box text compared in restoreTraceFiles() depends on it.
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        TestSupport::ensureServicesInitialized();
        // The application data is reset before MSettings starts, so a profile left by an earlier
        // run cannot change the values freshService() expects.
        TestSupport::TestEnvironment::instance().resetAppData();
        QVERIFY(MSettings::instance()->init());
        // The source is set before the KHM preset is loaded, so it is in place once the store
        // exists.
        traces()->setTraceSource(&_source);
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
        QVERIFY(store());
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
        // Leaves the KHM preset, which takes the store away. The connections are cut after this,
        // so this last preset change can still reach MSettings.
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QObject::disconnect(ZCore::AppConfigurator::instance(), nullptr, MSettings::instance(), nullptr);
        // The source is a member of this object while the service is a singleton. Without this
        // reset the service would keep a pointer to a destroyed source.
        traces()->setTraceSource(nullptr);
        deliverDeferredDeletes();
    }
    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        // QStringRef refers to a QString without owning it, so both texts are named variables that
        // outlive the parse() call.
        const QString key = "BW";
        const QString khz = "10";
        // Sets a bandwidth of 10 kHz, which savesToFiles() finds again as 10000 Hz in a saved
        // trace.
        QVERIFY(ZData::KHM::SKHMDeviceParams::instance()->parse(QStringRef(&key), {QStringRef(&khz)}).ok);
        // Two ranges are filled and the others stay absent; saveToMemory() relies on the fourth
        // having no data. The two differ in point count and frequency, so a mix-up of ranges
        // shows.
        _source.ranges.clear();
        _source.setRange(EKHMRangeNo::FIRST, {point(24.0f, -87.25f), point(25.0f, -90.5f)});
        _source.setRange(EKHMRangeNo::SECOND, {point(100.0f, -10.0f)});
        _source.holder = {point(24.0f, -60.0f), point(25.0f, -61.0f)};
        // Also deletes a holder left by the test before, so a test starts with an empty store.
        store()->clearTraces();
        // removeRecursively() deletes the directory itself as well, hence the mkpath() that
        // follows.
        QDir(tracesDir()).removeRecursively();
        QVERIFY(QDir().mkpath(tracesDir()));
    }
    void cleanup()
    {
        // A box that no test asked for fails here. restoreTraceFiles() expects one and clears the
        // spy after checking it.
        QCOMPARE(_dialogs->count(), 0);
        _dialogs.reset();
        deliverDeferredDeletes();
    }

    // Runs first: the holder settings of a service nobody has touched.
    void freshService()
    {
        // These values hold as long as no earlier slot has called a setter and no profile has been
        // restored with other ones, so new tests belong below this one.
        QCOMPARE(traces()->getHolderMode(), quint8(0));
        QCOMPARE(traces()->getHolderPalette(), quint8(0));
        QVERIFY(!traces()->getHolderRefresh());
        QVERIFY(!traces()->isHolderPaletteCustomEnabled());
        QCOMPARE(traces()->getHolderPaletteCustomColor().name(), QString("#0abab5"));
        QVERIFY(!traces()->getCurrentHolder());
        QVERIFY(traces()->getFailedTraceIndices().isEmpty());
    }

    // The call returns the new state, not the old one. An odd number of toggles leaves the flag
    // changed for the tests that follow, which is why restoreHolderSettings() reads it before
    // comparing.
    void toggleHolderRefresh()
    {
        const bool start = traces()->getHolderRefresh();
        QCOMPARE(traces()->toggleHolderRefresh(), !start);
        QCOMPARE(traces()->toggleHolderRefresh(), start);
        QCOMPARE(traces()->toggleHolderRefresh(), !start);
        QCOMPARE(traces()->getHolderRefresh(), !start);
    }

    // Setting a colour switches the custom flag on without a separate call. The palette number is
    // compared with a literal 4 because this number is what the profile stores: a changed constant
    // would give saved profiles another meaning.
    void customColourEnablesItself()
    {
        traces()->setHolderPalette(SKHMTraces::PALETTE_CUSTOM);
        traces()->setHolderPaletteCustomColor(QColor("#123456"));
        QVERIFY(traces()->isHolderPaletteCustomEnabled());
        QCOMPARE(traces()->getHolderPaletteCustomColor(), QColor("#123456"));
        QCOMPARE(traces()->getHolderPalette(), quint8(4));
    }

    void saveToMemory()
    {
        QSignalSpy loaded(store(), &KHMTracesStore::signalLoadedTrace);
        QVERIFY(traces()->saveToMemory(EKHMRangeNo::SECOND));
        QCOMPARE(loaded.count(), 1);
        KHMTraceData* trace = store()->getTrace(0);
        // The name is "mem_" followed by three two-digit groups joined by dots, for example
        // mem_12.34.56. The digits vary from run to run, so the pattern is matched instead of a
        // fixed text.
        QVERIFY(QRegularExpression("^mem_\\d\\d\\.\\d\\d\\.\\d\\d$").match(trace->getName()).hasMatch());
        QCOMPARE(trace->getPointsCount(), 1);
        QCOMPARE(trace->getPoints().at(0).frequency, 100.0f);
        QVERIFY(!trace->isLoadedFromFile());

        TestSupport::LogCapture log;
        // The source has no fourth range, so nothing is stored and the count stays at the one
        // trace saved above.
        QVERIFY(!traces()->saveToMemory(EKHMRangeNo::FOURTH));
        QCOMPARE(store()->getTracesCount(), 1);
    }

    // What saveToMemory made for a full store is refused and deleted
    // (LeakSanitizer reports it otherwise).
    void saveToMemoryIntoFullStore()
    {
        for (int i = 0; i < KHMTracesStore::MAX_TRACES; ++i)
            QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        // The log capture and the spy are created after the store has been filled, so they see the
        // refused call and not the six before it.
        TestSupport::LogCapture log;
        QSignalSpy loaded(store(), &KHMTracesStore::signalLoadedTrace);
        QVERIFY(!traces()->saveToMemory(EKHMRangeNo::FIRST));
        QVERIFY(log.contains(QtWarningMsg, "KHMTracesStore >> traces list is full"));
        QCOMPARE(store()->getTracesCount(), 6);
        QCOMPARE(loaded.count(), 0);
    }

    // Seven files in a row: six are stored, the seventh call returns false
    // and keeps nothing.
    void loadSevenFiles()
    {
        TestSupport::LogCapture log;
        for (int i = 0; i < 7; ++i) {
            const QString path = tracesDir() + QString("/t%1.s1p").arg(i);
            // The index serves as file name and as level: t3.s1p holds -3 at its three points. The
            // checks below can thus tell that names and contents stay together and in loading
            // order.
            QVERIFY(writeAll(path, traceText(3, -float(i))));
            QCOMPARE(traces()->loadTraceFile(path), i < 6);
        }
        QCOMPARE(store()->getTracesCount(), 6);
        QVERIFY(log.contains(QtWarningMsg, "KHMTracesStore >> traces list is full"));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(store()->getTrace(i)->getName(), QString("t%1").arg(i));
            QCOMPARE(store()->getTrace(i)->getPoints().at(2).level, -float(i));
        }
    }

    void emptyPaths()
    {
        TestSupport::LogCapture log;
        QVERIFY(!traces()->loadTraceFile(QString()));
        QVERIFY(log.contains(QtWarningMsg, "SKHMTraces >> given path is emtpy thus cannot read trace file"));
        QVERIFY(!traces()->saveTraceFile(QString(), EKHMRangeNo::FIRST));
        QVERIFY(!traces()->saveTraceHolderFile(QString()));
        // One warning comes from saving a range and one from saving the holder. The warning of the
        // load says "read" instead of "save" and does not match the filter.
        QCOMPARE(log.texts(QtWarningMsg).filter("given path is emtpy thus cannot save trace file").size(), 2);
    }

    // Saving the range or the holder to a file stores nothing; saving a
    // stored trace ties it to the file and names it after it.
    void savesToFiles()
    {
        QSignalSpy loaded(store(), &KHMTracesStore::signalLoadedTrace);
        const QString range_path = tracesDir() + "/range.s1p";
        const QString holder_path = tracesDir() + "/holder.s1p";
        QVERIFY(traces()->saveTraceFile(range_path, EKHMRangeNo::FIRST));
        QVERIFY(traces()->saveTraceHolderFile(holder_path));
        QCOMPARE(store()->getTracesCount(), 0);
        QCOMPARE(loaded.count(), 0);
        // The end of the file is compared, leaving the header open. Frequencies are written in
        // whole Hz and levels with six decimals, so 24.0 MHz at -87.25 becomes "24000000", a tab
        // and "-87.250000".
        QVERIFY(readAll(range_path).endsWith("24000000\t-87.250000\t\n25000000\t-90.500000\t\n"));
        QVERIFY(readAll(holder_path).endsWith("24000000\t-60.000000\t\n25000000\t-61.000000\t\n"));

        QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        KHMTraceData* memory = store()->getTrace(0);
        QSignalSpy saved(memory, &KHMTraceData::signalSavedMemoryFile);
        // The name ends at the first dot, not the last: "kept.x.s1p" gives "kept".
        QVERIFY(traces()->saveTrace(memory, tracesDir() + "/kept.x.s1p", EKHMRangeNo::FIRST));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(memory->getName(), QString("kept"));
        QCOMPARE(memory->getBandwidthHz(), 10000);
        QVERIFY(memory->isLoadedFromFile());
        // A null trace is refused with false, although the path is valid.
        QVERIFY(!traces()->saveTrace(nullptr, tracesDir() + "/none.s1p", EKHMRangeNo::FIRST));
    }

    // Ten holder-mode changes as the traces page makes them: each removed
    // holder is deleted once its removal has been delivered, so none is
    // left over (LeakSanitizer checks the rest at exit).
    void holderModeChangesLeakNothing()
    {
        // Eight of the ten modes are not OFF, so eight holders are made. Seven are removed: the
        // steps to MAX, AVER5, OFF, AVER20, OFF, MAX and AVER5 each find one, while the first MIN
        // and the two steps that follow an OFF find none.
        const QVector<EKHMTraceHolderMode> modes{
            EKHMTraceHolderMode::MIN,    EKHMTraceHolderMode::MAX,    EKHMTraceHolderMode::AVER5,
            EKHMTraceHolderMode::OFF,    EKHMTraceHolderMode::AVER10, EKHMTraceHolderMode::AVER20,
            EKHMTraceHolderMode::OFF,    EKHMTraceHolderMode::MIN,    EKHMTraceHolderMode::MAX,
            EKHMTraceHolderMode::AVER5};
        // QPointer turns null when its object is deleted, so the list shows which holders are
        // still alive without touching freed memory.
        QVector<QPointer<KHMTraceHolderData>> made;
        QSignalSpy removed(store(), &KHMTracesStore::signalRemovedTraceHolder);
        for (EKHMTraceHolderMode mode : modes) {
            switchHolderMode(mode);
            if (traces()->getCurrentHolder() && !made.contains(traces()->getCurrentHolder()))
                made << traces()->getCurrentHolder();
            QCOMPARE(store()->getTracesCount(), mode == EKHMTraceHolderMode::OFF ? 0 : 1);
        }
        QCOMPARE(made.size(), 8);
        QCOMPARE(removed.count(), 7);
        // Until this call the removed holders may still exist, waiting for their deferred
        // deletion, so the null checks have to come after it.
        deliverDeferredDeletes();
        // Stops before the last entry, since that holder is the current one and must survive.
        for (int i = 0; i < made.size() - 1; ++i)
            QVERIFY2(made.at(i).isNull(), qPrintable(QString::number(i)));
        QVERIFY(!made.last().isNull());
        QCOMPARE(store()->getTraceHolder(), made.last().data());
        QCOMPARE(traces()->getHolderMode(), quint8(EKHMTraceHolderMode::AVER5));
        // The new holder takes over the two points that init() gave the source.
        QCOMPARE(made.last()->getPointsCount(), 2);
    }

    // Clearing, restoring and unloading delete the holder; the service then
    // names none, and removing the holder afterwards touches nothing.
    void destroyedHolderIsNeverNamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("clear") << "clear";
        QTest::newRow("restore") << "restore";
        QTest::newRow("unload") << "unload";
    }
    void destroyedHolderIsNeverNamed()
    {
        QFETCH(QString, how);
        traces()->createTraceHolder();
        // Watches the holder without owning it. It must be null once the chosen path has run,
        // without deferred deletes being sent from here.
        QPointer<KHMTraceHolderData> holder(traces()->getCurrentHolder());
        QVERIFY(holder);
        QCOMPARE(store()->getTraceHolder(), holder.data());
        if (how == "clear") {
            store()->clearTraces();
        } else if (how == "restore") {
            restoreProfile("Traces:\n  description: list of loaded traces\n");
        } else {
            ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
            QVERIFY(!store());
            // Brings a store back, because the checks below call into it.
            ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
        }
        QVERIFY(holder.isNull());
        QVERIFY(!traces()->getCurrentHolder());
        QVERIFY(!store()->getTraceHolder());
        // Puts an unrelated trace into the store, so that a removal acting on a stale holder would
        // show as a changed count or a signal. The spy is made this late because the store may be
        // another one by now.
        QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        QSignalSpy removed(store(), &KHMTracesStore::signalRemovedTraceHolder);
        traces()->removeTraceHolder();
        QCOMPARE(removed.count(), 0);
        QCOMPARE(store()->getTracesCount(), 1);
    }

    // The profile lists the files of the stored traces by absolute path,
    // also for a file loaded by a relative one, and the holder palette.
    void profileListsAbsolutePaths()
    {
        const QString a = tracesDir() + "/a.s1p";
        QVERIFY(writeAll(a, traceText(2, -1.0f)));
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tracesDir()));
        const bool loaded = traces()->loadTraceFile("a.s1p");
        // The working directory is put back before the result of the load is checked. A failing
        // QVERIFY leaves the function, and the process would otherwise stay in a directory that
        // init() deletes.
        QVERIFY(QDir::setCurrent(cwd));
        QVERIFY(loaded);
        QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        // The loaded file has index 0, so the trace from memory is at index 1. Saving it ties it
        // to b.s1p, which makes it appear in the profile.
        QVERIFY(traces()->saveTrace(store()->getTrace(1), tracesDir() + "/b.s1p", EKHMRangeNo::FIRST));
        // The holder is in the store when the profile is saved, yet the list below has two
        // entries: it is not written as a loaded trace.
        traces()->createTraceHolder();
        traces()->setHolderPalette(3);
        // Switches the custom flag on while the palette stays 3; the profile keeps the two apart.
        // QColor::name() gives lower case, so the colour is expected as "#abcdef".
        traces()->setHolderPaletteCustomColor(QColor("#ABCDEF"));

        // Forces the write now, as the next line reads the file from disk.
        MSettings::instance()->requestImmediateSave();
        YAML::Node group = tracesOfProfile();
        QVERIFY(group.IsMap());
        QCOMPARE(int(group["loaded"].size()), 2);
        const QString path0 = QString::fromStdString(group["loaded"]["0"]["path"].as<std::string>());
        QCOMPARE(path0, a);
        QVERIFY(QFileInfo(path0).isAbsolute());
        QCOMPARE(QString::fromStdString(group["loaded"]["1"]["path"].as<std::string>()), tracesDir() + "/b.s1p");
        QCOMPARE(group["trace_holder_palette"].as<int>(), 3);
        QCOMPARE(group["trace_holder_palette_custom_enabled"].as<bool>(), true);
        QCOMPARE(QString::fromStdString(group["trace_holder_palette_custom_color"].as<std::string>()),
                 QString("#abcdef"));
    }

    // A disabled custom colour writes no colour key; one written earlier
    // stays until overwritten.
    void disabledCustomColourWritesNoKey()
    {
        // The colour is put into the file by hand with the flag off, so finding the same value
        // after the save shows that the key was neither removed nor replaced.
        restoreProfile("Traces:\n  trace_holder_palette: 1\n  trace_holder_palette_custom_enabled: false\n"
                       "  trace_holder_palette_custom_color: \"#010203\"\n");
        QVERIFY(!traces()->isHolderPaletteCustomEnabled());
        MSettings::instance()->requestImmediateSave();
        const YAML::Node group = tracesOfProfile();
        QCOMPARE(group["trace_holder_palette"].as<int>(), 1);
        QCOMPARE(group["trace_holder_palette_custom_enabled"].as<bool>(), false);
        QCOMPARE(QString::fromStdString(group["trace_holder_palette_custom_color"].as<std::string>()),
                 QString("#010203"));
    }

    void restoreHolderSettings_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("palette");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("color");
        const QByteArray t = "Traces:\n";
        // The starting values are set in restoreHolderSettings(): palette 2, colour #aabbcc and
        // the flag on. Without keys the palette falls back to 0 and the flag to off, while the
        // colour stays as it was.
        QTest::newRow("no keys") << t + "  description: x\n" << 0 << false << "#aabbcc";
        // With the flag on and no colour given, the default colour replaces the one set before.
        QTest::newRow("enabled without colour")
            << t + "  trace_holder_palette: 4\n  trace_holder_palette_custom_enabled: true\n" << 4 << true
            << "#0abab5";
        // A text that names no colour turns the flag off and leaves the colour alone. A colour
        // that is not a scalar, as in the next row, is treated like a missing one instead: the
        // flag stays on and the default colour is taken.
        QTest::newRow("colour that is none")
            << t + "  trace_holder_palette_custom_enabled: true\n  trace_holder_palette_custom_color: nocolour\n"
            << 0 << false << "#aabbcc";
        QTest::newRow("colour not a scalar")
            << t + "  trace_holder_palette_custom_enabled: true\n  trace_holder_palette_custom_color: [1, 2]\n"
            << 0 << true << "#0abab5";
        // Only the four colours and the custom one are offered: no number
        // wraps into one of them.
        QTest::newRow("palette 260") << t + "  trace_holder_palette: 260\n" << 0 << false << "#aabbcc";
        QTest::newRow("palette 5") << t + "  trace_holder_palette: 5\n" << 0 << false << "#aabbcc";
        // Cut down to quint8, -1 would be 255 and the 260 above would be 4, which is the custom
        // palette. Both must end as 0, so the range has to be checked before the number is
        // narrowed.
        QTest::newRow("palette -1") << t + "  trace_holder_palette: -1\n" << 0 << false << "#aabbcc";
        QTest::newRow("palette not a number") << t + "  trace_holder_palette: blue\n" << 0 << false << "#aabbcc";
        QTest::newRow("custom colour")
            << t + "  trace_holder_palette: 4\n  trace_holder_palette_custom_enabled: true\n"
                   "  trace_holder_palette_custom_color: \"#123456\"\n"
            << 4 << true << "#123456";
        // A flag that cannot be read as a boolean counts as off.
        QTest::newRow("flag unreadable") << t + "  trace_holder_palette_custom_enabled: maybe\n" << 0 << false
                                         << "#aabbcc";
    }
    void restoreHolderSettings()
    {
        QFETCH(QByteArray, section);
        QFETCH(int, palette);
        QFETCH(bool, custom);
        QFETCH(QString, color);
        // Starts from values that differ from the defaults, so a reset can be told from a setting
        // left untouched. Setting the colour also turns the flag on, which gives the rows
        // expecting false something to prove.
        traces()->setHolderPaletteCustomColor(QColor("#aabbcc"));
        traces()->setHolderPalette(2);
        traces()->setHolderMode(quint8(EKHMTraceHolderMode::MAX));
        const bool refresh = traces()->getHolderRefresh();
        restoreProfile(section);
        QCOMPARE(int(traces()->getHolderPalette()), palette);
        QCOMPARE(traces()->isHolderPaletteCustomEnabled(), custom);
        QCOMPARE(traces()->getHolderPaletteCustomColor().name(), color);
        // Not part of the profile.
        QCOMPARE(traces()->getHolderMode(), quint8(EKHMTraceHolderMode::MAX));
        QCOMPARE(traces()->getHolderRefresh(), refresh);
    }

    // The files of the profile are loaded again; one that does not load, or
    // that a full store refuses, is counted failed by its index. The reader
    // takes a file whatever its name, and so does the restore; a file that
    // is gone is told in the box of refused files.
    void restoreTraceFiles_data()
    {
        QTest::addColumn<QStringList>("files"); // "-" is a file that is gone; a name without "." gets ".s1p"
        QTest::addColumn<int>("restored");
        // Holds indices of the profile list, not positions in the store. In the first row entry 0
        // fails and "b", entry 1 of the list, becomes trace 0.
        QTest::addColumn<QVector<qint16>>("failed");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("told"); // the files gone, as the box names them
        QTest::newRow("first gone") << QStringList{"-", "b"} << 1 << QVector<qint16>{0}
                                    << "SKHMTraces >> failed to load trace file at: %1/-.s1p. Given index will be ignored: 0"
                                    << QStringList{"-.s1p"};
        // No more entries are read than the store holds traces.
        QTest::newRow("seven files") << QStringList{"a", "b", "c", "d", "e", "f", "g"} << 6 << QVector<qint16>{}
                                     << "SKHMTraces >> settings list 7 trace files, only the first 6 are loaded"
                                     << QStringList();
        // An empty path is counted as failed and logged, but no box is shown for it: "told" is
        // empty, so cleanup() insists on a dialog count of zero.
        QTest::newRow("empty path") << QStringList{"", "a"} << 1 << QVector<qint16>{0}
                                    << "SKHMTraces >> given path is emtpy thus cannot read trace file" << QStringList();
        QTest::newRow("names the reader takes") << QStringList{"MEAS.S1P", "meas.txt", "Meas.S2p"} << 3
                                                << QVector<qint16>{} << QString() << QStringList();
        // Two missing files share a single box. The failed indices 1 and 2 follow their places in
        // the profile, after the one that loads.
        QTest::newRow("gone in capitals") << QStringList{"a", "-.S2P", "-.txt"} << 1 << QVector<qint16>{1, 2}
                                          << "SKHMTraces >> failed to load trace file at: %1/-.txt. Given index"
                                          << QStringList{"-.S2P", "-.txt"};
    }
    void restoreTraceFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(int, restored);
        QFETCH(QVector<qint16>, failed);
        QFETCH(QString, log);
        QFETCH(QStringList, told);
        QByteArray section = "Traces:\n  loaded:\n";
        for (int i = 0; i < files.size(); ++i) {
            // "a" becomes a.s1p, while names with a dot such as "meas.txt" or "-.S2P" are kept as
            // they are. An empty entry stays an empty path, and entries starting with "-" are
            // listed in the profile without being written to disk.
            const QString name = files.at(i).contains('.') ? files.at(i) : files.at(i) + ".s1p";
            const QString path = files.at(i).isEmpty() ? QString() : tracesDir() + "/" + name;
            if (!files.at(i).startsWith("-") && !path.isEmpty())
                QVERIFY(writeAll(path, traceText(2, -float(i))));
            section += "    \"" + QByteArray::number(i) + "\":\n      path: \"" + path.toUtf8() + "\"\n";
        }
        // The spy and the log capture must exist before restoreProfile(), because the restore
        // happens inside that call.
        QSignalSpy restoring(traces(), &SKHMTraces::signalRestoringSettings);
        TestSupport::LogCapture capture;
        restoreProfile(section);
        QCOMPARE(restoring.count(), 1);
        QCOMPARE(store()->getTracesCount(), restored);
        QCOMPARE(traces()->getFailedTraceIndices(), failed);
        // An empty expected text means that the log is not checked. The directory is filled in
        // just for texts with a placeholder, as QString::arg() without one prints a warning of its
        // own.
        if (!log.isEmpty())
            QVERIFY2(capture.contains(QtWarningMsg, log.contains("%1") ? log.arg(tracesDir()) : log),
                     qPrintable(capture.texts(QtWarningMsg).join('\n')));
        for (int i = 0; i < restored; ++i)
            QVERIFY(store()->getTrace(i)->isLoadedFromFile());
        // Rows without missing files end here; cleanup() then checks that no box came up.
        if (told.isEmpty())
            return;
        QStringList lines;
        for (const QString& name : qAsConst(told))
            lines << "trace file no longer exists: " + tracesDir() + "/" + name + ".";
        // All missing files are told in one box, one paragraph per file with a blank line between
        // them, in the order of the profile.
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text,
                 "some trace files listed in the profile were not loaded:\n\n" + lines.join("\n\n"));
        // Marks the expected box as dealt with, otherwise the count in cleanup() would fail.
        _dialogs->clear();
    }

    void noProfileToRestore()
    {
        // With the settings unloaded, restoreSettings() has nothing to read: it logs a warning and
        // returns without announcing a restore. The preset is loaded again at the end, so that
        // whatever runs next finds the KHM settings in place.
        MSettings::instance()->unloadSettings();
        TestSupport::LogCapture log;
        QSignalSpy restoring(traces(), &SKHMTraces::signalRestoringSettings);
        traces()->restoreSettings();
        QVERIFY(log.contains(QtWarningMsg, "SKHMTraces >> no settings loaded"));
        QCOMPARE(restoring.count(), 0);
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below, after the full definition.
TESSALY_TEST_CLASS(TestKHMTraces)
#include "tst_KHMTraces.moc"
