/*
 * Ties the calibration page to the JNX services, mostly by forwarding one request or question at a
 * time to the calibration service, its standards holder or its slot transfer. initDependencies
 * fetches the services; loadResources then takes the holder and the transfer from the calibration
 * service, and loadConnections listens to them, so resources have to be loaded before connections.
 * unloadResources lets go of both again. Where an object is absent, the methods that call on it do
 * nothing or answer with false, empty text or no value.
 */
#include "PCJNXCalib.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/JNXCalibAdjust.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibStore.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"
#include "ui/components/JNX/JNXCalibIndicator.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/controllers/shared/PCShSettings.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace JNX {

using ZData::JNX::EJNXCalibrationType;

PCJNXCalib::PCJNXCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgVnaCalib(main_window, target_page, page_header_tr_id, true)
{
    setTag(QStringLiteral("PCJNXCalib"));
}

PCJNXCalib::~PCJNXCalib() = default;

void PCJNXCalib::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::JNX::PCJNXCalib::initDependencies..";
    _jnx_calib = ZData::JNX::Services::calibration();
    _jnx_ds = ZData::JNX::Services::dataScan();
    _jnx_dp = ZData::JNX::Services::deviceParams();
    // A missing service is reported here but does not stop the set-up, which is why the methods
    // that call on a service test its pointer again.
    Z_ASSERT_PTR(_jnx_calib);
    Z_ASSERT_PTR(_jnx_ds);
    Z_ASSERT_PTR(_jnx_dp);
}

// Only collects pointers to widgets that the form owns. _ui is read without a check, so the form
// must exist by then.
PCJNXCalib::Widgets PCJNXCalib::pageWidgets() const
{
    Widgets w;
    // Each row ties a step's number to the button that does the step and the button that removes
    // it: 1 for open, 2 for short, 4 for load. Both buttons of a row must belong to the same
    // standard.
    w.steps = {{1, _ui->b_jnx_calib_do_open, _ui->b_jnx_calib_remove_open},
               {2, _ui->b_jnx_calib_do_short, _ui->b_jnx_calib_remove_short},
               {4, _ui->b_jnx_calib_do_load, _ui->b_jnx_calib_remove_load}};
    w.remove_all = _ui->b_jnx_calib_remove_all;
    w.loaded_source_name = _ui->l_jnx_calib_loaded_source_name;
    w.kit_file_name = _ui->l_jnx_calib_kit_file_name;
    w.device_calib_title = _ui->l_jnx_calib_device_calib_title;
    w.slot_row = _ui->hl_jnx_calib_slot;
    w.slot_title = _ui->l_jnx_calib_slot_title;
    w.slot = _ui->comb_jnx_calib_slot;
    w.download = _ui->b_jnx_calib_download;
    w.upload = _ui->b_jnx_calib_upload;
    w.save_file = _ui->b_jnx_calib_save_file;
    w.open_file = _ui->b_jnx_calib_open_file;
    w.create_standards = _ui->b_jnx_calib_create_standards;
    w.open_standards_dir = _ui->b_jnx_calib_open_standards_dir;
    w.standards = _ui->comb_jnx_calib_standards;
    return w;
}

// The device manager, the services and the settings page live on after an unload. A connection
// added here to one of them needs its counterpart in unloadConnections, or its slot would run
// twice after the next load.
bool PCJNXCalib::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::JNX::PCJNXCalib::loadConnections..";
    ZData::MDevice* device = ZData::MDevice::instance();
    connect(device, &ZData::MDevice::signalStartupFinished, this, &PCJNXCalib::slotDeviceStartupFinished);
    connect(device, &ZData::MDevice::signalGotDeviceParam, this, &PCJNXCalib::slotGotDeviceParams);
    // The transfer and the kit holder go with the service's unload, and
    // their connections with them.
    if (_calib_transfer) {
        using ZData::JNX::CAL::JNXCalibTransfer;
        connect(_calib_transfer, &JNXCalibTransfer::signalInitRequestCalibData, this,
                &PCJNXCalib::slotInitRequestCalibData);
        connect(_calib_transfer, &JNXCalibTransfer::signalFinishedRequestCalibData, this,
                &PCJNXCalib::slotFinishedRequestCalibData);
        connect(_calib_transfer, &JNXCalibTransfer::signalCutTransfer, this, &PCJNXCalib::slotCutTransfer);
        connect(_calib_transfer, &JNXCalibTransfer::signalFailedRequestCalibData, this,
                &PCJNXCalib::slotFailedRequestCalibData);
        connect(_calib_transfer, &JNXCalibTransfer::signalInitSendCalibData, this,
                &PCJNXCalib::slotInitSendCalibData);
        connect(_calib_transfer, &JNXCalibTransfer::signalFinishedSendCalibData, this,
                &PCJNXCalib::slotFinishedSendCalibData);
    }
    // Null when loadResources has not run or the service has no holder; the page then gets no word
    // of newly loaded standards.
    if (_jnx_calib_adjust)
        connect(_jnx_calib_adjust, &ZData::JNX::CAL::JNXCalibAdjust::signalLoadedNewStandards, this,
                &PCJNXCalib::slotLoadedNewStandards);
    if (_jnx_calib) {
        connect(_jnx_calib, &ZData::JNX::SJNXCalibration::signalFinishedCalibType, this,
                &PCJNXCalib::slotFinishedCalibType);
        connect(_jnx_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                &PCJNXCalib::slotFinishedCalibration);
        connect(_jnx_calib, &ZData::Abstract::ASCalibration::signalAbandonedCalibType, this,
                &PCJNXCalib::slotAbandonedCalibType);
    }
    if (_jnx_ds) {
        connect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this, &PCJNXCalib::slotChangedUseCWMode);
    }
    // The settings page is found by its type, so its place in the shared list does not matter
    // here.
    for (Controller::Abstract::APgController* shared : UI::UIConfig::PgControllersRepo::instance()->sharedControllers()) {
        if (auto* settings = qobject_cast<Controller::Shared::PCShSettings*>(shared)) {
            // The settings controller stays alive across loads of this page. The unique connection
            // makes one theme change call the slot once, even if the link is still there.
            connect(settings, &Controller::Shared::PCShSettings::signalThemeChanged, this,
                    &PCJNXCalib::slotThemeChanged, Qt::UniqueConnection);
            break;
        }
    }
    // Names APgController rather than the direct base, so a loadConnections in APgVnaCalib would
    // not run from here. loadResources, in contrast, goes through APgVnaCalib.
    return APgController::loadConnections();
}

bool PCJNXCalib::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::JNX::PCJNXCalib::unloadConnections..";
    ZData::MDevice* device = ZData::MDevice::instance();
    disconnect(device, &ZData::MDevice::signalStartupFinished, this, &PCJNXCalib::slotDeviceStartupFinished);
    disconnect(device, &ZData::MDevice::signalGotDeviceParam, this, &PCJNXCalib::slotGotDeviceParams);
    if (_jnx_calib) {
        disconnect(_jnx_calib, &ZData::JNX::SJNXCalibration::signalFinishedCalibType, this,
                   &PCJNXCalib::slotFinishedCalibType);
        disconnect(_jnx_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                   &PCJNXCalib::slotFinishedCalibration);
        disconnect(_jnx_calib, &ZData::Abstract::ASCalibration::signalAbandonedCalibType, this,
                   &PCJNXCalib::slotAbandonedCalibType);
    }
    if (_jnx_ds) {
        disconnect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this,
                   &PCJNXCalib::slotChangedUseCWMode);
    }
    // Walks the whole list without stopping at the first match; a disconnect that finds no link
    // changes nothing.
    for (Controller::Abstract::APgController* shared : UI::UIConfig::PgControllersRepo::instance()->sharedControllers()) {
        if (auto* settings = qobject_cast<Controller::Shared::PCShSettings*>(shared))
            disconnect(settings, &Controller::Shared::PCShSettings::signalThemeChanged, this,
                       &PCJNXCalib::slotThemeChanged);
    }
    return APgController::unloadConnections();
}

void PCJNXCalib::loadResources()
{
    if (_jnx_calib) {
        // Fetched again at each load, because pointers from before the service's unload would no
        // longer be valid.
        _jnx_calib_adjust = _jnx_calib->getCalibAdjust();
        _calib_transfer = _jnx_calib->getCalibTransfer();
    }
    // The base comes last, so any override it calls, such as loadedKitPath or standardsDir, finds
    // the two pointers set.
    APgVnaCalib::loadResources();
}

void PCJNXCalib::unloadResources()
{
    // Cleared before the base unloads. From here on requestSlot and sendSlot return false, and
    // standardsDir and loadedKitPath give empty text.
    _jnx_calib_adjust = nullptr;
    _calib_transfer = nullptr;
    APgVnaCalib::unloadResources();
}

// The service pointers are passed on as they are, so initDependencies must have run before.
QWidget* PCJNXCalib::createCalibIndicator()
{
    return new Ui::Components::JNX::JNXCalibIndicator(_jnx_calib, _jnx_ds, _parent);
}

// The cast does not check the number, so it has to be a value of the JNX enum.
QString PCJNXCalib::typeText(int calib_type) const
{
    return ZCore::EnumPrinter<EJNXCalibrationType>::toString(EJNXCalibrationType(calib_type));
}

ZData::Abstract::ASDataScan* PCJNXCalib::dataScan() const
{
    return _jnx_ds;
}

void PCJNXCalib::restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped)
{
    // The scan's type picks the JNX overload. The link-end choice stays at its default, Drop: if
    // the link ends before the slice does, dropped runs instead of action. The page is the
    // context, so a waiting call goes when the page is destroyed.
    DeferredIterationCall::restartWbqScan(_jnx_ds, this, std::move(action), std::move(dropped));
}

// Nothing is returned: the service's signals, connected in loadConnections, tell when a step is
// finished or abandoned.
void PCJNXCalib::setupCalibration(quint8 calib_type)
{
    if (_jnx_calib)
        _jnx_calib->setupCalibration(calib_type);
}

void PCJNXCalib::removeCalibration(quint8 calib_type)
{
    if (_jnx_calib)
        _jnx_calib->removeCalibration(calib_type);
}

void PCJNXCalib::resetCalibration()
{
    if (_jnx_calib)
        _jnx_calib->resetCalibration();
}

void PCJNXCalib::readCalibrationFile(const QString& path)
{
    if (_jnx_calib)
        _jnx_calib->readCalibrationFile(path);
}

void PCJNXCalib::saveCalibrationFile(const QString& path)
{
    if (_jnx_calib)
        _jnx_calib->saveCalibrationFile(path);
}

// No value means that there is no store to ask, which a caller can tell from a store whose path is
// empty.
std::optional<QString> PCJNXCalib::calibDir() const
{
    if (!_jnx_calib || !_jnx_calib->getCalibStore())
        return std::nullopt;
    return _jnx_calib->getCalibStore()->getCalibDir();
}

std::optional<QString> PCJNXCalib::loadedSlotText() const
{
    const ZData::JNX::CAL::JNXCalibData* data = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    // No value stands for missing calibration data, as opposed to data whose slot text is empty.
    return data ? std::optional<QString>(data->getLoadedSlotText()) : std::nullopt;
}

// True only when both data sets exist, the current type equals FACTORY and the factory data covers
// a range. With type FACTORY after a failed factory read, the answer is therefore false.
bool PCJNXCalib::factoryCalibrationInUse() const
{
    const ZData::JNX::CAL::JNXCalibData* data = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    const ZData::JNX::CAL::JNXCalibData* factory = _jnx_calib ? _jnx_calib->getFactoryCalibData() : nullptr;
    // A failed or empty factory read leaves its range empty.
    return data && factory && data->getCalibrationType() == quint8(EJNXCalibrationType::FACTORY)
        && !factory->getRange().isEmpty();
}

QString PCJNXCalib::calibDescription() const
{
    const ZData::JNX::CAL::JNXCalibData* data = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    return data ? data->getDescription() : QString();
}

bool PCJNXCalib::hasCalibrationType(int calib_type) const
{
    const ZData::JNX::CAL::JNXCalibData* data = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    // The type is cut down to one byte, so only 0 to 255 keep their value: 4 stays 4, but 256
    // would be asked for as 0.
    return data && data->hasCalibrationType(quint8(calib_type));
}

// Missing data counts as an incomplete calibration.
bool PCJNXCalib::isCalibrationComplete() const
{
    const ZData::JNX::CAL::JNXCalibData* data = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    return data && data->isFull();
}

std::optional<quint32> PCJNXCalib::presetsCount() const
{
    // No value tells a missing service from a device that reports 0 presets.
    if (!_jnx_dp)
        return std::nullopt;
    return _jnx_dp->getPresetsCount();
}

QString PCJNXCalib::standardsDir() const
{
    return _jnx_calib_adjust ? _jnx_calib_adjust->getStandardsDir() : QString();
}

bool PCJNXCalib::createStandardsFile(const QString& path) const
{
    // A static call, so unlike loadCalibKitFile it works while no standards holder is loaded.
    return ZData::JNX::CAL::JNXCalibAdjust::createStandardsFile(path);
}

void PCJNXCalib::loadCalibKitFile(const QString& path)
{
    if (_jnx_calib_adjust)
        _jnx_calib_adjust->loadCalibKitFile(path);
}

QString PCJNXCalib::loadedKitPath() const
{
    // The condition reads as holder and kit together: the name is given only while a kit is held,
    // otherwise the text is empty.
    return _jnx_calib_adjust && _jnx_calib_adjust->getKit() ? _jnx_calib_adjust->getKitName() : QString();
}

bool PCJNXCalib::requestSlot(quint16 slot)
{
    if (!_calib_transfer)
        return false;
    // The slot is set first because the start call below takes none.
    _calib_transfer->setPreset(slot);
    _calib_transfer->initRequestCalibData();
    // True means only that the request was passed to the transfer. How it ends arrives later
    // through the finished, failed or cut signal.
    return true;
}

bool PCJNXCalib::sendSlot(quint16 slot)
{
    if (!_calib_transfer)
        return false;
    _calib_transfer->setPreset(slot);
    // The transfer refuses the factory slot and an incomplete calibration
    // without a word: then nothing runs that would end the wait.
    _calib_transfer->initSendCalibData();
    // Asked right after the start, so a refusal comes back as false, while requestSlot returns
    // true without asking.
    return _calib_transfer->isTransferring();
}

} // namespace JNX
} // namespace Controller
