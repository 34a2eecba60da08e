#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/IInitializable.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"
#include "core/common/TVersion.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace ZCore {

class ZSettings;

// Settings profiles of the device classes: <AppData>/profiles/<CLASS>/ holds
// "default.yaml", regenerated from the components' defaults whenever the
// class becomes active, and "current.yaml", the user's state. Components
// answer the three signals: they write into settings() when defaults are
// generated or the state is saved, and read a document of their own
// (copyCurrentTo) when the state is restored.
class MSettings : public QObject,
                  public TSingleton<MSettings>,
                  public IInitializable,
                  public ISettingsRestorable {
    Q_OBJECT
    friend class TSingleton<MSettings>;

public:
    ~MSettings() override;

    QString tag() const override;
    // Creates the profiles root and follows the device-class switches of
    // the application configurator.
    bool init() override;

    // The current document, opened from the current profile when none is
    // open; null when there is no profile to open. Writers check it.
    ZSettings* settings();
    // Gives target (an empty, unbound document) the open document to read,
    // without copying it (ZSettings::shareInto): what either writes later
    // stays its own. False when no document is open.
    bool copyCurrentTo(ZSettings& target) const;

    void requestImmediateRestore();
    void requestImmediateSave();
    // The one shut-down path: saves every component into the current profile
    // and closes it. Run by the application when its event loop ends
    // (aboutToQuit), while every component still stands.
    void shutDown();
    // Saves every component into the current profile and closes it.
    void unloadSettings();
    // Loads a profile chosen by the user into the active device class.
    void loadSettingsFileManually(const QString& path);
    // Exports the current profile; false when refused or not written.
    bool saveSettingsToFile(const QString& path);

    static const TVersion& appVersion();
    static QString qtBuildVersionText();

    QString profilesRootPath() const;
    QString moduleDirPath() const;
    QString defaultProfilePath() const;
    QString currentProfilePath() const;
    // Where the current profile of a device class lies, loaded or not.
    QString currentProfilePathOf(ZData::EDeviceClasses device_class) const;
    // Extension of every profile file, without the dot.
    QString profileExtension() const { return _profile_ext; }

signals:
    void signalGenerateDefaultSettings();
    void signalSaveCurrentSettings();
    void signalRestoreCurrentSettings();
    // Every receiver of signalRestoreCurrentSettings has restored: what
    // needs the whole state (a box of one restore runs the event loop
    // before the later ones) follows this.
    void signalRestoredCurrentSettings();

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    void slotAppChangingPreset();
    void slotAppPostChangedPreset();

private:
    MSettings();

    // Emits the restore request, then its end.
    void restoreCurrent();

    QString activeClassCode() const;
    void initModulePaths();
    void initModuleDirs();
    void initModuleFiles();
    void initModuleDefaultProfile();
    // own_file: the class's own profile, which is set aside when it does not
    // parse; a file the user chose is never moved.
    void loadSettingsFile(const QString& path, bool own_file);
    bool upgrade(ZSettings* settings) const;
    void dropRefused(ZSettings* settings, bool own_file);
    ZSettings* openSettingsFile(const QString& path);
    // Makes the file at path the current profile and opens it.
    bool replaceCurrentWith(const QString& path, bool keep_previous = false);
    // Copies the file at path over the current profile (unless it is that
    // file), keeping the previous one aside when asked or refused.
    bool copyToCurrent(const QString& path, bool keep_previous = false);
    void restoreDefaults(bool current_refused = false);
    bool keepAside(const QString& path) const;
    void closeSettings(bool write);

    const QString _profiles_dir_name = QStringLiteral("profiles");
    const QString _profile_ext = QStringLiteral("yaml");
    const QString _default_profile_name = QStringLiteral("default");
    const QString _current_profile_name = QStringLiteral("current");
    QString _profiles_root;
    QString _module_dir;
    QString _default_profile;
    QString _current_profile;
    ZSettings* _settings = nullptr;
    bool _unloaded = false;
    // Current profiles refused in this run that could not be kept aside:
    // never written again in this run.
    QSet<QString> _refused_in_place;
};

} // namespace ZCore
