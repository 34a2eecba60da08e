#include "WBQCalibMeasurement.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QDateTime>
#include <QDebug>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

quint16 rangeForStandard(quint8 standard)
{
    return standard > 7 ? WBQCalibData::RANGE_S21 : WBQCalibData::RANGE_S11;
}

// The standard is read from its own channel: the through from S21.
quint16 channelOfStandard(quint8 standard)
{
    return standard == quint8(EWBQCalibrationType::THROUGH) ? quint16(EWBQScanChannels::S21)
                                                             : quint16(EWBQScanChannels::S11);
}

QString channelText(quint16 channel)
{
    return ZCore::EnumPrinter<EWBQScanChannels>::toString(EWBQScanChannels(channel));
}

QString typeText(quint8 type)
{
    return ZCore::EnumPrinter<EWBQCalibrationType>::toString(EWBQCalibrationType(type));
}

} // namespace

WBQCalibMeasurement::WBQCalibMeasurement(SWBQCalibration* calib)
    : QObject(calib)
    , _calib(calib)
{
}

WBQCalibMeasurement::~WBQCalibMeasurement() {}

// The calibration service's log lines, as before the measurement had its
// own class.
QString WBQCalibMeasurement::tag() const
{
    return _calib->tag();
}

void WBQCalibMeasurement::setDataScan(SWBQDataScan* wbq_ds)
{
    _wbq_ds = wbq_ds;
}

quint8 WBQCalibMeasurement::standard() const
{
    return _standard;
}

void WBQCalibMeasurement::setStandard(quint8 standard)
{
    _standard = standard;
    const WBQCalibData* calib_data = _calib->getCalibData();
    _before_measurement = calib_data ? std::make_unique<WBQCalibData>(*calib_data) : nullptr;
}

void WBQCalibMeasurement::clearStandard()
{
    _standard = 0;
    _grid.clear();
    _before_measurement.reset();
}

bool WBQCalibMeasurement::isOffGrid(quint8 bandwidth_idx) const
{
    return _standard != 0 && _grid.isLeftBy(_wbq_ds ? _wbq_ds->getRangeSliced() : nullptr, bandwidth_idx);
}

void WBQCalibMeasurement::cancel()
{
    disconnect(_parsed_connection);
    disconnect(_last_slice_connection);
    disconnect(_restart_connection);
    _standard = 0;
    _grid.clear();
    _before_measurement.reset();
}

void WBQCalibMeasurement::start()
{
    qWarning().noquote() << tag() << ">> ZData::WBQ::SWBQCalibration::startCalibration..";
    WBQCalibData* calib_data = _calib->getCalibData();
    if (_wbq_ds == nullptr || calib_data == nullptr)
        return;
    _wbq_ds->setIsCalibrationScanActive(true);
    // A channel the sweep does not carry would leave the standard as it
    // was, also one the views switch to while it sweeps. The views'
    // channels come back at the end.
    _wbq_ds->setCaptureChannel(channelOfStandard(_standard));
    const DS::WBQRangeSliced* scan_range = _wbq_ds->getRangeSliced();
    // The arrays hold maxScanPoints; the slicer keeps its count within.
    // Standards not measured on this grid (the factory's, or measured over
    // another range) move onto it at their own frequencies.
    if (Z_ASSERT_PTR(scan_range)) {
        calib_data->setRangeResampled(rangeForStandard(_standard), quint64(scan_range->getStart().hz()),
                                      quint64(scan_range->getStop().hz()),
                                      quint16(qMin<quint32>(scan_range->getPoints(), 0xFFFF)), _calib->getBandEdges());
        _grid.take(*scan_range, _calib->getBandwidthIdx());
    }
    calib_data->addCalibrationType(EWBQCalibrationType(_standard));
    // The standard takes one whole sweep: a sweep under way is stopped after
    // its slice in flight and the measurement starts at the first slice.
    // Collecting earlier would keep points of the old sweep, and its last
    // slice would end the measurement early.
    disconnect(_parsed_connection);
    disconnect(_last_slice_connection);
    disconnect(_restart_connection);
    _restart_connection = connect(_wbq_ds, &SWBQDataScan::signalFinishedIteration, this, [this] {
        disconnect(_restart_connection);
        _parsed_connection = connect(_wbq_ds, &SWBQDataScan::signalParsedScanChannelData, _calib,
                                     &SWBQCalibration::slotParsedScanChannelData);
        _last_slice_connection = connect(_wbq_ds, &SWBQDataScan::signalProcessedLastSlice, this, [this] {
            disconnect(_last_slice_connection);
            _calib->slotProcessedLastSlice();
        });
        _wbq_ds->resumeForCapture();
    });
    _wbq_ds->restartScan();
}

void WBQCalibMeasurement::storeSlice(EWBQScanChannels target_channel, quint32 start_idx, quint16 length)
{
    qDebug().noquote() << tag()
                       << ">> [TRACE] slotParsedScanChannelData called at " + QString::number(nowMs())
                              + " for channel " + channelText(quint16(target_channel)) + ", start_idx "
                              + QString::number(start_idx) + ", length " + QString::number(length);
    WBQCalibData* calib_data = _calib->getCalibData();
    if (_wbq_ds == nullptr || calib_data == nullptr || _standard == 0)
        return;
    QVector<ZData::TScanPoint> points;
    _wbq_ds->copyAccumulatedPoints(channelOfStandard(_standard), start_idx, length, points);
    calib_data->storeStandardPoints(EWBQCalibrationType(_standard), points, start_idx, quint16(points.size()));
    qDebug().noquote() << tag() << ">> [TRACE] slotParsedScanChannelData finished at " + QString::number(nowMs());
}

void WBQCalibMeasurement::handBackScan()
{
    disconnect(_parsed_connection);
    if (_wbq_ds == nullptr)
        return;
    _wbq_ds->setIsCalibrationScanActive(false);
    _wbq_ds->setIsPaused(true, true);
    // The channels the views ask for now, not those of the press.
    _wbq_ds->setCaptureChannel(0);
    qWarning().noquote() << tag()
                         << ">> [TRACE] restoring active channel to " + channelText(_wbq_ds->getActiveScanChannel());
}

bool WBQCalibMeasurement::abandon(bool hand_back_scan)
{
    if (_standard == 0)
        return false;
    qWarning().noquote() << tag() << ">> abandoning the measurement of " + typeText(_standard);
    const bool start_pending = bool(_restart_connection);
    std::unique_ptr<WBQCalibData> before = std::move(_before_measurement);
    cancel();
    // Rather than keep a partial sweep, the calibration is again the one of
    // the press: the range moved onto the measurement's grid, with the
    // standards resampled onto it, goes back too.
    if (before)
        _calib->putBackCalibration(std::move(before));
    if (!hand_back_scan || _wbq_ds == nullptr)
        return true;
    _wbq_ds->setIsCalibrationScanActive(false);
    _wbq_ds->setCaptureChannel(0);
    // In CW mode the sweep stops after the slice in flight, as after a
    // finished measurement; the calibration's finish sends the CW request.
    if (_wbq_ds->isUseCWMode()) {
        _wbq_ds->setIsPaused(true, true);
        return true;
    }
    // The measurement's restart still pauses the sweep after the slice in
    // flight; nothing would resume it then.
    if (start_pending)
        _restart_connection = connect(_wbq_ds, &SWBQDataScan::signalFinishedIteration, this, [this] {
            disconnect(_restart_connection);
            _wbq_ds->setIsPaused(false, true);
        });
    return true;
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
