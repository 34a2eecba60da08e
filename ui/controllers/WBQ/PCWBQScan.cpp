/*
 * Connects the shared scan settings page to the WBQ services. The base class reads and writes
 * settings through the small overrides at the end, which pass each call to the data scan,
 * calibration or device parameters service. Changes in those services come back as signals, and
 * the slots refresh the matching controls. initDependencies() has to run before the connections
 * and indicators are made, because they use the service pointers it fetches.
 */
#include "PCWBQScan.h"

#include "ui_MainWindow.h"

#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "ui/components/WBQ/WBQProcessIndicator.h"
#include "ui/components/WBQ/WBQScanParamsIndicator.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace WBQ {

using ZData::WBQ::DS::WBQRangeSliced;

PCWBQScan::PCWBQScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgVnaScan(main_window, target_page, page_header_tr_id, Behaviour{true, true})
{
    setTag(QStringLiteral("PCWBQScan"));
}

PCWBQScan::~PCWBQScan() = default;

// A missing service is reported here; the getters below then fall back to neutral values such as
// false, 0 or an empty optional.
void PCWBQScan::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::initDependencies..";
    _wbq_calib = ZData::WBQ::Services::calibration();
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_dp = ZData::WBQ::Services::deviceParams();
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
}

bool PCWBQScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::loadConnections..";
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this, &PCWBQScan::slotGotDeviceParams);
    // The slicer belongs to the data scan and may not exist yet, so it is tested separately; if it
    // is missing at this point, range updates are not connected.
    if (_wbq_ds && _wbq_ds->getRangeSliced())
        connect(_wbq_ds->getRangeSliced(), &WBQRangeSliced::signalUpdated, this, &PCWBQScan::slotRangeUpdated);
    if (_wbq_calib)
        connect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalChangedBandwidthIdx, this,
                &PCWBQScan::slotChangedBandwidthIndex);
    // Post-processing and CW mode can change outside this page, so the controls follow the
    // service's signals and not just the user's input.
    if (_wbq_ds) {
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedPostProcess, this,
                &PCWBQScan::slotScanChangedPostProcess);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this, &PCWBQScan::slotChangedUseCWMode);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalCWModeEnabledSent, this,
                &PCWBQScan::slotCWModeEnabledSent);
    }
    return APgController::loadConnections();
}

bool PCWBQScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::unloadConnections..";
    // Every disconnect names the same signal and slot as its connect, which keeps other links
    // between these objects intact.
    disconnect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
               &PCWBQScan::slotGotDeviceParams);
    // The range slicer's connection ends with the slicer, which the data
    // scan deletes when the services unload (before the pages).
    if (_wbq_calib)
        disconnect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalChangedBandwidthIdx, this,
                   &PCWBQScan::slotChangedBandwidthIndex);
    if (_wbq_ds) {
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedPostProcess, this,
                   &PCWBQScan::slotScanChangedPostProcess);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQScan::slotChangedUseCWMode);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalCWModeEnabledSent, this,
                   &PCWBQScan::slotCWModeEnabledSent);
    }
    return APgController::unloadConnections();
}

// Needs the form, as _ui is used without a test. Widgets are matched by position; from the
// electrical delay on they come in pairs, first the value field and then its check box, so a swap
// would tie a switch to the wrong setting.
PCWBQScan::Widgets PCWBQScan::pageWidgets() const
{
    return Widgets{_ui->le_wbq_scan_start,
                   _ui->le_wbq_scan_stop,
                   _ui->le_wbq_scan_center,
                   _ui->le_wbq_scan_span,
                   _ui->comb_wbq_scan_points,
                   _ui->comb_wbq_scan_band,
                   _ui->le_wbq_scan_el_delay_value,
                   _ui->cb_wbq_scan_el_delay_enabled,
                   _ui->le_wbq_scan_cw_mode_value,
                   _ui->cb_wbq_scan_cw_mode_enabled,
                   _ui->sb_wbq_scan_time_avg_value,
                   _ui->cb_wbq_scan_time_avg_enabled,
                   _ui->le_wbq_scan_ref_resist_value,
                   _ui->cb_wbq_scan_ref_resist_enabled};
}

// The indicator is given the service pointers as they are now, so a call before initDependencies()
// would hand it nulls.
QWidget* PCWBQScan::createScanParamsIndicator()
{
    return new Ui::Components::WBQ::WBQScanParamsIndicator(_wbq_calib, _wbq_ds, _wbq_dp, _parent);
}

QWidget* PCWBQScan::createProcessIndicator()
{
    return new Ui::Components::WBQ::WBQProcessIndicator(_wbq_calib, _wbq_ds, _parent);
}

// Only electrical delay and reference resistance have controls to refresh here; for another kind
// of post-processing the page stays as it is.
void PCWBQScan::slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp)
{
    if (changing_pp == ZData::WBQ::EWBQScanPP::EL_DELAY)
        updateElDelayControls();
    else if (changing_pp == ZData::WBQ::EWBQScanPP::REF_RESIST)
        updateRefResistControls();
}

// Hands the CW switch back once the service signals that the CW command was sent.
void PCWBQScan::slotCWModeEnabledSent()
{
    enableCWSwitch();
}

ZData::Abstract::ASDataScan* PCWBQScan::dataScan() const
{
    return _wbq_ds;
}

ZData::Abstract::ARangeSliced* PCWBQScan::scanRange() const
{
    return _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
}

// The callbacks arrive by value and are moved on, so they must not be used here after the call.
// The page itself goes along as the context of the request.
void PCWBQScan::restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped)
{
    DeferredIterationCall::restartWbqScan(_wbq_ds, this, std::move(action), std::move(dropped),
                                          DeferredIterationCall::EAtLinkEnd::Apply);
}

// -1 means there is no calibration service; it cannot be mistaken for a real index, since
// setBandwidthIdx() takes an unsigned one.
int PCWBQScan::bandwidthIdx() const
{
    return _wbq_calib ? int(_wbq_calib->getBandwidthIdx()) : -1;
}

// Without the service the choice is silently ignored.
void PCWBQScan::setBandwidthIdx(quint8 index)
{
    if (_wbq_calib)
        _wbq_calib->setBandwidthIdx(index);
}

// An empty list means the device parameters service is missing.
QVector<float> PCWBQScan::bandwidths() const
{
    return _wbq_dp ? _wbq_dp->getBandwidths() : QVector<float>();
}

// An empty optional keeps "limit not known" apart from a real limit of 0 Hz, so the caller must
// test it before comparing.
std::optional<quint64> PCWBQScan::scanRangeMin() const
{
    if (!_wbq_dp)
        return std::nullopt;
    return _wbq_dp->getScanRangeMin();
}

std::optional<quint64> PCWBQScan::scanRangeMax() const
{
    if (!_wbq_dp)
        return std::nullopt;
    return _wbq_dp->getScanRangeMax();
}

// The null test comes first, so with no data scan these four report the setting as off and never
// touch the service.
bool PCWBQScan::isElDelayApplied() const { return _wbq_ds && _wbq_ds->isElDelayApplied(); }
bool PCWBQScan::isRefResistApplied() const { return _wbq_ds && _wbq_ds->isRefResistApplied(); }
bool PCWBQScan::isTimeAvgEnabled() const { return _wbq_ds && _wbq_ds->isTimeAvgEnabled(); }
bool PCWBQScan::isUseCWMode() const { return _wbq_ds && _wbq_ds->isUseCWMode(); }
// 0 is also what a missing service gives, so the caller cannot tell the two apart from these three
// getters.
quint16 PCWBQScan::getTimeAvgWindowSize() const { return _wbq_ds ? _wbq_ds->getTimeAvgWindowSize() : 0; }
qint32 PCWBQScan::getElDelayValue() const { return _wbq_ds ? _wbq_ds->getElDelayValue() : 0; }
quint16 PCWBQScan::getRefResistValue() const { return _wbq_ds ? _wbq_ds->getRefResistValue() : 0; }

// Empty in two cases: there is no data scan, or the scan has no CW value. The value is spelled out
// as an optional because both branches of the conditional need a common type.
std::optional<double> PCWBQScan::getCWModeHz() const
{
    const ZCore::TFrequency* cw = _wbq_ds ? _wbq_ds->getCWModeValue() : nullptr;
    return cw ? std::optional<double>(cw->hz()) : std::nullopt;
}

// Unlike the getters, these setters use the data scan without a test, so they may be called only
// after initDependencies() has found the service.
void PCWBQScan::setElDelayApplied(bool enabled) { _wbq_ds->setElDelayApplied(enabled); }
void PCWBQScan::setRefResistApplied(bool enabled) { _wbq_ds->setRefResistApplied(enabled); }
void PCWBQScan::setTimeAvgEnabled(bool enabled) { _wbq_ds->setTimeAvgEnabled(enabled); }
// The delay is signed and in whole picoseconds, so a fraction has to be rounded before the call.
void PCWBQScan::setElDelayValue(qint32 picoseconds) { _wbq_ds->setElDelayValue(picoseconds); }
// Whole ohms in 16 bits: the range ends at 65535, and a larger number would wrap around when
// converted.
void PCWBQScan::setRefResistValue(quint16 ohms) { _wbq_ds->setRefResistValue(ohms); }
void PCWBQScan::setTimeAvgWindowSize(quint16 passes) { _wbq_ds->setTimeAvgWindowSize(passes); }
// Takes hertz, the same unit that getCWModeHz() gives back, so no scaling is needed between the
// two.
void PCWBQScan::setCWModeHz(double hz) { _wbq_ds->setCWModeValue(hz); }
void PCWBQScan::setUseCWMode(bool enabled) { _wbq_ds->setUseCWMode(enabled); }

} // namespace WBQ
} // namespace Controller
