/*
 * Exercises the language manager: finding the catalogues, mapping paths to codes and names,
 * installing a catalogue, and carrying the language to and from the open profile. The slots run in
 * the order of their declaration and depend on it: the first needs a process without a profile,
 * and the second initialises the manager and opens the profile that later tests use. The installed
 * language lives in singletons and survives from test to test, so tests that depend on it load a
 * known one first. Restores and saves are requested from MSettings and reach the manager from
 * there. A DialogSpy made for each test counts the message boxes.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/stm/ZSettings.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using ZCore::MLocalization;
using ZCore::MSettings;
using ZCore::ZSettings;
using ZCore::LM::TranslateRegistry;

namespace {

// The leading ":/" marks Qt resource paths, so these catalogues are compiled into the program and
// need no files on disk.
const QString kEn = QStringLiteral(":/translation/quenlin_en.qm");
const QString kRu = QStringLiteral(":/translation/quenlin_ru.qm");

QString loadedLanguage()
{
    MLocalization* localization = MLocalization::instance();
    return localization->languageFromFilePath(localization->loadedFilePath());
}

// Sets "General" / language of the open profile; a null text removes it,
// an empty one writes a map instead of a text.
void setProfileLanguage(const QString& code)
{
    ZSettings* settings = MSettings::instance()->settings();
    // On failure QVERIFY returns from this helper only. The calling test is marked as failed but
    // runs on, so its later checks may fail as well.
    QVERIFY(settings);
    settings->beginGroup("General");
    // Removed first in every case, because an earlier call may have left a text or a map under
    // this key and the two must not mix.
    settings->remove("language");
    // The null check has to come before the empty check, since a null QString is empty too. The
    // branch has no body because the key is already removed.
    if (code.isNull()) {
    } else if (code.isEmpty()) {
        settings->beginGroup("language");
        settings->setValue("code", "ru");
        settings->endGroup();
    } else {
        settings->setValue("language", code);
    }
    settings->endGroup();
}

} // namespace

class TestMLocalization : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

private slots:
    void init()
    {
        // The new spy is built before reset drops an old one. Since cleanup has emptied the
        // pointer by then, two spies never overlap and each test counts its boxes from zero.
        _dialogs.reset(new TestSupport::DialogSpy());
    }

    void cleanup()
    {
        _dialogs.reset();
    }

    // Must stay first: no device class, so no profile, is set up yet.
    void withoutProfileNothingIsWritten()
    {
        QCOMPARE(ZCore::AppConfigurator::instance()->activeDeviceClass(), ZData::EDeviceClasses(-1));
        QVERIFY(MLocalization::instance()->loadedFilePath().isEmpty());
        // Installing the default language works before init() and without a profile; only the
        // three settings calls below need one.
        QVERIFY(MLocalization::instance()->loadDefaultLanguage());
        TestSupport::LogCapture log;

        // Without a profile each of these must log and return. The two that write report a
        // critical message, while the restore only warns.
        MLocalization::instance()->generateDefaultSettings();
        MLocalization::instance()->saveSettings();
        MLocalization::instance()->restoreSettings();

        QVERIFY(log.contains(QtCriticalMsg, "MLocalization >> default settings cannot be written"));
        QVERIFY(log.contains(QtCriticalMsg, "MLocalization >> settings cannot be written"));
        QVERIFY(log.contains(QtWarningMsg, "MLocalization >> no settings loaded"));
    }

    void initFindsTheCatalogues()
    {
        TestSupport::LogCapture log;
        QVERIFY(MLocalization::instance()->init());
        // The whole list is compared, so a further debug line from init() would fail the test.
        QCOMPARE(log.texts(QtDebugMsg), QStringList{"MLocalization >> ZCore::MLocalization::init.."});
        QCOMPARE(MLocalization::instance()->translationFiles(), (QStringList{kEn, kRu}));
        QCOMPARE(MLocalization::instance()->tag(), QStringLiteral("MLocalization"));

        // The profile the other tests use.
        TestSupport::ensureServicesInitialized();
        TestSupport::TestEnvironment::instance().resetAppData();
        QVERIFY(MSettings::instance()->init());
        // Comes last, after the services, the emptied data directory and MSettings are ready. From
        // here on settings() gives a profile, which setProfileLanguage relies on.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        QVERIFY(MSettings::instance()->settings());
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        QTest::newRow("russian") << kRu << "ru";
        QTest::newRow("english") << kEn << "en";
        QTest::newRow("empty") << "" << "";
        // Only the file name counts, not the folder, and the file need not be among the known
        // catalogues.
        QTest::newRow("other folder") << "/tmp/x/quenlin_de.qm" << "de";
        QTest::newRow("no prefix") << "/tmp/x/german.qm" << "";
    }
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, code);
        QCOMPARE(MLocalization::instance()->languageFromFilePath(path), code);
        // The way back from code to path is checked for the resource rows only. A code carries no
        // folder, so "de" could not lead back to the path under /tmp.
        if (!code.isEmpty() && path.startsWith(':'))
            QCOMPARE(MLocalization::instance()->translationFilePath(code), path);
    }

    void displayNames()
    {
        QCOMPARE(MLocalization::instance()->languageDisplayName(kEn), QStringLiteral("English"));
        QCOMPARE(MLocalization::instance()->languageDisplayName(kRu), QString::fromUtf8("Русский"));
        QCOMPARE(MLocalization::instance()->languageDisplayName(":/translation/quenlin_de.qm"), QString());
    }

    void switchingLanguageRefillsTheRegistry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("megahertz");
        QTest::addColumn<QString>("hertz");
        QTest::newRow("russian") << kRu << QString::fromUtf8("МГц") << QString::fromUtf8("Гц");
        QTest::newRow("english") << kEn << "MHz" << "Hz";
    }
    void switchingLanguageRefillsTheRegistry()
    {
        QFETCH(QString, path);
        QFETCH(QString, megahertz);
        QFETCH(QString, hertz);
        // Start from the other language, so that each row really switches.
        QVERIFY(MLocalization::instance()->loadLanguage(path == kRu ? kEn : kRu));
        QString seen_by_listener;
        QSignalSpy loaded(MLocalization::instance(), &MLocalization::signalLoadedLang);
        // Sender and receiver share a thread, so the lambda runs inside loadLanguage and sees the
        // registry just as a listener would. It writes to a local by reference, hence the
        // disconnect right after the load.
        const QMetaObject::Connection connection =
            connect(MLocalization::instance(), &MLocalization::signalLoadedLang, this,
                    [&] { seen_by_listener = TranslateRegistry::instance()->text(TranslateRegistry::UNITS_MEGA_HERTZ); });

        QVERIFY(MLocalization::instance()->loadLanguage(path));
        disconnect(connection);

        // The load of the other language came before the spy was made, so it is not counted.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(seen_by_listener, megahertz); // refilled before the signal
        // Asks by number as well, which pins the megahertz text to id 24; reordering the
        // registry's ids would fail here.
        QCOMPARE(TranslateRegistry::instance()->text(24), megahertz);
        QCOMPARE(TranslateRegistry::instance()->text(TranslateRegistry::UNITS_HERTZ), hertz);
        QCOMPARE(MLocalization::instance()->loadedFilePath(), path);
        // qtTrId asks the installed translator, not the registry, so this shows that both were
        // switched.
        QCOMPARE(qtTrId("ql_tr_language"), MLocalization::instance()->languageDisplayName(path));
    }

    void unusableCataloguesKeepTheLanguage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");   // text of the non-modal box
        QTest::addColumn<QString>("logged");
        QTest::newRow("empty path") << "" << "" << "MLocalization >> tried to load language using empty path";
        // Texts of the installed (Russian) catalogue, which stays installed.
        QTest::newRow("missing catalogue") << ":/translation/quenlin_de.qm"
                                           << QString::fromUtf8("отсутствует файл перевода для языка: de")
                                           << QString::fromUtf8("MLocalization >> отсутствует файл перевода для языка: de");
        // "broken" is a marker. The test replaces it with a file it writes to its own temporary
        // directory, whose path is not known when this table is built.
        QTest::newRow("broken catalogue") << "broken" << ""
                                          << "MLocalization >> target tr-file cannot be loaded: ";
    }
    void unusableCataloguesKeepTheLanguage()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        if (path == "broken") {
            path = dir.filePath("quenlin_xx.qm");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file exists but cannot be loaded as a catalogue, unlike the missing one. It is
            // closed at the end of this block, so the content is on disk before the load is tried.
            file.write("this is not a compiled catalogue");
        }
        QVERIFY(MLocalization::instance()->loadLanguage(kRu));
        QSignalSpy loaded(MLocalization::instance(), &MLocalization::signalLoadedLang);
        TestSupport::LogCapture log;

        QVERIFY(!MLocalization::instance()->loadLanguage(path));

        QVERIFY2(log.contains(QtWarningMsg, logged), qPrintable(log.texts().join('\n')));
        // An empty text in the table means that no box may open. Only the missing catalogue shows
        // one; the other two cases are just logged.
        QCOMPARE(_dialogs->count(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            QCOMPARE(_dialogs->last().text, shown);
            QVERIFY(!_dialogs->last().modal);
        }
        // The signal, path, registry and translator must all be as before. A load that gave up the
        // old catalogue before the new one had proved usable would fail here.
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(MLocalization::instance()->loadedFilePath(), kRu);
        QCOMPARE(TranslateRegistry::instance()->text(TranslateRegistry::UNITS_MEGA_HERTZ), QString::fromUtf8("МГц"));
        QCOMPARE(qtTrId("ql_tr_language"), QString::fromUtf8("Русский"));
    }

    void restoreInstallsTheProfileLanguage_data()
    {
        QTest::addColumn<QString>("profile_language"); // null: no key
        QTest::addColumn<QString>("installed");
        QTest::newRow("ru") << "ru" << "ru";
        QTest::newRow("en") << "en" << "en";
        // A missing key and a value that is not a text both fall back to English, whereas a text
        // without a catalogue keeps the current language.
        QTest::newRow("no language key") << QString() << "en";
        QTest::newRow("not a text") << "" << "en";
    }
    void restoreInstallsTheProfileLanguage()
    {
        QFETCH(QString, profile_language);
        QFETCH(QString, installed);
        // Starts from the language that is not expected, so that a restore which did nothing could
        // not pass.
        QVERIFY(MLocalization::instance()->loadLanguage(installed == "ru" ? kEn : kRu));
        setProfileLanguage(profile_language);
        QSignalSpy loaded(MLocalization::instance(), &MLocalization::signalLoadedLang);

        // Through the profile manager's signal, as on every class switch.
        MSettings::instance()->requestImmediateRestore();

        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loadedLanguage(), installed);
        QCOMPARE(TranslateRegistry::instance()->text(TranslateRegistry::UNITS_HERTZ),
                 installed == "ru" ? QString::fromUtf8("Гц") : QStringLiteral("Hz"));
    }

    void restoreOfUnknownLanguageWarns()
    {
        QVERIFY(MLocalization::instance()->loadLanguage(kRu));
        setProfileLanguage("de");

        MSettings::instance()->requestImmediateRestore();

        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text, QString::fromUtf8("отсутствует файл перевода для языка: de"));
        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));
    }

    // The profile is restored twice at every start: its missing language is
    // told once, and again only after a restore that found its file.
    void repeatedRestoreOfUnknownLanguageWarnsOnce()
    {
        QVERIFY(MLocalization::instance()->loadLanguage(kRu));
        // A different code from the test before, whose missing "de" has already been told and
        // might be kept quiet here.
        setProfileLanguage("fr");
        MSettings::instance()->requestImmediateRestore();
        MSettings::instance()->requestImmediateRestore();
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(loadedLanguage(), QStringLiteral("ru"));

        setProfileLanguage("en");
        MSettings::instance()->requestImmediateRestore();
        QCOMPARE(loadedLanguage(), QStringLiteral("en"));
        setProfileLanguage("fr");
        MSettings::instance()->requestImmediateRestore();
        // The boxes add up as follows: the first "fr" opens one, the second none, "en" none but it
        // ends the silence, and the last "fr" opens another.
        QCOMPARE(_dialogs->count(), 2);
    }

    void saveWritesTheInstalledLanguage()
    {
        QVERIFY(MLocalization::instance()->loadLanguage(kRu));
        // The profile deliberately disagrees with the installed language, so the save has to
        // replace "en" with "ru".
        setProfileLanguage("en");

        MSettings::instance()->requestImmediateSave();

        ZSettings copy;
        // Reading from a copy leaves the open profile and its current group untouched.
        QVERIFY(MSettings::instance()->copyCurrentTo(copy));
        copy.beginGroup("General");
        QCOMPARE(copy.value("language", ""), QStringLiteral("ru"));
        // The note names "ru" before "en", the reverse of the order in translationFiles().
        QCOMPARE(copy.value("language_NOTE", ""),
                 QStringLiteral("application currently supports following languages: ru, en"));
    }
};

TESSALY_TEST_CLASS(TestMLocalization)
#include "tst_MLocalization.moc"
