/*
 * Runs the calibration of the JNX reflectometer around one working calibration, with a factory
 * copy to fall back on. A measurement snapshots the working calibration, moves it onto the current
 * scan grid, stores raw points slice by slice and ends at the sweep's last slice, or puts the
 * snapshot back if the grid changes. Files, device reads and resets replace the same object, and
 * most of these paths close through finishCalibration. Each change of the correction raises a
 * generation counter that tells the scan its corrected points are stale. Services must be linked
 * before resources are loaded, and resources before connections.
 */
#include "SJNXCalibration.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/JNXCalibAdjust.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibFormatter.h"
#include "core/services/JNX/cal/JNXCalibStore.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/abstract/CalibBandwidthSettings.h"
#include "core/services/abstract/CalibServiceLinks.h"

#include <QDebug>
#include <memory>

namespace ZData {
namespace JNX {

namespace {

QString typeText(quint8 type)
{
    return ZCore::EnumPrinter<EJNXCalibrationType>::toString(EJNXCalibrationType(type));
}

// The values work as bits, so 3 is OPEN and SHORT together and is rejected here, while 1, 2 and 4
// pass.
bool isSingleStandard(quint8 standard)
{
    return standard == quint8(EJNXCalibrationType::OPEN) || standard == quint8(EJNXCalibrationType::SHORT)
           || standard == quint8(EJNXCalibrationType::LOAD);
}

quint64 wholeHz(double hz)
{
    return ZCore::TFrequency::toWholeHz(hz);
}

} // namespace

// The pointers start as null, so nothing is deleted here; the call only brings the object to the
// same empty state as a later unload.
SJNXCalibration::SJNXCalibration()
{
    unloadResources();
}

SJNXCalibration::~SJNXCalibration()
{
    unloadResources();
}

QString SJNXCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXCalibration");
    return the_tag;
}

// Must run before loadResources, which hands _jnx_ds to the formatter, and before loadConnections,
// which skips the scan handler when it is null.
void SJNXCalibration::linkServices()
{
    const ZCore::AppConfigPreset* preset =
        ZCore::AppConfigurator::instance()->preset(EDeviceClasses::VNA_JNX);
    _jnx_ds = preset ? qobject_cast<SJNXDataScan*>(preset->dataScan()) : nullptr;
    Z_ASSERT_PTR(_jnx_ds);
}

// Needs the transfer object from loadResources. Loading resources again deletes that object and
// its connections with it, so this has to be called again afterwards.
bool SJNXCalibration::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::loadConnections..";
    // A second load must not double every handler.
    unloadConnections();
    if (_calib_transfer) {
        _connections << connect(_calib_transfer, &CAL::JNXCalibTransfer::signalInitRequestCalibData, this,
                                &SJNXCalibration::slotInitRequestCalibData);
        _connections << connect(_calib_transfer, &CAL::JNXCalibTransfer::signalFinishedRequestCalibData, this,
                                &SJNXCalibration::slotFinishedRequestCalibData);
        _connections << connect(_calib_transfer, &CAL::JNXCalibTransfer::signalInitSendCalibData, this,
                                &SJNXCalibration::slotInitSendCalibData);
        _connections << connect(_calib_transfer, &CAL::JNXCalibTransfer::signalFinishedSendCalibData, this,
                                &SJNXCalibration::slotFinishedSendCalibData);
    }
    if (_jnx_ds)
        _connections << connect(_jnx_ds, &SJNXDataScan::signalProcessedScanRange, this,
                                &SJNXCalibration::slotScanProcessedScanRange);
    ZData::Abstract::CalibServiceLinks::connect(this, _connections);
    return true;
}

// Covers the connections made in loadConnections. Those for the range, a measurement and a waiting
// file are kept in members of their own and are dropped elsewhere.
bool SJNXCalibration::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::unloadConnections..";
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
    return true;
}

// Rebuilds all helper objects from scratch, so pointers taken earlier from the getters dangle
// after this call.
void SJNXCalibration::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::loadResources..";
    unloadResources();
    _calib_formatter = new CAL::JNXCalibFormatter(this, _jnx_ds);
    // The store has to exist before the adjust object, which is given its base directory.
    _calib_store = new CAL::JNXCalibStore();
    _calib_transfer = new CAL::JNXCalibTransfer(this);
    _calib_adjust = new CAL::JNXCalibAdjust(this, _calib_store->getBaseDir());
    // Points corrected with another kit are stale.
    connect(_calib_adjust, &CAL::JNXCalibAdjust::signalLoadedNewStandards, this, [this] { ++_correction_generation; });
    _calib_data = new CAL::JNXCalibData();
    _factory_calib_data = new CAL::JNXCalibData();
    // New objects may take the addresses of the ones the terms were worked
    // out from.
    ++_correction_generation;
}

// Can be called repeatedly: each pointer is nulled after its delete, and deleting null does
// nothing.
void SJNXCalibration::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::unloadResources..";
    // Pending handlers refer to the objects deleted here.
    cancelPendingWork();
    delete _calib_adjust;
    _calib_adjust = nullptr;
    delete _calib_formatter;
    _calib_formatter = nullptr;
    delete _calib_store;
    _calib_store = nullptr;
    // The transfer before the calibrations it reads into.
    delete _calib_transfer;
    _calib_transfer = nullptr;
    delete _calib_data;
    _calib_data = nullptr;
    delete _factory_calib_data;
    _factory_calib_data = nullptr;
    _break_freqs.clear();
}

// Forgets the snapshot without putting it back, so the working calibration may be left half
// measured. Both callers delete or reset that calibration themselves.
void SJNXCalibration::cancelPendingWork()
{
    disconnect(_measure_connection);
    disconnect(_last_slice_connection);
    disconnect(_file_connection);
    _measured_standard = 0;
    _measured_grid.clear();
    _before_measurement.reset();
}

// Called from the bandwidth setter, the range handler and the slice handler. With no measurement
// running it returns false at once, which makes the repeated checks cheap.
bool SJNXCalibration::abandonOffGrid()
{
    const quint8 standard = _measured_standard;
    if (standard == 0 || !_measured_grid.isLeftBy(_jnx_ds ? _jnx_ds->getScanRange() : nullptr, _bandwidth_idx))
        return false;
    const QString reason = qtTrId("ql_calib_abandoned_grid");
    qWarning().noquote() << tag() << ">> abandoned the measurement of " + typeText(standard) + ": " + reason;
    disconnect(_measure_connection);
    disconnect(_last_slice_connection);
    // Cleared before finishCalibration, which comes back here through slotRangeUpdated; a standard
    // of 0 ends that second call instead of abandoning again.
    _measured_standard = 0;
    _measured_grid.clear();
    // Slices of two grids make no standard: the calibration is again the
    // one of the press, range and other standards too, and the sweep goes
    // on as after any calibration action.
    putBackCalibration();
    emit signalAbandonedCalibType(standard, reason);
    finishCalibration();
    return true;
}

// Ownership moves from the snapshot to _calib_data, which leaves the snapshot empty, so a second
// call changes nothing.
void SJNXCalibration::putBackCalibration()
{
    if (!_before_measurement)
        return;
    delete _calib_data;
    _calib_data = _before_measurement.release();
    // A bandwidth chosen since is the one the requests carry.
    _calib_data->setBandwidthIdx(_bandwidth_idx);
    ++_correction_generation;
}

// ---- settings ----

void SJNXCalibration::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::generateDefaultSettings..";
    ZData::Abstract::CalibBandwidthSettings::writeDefaults(tag());
}

void SJNXCalibration::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::saveSettings..";
    ZData::Abstract::CalibBandwidthSettings::write(tag(), _bandwidth_idx);
}

// When no index can be read, the current one stays and no change is signalled.
void SJNXCalibration::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::restoreSettings..";
    quint8 index = 0;
    if (ZData::Abstract::CalibBandwidthSettings::read(tag(), index))
        setBandwidthIdx(index);
}

// The new index is stored before the grid check, because abandonOffGrid compares it with the index
// the measurement began with and putBackCalibration writes it into the restored calibration.
void SJNXCalibration::setBandwidthIdx(quint8 index)
{
    _bandwidth_idx = index;
    if (_calib_data)
        _calib_data->setBandwidthIdx(index);
    emit signalChangedBandwidthIdx(index);
    abandonOffGrid();
}

// ---- correction ----

void SJNXCalibration::applyCalibration(QVector<ZData::TScanPoint>& points, quint16 start_idx, quint16 length)
{
    const DS::JNXRangeSliced* scan_range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    // Without a scan range or with an empty calibration the points stay as they are, uncorrected.
    if (!Z_ASSERT_PTR(scan_range) || _calib_data == nullptr || _calib_data->getRange().isEmpty())
        return;
    ZData::WBQ::CAL::WBQCalibTerms::TOnePortInputs inputs;
    inputs.scan.start_hz = scan_range->getStart().hz();
    inputs.scan.stop_hz = scan_range->getStop().hz();
    inputs.scan.step_hz = scan_range->getStep().hz();
    // The point count is limited before narrowing: 70000 points become 65535, where a plain cast
    // would wrap to 4464.
    inputs.scan.points = quint16(qMin<quint32>(scan_range->getPoints(), 0xFFFF));
    inputs.range = &_calib_data->getRange();
    inputs.open = _calib_data->getOpen();
    inputs.short_ = _calib_data->getShort();
    inputs.load = _calib_data->getLoad();
    // The arrays can be rewritten in place during a measurement, which their pointers don't show,
    // so their revision is passed along with them.
    inputs.arrays_revision = _calib_data->arraysRevision();
    inputs.break_freqs = &_break_freqs;
    // A null kit stands for ideal standards, so a kit that is loaded but not active has no effect
    // on the correction.
    inputs.kit = (_calib_adjust && _calib_adjust->isActive()) ? _calib_adjust->getKit() : nullptr;
    // Counts, among others, the calibration and kit objects taken into use.
    inputs.source_revision = _correction_generation;
    _terms.applyOnePort(points, start_idx, length, inputs);
}

// ---- measuring standards ----

void SJNXCalibration::setupCalibration(quint8 standard)
{
    // Maps 0 to 1 and 7 to 4, while 3 passes unchanged and is refused by the next check.
    const quint8 clamped = standard == 0 ? quint8(1) : qMin<quint8>(standard, 4);
    // A standard value that names no single standard has no array to fill,
    // and its bits would mark two standards measured.
    if (!isSingleStandard(clamped)) {
        qWarning().noquote() << tag() << ">> refused to setup calibration for type: " + typeText(clamped);
        return;
    }
    if (_calib_data == nullptr || _factory_calib_data == nullptr)
        return;
    // What a measurement that stores nothing leaves in use; one that takes
    // over a measurement under way keeps what came before that one.
    if (_measured_standard == 0 || !_before_measurement)
        _before_measurement = std::make_unique<CAL::JNXCalibData>(*_calib_data);
    emit signalStartedCalibration();
    _measured_standard = clamped;
    qWarning().noquote() << tag() << ">> setup calibration for type: " + typeText(clamped);
    // Runs after the snapshot, so an abandoned measurement returns to the factory type. The copy
    // gives the standards not being measured factory data to stand beside the new one.
    if (_calib_data->getCalibrationType() == quint8(EJNXCalibrationType::FACTORY))
        _calib_data->copyFrom(*_factory_calib_data, quint8(EJNXCalibrationType::FULL), _break_freqs);
    // From here on the calibration differs from any file it was loaded from.
    _calib_data->clearLoadedSource();
    startCalibration();
}

void SJNXCalibration::startCalibration()
{
    qWarning().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::startCalibration";
    const DS::JNXRangeSliced* scan_range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    // With no grid to measure on, the start is undone: the snapshot returns, and finishCalibration
    // closes the action that signalStartedCalibration opened.
    if (!Z_ASSERT_PTR(scan_range)) {
        _measured_standard = 0;
        putBackCalibration();
        finishCalibration();
        return;
    }
    // The other standards stay at their own frequencies on the new grid.
    _calib_data->setRangeResampled(wholeHz(scan_range->getStart().hz()), wholeHz(scan_range->getStop().hz()),
                                   quint16(qMin<quint32>(scan_range->getPoints(), 0xFFFF)), _break_freqs);
    // The standard is marked before its points have arrived, which is one reason an abandoned
    // measurement needs the whole snapshot back.
    _calib_data->addCalibrationType(_measured_standard);
    // Remembers range and bandwidth index as the reference that abandonOffGrid checks during the
    // sweep.
    _measured_grid.take(*scan_range, _bandwidth_idx);
    // A measurement may take over one still running; without these disconnects each slice and the
    // sweep's end would be handled twice.
    disconnect(_measure_connection);
    disconnect(_last_slice_connection);
    _measure_connection = connect(_jnx_ds, &SJNXDataScan::signalParsedScanChannelData, this,
                                  &SJNXCalibration::slotParsedScanChannelData);
    // Fires once: the handler drops its own connection first, so later sweeps don't end a
    // measurement again.
    _last_slice_connection = connect(_jnx_ds, &SJNXDataScan::signalProcessedLastSlice, this, [this] {
        disconnect(_last_slice_connection);
        slotProcessedLastSlice();
    });
    // Comes last, so that both handlers are in place before the sweep delivers its first slice.
    _jnx_ds->resumeForCapture();
}

// Stores one slice of the running measurement. It takes the raw points, since corrected ones would
// carry the old calibration into the new standard.
void SJNXCalibration::slotParsedScanChannelData(uint start_idx, ushort length)
{
    if (_measured_standard == 0 || _calib_data == nullptr || _jnx_ds == nullptr)
        return;
    // A range edit that did not announce itself still leaves the grid.
    if (abandonOffGrid())
        return;
    _jnx_ds->copyRawScanPoints(start_idx, length, _slice_points);
    // The count is limited to what was copied: if 100 points are announced and 80 come back, 80
    // are stored.
    _calib_data->setStandardPoints(_measured_standard, _slice_points, start_idx,
                                   quint16(qMin<int>(length, _slice_points.size())));
}

// Completes the measurement. The scan is paused and the result saved and announced while the
// standard is still known; only then is the state cleared.
void SJNXCalibration::slotProcessedLastSlice()
{
    disconnect(_measure_connection);
    if (_jnx_ds)
        _jnx_ds->setIsPaused(true, true);
    const quint8 standard = _measured_standard;
    qInfo().noquote() << tag() << ">> finished calibrating: " + typeText(standard);
    autosave();
    emit signalFinishedCalibType(standard);
    // Must be 0 before finishCalibration, whose range check would otherwise still see a running
    // measurement. Dropping the snapshot below makes the new standard final.
    _measured_standard = 0;
    _measured_grid.clear();
    _before_measurement.reset();
    finishCalibration();
}

// Does nothing until the calibration is full, so a single measured standard isn't written. The
// last used file changes only after a successful save.
void SJNXCalibration::autosave()
{
    if (_calib_data == nullptr || !_calib_data->isFull())
        return;
    qWarning().noquote() << tag() << ">> auto saving calibration data..";
    const QString path = _calib_store ? _calib_store->getAutosaveFilePath() : QString();
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot save calibration file";
        return;
    }
    if (_calib_formatter && _calib_formatter->save(path))
        updateLastUsedCalibFile(path);
}

// Common end of calibration actions. The generation rises before the signals, so a listener that
// asks for it already sees the new value.
void SJNXCalibration::finishCalibration()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXCalibration::finishCalibration";
    ++_correction_generation;
    slotRangeUpdated();
    emit signalFinishedCalibration();
}

// Also finishes when there is no calibration data, so whoever waits for signalFinishedCalibration
// still gets it.
void SJNXCalibration::removeCalibration(quint8 standard)
{
    qWarning().noquote() << tag() << ">> resetting channel [ " + typeText(standard) + " ] to factory data..";
    if (_calib_data && _factory_calib_data) {
        _calib_data->copyFrom(*_factory_calib_data, standard, _break_freqs);
        _calib_data->removeCalibrationType(standard);
        _calib_data->clearLoadedSource();
    }
    finishCalibration();
}

void SJNXCalibration::resetCalibration()
{
    qWarning().noquote() << tag() << ">> reverting to the factory calibration..";
    if (_calib_data && _factory_calib_data) {
        _calib_data->copyFrom(*_factory_calib_data, quint8(EJNXCalibrationType::FULL));
        // The FACTORY type is what setupCalibration later looks for to refill the standards from
        // the factory data.
        _calib_data->setCalibrationType(quint8(EJNXCalibrationType::FACTORY));
        _calib_data->clearLoadedSource();
    }
    // An empty path makes the next start-up stay with the factory calibration instead of bringing
    // back the file just given up.
    updateLastUsedCalibFile(QString());
    finishCalibration();
}

// ---- files ----

void SJNXCalibration::updateLastUsedCalibFile(const QString& path)
{
    if (_calib_store)
        _calib_store->setLastUsedCalibFile(deviceId(), path);
}

// Asks the device manager anew on each call. Once the link is closed, showReconnectCalibration
// relies on the copy in _device_id instead.
QString SJNXCalibration::deviceId()
{
    return ZData::MDevice::instance()->deviceInfo().id;
}

// Expects the caller to have reset the calibration: when no file is remembered or it fails to
// load, that reset state is what stays in use.
void SJNXCalibration::showReconnectCalibration()
{
    // The next connection restores the device's last used file, or starts
    // from the factory calibration (shown for the reset one); until then
    // that is what is shown.
    const QString path =
        _calib_store && !_device_id.isEmpty() ? _calib_store->lastUsedCalibFile(_device_id) : QString();
    CAL::JNXCalibData* next = path.isEmpty() || !_calib_formatter ? nullptr : _calib_formatter->load(path, false);
    if (next) {
        delete _calib_data;
        _calib_data = next;
        ++_correction_generation;
    }
    // Tested here because slotRangeUpdated asserts on a missing range, which is an acceptable
    // state after a disconnect.
    if (_jnx_ds && _jnx_ds->getScanRange())
        slotRangeUpdated();
}

// Loads in two stages: the file is parsed now, but swapped in when the scan iteration ends, so one
// sweep isn't corrected with two calibrations. True therefore means accepted, not yet in use.
bool SJNXCalibration::readCalibrationFile(const QString& path)
{
    // Stays true on each early return and is cleared once the file has parsed. After the call,
    // true means that no file was taken, which slotFinishedRequestCalibData relies on.
    _load_pending = true;
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot read calibration file";
        return false;
    }
    if (_calib_formatter == nullptr || _jnx_ds == nullptr)
        return false;
    // Shared with the handler below, so the parsed data is freed with the connection even if the
    // iteration never ends.
    std::shared_ptr<CAL::JNXCalibData> loaded(_calib_formatter->load(path));
    if (!loaded)
        return false;
    _load_pending = false;
    // Only the newest file read before the iteration ends is taken.
    disconnect(_file_connection);
    _file_connection = connect(_jnx_ds, &ZData::Abstract::ASDataScan::signalFinishedIteration, this, [this, loaded] {
        disconnect(_file_connection);
        delete _calib_data;
        _calib_data = new CAL::JNXCalibData(*loaded);
        ++_correction_generation;
        // Follows the swap because the kit is chosen by the description in the new calibration.
        if (_calib_adjust)
            _calib_adjust->loadLocalCalibKitFile(_calib_data->getDescription());
        // The send ends with signalFinishedRequestCalibData, which finishes
        // the calibration action.
        if (_calib_transfer)
            _calib_transfer->initSendCalibActiveVCO();
        else
            finishCalibration();
    });
    // The handler is connected before the restart, so it can't miss the end of an iteration.
    _jnx_ds->restartScan();
    updateLastUsedCalibFile(path);
    return true;
}

bool SJNXCalibration::saveCalibrationFile(const QString& path)
{
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot save calibration file";
        return false;
    }
    if (_calib_formatter == nullptr || !_calib_formatter->save(path))
        return false;
    updateLastUsedCalibFile(path);
    return true;
}

// ---- device life cycle ----

void SJNXCalibration::slotPostDeviceStartup()
{
    if (_calib_store)
        _calib_store->loadTable();
    // Both flags are reset per connection, so each start-up makes one attempt to restore a file.
    _restore_attempted = false;
    _load_pending = false;
    _device_id = deviceId();
    // Set before the factory read starts, since the copies and resampling that follow take the
    // band break from this list.
    _break_freqs = {BAND_BREAK_HZ};
    // The end of the factory slot read runs the restore of the last used
    // file. The instrument is ready for the user once both are done: a
    // standard measured or a kit chosen meanwhile would be replaced.
    if (_calib_transfer) {
        // Paired with releaseReady in slotFinishedRequestCalibData. Without a transfer no hold is
        // taken, and no file is restored either.
        ZData::MDevice::instance()->holdReady(this);
        _calib_transfer->initRequestFactoryCalibData();
    }
}

void SJNXCalibration::slotInitRequestCalibData()
{
    // The generation rises with the reset, so points corrected with the previous calibration count
    // as stale while the read is under way.
    ++_correction_generation;
    if (_calib_data)
        _calib_data->resetAll();
    emit signalStartedCalibration();
}

// Runs twice in a start-up that restores a file. The first end, of the factory read, finds
// _restore_attempted false and reads the file; the second, after that file was sent, finds it
// true, finishes and releases the hold.
void SJNXCalibration::slotFinishedRequestCalibData()
{
    if (_calib_data && _factory_calib_data
        && _calib_data->getCalibrationType() == quint8(EJNXCalibrationType::FACTORY))
        _calib_data->copyFrom(*_factory_calib_data, quint8(EJNXCalibrationType::FULL));
    // The start-up's pass ends at its second read's end (the file's
    // calibration sent) or where no file is taken.
    if (_restore_attempted) {
        finishCalibration();
        ZData::MDevice::instance()->releaseReady(this);
        return;
    }
    // Set before the read, because sending the file leads back into this slot, which would
    // otherwise load the file again.
    _restore_attempted = true;
    const QString path = _calib_store ? _calib_store->lastUsedCalibFile(deviceId()) : QString();
    readCalibrationFile(path);
    // No file was taken, so no send and no second pass will follow: the path is forgotten and the
    // hold is released here.
    if (_load_pending) {
        updateLastUsedCalibFile(QString());
        finishCalibration();
        ZData::MDevice::instance()->releaseReady(this);
    }
}

void SJNXCalibration::slotInitSendCalibData()
{
    emit signalStartedCalibration();
}

void SJNXCalibration::slotFinishedSendCalibData()
{
    finishCalibration();
}

void SJNXCalibration::slotScanProcessedScanRange()
{
    // Repeated after each processed range, so the device's directory is there before files are
    // saved to it. A failure is logged and the scan goes on.
    if (_calib_store && !_calib_store->createDeviceDir(deviceId()))
        qWarning().noquote() << tag() << ">> failed to create calib device dir: " + _calib_store->getCalibDir();
}

// Brings the service back to a disconnected state. The order matters: old data is reset and
// pending work dropped before the calibration for the next connection is loaded.
void SJNXCalibration::slotSerialPortClosed()
{
    ++_correction_generation;
    // Kept now because cancelPendingWork sets the member to 0, and the signal below has to name
    // the standard.
    const quint8 abandoned = _measured_standard;
    if (_calib_transfer)
        _calib_transfer->setPreset(0);
    if (_calib_data)
        _calib_data->resetAll();
    if (_factory_calib_data)
        _factory_calib_data->resetAll();
    // A measurement or file of this connection must not run into the next
    // one: its sweeps would land in the restored calibration.
    cancelPendingWork();
    showReconnectCalibration();
    // The page gets its step back, with what the next connection uses, and
    // says what went with the link.
    if (abandoned != 0) {
        const QString reason = qtTrId("ql_calib_abandoned_link");
        qWarning().noquote() << tag() << ">> abandoned the measurement of " + typeText(abandoned) + ": " + reason;
        emit signalAbandonedCalibType(abandoned, reason);
    }
    if (_calib_transfer)
        _calib_transfer->cutByLostLink();
}

void SJNXCalibration::slotChangingAppPreset()
{
    // The range object may change with the preset; slotPostChangedAppPreset connects to the new
    // one.
    disconnect(_range_connection);
}

void SJNXCalibration::slotPostChangedAppPreset()
{
    DS::JNXRangeSliced* scan_range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    // Repeated here so that one handler remains even if this slot runs without
    // slotChangingAppPreset before it.
    disconnect(_range_connection);
    if (Z_ASSERT_PTR(scan_range))
        _range_connection =
            connect(scan_range, &DS::JNXRangeSliced::signalUpdated, this, &SJNXCalibration::slotRangeUpdated);
}

// Reached from the range's own signal and from finishCalibration. A range change during a
// measurement abandons it first, and the match is then worked out for the restored calibration.
void SJNXCalibration::slotRangeUpdated()
{
    const DS::JNXRangeSliced* scan_range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    if (!Z_ASSERT_PTR(scan_range))
        return;
    // The abandon's finish comes back here with the match.
    if (abandonOffGrid())
        return;
    if (_calib_data)
        _calib_data->updateRangeMatch(scan_range);
    // Sent even without calibration data, so views of the match can refresh in that case too.
    emit signalUpdatedRangeMatches();
}

} // namespace JNX
} // namespace ZData
