/*
 * Takes an update from manifest to running installer. init() prepares paths and dialogs and starts
 * the manifest fetch; the later steps run from the fetchers' signals. The manifest moves from a
 * raw buffer through parsed settings to the entry of one channel, which checkUpdate() judges. A
 * matching file already at the installer path skips the download, and both routes meet in
 * executeAppInstaller(), which hashes the file again before the runner gets it. Dialogs and
 * fetchers are held by QPointer, because a parent or a post routine may delete them first.
 */
#include "AppUpdater.h"

#include "app/TLaunchOptions.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TServerHost.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/HashCheck.h"
#include "core/common/modules/Path.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/sm/NetworkFileFetcher.h"
#include "core/managers/stm/ZSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <cmath>

namespace ZApp {
namespace Updater {

namespace {

using ZCore::UtilityModules::Path::isFile;

constexpr int PROGRESS_MAX = 100;

// Without a close button, so the user cannot cancel the step it shows.
void dropCloseButton(QWidget* widget)
{
    // CustomizeWindowHint turns off the default title bar hints, without which clearing the close
    // hint may have no effect. setWindowFlags() also hides a visible widget, so this belongs
    // before the widget is shown.
    widget->setWindowFlags((widget->windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
}

} // namespace

// The platform's runner is in place from the start, so calling setInstallerRunner() is optional.
AppUpdater::AppUpdater() : _runner(platformRunner()) {}

AppUpdater::~AppUpdater()
{
    delete _manifest_raw_data;
    delete _manifest_data;
    delete _update_info;
    // Dialogs without a window to die with go while the application exists.
    if (QCoreApplication::instance()) {
        // A dialog with a parent is left for that parent to delete. If it is already gone, the
        // QPointer reads null.
        if (_progress_dialog && !_progress_dialog->parent())
            delete _progress_dialog;
        if (_executing_app_installer_msg && !_executing_app_installer_msg->parent())
            delete _executing_app_installer_msg;
        delete _manifest_fetcher;
        delete _installer_fetcher;
    }
}

void AppUpdater::endFetchersAtExit()
{
    // Searches the children instead of using the two fetcher members, because releaseFetcher()
    // clears those while the object still waits for its deferred deletion.
    qDeleteAll(instance()->findChildren<ZData::SM::NetworkFileFetcher*>(QString(), Qt::FindDirectChildrenOnly));
}

QString AppUpdater::tag() const
{
    static const QString the_tag = QStringLiteral("AppUpdater");
    return the_tag;
}

void AppUpdater::setLaunchOptions(const TLaunchOptions* launch_options)
{
    // Just the pointer is kept, so the record must live as long as init() or manifestUrl() may be
    // called.
    _launch_options = launch_options;
}

void AppUpdater::setDialogParent(QWidget* parent)
{
    // Existing dialogs keep their old parent until initResources() runs again; the question in
    // checkUpdate() uses the new one at once.
    _dialog_parent = parent;
}

QProgressDialog* AppUpdater::progressDialog() const
{
    return _progress_dialog;
}

void AppUpdater::setInstallerRunner(InstallerRunner runner)
{
    // After this, _runner is empty only where the platform has no runner, which
    // executeAppInstaller() tests before the call.
    _runner = runner ? std::move(runner) : platformRunner();
}

AppUpdater::InstallerRunner AppUpdater::platformRunner()
{
#ifdef Q_OS_WIN
    return [](const QString& program, const QStringList& arguments) {
        // Started detached, the installer outlives this application, which closes its windows
        // right after a successful start.
        return QProcess::startDetached(program, arguments);
    };
#else
    return {};
#endif
}

QString AppUpdater::manifestUrl() const
{
    // Full certificate checks over https; plain http only when asked for.
    const bool force_http = _launch_options && _launch_options->force_http;
    // The two-argument arg() fills both marks in one pass, so a percent sign in the host text is
    // not taken for another mark. Without launch options the scheme is https.
    return QStringLiteral("%1://%2/tessaly/manifest_v1.yaml")
        .arg(force_http ? QStringLiteral("http") : QStringLiteral("https"), ZCore::TServerHost::host());
}

QString AppUpdater::installerPath() const
{
    return _installer_path;
}

EUpdateChannel AppUpdater::channel() const
{
    return _channel;
}

const TUpdateInfo* AppUpdater::updateInfo() const
{
    // Callers must not keep this pointer: init() and selectChannelInfo() delete the entry behind
    // it.
    return _update_info;
}

bool AppUpdater::init()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::init..";
    // Deleted at once rather than released, so no signal from an earlier run can reach the slots,
    // and no old fetcher is left when fetchManifest() replaces the buffer it was given.
    delete _manifest_fetcher;
    delete _installer_fetcher;
    delete _update_info;
    _update_info = nullptr;

    _channel = EUpdateChannel::RELEASE;
    if (!Z_ASSERT_PTR(_launch_options)) {
        // Goes on with the defaults: release channel over https.
    } else if (_launch_options->use_dev_updates) {
        _channel = EUpdateChannel::DEV;
    }
    initPaths();
    initResources();
    // Comes after initResources(), which may have just built new dialogs that still have no texts.
    slotRetranslate();
    // UniqueConnection keeps a repeated init() from connecting the slot twice.
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &AppUpdater::slotRetranslate, Qt::UniqueConnection);
    // Fetchers (released ones too, whose deferred deletion no loop may run)
    // end with their network threads while the application object stands.
    qRemovePostRoutine(&AppUpdater::endFetchersAtExit);
    // Removed and then added again, so that repeated calls of init() leave a single registration.
    qAddPostRoutine(&AppUpdater::endFetchersAtExit);
    fetchManifest();
    // True says nothing about the manifest: a failed download is logged by its slot and does not
    // change this result.
    return true;
}

void AppUpdater::initPaths()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::initPaths..";
    const QString temp_dir = ZCore::UtilityModules::Path::appTempDirPath();
    ZCore::UtilityModules::Path::createDir(temp_dir, QStringLiteral("tmp"));
    // The file name carries no version, so a copy left at this path may belong to another release.
    // Its hash decides whether it can be used.
    _installer_path = QString(ZCore::Constants::FMT_DIR_NAME).arg(temp_dir, QLatin1String(INSTALLER_FILE_NAME));
}

void AppUpdater::initResources()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::initResources..";
    // A dialog built for another parent is deleted here. Its QPointer then reads null, and the
    // blocks below build a new one under the current parent.
    if (_progress_dialog && _progress_dialog->parentWidget() != _dialog_parent)
        delete _progress_dialog;
    if (_executing_app_installer_msg && _executing_app_installer_msg->parentWidget() != _dialog_parent)
        delete _executing_app_installer_msg;

    if (!_progress_dialog) {
        _progress_dialog = new QProgressDialog(_dialog_parent);
        _progress_dialog->setCancelButton(nullptr);
        // With both flags on, reaching 100 resets the dialog, and the reset hides it.
        _progress_dialog->setAutoClose(true);
        _progress_dialog->setAutoReset(true);
        _progress_dialog->setRange(0, PROGRESS_MAX);
        dropCloseButton(_progress_dialog);
        // A new QProgressDialog starts a timer that would show it by itself after its minimum
        // duration. cancel() stops that timer and keeps the dialog hidden until a download opens
        // it.
        _progress_dialog->cancel();
        connect(_progress_dialog, &QProgressDialog::canceled, this, &AppUpdater::slotCancelDownloadingAppInstaller);
    }
    if (!_executing_app_installer_msg) {
        _executing_app_installer_msg = new QMessageBox(_dialog_parent);
        // Setting this explicitly also stops QMessageBox from adding an OK button of its own. The
        // user has no button to dismiss the notice, so the code must hide it.
        _executing_app_installer_msg->setStandardButtons(QMessageBox::NoButton);
        _executing_app_installer_msg->setTextFormat(Qt::PlainText);
        _executing_app_installer_msg->setIcon(QMessageBox::Information);
        dropCloseButton(_executing_app_installer_msg);
        _executing_app_installer_msg->hide();
    }
}

void AppUpdater::slotRetranslate()
{
    // Either dialog may be gone, deleted together with its parent window, when a language change
    // calls this.
    if (_progress_dialog) {
        _progress_dialog->setWindowTitle(qtTrId("ql_window_title"));
        _progress_dialog->setLabelText(qtTrId("ql_appupdater_dl_app_installer_text"));
    }
    if (_executing_app_installer_msg) {
        _executing_app_installer_msg->setWindowTitle(qtTrId("ql_appupdater_exec_app_installer_title"));
        _executing_app_installer_msg->setText(qtTrId("ql_appupdater_exec_app_installer_text"));
    }
}

void AppUpdater::releaseFetcher(QPointer<ZData::SM::NetworkFileFetcher>& fetcher)
{
    // Deletion is deferred because the slots call this while the fetcher is still emitting its
    // signal; a plain delete would destroy the sender under its own call. Clearing the pointer
    // makes the fetcher count as gone at once.
    if (fetcher)
        fetcher->deleteLater();
    fetcher.clear();
}

// ---------------------------------------------------------------- manifest

void AppUpdater::fetchManifest()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::fetchManifest..";
    _manifest_fetcher = new ZData::SM::NetworkFileFetcher(this);
    _manifest_fetcher->setUseTimeout(true);
    _manifest_fetcher->setMaxSize(MAX_MANIFEST_SIZE);
    // Both outcomes are connected before fetch(), so even an immediate failure reaches its slot.
    connect(_manifest_fetcher, &ZData::SM::NetworkFileFetcher::signalFailed, this,
            &AppUpdater::slotFailedToDownloadManifest);
    connect(_manifest_fetcher, &ZData::SM::NetworkFileFetcher::signalFinished, this,
            &AppUpdater::slotFinishedDownloadingManifest);
    delete _manifest_raw_data;
    // The updater owns the buffer. It must stay alive while the fetcher fills it, and
    // updateManifestData() reads it afterwards.
    _manifest_raw_data = new QBuffer;
    const QString url = manifestUrl();
    qInfo().noquote() << tag() << ">> trying to download manifest: " + url;
    _manifest_fetcher->fetch(url, _manifest_raw_data);
}

void AppUpdater::slotFailedToDownloadManifest()
{
    qWarning().noquote() << tag() << ">> failed to download manifest";
    // After init() _update_info is still null at this point, so nothing is offered.
    releaseFetcher(_manifest_fetcher);
}

void AppUpdater::slotFinishedDownloadingManifest()
{
    releaseFetcher(_manifest_fetcher);
    qInfo().noquote() << tag() << ">> downloaded new manifest";
    // The order matters: this call turns the buffer into _manifest_data, the next picks
    // _update_info from it, and the last one judges that entry.
    updateManifestData();
    selectChannelInfo(_channel);
    checkUpdate();
}

void AppUpdater::updateManifestData()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::updateManifestData..";
    // Without a buffer the settings parsed earlier stay as they are.
    if (!Z_ASSERT_PTR(_manifest_raw_data))
        return;
    delete _manifest_data;
    qInfo().noquote() << tag() << ">> Updating manifest data..";
    _manifest_data = new ZCore::ZSettings;
    _manifest_data->loadFromRaw(QString::fromUtf8(_manifest_raw_data->data()).toStdString());
}

void AppUpdater::selectChannelInfo(EUpdateChannel channel)
{
    // A value above 2 is refused before anything changes, so the former channel and its entry stay
    // selected.
    if (int(channel) > 2) {
        Z_ASSERT(false);
        return;
    }
    const QString channel_name = ZCore::EnumPrinter<EUpdateChannel>::toString(channel);
    if (!Z_ASSERT_PTR(_manifest_data))
        return;
    delete _update_info;
    // Works on the manifest kept in memory, so another channel can be selected without a new
    // download. _channel follows once the entry is built, which keeps the two in step.
    _update_info = new TUpdateInfo(TUpdateInfo::fromManifest(*_manifest_data, channel));
    _channel = channel;
    qInfo().noquote() << tag() << ">> selected update channel: " + channel_name;
}

void AppUpdater::checkUpdate()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::checkUpdate..";
    if (!_update_info) {
        qWarning().noquote() << tag() << ">> failed to get update info";
        return;
    }
    const ZCore::TVersion& running = ZCore::MSettings::appVersion();
    // Without a version that parsed, a usable address and a digest to check
    // the installer against there is nothing to offer.
    if (!_update_info->isUsable()) {
        // isNewerThan() would also be false for such an entry. Testing it separately keeps a
        // broken manifest from being logged as an up-to-date application, and from removing an
        // installer file.
        qWarning().noquote() << tag() << ">> manifest entry is not usable (version, url or sha-256 hash), "
                                         "no app update is offered";
        return;
    }
    // The comparison is strict: with 1.2.3 both running and in the manifest there is no offer, and
    // an installer left at the path is removed.
    if (!_update_info->isNewerThan(running)) {
        qInfo().noquote() << tag() << ">> actual version is already installed, no app update is required";
        removeStaleInstallers();
        return;
    }
    const QString title = qtTrId("ql_appupdater_new_update_title") + _update_info->version.toString();
    const QString text = tag() + QStringLiteral(" >> ") + qtTrId("ql_appupdater_new_update_text");
    // Any answer but Yes ends the matter until checkUpdate() runs again.
    if (ZCore::UtilityModules::Dialogs::question(text, title, _dialog_parent) == QMessageBox::Yes)
        fetchAppInstaller();
}

void AppUpdater::removeStaleInstallers()
{
    if (!isFile(_installer_path))
        return;
    qWarning().noquote() << tag()
                         << ">> found some app installer file which is no longer needed, it will be removed: "
                                + _installer_path;
    if (QFile::remove(_installer_path))
        qInfo().noquote() << tag() << ">> successfully removed old app installer";
    else
        qWarning().noquote() << tag() << ">> failed to remove app installer";
}

// ---------------------------------------------------------------- installer

bool AppUpdater::installerMatches() const
{
    // Reads _update_info without a test, so the caller must make sure first that it is not null.
    QFile installer(_installer_path);
    if (!installer.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
        return false;
    return ZCore::UtilityModules::Generics::checkDeviceHash(&installer, _update_info->hash,
                                                            QCryptographicHash::Sha256);
}

bool AppUpdater::checkExistingAppInstaller()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::checkExistingAppInstaller..";
    // Each false from here on sends fetchAppInstaller() to the download. A file that fails the
    // check is not removed here.
    if (!isFile(_installer_path))
        return false;
    if (!Z_ASSERT_PTR(_update_info))
        return false;
    qInfo().noquote() << tag()
                      << ">> found file of the app installer at: " + _installer_path + " . Trying to open it for reading..";
    QFile installer(_installer_path);
    if (!installer.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) {
        qWarning().noquote() << tag() << ">> failed to open app installer's file for reading";
        return false;
    }
    qInfo().noquote() << tag() << ">> successfully opened it. Trying to check its hash..";
    if (!ZCore::UtilityModules::Generics::checkDeviceHash(&installer, _update_info->hash,
                                                          QCryptographicHash::Sha256)) {
        qWarning().noquote() << tag() << ">> found app installer's hash mismatch";
        return false;
    }
    return true;
}

void AppUpdater::fetchAppInstaller()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::fetchAppInstaller..";
    if (!Z_ASSERT_PTR(_update_info))
        return;
    // A copy that matches the digest goes straight to the start, with no fetcher and no progress
    // dialog.
    if (checkExistingAppInstaller()) {
        executeAppInstaller();
        return;
    }
    releaseFetcher(_installer_fetcher);
    _installer_fetcher = new ZData::SM::NetworkFileFetcher(this);
    _installer_fetcher->setUseTimeout(true);
    _installer_fetcher->setMaxSize(MAX_INSTALLER_SIZE);
    connect(_installer_fetcher, &ZData::SM::NetworkFileFetcher::signalProgress, this,
            &AppUpdater::slotDownloadingAppInstallerProgress);
    connect(_installer_fetcher, &ZData::SM::NetworkFileFetcher::signalFailed, this,
            &AppUpdater::slotFailedToDownloadAppInstaller);
    connect(_installer_fetcher, &ZData::SM::NetworkFileFetcher::signalFinished, this,
            &AppUpdater::slotFinishedDownloadingAppInstaller);

    if (_progress_dialog) {
        // cancel() clears what an earlier download left and hides the dialog. It does not emit
        // canceled(), so slotCancelDownloadingAppInstaller() does not run and abort the fetcher
        // just created.
        _progress_dialog->cancel();
        if (_progress_dialog->isHidden()) {
            // A download that trickles must not hold the window for good.
            _progress_dialog->setCancelButtonText(qtTrId("ql_appupdater_cancel_download"));
            // setCancelButtonText() has just created the button that initResources() took away.
            // open() is window-modal but returns at once, so the fetch below can start.
            _progress_dialog->open();
        }
    }
    qInfo().noquote() << tag() << ">> trying to download app installer: " + _update_info->url;
    // Started last, so that a failure reported at once finds its slot connected and the dialog
    // ready to be hidden.
    _installer_fetcher->fetchToFileChecked(_update_info->url, _update_info->hash, _installer_path);
}

void AppUpdater::slotDownloadingAppInstallerProgress(double progress)
{
    // Converting NaN or infinity to int is undefined, hence the test. A progress of 42.7 shows as
    // 42, and -3 as 0. On a modal dialog setValue() also processes events, so other slots, the
    // cancel slot among them, may run inside this call.
    if (_progress_dialog && std::isfinite(progress))
        _progress_dialog->setValue(qBound(0, int(progress), PROGRESS_MAX));
}

void AppUpdater::slotCancelDownloadingAppInstaller()
{
    // With no download running, a cancel must not remove the file at the installer path.
    if (!_installer_fetcher)
        return;
    qWarning().noquote() << tag() << ">> app installer download cancelled by the user";
    // Aborted explicitly, because releaseFetcher() merely schedules the deletion and does not stop
    // the transfer itself.
    _installer_fetcher->abort();
    releaseFetcher(_installer_fetcher);
    // The file may not exist yet, which is no failure and gets no warning.
    if (QFile::exists(_installer_path) && !QFile::remove(_installer_path))
        qWarning().noquote() << tag() << ">> failed to remove app installer";
}

void AppUpdater::slotFailedToDownloadAppInstaller()
{
    // Hidden before the warning appears, so the modal progress dialog does not block it.
    if (_progress_dialog)
        _progress_dialog->cancel();
    if (_executing_app_installer_msg)
        _executing_app_installer_msg->hide();
    releaseFetcher(_installer_fetcher);
    ZCore::UtilityModules::Dialogs::warningNonModal(tag() + QStringLiteral(" >> ")
                                                    + qtTrId("ql_appupdater_failed_dl_app_installer"));
}

void AppUpdater::slotFinishedDownloadingAppInstaller()
{
    releaseFetcher(_installer_fetcher);
    qInfo().noquote() << tag() << ">> downloaded new app installer: " + _installer_path;
    executeAppInstaller();
}

void AppUpdater::executeAppInstaller()
{
    qDebug().noquote() << tag() << ">> ZApp::Updater::AppUpdater::executeAppInstaller..";
    // The notice covers both the check and the start. It has no button, so each way out of this
    // method has to hide it.
    if (_executing_app_installer_msg)
        _executing_app_installer_msg->show();
    if (!isFile(_installer_path)) {
        if (_executing_app_installer_msg)
            _executing_app_installer_msg->hide();
        qWarning().noquote() << tag() << ">> failed to find downloaded app installer: " + _installer_path;
        return;
    }
    // Checked again right before it runs: only the file the manifest names may start.
    if (!_update_info || !installerMatches()) {
        if (_executing_app_installer_msg)
            _executing_app_installer_msg->hide();
        qWarning().noquote() << tag() << ">> app installer does not match the manifest's hash, it is not started: "
                                             + _installer_path;
        return;
    }
    // Tested after the hash, so the path shown to the user on such a platform is that of a file
    // that matched the manifest.
    if (!_runner) {
        if (_executing_app_installer_msg)
            _executing_app_installer_msg->hide();
        qWarning().noquote() << tag() << ">> app installer cannot run on this platform, it is kept at: " + _installer_path;
        ZCore::UtilityModules::Dialogs::informationNonModal(
            tag() + QStringLiteral(" >> ") + qtTrId("ql_appupdater_installer_windows_only").arg(_installer_path),
            qtTrId("ql_appupdater_exec_app_installer_title"));
        return;
    }
    qInfo().noquote() << tag() << ">> trying to execute app installer: " + _installer_path;
    // A successful start leads to closing the windows; after a failed one the application keeps
    // running.
    if (_runner(_installer_path, {QLatin1String(INSTALLER_ARGUMENT)}))
        finishForInstaller();
    else
        reportInstallerFailure();
}

void AppUpdater::finishForInstaller()
{
    if (_executing_app_installer_msg)
        _executing_app_installer_msg->hide();
    // Closes the windows instead of quitting outright, so their close events run and a window can
    // still refuse.
    QApplication::closeAllWindows();
}

void AppUpdater::reportInstallerFailure()
{
    if (_executing_app_installer_msg)
        _executing_app_installer_msg->hide();
    // The file stays in place, so a later fetchAppInstaller() can find it, check its hash and try
    // again without a download.
    qWarning().noquote() << tag() << ">> failed to execute downloaded app installer: " + _installer_path;
}

} // namespace Updater
} // namespace ZApp
