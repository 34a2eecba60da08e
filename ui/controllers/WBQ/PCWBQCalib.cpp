#include "PCWBQCalib.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "ui/components/WBQ/WBQCalibIndicator.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/controllers/shared/PCShSettings.h"
#include "ui/forms/MainWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStatusBar>
#include <QUrl>

namespace Controller {
namespace WBQ {

namespace {

using ZData::WBQ::EWBQCalibrationType;

constexpr quint16 DEVICE_TYPE_VNA_FQ = 23;
const int STANDARD_IDS[] = {1, 2, 4, 8};

QString typeText(int calib_type)
{
    return ZCore::EnumPrinter<EWBQCalibrationType>::toString(EWBQCalibrationType(calib_type));
}

} // namespace

PCWBQCalib::PCWBQCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQCalib"));
}

PCWBQCalib::~PCWBQCalib()
{
    if (_slot_spacer_detached)
        delete _slot_spacer;
}

void PCWBQCalib::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::initDependencies..";
    _wbq_calib = ZData::WBQ::Services::calibration();
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_dp = ZData::WBQ::Services::deviceParams();
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
}

void PCWBQCalib::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    _ui->b_wbq_calib_upload->hide();
    _default_button_color = _ui->b_wbq_calib_do_open->palette().color(QPalette::Button);
    _measure_group = new QButtonGroup(this);
    _remove_group = new QButtonGroup(this);
    _measure_group->addButton(_ui->b_wbq_calib_do_open, 1);
    _measure_group->addButton(_ui->b_wbq_calib_do_short, 2);
    _measure_group->addButton(_ui->b_wbq_calib_do_load, 4);
    _measure_group->addButton(_ui->b_wbq_calib_do_through, 8);
    _remove_group->addButton(_ui->b_wbq_calib_remove_open, 1);
    _remove_group->addButton(_ui->b_wbq_calib_remove_short, 2);
    _remove_group->addButton(_ui->b_wbq_calib_remove_load, 4);
    _remove_group->addButton(_ui->b_wbq_calib_remove_through, 8);
    for (int i = 0; i < _ui->hl_wbq_calib_slot->count(); ++i) {
        if (QSpacerItem* spacer = _ui->hl_wbq_calib_slot->itemAt(i)->spacerItem()) {
            _slot_spacer = spacer;
            break;
        }
    }
}

bool PCWBQCalib::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::loadConnections..";
    ZData::MDevice* device = ZData::MDevice::instance();
    connect(device, &ZData::MDevice::signalStartupFinished, this, &PCWBQCalib::slotDeviceStartupFinished);
    connect(device, &ZData::MDevice::signalGotDeviceParam, this, &PCWBQCalib::slotGotDeviceParams);
    // The transfer and the kit holder go with the service's unload, and
    // their connections with them.
    if (_calib_transfer) {
        using ZData::WBQ::CAL::WBQCalibTransfer;
        connect(_calib_transfer, &WBQCalibTransfer::signalInitRequestCalibData, this,
                &PCWBQCalib::slotInitRequestCalibData);
        connect(_calib_transfer, &WBQCalibTransfer::signalFailedRequestCalibData, this,
                &PCWBQCalib::slotFailedRequestCalibData);
        connect(_calib_transfer, &WBQCalibTransfer::signalFinishedRequestCalibData, this,
                &PCWBQCalib::slotFinishedRequestCalibData);
    }
    if (_wbq_calib_adjust)
        connect(_wbq_calib_adjust, &ZData::WBQ::CAL::WBQCalibAdjust::signalLoadedNewStandards, this,
                &PCWBQCalib::slotLoadedNewStandards);
    if (_wbq_calib) {
        connect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalFinishedCalibType, this,
                &PCWBQCalib::slotFinishedCalibType);
        connect(_wbq_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                &PCWBQCalib::slotFinishedCalibration);
    }
    if (_wbq_ds) {
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                &PCWBQCalib::slotChangedActiveScanChannel);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this, &PCWBQCalib::slotChangedUseCWMode);
    }
    for (Controller::Abstract::APgController* shared : UI::UIConfig::PgControllersRepo::instance()->sharedControllers()) {
        if (auto* settings = qobject_cast<Controller::Shared::PCShSettings*>(shared)) {
            connect(settings, &Controller::Shared::PCShSettings::signalThemeChanged, this,
                    &PCWBQCalib::slotThemeChanged, Qt::UniqueConnection);
            break;
        }
    }
    return APgController::loadConnections();
}

bool PCWBQCalib::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::unloadConnections..";
    ZData::MDevice* device = ZData::MDevice::instance();
    disconnect(device, &ZData::MDevice::signalStartupFinished, this, &PCWBQCalib::slotDeviceStartupFinished);
    disconnect(device, &ZData::MDevice::signalGotDeviceParam, this, &PCWBQCalib::slotGotDeviceParams);
    if (_wbq_calib) {
        disconnect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalFinishedCalibType, this,
                   &PCWBQCalib::slotFinishedCalibType);
        disconnect(_wbq_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                   &PCWBQCalib::slotFinishedCalibration);
    }
    if (_wbq_ds) {
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                   &PCWBQCalib::slotChangedActiveScanChannel);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQCalib::slotChangedUseCWMode);
    }
    for (Controller::Abstract::APgController* shared : UI::UIConfig::PgControllersRepo::instance()->sharedControllers()) {
        if (auto* settings = qobject_cast<Controller::Shared::PCShSettings*>(shared))
            disconnect(settings, &Controller::Shared::PCShSettings::signalThemeChanged, this,
                       &PCWBQCalib::slotThemeChanged);
    }
    return APgController::unloadConnections();
}

bool PCWBQCalib::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::loadUIConnections..";
    if (!_ui)
        return APgController::loadUIConnections();
    connect(_measure_group, &QButtonGroup::idReleased, this, &PCWBQCalib::slotDoCalib);
    connect(_remove_group, &QButtonGroup::idReleased, this, &PCWBQCalib::slotRemoveCalib);
    connect(_ui->b_wbq_calib_remove_all, &QPushButton::released, this, &PCWBQCalib::slotClearCalibData);
    connect(_ui->b_wbq_calib_download, &QPushButton::released, this, &PCWBQCalib::slotDownloadCalib);
    connect(_ui->b_wbq_calib_save_file, &QPushButton::released, this, &PCWBQCalib::slotCalibSaveFile);
    if (_save_dialog)
        connect(_save_dialog, &QDialog::finished, this, &PCWBQCalib::slotProcessCalibSaveFile);
    connect(_ui->b_wbq_calib_open_file, &QPushButton::released, this, &PCWBQCalib::slotCalibLoadFile);
    if (_load_dialog)
        connect(_load_dialog, &QDialog::finished, this, &PCWBQCalib::slotProcessCalibLoadFile);
    connect(_ui->b_wbq_calib_create_standards, &QPushButton::released, this,
            &PCWBQCalib::slotCalibCreateStandardsFile);
    if (_kit_dialog)
        connect(_kit_dialog, &QDialog::finished, this, &PCWBQCalib::slotProcessCalibCreateStandardsFile);
    connect(_ui->b_wbq_calib_open_standards_dir, &QPushButton::released, this,
            &PCWBQCalib::slotCalibOpenStandardsFolder);
    connect(_ui->comb_wbq_calib_standards, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PCWBQCalib::slotUIChangedCombStandards);
    return APgController::loadUIConnections();
}

bool PCWBQCalib::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::unloadUIConnections..";
    if (!_ui)
        return APgController::unloadUIConnections();
    disconnect(_measure_group, &QButtonGroup::idReleased, this, &PCWBQCalib::slotDoCalib);
    disconnect(_remove_group, &QButtonGroup::idReleased, this, &PCWBQCalib::slotRemoveCalib);
    disconnect(_ui->b_wbq_calib_remove_all, &QPushButton::released, this, &PCWBQCalib::slotClearCalibData);
    disconnect(_ui->b_wbq_calib_download, &QPushButton::released, this, &PCWBQCalib::slotDownloadCalib);
    disconnect(_ui->b_wbq_calib_save_file, &QPushButton::released, this, &PCWBQCalib::slotCalibSaveFile);
    if (_save_dialog)
        disconnect(_save_dialog, &QDialog::finished, this, &PCWBQCalib::slotProcessCalibSaveFile);
    disconnect(_ui->b_wbq_calib_open_file, &QPushButton::released, this, &PCWBQCalib::slotCalibLoadFile);
    if (_load_dialog)
        disconnect(_load_dialog, &QDialog::finished, this, &PCWBQCalib::slotProcessCalibLoadFile);
    disconnect(_ui->b_wbq_calib_create_standards, &QPushButton::released, this,
               &PCWBQCalib::slotCalibCreateStandardsFile);
    if (_kit_dialog)
        disconnect(_kit_dialog, &QDialog::finished, this, &PCWBQCalib::slotProcessCalibCreateStandardsFile);
    disconnect(_ui->b_wbq_calib_open_standards_dir, &QPushButton::released, this,
               &PCWBQCalib::slotCalibOpenStandardsFolder);
    disconnect(_ui->comb_wbq_calib_standards, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &PCWBQCalib::slotUIChangedCombStandards);
    return APgController::unloadUIConnections();
}

QFileDialog* PCWBQCalib::makeDialog(bool save, const QString& suffix)
{
    auto* dialog = new QFileDialog(_parent);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setDefaultSuffix(suffix);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

void PCWBQCalib::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::loadResources..";
    if (_wbq_calib) {
        _wbq_calib_adjust = _wbq_calib->getCalibAdjust();
        _calib_transfer = _wbq_calib->getCalibTransfer();
    }
    _save_dialog = makeDialog(true, QStringLiteral("cbinx"));
    _load_dialog = makeDialog(false, QStringLiteral("cbinx"));
    if (_ui) {
        _calib_indicator = new Ui::Components::WBQ::WBQCalibIndicator(_wbq_calib, _wbq_ds, _parent);
        _ui->sb_main->insertWidget(0, _calib_indicator, 0);
    }
    _kit_dialog = makeDialog(true, QStringLiteral("yaml"));
    if (_ui)
        _ui->comb_wbq_calib_standards->setItemData(0, QString());
    listStandardsFiles();
}

void PCWBQCalib::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::unloadResources..";
    _wbq_calib_adjust = nullptr;
    _calib_transfer = nullptr;
    delete _save_dialog;
    delete _load_dialog;
    _save_dialog = nullptr;
    _load_dialog = nullptr;
    if (_calib_indicator && _ui)
        _ui->sb_main->removeWidget(_calib_indicator);
    delete _calib_indicator;
    _calib_indicator = nullptr;
    delete _kit_dialog;
    _kit_dialog = nullptr;
    clearStandardsFileItems();
    _slot_read_running = false;
}

void PCWBQCalib::slotRetranslate()
{
    APgController::slotRetranslate();
    if (_save_dialog) {
        _save_dialog->setWindowTitle(qtTrId("ql_pgcalib_save_dialog_title"));
        applySaveDialogFilters();
    }
    if (_load_dialog) {
        const QString filters = qtTrId("ql_pgcalib_calib_load_file_filters");
        _load_dialog->setWindowTitle(qtTrId("ql_pgcalib_load_dialog_title"));
        _load_dialog->setNameFilter(filters);
        const QStringList parts = ZCore::UtilityModules::Generics::splitFileFilters(filters);
        if (parts.size() > 1)
            _load_dialog->selectNameFilter(parts.at(1));
    }
    if (_ui) {
        QComboBox* slot_combo = _ui->comb_wbq_calib_slot;
        if (slot_combo->count() > 0 && slot_combo->itemData(0).toInt() < 0)
            slot_combo->setItemText(0, qtTrId("ql_pgcalib_no_calib_presets"));
    }
    showLoadedSource();
    updateKitLabel();
    if (_kit_dialog) {
        _kit_dialog->setWindowTitle(qtTrId("ql_pgcalib_create_standards_dialog_title"));
        _kit_dialog->setNameFilter(qtTrId("ql_pgcalib_calib_standards_file_filters"));
    }
}

void PCWBQCalib::applySaveDialogFilters()
{
    // "All files" is never offered for saving.
    const QStringList parts =
        ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgcalib_calib_save_file_filters"));
    if (parts.size() > 1 && _save_dialog) {
        _save_dialog->setNameFilter(parts.at(1));
        _save_dialog->selectNameFilter(parts.at(1));
    }
}

void PCWBQCalib::slotThemeChanged(int)
{
    _default_button_color = QGuiApplication::palette().color(QPalette::Button);
    if (_measure_group)
        repaintStepButtons();
}

void PCWBQCalib::slotDeviceStartupFinished()
{
    if (!_ui)
        return;
    const bool hide = ZData::MDevice::instance()->deviceInfo().type == DEVICE_TYPE_VNA_FQ;
    _ui->l_wbq_calib_device_calib_title->setVisible(!hide);
    _ui->l_wbq_calib_slot_title->setVisible(!hide);
    _ui->comb_wbq_calib_slot->setVisible(!hide);
    _ui->b_wbq_calib_download->setVisible(!hide);
    if (_slot_spacer) {
        _ui->hl_wbq_calib_slot->removeItem(_slot_spacer);
        _slot_spacer_detached = hide;
        if (!hide)
            _ui->hl_wbq_calib_slot->insertItem(1, _slot_spacer);
    }
    listStandardsFiles();
}

void PCWBQCalib::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::PRESETS_COUNT)
        fillDeviceCalibSlots();
    else
        qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<ZData::EDeviceOptions>::toString(option);
}

void PCWBQCalib::setStepButtonsEnabled(bool enabled)
{
    for (QButtonGroup* group : {_measure_group, _remove_group}) {
        if (!group)
            continue;
        for (QAbstractButton* button : group->buttons())
            button->setEnabled(enabled);
    }
}

void PCWBQCalib::setFileControlsEnabled(bool enabled)
{
    if (!_ui)
        return;
    _ui->b_wbq_calib_remove_all->setEnabled(enabled);
    _ui->b_wbq_calib_open_file->setEnabled(enabled);
    _ui->b_wbq_calib_save_file->setEnabled(enabled);
    _ui->b_wbq_calib_create_standards->setEnabled(enabled);
    _ui->b_wbq_calib_open_standards_dir->setEnabled(enabled);
    _ui->comb_wbq_calib_standards->setEnabled(enabled);
}

void PCWBQCalib::setSlotControlsEnabled(bool enabled)
{
    if (!_ui)
        return;
    _ui->comb_wbq_calib_slot->setEnabled(enabled);
    _ui->b_wbq_calib_download->setEnabled(enabled);
    _ui->b_wbq_calib_upload->setEnabled(enabled);
}

void PCWBQCalib::enableControlsAfterWait()
{
    setStepButtonsEnabled(true);
    setFileControlsEnabled(true);
    // Without slots to read they stay off.
    setSlotControlsEnabled(slotsAvailable());
}

bool PCWBQCalib::slotsAvailable() const
{
    // Entries "1" to "n"; not the no-presets entry, not an empty combo.
    if (!_ui || _ui->comb_wbq_calib_slot->count() == 0)
        return false;
    bool ok = false;
    const int slot = _ui->comb_wbq_calib_slot->itemData(0).toInt(&ok);
    return ok && slot >= 0;
}

void PCWBQCalib::slotDoCalib(int calib_type)
{
    QAbstractButton* button = _measure_group ? _measure_group->button(calib_type) : nullptr;
    if (!Z_ASSERT_PTR(button) || !Z_ASSERT_PTR(_wbq_ds))
        return;
    setStepButtonsEnabled(false);
    setFileControlsEnabled(false);
    if (_ui) {
        _ui->b_wbq_calib_download->setEnabled(false);
        _ui->b_wbq_calib_upload->setEnabled(false);
    }
    qWarning().noquote() << tag() << ">> pressed do calib type: " + typeText(calib_type);
    Controller::DeferredIterationCall::restartWbqScan(
        _wbq_ds, this,
        [this, button, calib_type] {
            ZCore::UtilityModules::UI::setButtonColor(button, Qt::yellow);
            if (_wbq_calib)
                _wbq_calib->setupCalibration(quint8(calib_type));
            showLoadedSource();
        },
        [this] { enableControlsAfterWait(); });
}

void PCWBQCalib::slotFinishedCalibType(int calib_type)
{
    QAbstractButton* button = _measure_group ? _measure_group->button(calib_type) : nullptr;
    if (!Z_ASSERT_PTR(button))
        return;
    enableControlsAfterWait();
    qInfo().noquote() << tag() << ">> finished calib type: " + typeText(calib_type);
    ZCore::UtilityModules::UI::setButtonColor(button, Qt::green);
}

void PCWBQCalib::slotRemoveCalib(int calib_type)
{
    QAbstractButton* button = _remove_group ? _remove_group->button(calib_type) : nullptr;
    if (!Z_ASSERT_PTR(button) || !Z_ASSERT_PTR(_wbq_ds))
        return;
    setStepButtonsEnabled(false);
    qWarning().noquote() << tag() << ">> pressed remove calib type: " + typeText(calib_type);
    Controller::DeferredIterationCall::restartWbqScan(
        _wbq_ds, this,
        [this, calib_type] {
            if (_wbq_calib)
                _wbq_calib->removeCalibration(EWBQCalibrationType(calib_type));
            setStepButtonsEnabled(true);
        },
        [this] { setStepButtonsEnabled(true); });
}

void PCWBQCalib::slotFinishedCalibration()
{
    // The calibration changed by other means than the failed read.
    if (!_slot_read_running)
        _failed_slot = -1;
    showLoadedSource();
    repaintStepButtons();
}

void PCWBQCalib::slotChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel)
{
    if (!_ui)
        return;
    const int channel = int(new_channel);
    if (channel < 0 || channel > 2)
        return;
    const bool reflection = channel != 2;
    const bool through = channel != 1;
    for (int id : {1, 2, 4}) {
        _measure_group->button(id)->setVisible(reflection);
        _remove_group->button(id)->setVisible(reflection);
    }
    _measure_group->button(8)->setVisible(through);
    _remove_group->button(8)->setVisible(through);
}

void PCWBQCalib::slotClearCalibData()
{
    if (!Z_ASSERT_PTR(_wbq_ds))
        return;
    qWarning().noquote() << tag() << ">> pressed clear calibration data";
    Controller::DeferredIterationCall::restartWbqScan(_wbq_ds, this, [this] {
        if (_wbq_calib)
            _wbq_calib->resetCalibration();
        if (_measure_group) {
            for (QAbstractButton* button : _measure_group->buttons())
                ZCore::UtilityModules::UI::setButtonColor(button, _default_button_color);
        }
    });
}

void PCWBQCalib::slotDownloadCalib()
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    // Slot 0 is the factory calibration and the no-presets entry holds -1:
    // neither is a slot the user may read.
    bool ok = false;
    const int slot = _ui->comb_wbq_calib_slot->currentData().toInt(&ok);
    if (!ok || slot < 1 || slot > 0xFFFF) {
        qWarning().noquote() << tag() << ">> no calibration slot to read";
        return;
    }
    setSlotControlsEnabled(false);
    setFileControlsEnabled(false);
    Controller::DeferredIterationCall::restartWbqScan(
        _wbq_ds, this,
        [this, slot] {
            if (!_calib_transfer)
                return;
            _calib_transfer->setPreset(quint16(slot));
            _calib_transfer->initRequestCalibData();
        },
        [this] { enableControlsAfterWait(); });
}

void PCWBQCalib::slotInitRequestCalibData()
{
    _slot_read_running = true;
    _failed_slot = -1;
    setStepButtonsEnabled(false);
    setSlotControlsEnabled(false);
    setFileControlsEnabled(false);
    showLoadedSource();
    if (_ui)
        ZCore::UtilityModules::UI::setButtonColor(_ui->b_wbq_calib_download, Qt::yellow);
}

void PCWBQCalib::slotFailedRequestCalibData(quint16 slot, const QString& reason)
{
    qWarning().noquote() << tag() << ">> calibration slot " + QString::number(slot) + " wasn't read: " + reason;
    _failed_slot = slot;
}

void PCWBQCalib::slotFinishedRequestCalibData()
{
    enableControlsAfterWait();
    if (_ui)
        ZCore::UtilityModules::UI::setButtonColor(_ui->b_wbq_calib_download, _default_button_color);
    repaintStepButtons();
    // The service has finished its calibration already; a failure stays
    // shown until the calibration changes again.
    showLoadedSource();
    _slot_read_running = false;
}

void PCWBQCalib::showLoadedSource()
{
    if (!_ui)
        return;
    QLabel* label = _ui->l_wbq_calib_loaded_source_name;
    if (_failed_slot >= 0) {
        label->setText(qtTrId("ql_pgcalib_slot_read_failed").arg(_failed_slot));
        ZCore::UtilityModules::UI::setTextColor(label, QColor(255, 0, 0));
        return;
    }
    label->setStyleSheet(QString());
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    label->setText(data ? data->getLoadedSlotText() : qtTrId("ql_calib_loaded_none"));
}

void PCWBQCalib::fillDeviceCalibSlots()
{
    if (!_ui)
        return;
    QComboBox* slot_combo = _ui->comb_wbq_calib_slot;
    const QSignalBlocker blocker(slot_combo);
    slot_combo->clear();
    if (!Z_ASSERT_PTR(_wbq_dp))
        return;
    const std::optional<quint32>& count = _wbq_dp->getPresetsCount();
    if (!count) {
        qWarning().noquote() << tag() << ">> failed to get presets count";
        setSlotControlsEnabled(false);
        return;
    }
    if (*count == 0) {
        slot_combo->addItem(QIcon(), qtTrId("ql_pgcalib_no_calib_presets"), -1);
        setSlotControlsEnabled(false);
        return;
    }
    setSlotControlsEnabled(true);
    for (quint32 i = 1; i <= *count; ++i)
        slot_combo->addItem(QIcon(), QString::number(i), i);
    slot_combo->setCurrentIndex(0);
}

void PCWBQCalib::repaintStepButtons()
{
    _default_button_color = QGuiApplication::palette().color(QPalette::Button);
    if (!_measure_group)
        return;
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    for (int id : STANDARD_IDS) {
        QAbstractButton* button = _measure_group->button(id);
        if (!button)
            continue;
        const bool held = data && data->hasCalibrationType(EWBQCalibrationType(id));
        ZCore::UtilityModules::UI::setButtonColor(button, held ? QColor(Qt::green) : _default_button_color);
    }
}

void PCWBQCalib::addStandardsFileItem(const QString& path)
{
    if (path.isEmpty() || !_ui)
        return;
    _ui->comb_wbq_calib_standards->addItem(QIcon(), QFileInfo(path).baseName(), path);
}

void PCWBQCalib::clearStandardsFileItems()
{
    if (!_ui)
        return;
    QComboBox* kits = _ui->comb_wbq_calib_standards;
    if (kits->count() <= 1)
        return;
    const QSignalBlocker blocker(kits);
    while (kits->count() > 1)
        kits->removeItem(1);
    kits->setCurrentIndex(0);
}

void PCWBQCalib::listStandardsFiles()
{
    if (!Z_ASSERT_PTR(_wbq_calib_adjust))
        return;
    clearStandardsFileItems();
    QDirIterator it(_wbq_calib_adjust->getStandardsDir(), QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    while (it.hasNext())
        addStandardsFileItem(it.next());
}

void PCWBQCalib::slotUIChangedCombStandards(int new_index)
{
    if (!Z_ASSERT_PTR(_wbq_calib_adjust) || !_ui)
        return;
    _wbq_calib_adjust->loadCalibKitFile(_ui->comb_wbq_calib_standards->itemData(new_index).toString());
}

void PCWBQCalib::slotLoadedNewStandards()
{
    if (!Z_ASSERT_PTR(_wbq_calib_adjust) || !_ui)
        return;
    QComboBox* kits = _ui->comb_wbq_calib_standards;
    const QSignalBlocker blocker(kits);
    const QString kit_path = _wbq_calib_adjust->getKitName();
    if (_wbq_calib_adjust->getKit() && !kit_path.isEmpty())
        kits->setCurrentText(QFileInfo(kit_path).baseName());
    else
        kits->setCurrentIndex(0);
    updateKitLabel();
}

void PCWBQCalib::updateKitLabel()
{
    if (!_ui)
        return;
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    const QString name = data ? data->getDescription() : QString();
    QLabel* label = _ui->l_wbq_calib_kit_file_name;
    bool matches = false;
    if (!name.isEmpty()) {
        label->setText(name);
        matches = name == _ui->comb_wbq_calib_standards->currentText();
    } else {
        label->setText(qtTrId("ql_calib_kit_no_file"));
        matches = _ui->comb_wbq_calib_standards->currentIndex() == 0;
    }
    ZCore::UtilityModules::UI::setTextColor(label, matches ? QColor(0, 0, 0) : QColor(255, 0, 0));
}

void PCWBQCalib::slotCalibCreateStandardsFile()
{
    if (!Z_ASSERT_PTR(_wbq_calib_adjust) || !_kit_dialog)
        return;
    QString dir = _wbq_calib_adjust->getStandardsDir();
    if (!ZCore::UtilityModules::Path::isDir(dir)) {
        qWarning().noquote() << tag() << ">> calib standards dir wasn't found: " + dir;
        dir.clear();
    }
    _kit_dialog->setDirectory(dir);
    _kit_dialog->open();
}

void PCWBQCalib::slotProcessCalibCreateStandardsFile(int dialog_result)
{
    if (!Z_ASSERT_PTR(_wbq_calib_adjust) || !_kit_dialog)
        return;
    if (dialog_result != QDialog::Accepted) {
        qDebug().noquote() << tag() << ">> create standards dialog wasn't accepted";
        return;
    }
    const QString path = _kit_dialog->selectedFiles().value(0);
    if (!ZData::WBQ::CAL::WBQCalibAdjust::createStandardsFile(path))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ZCore::UtilityModules::Dialogs::warning(
            tag() + " >> " + qtTrId("ql_err_cant_request_os_open_calib_standards_file") + path, _parent);
    if (!_ui)
        return;
    QComboBox* kits = _ui->comb_wbq_calib_standards;
    for (int i = 1; i < kits->count(); ++i) {
        if (QString::compare(kits->itemData(i).toString(), path, Qt::CaseInsensitive) == 0)
            return;
    }
    addStandardsFileItem(path);
}

void PCWBQCalib::slotCalibOpenStandardsFolder()
{
    if (!Z_ASSERT_PTR(_wbq_calib_adjust))
        return;
    const QString dir = _wbq_calib_adjust->getStandardsDir();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir)))
        ZCore::UtilityModules::Dialogs::warning(
            tag() + " >> " + qtTrId("ql_err_cant_request_os_open_calib_standards_folder") + dir, _parent);
}

void PCWBQCalib::slotCalibSaveFile()
{
    if (!_save_dialog || !_wbq_calib || !_wbq_calib->getCalibStore())
        return;
    QString dir = _wbq_calib->getCalibStore()->getCalibDir();
    if (!ZCore::UtilityModules::Path::isDir(dir)) {
        qWarning().noquote() << tag() << ">> calib device dir wasn't found: " + dir;
        dir.clear();
    }
    _save_dialog->setDirectory(dir);
    _save_dialog->open();
}

void PCWBQCalib::slotProcessCalibSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    if (_wbq_calib)
        _wbq_calib->saveCalibrationFile(_save_dialog->selectedFiles().value(0));
}

void PCWBQCalib::slotCalibLoadFile()
{
    if (!_load_dialog || !_wbq_calib || !_wbq_calib->getCalibStore())
        return;
    QString dir = _wbq_calib->getCalibStore()->getCalibDir();
    if (!ZCore::UtilityModules::Path::isDir(dir)) {
        qWarning().noquote() << tag() << ">> calib device dir wasn't found: " + dir;
        dir.clear();
    }
    _load_dialog->setDirectory(dir);
    _load_dialog->open();
}

void PCWBQCalib::slotProcessCalibLoadFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_load_dialog) {
        qDebug().noquote() << tag() << ">> load dialog wasn't accepted";
        return;
    }
    if (_wbq_calib)
        _wbq_calib->readCalibrationFile(_load_dialog->selectedFiles().value(0));
}

void PCWBQCalib::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

} // namespace WBQ
} // namespace Controller
