#include "SWBQDataScan.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQDataScanAccumulator.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanChannelCounter.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace ZData {
namespace WBQ {

namespace {

using ZCore::TFrequency;

// Reply: point count and an unused value (float32 each), then per point
// float32 real and imaginary parts of one channel, or of S11 then S21.
constexpr int REPLY_HEAD = 8;
constexpr int CHANNEL_VALUE_SIZE = 8;
// The request carries its point count in one byte.
constexpr int MAX_REQUEST_POINTS = 255;

constexpr double DEFAULT_START_HZ = 1e9;
constexpr double DEFAULT_STOP_HZ = 3e9;
constexpr qint32 DEFAULT_POINTS = 1000;
constexpr qint64 DEFAULT_CW_HZ = 123000000;
constexpr qint32 DEFAULT_WINDOW_SIZE = 1;
constexpr qint32 DEFAULT_REF_RESIST = 50;

const QString kStartHz = QStringLiteral("start_hz");
const QString kEndHz = QStringLiteral("end_hz");
const QString kPointsAmount = QStringLiteral("points_amount");
const QString kElDelayValue = QStringLiteral("el_delay_value");
const QString kElDelayEnabled = QStringLiteral("el_delay_enabled");
const QString kCwModeValueHz = QStringLiteral("cw_mode_value_hz");
const QString kTimeAvgNote = QStringLiteral("time_avg_window_size_NOTE");
const QString kTimeAvgWindowSize = QStringLiteral("time_avg_window_size");
const QString kTimeAvgEnabled = QStringLiteral("time_avg_enabled");
const QString kRefResistValue = QStringLiteral("ref_resist_value");
const QString kRefResistEnabled = QStringLiteral("ref_resist_enabled");
const char* const kTimeAvgNoteText = "Amount of scan passes to calculate an average series (1-100)";

QString scanGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Scan);
}

QString channelText(quint16 channel)
{
    return ZCore::EnumPrinter<EWBQScanChannels>::toString(EWBQScanChannels(channel));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

float floatAt(const char* bytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Whole hertz of a frequency that may come from a profile or a page: NaN and
// negative values give 0, values past the 64-bit range its largest value.
qint64 wholeHertz(double hz)
{
    if (!(hz > 0.0))
        return 0;
    if (hz >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(hz);
}

} // namespace

SWBQDataScan::SWBQDataScan()
{
    unloadResources();
}

SWBQDataScan::~SWBQDataScan()
{
    // What a preset still loaded at exit owns; quietly, as the managers it
    // would log or signal to may be gone by now.
    qDeleteAll(_processors);
    qDeleteAll(_accumulators);
    delete _channel_counter;
    delete _scan_range;
}

QString SWBQDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQDataScan");
    return the_tag;
}

void SWBQDataScan::linkServices()
{
    _wbq_calib = Services::calibration();
    Z_ASSERT_PTR(_wbq_calib);
    _wbq_dp = Services::deviceParams();
    Z_ASSERT_PTR(_wbq_dp);
}

QString SWBQDataScan::flagsText() const
{
    return QStringLiteral("is_paused=%1 is_expecting=%2 was_sent=%3 was_replied=%4")
        .arg(boolText(isPaused()), boolText(is_expecting), boolText(was_sent), boolText(was_replied));
}

void SWBQDataScan::slotStart()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotStart..";
    qDebug().noquote() << tag() << ">> slotStart: flags " + flagsText();
    if (_wbq_calib && _wbq_calib->getCalibState() == 1 && !_calib_scan_active) {
        qDebug().noquote() << tag() << ">> slotStart skipped because calibration is in progress";
        return;
    }
    enqueueRequestScan();
}

void SWBQDataScan::slotStop()
{
    // A reply still on its way is dropped; its slice is asked for again
    // after the resume.
    is_expecting = false;
}

void SWBQDataScan::slotResetScan()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotResetScan..";
    is_expecting = false;
    was_sent = false;
    was_replied = false;
    if (_scan_range)
        _scan_range->rewind(true);
}

// ---- Post-processing switches and values ----

qint32 SWBQDataScan::getElDelayValue() const
{
    return _el_delay_value;
}

quint16 SWBQDataScan::getRefResistValue() const
{
    return _ref_resist_value;
}

bool SWBQDataScan::isElDelayApplied() const
{
    return (_post_process & quint16(EWBQScanPP::EL_DELAY)) != 0;
}

bool SWBQDataScan::isRefResistApplied() const
{
    return (_post_process & quint16(EWBQScanPP::REF_RESIST)) != 0;
}

void SWBQDataScan::setElDelayValue(qint32 picoseconds)
{
    _el_delay_value = qBound(-EL_DELAY_LIMIT_PS, picoseconds, EL_DELAY_LIMIT_PS);
    processScanData(true);
    emit signalChangedElDelayValue();
}

void SWBQDataScan::setRefResistValue(quint16 ohms)
{
    _ref_resist_value = qBound(REF_RESIST_MIN, ohms, REF_RESIST_MAX);
    processScanData(true);
    emit signalChangedRefResistValue();
}

void SWBQDataScan::setPostProcess(EWBQScanPP bit, bool enabled)
{
    if (enabled)
        _post_process = quint16(_post_process | quint16(bit));
    else
        _post_process = quint16(_post_process & ~quint16(bit));
    for (DS::WBQDataScanProcessor* processor : qAsConst(_processors))
        processor->rebuildPipeline(_post_process);
    emit signalChangedPostProcess(bit, enabled);
}

// ---- end of post-processing block ----

// ---- traces block ----

void SWBQDataScan::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::loadResources..";
    if (!_scan_range)
        _scan_range = new DS::WBQRangeSliced();
    if (!_channel_counter)
        _channel_counter = new DS::WBQScanChannelCounter();
    if (_processors.isEmpty()) {
        _processors.resize(2);
        for (int i = 0; i < 2; ++i) {
            _processors[i] = new DS::WBQDataScanProcessor(quint16(i + 1));
            _processors[i]->rebuildPipeline(_post_process);
        }
    }
    if (_accumulators.isEmpty()) {
        _accumulators.resize(2);
        for (int i = 0; i < 2; ++i)
            _accumulators[i] = new DS::WBQDataScanAccumulator(_scan_range);
    }
}

void SWBQDataScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::unloadResources..";
    setIsPaused(true, false);
    _active_channel = NO_CHANNEL;
    delete _scan_range;
    _scan_range = nullptr;
    slotClearBuffersData();
    delete _channel_counter;
    _channel_counter = nullptr;
    qDeleteAll(_processors);
    _processors.clear();
    qDeleteAll(_accumulators);
    _accumulators.clear();
    is_expecting = false;
    _cw_mode_active = false;
    was_sent = false;
    was_replied = false;
    _cw_enabled_pending = false;
}

DS::WBQRangeSliced* SWBQDataScan::getRangeSliced() const
{
    return _scan_range;
}

void SWBQDataScan::copyProcessedPoints(quint16 channel, quint32 start_idx, quint32 n,
                                       QVector<ZData::TScanPoint>& out) const
{
    out.clear();
    const DS::WBQDataScanProcessor* processor = processorOf(channel);
    if (!processor)
        return;
    const QVector<ZData::TScanPoint>& points = processor->getProcessed();
    if (n == 0 || start_idx >= static_cast<quint32>(points.size()))
        return;
    const quint32 count = qMin(n, static_cast<quint32>(points.size()) - start_idx);
    out = points.mid(static_cast<int>(start_idx), static_cast<int>(count));
}

// ---- calibration measurement ----

void SWBQDataScan::copyAccumulatedPoints(quint16 channel, quint32 start_idx, quint32 n,
                                         QVector<ZData::TScanPoint>& out) const
{
    out.clear();
    const int index = qBound(1, int(channel), 2) - 1;
    if (index >= _accumulators.size() || _accumulators[index] == nullptr)
        return;
    const QVector<ZData::TScanPoint>& points = _accumulators[index]->getResultData();
    if (n == 0 || start_idx >= static_cast<quint32>(points.size()))
        return;
    const quint32 count = qMin(n, static_cast<quint32>(points.size()) - start_idx);
    out = points.mid(static_cast<int>(start_idx), static_cast<int>(count));
}

float SWBQDataScan::getRefImpedance() const
{
    return isRefResistApplied() ? static_cast<float>(_ref_resist_value) : 50.0f;
}

// ---- end of the traces block ----

// ---- Sweep loop, settings, CW mode and calibration hand-over ----

bool SWBQDataScan::hasResources() const
{
    return _scan_range && _accumulators.size() == 2 && _processors.size() == 2;
}

const DS::WBQDataScanProcessor* SWBQDataScan::processorOf(quint16 channel) const
{
    if (_processors.size() != 2)
        return nullptr;
    return _processors.at(qBound<quint16>(1, channel, 2) - 1);
}

bool SWBQDataScan::isRangeDataReady() const
{
    return _scan_range && _scan_range->isRangeDataReady();
}

quint32 SWBQDataScan::getPointsCount(quint16 channel) const
{
    const DS::WBQDataScanProcessor* processor = processorOf(channel);
    return processor ? static_cast<quint32>(processor->getProcessed().size()) : 0;
}

bool SWBQDataScan::hasScanPoint(quint16 channel, quint32 index) const
{
    return index < getPointsCount(channel);
}

ZData::TScanPoint SWBQDataScan::getScanPoint(quint16 channel, quint32 index) const
{
    const DS::WBQDataScanProcessor* processor = processorOf(channel);
    if (!processor || processor->getProcessed().isEmpty())
        return ZData::TScanPoint();
    const QVector<ZData::TScanPoint>& points = processor->getProcessed();
    return points.at(static_cast<int>(qMin(index, static_cast<quint32>(points.size() - 1))));
}

bool SWBQDataScan::isTimeAvgEnabled() const
{
    return !_accumulators.isEmpty() && _accumulators.first()->isTimeAvgEnabled();
}

quint16 SWBQDataScan::getTimeAvgWindowSize() const
{
    return _accumulators.isEmpty() ? quint16(DEFAULT_WINDOW_SIZE) : _accumulators.first()->getTimeAvgWindowSize();
}

bool SWBQDataScan::loadConnections()
{
    Z_ASSERT_PTR(_scan_range);
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::loadConnections..";
    // A second load must not double every handler.
    disconnectAll();

    qRegisterMetaType<ZData::DM::CommandQueueElem*>("ZData::DM::CommandQueueElem*");
    TDeviceReply::registerMetaType();

    MDevice* device = MDevice::instance();
    _connections << connect(device, &MDevice::signalGotDeviceParam, this, &SWBQDataScan::slotGotDeviceParams);
    // Handled at a later turn of the event loop. The element is watched:
    // a closing link clears the queue, which deletes it before then.
    _connections << connect(device, &MDevice::signalExternalProcessDeviceReply, this,
                            [this](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply& reply) {
                                const QPointer<ZData::DM::CommandQueueElem> guarded(element);
                                QMetaObject::invokeMethod(
                                    this, [this, guarded, reply] { slotProcessDeviceReply(guarded.data(), reply); },
                                    Qt::QueuedConnection);
                            });
    if (_wbq_calib) {
        _connections << connect(_wbq_calib, &SWBQCalibration::signalStartedCalibration, this,
                                &SWBQDataScan::slotStartedCalibration);
        _connections << connect(_wbq_calib, &SWBQCalibration::signalFinishedCalibration, this,
                                &SWBQDataScan::slotFinishedCalibration);
    }
    _connections << connect(device, &MDevice::signalStartupFinished, this, &SWBQDataScan::slotPostDeviceStartup);
    // An emptied queue (a closing link clears it) holds no scan command.
    _connections << connect(DM::CommandQueue::instance(), &DM::CommandQueue::signalBecameEmpty, this,
                            [this] { _scan_request_queued = false; });
    _connections << connect(DM::SerialPort::instance(), &DM::SerialPort::signalClosed, this,
                            &SWBQDataScan::slotSerialPortClosed);
    // The HTTP bridge ends a connection just as the serial port does.
    _connections << connect(DM::TcpLink::instance(), &DM::TcpLink::signalClosed, this,
                            &SWBQDataScan::slotSerialPortClosed);
    if (_scan_range)
        _connections << connect(_scan_range, &DS::WBQRangeSliced::signalUpdated, this,
                                &SWBQDataScan::slotClearBuffersData);
    if (_channel_counter)
        _connections << connect(_channel_counter, &DS::WBQScanChannelCounter::signalChangedTargetChannel, this,
                                &SWBQDataScan::setActiveScanChannel);
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    _connections << connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this,
                            &SWBQDataScan::generateDefaultSettings);
    _connections << connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this,
                            &SWBQDataScan::saveSettings);
    _connections << connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this,
                            &SWBQDataScan::restoreSettings);
    return true;
}

bool SWBQDataScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::unloadConnections..";
    disconnectAll();
    return true;
}

void SWBQDataScan::disconnectAll()
{
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
}

void SWBQDataScan::enqueueRequestScan()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::enqueueRequestScan..";
    if (_wbq_calib && !_calib_scan_active) {
        const qint32 state = _wbq_calib->getCalibState();
        if (state == 1 || state == 3 || state == 4) {
            if (!_calib_state_reported) {
                qWarning().noquote() << tag() << ">> calibration state prevents enqueuing scan: " + QString::number(state);
                _calib_state_reported = true;
            }
            return;
        }
    }
    _calib_state_reported = false;
    if (isPaused()) {
        qDebug().noquote() << tag() << ">> paused, skipping enqueue";
        return;
    }
    // Without a channel or the packet limits of a started device there is
    // no request the instrument could serve.
    if (_active_channel > quint16(EWBQScanChannels::S21) || !_scan_range || pointsPerRequest <= 0) {
        qWarning().noquote() << tag() << ">> no active channel or no device started, skipping enqueue";
        return;
    }
    // A request still waiting in the queue has not set was_sent yet: a
    // second one would advance the slicer twice, and the replies would be
    // read against the wrong slices.
    if (_scan_request_queued) {
        qDebug().noquote() << tag() << ">> scan request already queued";
        return;
    }
    if (was_replied || !was_sent) {
        _scan_request_queued = true;
        DM::CommandQueue::instance()->pushCommand(
            EDeviceCommands::DA_GET_SCAN_DATA, [this](const TCommandHeader& header) { requestDataScan(header); }, 0,
            false);
        return;
    }
    qWarning().noquote() << tag()
                         << QStringLiteral(">> enq: req replied: %1, req sent: %2")
                                .arg(boolText(was_replied), boolText(was_sent));
}

void SWBQDataScan::abandonQueuedCommand()
{
    DM::CommandQueue* queue = DM::CommandQueue::instance();
    if (queue->isEmpty())
        return;
    DM::CommandQueueElem* element = queue->head();
    QMetaObject::invokeMethod(element, [element] { emit element->signalFinishedWork(true); }, Qt::QueuedConnection);
}

quint8 SWBQDataScan::bandwidthIdxToSend()
{
    const quint8 index = _wbq_calib ? _wbq_calib->getBandwidthIdx() : 0;
    const int count = _wbq_dp ? _wbq_dp->getBandwidths().size() : 0;
    if (index < count || index == 0) {
        _reported_bandwidth_idx = -1;
        return index;
    }
    // The index comes from a profile or a calibration file; the instrument
    // would measure with a bandwidth it does not have. Said once per index.
    if (_reported_bandwidth_idx != index) {
        _reported_bandwidth_idx = index;
        qWarning().noquote() << tag()
                             << QStringLiteral(">> bandwidth index %1 is outside the device's %2 bandwidths, 0 is sent")
                                    .arg(index)
                                    .arg(count);
    }
    return 0;
}

void SWBQDataScan::requestDataScan(const TCommandHeader& header)
{
    _scan_request_queued = false;
    // The service may have been unloaded while the command waited.
    if (!_scan_range || _active_channel > quint16(EWBQScanChannels::S21)) {
        qWarning().noquote() << tag() << ">> requestDataScan: no range or no active channel, request dropped";
        abandonQueuedCommand();
        return;
    }
    const QVector<quint64> slice = _scan_range->nextSlice();
    const int n = slice.size();
    if (n < 1 || n > MAX_REQUEST_POINTS) {
        qWarning().noquote() << tag() << QStringLiteral(">> requestDataScan: slice of %1 points not sent").arg(n);
        _scan_range->revertToLastPoint();
        abandonQueuedCommand();
        return;
    }

    // Bandwidth index and point count (one byte each), then the
    // frequencies as little-endian 64-bit hertz.
    QByteArray payload(2 + 8 * n, Qt::Uninitialized);
    char* out = payload.data();
    out[0] = char(bandwidthIdxToSend());
    out[1] = char(quint8(n));
    for (int k = 0; k < n; ++k)
        qToLittleEndian<qint64>(qint64(slice.at(k)), out + 2 + 8 * k);

    is_expecting = true;
    was_sent = true;
    was_replied = false;
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, _active_channel);
    qDebug().noquote() << tag()
                       << QStringLiteral(">> requestDataScan: was_sent=%1 was_replied=%2 is_expecting=%3 target_ch=%4")
                              .arg(boolText(was_sent), boolText(was_replied), boolText(is_expecting),
                                   channelText(_active_channel));
}

void SWBQDataScan::slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply)
{
    if (device_reply.header.command() == quint16(EDeviceCommands::DA_GET_SCAN_DATA)) {
        // A standard measured while in CW mode sweeps: its replies are data.
        if (_cw_mode_active && !_calib_scan_active) {
            // The acknowledgement of a CW request; nothing to read.
            is_expecting = false;
            was_sent = false;
            was_replied = true;
            if (_cw_enabled_pending) {
                _cw_enabled_pending = false;
                emit signalCWModeEnabledSent();
            }
        } else {
            slotProcessDataScan(device_reply);
        }
    }
    if (current_process) {
        QMetaObject::invokeMethod(
            current_process, [current_process] { emit current_process->signalFinishedWork(true); },
            Qt::QueuedConnection);
    }
}

QString SWBQDataScan::checkReplyPayload(const QByteArray& data, int& points) const
{
    points = 0;
    if (data.size() < REPLY_HEAD)
        return QStringLiteral("reply of %1 bytes has no header").arg(data.size());
    const int asked = _scan_range->getLastSlice().size();
    const float count = floatAt(data.constData());
    // NaN fails both comparisons; the count is compared before it is
    // truncated, so no float is converted out of the integer range.
    if (!(count >= 1.0f) || !(count < float(asked) + 1.0f))
        return QStringLiteral("reply announces %1 points for a slice of %2").arg(double(count)).arg(asked);
    const int n = static_cast<int>(count);
    const int stride = _active_channel == quint16(EWBQScanChannels::BOTH) ? 2 * CHANNEL_VALUE_SIZE : CHANNEL_VALUE_SIZE;
    const int needed = REPLY_HEAD + n * stride;
    if (data.size() < needed)
        return QStringLiteral("reply of %1 bytes is short of %2 for %3 points").arg(data.size()).arg(needed).arg(n);
    points = n;
    return QString();
}

void SWBQDataScan::dropReplyAndRequestAgain(const QString& reason)
{
    qWarning().noquote() << tag() << ">> dropping scan reply: " + reason;
    // Back first: with an empty queue the request is built at once.
    _scan_range->revertToLastPoint();
    enqueueRequestScan();
}

void SWBQDataScan::slotProcessDataScan(ZData::TDeviceReply device_reply)
{
    qDebug().noquote() << tag() << ">> [TRACE] slotProcessDataScan called at " + QString::number(nowMs());
    was_sent = false;
    was_replied = true;
    qDebug().noquote() << tag()
                       << QStringLiteral(">> slotProcessDataScan: was_sent=%1 was_replied=%2 is_expecting=%3")
                              .arg(boolText(was_sent), boolText(was_replied), boolText(is_expecting));

    // No channel, no accumulator to take the points (before the first
    // restore, or after the preset was unloaded).
    if (_active_channel > quint16(EWBQScanChannels::S21) || !hasResources()) {
        qWarning().noquote() << tag() << ">> dropping scan reply: no active scan channel";
        return;
    }

    if (!is_expecting) {
        // Back first: with an empty queue the request is built at once.
        _scan_range->revertToLastPoint();
        if (!isPaused())
            enqueueRequestScan();
        qWarning().noquote() << tag() << ">> dropping scan request";
        qInfo().noquote() << tag() << ">> enqueued redundant request scan; reverting to last point index";
        return;
    }

    int n = 0;
    const QString refusal = checkReplyPayload(device_reply.data, n);
    if (!refusal.isEmpty()) {
        dropReplyAndRequestAgain(refusal);
        return;
    }

    const quint32 start = _scan_range->getLastSliceStart();
    const char* values = device_reply.data.constData() + REPLY_HEAD;
    if (_active_channel != quint16(EWBQScanChannels::BOTH))
        parseSliceOneChannel(_active_channel, values, start, n);
    else
        parseSliceBothChannels(values, start, n);
    emit signalParsedScanChannelData(EWBQScanChannels(_active_channel), start, quint16(n));

    processScanData(true);

    ++_slice_counter;
    const quint16 slices = _scan_range->getSlicesCount();
    const float percent = float(_slice_counter) / float(std::max<quint16>(slices, 1)) * 100.0f;
    emit signalReportScanProgress(quint16(std::trunc(percent)));
    if (_slice_counter >= slices)
        _slice_counter = 0;

    checkTerminationConditions();
    qDebug().noquote() << tag() << ">> [TRACE] slotProcessDataScan finished at " + QString::number(nowMs());
}

void SWBQDataScan::parseSliceBothChannels(const char* values, quint32 start, int slice_length)
{
    const QVector<quint64>& last_slice = _scan_range->getLastSlice();
    Z_ASSERT(last_slice.length() == slice_length);
    QVector<ZData::TScanPoint>& s11 = _slice_points[0];
    QVector<ZData::TScanPoint>& s21 = _slice_points[1];
    s11.resize(slice_length);
    s21.resize(slice_length);
    for (int k = 0; k < slice_length; ++k) {
        const char* p = values + k * 2 * CHANNEL_VALUE_SIZE;
        const quint64 f = last_slice.at(k);
        s11[k] = ZData::TScanPoint{f, {floatAt(p), floatAt(p + 4)}};
        s21[k] = ZData::TScanPoint{f, {floatAt(p + 8), floatAt(p + 12)}};
    }
    _accumulators[0]->addSlice(s11, quint16(start), quint16(slice_length));
    _accumulators[1]->addSlice(s21, quint16(start), quint16(slice_length));
}

void SWBQDataScan::parseSliceOneChannel(quint16 channel, const char* values, quint32 start, int slice_length)
{
    const QVector<quint64>& last_slice = _scan_range->getLastSlice();
    Z_ASSERT(last_slice.length() == slice_length);
    QVector<ZData::TScanPoint>& points = _slice_points[0];
    points.resize(slice_length);
    for (int k = 0; k < slice_length; ++k) {
        const char* p = values + k * CHANNEL_VALUE_SIZE;
        points[k] = ZData::TScanPoint{last_slice.at(k), {floatAt(p), floatAt(p + 4)}};
    }
    _accumulators[channel - 1]->addSlice(points, quint16(start), quint16(slice_length));
}

void SWBQDataScan::processScanData(bool mark_ready)
{
    if (!hasResources())
        return;
    switch (_active_channel) {
    case quint16(EWBQScanChannels::BOTH):
        _processors[0]->process(_accumulators[0]->getResultData());
        _processors[1]->process(_accumulators[1]->getResultData());
        break;
    case quint16(EWBQScanChannels::S11):
        _processors[0]->process(_accumulators[0]->getResultData());
        break;
    case quint16(EWBQScanChannels::S21):
        _processors[1]->process(_accumulators[1]->getResultData());
        break;
    default:
        Z_ASSERT(false);
        break;
    }
    if (mark_ready)
        _scan_range->setRangeDataReady(true);
    emit signalProcessedScanChannelData(EWBQScanChannels(_active_channel));
}

void SWBQDataScan::checkTerminationConditions()
{
    qDebug().noquote() << tag() << ">> [TRACE] checkTerminationConditions called at " + QString::number(nowMs());
    if (_scan_range && _scan_range->isReachedEnd()) {
        emit signalProcessedLastSlice();
        if (isPaused()) {
            qWarning().noquote() << tag() << ">> break scan loop";
            return;
        }
    }
    emit signalPreparingNextIteration();
    if (isPaused()) {
        emit signalFinishedIteration();
        return;
    }
    enqueueRequestScan();
    qDebug().noquote() << tag() << ">> [TRACE] checkTerminationConditions finished at " + QString::number(nowMs());
}

void SWBQDataScan::slotSystemStop()
{
    qWarning().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotSystemStop..";
    setIsPaused(true, true);
}

void SWBQDataScan::slotRewind()
{
    qWarning().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotRewind..";
    setIsPaused(true, true);
    slotResetScan();
}

void SWBQDataScan::slotClearBuffersData()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotClearBuffersData..";
    _slice_counter = 0;
    // A reply still on its way belongs to the sweep just cleared (another
    // channel, range or point count): it is dropped and asked for again.
    is_expecting = false;
    for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators))
        accumulator->clearData();
    for (DS::WBQDataScanProcessor* processor : qAsConst(_processors))
        processor->clearProcessed();
    emit signalClearedBuffersData();
}

void SWBQDataScan::setActiveScanChannel(ZData::WBQ::EWBQScanChannels channel)
{
    const quint16 c = std::min(quint16(channel), quint16(EWBQScanChannels::S21));
    qWarning().noquote() << tag() << ">> trying to set active channel: " + channelText(c);
    if (c == _active_channel)
        return;
    _active_channel = c;
    qInfo().noquote() << tag() << ">> set active channel: " + channelText(c);
    if (_scan_range) {
        _scan_range->updateSliceLength(c != quint16(EWBQScanChannels::BOTH));
        _scan_range->rewind(true);
    }
    emit signalChangedActiveScanChannel(EWBQScanChannels(c));
}

void SWBQDataScan::slotPostDeviceStartup()
{
    qDebug().noquote() << tag();
    qDebug().noquote() << tag() << ">> slotPostDeviceStartup: flags " + flagsText();
    updateScanPacketLimits(MDevice::instance()->deviceInfo().type);
    if (_scan_range)
        _scan_range->updateSliceLength(_active_channel != quint16(EWBQScanChannels::BOTH));
    _slice_counter = 0;
    if (isPaused())
        return;
    qDebug().noquote() << tag() << ">> slotPostDeviceStartup: resuming scan — clearing request flags";
    is_expecting = false;
    was_sent = false;
    was_replied = false;
    enqueueRequestScan();
}

void SWBQDataScan::slotSerialPortClosed()
{
    setIsPaused(true, true);
    qDebug().noquote() << tag() << ">> slotSerialPortClosed: resetting flags";
    is_expecting = false;
    was_sent = false;
    was_replied = false;
    _cw_enabled_pending = false;
    if (_scan_range)
        _scan_range->rewind(true);
    _use_cw_mode = false;
    disconnectCWHandlers();
    // A restart asked for on this connection would pause the next one.
    disconnect(_restart_on_preparing);
    emit signalChangedUseCWMode(false);
    _cw_mode_active = false;
    _calib_scan_active = false;
    qDebug().noquote() << tag() << ">> slotSerialPortClosed: flags cleared " + flagsText();
}

void SWBQDataScan::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == EDeviceOptions::SCAN_RANGE) {
        slotProcessScanRange();
        return;
    }
    qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<EDeviceOptions>::toString(option);
}

void SWBQDataScan::slotProcessScanRange()
{
    if (!Z_ASSERT_PTR(_wbq_dp))
        return;
    const std::optional<quint64>& min_hz = _wbq_dp->getScanRangeMin();
    const std::optional<quint64>& max_hz = _wbq_dp->getScanRangeMax();
    if (!min_hz || !max_hz)
        return;
    const double lo = double(*min_hz);
    const double hi = double(*max_hz);
    _cw_mode_value = TFrequency(std::max(lo, std::min(hi, _cw_mode_value.hz())));
    if (_scan_range) {
        _scan_range->setFrequencyLimits(TFrequency(lo), TFrequency(hi));
        _scan_range->reapplyStartStop(true);
    }
    emit signalProcessedScanRange();
}

// Settings

void SWBQDataScan::generateDefaultSettings()
{
    if (MDevice::instance()->deviceInfo().state != EDeviceStates::MAINAPP)
        return;
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::generateDefaultSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    settings->beginGroup(scanGroup());
    settings->setValue(kStartHz, DEFAULT_START_HZ);
    settings->setValue(kEndHz, DEFAULT_STOP_HZ);
    settings->setValue(kPointsAmount, DEFAULT_POINTS);
    settings->setValue(kElDelayValue, qint32(0));
    settings->setValue(kElDelayEnabled, false);
    settings->setValue(kCwModeValueHz, DEFAULT_CW_HZ);
    settings->setValue(kTimeAvgNote, kTimeAvgNoteText);
    settings->setValue(kTimeAvgWindowSize, DEFAULT_WINDOW_SIZE);
    settings->setValue(kTimeAvgEnabled, false);
    settings->setValue(kRefResistValue, DEFAULT_REF_RESIST);
    settings->setValue(kRefResistEnabled, false);
    settings->endGroup();
}

void SWBQDataScan::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::saveSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_settings");
        return;
    }
    settings->beginGroup(scanGroup());
    if (_scan_range) {
        settings->setValue(kStartHz, _scan_range->getStart().hz());
        settings->setValue(kEndHz, _scan_range->getStop().hz());
        settings->setValue(kPointsAmount, _scan_range->getPoints());
    }
    settings->setValue(kElDelayValue, _el_delay_value);
    settings->setValue(kElDelayEnabled, isElDelayApplied());
    settings->setValue(kCwModeValueHz, wholeHertz(_cw_mode_value.hz()));
    settings->setValue(kTimeAvgNote, kTimeAvgNoteText);
    settings->setValue(kTimeAvgWindowSize, getTimeAvgWindowSize());
    settings->setValue(kTimeAvgEnabled, isTimeAvgEnabled());
    settings->setValue(kRefResistValue, _ref_resist_value);
    settings->setValue(kRefResistEnabled, isRefResistApplied());
    settings->endGroup();
}

void SWBQDataScan::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    settings.beginGroup(scanGroup());
    setActiveScanChannel(EWBQScanChannels::S11);

    const quint64 start_hz = settings.value<quint64>(kStartHz, quint64(DEFAULT_START_HZ));
    const quint64 stop_hz = settings.value<quint64>(kEndHz, quint64(DEFAULT_STOP_HZ));
    // A profile may hold any count; the sweep arrays hold maxScanPoints.
    const quint32 points =
        qBound(quint32(2), settings.value<quint32>(kPointsAmount, quint32(DEFAULT_POINTS)), maxScanPoints);
    if (_scan_range) {
        _scan_range->setStart(TFrequency(double(start_hz)), false);
        _scan_range->setStop(TFrequency(double(stop_hz)), false);
        _scan_range->setPoints(points, true);
    }

    _el_delay_value = qBound(-EL_DELAY_LIMIT_PS, settings.value<qint32>(kElDelayValue, 0), EL_DELAY_LIMIT_PS);
    setPostProcess(EWBQScanPP::EL_DELAY, settings.value<bool>(kElDelayEnabled, false));

    const quint64 cw_hz = settings.value<quint64>(kCwModeValueHz, quint64(DEFAULT_CW_HZ));
    _cw_mode_value = TFrequency(double(cw_hz));
    qDebug().noquote() << tag() << ">> changed cw value to: " + QString::number(cw_hz);
    if (_use_cw_mode)
        pushGeneratorModeCommand();

    const quint16 window_size = settings.value<quint16>(kTimeAvgWindowSize, quint16(DEFAULT_WINDOW_SIZE));
    bool was_blocked = blockSignals(true);
    for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators))
        accumulator->setTimeAvgWindowSize(window_size);
    processScanData(false);
    blockSignals(was_blocked);

    const bool avg_enabled = settings.value<bool>(kTimeAvgEnabled, false);
    was_blocked = blockSignals(true);
    for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators))
        accumulator->setTimeAvgEnabled(avg_enabled);
    processScanData(false);
    blockSignals(was_blocked);

    _ref_resist_value = qBound(REF_RESIST_MIN, settings.value<quint16>(kRefResistValue, quint16(DEFAULT_REF_RESIST)),
                               REF_RESIST_MAX);
    setPostProcess(EWBQScanPP::REF_RESIST, settings.value<bool>(kRefResistEnabled, false));
    settings.endGroup();
}

// User controls

void SWBQDataScan::restartScan()
{
    // Running with no request out or queued (a state that blocks requests)
    // there is no slice in flight to wait for.
    if (isPaused() || (!was_sent && !_scan_request_queued)) {
        slotRewind();
        emit signalFinishedIteration();
        return;
    }
    disconnect(_restart_on_preparing);
    _restart_on_preparing = connect(this, &SWBQDataScan::signalPreparingNextIteration, this, [this] {
        disconnect(_restart_on_preparing);
        slotRewind();
    });
}

void SWBQDataScan::setElDelayApplied(bool enabled)
{
    setPostProcess(EWBQScanPP::EL_DELAY, enabled);
    processScanData(true);
}

void SWBQDataScan::setRefResistApplied(bool enabled)
{
    setPostProcess(EWBQScanPP::REF_RESIST, enabled);
    processScanData(true);
}

void SWBQDataScan::setTimeAvgEnabled(bool enabled)
{
    for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators))
        accumulator->setTimeAvgEnabled(enabled);
    processScanData(false);
}

void SWBQDataScan::setTimeAvgWindowSize(quint16 passes)
{
    for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators))
        accumulator->setTimeAvgWindowSize(passes);
    processScanData(false);
}

// CW mode

void SWBQDataScan::disconnectCWHandlers()
{
    disconnect(_cw_on_preparing);
    disconnect(_cw_on_finished);
    _cw_on_preparing = QMetaObject::Connection();
    _cw_on_finished = QMetaObject::Connection();
}

void SWBQDataScan::setUseCWMode(bool enabled)
{
    _cw_mode_active = false;
    if (enabled == _use_cw_mode)
        return;
    _use_cw_mode = enabled;
    qInfo().noquote() << tag() << ">> changed cw mode to: " + QString::number(enabled ? 1 : 0);
    emit signalChangedUseCWMode(enabled);

    // A switch into CW mode that is still waiting for the end of its slice
    // is called off with it.
    disconnectCWHandlers();
    if (!enabled) {
        qWarning().noquote() << tag() << ">> firing up scanner..";
        setIsPaused(false, true);
        emit signalCWModeEnabledSent();
        return;
    }

    qWarning().noquote() << tag() << ">> shutting down scanner..";
    _cw_on_finished = connect(this, &SWBQDataScan::signalFinishedIteration, this, [this] {
        disconnect(_cw_on_finished);
        _cw_mode_active = true;
        _cw_enabled_pending = true;
        pushGeneratorModeCommand();
    });
    if (isPaused()) {
        slotSystemStop();
        emit signalFinishedIteration();
        return;
    }
    _cw_on_preparing = connect(this, &SWBQDataScan::signalPreparingNextIteration, this, [this] {
        disconnect(_cw_on_preparing);
        slotSystemStop();
    });
}

void SWBQDataScan::setCWModeValue(double hz)
{
    _cw_mode_value = TFrequency(hz);
    qDebug().noquote() << tag() << ">> changed cw value to: " + QString::number(quint64(wholeHertz(hz)));
    if (_use_cw_mode)
        pushGeneratorModeCommand();
}

void SWBQDataScan::pushGeneratorModeCommand()
{
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands::DA_GET_SCAN_DATA, [this](const TCommandHeader& header) { requestSetGeneratorMode(header); },
        0, false);
}

void SWBQDataScan::requestSetGeneratorMode(const TCommandHeader& header)
{
    const qint64 hz = wholeHertz(_cw_mode_value.hz());
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << qint8(bandwidthIdxToSend()) << qint8(1) << hz;
    qInfo().noquote() << tag() << ">> requesting set generator mode for value: " + QString::number(hz);
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, 0);
}

// Calibration hand-over

void SWBQDataScan::setIsCalibrationScanActive(bool active)
{
    _calib_scan_active = active;
    qDebug().noquote() << tag() << ">> setIsCalibrationScanActive(" + boolText(active) + ")";
}

void SWBQDataScan::setPipelinesActive(bool active)
{
    for (DS::WBQDataScanProcessor* processor : qAsConst(_processors)) {
        if (DS::WBQScanPipeline* pipeline = processor->getPipeline())
            pipeline->setBypass(!active);
    }
}

void SWBQDataScan::slotStartedCalibration()
{
    _slice_counter = 0;
    setPipelinesActive(false);
    setPostProcess(EWBQScanPP::CALIBRATION, false);
    for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators))
        accumulator->setSuspended(true);
}

void SWBQDataScan::slotFinishedCalibration()
{
    qDebug().noquote() << tag() << ">> [TRACE] slotFinishedCalibration called at " + QString::number(nowMs());
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotFinishedCalibration..";
    _slice_counter = 0;
    const qint32 state = _wbq_calib ? _wbq_calib->getCalibState() : -1;
    const bool ok = _wbq_calib && state == 2;
    qDebug().noquote() << tag()
                       << QStringLiteral(">> slotFinishedCalibration: calib_state=%1 calib_ok=%2")
                              .arg(state)
                              .arg(boolText(ok));
    if (ok) {
        setPipelinesActive(true);
        setPostProcess(EWBQScanPP::CALIBRATION, true);
        for (DS::WBQDataScanProcessor* processor : qAsConst(_processors))
            processor->clearProcessed();
        for (DS::WBQDataScanAccumulator* accumulator : qAsConst(_accumulators)) {
            accumulator->setSuspended(false);
            accumulator->clearData();
        }
        if (_use_cw_mode) {
            // A sweep request would take the generator off the CW frequency,
            // and its reply would be taken for a CW acknowledgement. The CW
            // command goes out again instead, unless the switch into CW mode
            // is still waiting for its slice and sends it itself.
            if (!_cw_on_finished) {
                qDebug().noquote() << tag() << ">> cw mode on, re-sending the cw command";
                _cw_mode_active = true;
                pushGeneratorModeCommand();
            }
        } else {
            qDebug().noquote() << tag() << ">> calling setIsPaused(false, true)";
            setIsPaused(false, true);
            qDebug().noquote() << tag() << ">> calling enqueueRequestScan()";
            enqueueRequestScan();
        }
    } else {
        qWarning().noquote() << tag() << ">> calibration not finished successfully, keeping scanner paused";
    }
    _calib_scan_active = false;
    qDebug().noquote() << tag() << ">> [TRACE] slotFinishedCalibration finished at " + QString::number(nowMs());
}

// ---- end of the sweep loop block ----

} // namespace WBQ
} // namespace ZData
