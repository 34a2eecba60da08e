/*
 * Switches the interface language at run time and carries the choice through the settings profile.
 * A language code is turned into a resource path, loadLanguage turns the path into an installed
 * translator, and the path it remembers is turned back into a code when the profile is saved. The
 * profile signals reach the settings slots only after init has connected them. A load that fails
 * at any step leaves the installed language and the remembered path as they were.
 */
#include "MLocalization.h"

#include "core/managers/MSettings.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/stm/ZSettings.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTranslator>

namespace ZCore {

namespace {

// The writers and restoreSettings share this group and key; after a rename, a profile saved
// earlier would yield the default language.
const QString kGeneral = QStringLiteral("General");
const QString kLanguage = QStringLiteral("language");
const QString kLanguageNote = QStringLiteral("language_NOTE");
const QString kLanguageNoteText = QStringLiteral("application currently supports following languages: ru, en");

} // namespace

MLocalization::MLocalization() {}

MLocalization::~MLocalization() {}

QString MLocalization::tag() const
{
    static const QString the_tag = QStringLiteral("MLocalization");
    return the_tag;
}

bool MLocalization::init()
{
    qDebug().noquote() << tag() << ">> ZCore::MLocalization::init..";
    // A snapshot for translationFiles(); loadLanguage checks the file itself and does not consult
    // this list.
    _translation_files = availableTranslationFiles();

    MSettings* settings = MSettings::instance();
    // Unique connections keep a repeated init() from running each settings slot twice per signal.
    connect(settings, &MSettings::signalGenerateDefaultSettings, this, &MLocalization::generateDefaultSettings,
            Qt::UniqueConnection);
    connect(settings, &MSettings::signalSaveCurrentSettings, this, &MLocalization::saveSettings,
            Qt::UniqueConnection);
    connect(settings, &MSettings::signalRestoreCurrentSettings, this, &MLocalization::restoreSettings,
            Qt::UniqueConnection);
    return true;
}

QString MLocalization::translationFilePath(const QString& code) const
{
    // The three-argument arg() fills all places in one pass, so a code from the profile that
    // itself contains "%1" is not expanded again.
    return QStringLiteral("%1/%2%3.qm").arg(_translations_dir, _file_prefix, code);
}

QString MLocalization::languageFromFilePath(const QString& path) const
{
    // For ":/translation/quenlin_en.qm" the prefix is found at 14, the code starts at 22 and ".qm"
    // at 24, so two characters, "en", are taken. Without ".qm" the length -1 takes the rest of the
    // path.
    const int prefix = path.indexOf(_file_prefix);
    if (path.isEmpty() || prefix < 0)
        return QString();
    const int start = prefix + _file_prefix.size();
    const int end = path.indexOf(QLatin1String(".qm"), start);
    return path.mid(start, end < 0 ? -1 : end - start);
}

QStringList MLocalization::availableTranslationFiles() const
{
    QStringList files;
    const QFileInfoList entries = QDir(_translations_dir)
                                      .entryInfoList(QStringList{_file_prefix + QStringLiteral("*.qm")},
                                                     QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries)
        files << entry.absoluteFilePath();
    // An empty result is only logged; init() still succeeds.
    if (files.isEmpty())
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_tr_files_lost");
    return files;
}

QString MLocalization::languageDisplayName(const QString& path) const
{
    // This translator is never installed, so asking for a name leaves the current language alone.
    QTranslator translator;
    if (!translator.load(path))
        return QString();
    // The null context matches catalogues keyed by id, which is also how qtTrId looks texts up.
    return translator.translate(nullptr, "ql_tr_language");
}

bool MLocalization::loadLanguage(const QString& path)
{
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> tried to load language using empty path";
        return false;
    }
    if (!UtilityModules::Path::isFile(path)) {
        UtilityModules::Dialogs::warningNonModal(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_missing_translation_file")
                                                 + languageFromFilePath(path));
        return false;
    }

    // Loaded aside first: a catalogue that fails to load must not take the
    // installed language away and leave bare ids on screen.
    std::unique_ptr<QTranslator> translator(new QTranslator());
    if (!translator->load(path)) {
        qWarning().noquote() << tag() << ">> target tr-file cannot be loaded: " + path;
        return false;
    }
    // Must come before the assignment below, which destroys the old translator. On the first load
    // there is none to remove.
    if (_translator)
        QCoreApplication::removeTranslator(_translator.get());
    _translator = std::move(translator);
    _loaded_file_path = path;
    QCoreApplication::installTranslator(_translator.get());
    // The path and the translator are already in place here, so slots that react to the refill or
    // the signal read the new language.
    LM::TranslateRegistry::instance()->slotRetranslate();
    emit signalLoadedLang();
    return true;
}

bool MLocalization::loadDefaultLanguage()
{
    return loadLanguage(translationFilePath(_default_language));
}

QStringList MLocalization::translationFiles() const
{
    return _translation_files;
}

QString MLocalization::loadedFilePath() const
{
    return _loaded_file_path;
}

void MLocalization::generateDefaultSettings()
{
    qDebug().noquote() << tag() << ">> ZCore::MLocalization::generateDefaultSettings..";
    ZSettings* settings = MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    settings->beginGroup(kGeneral);
    // The note is an ordinary key for people who open the profile; restoreSettings does not read
    // it.
    settings->setValue(kLanguageNote, kLanguageNoteText);
    settings->setValue(kLanguage, _default_language);
    settings->endGroup();
}

void MLocalization::saveSettings()
{
    qDebug().noquote() << tag() << ">> ZCore::MLocalization::saveSettings..";
    ZSettings* settings = MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_cant_write_settings");
        return;
    }
    settings->beginGroup(kGeneral);
    settings->setValue(kLanguageNote, kLanguageNoteText);
    // Derived from the catalogue that really loaded, so a language that was asked for but failed
    // is not what gets saved.
    settings->setValue(kLanguage, languageFromFilePath(_loaded_file_path));
    settings->endGroup();
}

void MLocalization::restoreSettings()
{
    qDebug().noquote() << tag() << ">> ZCore::MLocalization::restoreSettings..";
    // Reading from a local copy keeps the group opened below off the settings object the writers
    // use.
    ZSettings settings;
    if (!MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    settings.beginGroup(kGeneral);
    const QString code = settings.value(kLanguage, _default_language);
    settings.endGroup();
    const QString path = translationFilePath(code);
    // The profile is restored twice at the start: a language it names
    // without a file is told once, not at every restore.
    const bool missing = !UtilityModules::Path::isFile(path);
    if (missing && path == _missing_restored) {
        qWarning().noquote() << tag() << ">> still no translation file for language: " + code;
        return;
    }
    // An existing file clears the record, so the same gap is told again later. Restoring xx, xx,
    // en, xx with no file for xx gives a warning, a log line only, a load, and a warning again.
    _missing_restored = missing ? path : QString();
    loadLanguage(path);
}

} // namespace ZCore
