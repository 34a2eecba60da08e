#include "MSettings.h"

#include "core/common/AppVersions.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/SafeWrite.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/abstract/ASSettingsUpgrader.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace ZCore {

namespace Path = UtilityModules::Path;
namespace Dialogs = UtilityModules::Dialogs;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kAppVer = QStringLiteral("app_ver");
const QString kAppModule = QStringLiteral("app_module");

} // namespace

MSettings::MSettings() {}

MSettings::~MSettings()
{
    // Destroyed with the other statics, after the YAML library's own may be
    // gone, so the emitter can no longer be trusted: shutDown has written
    // the session's state, and what is still open here is dropped.
    closeSettings(false);
}

QString MSettings::tag() const
{
    static const QString the_tag = QStringLiteral("MSettings");
    return the_tag;
}

bool MSettings::init()
{
    qDebug().noquote() << tag() << ">> ZCore::MSettings::init..";
    _profiles_root = QString(Constants::FMT_DIR_NAME)
                         .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), _profiles_dir_name);

    qDebug().noquote() << tag() << ">> ZCore::MSettings::initDirs..";
    if (!Path::createDir(_profiles_root, QStringLiteral("PROFILES_ROOT_DIR"))) {
        qWarning().noquote() << tag() << ">> failed to create dir used to store profiles at: " + _profiles_root;
        return false;
    }

    // Unique: a second init must not make every switch run twice.
    AppConfigurator* configurator = AppConfigurator::instance();
    connect(configurator, &AppConfigurator::signalChangingPreset, this, &MSettings::slotAppChangingPreset,
            Qt::UniqueConnection);
    connect(configurator, &AppConfigurator::signalPostChangedPreset, this, &MSettings::slotAppPostChangedPreset,
            Qt::UniqueConnection);
    connect(this, &MSettings::signalSaveCurrentSettings, this, &MSettings::saveSettings, Qt::UniqueConnection);
    return true;
}

ZSettings* MSettings::settings()
{
    if (!_settings)
        openSettingsFile(_current_profile);
    return _settings;
}

bool MSettings::copyCurrentTo(ZSettings& target) const
{
    if (!_settings)
        return false;
    _settings->shareInto(target);
    return true;
}

void MSettings::restoreCurrent()
{
    emit signalRestoreCurrentSettings();
    emit signalRestoredCurrentSettings();
}

void MSettings::requestImmediateRestore()
{
    if (!_settings && !openSettingsFile(_current_profile))
        return;
    qInfo().noquote() << tag() << ">> requestImmediateRestore() emitting signalRestoreCurrentSettings";
    restoreCurrent();
}

void MSettings::requestImmediateSave()
{
    if (_unloaded) {
        qInfo().noquote() << tag() << ">> requestImmediateSave skipped (already unloaded)";
        return;
    }
    if (!_settings && !openSettingsFile(_current_profile))
        return;
    qInfo().noquote() << tag() << ">> requestImmediateSave() emitting signalSaveCurrentSettings";
    emit signalSaveCurrentSettings();
    if (_settings && !_settings->flush())
        qWarning().noquote() << tag() << ">> current settings cannot be written to: " + _settings->fileName();
}

void MSettings::shutDown()
{
    qInfo().noquote() << tag() << ">> shutting down..";
    requestImmediateSave();
    // Written just above, unless the profile was unloaded before; then only
    // a document opened since is still to be written.
    closeSettings(_unloaded);
}

void MSettings::unloadSettings()
{
    Z_ASSERT_PTR(_settings);
    qInfo().noquote() << tag() << ">> unloading current settings..";
    if (_unloaded) {
        qInfo().noquote() << tag() << ">> unloadSettings skipped (already unloaded once)";
        return;
    }
    emit signalSaveCurrentSettings();
    if (_settings) {
        // A refused profile that stayed in place keeps what it holds.
        if (!_refused_in_place.contains(_current_profile))
            _settings->setFileName(_current_profile);
        closeSettings(true);
        _unloaded = true;
    }
}

void MSettings::loadSettingsFileManually(const QString& path)
{
    if (path == _current_profile || path == _default_profile) {
        Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_settings_cant_load_manually") + path);
        return;
    }
    loadSettingsFile(path, false);
}

bool MSettings::saveSettingsToFile(const QString& path)
{
    if (path.compare(_current_profile, Qt::CaseInsensitive) == 0) {
        Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_settings_cant_rewrite_current"));
        return false;
    }
    if (path.compare(_default_profile, Qt::CaseInsensitive) == 0) {
        Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_settings_cant_rewrite_default"));
        return false;
    }

    qInfo().noquote() << tag() << ">> saving user settings to: " + path;
    emit signalSaveCurrentSettings();
    // What is exported is the profile on disk: it must hold what was just
    // saved, or the user would get a stale copy.
    if (_settings && !_settings->flush()) {
        qWarning().noquote() << tag() << ">> current settings cannot be written, so they are not exported to: " + path;
        return false;
    }

    QFile source(_current_profile);
    QByteArray data;
    if (source.open(QIODevice::ReadOnly))
        data = source.readAll();
    if (data.isEmpty()) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> current settings cannot be read from: %1 (%2), so they are not exported to: %3")
                                    .arg(_current_profile,
                                         source.error() == QFileDevice::NoError ? QStringLiteral("empty file")
                                                                                : source.errorString(),
                                         path);
        return false;
    }
    // Replaced in one step: a failed export leaves the file that was there.
    QString error;
    if (!UtilityModules::SafeWrite::writeWhole(path, data, error)) {
        qWarning().noquote() << tag() << QStringLiteral(">> settings cannot be exported to: %1 (%2)").arg(path, error);
        return false;
    }
    return true;
}

const TVersion& MSettings::appVersion()
{
    return AppVersions::appVersion();
}

QString MSettings::qtBuildVersionText()
{
    return AppVersions::qtBuildVersionText();
}

QString MSettings::profilesRootPath() const
{
    return _profiles_root;
}

QString MSettings::moduleDirPath() const
{
    return _module_dir;
}

QString MSettings::defaultProfilePath() const
{
    return _default_profile;
}

QString MSettings::currentProfilePath() const
{
    return _current_profile;
}

QString MSettings::currentProfilePathOf(ZData::EDeviceClasses device_class) const
{
    const QString module_dir =
        QString(Constants::FMT_DIR_NAME).arg(_profiles_root, EnumPrinter<ZData::EDeviceClasses>::toString(device_class));
    return QString(Constants::FMT_DIR_NAME_EXT).arg(module_dir, _current_profile_name, _profile_ext);
}

void MSettings::generateDefaultSettings() {}

void MSettings::saveSettings()
{
    qDebug().noquote() << tag() << ">> ZCore::MSettings::saveSettings..";
    if (!Z_ASSERT_PTR(_settings))
        return;
    _settings->beginGroup(kGeneral);
    _settings->setValue(kAppVer, appVersion().toString());
    _settings->endGroup();
}

void MSettings::restoreSettings() {}

void MSettings::slotAppChangingPreset()
{
    if (AppConfigurator::instance()->activeDeviceClass() != ZData::EDeviceClasses(-1))
        unloadSettings();
}

void MSettings::slotAppPostChangedPreset()
{
    qInfo().noquote() << tag() << ">> init for the new module: " + activeClassCode();
    initModulePaths();
    _unloaded = false;
    initModuleDirs();
    initModuleFiles();
}

QString MSettings::activeClassCode() const
{
    return EnumPrinter<ZData::EDeviceClasses>::toString(AppConfigurator::instance()->activeDeviceClass());
}

void MSettings::initModulePaths()
{
    qDebug().noquote() << tag() << ">> ZCore::MSettings::initModulePaths..";
    _module_dir = QString(Constants::FMT_DIR_NAME).arg(_profiles_root, activeClassCode());
    _default_profile = QString(Constants::FMT_DIR_NAME_EXT).arg(_module_dir, _default_profile_name, _profile_ext);
    _current_profile = currentProfilePathOf(AppConfigurator::instance()->activeDeviceClass());
}

void MSettings::initModuleDirs()
{
    qDebug().noquote() << tag() << ">> ZCore::MSettings::initModuleDirs..";
    if (!Path::createDir(_module_dir, QStringLiteral("PROFILES_DIR")))
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_settings_cant_create_dirs").arg(_module_dir);
}

void MSettings::initModuleFiles()
{
    qDebug().noquote() << tag() << ">> ZCore::MSettings::initModuleFiles..";
    initModuleDefaultProfile();
    qWarning().noquote() << tag() << ">> trying to load current settings..";
    loadSettingsFile(_current_profile, true);
}

void MSettings::initModuleDefaultProfile()
{
    qDebug().noquote() << tag() << ">> ZCore::MSettings::initModuleDefaultProfile..";
    closeSettings(true);

    _settings = new ZSettings();
    _settings->setFileName(_default_profile);
    qInfo().noquote() << tag() << ">> generating default settings..";
    _settings->beginGroup(kGeneral);
    _settings->setValue(kAppVer, appVersion().toString());
    _settings->setValue(kAppModule, activeClassCode());
    _settings->endGroup();
    emit signalGenerateDefaultSettings();
    // A failed write keeps the previous default.yaml (written in one step).
    closeSettings(true);
}

void MSettings::loadSettingsFile(const QString& path, bool own_file)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!suffix.contains(QLatin1String("yaml")) && !suffix.contains(QLatin1String("yml"))) {
        qWarning().noquote() << tag() << ">> given file has wrong extension: " + path;
        return;
    }
    if (!Path::isFile(path)) {
        qWarning().noquote() << tag() << ">> given file is missing: " + path;
        restoreDefaults();
        return;
    }

    std::unique_ptr<ZSettings> loaded(
        new ZSettings(path, own_file ? ZSettings::BrokenFile::SetAside : ZSettings::BrokenFile::KeepInPlace));
    qDebug().noquote() << tag() << ">> checking app module of given settings file: " + path;
    if (loaded->fileName().isEmpty()) {
        // Not even read (the document logged why); treated like a refused
        // profile rather than an empty one that would be saved over it.
        qWarning().noquote() << tag() << ">> given file cannot be read: " + path;
        dropRefused(loaded.release(), own_file);
        return;
    }

    loaded->beginGroup(kGeneral);
    const QString module = loaded->value(kAppModule, "");
    const QString active_module = activeClassCode();
    if (!module.isEmpty() && module != active_module) {
        Dialogs::warning(tag() + QStringLiteral(" >> ")
                         + qtTrId("ql_err_load_settings_file_module_mismatch").arg(active_module, module));
        dropRefused(loaded.release(), own_file);
        return;
    }
    loaded->endGroup();

    qWarning().noquote() << tag() << ">> trying to upgrade given settings file: " + path;
    if (!upgrade(loaded.get())) {
        dropRefused(loaded.release(), own_file);
        return;
    }
    // A profile read in the form written here is left as it is (it reads
    // back the same: it was just read from that text); any other is written
    // back, upgraded and in that form, and refused when that text would not
    // read back the same.
    if (!loaded->isInWrittenForm() && !loaded->flush()) {
        // Copying the file now would make the old content current.
        qWarning().noquote() << tag() << ">> upgraded settings cannot be written back to: " + path;
        dropRefused(loaded.release(), own_file);
        return;
    }
    loaded->endAllGroups();
    loaded->unbindFile();
    // Taken now, so no longer refused.
    _refused_in_place.remove(path);

    qInfo().noquote() << tag() << ">> loading settings from: " + path;
    // The document read becomes the current one: a large profile is parsed
    // once, not read again from the copy just made.
    if (copyToCurrent(path)) {
        closeSettings(false);
        loaded->setFileName(_current_profile);
        _settings = loaded.release();
    }
    qInfo().noquote() << tag() << ">> restoring current settings..";
    restoreCurrent();
}

bool MSettings::upgrade(ZSettings* settings) const
{
    AppConfigPreset* preset = AppConfigurator::instance()->activePreset();
    if (!Z_ASSERT_PTR(preset))
        return false;
    Abstract::ASSettingsUpgrader* upgrader = preset->settingsUpgrader();
    if (!Z_ASSERT_PTR(upgrader))
        return false;
    return upgrader->upgrade(settings, appVersion());
}

void MSettings::dropRefused(ZSettings* settings, bool own_file)
{
    settings->unbindFile();
    delete settings;
    if (!_settings)
        restoreDefaults(own_file);
}

ZSettings* MSettings::openSettingsFile(const QString& path)
{
    closeSettings(false);
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> no settings profile is set up yet";
        return nullptr;
    }
    if (path != _current_profile && path != _default_profile) {
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_settings_custom_files_not_allowed").arg(path);
        return nullptr;
    }
    if (_refused_in_place.contains(path)) {
        // The refused profile stays as it is: the run goes on with the
        // defaults, saved nowhere.
        qWarning().noquote() << tag()
                             << ">> refused settings could not be kept aside, so nothing is saved to them in this run: "
                                    + path;
        _settings = new ZSettings(_default_profile);
        _settings->unbindFile();
        return _settings;
    }
    _settings = new ZSettings(path);
    return _settings;
}

bool MSettings::replaceCurrentWith(const QString& path, bool keep_previous)
{
    if (!copyToCurrent(path, keep_previous))
        return false;
    openSettingsFile(_current_profile);
    return true;
}

bool MSettings::copyToCurrent(const QString& path, bool keep_previous)
{
    if (!Path::isFile(path)) {
        qWarning().noquote() << tag() << ">> given file cannot be used to setup current settings: " + path;
        return false;
    }
    if (path != _current_profile) {
        // Read first and replace in one step: the current profile is never
        // left half-written, empty or missing, even when the given path
        // names the current file itself by another spelling.
        QFile source(path);
        QByteArray data;
        if (source.open(QIODevice::ReadOnly))
            data = source.readAll();
        QString error;
        // A refused profile left in place is replaced only once it is kept.
        const bool keep = keep_previous || _refused_in_place.contains(_current_profile);
        if (data.isEmpty()) {
            error = source.error() == QFileDevice::NoError ? QStringLiteral("empty file") : source.errorString();
        } else if (keep && !keepAside(_current_profile)) {
            error = QStringLiteral("the previous file cannot be kept");
        } else {
            _refused_in_place.remove(_current_profile);
            UtilityModules::SafeWrite::writeWhole(_current_profile, data, error);
        }
        if (!error.isEmpty()) {
            qWarning().noquote() << tag() << ">> given file cannot be copied as current settings: " + path;
            qWarning().noquote() << tag() << QStringLiteral(">> reason: %1").arg(error);
            return false;
        }
    }
    return true;
}

void MSettings::restoreDefaults(bool current_refused)
{
    qInfo().noquote() << tag() << ">> copying current settings from default..";
    // The current profile replaced here was refused or is missing; what is
    // there may hold everything the user set, so it is kept beside.
    if (!replaceCurrentWith(_default_profile, true) && current_refused && Path::isFile(_current_profile))
        _refused_in_place.insert(_current_profile);
    qInfo().noquote() << tag() << ">> restoring current settings..";
    restoreCurrent();
}

bool MSettings::keepAside(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return true;

    QString kept = path + QStringLiteral(".bak");
    if (QFileInfo::exists(kept)) {
        const QString stem = kept + QLatin1Char('-')
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        kept = stem;
        for (int n = 2; QFileInfo::exists(kept) && n < 1000; ++n)
            kept = QStringLiteral("%1-%2").arg(stem, QString::number(n));
    }
    // A rename also keeps a file that cannot be read.
    if (QFileInfo::exists(kept) || !QFile::rename(path, kept)) {
        qWarning().noquote() << tag()
                             << ">> previous settings cannot be kept aside, so they are not replaced: " + path;
        return false;
    }
    qWarning().noquote() << tag() << QStringLiteral(">> previous settings %1 kept as: %2").arg(path, kept);
    return true;
}

void MSettings::closeSettings(bool write)
{
    if (!_settings)
        return;
    if (write && !_settings->flush())
        qWarning().noquote() << tag() << ">> settings cannot be written to: " + _settings->fileName();
    // Written (or refused) above; the destructor must not write again.
    _settings->unbindFile();
    delete _settings;
    _settings = nullptr;
}

} // namespace ZCore
