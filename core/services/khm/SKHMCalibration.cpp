#include "SKHMCalibration.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/abstract/CalibBandwidthSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/cal/KHMCalibData.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"

#include <QDebug>

namespace ZData {
namespace KHM {

static_assert(SKHMCalibration::REFERENCE_POINTS == CAL::KHMCalibData::LEVELS_COUNT,
              "the pipeline bounds its calls by the reference's size");

SKHMCalibration::SKHMCalibration()
{
    unloadResources();
}

SKHMCalibration::~SKHMCalibration() {}

QString SKHMCalibration::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMCalibration");
    return the_tag;
}

void SKHMCalibration::linkServices()
{
    _khm_ds = Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
}

bool SKHMCalibration::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::loadConnections..";
    // A second load must not double every handler.
    unloadConnections();
    qRegisterMetaType<EKHMThroughDrop>();
    _connections << connect(DM::SerialPort::instance(), &DM::SerialPort::signalClosed, this,
                            &SKHMCalibration::slotSerialPortClosed);
    // The HTTP bridge ends a connection just as the serial port does.
    _connections << connect(DM::TcpLink::instance(), &DM::TcpLink::signalClosed, this,
                            &SKHMCalibration::slotSerialPortClosed);
    // The reference is taken by point index at one output level: on
    // another grid or output it is wrong.
    if (_khm_ds) {
        _connections << connect(_khm_ds, &SKHMDataScan::signalFirstRangeLayoutChanged, this,
                                &SKHMCalibration::slotFirstRangeLayoutChanged);
        _connections << connect(_khm_ds, &SKHMDataScan::signalGeneratorOutputChanged, this,
                                &SKHMCalibration::slotGeneratorOutputChanged);
    }
    _connections << connect(ZCore::MSettings::instance(), &ZCore::MSettings::signalRestoreCurrentSettings, this,
                            &SKHMCalibration::restoreSettings);
    return true;
}

bool SKHMCalibration::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::unloadConnections..";
    stopCapture();
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
    return true;
}

void SKHMCalibration::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::loadResources..";
    _calib_data = std::make_unique<CAL::KHMCalibData>();
}

void SKHMCalibration::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::unloadResources..";
    stopCapture();
    _calib_data.reset();
    _replaced.reset();
    _slice_source = QVector<DS::KHMScanPoint>();
}

void SKHMCalibration::setupCalibration()
{
    qWarning().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::setupCalibration..";
    // Kept for a capture that ends without a reference; one started again
    // keeps what the first one replaced.
    if (!isCapturing()) {
        _replaced = hasReference() ? std::make_unique<CAL::KHMCalibData>(*_calib_data) : nullptr;
        _replaced_grid = _reference_grid;
        _replaced_rfo_index = _reference_rfo_index;
    }
    // The old reference is gone before the start is told: the views ask
    // isCalibrated() for their units, and the capture's levels are dBm.
    if (_calib_data)
        _calib_data->clear();
    emit signalStartedCalibration();
    startCalibration();
}

void SKHMCalibration::startCalibration()
{
    qWarning().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::startCalibration..";
    // A capture under way starts again with the same one pair of connections.
    stopCapture();
    if (_calib_data)
        _calib_data->clear();
    if (!Z_ASSERT_PTR(_khm_ds))
        return;
    readFirstGrid(_reference_grid);
    _reference_rfo_index = rfoIndex();
    _capture_parsed = connect(_khm_ds, &SKHMDataScan::signalParsedScanRangeData, this,
                              &SKHMCalibration::slotParsedScanRangeData);
    _capture_end = connect(_khm_ds, &SKHMDataScan::signalProcessedLastRangeSlice, this,
                           &SKHMCalibration::slotProcessedLastRangeSlice);
    _khm_ds->resumeForCapture();
}

void SKHMCalibration::finishCalibration()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::finishCalibration..";
    emit signalFinishedCalibration();
}

void SKHMCalibration::removeCalibration()
{
    qWarning().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::removeCalibration..";
    stopCapture();
    _replaced.reset();
    if (_calib_data)
        _calib_data->clear();
    finishCalibration();
}

bool SKHMCalibration::isCalibrated() const
{
    if (!Z_ASSERT_PTR(_calib_data) || !_calib_data->isValid())
        return false;
    Grid now;
    if (!readFirstGrid(now))
        return true;
    return now.start_hz == _reference_grid.start_hz && now.stop_hz == _reference_grid.stop_hz
        && now.points == _reference_grid.points;
}

bool SKHMCalibration::hasReference() const
{
    return _calib_data && _calib_data->isValid();
}

void SKHMCalibration::applyCalibration(QVector<DS::KHMScanPoint>& points, quint16 start_idx, quint16 count) const
{
    if (_calib_data)
        _calib_data->subtractFrom(points, start_idx, count);
}

void SKHMCalibration::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMCalibration::restoreSettings..";
    quint8 index = 0;
    if (ZData::Abstract::CalibBandwidthSettings::read(tag(), index))
        _bandwidth_idx = index;
}

void SKHMCalibration::slotSerialPortClosed()
{
    dropReference(EKHMThroughDrop::LINK_CLOSED);
}

void SKHMCalibration::slotFirstRangeLayoutChanged()
{
    Grid now;
    if (!readFirstGrid(now))
        return;
    const bool moved = now.start_hz != _reference_grid.start_hz || now.stop_hz != _reference_grid.stop_hz;
    // A capture needs the very pass it started on; a kept reference only
    // its frequencies, the point count coming back with its layout.
    if (isCapturing())
        dropReference(moved ? EKHMThroughDrop::RANGE_CHANGED : EKHMThroughDrop::MODE_CHANGED);
    else if (moved)
        dropReference(EKHMThroughDrop::RANGE_CHANGED);
}

void SKHMCalibration::slotGeneratorOutputChanged()
{
    // The same output chosen again changes no level.
    if (rfoIndex() != _reference_rfo_index)
        dropReference(EKHMThroughDrop::OUTPUT_CHANGED);
}

void SKHMCalibration::slotParsedScanRangeData(ZData::KHM::EKHMRangeNo range_no, quint16 start_idx,
                                              quint16 slice_length)
{
    if (!isCapturing() || !_calib_data || !_khm_ds)
        return;
    // A capture started again in the middle of a pass waits for the next.
    if (start_idx == 0)
        _capture_pass_started = true;
    if (!_capture_pass_started)
        return;
    // The slice as received, before the pipeline; surplus points past the
    // reference's end are left out.
    _khm_ds->copyAccumulatorData(range_no, _slice_source);
    _calib_data->copyLevels(_slice_source, start_idx, slice_length);
    // The reached-end flag of a range stays set after its first pass, so
    // the slice itself says whether it closed the pass.
    const DS::KHMRangeSliced* range = _khm_ds->getRangeSliced(range_no);
    _capture_pass_ended = range && int(start_idx) + int(range->getSliceLength()) >= int(range->getPointsCount());
}

void SKHMCalibration::slotProcessedLastRangeSlice(ZData::KHM::EKHMRangeNo range_no)
{
    Q_UNUSED(range_no);
    // Only the end of a pass the capture saw from its start makes a reference.
    if (!isCapturing() || !_capture_pass_ended)
        return;
    stopCapture();
    _replaced.reset();
    if (!Z_ASSERT_PTR(_calib_data))
        return;
    _calib_data->setValid();
    finishCalibration();
}

void SKHMCalibration::dropReference(EKHMThroughDrop reason)
{
    const bool abandoned = isCapturing();
    if (!abandoned && !hasReference())
        return;
    qWarning().noquote() << tag()
                         << (abandoned ? QStringLiteral(">> capture abandoned: ")
                                       : QStringLiteral(">> reference dropped: "))
                                + ZCore::EnumPrinter<EKHMThroughDrop>::toString(reason);
    stopCapture();
    if (_calib_data)
        _calib_data->clear();
    // An abandoned capture leaves the reference it replaced as the change
    // would have left it: only the other layout of a mode keeps it, waiting
    // for its grid to come back.
    if (abandoned && reason == EKHMThroughDrop::MODE_CHANGED && _replaced && _calib_data) {
        *_calib_data = *_replaced;
        _reference_grid = _replaced_grid;
        _reference_rfo_index = _replaced_rfo_index;
    }
    _replaced.reset();
    emit signalDroppedCalibration(reason, abandoned);
}

bool SKHMCalibration::readFirstGrid(Grid& grid) const
{
    const DS::KHMRangeSliced* first = _khm_ds ? _khm_ds->getRangeSliced(EKHMRangeNo::FIRST) : nullptr;
    if (!first)
        return false;
    grid.start_hz = first->getStart().hz();
    grid.stop_hz = first->getStop().hz();
    grid.points = first->getPointsCount();
    return true;
}

quint8 SKHMCalibration::rfoIndex() const
{
    const DS::KHMScanGenerator* scan_generator = _khm_ds ? _khm_ds->getScanGenerator() : nullptr;
    return scan_generator ? scan_generator->getRFOIndex() : quint8(0xFF);
}

void SKHMCalibration::stopCapture()
{
    disconnect(_capture_parsed);
    disconnect(_capture_end);
    _capture_parsed = {};
    _capture_end = {};
    _capture_pass_started = false;
    _capture_pass_ended = false;
}

} // namespace KHM
} // namespace ZData
