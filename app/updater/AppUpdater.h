#pragma once

#include "app/updater/TUpdateInfo.h"
#include "core/common/EUpdateChannel.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QBuffer;
class QMessageBox;
class QProgressDialog;
class QWidget;

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace SM {
class NetworkFileFetcher;
}
} // namespace ZData

namespace ZApp {

struct TLaunchOptions;

namespace Updater {

// Keeps the application itself up to date: once per run it fetches the
// update manifest, and when its channel offers a newer version with a
// well-formed digest, asks the user, downloads the installer (or reuses a
// verified copy), checks it against the digest and starts it.
class AppUpdater : public QObject, public ZCore::TSingleton<AppUpdater>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<AppUpdater>;

public:
    // Starts the installer detached; true when it started.
    using InstallerRunner = std::function<bool(const QString& program, const QStringList& arguments)>;

    static constexpr const char* INSTALLER_FILE_NAME = "Tessaly-setup64.exe";
    static constexpr const char* INSTALLER_ARGUMENT = "/silent";
    // Bounds of the downloads: far beyond any real manifest or installer,
    // far below what would exhaust memory or the disk.
    static constexpr qint64 MAX_MANIFEST_SIZE = 4 * 1024 * 1024;
    static constexpr qint64 MAX_INSTALLER_SIZE = qint64(512) * 1024 * 1024;

    QString tag() const override;
    // May run again: whatever the previous run left is dropped first.
    bool init() override;

    // Whoever starts the updater hands these over before init(). Not owned.
    void setLaunchOptions(const TLaunchOptions* launch_options);
    // Parent of the progress dialog, the notice and the question (the main window).
    void setDialogParent(QWidget* parent);
    QProgressDialog* progressDialog() const;
    // The installer is a Windows program: elsewhere there is no runner and
    // the verified installer is only reported. An empty function restores
    // the platform's own.
    void setInstallerRunner(InstallerRunner runner);

    QString manifestUrl() const;
    QString installerPath() const;
    EUpdateChannel channel() const;
    // The entry of the selected channel; null before a manifest arrived.
    const TUpdateInfo* updateInfo() const;

    void initPaths();
    void initResources();
    void fetchManifest();
    void updateManifestData();
    void selectChannelInfo(EUpdateChannel channel);
    void checkUpdate();
    bool checkExistingAppInstaller();
    void fetchAppInstaller();
    void executeAppInstaller();
    void removeStaleInstallers();

public slots:
    void slotRetranslate();
    void slotFailedToDownloadManifest();
    void slotFinishedDownloadingManifest();
    void slotDownloadingAppInstallerProgress(double progress);
    void slotFailedToDownloadAppInstaller();
    void slotFinishedDownloadingAppInstaller();
    // The user cancelled the download: it stops and its file is removed.
    void slotCancelDownloadingAppInstaller();

private:
    AppUpdater();
    ~AppUpdater() override;

    static InstallerRunner platformRunner();
    // A post routine, run as the application object is destroyed.
    static void endFetchersAtExit();
    bool installerMatches() const;
    void finishForInstaller();
    void reportInstallerFailure();
    void releaseFetcher(QPointer<ZData::SM::NetworkFileFetcher>& fetcher);

    EUpdateChannel _channel = EUpdateChannel::RELEASE;
    QBuffer* _manifest_raw_data = nullptr;
    ZCore::ZSettings* _manifest_data = nullptr;
    TUpdateInfo* _update_info = nullptr;
    QString _installer_path;
    QPointer<QProgressDialog> _progress_dialog;
    QPointer<QMessageBox> _executing_app_installer_msg;

    const TLaunchOptions* _launch_options = nullptr;
    QPointer<QWidget> _dialog_parent;
    InstallerRunner _runner;
    QPointer<ZData::SM::NetworkFileFetcher> _manifest_fetcher;
    QPointer<ZData::SM::NetworkFileFetcher> _installer_fetcher;
};

} // namespace Updater
} // namespace ZApp
