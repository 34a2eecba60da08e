#pragma once

#include "core/common/IInitializable.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace ZCore {

// The user-interface language: installs one of the compiled catalogues
// embedded under ":/translation", refills the translation registry and keeps
// the chosen language in the "General" section of the current profile.
class MLocalization : public QObject,
                      public TSingleton<MLocalization>,
                      public IInitializable,
                      public ISettingsRestorable {
    Q_OBJECT
    friend class TSingleton<MLocalization>;

public:
    ~MLocalization() override;

    QString tag() const override;
    // Finds the catalogues and follows the profile signals of MSettings.
    bool init() override;

    // ":/translation/quenlin_<code>.qm".
    QString translationFilePath(const QString& code) const;
    // The code between the catalogue prefix and ".qm"; empty for an empty
    // path or one without the prefix.
    QString languageFromFilePath(const QString& path) const;
    // Full paths of the embedded catalogues, sorted by name.
    QStringList availableTranslationFiles() const;
    // The language's own name as the catalogue at path gives it; empty when
    // it cannot be loaded.
    QString languageDisplayName(const QString& path) const;

    // Installs the catalogue at path; true when it is installed.
    bool loadLanguage(const QString& path);
    bool loadDefaultLanguage();

    // The catalogues found by init().
    QStringList translationFiles() const;
    // The installed catalogue; empty before the first successful load.
    QString loadedFilePath() const;

signals:
    void signalLoadedLang();

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

private:
    MLocalization();

    const QString _translations_dir = QStringLiteral(":/translation");
    const QString _file_prefix = QStringLiteral("quenlin_");
    const QString _default_language = QStringLiteral("en");
    QStringList _translation_files;
    QString _loaded_file_path;
    // The missing translation file the last restore told of.
    QString _missing_restored;
    std::unique_ptr<QTranslator> _translator;
};

} // namespace ZCore
