#pragma once

#include "ui/controllers/abstract/APgController.h"

#include <QColor>
#include <QTimer>

class QMessageBox;
class QProgressDialog;

namespace ZData {
class TCommandHeader;
}

namespace Controller {
namespace Shared {

// The Device page: the connected instrument's id, its firmware version and
// the newest one the update server knows, and the firmware update from the
// version check through the reboot into the bootloader to the reconnect.
class PCShDevice : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    // Share of the image written after which a lost link counts as a
    // finished update.
    static constexpr int ASSUME_UPDATED_PROGRESS = 95;
    // After the reboot command over the bridge: until the link is closed,
    // then until the device (now in its bootloader) is reached again.
    static constexpr int REBOOT_TCP_CLOSE_MS = 100;
    static constexpr int REBOOT_TCP_REOPEN_MS = 3000;
    // After an update over the bridge: until the link it ran on is closed,
    // then until that address is opened again.
    static constexpr int UPDATE_TCP_CLOSE_MS = 500;
    static constexpr int UPDATE_TCP_REOPEN_MS = 5000;
    // After an update over the serial port: until the device is looked for.
    static constexpr int UPDATE_SERIAL_RECONNECT_MS = 1500;

    PCShDevice(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);

    void initPage() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    QColor checkButtonColor() const { return _check_button_color; }
    QColor updateButtonColor() const { return _update_button_color; }
    QMessageBox* upgradeOfferBox() const { return _upgrade_offer_msg; }
    QMessageBox* erasingFirmwareBox() const { return _erasing_firmware_msg; }
    QMessageBox* finishedUpdateBox() const { return _finished_update_msg; }
    QProgressDialog* progressDialog() const { return _progress_dialog; }
    bool isUpdateInProgress() const { return _update_in_progress; }

public slots:
    void slotThemeChanged(int theme_index);
    void slotRetranslate() override;
    void slotDeviceIdPressed();
    void slotResetDeviceInfo();
    void slotLostDevice();
    void slotDeviceStartupFinished();
    void slotFirmwareBinaryMissing();
    void slotGotActualVersion(QString actual_version_string);
    void slotUpgradeOfferFinished(int dialog_result);
    void slotUpdateStarted();
    void slotUpdateProgress(int progress);
    void slotStartedErasingFirmware();
    void slotFinishedErasingFirmware();
    void slotUpdateServerFailed(QString reason);
    void slotUpdateInterrupted();
    void slotUpdateVerified(bool confirmed);
    void slotDisabledUpdate();
    void slotServerSentRequest();
    void slotCheckUpdate();
    void slotCheckUpdatePressed();
    void slotTryInitUpdate();
    void slotLinkOpening();
    void slotLinkClosed();

private:
    // The page's side of an update, from the reboot into the bootloader to
    // its end: no other update is offered or started meanwhile.
    enum class EUpdatePhase {
        None,
        // The reboot command is out; the link it takes down comes back to
        // the bootloader, whose start-up lets the update start by itself.
        Rebooting,
        // In the bootloader until the update ends.
        Running,
    };

    void setUpdateButtonsEnabled(bool check, bool update);
    void applyMessageBoxTheme(QMessageBox* box) const;
    void paintButtons();
    void initUpdate();
    void sendRebootCommand(const ZData::TCommandHeader& header);
    void scheduleTcpReconnectAfterUpdate();
    // Closes the bridge's link after close_ms (unscaled) unless it closed
    // meanwhile, and opens its address again reopen_ms later.
    void scheduleTcpReconnect(int close_ms, int reopen_ms);
    // Looks for the device on the serial ports UPDATE_SERIAL_RECONNECT_MS
    // after the update's port let it go.
    void scheduleSerialReconnect(const QString& device_id);
    void stepReconnect();
    void cancelReconnect(const char* reason);
    void beginUpdate(EUpdatePhase phase);
    void endUpdate();
    // An update ended after the erase, its image not (all) written: the
    // failure is told, and the instrument waits in its bootloader.
    void failUpdate();
    QString logText(const char* text_id) const;

    QProgressDialog* _progress_dialog = nullptr;
    QMessageBox* _upgrade_offer_msg = nullptr;
    QMessageBox* _erasing_firmware_msg = nullptr;
    QMessageBox* _finished_update_msg = nullptr;
    QColor _default_button_color;
    QColor _check_button_color;
    QColor _update_button_color;
    bool _update_in_progress = false;
    bool _user_requested_check = false;
    bool _firmware_binary_missing = false;
    int _last_update_progress = 0;
    // Whether the update runs over the bridge: a link that ends is closed
    // by then, and the page brings it back itself.
    bool _update_over_bridge = false;
    EUpdatePhase _update_phase = EUpdatePhase::None;
    // The instrument sent to its bootloader.
    QString _update_device_id;
    // What the page's rules last asked of the update button; held back
    // while an update runs.
    bool _update_button_wish = false;
    // The reconnect after the reboot into the bootloader over the bridge, or
    // after an update: over the bridge it closes the link the device was
    // reached on if still open, then opens its address again; over the
    // serial port it looks for the device by its id. Any other link opened
    // or closed meanwhile cancels it.
    QTimer _reconnect_timer;
    QString _reconnect_address;
    // Set for the serial port's reconnect.
    QString _reconnect_device_id;
    bool _reconnect_reopens = false;
    int _reopen_ms = 0;
    // The link the device was reached on was still open when the reconnect
    // was scheduled: its own close does not cancel it.
    bool _reconnect_link_open = false;
};

} // namespace Shared
} // namespace Controller
