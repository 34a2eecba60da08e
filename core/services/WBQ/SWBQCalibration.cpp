/*
 * Keeps the calibration that corrects the WBQ sweep, whether it is measured, read from a file or
 * taken from the factory standards. linkServices has to run before loadResources, which hands the
 * data scan on, and loadConnections after it, since the transfer must exist. On a connection the
 * factory standards are requested first, then the last used file is restored. Each source ends in
 * finishCalibration, which validates the data, sets the state word, refreshes the range match and
 * signals the end. Whatever replaces the calibration must also move the terms' source revision,
 * because the correction terms are worked out from it.
 */
#include "SWBQCalibration.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/configurator/AppConfigurator.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibFormatter.h"
#include "core/services/WBQ/cal/WBQCalibMeasurement.h"
#include "core/services/WBQ/cal/WBQCalibMath.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"

#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/abstract/CalibBandwidthSettings.h"
#include "core/services/abstract/CalibServiceLinks.h"

#include "core/common/EnumPrinter.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"

#include <QDateTime>
#include <memory>
#include <QDebug>
#include <cmath>

namespace ZData {
namespace WBQ {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The measurement hands its standard around as a plain number; the cast gives log lines the same
// text as the enum.
QString typeText(quint8 type)
{
    return ZCore::EnumPrinter<EWBQCalibrationType>::toString(EWBQCalibrationType(type));
}

} // namespace

SWBQCalibration::SWBQCalibration()
    : _measurement(new CAL::WBQCalibMeasurement(this))
{
    // Single shot because restoreLastUsedCalibFile decides after each failure whether another
    // attempt is due and starts the timer itself.
    _restore_timer.setSingleShot(true);
    connect(&_restore_timer, &QTimer::timeout, this, &SWBQCalibration::restoreLastUsedCalibFile);
}

SWBQCalibration::~SWBQCalibration()
{
    // A preset still loaded at exit leaves its resources here.
    unloadResources();
}

QString SWBQCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQCalibration");
    return the_tag;
}

void SWBQCalibration::linkServices()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::linkServices..";
    _wbq_ds = Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    // The measurement was created in the constructor, before any service was known, so it gets its
    // data scan only here.
    _measurement->setDataScan(_wbq_ds);
}

bool SWBQCalibration::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::loadConnections..";
    // A second load must not double every handler.
    unloadConnections();
    // The transfer exists only between loadResources and unloadResources. Without it these two
    // handlers are left out, and neither the factory read nor the restore after it would be
    // followed up.
    if (_calib_transfer) {
        _connections << connect(_calib_transfer, &CAL::WBQCalibTransfer::signalInitRequestCalibData, this,
                                &SWBQCalibration::slotInitRequestCalibData);
        _connections << connect(_calib_transfer, &CAL::WBQCalibTransfer::signalFinishedRequestCalibData, this,
                                &SWBQCalibration::slotFinishedRequestCalibData);
    }
    if (_wbq_ds)
        _connections << connect(_wbq_ds, &SWBQDataScan::signalProcessedScanRange, this,
                                &SWBQCalibration::slotScanProcessedScanRange);
    // Gets the same list, so that connections added there go with the others in unloadConnections.
    ZData::Abstract::CalibServiceLinks::connect(this, _connections);
    return true;
}

bool SWBQCalibration::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::unloadConnections..";
    // Covers the listed connections only. _range_connection and _file_connection have their own
    // handles and are dropped by slotChangingAppPreset and cancelPendingWork.
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
    return true;
}

void SWBQCalibration::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::loadResources..";
    unloadResources();
    _calib_formatter = new CAL::WBQCalibFormatter(this, _wbq_ds);
    // Created before the kit holder, which takes its root directory from the store.
    _calib_store = new CAL::WBQCalibStore();
    _calib_transfer = new CAL::WBQCalibTransfer(this);
    _calib_adjust = new CAL::WBQCalibAdjust(this, _calib_store->getRootDir());
    _calib_data = new CAL::WBQCalibData();
    _factory_calib_data = new CAL::WBQCalibData();
    // New objects may take the addresses of the ones the terms were worked
    // out from.
    ++_terms_source_revision;
    // A new kit changes the correction while the calibration data stays the same object, so the
    // revision has to tell the terms. The connection ends when the kit holder is deleted.
    connect(_calib_adjust, &CAL::WBQCalibAdjust::signalLoadedNewStandards, this,
            [this] { ++_terms_source_revision; });
}

// Each pointer is set to null after its delete. A second call, such as the destructor's after an
// unload, then does nothing more, and the null checks in the other methods recognise the unloaded
// preset.
void SWBQCalibration::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::unloadResources..";
    // Pending work refers to the objects deleted here.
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
    _band_edges.clear();
}

// Stops the three things that can still run later: the restore retry, the measurement, and a
// loaded file waiting for the end of the iteration. Dropping that last handler also frees the
// calibration it holds.
void SWBQCalibration::cancelPendingWork()
{
    _restore_timer.stop();
    _measurement->cancel();
    disconnect(_file_connection);
}

// ---- settings ----

void SWBQCalibration::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::generateDefaultSettings..";
    ZData::Abstract::CalibBandwidthSettings::writeDefaults(tag());
}

void SWBQCalibration::saveSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::saveSettings..";
    ZData::Abstract::CalibBandwidthSettings::write(tag(), _bandwidth_idx);
}

void SWBQCalibration::restoreSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::restoreSettings..";
    quint8 index = 0;
    // When nothing could be read the current index stays and no change is signalled.
    if (ZData::Abstract::CalibBandwidthSettings::read(tag(), index))
        setBandwidthIdx(index);
}

// ---- bandwidth ----

quint8 SWBQCalibration::getBandwidthIdx() const
{
    return _bandwidth_idx;
}

// The index is stored before abandonOffGrid, which compares the running measurement with it. A
// bandwidth change in the middle of a measurement can therefore end that measurement and run
// finishCalibration before this returns.
void SWBQCalibration::setBandwidthIdx(quint8 index)
{
    _bandwidth_idx = index;
    if (_calib_data)
        _calib_data->setBandwidthIdx(index);
    emit signalChangedBandwidthIdx(index);
    abandonOffGrid();
}

// ---- owned objects and the state word ----

CAL::WBQCalibData* SWBQCalibration::getCalibData() const
{
    // Owned here and deleted when a file is taken into use, a measurement is put back or the link
    // closes. Fetch it anew for each use instead of keeping the pointer.
    return _calib_data;
}

CAL::WBQCalibAdjust* SWBQCalibration::getCalibAdjust() const
{
    return _calib_adjust;
}

qint32 SWBQCalibration::getCalibState() const
{
    return _calib_state;
}

// Sets the word only: nothing is validated or signalled, unlike finishCalibration.
void SWBQCalibration::setCalibState(qint32 state)
{
    _calib_state = state;
}

CAL::WBQCalibData* SWBQCalibration::getFactoryCalibData() const
{
    return _factory_calib_data;
}

CAL::WBQCalibTransfer* SWBQCalibration::getCalibTransfer() const
{
    return _calib_transfer;
}

// ---- corrections and validation ----

namespace {

CAL::WBQCalibMath::TScanGrid scanGrid(const DS::WBQRangeSliced& scan_range)
{
    CAL::WBQCalibMath::TScanGrid grid;
    grid.start_hz = scan_range.getStart().hz();
    grid.stop_hz = scan_range.getStop().hz();
    grid.step_hz = scan_range.getStep().hz();
    // Clamped because the grid counts in 16 bits: 70000 points become 65535, where a plain cast
    // would wrap to 4464.
    grid.points = quint16(qMin<quint32>(scan_range.getPoints(), 0xFFFF));
    return grid;
}

} // namespace

void SWBQCalibration::applyCalibrationS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length)
{
    applyCalibration(EWBQScanChannels::S11, points, start_idx, length);
}

void SWBQCalibration::applyCalibrationS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length)
{
    applyCalibration(EWBQScanChannels::S21, points, start_idx, length);
}

// Collects what the correction depends on; false when there is no calibration or no scan range.
// The calibration, band edges and kit are borrowed pointers to live objects, so the inputs are
// gathered anew for each call.
bool SWBQCalibration::termsInputs(CAL::WBQCalibTerms::TInputs& inputs) const
{
    if (_calib_data == nullptr)
        return false;
    const DS::WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (!Z_ASSERT_PTR(scan_range))
        return false;
    inputs.scan = scanGrid(*scan_range);
    inputs.calib = _calib_data;
    inputs.band_edges = &_band_edges;
    // A kit that is loaded but not active counts as no kit.
    inputs.kit = (_calib_adjust && _calib_adjust->isActive()) ? _calib_adjust->getKit() : nullptr;
    inputs.source_revision = _terms_source_revision;
    return true;
}

// Brings the terms up to date before reading their number, so that a grid, kit or calibration
// changed since the last slice is taken into account. Without inputs the number of the last terms
// is returned.
quint64 SWBQCalibration::correctionGeneration()
{
    CAL::WBQCalibTerms::TInputs inputs;
    if (termsInputs(inputs))
        _terms.update(inputs);
    return _terms.generation();
}

void SWBQCalibration::applyCalibration(EWBQScanChannels channel, QVector<ZData::TScanPoint>& points,
                                       quint32 start_idx, quint16 length)
{
    CAL::WBQCalibTerms::TInputs inputs;
    // With nothing to correct or nothing to correct with, the points stay as they were measured.
    if (length == 0 || !termsInputs(inputs))
        return;
    // The two wrappers pass S11 or S21. A BOTH would take the S11 path, so a caller with both
    // channels has to make two calls.
    if (channel == EWBQScanChannels::S21)
        _terms.applyS21(points, start_idx, length, inputs);
    else
        _terms.applyS11(points, start_idx, length, inputs);
}

// Edges in ascending order for the device types listed; any other type gets an empty list, which
// is passed on as it is. The values need 64 bits: 4400000000 is already above the 32-bit limit of
// 4294967295.
QVector<quint64> SWBQCalibration::bandEdgesForDeviceType(int device_type)
{
    switch (device_type) {
    case 23: // VNA_FQ
        return {2500000ULL, 140000000ULL, 2000000000ULL, 4400000000ULL, 4500000000ULL,
                6500000000ULL, 8000000000ULL, 8400000000ULL, 8800000000ULL};
    case 100: // VNA_WBQ1
    case 107: // VNA_WBQ1_M
        return {3000000ULL, 100000000ULL, 6200000000ULL};
    default:
        return {};
    }
}

const QVector<quint64>& SWBQCalibration::getBandEdges() const
{
    return _band_edges;
}

// Valid means that both ranges have points and that no value in the arrays looked at is nan or
// infinite. One bad value in one array is enough to make finishCalibration drop the whole set for
// the factory standards.
bool SWBQCalibration::isCalibDataValid() const
{
    // No calibration at all counts as valid, so finishCalibration can use _calib_data without a
    // check in its fallback branch.
    if (_calib_data == nullptr)
        return true;
    // Range 0 carries open, short and load; range 1 the through.
    for (quint16 range_idx = 0; range_idx < 2; ++range_idx) {
        const CAL::WBQCalibRange* range = _calib_data->getRange(range_idx);
        // Open, short and load alone do not pass: an empty through range fails the whole set.
        if (range == nullptr || range->getPoints() == 0)
            return false;
        const quint16 count = range->getPoints();
        const CAL::WBQCalibData::TValue* arrays[3] = {nullptr, nullptr, nullptr};
        if (range_idx == 0) {
            arrays[0] = _calib_data->getOpen();
            arrays[1] = _calib_data->getShort();
            arrays[2] = _calib_data->getLoad();
        } else {
            arrays[0] = _calib_data->getThrough();
        }
        for (const CAL::WBQCalibData::TValue* values : arrays) {
            // For range 1 only the first slot is filled; the other two stay null and are skipped.
            if (values == nullptr)
                continue;
            for (quint16 i = 0; i < count; ++i) {
                if (!std::isfinite(values[i].real()) || !std::isfinite(values[i].imag()))
                    return false;
            }
        }
    }
    return true;
}

bool SWBQCalibration::hasFactoryStandards() const
{
    // One filled range is enough to count as having factory standards, though both are copied in
    // the fallback.
    return _factory_calib_data
        && (!_factory_calib_data->getRange(CAL::WBQCalibData::RANGE_S11)->isEmpty()
            || !_factory_calib_data->getRange(CAL::WBQCalibData::RANGE_S21)->isEmpty());
}

void SWBQCalibration::finishCalibration()
{
    finishCalibration(QStringLiteral("Success"));
}

// The common end of measuring, loading, removing, resetting and abandoning. The outcome text is
// only logged. Callers that must get out of a failed state set STATE_IDLE beforehand, since this
// method does not lift STATE_FAILED by itself.
void SWBQCalibration::finishCalibration(const QString& outcome)
{
    qInfo().noquote() << tag() << ">> [TRACE] finishCalibration called at" << QDateTime::currentMSecsSinceEpoch();
    qDebug().noquote() << tag() << ">> finishCalibration: initial state=" << _calib_state;
    // 3 (port closed) and the reserved 4 leave the calibration as it is.
    if (_calib_state == STATE_FAILED || _calib_state == 4) {
        qWarning().noquote() << tag() << ">> finishCalibration called but calibration state is" << _calib_state;
    } else if (isCalibDataValid()) {
        _calib_state = STATE_SUCCESS;
        qInfo().noquote() << tag() << ">> [CalibrationState] => " + outcome;
    } else {
        const bool factory = hasFactoryStandards();
        qWarning().noquote() << tag()
                             << (factory ? ">> calibration data validation failed \u2014 falling back to factory "
                                           "calibration"
                                         : ">> calibration data validation failed \u2014 no factory calibration to "
                                           "fall back to");
        // Without factory standards this empties the invalid data: the
        // sweep goes on uncorrected.
        if (_factory_calib_data) {
            useFactoryStandards();
            // While the type is FACTORY, setupCalibration and slotFinishedRequestCalibData copy
            // the factory standards in again, so a later factory read also reaches this
            // calibration.
            _calib_data->setCalibrationType(EWBQCalibrationType::FACTORY);
        }
        _calib_state = STATE_SUCCESS;
        qInfo().noquote() << tag()
                          << (factory ? ">> [CalibrationState] => Success (factory fallback)"
                                      : ">> [CalibrationState] => Success (no calibration)");
        // The sweep goes on with other standards than the user chose, or
        // with none: say which.
        ZCore::UtilityModules::Dialogs::warningNonModal(
            factory ? qtTrId("ql_warn_calib_invalid_factory_used") : qtTrId("ql_warn_calib_invalid_none_used"));
    }
    // Done in all three cases, the failed one included: listeners get the match and the finished
    // signal whatever the word says.
    slotRangeUpdated();
    qInfo().noquote() << tag() << ">> emitting signalFinishedCalibration";
    emit signalFinishedCalibration();
    qInfo().noquote() << tag() << ">> [TRACE] finishCalibration finished at" << QDateTime::currentMSecsSinceEpoch();
}

void SWBQCalibration::slotRangeUpdated()
{
    // The abandon's finish comes back here with the match.
    if (abandonOffGrid())
        return;
    const DS::WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (Z_ASSERT_PTR(scan_range) && _calib_data)
        _calib_data->updateMatchStates(scan_range);
    // Sent even when there was no range or calibration to match, so that views refresh after an
    // unload too.
    emit signalUpdatedRangeMatches();
}

void SWBQCalibration::slotSerialPortClosed()
{
    // Read before cancelPendingWork ends the measurement, as the signal further down still needs
    // it; 0 means that none was running.
    const quint8 abandoned = _measurement->standard();
    if (_calib_transfer)
        _calib_transfer->setPreset(0);
    if (_calib_data)
        _calib_data->resetAll();
    if (_factory_calib_data)
        _factory_calib_data->resetAll();
    // A measurement, file or retry of this connection must not run into
    // the next one.
    cancelPendingWork();
    qWarning().noquote() << tag() << ">> [CalibrationState] => Failed (SerialPortClosed)";
    // Stays until the next connection's restore sets it back to Idle. finishCalibration alone
    // would leave it, and slotRangeUpdated does not touch it.
    _calib_state = STATE_FAILED;
    if (_wbq_ds)
        _wbq_ds->setIsCalibrationScanActive(false);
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

void SWBQCalibration::showReconnectCalibration()
{
    // The next connection restores the device's last used file, or starts
    // from the factory's standards; until then that is what is shown.
    const QString path =
        _calib_store && !_device_id.isEmpty() ? _calib_store->lastUsedCalibFile(_device_id) : QString();
    // Without a recorded path, or when the file does not load, the calibration just reset stays in
    // place. The path is looked up by the id kept at start-up, not by asking the device manager
    // after the link has closed.
    CAL::WBQCalibData* next = path.isEmpty() || !_calib_formatter ? nullptr : _calib_formatter->load(path, false);
    if (next) {
        delete _calib_data;
        _calib_data = next;
    }
    // Checked here because slotRangeUpdated asserts that there is a scan range, and a port may
    // close without one.
    if (_wbq_ds && _wbq_ds->getRangeSliced())
        slotRangeUpdated();
}

// ---- calibration sources and measured standards ----

CAL::WBQCalibStore* SWBQCalibration::getCalibStore() const
{
    return _calib_store;
}

CAL::WBQCalibFormatter* SWBQCalibration::getCalibFormatter() const
{
    return _calib_formatter;
}

QString SWBQCalibration::deviceId()
{
    return ZData::MDevice::instance()->deviceInfo().id;
}

void SWBQCalibration::slotChangingAppPreset()
{
    // Dropped before the preset changes, because the connection belongs to the old preset's range
    // object; slotPostChangedAppPreset ties the new one.
    disconnect(_range_connection);
}

void SWBQCalibration::slotPostChangedAppPreset()
{
    DS::WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    // Repeated here so that two calls in a row still leave one handler on the range.
    disconnect(_range_connection);
    if (Z_ASSERT_PTR(scan_range))
        _range_connection =
            connect(scan_range, &DS::WBQRangeSliced::signalUpdated, this, &SWBQCalibration::slotRangeUpdated);
}

void SWBQCalibration::useFactoryStandards()
{
    // The calibration type is not set here. setupCalibration only needs starting values, while the
    // reset and the fallbacks set FACTORY themselves after the copy.
    if (_calib_data == nullptr || _factory_calib_data == nullptr)
        return;
    _calib_data->copyStandardsFrom(*_factory_calib_data, EWBQCalibrationType::BASIC, _band_edges);
    _calib_data->copyStandardsFrom(*_factory_calib_data, EWBQCalibrationType::THROUGH, _band_edges);
}

// -- measuring standards --

void SWBQCalibration::setupCalibration(quint8 standard)
{
    emit signalStartedCalibration();
    // This measurement takes over the sweep of the abandoned one.
    _measurement->abandon(false);
    // Bounded to 1..8, so 0 becomes 1 and 12 becomes 8; 0 has to stay free, as it stands for no
    // measurement.
    _measurement->setStandard(qBound<quint8>(1, standard, 8));
    if (_calib_data) {
        // Standards not measured yet start from the factory values.
        if (_calib_data->getCalibrationType() == EWBQCalibrationType::FACTORY)
            useFactoryStandards();
        // Once a standard is measured into it, the data is no longer what the file holds.
        _calib_data->clearLoadedFrom();
    }
    // Comes last, so that the first slice finds the standard chosen and the starting values in
    // place.
    _measurement->start();
    qWarning().noquote() << tag() << "[TRACE] setupCalibration finished at " + QString::number(nowMs());
}

void SWBQCalibration::slotParsedScanChannelData(EWBQScanChannels target_channel_, quint32 start_idx,
                                                quint16 length)
{
    // A range edit that did not announce itself still leaves the grid.
    if (abandonOffGrid())
        return;
    _measurement->storeSlice(target_channel_, start_idx, length);
}

// True means that a measurement was ended here and finishCalibration has already run, so the
// caller must stop: its slice or range update belongs to the abandoned grid.
bool SWBQCalibration::abandonOffGrid()
{
    if (!_measurement->isOffGrid(_bandwidth_idx))
        return false;
    // Taken before the abandon, as the signal and the outcome text below still name the standard.
    const quint8 standard = _measurement->standard();
    const QString reason = qtTrId("ql_calib_abandoned_grid");
    qWarning().noquote() << tag() << ">> the sweep left the grid of " + typeText(standard) + ": " + reason;
    // Slices of two grids make no standard: the calibration is again the
    // one of the press and the sweep goes back to the user.
    _measurement->abandon(true);
    // After the abandon isOffGrid has to answer false: finishCalibration reaches this method again
    // through slotRangeUpdated and would otherwise never come to an end.
    emit signalAbandonedCalibType(standard, reason);
    // The word still lets the sweep go on, but nothing was measured.
    finishCalibration(QStringLiteral("Abandoned (") + typeText(standard) + "), the calibration before it in use");
    return true;
}

// Takes ownership of the calibration kept from before the measurement and deletes the one measured
// into. Null leaves everything as it is.
void SWBQCalibration::putBackCalibration(std::unique_ptr<CAL::WBQCalibData> kept)
{
    if (!kept)
        return;
    delete _calib_data;
    _calib_data = kept.release();
    // A bandwidth chosen since is the one the requests carry.
    _calib_data->setBandwidthIdx(_bandwidth_idx);
    ++_terms_source_revision;
}

void SWBQCalibration::slotProcessedLastSlice()
{
    qInfo().noquote() << tag() << ">> [TRACE] slotProcessedLastSlice called at " + QString::number(nowMs());
    // The sweep is handed back first; the standard's number is still needed for the signal and is
    // cleared only after it.
    _measurement->handBackScan();
    const quint8 standard = _measurement->standard();
    qInfo().noquote() << tag() << ">> finished calibrating: " + typeText(standard);
    autoSaveCalibration();
    emit signalFinishedCalibType(standard);
    // Cleared before finishCalibration, whose range update asks the measurement once more whether
    // it has left its grid.
    _measurement->clearStandard();
    finishCalibration();
    qInfo().noquote() << tag() << ">> [TRACE] slotProcessedLastSlice finished at " + QString::number(nowMs());
}

// Called after each finished standard, but writes only when the set is complete, so the first
// standards of a new set may leave no file.
void SWBQCalibration::autoSaveCalibration()
{
    if (_calib_data == nullptr || _calib_store == nullptr || _calib_formatter == nullptr
        || !_calib_data->isCompleteForSave())
        return;
    qWarning().noquote() << tag() << ">> auto saving calibration data..";
    const QString path = _calib_store->getAutosaveFile();
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot save calibration file";
        return;
    }
    // Recorded only after a successful save, so the next connection is not sent to a file that was
    // never written.
    if (_calib_formatter->save(path))
        updateLastUsedCalibFile(path);
}

// -- calibration sources --

void SWBQCalibration::updateLastUsedCalibFile(const QString& path)
{
    // An empty path drops the record; restoreLastUsedCalibFile then takes the factory calibration.
    if (_calib_store)
        _calib_store->setLastUsedCalibFile(deviceId(), path);
}

// Works in two stages: the file is loaded now, but replaces the calibration only when the scan
// next finishes an iteration, so the swap does not fall in the middle of a sweep. A file that
// cannot be loaded leaves the calibration and any running measurement untouched.
void SWBQCalibration::readCalibrationFile(const QString& path)
{
    qDebug().noquote() << tag()
                       << ">> [TRACE] readCalibrationFile called at " + QString::number(nowMs()) + " with path: " + path;
    // Assumed failed until the load succeeds. restoreLastUsedCalibFile reads this flag right after
    // the call to choose between waiting and retrying.
    _discared_last_used_calib_file = true;
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot read calibration file";
        return;
    }
    if (_calib_formatter == nullptr || _wbq_ds == nullptr)
        return;
    CAL::WBQCalibData* loaded = _calib_formatter->load(path);
    if (loaded == nullptr)
        return;
    _discared_last_used_calib_file = false;
    // The measurement would go on writing into the file's calibration.
    _measurement->abandon(true);
    // Owned by the handler until it runs; a preset unloaded before that
    // takes the handler and the loaded calibration with it.
    // Only the newest file read before the iteration ends is taken.
    auto pending = std::make_shared<std::unique_ptr<CAL::WBQCalibData>>(loaded);
    disconnect(_file_connection);
    // The shared pointer keeps the handler copyable and lets it release the calibration although
    // the lambda is not mutable; a unique_ptr captured directly would allow neither.
    _file_connection = connect(_wbq_ds, &SWBQDataScan::signalFinishedIteration, this, [this, pending] {
        // Makes the handler run once, as the signal comes with every iteration. Qt keeps the
        // running handler alive until it returns, so pending can still be used below.
        disconnect(_file_connection);
        if (!pending->get())
            return;
        delete _calib_data;
        _calib_data = pending->release();
        ++_terms_source_revision;
        // The kit goes through the kit holder: only a bare name inside its
        // standards directory is taken from a file's description.
        if (_calib_adjust)
            _calib_adjust->loadLocalKitFile(_calib_data->getDescription());
        // Lifts a Failed word left by a closed port, which finishCalibration would otherwise keep.
        _calib_state = STATE_IDLE;
        qDebug().noquote() << tag() << ">> readCalibrationFile: loaded calibration file, resetting state to Idle";
        finishCalibration();
        // The start-up's restore of the last file ends here.
        ZData::MDevice::instance()->releaseReady(this);
    });
    // Restarted only after the connect, so the end of the new iteration cannot be missed.
    _wbq_ds->restartScan();
    updateLastUsedCalibFile(path);
    qDebug().noquote() << tag() << ">> [TRACE] readCalibrationFile finished at " + QString::number(nowMs());
}

void SWBQCalibration::saveCalibrationFile(const QString& path)
{
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot save calibration file";
        return;
    }
    // Unlike the autosave, this does not ask for a complete set; whether the data can be written
    // is left to the formatter.
    if (_calib_formatter && _calib_formatter->save(path))
        updateLastUsedCalibFile(path);
}

void SWBQCalibration::removeCalibration(EWBQCalibrationType type)
{
    qWarning().noquote() << tag() << ">> resetting channel [ " + typeText(quint8(type)) + " ] to factory data..";
    // First, because abandoning puts the earlier calibration back, and the type has to be removed
    // from that one.
    _measurement->abandon(true);
    if (_calib_data) {
        if (_factory_calib_data)
            _calib_data->copyStandardsFrom(*_factory_calib_data, type, _band_edges);
        _calib_data->removeCalibrationType(type);
        _calib_data->clearLoadedFrom();
    }
    qInfo().noquote() << tag() << "[CalibrationState] => Idle (removeCalibration)";
    _calib_state = STATE_IDLE;
    // Goes through the validation again, so the word ends at Success, with the factory fallback if
    // the remaining data does not pass.
    finishCalibration();
}

void SWBQCalibration::resetCalibration()
{
    qWarning().noquote() << tag() << ">> reverting to the factory calibration..";
    _measurement->abandon(true);
    if (_calib_data) {
        useFactoryStandards();
        _calib_data->setCalibrationType(EWBQCalibrationType::FACTORY);
        _calib_data->clearLoadedFrom();
    }
    // Without this the next connection would load the old file again and undo the reset.
    updateLastUsedCalibFile(QString());
    qInfo().noquote() << tag() << "[CalibrationState] => Idle (resetCalibration)";
    _calib_state = STATE_IDLE;
    finishCalibration();
}

// Ends in one of four ways: no recorded path takes the factory calibration, a loaded file waits
// for the end of the iteration, a failed load arms a retry, and the last failure drops the record.
// Each final way releases the ready hold of slotScanProcessedScanRange; while a file or retry is
// pending the hold stays.
void SWBQCalibration::restoreLastUsedCalibFile()
{
    qDebug().noquote() << tag() << ">> [TRACE] restoreLastUsedCalibFile called at " + QString::number(nowMs());
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::restoreLastUsedCalibFile..";
    // The preset may have gone while a retry waited.
    if (_calib_data == nullptr) {
        ZData::MDevice::instance()->releaseReady(this);
        return;
    }
    const QString path = _calib_store ? _calib_store->lastUsedCalibFile(deviceId()) : QString();
    qDebug().noquote() << tag() << ">> last_calib_file:" << path << "attempt:"
                       << QString("%1/%2").arg(_restore_attempt + 1).arg(_restore_max_attempts);
    if (path.isEmpty()) {
        qInfo().noquote() << tag()
                          << ">> no last used calibration file configured \u2014 using factory calibration";
        if (_factory_calib_data) {
            useFactoryStandards();
            _calib_data->setCalibrationType(EWBQCalibrationType::FACTORY);
        }
        _last_used_restore_done = true;
        _discared_last_used_calib_file = false;
        _calib_state = STATE_IDLE;
        _restore_attempt = 0;
        qDebug().noquote() << tag() << ">> restoreLastUsedCalibFile: applying factory calibration, resetting state to Idle";
        finishCalibration();
        ZData::MDevice::instance()->releaseReady(this);
        return;
    }
    // Set before the read, so that a later finished request goes straight to finishCalibration.
    // Retries come from the timer and do not look at this flag.
    _last_used_restore_done = true;
    readCalibrationFile(path);
    qDebug().noquote() << tag() << ">> _discared_last_used_calib_file:" << _discared_last_used_calib_file;
    if (!_discared_last_used_calib_file) {
        qDebug().noquote() << tag() << ">> file loaded successfully, waiting for signalFinishedIteration";
        _restore_attempt = 0;
        return;
    }
    ++_restore_attempt;
    // Counts failures: with a limit of 3 the first two start the timer and the third gives up.
    if (_restore_attempt < _restore_max_attempts) {
        qWarning().noquote() << tag() << ">> failed to restore last used calib file, scheduling retry";
        _restore_timer.start(ZData::TLinkTiming::scaled(_restore_retry_ms));
        return;
    }
    qWarning().noquote() << tag() << "[CalibrationState] => Failed (restoreLastUsedCalibFile)";
    qDebug().noquote() << tag() << ">> file not loaded after" << _restore_attempt << "attempts, calling finishCalibration";
    updateLastUsedCalibFile(QString());
    _restore_attempt = 0;
    // The factory-based calibration is taken into use as when no file is
    // recorded; a Failed word left by a closed port would otherwise keep the
    // sweep paused for the whole connection.
    _calib_state = STATE_IDLE;
    finishCalibration();
    ZData::MDevice::instance()->releaseReady(this);
    qDebug().noquote() << tag() << ">> [TRACE] restoreLastUsedCalibFile finished at " + QString::number(nowMs());
}

// -- connection sequence --

void SWBQCalibration::slotPostDeviceStartup()
{
    if (_calib_store)
        _calib_store->loadTable();
    // Start-up clears the restore's progress, so each connection restores once and with all its
    // attempts.
    _last_used_restore_done = false;
    _discared_last_used_calib_file = false;
    _restore_attempt = 0;
    _restore_timer.stop();
    _device_id = deviceId();
    const quint16 device_type = ZData::MDevice::instance()->deviceInfo().type;
    // Has to be known before the factory standards arrive, because useFactoryStandards passes the
    // edges to the copy.
    _band_edges = bandEdgesForDeviceType(device_type);
    if (!_band_edges.isEmpty())
        qDebug().noquote() << tag() << ">> SWBQCalibration::slotPostDeviceStartup: device_type="
                           << ZCore::EnumPrinter<void>::modelDisplayName(device_type);
}

void SWBQCalibration::slotScanProcessedScanRange()
{
    if (_calib_transfer) {
        // The instrument is ready for the user once the factory read and
        // the restore of the last file are done: a standard measured or a
        // kit chosen meanwhile would be replaced.
        ZData::MDevice::instance()->holdReady(this);
        _calib_transfer->initRequestFactoryCalibData();
    }
    if (_calib_store && !_calib_store->setDevice(deviceId()))
        qWarning().noquote() << tag() << ">> failed to create calib device dir: " + _calib_store->getCalibDir();
}

void SWBQCalibration::slotInitRequestCalibData()
{
    // The slot's calibration replaces the one being measured into.
    _measurement->abandon(true);
    if (_calib_data)
        _calib_data->resetAll();
    emit signalStartedCalibration();
}

void SWBQCalibration::slotFinishedRequestCalibData()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::slotFinishedRequestCalibData..";
    // Standards just read from the factory are copied in only while the calibration is still the
    // factory one; a measured or loaded set is not overwritten.
    if (_calib_data && _calib_data->getCalibrationType() == EWBQCalibrationType::FACTORY)
        useFactoryStandards();
    // The first finished request of a connection leads into the restore, which calls
    // finishCalibration itself once its outcome is known. Later requests finish directly.
    if (!_last_used_restore_done) {
        qDebug().noquote() << tag() << ">> calling restoreLastUsedCalibFile";
        restoreLastUsedCalibFile();
        return;
    }
    qDebug().noquote() << tag() << ">> calling finishCalibration directly";
    finishCalibration();
    qDebug().noquote() << tag() << ">> [TRACE] slotFinishedRequestCalibData finished at " + QString::number(nowMs());
}

} // namespace WBQ
} // namespace ZData
