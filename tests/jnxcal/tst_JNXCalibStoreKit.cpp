/*
 * Checks how calibration data for a VNA_JNX device is laid out on disk: one directory per device,
 * a table remembering the last used file of each, and the YAML kits that describe the measuring
 * standards. The tests work on real files below the test application data path, and read results
 * back through a second object, the directory listing or captured log text. One-time setup
 * installs the English translation, brings up the services and loads the device preset; the
 * application data is then reset before every test and data row. Refused input is checked for the
 * state it leaves behind as well as for the returned false.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/cal/JNXCalibAdjust.h"
#include "core/services/JNX/cal/JNXCalibStore.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using ZData::JNX::CAL::JNXCalibAdjust;
using ZData::JNX::CAL::JNXCalibStore;

namespace {

QString baseDir()
{
    return TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs/VNA_JNX");
}

// Creates missing parent directories first, since QFile does not. An existing file is overwritten.
// A failed open, a failed write (-1) or a short write all give false, and the file is closed on
// return, so the code under test can read it at once.
bool writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class TestJNXCalibStoreKit : public QObject {
    Q_OBJECT

    QTranslator _english;

private slots:
    void initTestCase()
    {
        QVERIFY(_english.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&_english));
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
    }
    // Qt Test runs this before each data row too, so directories made for one id cannot show up in
    // the exact listing checked for the next.
    void init() { TestSupport::TestEnvironment::instance().resetAppData(); }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&_english);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    }

    void pathsOfADevice()
    {
        JNXCalibStore store;
        QCOMPARE(store.getBaseDir(), baseDir());
        QVERIFY(QFileInfo(baseDir()).isDir());
        QVERIFY(store.createDeviceDir("X"));
        QCOMPARE(store.getCalibDir(), baseDir() + "/X");
        QCOMPARE(store.getAutosaveFilePath(), baseDir() + "/X/autosave.cbinx");
        QVERIFY(QFileInfo(baseDir() + "/X").isDir());

        store.loadTable();
        QVERIFY(store.getCalibTable());
        QVERIFY(store.setLastUsedCalibFile("X", baseDir() + "/X/a.cbinx"));
        QVERIFY(store.setLastUsedCalibFile("Y-2", baseDir() + "/b.cbinx"));
        // A second store has to get both entries from disk, so this proves they were written and
        // not just held in memory. "Y-2" never had a device directory created, yet its entry is
        // kept as well.
        JNXCalibStore reopened;
        reopened.loadTable();
        QCOMPARE(reopened.lastUsedCalibFile("X"), baseDir() + "/X/a.cbinx");
        QCOMPARE(reopened.lastUsedCalibFile("Y-2"), baseDir() + "/b.cbinx");
    }

    void unsafeDeviceIdsAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << "../x";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("dot") << ".";
        QTest::newRow("table key") << "desc";
        QTest::newRow("empty") << "";
    }
    void unsafeDeviceIdsAreRefused()
    {
        QFETCH(QString, id);
        JNXCalibStore store;
        // A valid device is selected first, so the refused call has an earlier selection to drop;
        // otherwise the empty paths below would prove nothing.
        QVERIFY(store.createDeviceDir("GOOD"));
        TestSupport::LogCapture log;
        QVERIFY(!store.createDeviceDir(id));
        QVERIFY(log.contains(QtCriticalMsg,
                             "JNXCalibStore >> failed to create dir used to store calibration files for this device "
                             "at: "
                                 + baseDir() + "/" + id));
        // Nothing is saved for the previous device by mistake.
        QVERIFY(store.getAutosaveFilePath().isEmpty());
        QVERIFY(store.getCalibDir().isEmpty());
        QCOMPARE(QDir(baseDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"GOOD"}));
        // An empty id and "." both resolve to the base directory itself, which does exist, so they
        // are exempt. For "../x" the path checked is a sibling of the base directory, which the
        // listing above would not show.
        QVERIFY(!QFileInfo::exists(QFileInfo(baseDir() + "/" + id).absoluteFilePath())
                || id.isEmpty() || id == ".");
    }

    void unparseableTableIsMovedAside()
    {
        // The flow sequence is never closed, so this is not valid YAML.
        QVERIFY(writeAll(baseDir() + "/calib_table.yaml", "X: [unclosed\n"));
        JNXCalibStore store;
        store.loadTable();
        // The wildcard keeps the test independent of the suffix put after "broken-". The size
        // check that follows also guards first(), which needs a non-empty list.
        const QStringList aside =
            QDir(baseDir()).entryList(QStringList{"calib_table.yaml.broken-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(baseDir() + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("X: [unclosed\n"));
    }

    void kitFiles()
    {
        JNXCalibAdjust adjust(ZData::JNX::SJNXCalibration::instance(), baseDir());
        QCOMPARE(adjust.getStandardsDir(), baseDir() + "/standards");
        // Connected before the first load and never cleared, so the count is cumulative: zero,
        // part and bad give 3, meaning a failed load emits the signal too.
        QSignalSpy loaded(&adjust, &JNXCalibAdjust::signalLoadedNewStandards);

        // The template has the three one-port groups and no Through.
        const QString kit = adjust.getStandardsDir() + "/zero.yaml";
        QVERIFY(JNXCalibAdjust::createStandardsFile(kit));
        QFile file(kit);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("Short:") && text.contains("Open:") && text.contains("Load:"));
        QVERIFY(!text.contains("Through"));
        TestSupport::LogCapture log;
        QVERIFY(adjust.loadCalibKitFile(kit));
        QVERIFY(adjust.isActive());
        // Must be checked before the partial kit is loaded, because the same capture goes on
        // collecting and that load does log missing keys.
        QVERIFY(!log.contains("missing keys"));
        QCOMPARE(loaded.count(), 1);

        // Missing keys read as 0 and are named.
        QVERIFY(writeAll(adjust.getStandardsDir() + "/part.yaml", "Load:\n  Resistance (Ohm): 50\n"));
        // The local variant takes a name without directory or extension: "part" finds part.yaml in
        // the standards directory.
        QVERIFY(adjust.loadLocalCalibKitFile("part"));
        QCOMPARE(adjust.getKit()->load_r, 50.0);
        QCOMPARE(adjust.getKit()->short_l0, 0.0);
        QVERIFY(log.contains(QtWarningMsg, "'Short/L0 (E-12) H'"));
        QVERIFY(!log.contains("Through"));

        // A kit that does not parse is a failed load: no kit in use.
        QVERIFY(writeAll(adjust.getStandardsDir() + "/bad.yaml", "Short: [1, 2\n"));
        QVERIFY(!adjust.loadLocalCalibKitFile("bad"));
        QVERIFY(!adjust.isActive());
        QVERIFY(!adjust.getKit());
        QCOMPARE(loaded.count(), 3);
    }

    void kitNameMustBeABareFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../outside";
        QTest::newRow("absolute") << (QDir::tempPath() + "/outside");
        QTest::newRow("sub-directory") << "sub/kit";
        QTest::newRow("empty") << "";
        // This one is a bare file name, but no such kit exists, so it covers the failed lookup.
        QTest::newRow("missing") << "no such kit";
    }
    void kitNameMustBeABareFileName()
    {
        QFETCH(QString, name);
        JNXCalibAdjust adjust(ZData::JNX::SJNXCalibration::instance(), baseDir());
        QVERIFY(JNXCalibAdjust::createStandardsFile(adjust.getStandardsDir() + "/good.yaml"));
        // Files a name could reach outside the standards directory.
        const QByteArray kit("Load:\n  Resistance (Ohm): 50\n");
        // Each of these is a loadable kit lying where one of the names points: "../outside" leads
        // from the standards directory to the base directory, and "sub/kit" to the subdirectory.
        // Since the files exist and parse, a false result can only come from the name being
        // refused.
        QVERIFY(writeAll(baseDir() + "/outside.yaml", kit));
        QVERIFY(writeAll(QDir::tempPath() + "/outside.yaml", kit));
        QVERIFY(writeAll(adjust.getStandardsDir() + "/sub/kit.yaml", kit));
        // Puts a kit in use first, so the inactive state checked below is the result of the
        // refused load. The spy is created after this load and therefore counts the refused one
        // alone.
        QVERIFY(adjust.loadLocalCalibKitFile("good"));
        QSignalSpy loaded(&adjust, &JNXCalibAdjust::signalLoadedNewStandards);
        QVERIFY(!adjust.loadLocalCalibKitFile(name));
        QVERIFY(!adjust.isActive());
        QCOMPARE(loaded.count(), 1);
        QFile::remove(QDir::tempPath() + "/outside.yaml");
    }
};

TESSALY_TEST_CLASS(TestJNXCalibStoreKit)
#include "tst_JNXCalibStoreKit.moc"
