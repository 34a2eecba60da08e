/*
 * Connects the shared VNA calibration page of APgVnaCalib with the WBQ services, supplying the
 * widgets, data and actions it works on. initDependencies() fetches the services, loadResources()
 * then borrows the kit holder and the transfer from the calibration service, and loadConnections()
 * can connect only what is there by then. The overrides further down pass a call on to a service
 * or answer from it. Each checks the pointers it dereferences and falls back to a neutral answer:
 * nothing done, an empty text, false or nullopt.
 */
#include "PCWBQCalib.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "ui/components/WBQ/WBQCalibIndicator.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/controllers/shared/PCShSettings.h"
#include "ui/forms/MainWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>

namespace Controller {
namespace WBQ {

namespace {

using ZData::WBQ::EWBQCalibrationType;

constexpr quint16 DEVICE_TYPE_VNA_FQ = 23;

} // namespace

PCWBQCalib::PCWBQCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgVnaCalib(main_window, target_page, page_header_tr_id, false)
{
    setTag(QStringLiteral("PCWBQCalib"));
}

PCWBQCalib::~PCWBQCalib() = default;

void PCWBQCalib::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::initDependencies..";
    // The other methods rely on these three pointers, so this has to run before resources and
    // connections are loaded.
    _wbq_calib = ZData::WBQ::Services::calibration();
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_dp = ZData::WBQ::Services::deviceParams();
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
}

PCWBQCalib::Widgets PCWBQCalib::pageWidgets() const
{
    Widgets w;
    // The numbers are the ids slotChangedActiveScanChannel() looks the buttons up by, and it uses
    // the result unchecked. Changing an id here means changing it there too, as
    // QButtonGroup::button() returns null for an unknown id.
    w.steps = {{1, _ui->b_wbq_calib_do_open, _ui->b_wbq_calib_remove_open},
               {2, _ui->b_wbq_calib_do_short, _ui->b_wbq_calib_remove_short},
               {4, _ui->b_wbq_calib_do_load, _ui->b_wbq_calib_remove_load},
               {8, _ui->b_wbq_calib_do_through, _ui->b_wbq_calib_remove_through}};
    w.remove_all = _ui->b_wbq_calib_remove_all;
    w.loaded_source_name = _ui->l_wbq_calib_loaded_source_name;
    w.kit_file_name = _ui->l_wbq_calib_kit_file_name;
    w.device_calib_title = _ui->l_wbq_calib_device_calib_title;
    w.slot_row = _ui->hl_wbq_calib_slot;
    w.slot_title = _ui->l_wbq_calib_slot_title;
    w.slot = _ui->comb_wbq_calib_slot;
    w.download = _ui->b_wbq_calib_download;
    w.upload = _ui->b_wbq_calib_upload;
    w.save_file = _ui->b_wbq_calib_save_file;
    w.open_file = _ui->b_wbq_calib_open_file;
    w.create_standards = _ui->b_wbq_calib_create_standards;
    w.open_standards_dir = _ui->b_wbq_calib_open_standards_dir;
    w.standards = _ui->comb_wbq_calib_standards;
    return w;
}

bool PCWBQCalib::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCalib::loadConnections..";
    // These connections add up: loading twice without unloadConnections() in between would run
    // each slot twice per signal.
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
        connect(_calib_transfer, &WBQCalibTransfer::signalCutTransfer, this, &PCWBQCalib::slotCutTransfer);
    }
    if (_wbq_calib_adjust)
        connect(_wbq_calib_adjust, &ZData::WBQ::CAL::WBQCalibAdjust::signalLoadedNewStandards, this,
                &PCWBQCalib::slotLoadedNewStandards);
    if (_wbq_calib) {
        connect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalFinishedCalibType, this,
                &PCWBQCalib::slotFinishedCalibType);
        connect(_wbq_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                &PCWBQCalib::slotFinishedCalibration);
        connect(_wbq_calib, &ZData::Abstract::ASCalibration::signalAbandonedCalibType, this,
                &PCWBQCalib::slotAbandonedCalibType);
    }
    if (_wbq_ds) {
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                &PCWBQCalib::slotChangedActiveScanChannel);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this, &PCWBQCalib::slotChangedUseCWMode);
    }
    // The theme signal belongs to the shared settings page, which is found by its type among the
    // shared controllers. The search ends at the first match, and Qt::UniqueConnection keeps a
    // repeated load from connecting it again.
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
    // Disconnects what loadConnections() connected to the device and the services that outlive the
    // page's resources; the transfer and the kit holder are left out.
    if (_wbq_calib) {
        disconnect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalFinishedCalibType, this,
                   &PCWBQCalib::slotFinishedCalibType);
        disconnect(_wbq_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                   &PCWBQCalib::slotFinishedCalibration);
        disconnect(_wbq_calib, &ZData::Abstract::ASCalibration::signalAbandonedCalibType, this,
                   &PCWBQCalib::slotAbandonedCalibType);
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

void PCWBQCalib::loadResources()
{
    // Taken before the base class loads its part, so that overrides such as standardsDir() and
    // loadedKitPath() already have the kit holder if they are asked meanwhile.
    if (_wbq_calib) {
        _wbq_calib_adjust = _wbq_calib->getCalibAdjust();
        _calib_transfer = _wbq_calib->getCalibTransfer();
    }
    APgVnaCalib::loadResources();
}

void PCWBQCalib::unloadResources()
{
    // The calibration service handed these out, so they are forgotten here, not deleted. From now
    // on requestSlot() returns false and standardsDir() is empty.
    _wbq_calib_adjust = nullptr;
    _calib_transfer = nullptr;
    APgVnaCalib::unloadResources();
}

QWidget* PCWBQCalib::createCalibIndicator()
{
    return new Ui::Components::WBQ::WBQCalibIndicator(_wbq_calib, _wbq_ds, _parent);
}

bool PCWBQCalib::hidesDeviceSection() const
{
    // Asked of the device on each call and not kept, so the answer follows the instrument that
    // MDevice describes at that moment.
    return ZData::MDevice::instance()->deviceInfo().type == DEVICE_TYPE_VNA_FQ;
}

QString PCWBQCalib::typeText(int calib_type) const
{
    return ZCore::EnumPrinter<EWBQCalibrationType>::toString(EWBQCalibrationType(calib_type));
}

void PCWBQCalib::slotChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel)
{
    // The signal can come while the button groups do not exist yet.
    if (!_ui || !measureGroup() || !removeGroup())
        return;
    const int channel = int(new_channel);
    // Other values leave the buttons as they are. Without this check a 3 would pass both
    // comparisons below and show all the steps.
    if (channel < 0 || channel > 2)
        return;
    // Channel 0 needs both kinds of step, 1 only reflection, 2 only through. For 1, reflection is
    // true and through false, so buttons 1, 2 and 4 are shown and 8 is hidden; for 2 it is the
    // other way round.
    const bool reflection = channel != 2;
    const bool through = channel != 1;
    for (int id : {1, 2, 4}) {
        measureGroup()->button(id)->setVisible(reflection);
        removeGroup()->button(id)->setVisible(reflection);
    }
    measureGroup()->button(8)->setVisible(through);
    removeGroup()->button(8)->setVisible(through);
}

ZData::Abstract::ASDataScan* PCWBQCalib::dataScan() const
{
    return _wbq_ds;
}

void PCWBQCalib::restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped)
{
    // Both actions came by value and are moved on, so they must not be used here after this call.
    DeferredIterationCall::restartWbqScan(_wbq_ds, this, std::move(action), std::move(dropped));
}

void PCWBQCalib::setupCalibration(quint8 calib_type)
{
    if (_wbq_calib)
        _wbq_calib->setupCalibration(calib_type);
}

void PCWBQCalib::removeCalibration(quint8 calib_type)
{
    if (_wbq_calib)
        _wbq_calib->removeCalibration(EWBQCalibrationType(calib_type));
}

void PCWBQCalib::resetCalibration()
{
    if (_wbq_calib)
        _wbq_calib->resetCalibration();
}

void PCWBQCalib::readCalibrationFile(const QString& path)
{
    if (_wbq_calib)
        _wbq_calib->readCalibrationFile(path);
}

void PCWBQCalib::saveCalibrationFile(const QString& path)
{
    if (_wbq_calib)
        _wbq_calib->saveCalibrationFile(path);
}

std::optional<QString> PCWBQCalib::calibDir() const
{
    // nullopt says that there is no store to ask, which a caller can tell from a store whose
    // directory is an empty text.
    if (!_wbq_calib || !_wbq_calib->getCalibStore())
        return std::nullopt;
    return _wbq_calib->getCalibStore()->getCalibDir();
}

std::optional<QString> PCWBQCalib::loadedSlotText() const
{
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    // Without calibration data the result is nullopt, not an empty text, so the two cases stay
    // distinct.
    return data ? std::optional<QString>(data->getLoadedSlotText()) : std::nullopt;
}

bool PCWBQCalib::factoryCalibrationInUse() const
{
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    // Data can be non-null only if the service is, so the second call through _wbq_calib needs no
    // check of its own. Both must hold: the type in use is FACTORY and the service has factory
    // standards.
    return data && data->getCalibrationType() == ZData::WBQ::EWBQCalibrationType::FACTORY
        && _wbq_calib->hasFactoryStandards();
}

QString PCWBQCalib::calibDescription() const
{
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    // Unlike loadedSlotText(), this does not tell missing data from an empty description.
    return data ? data->getDescription() : QString();
}

bool PCWBQCalib::hasCalibrationType(int calib_type) const
{
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    // Without data no type counts as present, so the answer is false for every calib_type.
    return data && data->hasCalibrationType(EWBQCalibrationType(calib_type));
}

std::optional<quint32> PCWBQCalib::presetsCount() const
{
    // nullopt means the count is not known, which differs from a known count of 0.
    if (!_wbq_dp)
        return std::nullopt;
    return _wbq_dp->getPresetsCount();
}

QString PCWBQCalib::standardsDir() const
{
    return _wbq_calib_adjust ? _wbq_calib_adjust->getStandardsDir() : QString();
}

bool PCWBQCalib::createStandardsFile(const QString& path) const
{
    // A static call, so a standards file can be created even while no kit holder is loaded.
    return ZData::WBQ::CAL::WBQCalibAdjust::createStandardsFile(path);
}

void PCWBQCalib::loadCalibKitFile(const QString& path)
{
    if (_wbq_calib_adjust)
        _wbq_calib_adjust->loadCalibKitFile(path);
}

QString PCWBQCalib::loadedKitPath() const
{
    // The text is the kit's getKitName(), and it is asked for only when a kit is loaded; otherwise
    // the result is empty.
    return _wbq_calib_adjust && _wbq_calib_adjust->getKit() ? _wbq_calib_adjust->getKitName() : QString();
}

bool PCWBQCalib::requestSlot(quint16 slot)
{
    if (!_calib_transfer)
        return false;
    // The slot is set before the request starts, so that the request is made with it.
    _calib_transfer->setPreset(slot);
    _calib_transfer->initRequestCalibData();
    // True says only that the request was started. How it ends arrives later through the
    // transfer's finished, failed and cut signals, which loadConnections() ties to this page;
    // false means there is no transfer to ask.
    return true;
}

} // namespace WBQ
} // namespace Controller
