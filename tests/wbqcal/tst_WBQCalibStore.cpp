/*
 * Checks how WBQCalibStore keeps calibration files under calibs/VNA_WBQ: a folder per device, plus
 * a YAML table that maps a device id to its last used file. The tests call the store and then look
 * at the disk with their own YAML reader, so an error in what was written is not masked by what
 * the store holds in memory. The usual order is construction, which makes the root folder, then
 * loadTable, then reading and setting entries; setDevice is independent of the table and selects
 * the folder and autosave paths. Application data is reset before a test function or data row
 * runs, so disk state does not carry over.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <yaml-cpp/yaml.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using ZData::WBQ::CAL::WBQCalibStore;

namespace {

// Text the store puts under the table's "desc" key. The comparisons are exact, so a change of
// wording in the store has to be repeated here.
const char* const kDesc = "device_id = path of last used calib file";

// Spelled out here rather than taken from the store, so that getRootDir() can be checked against
// it.
QString rootDir()
{
    return TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs/VNA_WBQ");
}

QString tablePath()
{
    return rootDir() + QStringLiteral("/calib_table.yaml");
}

// An unopenable file and an empty one both give an empty array, so tests that care about the
// difference check for existence separately.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    // QFile does not create missing parent folders, and many tests write the table before a store
    // has made the root folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Comparing with the full size turns a short write into a failure. The file is closed by its
    // destructor on return, so the store under test sees the data.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The table file as the YAML library reads it: key -> scalar text.
QMap<QString, QString> tableOnDisk()
{
    // A missing or empty table file gives an empty map, because YAML loads empty text as a null
    // node, which is not a map. Unparsable text gives the single key "<parse error>", so the two
    // cases cannot be confused in a comparison.
    QMap<QString, QString> entries;
    try {
        const YAML::Node root = YAML::Load(readAll(tablePath()).toStdString());
        if (!root.IsMap())
            return entries;
        for (const auto& item : root)
            entries.insert(QString::fromStdString(item.first.Scalar()),
                           item.second.IsScalar() ? QString::fromStdString(item.second.Scalar())
                                                  : QStringLiteral("<not a scalar>"));
    } catch (const YAML::Exception&) {
        entries.insert(QStringLiteral("<parse error>"), QString());
    }
    return entries;
}

// Gives bare file names, not paths, so a caller has to put rootDir() in front to open one.
QStringList brokenCopies()
{
    return QDir(rootDir()).entryList(QStringList{QStringLiteral("calib_table.yaml.broken-*")}, QDir::Files);
}

} // namespace

// Qt Test calls init() before each test function and again before each data row, while
// initTestCase() and cleanupTestCase() run once around the whole class. The translator is a member
// because it has to stay alive while it is installed.
class TestWBQCalibStore : public QObject {
    Q_OBJECT

    QTranslator _english;

private slots:
    void initTestCase()
    {
        // The expected descriptions and log messages in this class are English literals, so the
        // English translation is installed before the services are set up.
        QVERIFY(_english.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&_english));
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
    }

    // Without this reset a table, device folder or broken copy from one row would be found by the
    // next, and checks such as the missing root folder in firstTableHoldsOnlyDesc() would fail.
    void init() { TestSupport::TestEnvironment::instance().resetAppData(); }

    void cleanupTestCase()
    {
        // The application object and the configurator outlive this class, so both the translator
        // and the preset are undone for whatever runs afterwards.
        QCoreApplication::removeTranslator(&_english);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    }

    // Separates the two stages of start-up: construction makes the folder but no table, and
    // loadTable() creates the table in memory and on disk, holding just the description.
    void firstTableHoldsOnlyDesc()
    {
        QVERIFY(!QFileInfo::exists(rootDir()));
        WBQCalibStore store;
        QVERIFY(QFileInfo(rootDir()).isDir());
        QCOMPARE(store.getRootDir(), rootDir());
        QVERIFY(!store.calibTable());
        QVERIFY(!QFileInfo::exists(tablePath()));

        store.loadTable();
        QVERIFY(store.calibTable());
        QCOMPARE(tableOnDisk(), (QMap<QString, QString>{{"desc", kDesc}}));
    }

    void tableRoundTrip()
    {
        const QString file_a = rootDir() + QStringLiteral("/1-2-3/a.cbinx");
        const QString file_b = rootDir() + QStringLiteral("/4-5-6/b.cbinx");
        {
            // The inner scope ends the first store's life, so the second store can get the entries
            // from nowhere but the file.
            WBQCalibStore store;
            store.loadTable();
            QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), file_a));
            QVERIFY(store.setLastUsedCalibFile(QStringLiteral("4-5-6"), file_b));
        }
        // Written at once, before the store goes away.
        const QMap<QString, QString> expected{{"desc", kDesc}, {"1-2-3", file_a}, {"4-5-6", file_b}};
        QCOMPARE(tableOnDisk(), expected);

        WBQCalibStore store;
        store.loadTable();
        // Loading an existing table must leave its entries as they were on disk.
        QCOMPARE(tableOnDisk(), expected);
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("1-2-3")), file_a);
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("4-5-6")), file_b);
        // An id without an entry reads as an empty string, the same answer as for an entry that
        // was emptied.
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("7-8-9")), QString());
    }

    // The store of a service singleton goes with the statics at exit, when
    // the YAML emitter can no longer be trusted: nothing is written then.
    void releasingTheStoreWritesNothing()
    {
        const QString file = rootDir() + QStringLiteral("/1-2-3/a.cbinx");
        {
            WBQCalibStore store;
            store.loadTable();
            QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), file));
            // Goes around setLastUsedCalibFile() and alters the in-memory table directly, leaving
            // a change that is not on disk. If the destructor saved the table, "not-written" would
            // turn up in the comparison below.
            store.calibTable()->setValue(QStringLiteral("not-written"), QStringLiteral("x"));
        }
        QCOMPARE(tableOnDisk(), (QMap<QString, QString>{{"desc", kDesc}, {"1-2-3", file}}));
    }

    void lastUsedEntriesPerDevice()
    {
        WBQCalibStore store;
        store.loadTable();
        const QString first = rootDir() + QStringLiteral("/1-2-3/first.cbinx");
        const QString second = rootDir() + QStringLiteral("/1-2-3/second.cbinx");
        const QString other = rootDir() + QStringLiteral("/4-5-6/other.cbinx");
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), first));
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("4-5-6"), other));
        // The second call for the same device replaces its entry, while the entry set for 4-5-6 in
        // between must survive.
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), second));
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("1-2-3")), second);
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("4-5-6")), other);

        // Reverting to the factory calibration empties only that device's entry.
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), QString()));
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("1-2-3")), QString());
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("4-5-6")), other);
        // The key stays in the file with an empty value. The "<missing>" default tells that apart
        // from a removed key, which would otherwise also read as an empty string.
        QCOMPARE(tableOnDisk().value(QStringLiteral("1-2-3"), QStringLiteral("<missing>")), QString());
    }

    void recordedPathsAreAbsolute()
    {
        WBQCalibStore store;
        store.loadTable();
        // A relative path would mean another file once the working directory changes. With a
        // current directory of /work, the entry becomes /work/rel/x.cbinx.
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), QStringLiteral("rel/x.cbinx")));
        const QString recorded = tableOnDisk().value(QStringLiteral("1-2-3"));
        QVERIFY2(QFileInfo(recorded).isAbsolute(), qPrintable(recorded));
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("1-2-3")), QDir::current().absoluteFilePath("rel/x.cbinx"));
    }

    void loadTableKeepsEntries()
    {
        // A valid table with an outdated description: loading refreshes "desc" to the current
        // text, keeps the device entry, and makes no broken copy.
        QVERIFY(writeAll(tablePath(), "desc: old text\n1-2-3: /tmp/x.cbinx\n"));
        WBQCalibStore store;
        store.loadTable();
        QCOMPARE(tableOnDisk(), (QMap<QString, QString>{{"desc", kDesc}, {"1-2-3", "/tmp/x.cbinx"}}));
        QVERIFY(brokenCopies().isEmpty());
    }

    void brokenTableKeptAsideAndFreshOneUsed_data()
    {
        QTest::addColumn<QByteArray>("content");
        // This row fails in the parser, while the next two are valid YAML whose root is not a map.
        // Either way no entries can be taken from the file.
        QTest::newRow("syntax error") << QByteArray("1-2-3: [unclosed\n");
        QTest::newRow("sequence") << QByteArray("- a\n- b\n");
        QTest::newRow("scalar") << QByteArray("just text\n");
    }
    void brokenTableKeptAsideAndFreshOneUsed()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(tablePath(), content));
        const QString file = rootDir() + QStringLiteral("/1-2-3/a.cbinx");
        {
            // The capture starts before the store exists, so messages from both construction and
            // loading are covered.
            TestSupport::LogCapture log;
            WBQCalibStore store;
            store.loadTable();
            // The replacement is already on disk after loadTable(), before an entry has been set.
            QCOMPARE(tableOnDisk(), (QMap<QString, QString>{{"desc", kDesc}}));
            // Content that can be read but not used is recovered from, so it must not be logged as
            // the load failure that unreadableTableIsReported() expects.
            QVERIFY(!log.contains(QtCriticalMsg, QStringLiteral("failed to load calib table file")));

            // The fresh table takes new entries and writes them.
            QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), file));
        }
        const QStringList kept = brokenCopies();
        QCOMPARE(kept.size(), 1);
        // The copy must match the original byte for byte, so that entries can still be rescued
        // from it by hand.
        QCOMPARE(readAll(rootDir() + QLatin1Char('/') + kept.first()), content);

        WBQCalibStore store;
        store.loadTable();
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("1-2-3")), file);
        // Still one copy after a second load, which shows that the replacement table is itself
        // accepted as valid.
        QCOMPARE(brokenCopies().size(), 1);
    }

    // A table that cannot be read is never replaced, and the entries that
    // cannot be written are reported rather than silently dropped.
    void unreadableTableIsReported_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("directory in the way") << true;
        QTest::newRow("file without read permission") << false;
    }
    void unreadableTableIsReported()
    {
        QFETCH(bool, directory);
        const QByteArray content("1-2-3: /tmp/x.cbinx\n");
        if (directory) {
            // Makes a directory named calib_table.yaml, so the path exists but cannot be opened as
            // a file.
            QVERIFY(QDir().mkpath(tablePath()));
        } else {
#ifdef Q_OS_UNIX
            // Root can read the file whatever its mode, so the load would succeed and the case
            // would test nothing.
            if (::geteuid() == 0)
                QSKIP("permissions do not stop root from reading");
#endif
            QVERIFY(writeAll(tablePath(), content));
            // Write permission is left on deliberately: the store could overwrite the file, so
            // unchanged content at the end shows that it held back.
            QVERIFY(QFile::setPermissions(tablePath(), QFileDevice::WriteOwner));
        }
        TestSupport::LogCapture log;
        WBQCalibStore store;
        store.loadTable();
        QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("WBQCalibStore >> failed to load calib table file at: ")
                                                 + tablePath()));
        // With the table not loaded, the setter has to return false, so the caller learns that the
        // entry was not stored.
        QVERIFY(!store.setLastUsedCalibFile(QStringLiteral("1-2-3"), QStringLiteral("/tmp/y.cbinx")));
        if (directory) {
            QVERIFY(QFileInfo(tablePath()).isDir());
        } else {
            // Read permission has to come back first, otherwise readAll() would return an empty
            // array and the comparison would fail for the wrong reason.
            QVERIFY(QFile::setPermissions(tablePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(readAll(tablePath()), content);
        }
    }

    void entryPointingAtDeletedFile()
    {
        WBQCalibStore store;
        // getCalibDir() is empty until a device is set, so this has to come before the file path
        // is built.
        QVERIFY(store.setDevice(QStringLiteral("1-2-3")));
        store.loadTable();
        const QString file = store.getCalibDir() + QStringLiteral("/gone.cbinx");
        QVERIFY(writeAll(file, "x"));
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), file));
        QVERIFY(QFile::remove(file));

        // Still handed out: the service's retries and removal of the entry
        // deal with a file that may come back (a drive not mounted yet).
        WBQCalibStore reopened;
        reopened.loadTable();
        QCOMPARE(reopened.lastUsedCalibFile(QStringLiteral("1-2-3")), file);
        QVERIFY(reopened.setLastUsedCalibFile(QStringLiteral("1-2-3"), QString()));
        QCOMPARE(reopened.lastUsedCalibFile(QStringLiteral("1-2-3")), QString());
        QCOMPARE(tableOnDisk().value(QStringLiteral("1-2-3"), QStringLiteral("<missing>")), QString());
    }

    // Table entries are outside input: only absolute paths of regular files
    // (or of files that are missing) are handed out. Files outside the
    // calibration folder are fine: the user may load a file from anywhere.
    void tableEntriesChecked_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("expected");
        const QString outside = TestSupport::TestEnvironment::instance().homePath() + QStringLiteral("/mine.cbinx");
        QTest::newRow("outside calibs") << outside.toUtf8() << outside;
        // Two levels up from calibs/VNA_WBQ is the application data folder, so the entry is handed
        // out as x.cbinx directly inside it, without the dot-dot segments.
        QTest::newRow("dot-dot segments cleaned")
            << (rootDir() + QStringLiteral("/../../x.cbinx")).toUtf8()
            << QDir::cleanPath(rootDir() + QStringLiteral("/../../x.cbinx"));
        // Relative entries are refused rather than resolved, unlike relative paths given to
        // setLastUsedCalibFile(), which are made absolute before they are recorded.
        QTest::newRow("relative") << QByteArray("../../../etc/x.cbinx") << QString();
        QTest::newRow("directory") << rootDir().toUtf8() << QString();
        QTest::newRow("map") << QByteArray("{a: b}") << QString();
        QTest::newRow("sequence") << QByteArray("[a, b]") << QString();
        QTest::newRow("null") << QByteArray("~") << QString();
#ifdef Q_OS_UNIX
        // Device nodes and fifos exist but are not regular files. Opening a fifo for reading can
        // block until a writer appears, so it has to be turned down by its type.
        QTest::newRow("device") << QByteArray("/dev/zero") << QString();
        QTest::newRow("fifo") << (rootDir() + QStringLiteral("/fifo.cbinx")).toUtf8() << QString();
#endif
    }
    void tableEntriesChecked()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, expected);
        // Neither mkfifo() nor an entry naming the root folder works without the folder. It is
        // made here and not in the data function, because init() resets the data before the row
        // runs.
        QVERIFY(QDir().mkpath(rootDir()));
#ifdef Q_OS_UNIX
        if (entry.endsWith("fifo.cbinx"))
            QCOMPARE(::mkfifo(entry.constData(), 0600), 0);
#endif
        // Flow collections and the null sign are written bare so that YAML gives them their own
        // node type; the rest is quoted to stay a string. The line becomes 1-2-3: {a: b} in one
        // case and 1-2-3: "/dev/zero" in the other.
        const bool flow = entry.startsWith('{') || entry.startsWith('[') || entry == "~";
        QVERIFY(writeAll(tablePath(), "1-2-3: " + (flow ? entry : '"' + entry + '"') + "\n"));

        WBQCalibStore store;
        store.loadTable();
        QCOMPARE(store.lastUsedCalibFile(QStringLiteral("1-2-3")), expected);
    }

    void autosavePathOfDevice()
    {
        WBQCalibStore store;
        // Until a device is set both paths are empty, not the root folder or a path without a
        // device part.
        QCOMPARE(store.getCalibDir(), QString());
        QCOMPARE(store.getAutosaveFile(), QString());

        QVERIFY(store.setDevice(QStringLiteral("123-456-789")));
        QCOMPARE(store.getCalibDir(), rootDir() + QStringLiteral("/123-456-789"));
        QCOMPARE(store.getAutosaveFile(), rootDir() + QStringLiteral("/123-456-789/autosave.cbinx"));
        QVERIFY(store.getAutosaveFile().endsWith(QStringLiteral("/calibs/VNA_WBQ/123-456-789/autosave.cbinx")));
        QVERIFY(QFileInfo(store.getCalibDir()).isDir());
        // setDevice() makes the folder only; the autosave path is just a name until something is
        // saved there.
        QVERIFY(!QFileInfo::exists(store.getAutosaveFile()));

        QVERIFY(store.setDevice(QStringLiteral("9-9-9")));
        QVERIFY(QFileInfo(rootDir() + QStringLiteral("/9-9-9")).isDir());
        // Switching to another device must leave the earlier device's folder in place.
        QVERIFY(QFileInfo(rootDir() + QStringLiteral("/123-456-789")).isDir());
    }

    void deviceDirThatCannotBeCreated()
    {
        // A regular file where the device folder belongs makes creating the folder fail, whatever
        // the user's permissions are.
        QVERIFY(writeAll(rootDir() + QStringLiteral("/1-2-3"), "a file in the way"));
        TestSupport::LogCapture log;
        WBQCalibStore store;
        QVERIFY(!store.setDevice(QStringLiteral("1-2-3")));
        // The paths still name the device although setDevice() returned false. A refused id
        // behaves differently and leaves them empty.
        QCOMPARE(store.getCalibDir(), rootDir() + QStringLiteral("/1-2-3"));
        QCOMPARE(store.getAutosaveFile(), rootDir() + QStringLiteral("/1-2-3/autosave.cbinx"));
        QVERIFY(log.contains(QtCriticalMsg,
                             QStringLiteral("WBQCalibStore >> failed to create dir used to store calibration files "
                                            "for this device at: ")
                                 + rootDir() + QStringLiteral("/1-2-3")));
    }

    void rootDirThatCannotBeCreated()
    {
        // Blocks the parent "calibs", so the root folder below it cannot be made. The constructor
        // does that work, which is why the log capture has to start before the store.
        QVERIFY(writeAll(TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs"), "x"));
        TestSupport::LogCapture log;
        WBQCalibStore store;
        QVERIFY(log.contains(QtCriticalMsg,
                             QStringLiteral("WBQCalibStore >> failed to create dir used to store calibration files at: ")
                                 + rootDir()));
    }

    void unsafeDeviceIdsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot-dot") << "..";
        QTest::newRow("parent") << "../x";
        QTest::newRow("deep parent") << "../../../../tmp";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("backslash") << "..\\x";
        QTest::newRow("drive") << "C:x";
        QTest::newRow("hidden") << ".x";
        QTest::newRow("line feed") << "1-2\n3";
        // The explicit length of 5 keeps the text from ending at the zero character. The escape
        // takes three octal digits, so the characters are 1, -, 2, NUL and 3.
        QTest::newRow("nul") << QString::fromLatin1("1-2\0003", 5);
        QTest::newRow("non-ascii") << QString::fromUtf8("1-2-\xD0\xB0");
        // Well formed as a folder name, but as a table key it would overwrite the description
        // entry.
        QTest::newRow("table key") << "desc";
        // One character over the longest id that usualDeviceIdsAccepted() expects to pass, which
        // has 64.
        QTest::newRow("too long") << QString(65, QLatin1Char('1'));
    }
    void unsafeDeviceIdsRefused()
    {
        QFETCH(QString, id);
        WBQCalibStore store;
        // A valid device and entry come first, so the checks below can tell cleared paths from
        // paths that were never set, and an untouched table from an empty one.
        QVERIFY(store.setDevice(QStringLiteral("1-2-3")));
        store.loadTable();
        QVERIFY(store.setLastUsedCalibFile(QStringLiteral("1-2-3"), QStringLiteral("/tmp/a.cbinx")));
        const QByteArray table_before = readAll(tablePath());
        // Ids such as "../x" would create folders outside the root, so the level above is recorded
        // too and compared at the end.
        const QStringList app_data_before =
            QDir(TestSupport::TestEnvironment::instance().appDataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        TestSupport::LogCapture log;
        QVERIFY(!WBQCalibStore::isSafeDeviceId(id));
        QVERIFY(!store.setDevice(id));
        // No path of the previous device is left for the autosave to use.
        QCOMPARE(store.getCalibDir(), QString());
        QCOMPARE(store.getAutosaveFile(), QString());
        QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("WBQCalibStore >> device ID cannot name a directory")));

        // The setter and the getter must refuse the id themselves, since a caller may reach the
        // table without going through setDevice().
        QVERIFY(!store.setLastUsedCalibFile(id, QStringLiteral("/tmp/b.cbinx")));
        QCOMPARE(store.lastUsedCalibFile(id), QString());
        QCOMPARE(readAll(tablePath()), table_before);
        // entryList() sorts by name by default, so the device folder comes before the table.
        QCOMPARE(QDir(rootDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"1-2-3", "calib_table.yaml"}));
        QCOMPARE(QDir(TestSupport::TestEnvironment::instance().appDataPath())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 app_data_before);
    }

    void usualDeviceIdsAccepted_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("instrument id") << "4294967295-0-17";
        // Covers both letter cases, underscore, dot, dash and digit. The dot is accepted here
        // inside the id, whereas ".x" with a leading dot is refused.
        QTest::newRow("letters") << "Ab_c.d-1";
        QTest::newRow("longest") << QString(64, QLatin1Char('7'));
    }
    void usualDeviceIdsAccepted()
    {
        QFETCH(QString, id);
        QVERIFY(WBQCalibStore::isSafeDeviceId(id));
        WBQCalibStore store;
        QVERIFY(store.setDevice(id));
        // The parent of the device folder is the root itself, so the id added exactly one path
        // level.
        QCOMPARE(QFileInfo(store.getCalibDir()).absolutePath(), rootDir());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
TESSALY_TEST_CLASS(TestWBQCalibStore)
#include "tst_WBQCalibStore.moc"
