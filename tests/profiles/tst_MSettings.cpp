/*
 * Drives the settings service through its process-wide singletons against real YAML profiles on
 * disk, and checks the files, the log, the dialogs and the save and restore signals that result.
 * Small helpers build, place and read profile text without going through the service, so that a
 * fault there cannot hide itself. Before each test the settings are unloaded, the application data
 * is reset and the default language is loaded, but the active device class carries over. A test
 * then usually puts a prepared profile in place, switches class or loads a file by hand, and
 * compares bytes. The loaded language shows which profile took effect: prepared profiles mostly
 * ask for ru, while the defaults give en.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EnumPrinter.h"
#include "core/common/modules/AppInfo.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "support/DialogSpy.h"
#include "support/FileSizeLimitedChild.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

using ZCore::MLocalization;
using ZCore::MSettings;
using ZCore::ZSettings;
using ZData::EDeviceClasses;

namespace {

// Used both to build prepared profiles and to check the ones the application writes, so it has to
// match the application's text exactly, the order of the languages included.
const QByteArray kNote("application currently supports following languages: ru, en");

// A file that cannot be opened reads as a null array, which compares equal to the content of an
// empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Makes the parent directories first, so a profile can be prepared for a class that has not been
// used yet. A failed mkpath() shows up as a failed open. An existing file is truncated, and a
// short write counts as a failure.
bool writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Takes the place of writeAll() where very many files are needed: one open and one close, with no
// parent directory made, so the directory has to be there already.
bool createEmpty(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// The printed name of the class is also its directory name: DEFAULT has its files in
// profiles/DEFAULT.
QString classCode(EDeviceClasses device_class)
{
    return ZCore::EnumPrinter<EDeviceClasses>::toString(device_class);
}

QString profilePath(EDeviceClasses device_class, const char* name)
{
    // The three texts go into one arg() call, which fills the markers in a single pass. With
    // chained calls, a percent sign and digit in the data path would be taken for another marker.
    return QStringLiteral("%1/profiles/%2/%3.yaml")
        .arg(TestSupport::TestEnvironment::instance().appDataPath(), classCode(device_class), QLatin1String(name));
}

// The profile the service works on: it is loaded on a class switch and written on a save.
QString currentPath(EDeviceClasses device_class = EDeviceClasses::DEFAULT)
{
    return profilePath(device_class, "current");
}

// The profile whose copy takes the place of a current one that is missing or refused.
QString defaultPath(EDeviceClasses device_class = EDeviceClasses::DEFAULT)
{
    return profilePath(device_class, "default");
}

// "General" of a profile file, read with the YAML library itself.
YAML::Node generalOf(const QString& path)
{
    try {
        const YAML::Node root = YAML::Load(readAll(path).toStdString());
        if (root.IsMap() && root["General"].IsMap())
            return root["General"];
    } catch (const YAML::Exception&) {
    }
    return YAML::Node();
}

QString text(const YAML::Node& general, const char* key)
{
    // The marker turns an unusable General or a value that is a list or map into an ordinary
    // mismatch in QCOMPARE.
    if (!general.IsMap() || !general[key].IsScalar())
        return QStringLiteral("<none>");
    // The scalar is taken as written, so a version such as 2.11.10 is compared as text.
    return QString::fromStdString(general[key].Scalar());
}

// A profile of the class with the given version and language.
QByteArray profile(const char* app_ver, const char* app_module, const char* language)
{
    // A null argument leaves its line out. With "2.6.208", nullptr and "ru" the result has
    // app_ver, language_NOTE and language but no app_module, which is how the tests imitate older
    // profiles.
    QByteArray data("General:\n");
    if (app_ver)
        data += QByteArray("  app_ver: ") + app_ver + "\n";
    if (app_module)
        data += QByteArray("  app_module: ") + app_module + "\n";
    // The quotes are needed: the note contains a colon followed by a space, which YAML does not
    // allow inside an unquoted value here.
    data += "  language_NOTE: \"" + kNote + "\"\n";
    if (language)
        data += QByteArray("  language: ") + language + "\n";
    return data;
}

// Works the language out from the translation file in use, so it tells what took effect and not
// what a profile asks for.
QString loadedLanguage()
{
    MLocalization* localization = MLocalization::instance();
    return localization->languageFromFilePath(localization->loadedFilePath());
}

// Files kept beside the current profile (backups and set-aside copies).
QStringList keptFiles(EDeviceClasses device_class = EDeviceClasses::DEFAULT)
{
    // The pattern needs a further dot after yaml, so current.yaml itself is not listed. Sorting by
    // name puts current.yaml.bak before current.yaml.bak-<time>, which
    // secondBackupGetsTimeStampedName() relies on. A directory that does not exist gives an empty
    // list.
    return QDir(QFileInfo(currentPath(device_class)).absolutePath())
        .entryList(QStringList{QStringLiteral("current.yaml.*")}, QDir::Files, QDir::Name);
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init() and cleanup() around each
// data row. The order matters here because the active class outlives a test.
class TestMSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    // Switches to the class with the given text as its current profile
    // (a null text: no current profile). The class left is saved first, so
    // the prepared file is what the switch finds.
    void switchWithCurrent(EDeviceClasses device_class, const QByteArray& current)
    {
        // Without this the switch would save the open document itself, and when device_class is
        // already the active one that would overwrite the prepared file. After an unload a further
        // save is skipped, as shutDownSavesOnce() checks.
        MSettings::instance()->unloadSettings();
        // The unload may just have written this very file, so it has to go even when nothing is
        // put in its place.
        QFile::remove(currentPath(device_class));
        // Null and empty differ here: QByteArray() leaves no file, QByteArray("") makes a file of
        // zero bytes. If the write fails, QVERIFY leaves this helper alone, so the switch is
        // skipped and the calling test goes on, already marked as failed.
        if (!current.isNull())
            QVERIFY(writeAll(currentPath(device_class), current));
        ZCore::AppConfigurator::instance()->loadPreset(device_class);
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(MLocalization::instance()->init());
        QVERIFY(MSettings::instance()->init());
    }

    void init()
    {
        // A new spy for each row makes count() cover the boxes of that row alone.
        _dialogs.reset(new TestSupport::DialogSpy());
        // The value -1 means that no class has been loaded yet, so there is nothing to unload. The
        // unload has to come before the reset: a document still open afterwards could be saved
        // into the fresh data directory and spoil the next test's start.
        if (ZCore::AppConfigurator::instance()->activeDeviceClass() != EDeviceClasses(-1))
            MSettings::instance()->unloadSettings();
        TestSupport::TestEnvironment::instance().resetAppData();
        QVERIFY(MSettings::instance()->init());
        // The loaded translation outlives a test and goes into the next profile that is saved.
        // Left at ru by the test before, it would turn up in profiles expected to hold en.
        MLocalization::instance()->loadDefaultLanguage();
    }

    void cleanup()
    {
        // Destroys the spy before init() makes the next one. The reset() there builds its argument
        // first, so two spies would otherwise exist at once.
        _dialogs.reset();
    }

    // Must stay first: the configurator has no active class only once.
    void firstStartWritesBothProfiles()
    {
        QCOMPARE(ZCore::AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses(-1));
        // MSettings::init() on its own makes no directory for a class; that comes with the first
        // loadPreset().
        QVERIFY(!QFileInfo::exists(MSettings::instance()->profilesRootPath() + "/DEFAULT"));
        // A spy counts from its construction on, so it has to be in place before the call that is
        // checked.
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);
        TestSupport::LogCapture log;

        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);

        QVERIFY(log.contains(QtWarningMsg, "MSettings >> given file is missing: " + currentPath()));
        for (const QString& path : {defaultPath(), currentPath()}) {
            const YAML::Node general = generalOf(path);
            QVERIFY2(general.IsMap(), qPrintable(path));
            QStringList keys;
            for (const auto& entry : general)
                keys << QString::fromStdString(entry.first.Scalar());
            // Comparing lists checks the order of the keys as well as their presence, and that
            // there is no fifth one.
            QCOMPARE(keys, (QStringList{"app_ver", "app_module", "language_NOTE", "language"}));
            QCOMPARE(text(general, "app_ver"), QStringLiteral("2.11.10"));
            QCOMPARE(text(general, "app_module"), QStringLiteral("DEFAULT"));
            QCOMPARE(text(general, "language_NOTE"), QString::fromLatin1(kNote));
            QCOMPARE(text(general, "language"), QStringLiteral("en"));
        }
        // The current profile starts as an exact copy of the default one, and other tests use this
        // equality to tell that a profile was replaced.
        QCOMPARE(readAll(currentPath()), readAll(defaultPath()));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(loadedLanguage(), QStringLiteral("en"));
        QVERIFY(MSettings::instance()->settings());
        QCOMPARE(MSettings::instance()->settings()->fileName(), currentPath());
        QVERIFY(keptFiles().isEmpty());
        QCOMPARE(_dialogs->count(), 0);
    }

    // The running version is spelled out in many places below, and the prepared profiles are
    // chosen around it: 2.6.208 and 2.7.293 are older, 2.12.0 and 2.13.0 newer. If it changes, the
    // literals have to be gone through with that order in mind.
    void versionTexts()
    {
        QCOMPARE(MSettings::appVersion().toString(), QStringLiteral("2.11.10"));
        // The version built against, as the start-up banner shows it.
        QCOMPARE(MSettings::qtBuildVersionText(), QStringLiteral(QT_VERSION_STR));
        // Splitting into lines makes contains() look for a whole line, so extra text on it fails
        // the check.
        QVERIFY(ZCore::UtilityModules::Generics::logAppInfo().split('\n').contains(
            "Qt version: " + MSettings::qtBuildVersionText()));
    }

    void switchSavesOldClassAndLoadsNewOne()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        // Changes the language in memory alone. No save is asked for, so finding ru in the DEFAULT
        // profile later proves that the switch itself saved it.
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        QVERIFY(writeAll(currentPath(EDeviceClasses::VNA_WBQ), profile("2.11.10", "VNA_WBQ", "en")));
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);

        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);

        // The class left keeps the state it had; the new one is restored.
        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("ru"));
        // Only the current profile was prepared for this class; its default one was written by the
        // switch.
        QCOMPARE(text(generalOf(defaultPath(EDeviceClasses::VNA_WBQ)), "app_module"), QStringLiteral("VNA_WBQ"));
        QCOMPARE(MSettings::instance()->settings()->fileName(), currentPath(EDeviceClasses::VNA_WBQ));
        QCOMPARE(loadedLanguage(), QStringLiteral("en"));
        QCOMPARE(restored.count(), 1);

        // Going back brings ru from the file saved on leaving, although en is the loaded language
        // at this moment.
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));
        QCOMPARE(restored.count(), 2);

        // Loading the active class again saves and reloads it.
        MLocalization::instance()->loadDefaultLanguage();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // The file held ru and the memory en. A reload without a save first would have brought ru
        // back.
        QCOMPARE(loadedLanguage(), QStringLiteral("en"));
        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("en"));
        QCOMPARE(restored.count(), 3);
        QVERIFY(keptFiles().isEmpty());
        QVERIFY(keptFiles(EDeviceClasses::VNA_WBQ).isEmpty());
    }

    // Versions compare part by part as numbers: 2.6.208 is older than 2.11.10 because 6 is less
    // than 11, although as text it would sort after it. The profile also has no app_module, which
    // the upgrade adds. Nothing of the user's is lost, so no backup is expected.
    void switchUpgradesOlderProfile()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, profile("2.6.208", nullptr, "ru"));

        // Rewritten in the running version's form and made current.
        const YAML::Node general = generalOf(currentPath());
        QCOMPARE(text(general, "app_ver"), QStringLiteral("2.11.10"));
        QCOMPARE(text(general, "app_module"), QStringLiteral("DEFAULT"));
        QCOMPARE(text(general, "language"), QStringLiteral("ru"));
        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));
        QVERIFY(keptFiles().isEmpty());
    }

    // What the class switch does with the current profile it finds.
    void currentProfileFallbacks_data()
    {
        // The columns give the text placed as the current profile, a part of the expected log
        // message, the kind of copy kept, whether the default profile took over, the language in
        // effect and the number of message boxes.
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("kept");   // "", ".bak" or ".broken-"
        QTest::addColumn<bool>("replaced");  // by a copy of default.yaml
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("boxes");

        QTest::newRow("missing file") << QByteArray() << "MSettings >> given file is missing: " << "" << true
                                      << "en" << 0;
        // A readable profile that belongs to another class is set aside as .bak and announced with
        // a box; its ru must not take effect.
        QTest::newRow("profile of another class")
            << profile("2.11.10", "KHM", "ru") << "you were trying to load settings of another app module"
            << ".bak" << true << "en" << 1;
        // Newer by the second part, 12 against 11. Unlike the row above, it is refused with a log
        // message and no box.
        QTest::newRow("newer version")
            << profile("2.12.0", "DEFAULT", "ru")
            << "it is not possible to upgrade settings from newer version of software using older software"
            << ".bak" << true << "en" << 0;
        // The same version with General alone is upgraded in switchUpgradesOlderProfile(); with
        // the Scan section added the transformation fails, and the profile is replaced with a box
        // shown.
        QTest::newRow("older profile of a device family")
            << profile("2.6.208", nullptr, "ru") + "Scan:\n  ref_resist_value: 75\n"
            << "transform failed for given settings object" << ".bak" << true << "en" << 1;
        // An empty text that is not null, so the file exists with zero bytes. It has no content
        // worth a copy, hence no kept file.
        QTest::newRow("empty file") << QByteArray("") << "settings file holds no document" << "" << true << "en"
                                    << 0;
        // The size is given because the data starts with a zero byte. Measured as a C string it
        // would have length 0, and the row would repeat the one for an empty file.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff{[\x01\x02:\n\t- ]]\xfe", 15)
                                        << "broken settings file kept as" << ".broken-" << true << "en" << 0;
        // Valid YAML, yet treated like garbage: without a map at the root the file is kept under a
        // .broken- name and not as .bak.
        QTest::newRow("scalar root") << QByteArray("just one line of text\n") << "instead of a map"
                                     << ".broken-" << true << "en" << 0;
        // The root is a map this time, so the file counts as a readable profile that is refused,
        // and it goes to .bak.
        QTest::newRow("General of wrong type") << QByteArray("General: [1, 2]\n") << "holds a sequence instead of a map"
                                               << ".bak" << true << "en" << 0;
        QTest::newRow("app_ver of wrong type")
            << QByteArray("General:\n  app_ver: [2, 11, 10]\n  app_module: DEFAULT\n  language: ru\n")
            << "could not find app ver in given settings object" << ".bak" << true << "en" << 0;
        // One unusable value does not condemn the profile: the file stays in use without a copy,
        // and just the language falls back to en.
        QTest::newRow("language of wrong type")
            << QByteArray("General:\n  app_ver: 2.11.10\n  app_module: DEFAULT\n  language: {ru: 1}\n")
            << "holds a map, not a text" << "" << false << "en" << 0;
        QTest::newRow("current version") << profile("2.11.10", "DEFAULT", "ru")
                                         << "already at target version" << "" << false << "ru" << 0;
    }
    void currentProfileFallbacks()
    {
        QFETCH(QByteArray, current);
        QFETCH(QString, logged);
        QFETCH(QString, kept);
        QFETCH(bool, replaced);
        QFETCH(QString, language);
        QFETCH(int, boxes);

        // Start from another class, so that the switch below is a real one.
        switchWithCurrent(EDeviceClasses::VNA_WBQ, QByteArray());
        // Made after the first switch, whose own restore would otherwise be counted too.
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);
        TestSupport::LogCapture log;

        switchWithCurrent(EDeviceClasses::DEFAULT, current);

        QVERIFY2(log.contains(logged), qPrintable(log.texts().join('\n')));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(_dialogs->count(), boxes);
        // Checks both directions: a replaced profile has to equal the default one, and a profile
        // that stays has to differ from it.
        QCOMPARE(readAll(currentPath()) == readAll(defaultPath()), replaced);
        QCOMPARE(loadedLanguage(), language);

        // A usable profile is open on the current file.
        ZSettings* settings = MSettings::instance()->settings();
        QVERIFY(settings);
        QCOMPARE(settings->fileName(), currentPath());
        ZSettings copy;
        QVERIFY(MSettings::instance()->copyCurrentTo(copy));
        copy.beginGroup("General");
        QCOMPARE(copy.value("app_ver", ""), QStringLiteral("2.11.10"));

        // Nothing the user had is gone without a copy.
        const QStringList files = keptFiles();
        if (kept.isEmpty()) {
            QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));
        } else {
            // Exactly one copy, with the bytes the user had: it must have been taken before
            // anything was rewritten. The name is matched by its start, since a .broken- name goes
            // on with a part that varies.
            QCOMPARE(files.size(), 1);
            QVERIFY2(files.first().startsWith("current.yaml" + kept), qPrintable(files.first()));
            QCOMPARE(readAll(QFileInfo(currentPath()).absolutePath() + "/" + files.first()), current);
            QVERIFY(log.contains(QtWarningMsg, "kept as: "));
        }
    }

    // The first refused profile takes the plain .bak name, so the second needs another one. The
    // two versions differ to show which copy holds which profile, and that the older backup was
    // not overwritten.
    void secondBackupGetsTimeStampedName()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, profile("2.12.0", "DEFAULT", "ru"));
        switchWithCurrent(EDeviceClasses::DEFAULT, profile("2.13.0", "DEFAULT", "ru"));

        const QStringList files = keptFiles();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0), QStringLiteral("current.yaml.bak"));
        QVERIFY2(QRegularExpression("^current\\.yaml\\.bak-\\d{8}-\\d{6}$").match(files.at(1)).hasMatch(),
                 qPrintable(files.at(1)));
        const QString dir = QFileInfo(currentPath()).absolutePath();
        QCOMPARE(readAll(dir + "/" + files.at(0)), profile("2.12.0", "DEFAULT", "ru"));
        QCOMPARE(readAll(dir + "/" + files.at(1)), profile("2.13.0", "DEFAULT", "ru"));
    }

    void unusableModuleDirIsReported()
    {
        // DEFAULT has to be active and open, so that there is a state to save when the switch to
        // KHM fails.
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        // A file where the class directory should be: nothing can be written.
        QVERIFY(writeAll(QFileInfo(currentPath(EDeviceClasses::KHM)).absolutePath(), "not a directory"));
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);
        TestSupport::LogCapture log;

        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);

        // The failure is reported at each stage: making the directory, writing the default
        // profile, and using the file as the current settings. The restore signal is still sent
        // once, so the components get their values.
        QVERIFY(log.contains(QtCriticalMsg, "MSettings >> failed to create dirs used to save profiles at: "));
        QVERIFY(log.contains(QtWarningMsg, "MSettings >> settings cannot be written to: " + defaultPath(EDeviceClasses::KHM)));
        QVERIFY(log.contains(QtWarningMsg, "given file cannot be used to setup current settings"));
        QCOMPARE(restored.count(), 1);
        // The state of the class left was saved before the switch.
        QCOMPARE(text(generalOf(currentPath()), "app_ver"), QStringLiteral("2.11.10"));

        // Clears the blocking file and goes back to a class whose directory works, so that the
        // unload in the next init() can write.
        QFile::remove(QFileInfo(currentPath(EDeviceClasses::KHM)).absolutePath());
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
    }

    void manualLoad_data()
    {
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("boxes");

        // Just the last suffix counts, so user.yaml.bak is refused by its name although its
        // content is a good profile.
        QTest::newRow("wrong suffix") << "user.yaml.bak" << profile("2.11.10", "DEFAULT", "ru")
                                      << "MSettings >> given file has wrong extension: " << false << 0;
        // Accepts the short suffix, and in capitals as well.
        QTest::newRow("upper-case YML") << "user.YML" << profile("2.11.10", "DEFAULT", "ru")
                                        << "MSettings >> loading settings from: " << true << 0;
        // A missing app_module is not taken for another class; the profile is loaded as one of the
        // active class.
        QTest::newRow("without app_module") << "user.yaml" << profile("2.11.10", nullptr, "ru")
                                            << "MSettings >> loading settings from: " << true << 0;
        QTest::newRow("another class") << "user.yaml" << profile("2.11.10", "VNA_WBQ", "ru")
                                       << "you were trying to load settings of another app module" << false << 1;
        QTest::newRow("newer version") << "user.yaml" << profile("2.12.0", "DEFAULT", "ru")
                                       << "it is not possible to upgrade settings from newer version" << false << 0;
        // On a class switch such a file would be set aside under a .broken- name. One chosen by
        // the user stays where it is.
        QTest::newRow("garbage") << "user.yaml" << QByteArray("[unclosed: {\n")
                                 << "broken settings file left as it is" << false << 0;
    }
    void manualLoad()
    {
        QFETCH(QString, file_name);
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        QFETCH(bool, loaded);
        QFETCH(int, boxes);

        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        // Taken after the switch, when current.yaml is the copy of the defaults. A refused load
        // has to leave exactly these bytes.
        const QByteArray current_before = readAll(currentPath());
        QTemporaryDir dir;
        const QString path = dir.filePath(file_name);
        QVERIFY(writeAll(path, content));
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);
        TestSupport::LogCapture log;

        MSettings::instance()->loadSettingsFileManually(path);

        QVERIFY2(log.contains(logged), qPrintable(log.texts().join('\n')));
        QCOMPARE(_dialogs->count(), boxes);
        QCOMPARE(restored.count(), loaded ? 1 : 0);
        QCOMPARE(loadedLanguage(), loaded ? QStringLiteral("ru") : QStringLiteral("en"));
        if (loaded) {
            // The chosen file may have been rewritten in the application's form during the load,
            // so it is read again here and not compared with content.
            QCOMPARE(readAll(currentPath()), readAll(path));
        } else {
            QCOMPARE(readAll(currentPath()), current_before);
            QCOMPARE(readAll(path), content);
        }
        QCOMPARE(MSettings::instance()->settings()->fileName(), currentPath());
        QVERIFY(keptFiles().isEmpty());
        // The user's file is never moved or renamed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file_name});
    }

    // The upgrade goes into the file the user chose, and the current profile then gets the same
    // bytes. Reading General from path and not from currentPath() is what shows this.
    void manualLoadUpgradesFileInPlace()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QTemporaryDir dir;
        const QString path = dir.filePath("old.yaml");
        QVERIFY(writeAll(path, profile("2.7.293", nullptr, "ru")));

        MSettings::instance()->loadSettingsFileManually(path);

        const YAML::Node general = generalOf(path);
        QCOMPARE(text(general, "app_ver"), QStringLiteral("2.11.10"));
        QCOMPARE(text(general, "app_module"), QStringLiteral("DEFAULT"));
        QCOMPARE(readAll(currentPath()), readAll(path));
        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));
    }

    // A profile is parsed once when it is loaded: the document read becomes
    // the current one. One that is not in the form written here (an older
    // version, or written by hand) is written back first, and that text is
    // read back to check it: one parse more. content: none for a profile
    // the application saved.
    void loadParsesTheProfileOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("parses");
        QTest::newRow("saved by the application") << QByteArray() << 1;
        QTest::newRow("older version") << profile("2.7.293", nullptr, "ru") << 2;
        QTest::newRow("written by hand") << profile("2.11.10", "DEFAULT", "ru") << 2;
    }
    void loadParsesTheProfileOnce()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, parses);
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        // A null content asks for a profile in the application's own form. It is made here by
        // saving with ru loaded and reading the result; the return to the default language then
        // ensures that ru can come back only through the load.
        const bool saved = content.isNull();
        if (saved) {
            QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
            MSettings::instance()->requestImmediateSave();
            content = readAll(currentPath());
            MLocalization::instance()->loadDefaultLanguage();
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("user.yaml");
        QVERIFY(writeAll(path, content));

        // The counter covers all parses so far, so the difference from this value is what one load
        // costs.
        const quint64 start = ZSettings::parseCount();
        MSettings::instance()->loadSettingsFileManually(path);
        QCOMPARE(int(ZSettings::parseCount() - start), parses);

        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));
        QCOMPARE(MSettings::instance()->settings()->fileName(), currentPath());
        QCOMPARE(readAll(currentPath()), readAll(path));
        // Only a profile in another form is written back.
        QCOMPARE(readAll(path) == content, saved);
        ZSettings copy;
        QVERIFY(MSettings::instance()->copyCurrentTo(copy));
        copy.beginGroup("General");
        QCOMPARE(copy.value("app_ver", ""), QStringLiteral("2.11.10"));
        QCOMPARE(copy.value("language", ""), QStringLiteral("ru"));
    }

    // A missing file is not handled like a refused one: manualLoad() expects the current profile
    // to survive a refusal, while here the defaults replace it. The profile starts with ru so that
    // it differs from them.
    void manualLoadOfMissingFileKeepsCurrent()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, profile("2.11.10", "DEFAULT", "ru"));
        const QByteArray current_before = readAll(currentPath());
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);
        TestSupport::LogCapture log;

        MSettings::instance()->loadSettingsFileManually(QDir::tempPath() + "/no-such-dir-here/user.yaml");

        // Falls back to the defaults, with the profile it replaced kept.
        QVERIFY(log.contains(QtWarningMsg, "MSettings >> given file is missing: "));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(readAll(currentPath()), readAll(defaultPath()));
        QCOMPARE(keptFiles(), QStringList{"current.yaml.bak"});
        QCOMPARE(readAll(currentPath() + ".bak"), current_before);
    }

    void manualLoadOfProfileFilesIsRefused_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("default") << false;
    }
    // The service's own two files are not accepted as a source: a modal box names the path and no
    // restore takes place.
    void manualLoadOfProfileFilesIsRefused()
    {
        QFETCH(bool, current);
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        const QString path = current ? currentPath() : defaultPath();
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);

        MSettings::instance()->loadSettingsFileManually(path);

        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text, "given file cannot be loaded manually: " + path);
        QVERIFY(_dialogs->last().modal);
        QCOMPARE(restored.count(), 0);
    }

    void manualLoadOfCurrentByAnotherSpellingKeepsIt()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, profile("2.11.10", "DEFAULT", "ru"));
        // The same file under a different text, so the check for the profile's own path may not
        // recognise it. Whichever way it is handled, the content must survive being loaded onto
        // itself, and no backup may appear.
        const QString alias = QFileInfo(currentPath()).absolutePath() + "/../DEFAULT/current.yaml";

        MSettings::instance()->loadSettingsFileManually(alias);

        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("ru"));
        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));
        QVERIFY(keptFiles().isEmpty());
    }

    // The language is changed in memory just before the export, without a save. Finding ru in both
    // files, with equal bytes, shows that an export first saves the current profile and then
    // writes the same text to the target.
    void exportWritesTheSavedState()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        QTemporaryDir dir;
        const QString path = dir.filePath("export.yaml");
        // Any remains of this older text would break the comparison of bytes at the end.
        QVERIFY(writeAll(path, "a longer file that was here before and must be replaced whole\n"));

        QVERIFY(MSettings::instance()->saveSettingsToFile(path));

        QCOMPARE(text(generalOf(path), "language"), QStringLiteral("ru"));
        QCOMPARE(text(generalOf(path), "app_ver"), QStringLiteral("2.11.10"));
        QCOMPARE(readAll(path), readAll(currentPath()));
    }

    void exportOverProfileFilesIsRefused_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("shown");
        QTest::newRow("current") << true
                                 << "you were trying to rewrite 'current' preset, which is forbidden.\n"
                                    "Please, try again and choose different name of the file.";
        QTest::newRow("default") << false
                                 << "you were trying to rewrite 'default' preset, which is forbidden.\n"
                                    "Please, try again and choose different name of the file.";
    }
    void exportOverProfileFilesIsRefused()
    {
        QFETCH(bool, current);
        QFETCH(QString, shown);
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        const QString path = current ? currentPath() : defaultPath();
        const QByteArray before = readAll(path);

        // Another letter case names the same profile.
        QVERIFY(!MSettings::instance()->saveSettingsToFile(path.left(path.size() - 4) + "YAML"));

        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text, shown);
        QCOMPARE(readAll(path), before);
    }

    void failedExportKeepsTheFileThere_data()
    {
        QTest::addColumn<bool>("profile_unwritable");
        QTest::addColumn<QString>("logged");
        QTest::newRow("profile cannot be written") << true << "current settings cannot be written, so they are not exported to";
        QTest::newRow("target cannot be written") << false << "settings cannot be exported to";
    }
    // An export can fail at two points, and the file already at the target must survive both: the
    // profile is saved first, then the target is written.
    void failedExportKeepsTheFileThere()
    {
        QFETCH(bool, profile_unwritable);
        QFETCH(QString, logged);
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QTemporaryDir dir;
        QString path = dir.filePath("export.yaml");
        const QByteArray before("keep: me\n");
        QVERIFY(writeAll(path, before));
        const QString module_dir = QFileInfo(currentPath()).absolutePath();
        if (profile_unwritable) {
            // Puts a plain file where the class directory was, so the profile cannot be written
            // while the target still could be. The real directory waits under another name.
            QVERIFY(QDir().rename(module_dir, module_dir + ".away"));
            QVERIFY(writeAll(module_dir, "not a directory"));
        } else {
            path = dir.filePath("export.yaml/inside.yaml"); // below a file
        }
        TestSupport::LogCapture log;

        QVERIFY(!MSettings::instance()->saveSettingsToFile(path));

        QVERIFY2(log.contains(QtWarningMsg, logged), qPrintable(log.texts().join('\n')));
        // Checks the file that was there before. In the second row path points below it, so path
        // itself cannot be read.
        QCOMPARE(readAll(dir.filePath("export.yaml")), before);
        if (profile_unwritable) {
            // Puts the class directory back, since the unload in the next init() writes into it.
            QFile::remove(module_dir);
            QVERIFY(QDir().rename(module_dir + ".away", module_dir));
        }
    }

    // On a disk that fills up, an export of a profile small enough to sit in
    // the file's buffer until the file is completed neither reports success
    // nor replaces anything: the profile it exports is written first and
    // fails the same way, and both files stay as they were.
    void exportOnAFullDiskKeepsBothFiles()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        MSettings::instance()->requestImmediateSave();
        const QByteArray current = readAll(currentPath());
        // Guards the test's own premise: the child gets half this size as its limit, so a 129-byte
        // profile would allow 64 bytes. The profile must be clearly larger than what can be
        // written.
        QVERIFY(current.size() > 128);
        QTemporaryDir dir;
        const QString path = dir.filePath("export.yaml");
        const QByteArray before("keep: me\n");
        QVERIFY(writeAll(path, before));

        const TestSupport::FileSizeLimitedChild::TResult child =
            TestSupport::FileSizeLimitedChild::run(current.size() / 2, [path] {
                // The messages arise in the child process, so they are captured there and passed
                // back as bytes after a first line that holds the verdict.
                TestSupport::LogCapture log;
                const bool exported = MSettings::instance()->saveSettingsToFile(path);
                return QByteArray(exported ? "exported\n" : "refused\n") + log.texts().join('\n').toUtf8();
            });

        QVERIFY(child.ended);
        QVERIFY2(child.output.startsWith("refused\n"), child.output.constData());
        QVERIFY2(child.output.contains("ZSettings >> failed to write settings file: " + currentPath().toUtf8()),
                 child.output.constData());
        QCOMPARE(readAll(path), before);
        QCOMPARE(readAll(currentPath()), current);
        // Hidden files are listed too, so that a temporary file left behind by the failed export
        // would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export.yaml"});
    }

    // The profile cannot be kept aside (every backup name is taken, or there
    // is no default profile to put in its place), so it stays where it is.
    void refusedProfileLeftInPlaceIsNeverWritten_data()
    {
        QTest::addColumn<bool>("names_taken");
        QTest::newRow("no backup name left") << true;
        QTest::newRow("no default profile") << false;
    }
    void refusedProfileLeftInPlaceIsNeverWritten()
    {
        QFETCH(bool, names_taken);
        // Another class is active while the DEFAULT profile is prepared, so no save of an open
        // document can overwrite it. The ru loaded next makes the later fall back to en visible.
        switchWithCurrent(EDeviceClasses::VNA_WBQ, QByteArray());
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        const QByteArray refused = profile("2.12.0", "DEFAULT", "ru");
        QVERIFY(writeAll(currentPath(), refused));
        if (names_taken) {
            // Any second the switch below can fall into, with room for a
            // loaded machine; empty files made by the system call directly,
            // since tens of thousands are needed.
            QVERIFY(writeAll(currentPath() + ".bak", "taken"));
            const QDateTime now = QDateTime::currentDateTime();
            // Covers 41 seconds, from one before now to 39 after it. Each has the plain stamp and
            // the suffixes -2 to -999, which makes 999 names a second and 40959 files in all.
            for (int s = -1; s < 40; ++s) {
                const QString stem = currentPath() + ".bak-" + now.addSecs(s).toString("yyyyMMdd-hhmmss");
                QVERIFY(createEmpty(stem));
                for (int n = 2; n < 1000; ++n)
                    QVERIFY(createEmpty(QStringLiteral("%1-%2").arg(stem, QString::number(n))));
            }
            // The names reach 39 seconds past now. Stopping at 30 leaves about nine covered
            // seconds for the switch below; a later one could find a free name and the row would
            // test nothing.
            QVERIFY2(QDateTime::currentDateTime() < now.addSecs(30), "the machine is too slow for this row");
        } else {
            // A directory under the name default.yaml keeps the default profile from being
            // written, so there is nothing to replace the refused one with.
            QFile::remove(defaultPath());
            QVERIFY(QDir().mkpath(defaultPath()));
        }
        TestSupport::LogCapture log;

        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Either message is accepted, because the two rows fail at different steps of the same
        // replacement.
        QVERIFY2(log.contains(QtWarningMsg, "MSettings >> given file cannot be copied as current settings")
                     || log.contains(QtWarningMsg, "MSettings >> given file cannot be used to setup current settings"),
                 qPrintable(log.texts().join('\n')));

        // Every later use of the settings goes on without writing it.
        ZSettings* settings = MSettings::instance()->settings();
        QVERIFY(settings);
        // An empty file name cuts the open document off from the refused profile: settings can be
        // read and set, but a save has no file to go to.
        QVERIFY(settings->fileName().isEmpty());
        QVERIFY(log.contains(QtWarningMsg, "nothing is saved to them in this run: " + currentPath()));
        MSettings::instance()->requestImmediateRestore();
        QCOMPARE(loadedLanguage(), QStringLiteral("en")); // the defaults, not the refused profile
        MSettings::instance()->requestImmediateSave();
        QCOMPARE(readAll(currentPath()), refused);
        // Leaving the class, coming back and shutting down are further moments at which a profile
        // is normally saved, so the bytes are checked after them too.
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        QCOMPARE(readAll(currentPath()), refused);
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        MSettings::instance()->shutDown();
        QCOMPARE(readAll(currentPath()), refused);

        // Once it can be kept, it is replaced as usual.
        if (names_taken)
            QVERIFY(QFile::remove(currentPath() + ".bak"));
        else
            QVERIFY(QDir(defaultPath()).removeRecursively());
        // With the obstacle gone, the same switch goes the usual way: the refused profile is kept
        // as .bak and the defaults become current.
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QCOMPARE(MSettings::instance()->settings()->fileName(), currentPath());
        QCOMPARE(readAll(currentPath()), readAll(defaultPath()));
        QCOMPARE(readAll(currentPath() + ".bak"), refused);
    }

    void shutDownWritesAndClosesTheProfile()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        QSignalSpy saved(MSettings::instance(), &MSettings::signalSaveCurrentSettings);

        MSettings::instance()->shutDown();

        QCOMPARE(saved.count(), 1);
        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("ru"));
        ZSettings copy;
        QVERIFY(!MSettings::instance()->copyCurrentTo(copy)); // closed

        // After an unload, only a document opened since is written.
        QVERIFY(MSettings::instance()->settings());
        MSettings::instance()->unloadSettings();
        // This opens a document after the unload, and en is set in it directly while the loaded
        // language is still ru.
        MSettings::instance()->settings()->beginGroup("General");
        MSettings::instance()->settings()->setValue("language", "en");
        MSettings::instance()->settings()->endGroup();
        MSettings::instance()->shutDown();
        // The signals come from the first shutDown() and from unloadSettings(). The last
        // shutDown() writes the document without asking the components to save; otherwise the
        // language in use, ru, would have replaced en.
        QCOMPARE(saved.count(), 2);
        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("en"));
        QVERIFY(!MSettings::instance()->copyCurrentTo(copy));
    }

    void shutDownSavesOnce()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        QSignalSpy saved(MSettings::instance(), &MSettings::signalSaveCurrentSettings);
        TestSupport::LogCapture log;

        // The unload does the one save, with its signal. The request that follows finds the
        // settings unloaded and must neither signal nor write again.
        MSettings::instance()->unloadSettings();
        MSettings::instance()->requestImmediateSave();

        QCOMPARE(saved.count(), 1);
        QVERIFY(log.contains("MSettings >> requestImmediateSave skipped (already unloaded)"));
        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("ru"));
    }

    // What every component restores from is the open document itself, not a
    // copy of it: a profile far larger than the application writes costs a
    // restore what the components read of it, not its size each.
    void restoreReadsTheOpenDocument()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        ZSettings* settings = MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup("Charts");
        settings->beginWriteArray("Marks");
        for (unsigned i = 0; i < 100; ++i) {
            settings->setArrayIndex(i);
            settings->setValue("freq", quint64(i));
        }
        // Closes both the array and the Charts group, so the document is back at its root when the
        // handler below opens Charts again.
        settings->endAllGroups();
        // Gets one entry for each restore that the handler completes. The final comparison with a
        // single true therefore fails also when the handler did not run, ran twice or got no
        // document.
        QList<bool> shared;
        const QMetaObject::Connection reading =
            connect(MSettings::instance(), &MSettings::signalRestoreCurrentSettings, this, [&shared, settings] {
                ZSettings reader;
                if (!MSettings::instance()->copyCurrentTo(reader))
                    return;
                // Both objects have to stand in the same group before their nodes are compared.
                // The open document is then moved back out of it, as the restore goes on using it.
                reader.beginGroup("Charts");
                settings->beginGroup("Charts");
                shared << (reader.value("Marks").size() == 100 && reader.sharesCurrentNodeWith(*settings));
                settings->endGroup();
            });
        MSettings::instance()->requestImmediateRestore();
        // The handler refers to the local list, which is gone once this test returns, while the
        // settings object goes on sending the signal in later tests.
        disconnect(reading);
        QCOMPARE(shared, QList<bool>{true});
    }

    void immediateRestoreAndSave()
    {
        switchWithCurrent(EDeviceClasses::DEFAULT, QByteArray());
        QSignalSpy restored(MSettings::instance(), &MSettings::signalRestoreCurrentSettings);
        QSignalSpy saved(MSettings::instance(), &MSettings::signalSaveCurrentSettings);

        // The restore has to come before ru is loaded: afterwards it would bring back the en of
        // the profile, and the save would have nothing new to show.
        MSettings::instance()->requestImmediateRestore();
        QVERIFY(MLocalization::instance()->loadLanguage(MLocalization::instance()->translationFilePath("ru")));
        MSettings::instance()->requestImmediateSave();

        QCOMPARE(restored.count(), 1);
        QCOMPARE(saved.count(), 1);
        // Written at once, with the document left open.
        QCOMPARE(text(generalOf(currentPath()), "language"), QStringLiteral("ru"));
        QCOMPARE(MSettings::instance()->settings()->fileName(), currentPath());
    }
};

TESSALY_TEST_CLASS(TestMSettings)
#include "tst_MSettings.moc"
