/*
 * Shows the instrument's id and firmware version, asks the server for a newer version and follows
 * a firmware update to its verified result. Signals of the link, device and server singletons
 * drive the slots, which set labels, buttons and dialogs and queue commands. _update_phase keeps a
 * second update from starting, while _update_in_progress covers only erasing and writing and
 * decides what a lost link means. A single timer, _reconnect_timer, brings the link back after a
 * reboot or an update. loadResources has to run before loadUIConnections, which connects the
 * upgrade offer only if the box exists.
 */
#include "PCShDevice.h"

#include "ui_MainWindow.h"

#include "app/TLaunchOptions.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/TVersion.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/UI.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MServer.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/dm/transport/TTransportConfig.h"
#include "core/services/abstract/ASDataScan.h"
#include "ui/forms/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace Controller {
namespace Shared {

namespace {

// Milliseconds: slotUpdateVerified shows the notice for 2 seconds, and the box has no button to
// close it sooner.
constexpr int FINISHED_NOTICE_MS = 2000;

using ZCore::UtilityModules::UI::setButtonColor;

// CustomizeWindowHint makes the window take its title bar buttons from the given flags, so
// clearing the close hint takes effect. Changing the flags hides a visible widget, which is why
// this runs while a dialog is being created, before it is shown.
void removeCloseButton(QWidget* dialog)
{
    dialog->setWindowFlags((dialog->windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
}

// Builds a box that the user has no button to dismiss: hideBox or the timed display in
// slotUpdateVerified takes it down.
QMessageBox* createNoticeBox(QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    // Set explicitly even though it is none: otherwise QMessageBox adds an OK button of its own
    // when shown.
    box->setStandardButtons(QMessageBox::NoButton);
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    removeCloseButton(box);
    return box;
}

// Accepts null, because a slot may run while the dialogs don't exist; callers report that with
// Z_ASSERT_PTR and carry on with the rest of their work.
void hideBox(QWidget* box)
{
    if (box)
        box->hide();
}

// cancel() resets and hides the dialog, so the next slotUpdateProgress finds it hidden and opens
// it again.
void cancelProgress(QProgressDialog* dialog)
{
    if (dialog)
        dialog->cancel();
}

} // namespace

PCShDevice::PCShDevice(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCShDevice"));
    // Single shot, because stepReconnect starts the timer again itself when a second step is due.
    _reconnect_timer.setSingleShot(true);
    // Connected here and not in loadUIConnections, so a scheduled reconnect goes on after the
    // page's connections are unloaded.
    connect(&_reconnect_timer, &QTimer::timeout, this, &PCShDevice::stepReconnect);
}

QString PCShDevice::logText(const char* text_id) const
{
    return tag() + QStringLiteral(" >> ") + qtTrId(text_id);
}

void PCShDevice::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::Shared::PCShDevice::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    // All three colours start equal. A button colour that differs from the default later marks a
    // state, which slotThemeChanged relies on.
    _default_button_color = _ui->b_sh_do_update->palette().color(QPalette::Button);
    _check_button_color = _default_button_color;
    _update_button_color = _default_button_color;
    // The update starts by commanding the instrument; the start-up's reads
    // and restores replace nothing of it.
    gateOnLink({_ui->b_sh_do_update}, LinkGate::EHold::WithoutLink);
}

// Must alternate with unloadUIConnections: Qt keeps duplicate connections, so a second load in a
// row would run each slot twice per signal.
bool PCShDevice::loadUIConnections()
{
    using ZData::MDevice;
    using ZData::MServer;
    using ZData::DM::SerialPort;
    SerialPort* port = SerialPort::instance();
    MDevice* device = MDevice::instance();
    MServer* server = MServer::instance();
    connect(port, &SerialPort::signalOpening, this, &PCShDevice::slotLinkOpening);
    connect(port, &SerialPort::signalClosed, this, &PCShDevice::slotLinkClosed);
    connect(port, &SerialPort::signalLost, this, &PCShDevice::slotLostDevice);
    // The bridge ends a connection as the serial port does: an update cut
    // there is told, not left open behind its progress.
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    connect(tcp, &ZData::DM::TcpLink::signalOpening, this, &PCShDevice::slotLinkOpening);
    connect(tcp, &ZData::DM::TcpLink::signalClosed, this, &PCShDevice::slotLinkClosed);
    connect(tcp, &ZData::DM::TcpLink::signalLost, this, &PCShDevice::slotLostDevice);
    connect(device, &MDevice::signalStartupFinished, this, &PCShDevice::slotDeviceStartupFinished);
    connect(device, &MDevice::signalFirmwareBinaryMissing, this, &PCShDevice::slotFirmwareBinaryMissing);
    connect(device, &MDevice::signalGotActualVersion, this, &PCShDevice::slotGotActualVersion);
    connect(device, &MDevice::signalUpdateStarted, this, &PCShDevice::slotUpdateStarted);
    connect(device, &MDevice::signalUpdateProgress, this, &PCShDevice::slotUpdateProgress);
    connect(device, &MDevice::signalStartedErasingFirmware, this, &PCShDevice::slotStartedErasingFirmware);
    connect(device, &MDevice::signalFinishedErasingFirmware, this, &PCShDevice::slotFinishedErasingFirmware);
    connect(device, &MDevice::signalUpdateServerFailed, this, &PCShDevice::slotUpdateServerFailed);
    connect(device, &MDevice::signalUpdateInterrupted, this, &PCShDevice::slotUpdateInterrupted);
    connect(device, &MDevice::signalUpdateVerified, this, &PCShDevice::slotUpdateVerified);
    connect(server, &MServer::signalDisabledUpdate, this, &PCShDevice::slotDisabledUpdate);
    connect(server, &MServer::signalSentRequest, this, &PCShDevice::slotServerSentRequest);
    if (_ui) {
        connect(_ui->b_sh_device_id, &QPushButton::released, this, &PCShDevice::slotDeviceIdPressed);
        connect(_ui->b_sh_check_update, &QPushButton::released, this, &PCShDevice::slotCheckUpdatePressed);
        connect(_ui->b_sh_do_update, &QPushButton::released, this, &PCShDevice::slotTryInitUpdate);
    }
    // The box comes from loadResources; if that has not run yet, the answer to the offer stays
    // unconnected.
    if (_upgrade_offer_msg)
        connect(_upgrade_offer_msg, &QMessageBox::finished, this, &PCShDevice::slotUpgradeOfferFinished);
    return APgController::loadUIConnections();
}

bool PCShDevice::unloadUIConnections()
{
    using ZData::MDevice;
    using ZData::MServer;
    using ZData::DM::SerialPort;
    // With null for signal and slot, each of these four calls cuts all connections from that
    // sender to this object, so a signal added for one of them in loadUIConnections needs no line
    // here.
    disconnect(SerialPort::instance(), nullptr, this, nullptr);
    disconnect(ZData::DM::TcpLink::instance(), nullptr, this, nullptr);
    disconnect(MDevice::instance(), nullptr, this, nullptr);
    disconnect(MServer::instance(), nullptr, this, nullptr);
    if (_ui) {
        disconnect(_ui->b_sh_device_id, &QPushButton::released, this, &PCShDevice::slotDeviceIdPressed);
        disconnect(_ui->b_sh_check_update, &QPushButton::released, this, &PCShDevice::slotCheckUpdatePressed);
        disconnect(_ui->b_sh_do_update, &QPushButton::released, this, &PCShDevice::slotTryInitUpdate);
    }
    if (_upgrade_offer_msg)
        disconnect(_upgrade_offer_msg, &QMessageBox::finished, this, &PCShDevice::slotUpgradeOfferFinished);
    return APgController::unloadUIConnections();
}

void PCShDevice::loadResources()
{
    // The dialogs get _parent as Qt parent, yet unloadResources deletes them itself; a deleted
    // child leaves its parent's list, so it is not deleted a second time.
    _progress_dialog = new QProgressDialog(_parent);
    _progress_dialog->setCancelButton(nullptr);
    removeCloseButton(_progress_dialog);
    // Stops the automatic show: the dialog opens with the first chunk.
    _progress_dialog->cancel();

    _upgrade_offer_msg = new QMessageBox(_parent);
    _upgrade_offer_msg->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    _upgrade_offer_msg->setDefaultButton(QMessageBox::Yes);
    _upgrade_offer_msg->setIcon(QMessageBox::Question);
    _upgrade_offer_msg->setTextFormat(Qt::PlainText);

    _erasing_firmware_msg = createNoticeBox(_parent);
    _finished_update_msg = createNoticeBox(_parent);
}

// Each pointer is cleared after its delete, since the slots test these pointers to learn whether a
// dialog exists.
void PCShDevice::unloadResources()
{
    delete _progress_dialog;
    _progress_dialog = nullptr;
    delete _upgrade_offer_msg;
    _upgrade_offer_msg = nullptr;
    delete _erasing_firmware_msg;
    _erasing_firmware_msg = nullptr;
    delete _finished_update_msg;
    _finished_update_msg = nullptr;
}

void PCShDevice::slotRetranslate()
{
    APgController::slotRetranslate();
    // Each missing dialog is reported on its own.
    int missing = 0;
    missing += Z_ASSERT_PTR(_progress_dialog) ? 0 : 1;
    missing += Z_ASSERT_PTR(_upgrade_offer_msg) ? 0 : 1;
    missing += Z_ASSERT_PTR(_erasing_firmware_msg) ? 0 : 1;
    missing += Z_ASSERT_PTR(_finished_update_msg) ? 0 : 1;
    // All or nothing: with two dialogs missing the count is 2, both have been reported, and the
    // remaining ones keep their old texts.
    if (missing > 0)
        return;
    _progress_dialog->setWindowTitle(qtTrId("ql_window_title"));
    _progress_dialog->setLabelText(qtTrId("ql_pgdevice_updating"));
    _upgrade_offer_msg->setWindowTitle(qtTrId("ql_pgdevice_new_update_title"));
    _upgrade_offer_msg->setText(qtTrId("ql_pgdevice_new_update_text"));
    _erasing_firmware_msg->setWindowTitle(qtTrId("ql_pgdevice_erasing_firmware_title"));
    _erasing_firmware_msg->setText(qtTrId("ql_pgdevice_erasing_firmware_message"));
    _finished_update_msg->setWindowTitle(qtTrId("ql_pgdevice_reboot_app_title"));
    _finished_update_msg->setText(qtTrId("ql_pgdevice_reboot_app_text"));
}

// Keeps the wished state of the update button apart from the applied one. Called with (true, true)
// while an update runs, it enables the check button, leaves the update button off and stores the
// wish, which endUpdate applies later.
void PCShDevice::setUpdateButtonsEnabled(bool check, bool update)
{
    _update_button_wish = update;
    if (!_ui)
        return;
    _ui->b_sh_check_update->setEnabled(check);
    // A second update would clear the image of the running one.
    _ui->b_sh_do_update->setEnabled(update && _update_phase == EUpdatePhase::None);
}

// Opens or advances the update. Rebooting also stores the instrument's id, which
// slotDeviceStartupFinished compares with the one that comes back; Running leaves the stored id
// alone. The offer is hidden so that it can't be accepted for an update already under way.
void PCShDevice::beginUpdate(EUpdatePhase phase)
{
    _update_phase = phase;
    if (phase == EUpdatePhase::Rebooting)
        _update_device_id = ZData::MDevice::instance()->deviceInfo().id;
    hideBox(_upgrade_offer_msg);
    // Set directly, because setUpdateButtonsEnabled would overwrite the wish that endUpdate needs.
    if (_ui)
        _ui->b_sh_do_update->setEnabled(false);
}

// Does nothing when no update is open, so several paths may end the same one: a lost link, a
// failure and the final verification can follow each other.
void PCShDevice::endUpdate()
{
    if (_update_phase == EUpdatePhase::None)
        return;
    qInfo().noquote() << tag() << ">> firmware update ended: it may be offered and started again";
    // The phase goes back to None before the button is set, so that button and phase agree that an
    // update may start.
    _update_phase = EUpdatePhase::None;
    _update_device_id.clear();
    if (_ui)
        _ui->b_sh_do_update->setEnabled(_update_button_wish);
}

// Applies the stored colours. Slots change the fields first and then call this, which lets a theme
// change repaint the same state.
void PCShDevice::paintButtons()
{
    if (!_ui)
        return;
    setButtonColor(_ui->b_sh_check_update, _check_button_color);
    setButtonColor(_ui->b_sh_do_update, _update_button_color);
}

// Reads the application palette at the time of the call, so it has to run again after each theme
// change.
void PCShDevice::applyMessageBoxTheme(QMessageBox* box) const
{
    if (!box)
        return;
    const QPalette palette = QApplication::palette();
    box->setPalette(palette);
    // %1 is the window colour and %2 the text colour, used for labels and buttons alike. With a
    // black window and white text the result starts with QMessageBox{background-color:#000000;}
    // and both other rules get #ffffff.
    box->setStyleSheet(QStringLiteral("QMessageBox{background-color:%1;} QLabel{color:%2;} QPushButton{color:%2;}")
                           .arg(palette.color(QPalette::Window).name(), palette.color(QPalette::WindowText).name()));
}

void PCShDevice::slotThemeChanged(int /*theme_index*/)
{
    if (!Z_ASSERT_PTR(_ui) || !Z_ASSERT_PTR(_ui->b_sh_check_update) || !Z_ASSERT_PTR(_ui->b_sh_do_update))
        return;
    // Kept before the default is replaced, as the comparisons below need the old value: a button
    // still in the old default takes the new one, while a green or red one differs from it and
    // stays.
    const QColor old_default = _default_button_color;
    const QPalette palette = QApplication::palette();
    _default_button_color = palette.color(QPalette::Button);
    // State colours stay; only buttons in the old default follow the theme.
    if (_check_button_color == old_default)
        _check_button_color = _default_button_color;
    if (_update_button_color == old_default)
        _update_button_color = _default_button_color;
    _ui->b_sh_check_update->setPalette(palette);
    _ui->b_sh_do_update->setPalette(palette);
    // After the new palettes are set, so that the stored state colours have the last word.
    paintButtons();
    applyMessageBoxTheme(_upgrade_offer_msg);
    applyMessageBoxTheme(_erasing_firmware_msg);
    applyMessageBoxTheme(_finished_update_msg);
    if (_progress_dialog)
        _progress_dialog->setPalette(palette);
}

void PCShDevice::slotDeviceStartupFinished()
{
    // Only Rebooting waits for a start-up; in the other phases this slot just refreshes the
    // labels.
    if (_update_phase == EUpdatePhase::Rebooting) {
        // Back in its bootloader the device manager starts the update by
        // itself; anything else ends it here.
        const ZData::TDeviceInfo& started = ZData::MDevice::instance()->deviceInfo();
        // Both conditions are needed: another instrument that happens to be in its bootloader must
        // not be taken for the one that was sent to reboot.
        if (started.state == ZData::EDeviceStates::BOOTLOADER && started.id == _update_device_id)
            _update_phase = EUpdatePhase::Running;
        else
            endUpdate();
    }
    if (!_ui)
        return;
    const ZData::TDeviceInfo& info = ZData::MDevice::instance()->deviceInfo();
    QString id_text = info.id;
    // Breaks the id after its last hyphen to fit the button: in "AB-12-345" the hyphen is at index
    // 5, so the break goes in at 6 and "345" moves to the second line. Without a hyphen
    // lastIndexOf gives -1 and the break lands at 0, before the text.
    id_text.insert(id_text.lastIndexOf(QLatin1Char('-')) + 1, QLatin1Char('\n'));
    _ui->b_sh_device_id->setText(id_text);
    _ui->l_sh_device_version->setText(info.firmwareVersion.toString());
}

void PCShDevice::slotDeviceIdPressed()
{
    if (!_ui)
        return;
    QString id_text = _ui->b_sh_device_id->text();
    // Takes out the break that slotDeviceStartupFinished put in, so the clipboard gets the id in
    // one piece.
    id_text.remove(QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(id_text);
}

void PCShDevice::slotResetDeviceInfo()
{
    if (_ui) {
        const QString na = qtTrId("ql_window_na");
        _ui->b_sh_device_id->setText(na);
        _ui->l_sh_device_version->setText(na);
        _ui->l_sh_actual_version->setText(na);
    }
    setUpdateButtonsEnabled(false, false);
    _check_button_color = _default_button_color;
    _update_button_color = _default_button_color;
    paintButtons();
    // Holds for one connection only; signalFirmwareBinaryMissing sets it again if needed.
    _firmware_binary_missing = false;
    // Has to come last: it may paint the update button red or report a failed update, and the
    // default colours set above would otherwise replace that red.
    slotLostDevice();
}

// The reconnect's own open also arrives here, but the single-shot timer has fired by then, so
// cancelReconnect finds nothing to stop.
void PCShDevice::slotLinkOpening()
{
    cancelReconnect("a link is opening");
}

// The flag lets exactly one close pass. The close made by stepReconnect clears it and the timer
// runs on; a second close before the reopen finds it false and stops the timer.
void PCShDevice::slotLinkClosed()
{
    // The update's own link may still close; any other close cancels the
    // reconnect.
    if (_reconnect_timer.isActive() && _reconnect_link_open)
        _reconnect_link_open = false;
    else
        cancelReconnect("a link closed");
    slotResetDeviceInfo();
}

// Handles a lost link and, through slotResetDeviceInfo, a closed one. With no erase or write
// running it only resets the page; a loss below ASSUME_UPDATED_PROGRESS is a failed update, and
// one at or above it counts as written. The last two clear _update_in_progress, so a second call
// for the same loss takes the first branch and tells nothing twice.
void PCShDevice::slotLostDevice()
{
    Z_ASSERT_PTR(_upgrade_offer_msg);
    hideBox(_upgrade_offer_msg);
    setUpdateButtonsEnabled(false, false);
    // The reboot into the bootloader takes its link down; every later loss
    // ends the update, however the lines below tell it.
    if (_update_phase != EUpdatePhase::Rebooting)
        endUpdate();
    _check_button_color = _default_button_color;
    paintButtons();
    Z_ASSERT_PTR(_erasing_firmware_msg);
    hideBox(_erasing_firmware_msg);

    // Also false once the last chunk is written, since slotUpdateProgress clears it: the link
    // going down after that is not reported as a failure.
    if (!_update_in_progress) {
        _update_button_color = Qt::red;
        paintButtons();
        Z_ASSERT_PTR(_progress_dialog);
        cancelProgress(_progress_dialog);
        return;
    }

    if (_last_update_progress < ASSUME_UPDATED_PROGRESS) {
        failUpdate();
        return;
    }

    // Shown as finished only once the instrument is back with the new
    // version (slotUpdateVerified).
    qInfo().noquote() << tag()
                      << ">> Device lost during update at " + QString::number(_last_update_progress)
                             + "%, assuming successful update...";
    _update_in_progress = false;
    _last_update_progress = 0;
    if (Z_ASSERT_PTR(_progress_dialog))
        _progress_dialog->setValue(_progress_dialog->maximum());
    ZData::MConnection::instance()->setAutoReconnectAllowed(true);
    qInfo().noquote() << tag() << ">> resuming device ID scanning after update (assumed successful)...";
    ZData::MDeviceID::instance()->startScanning();
    // The link is already gone, so the note made in slotUpdateStarted tells which kind it was.
    // Without the bridge, finding the instrument is left to the scan resumed above.
    if (_update_over_bridge)
        scheduleTcpReconnectAfterUpdate();
}

// Only remembers the fact. It takes effect when the next version reply reaches
// slotGotActualVersion, so it has to be signalled before that reply.
void PCShDevice::slotFirmwareBinaryMissing()
{
    _firmware_binary_missing = true;
}

// Compares the server's version with the installed one and decides on the offer. A reply to a
// press of the check button gets a message in the cases where an unasked one only changes the
// page.
void PCShDevice::slotGotActualVersion(QString actual_version_string)
{
    // Taken and cleared before any return, so that one press accounts for one reply and later
    // unasked replies stay quiet.
    const bool asked_by_user = _user_requested_check;
    _user_requested_check = false;
    if (!_ui)
        return;

    const ZCore::TVersion actual(actual_version_string);
    // An unreadable version leaves nothing to compare: checking again is allowed, updating is not.
    if (actual.isFailed()) {
        _ui->l_sh_actual_version->setText(QStringLiteral("N/A"));
        setUpdateButtonsEnabled(true, false);
        return;
    }
    const bool newer = actual > ZData::MDevice::instance()->deviceInfo().firmwareVersion;
    // The launch options reach the page through the server client, which
    // the start-up hands them to.
    const ZApp::TLaunchOptions* options = ZData::MServer::instance()->launchOptions();
    // If the reply names the version already installed, newer is false and there is an offer only
    // when force_firmware_update is set.
    const bool offered = newer || (options && options->force_firmware_update);

    if (_update_phase != EUpdatePhase::None) {
        // The bootloader's start-up asks again: the update offered is the
        // one running.
        setUpdateButtonsEnabled(true, offered);
        _ui->l_sh_actual_version->setText(actual.toString());
        return;
    }
    // Clears the colours left by the previous answer before this one sets its own.
    _check_button_color = _default_button_color;
    _update_button_color = _default_button_color;
    paintButtons();
    setUpdateButtonsEnabled(true, offered);
    _ui->l_sh_actual_version->setText(actual.toString());

    // There is a version to offer but no image to write, so the update button enabled just above
    // goes off again. The colours show this each time, the warning only after a press.
    if (offered && _firmware_binary_missing) {
        setUpdateButtonsEnabled(true, false);
        _check_button_color = Qt::yellow;
        _update_button_color = Qt::red;
        paintButtons();
        if (asked_by_user)
            ZCore::UtilityModules::Dialogs::warningNonModalWithTitle(
                logText("ql_pgdevice_firmware_binary_missing"), qtTrId("ql_err_warning_title"));
        return;
    }
    if (offered) {
        _check_button_color = Qt::green;
        _update_button_color = _default_button_color;
        paintButtons();
        // show() returns at once; the answer comes later through slotUpgradeOfferFinished.
        if (Z_ASSERT_PTR(_upgrade_offer_msg))
            _upgrade_offer_msg->show();
        return;
    }
    // Nothing to offer: only a user who asked is told so.
    if (asked_by_user)
        ZCore::UtilityModules::Dialogs::informationNonModal(logText("ql_pgdevice_no_update_text"),
                                                           qtTrId("ql_pgdevice_no_update_title"), _parent);
}

void PCShDevice::slotUpgradeOfferFinished(int dialog_result)
{
    // Yes takes the same way as the update button, so the check for a running update applies here
    // too.
    if (dialog_result == QMessageBox::Yes) {
        slotTryInitUpdate();
        return;
    }
    qDebug().noquote() << tag() << ">> upgrade offer wasn't accepted: "
                       << QMessageBox::StandardButtons(QMessageBox::StandardButton(dialog_result));
}

void PCShDevice::slotCheckUpdatePressed()
{
    qInfo().noquote() << tag() << "<< 'check for updates' button was pressed";
    // Set before the request goes out, so that the reply finds it and answers the user even when
    // there is no update.
    _user_requested_check = true;
    setUpdateButtonsEnabled(false, false);
    ZData::DM::CommandQueue::instance()->pushServerCommand(ZData::EDeviceCommands::S_GET_ACTUAL_VERSION, false);
}

// The same request without marking it as the user's, so a reply with nothing to offer shows no
// message.
void PCShDevice::slotCheckUpdate()
{
    ZData::DM::CommandQueue::instance()->pushServerCommand(ZData::EDeviceCommands::S_GET_ACTUAL_VERSION, false);
}

// Both buttons stay off until an answer: slotGotActualVersion or slotDisabledUpdate turns checking
// on again.
void PCShDevice::slotServerSentRequest()
{
    setUpdateButtonsEnabled(false, false);
}

// Leaves the check button usable, so the user can ask again, while updating stays off.
void PCShDevice::slotDisabledUpdate()
{
    _check_button_color = Qt::red;
    paintButtons();
    setUpdateButtonsEnabled(true, false);
}

void PCShDevice::slotTryInitUpdate()
{
    qInfo().noquote() << tag() << "<< 'update firmware' button was pressed";
    // Tested here as well as through the disabled button, since the offer box leads here without
    // touching that button.
    if (_update_phase != EUpdatePhase::None) {
        qWarning().noquote() << tag() << ">> a firmware update runs already: not started again";
        return;
    }
    Z_ASSERT_PTR(_erasing_firmware_msg);
    hideBox(_erasing_firmware_msg);
    Z_ASSERT_PTR(_progress_dialog);
    cancelProgress(_progress_dialog);
    // This clears the stored wish too: when the update ends, the button stays off until a version
    // reply or slotUpdateServerFailed asks for it.
    setUpdateButtonsEnabled(false, false);
    initUpdate();
}

// An instrument already in its bootloader gets START_UPDATE at once. Any other is sent to reboot
// first, and the phase stays Rebooting until its start-up is reported.
void PCShDevice::initUpdate()
{
    _check_button_color = _default_button_color;
    paintButtons();
    ZData::MDevice* device = ZData::MDevice::instance();
    if (device->deviceInfo().state == ZData::EDeviceStates::BOOTLOADER) {
        beginUpdate(EUpdatePhase::Running);
        ZData::DM::CommandQueue::instance()->pushBare(ZData::EDeviceCommands::START_UPDATE, false);
        return;
    }
    // Before the notice: its own loop may deliver a version reply.
    beginUpdate(EUpdatePhase::Rebooting);
    ZCore::UtilityModules::Dialogs::information(logText("ql_pgdevice_reboot_update_text"),
                                                qtTrId("ql_pgdevice_reboot_update_title"));
    const ZCore::AppConfigPreset* preset = ZCore::AppConfigurator::instance()->activePreset();
    ZData::Abstract::ASDataScan* data_scan = preset ? preset->dataScan() : nullptr;
    // The active preset and its scan may both be absent, and a scan that is already paused is left
    // as it is.
    if (data_scan && !data_scan->isPaused()) {
        qInfo().noquote() << tag() << ">> Pausing scan before device reboot...";
        data_scan->setUserPaused(true);
    }
    // The device manager starts the update by itself once the device is
    // back in its bootloader.
    ZData::TDeviceInfo info = device->deviceInfo();
    info.rebootFlag = 1;
    device->setDeviceInfo(info);
    // The callback captures this object, so the controller has to outlive the queued command.
    ZData::DM::CommandQueue::instance()->pushCommand(
        ZData::EDeviceCommands::A_REBOOT_TO_UPDATE_MODE,
        [this](const ZData::TCommandHeader& header) { sendRebootCommand(header); }, 0, false);
}

// Over TCP the command goes out without waiting for a reply and the reconnect is scheduled here.
// Over serial it takes the normal way, and nothing is scheduled.
void PCShDevice::sendRebootCommand(const ZData::TCommandHeader& header)
{
    qInfo().noquote() << tag() << ">> Sending reboot command to device...";
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    if (tcp->isOpen()) {
        qInfo().noquote() << tag() << ">> TCP: Sending reboot command without waiting for reply...";
        ZData::MDevice::instance()->sendRequestNoReply(ZData::EDeviceCommands(header.command()), QByteArray(),
                                                       header.argument());
        // The device comes back in its bootloader at the same address.
        scheduleTcpReconnect(REBOOT_TCP_CLOSE_MS, REBOOT_TCP_REOPEN_MS);
        return;
    }
    ZData::MDevice::instance()->sendCommand(header);
    ZData::DM::SerialPort* port = ZData::DM::SerialPort::instance();
    if (port->isOpen()) {
        qInfo().noquote() << tag() << ">> Flushing SerialPort...";
        // Pushes the buffered bytes out now instead of leaving them for a later turn of the event
        // loop.
        port->port().flush();
    }
}

void PCShDevice::scheduleTcpReconnectAfterUpdate()
{
    qInfo().noquote() << tag() << ">> Update finished, scheduling TCP reconnection...";
    scheduleTcpReconnect(UPDATE_TCP_CLOSE_MS, UPDATE_TCP_REOPEN_MS);
}

// Plans two steps on one timer: close the link, then open it again. If scaled() left 1000 and 3000
// unchanged, the close would come 1000 ms after this call and the reopening at 4000 ms. Starting a
// running timer restarts it, so a new plan replaces the old one.
void PCShDevice::scheduleTcpReconnect(int close_ms, int reopen_ms)
{
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    _reconnect_address = tcp->transportConfig().name;
    // An empty id is what makes stepReconnect open the TCP address instead of looking for a
    // device.
    _reconnect_device_id.clear();
    // A link lost at the end of the update is closed already.
    _reconnect_link_open = tcp->isOpen();
    _reconnect_reopens = false;
    _reopen_ms = ZData::TLinkTiming::scaled(reopen_ms);
    _reconnect_timer.start(ZData::TLinkTiming::scaled(close_ms));
}

// Needs a non-empty id: with an empty one stepReconnect would go on to open the TCP address, which
// is cleared here. slotUpdateProgress tests this before the call.
void PCShDevice::scheduleSerialReconnect(const QString& device_id)
{
    qInfo().noquote() << tag() << ">> scheduling serial reconnect after firmware update for device: " + device_id;
    _reconnect_address.clear();
    _reconnect_device_id = device_id;
    // The device manager lets the port go after the last block.
    _reconnect_link_open = ZData::DM::SerialPort::instance()->isOpen();
    // True from the start, so the first timeout goes straight to the search; there is no close
    // step.
    _reconnect_reopens = true;
    _reconnect_timer.start(ZData::TLinkTiming::scaled(UPDATE_SERIAL_RECONNECT_MS));
}

// Runs on each timeout. While _reconnect_reopens is false it does the closing step and starts the
// timer for the second; once true it brings the link back.
void PCShDevice::stepReconnect()
{
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    if (!_reconnect_reopens) {
        _reconnect_reopens = true;
        // Started first, so that the close below counts as the update's own.
        _reconnect_timer.start(_reopen_ms);
        // Skipped if the link went down by itself meanwhile; the reopening is timed all the same.
        if (_reconnect_link_open && tcp->isOpen())
            tcp->close();
        return;
    }
    if (!_reconnect_device_id.isEmpty()) {
        // The port comes back under a name of its own: the device is looked for.
        ZData::MConnection::instance()->initReconnect(_reconnect_device_id, true);
        return;
    }
    qInfo().noquote() << tag() << ">> Reconnecting to the device over TCP...";
    tcp->open(_reconnect_address);
}

// Stops the step that is due, closing or reopening. The other reconnect fields may stay, because
// the next schedule sets those it uses.
void PCShDevice::cancelReconnect(const char* reason)
{
    if (!_reconnect_timer.isActive())
        return;
    _reconnect_timer.stop();
    qInfo().noquote() << tag() << ">> reconnection cancelled: " + QLatin1String(reason);
}

void PCShDevice::slotUpdateStarted()
{
    // Needed for both ways in: initUpdate has set Running already in the bootloader, but after a
    // reboot the device manager starts the update by itself.
    beginUpdate(EUpdatePhase::Running);
    // Noted while the link is up, because slotLostDevice can no longer ask for it.
    _update_over_bridge = ZData::DM::TcpLink::instance()->isOpen();
    Z_ASSERT_PTR(_erasing_firmware_msg);
    hideBox(_erasing_firmware_msg);
    _update_button_color = Qt::yellow;
    paintButtons();
    _last_update_progress = 0;
}

void PCShDevice::slotStartedErasingFirmware()
{
    if (Z_ASSERT_PTR(_erasing_firmware_msg)) {
        applyMessageBoxTheme(_erasing_firmware_msg);
        _erasing_firmware_msg->show();
    }
    // From the erase on, a lost link matters: slotUpdateStarted set the progress to 0, so a loss
    // before the first chunk is judged by that value. Before the erase a loss only resets the
    // page.
    _update_in_progress = true;
}

void PCShDevice::slotFinishedErasingFirmware()
{
    Z_ASSERT_PTR(_erasing_firmware_msg);
    hideBox(_erasing_firmware_msg);
}

void PCShDevice::slotUpdateProgress(int progress)
{
    if (!Z_ASSERT_PTR(_progress_dialog))
        return;
    // Opens on the first chunk, and again if something hid the dialog between chunks; open() does
    // not wait for it to close.
    if (_progress_dialog->isHidden()) {
        _progress_dialog->open();
        _progress_dialog->setCancelButton(nullptr);
    }
    // Both fields are set before setValue, which processes pending events on a modal dialog: a
    // link loss delivered there must find the current progress.
    _update_in_progress = true;
    _last_update_progress = progress;
    const int maximum = _progress_dialog->maximum();
    // At the maximum the dialog resets and closes itself.
    _progress_dialog->setValue(progress);
    // No range is set for the dialog, so Qt's default of 0 to 100 applies: 99 returns here, 100
    // goes on to the reconnect.
    if (progress < maximum)
        return;

    // Written; shown as finished once the instrument is back with the new
    // version (slotUpdateVerified).
    _update_in_progress = false;
    _last_update_progress = 0;
    ZData::MConnection::instance()->setAutoReconnectAllowed(true);

    const QString device_id = ZData::MDevice::instance()->deviceInfo().id;
    const bool tcp_open = ZData::DM::TcpLink::instance()->isOpen();
    // A serial instrument is found again by its id, so without one nothing is scheduled; over TCP
    // the address is enough.
    if (!tcp_open && !device_id.isEmpty())
        scheduleSerialReconnect(device_id);
    if (tcp_open)
        scheduleTcpReconnectAfterUpdate();
}

void PCShDevice::slotUpdateServerFailed(QString reason)
{
    Z_ASSERT_PTR(_erasing_firmware_msg);
    hideBox(_erasing_firmware_msg);
    Z_ASSERT_PTR(_progress_dialog);
    cancelProgress(_progress_dialog);
    _update_in_progress = false;
    _last_update_progress = 0;
    _update_button_color = Qt::red;
    paintButtons();
    // Before the buttons are enabled: with the phase still set, the update button would stay off.
    endUpdate();
    // Still in its bootloader: the update can be started again from here.
    setUpdateButtonsEnabled(true, true);
    ZCore::UtilityModules::Dialogs::warningNonModalWithTitle(
        tag() + QStringLiteral(" >> ") + qtTrId("ql_pgdevice_update_server_failed_text").arg(reason),
        qtTrId("ql_pgdevice_update_failed_title"), _parent);
}

// Cleans up after an update cut during erasing or writing. It does not touch _update_phase;
// slotLostDevice and slotUpdateInterrupted see to that before calling it.
void PCShDevice::failUpdate()
{
    _update_in_progress = false;
    _last_update_progress = 0;
    _update_button_color = Qt::red;
    paintButtons();
    // The erase turned it off; the update is over, and a serial port that
    // stays open (a bridge opened beside it) is brought back when lost.
    ZData::MConnection::instance()->setAutoReconnectAllowed(true);
    qInfo().noquote() << tag() << ">> resuming device ID scanning after failed update...";
    ZData::MDeviceID::instance()->startScanning();
    Z_ASSERT_PTR(_progress_dialog);
    cancelProgress(_progress_dialog);
    ZCore::UtilityModules::Dialogs::warningNonModalWithTitle(
        logText("ql_pgdevice_update_failed_text"), qtTrId("ql_pgdevice_update_failed_title"), _parent);
}

void PCShDevice::slotUpdateInterrupted()
{
    // Told as a lost link below the threshold tells it; the link open now
    // has its own start-up, whose version reply offers the next update.
    setUpdateButtonsEnabled(false, false);
    // The wish was cleared just above, so ending the update does not switch the button on.
    endUpdate();
    Z_ASSERT_PTR(_erasing_firmware_msg);
    hideBox(_erasing_firmware_msg);
    // True from the start of the erase to the last chunk, the span in which the firmware is
    // incomplete.
    if (_update_in_progress) {
        failUpdate();
        return;
    }
    // Cut while the image was fetched: nothing was erased.
    _update_button_color = Qt::red;
    paintButtons();
}

// Gives the result of the update. A confirmed one turns the button green and shows the brief
// notice; otherwise it goes red and a warning stays until closed. If a lost link ended the update
// earlier, endUpdate does nothing here.
void PCShDevice::slotUpdateVerified(bool confirmed)
{
    endUpdate();
    _update_button_color = confirmed ? QColor(Qt::green) : QColor(Qt::red);
    paintButtons();
    if (confirmed) {
        Z_ASSERT_PTR(_finished_update_msg);
        ZCore::UtilityModules::UI::showTemporarily(_finished_update_msg, FINISHED_NOTICE_MS);
        return;
    }
    ZCore::UtilityModules::Dialogs::warningNonModalWithTitle(logText("ql_pgdevice_update_not_confirmed_text"),
                                                             qtTrId("ql_pgdevice_update_failed_title"), _parent);
}

} // namespace Shared
} // namespace Controller
