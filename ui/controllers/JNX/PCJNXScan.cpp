/*
 * Feeds the scan settings page from three JNX services. The calibration holds the bandwidth index,
 * the device parameters give the bandwidth list and the scan limits, and the data scan holds the
 * range, CW mode, averaging, delay and reference resistance. Signals from these services and from
 * the device manager lead to slots on the page, while edits go back through the setters. The
 * services must be fetched before connections, indicators or data scan setters are used.
 */
#include "PCJNXScan.h"

#include "ui_MainWindow.h"

#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "ui/components/JNX/JNXProcessIndicator.h"
#include "ui/components/JNX/JNXScanParamsIndicator.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace JNX {

using ZData::JNX::DS::JNXRangeSliced;

PCJNXScan::PCJNXScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgVnaScan(main_window, target_page, page_header_tr_id, Behaviour{false, false})
{
    setTag(QStringLiteral("PCJNXScan"));
}

PCJNXScan::~PCJNXScan() = default;

// Runs before loadConnections, which checks these pointers to decide what to connect; a service
// fetched later would not be followed until the next load.
void PCJNXScan::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::JNX::PCJNXScan::initDependencies..";
    _jnx_calib = ZData::JNX::Services::calibration();
    _jnx_ds = ZData::JNX::Services::dataScan();
    _jnx_dp = ZData::JNX::Services::deviceParams();
    Z_ASSERT_PTR(_jnx_calib);
    Z_ASSERT_PTR(_jnx_ds);
    Z_ASSERT_PTR(_jnx_dp);
}

bool PCJNXScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::JNX::PCJNXScan::loadConnections..";
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this, &PCJNXScan::slotGotDeviceParams);
    // Both the data scan and its range must exist by now. With no range yet, the page would miss
    // range updates for as long as this load lasts.
    if (_jnx_ds && _jnx_ds->getScanRange())
        connect(_jnx_ds->getScanRange(), &JNXRangeSliced::signalUpdated, this, &PCJNXScan::slotRangeUpdated);
    if (_jnx_calib)
        connect(_jnx_calib, &ZData::JNX::SJNXCalibration::signalChangedBandwidthIdx, this,
                &PCJNXScan::slotChangedBandwidthIndex);
    if (_jnx_ds) {
        connect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedPostProcess, this,
                &PCJNXScan::slotScanChangedPostProcess);
        connect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this, &PCJNXScan::slotChangedUseCWMode);
    }
    // Names APgController directly, so an override placed in APgVnaScan would not run through this
    // call. The same goes for unloadConnections.
    return APgController::loadConnections();
}

bool PCJNXScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::JNX::PCJNXScan::unloadConnections..";
    disconnect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
               &PCJNXScan::slotGotDeviceParams);
    // The range slicer's connection ends with the slicer, which the data
    // scan deletes when the services unload (before the pages).
    if (_jnx_calib)
        disconnect(_jnx_calib, &ZData::JNX::SJNXCalibration::signalChangedBandwidthIdx, this,
                   &PCJNXScan::slotChangedBandwidthIndex);
    // Mirrors the connects in loadConnections. A new connection to a lasting object needs its
    // partner here, or the next load would make the slot run twice per signal.
    if (_jnx_ds) {
        disconnect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedPostProcess, this,
                   &PCJNXScan::slotScanChangedPostProcess);
        disconnect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this,
                   &PCJNXScan::slotChangedUseCWMode);
    }
    return APgController::unloadConnections();
}

PCJNXScan::Widgets PCJNXScan::pageWidgets() const
{
    // Filled by position: the line edits for start, stop, center and span share a type prefix, so
    // a swap would be easy to miss. The form must already be built, as _ui is read without a test.
    return Widgets{_ui->le_jnx_scan_start,
                   _ui->le_jnx_scan_stop,
                   _ui->le_jnx_scan_center,
                   _ui->le_jnx_scan_span,
                   _ui->comb_jnx_scan_points,
                   _ui->comb_jnx_scan_band,
                   _ui->le_jnx_scan_el_delay_value,
                   _ui->cb_jnx_scan_el_delay_enabled,
                   _ui->le_jnx_scan_cw_mode_value,
                   _ui->cb_jnx_scan_cw_mode_enabled,
                   _ui->sb_jnx_scan_time_avg_value,
                   _ui->cb_jnx_scan_time_avg_enabled,
                   _ui->le_jnx_scan_ref_resist_value,
                   _ui->cb_jnx_scan_ref_resist_enabled};
}

QWidget* PCJNXScan::createScanParamsIndicator()
{
    // The indicator receives the service pointers as they stand at this call, so it has to be
    // created after initDependencies.
    return new Ui::Components::JNX::JNXScanParamsIndicator(_jnx_calib, _jnx_ds, _jnx_dp, _parent);
}

QWidget* PCJNXScan::createProcessIndicator()
{
    return new Ui::Components::JNX::JNXProcessIndicator(_jnx_calib, _jnx_ds, _parent);
}

// Refreshes only the controls of the setting that changed. Other EJNXScanPP values pass through
// with no effect on the page.
void PCJNXScan::slotScanChangedPostProcess(ZData::JNX::EJNXScanPP changing_pp)
{
    if (changing_pp == ZData::JNX::EJNXScanPP::EL_DELAY)
        updateElDelayControls();
    else if (changing_pp == ZData::JNX::EJNXScanPP::REF_RESIST)
        updateRefResistControls();
}

ZData::Abstract::ASDataScan* PCJNXScan::dataScan() const
{
    return _jnx_ds;
}

ZData::Abstract::ARangeSliced* PCJNXScan::scanRange() const
{
    return _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
}

void PCJNXScan::restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped)
{
    // Both actions are taken by value and moved on, which spares a copy; they must not be used
    // after this call.
    DeferredIterationCall::restartWbqScan(_jnx_ds, this, std::move(action), std::move(dropped),
                                          DeferredIterationCall::EAtLinkEnd::Apply);
}

int PCJNXScan::bandwidthIdx() const
{
    // The int result leaves room for -1, meaning no calibration service. It cannot clash with an
    // index given to setBandwidthIdx, as a quint8 runs from 0 to 255.
    return _jnx_calib ? int(_jnx_calib->getBandwidthIdx()) : -1;
}

// Without a calibration service the choice is dropped silently, unlike the data scan setters
// further down, which need their service.
void PCJNXScan::setBandwidthIdx(quint8 index)
{
    if (_jnx_calib)
        _jnx_calib->setBandwidthIdx(index);
}

QVector<float> PCJNXScan::bandwidths() const
{
    return _jnx_dp ? _jnx_dp->getBandwidths() : QVector<float>();
}

// An empty optional means the device parameters are missing, which a plain 0 could not tell apart
// from a lower limit of 0. scanRangeMax follows the same rule.
std::optional<quint64> PCJNXScan::scanRangeMin() const
{
    if (!_jnx_dp)
        return std::nullopt;
    return _jnx_dp->getScanRangeMin();
}

std::optional<quint64> PCJNXScan::scanRangeMax() const
{
    if (!_jnx_dp)
        return std::nullopt;
    return _jnx_dp->getScanRangeMax();
}

// The test of the pointer comes first and short-circuits, so a missing data scan reads as "off" in
// these four queries.
bool PCJNXScan::isElDelayApplied() const { return _jnx_ds && _jnx_ds->isElDelayApplied(); }
bool PCJNXScan::isRefResistApplied() const { return _jnx_ds && _jnx_ds->isRefResistApplied(); }
bool PCJNXScan::isTimeAvgEnabled() const { return _jnx_ds && _jnx_ds->isTimeAvgEnabled(); }
bool PCJNXScan::isUseCWMode() const { return _jnx_ds && _jnx_ds->isUseCWMode(); }
// The 0 returned here and in the next two getters may stand for a missing data scan as well as for
// a stored value.
quint16 PCJNXScan::getTimeAvgWindowSize() const { return _jnx_ds ? _jnx_ds->getTimeAvgWindowSize() : 0; }
qint32 PCJNXScan::getElDelayValue() const { return _jnx_ds ? _jnx_ds->getElDelayValue() : 0; }
quint16 PCJNXScan::getRefResistValue() const { return _jnx_ds ? _jnx_ds->getRefResistValue() : 0; }

std::optional<double> PCJNXScan::getCWModeHz() const
{
    // The type is spelled out because a bare double and std::nullopt have no common type for the
    // conditional operator.
    return _jnx_ds ? std::optional<double>(_jnx_ds->getCWModeValue().hz()) : std::nullopt;
}

// From here down the setters go straight through _jnx_ds without a test, so they may be called
// only once initDependencies has found the data scan.
void PCJNXScan::setElDelayApplied(bool enabled) { _jnx_ds->setElDelayApplied(enabled); }
void PCJNXScan::setRefResistApplied(bool enabled) { _jnx_ds->setRefResistApplied(enabled); }
void PCJNXScan::setTimeAvgEnabled(bool enabled) { _jnx_ds->setTimeAvgEnabled(enabled); }
void PCJNXScan::setElDelayValue(qint32 picoseconds) { _jnx_ds->setElDelayValue(picoseconds); }
void PCJNXScan::setRefResistValue(quint16 ohms) { _jnx_ds->setRefResistValue(ohms); }
void PCJNXScan::setTimeAvgWindowSize(quint16 passes) { _jnx_ds->setTimeAvgWindowSize(passes); }
// The page works in plain hertz and the data scan in TFrequency; this wraps the number, and
// getCWModeHz unwraps it with hz().
void PCJNXScan::setCWModeHz(double hz) { _jnx_ds->setCWModeValue(ZCore::TFrequency(hz)); }
void PCJNXScan::setUseCWMode(bool enabled) { _jnx_ds->setUseCWMode(enabled); }

} // namespace JNX
} // namespace Controller
