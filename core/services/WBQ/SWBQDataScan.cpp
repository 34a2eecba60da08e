/*
 * Runs the analyzer's sweep as a loop of slices: enqueueRequestScan queues a command,
 * requestDataScan builds and sends the slice when the command's turn comes, slotProcessDataScan
 * checks and stores the reply, and checkTerminationConditions asks for the next slice. These steps
 * share the slice request state, the range with its position, and the active channel. The
 * calibration service and CW mode use the same link, so their state decides whether the loop may
 * go on. linkServices and loadResources must come before loadConnections, and a channel must be
 * set, as restoreSettings does, before a request can go out.
 */
#include "SWBQDataScan.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/SettingsRequests.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQDataScanBuffers.h"
#include "core/services/WBQ/ds/WBQDataScanSettings.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanCWMode.h"
#include "core/services/WBQ/ds/WBQScanChannelCounter.h"
#include "core/services/WBQ/ds/WBQScanSliceCodec.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <cmath>

namespace ZData {
namespace WBQ {

namespace {

using ZCore::TFrequency;

QString channelText(quint16 channel)
{
    return ZCore::EnumPrinter<EWBQScanChannels>::toString(EWBQScanChannels(channel));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Wall clock time, which can jump when the system clock is set. It serves the trace lines of the
// log and is no base for measuring intervals.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// CW mode gets a function rather than a number, so that it can ask for the bandwidth index when it
// needs one and follows later changes of it. The call of unloadResources at the end sets the
// starting state: paused, no channel, no slice request out.
SWBQDataScan::SWBQDataScan()
    : _cw(new DS::WBQScanCWMode(this, [this] { return bandwidthIdxToSend(); }))
    , _bandwidth(tag())
{
    connect(_cw, &DS::WBQScanCWMode::signalChangedUseCWMode, this, &SWBQDataScan::signalChangedUseCWMode);
    connect(_cw, &DS::WBQScanCWMode::signalCWModeEnabledSent, this, &SWBQDataScan::signalCWModeEnabledSent);
    unloadResources();
}

SWBQDataScan::~SWBQDataScan()
{
    // What a preset still loaded at exit owns; quietly, as the managers it
    // would log or signal to may be gone by now.
    delete _buffers;
    delete _channel_counter;
    delete _scan_range;
}

QString SWBQDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQDataScan");
    return the_tag;
}

// Must run before loadConnections, which connects the calibration signals only when the pointer is
// set. Without the calibration service the scan still works: the state check is skipped and the
// bandwidth index passed on is 0.
void SWBQDataScan::linkServices()
{
    _wbq_calib = Services::calibration();
    Z_ASSERT_PTR(_wbq_calib);
    _wbq_dp = Services::deviceParams();
    Z_ASSERT_PTR(_wbq_dp);
}

QString SWBQDataScan::flagsText() const
{
    return QStringLiteral("is_paused=%1 ").arg(boolText(isPaused())) + sliceRequest().flagsText();
}

// Does not lift a pause: enqueueRequestScan returns without queuing anything while the scan is
// paused, so the caller has to resume first. A calibration's own sweep passes the check below
// because it sets _calib_scan_active.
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

// Leaves the pause flag alone. If the scan is not paused when the dropped reply arrives,
// slotProcessDataScan steps the range back and asks again at once, so the sweep goes on.
void SWBQDataScan::slotStop()
{
    // A reply still on its way is dropped; its slice is asked for again
    // after the resume.
    sliceRequest().dropExpected();
}

void SWBQDataScan::slotResetScan()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotResetScan..";
    // The slice still out stays out until it is answered: its late reply is
    // dropped, and no request of the new sweep goes out before it.
    sliceRequest().dropExpected();
    if (_scan_range)
        _scan_range->rewind(true);
}

// ---- Post-processing switches and values ----

void SWBQDataScan::setElDelayValue(qint32 picoseconds)
{
    // The value is stored first and the points already held are processed again, so the traces
    // follow without waiting for a new sweep.
    _post_process.setElDelayValue(picoseconds);
    processScanData(true);
    emit signalChangedElDelayValue();
}

void SWBQDataScan::setRefResistValue(quint16 ohms)
{
    _post_process.setRefResistValue(ohms);
    processScanData(true);
    emit signalChangedRefResistValue();
}

// Changes the flags and rebuilds the pipelines from them, but does not process the points. A
// caller that wants the held traces to follow calls processScanData afterwards, as
// setElDelayApplied and setRefResistApplied do.
void SWBQDataScan::setPostProcess(EWBQScanPP bit, bool enabled)
{
    _post_process.setApplied(bit, enabled);
    if (_buffers)
        _buffers->rebuildPipelines(_post_process.flags());
    emit signalChangedPostProcess(bit, enabled);
}

// ---- end of post-processing block ----

// ---- traces block ----

void SWBQDataScan::loadResources()
{
    // Each object is created only if it is absent, so a second call keeps the data in place. The
    // range comes before the buffers because they are constructed with its pointer.
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::loadResources..";
    if (!_scan_range)
        _scan_range = new DS::WBQRangeSliced();
    if (!_channel_counter)
        _channel_counter = new DS::WBQScanChannelCounter();
    if (!_buffers)
        _buffers = new DS::WBQDataScanBuffers(_scan_range, _post_process.flags());
}

void SWBQDataScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::unloadResources..";
    setIsPaused(true, false);
    // The channel has to be forgotten together with the range. If it were kept, applyScanChannel
    // would find the same channel after the next load and return early, and the new range would
    // not get its slice length there.
    _active_channel = NO_CHANNEL;
    _asked_channel = NO_CHANNEL;
    _capture_channel = 0;
    delete _scan_range;
    _scan_range = nullptr;
    slotClearBuffersData();
    delete _channel_counter;
    _channel_counter = nullptr;
    delete _buffers;
    _buffers = nullptr;
    sliceRequest().reset();
    _cw->deactivate();
}

void SWBQDataScan::copyProcessedPoints(quint16 channel, quint32 start_idx, quint32 n,
                                       QVector<ZData::TScanPoint>& out) const
{
    out.clear();
    if (_buffers)
        DS::WBQDataScanBuffers::copyPoints(_buffers->processed(channel), start_idx, n, out);
}

// ---- calibration measurement ----

void SWBQDataScan::copyAccumulatedPoints(quint16 channel, quint32 start_idx, quint32 n,
                                         QVector<ZData::TScanPoint>& out) const
{
    // Takes the accumulated points, where copyProcessedPoints takes the processed ones. The output
    // is emptied first, so without buffers the caller gets an empty list and not the points of an
    // earlier call.
    out.clear();
    if (_buffers)
        DS::WBQDataScanBuffers::copyPoints(_buffers->accumulated(channel), start_idx, n, out);
}

// ---- end of the traces block ----

// ---- Sweep loop, settings, CW mode and calibration hand-over ----

bool SWBQDataScan::hasResources() const
{
    return _scan_range && _buffers;
}

bool SWBQDataScan::isRangeDataReady() const
{
    return _scan_range && _scan_range->isRangeDataReady();
}

quint32 SWBQDataScan::getPointsCount(quint16 channel) const
{
    return _buffers ? static_cast<quint32>(_buffers->processed(channel).size()) : 0;
}

// Tells a real point from a substitute, since getScanPoint also answers for an index past the end.
bool SWBQDataScan::hasScanPoint(quint16 channel, quint32 index) const
{
    return index < getPointsCount(channel);
}

ZData::TScanPoint SWBQDataScan::getScanPoint(quint16 channel, quint32 index) const
{
    // An empty trace must return here: its size minus one, taken as unsigned, would be 4294967295
    // and the limit below would let any index through.
    if (!_buffers || _buffers->processed(channel).isEmpty())
        return ZData::TScanPoint();
    const QVector<ZData::TScanPoint>& points = _buffers->processed(channel);
    // An index past the end gives the last point. With 201 points, index 500 becomes 200.
    return points.at(static_cast<int>(qMin(index, static_cast<quint32>(points.size() - 1))));
}

bool SWBQDataScan::isTimeAvgEnabled() const
{
    return _buffers && _buffers->isTimeAvgEnabled();
}

quint16 SWBQDataScan::getTimeAvgWindowSize() const
{
    // Without buffers the answer is the default of the settings.
    return _buffers ? _buffers->getTimeAvgWindowSize() : DS::WBQDataScanSettings::TValues().window_size;
}

// Needs the range, channel counter and calibration pointer in place, as a null one is skipped and
// its signals stay unconnected until the next load. An update of the range clears the buffers, and
// the counter's target channel becomes the active one.
bool SWBQDataScan::loadConnections()
{
    Z_ASSERT_PTR(_scan_range);
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::loadConnections..";
    // A second load must not double every handler.
    disconnectAll();

    // Qt can deliver an argument through a queued connection only if its type is registered, so
    // this comes before the connects.
    qRegisterMetaType<ZData::DM::CommandQueueElem*>("ZData::DM::CommandQueueElem*");
    TDeviceReply::registerMetaType();

    MDevice* device = MDevice::instance();
    _connections << connect(device, &MDevice::signalGotDeviceParam, this, &SWBQDataScan::slotGotDeviceParams);
    connectLink(
        _connections,
        [this](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply& reply) {
            slotProcessDeviceReply(element, reply);
        },
        [this] { slotSerialPortClosed(); });
    if (_wbq_calib) {
        _connections << connect(_wbq_calib, &SWBQCalibration::signalStartedCalibration, this,
                                &SWBQDataScan::slotStartedCalibration);
        _connections << connect(_wbq_calib, &SWBQCalibration::signalFinishedCalibration, this,
                                &SWBQDataScan::slotFinishedCalibration);
    }
    _connections << connect(device, &MDevice::signalStartupFinished, this, &SWBQDataScan::slotPostDeviceStartup);
    if (_scan_range)
        _connections << connect(_scan_range, &DS::WBQRangeSliced::signalUpdated, this,
                                &SWBQDataScan::slotClearBuffersData);
    if (_channel_counter)
        _connections << connect(_channel_counter, &DS::WBQScanChannelCounter::signalChangedTargetChannel, this,
                                &SWBQDataScan::setActiveScanChannel);
    _connections << ZCore::connectSettingsRequests(this, this);
    return true;
}

bool SWBQDataScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::unloadConnections..";
    disconnectAll();
    // Calls put off to the end of an iteration are dropped too, or they could still run after the
    // service was disconnected.
    dropPendingRewind();
    dropIterationCalls();
    return true;
}

void SWBQDataScan::disconnectAll()
{
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
}

// The single gate to the next slice: calibration state, pause, channel and packet limits are
// checked here, so callers may ask freely. Nothing is built yet. The queued function reads the
// channel, range and bandwidth when it runs, so a change made while the command waits is taken
// into account.
void SWBQDataScan::enqueueRequestScan()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::enqueueRequestScan..";
    if (_wbq_calib && !_calib_scan_active) {
        const qint32 state = _wbq_calib->getCalibState();
        // The warning appears once per blocked spell. With state 3, the first call logs and the
        // following ones return silently; the first call that passes this check clears the flag,
        // so the next block is reported again.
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
    queueSliceRequest(EDeviceCommands::DA_GET_SCAN_DATA,
                      [this](const TCommandHeader& header) { requestDataScan(header); });
}

// Both slices and CW requests take their index from here. The chosen index is passed with the
// number of bandwidths the device listed, 0 when the device parameters are absent, and indexToSend
// works out the one to use from the two.
quint8 SWBQDataScan::bandwidthIdxToSend()
{
    return _bandwidth.indexToSend(_wbq_calib ? _wbq_calib->getBandwidthIdx() : 0,
                                  _wbq_dp ? _wbq_dp->getBandwidths().size() : 0);
}

// Runs when the queued command gets its turn, so what enqueueRequestScan checked may have changed
// and is checked again. The exits before nextSlice leave the range where it stands. Those that
// abandon the command do so because no reply will come to finish it.
void SWBQDataScan::requestDataScan(const TCommandHeader& header)
{
    sliceRequest().clearQueued();
    // The service may have been unloaded while the command waited.
    if (!_scan_range || _active_channel > quint16(EWBQScanChannels::S21)) {
        qWarning().noquote() << tag() << ">> requestDataScan: no range or no active channel, request dropped";
        abandonQueuedCommand();
        return;
    }
    if (dropSliceBuiltInPause())
        return;
    const QVector<quint64> slice = _scan_range->nextSlice();
    const int n = slice.size();
    // An empty slice or one above the codec's limit is not sent. The range steps back, so the
    // points of this slice are not skipped by the next request.
    if (n < 1 || n > DS::WBQScanSliceCodec::MAX_REQUEST_POINTS) {
        qWarning().noquote() << tag() << QStringLiteral(">> requestDataScan: slice of %1 points not sent").arg(n);
        _scan_range->revertToLastPoint();
        abandonQueuedCommand();
        return;
    }
    const QByteArray payload = DS::WBQScanSliceCodec::requestPayload(bandwidthIdxToSend(), slice);
    // Start and frequencies are recorded before sending, because the reply is checked and stored
    // against them and not against the range, which may have moved in the meantime.
    sliceRequest().setSent(_scan_range->getLastSliceStart(), slice);
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, _active_channel);
    qDebug().noquote() << tag() << ">> requestDataScan: " + sliceRequest().flagsText()
                       << "target_ch=" + channelText(_active_channel);
}

void SWBQDataScan::slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply)
{
    // CW requests and slices share this command code, so the code alone cannot tell their replies
    // apart; the request carried in the reply decides.
    if (device_reply.header.command() == quint16(EDeviceCommands::DA_GET_SCAN_DATA)) {
        // Only the reply to a CW request is its acknowledgement: a slice sent
        // before the CW request (the end of a measurement or of a sweep cut
        // short by a calibration change or a pause) is data.
        if (_cw->isAcknowledgedBy(device_reply.request)) {
            // The acknowledgement of a CW request; nothing to read. A slice
            // sent after it (CW mode switched off at once) stays out.
            if (!sliceRequest().isSent()) {
                sliceRequest().dropExpected();
                sliceRequest().setReplied();
            }
            _cw->acknowledge();
        } else {
            slotProcessDataScan(device_reply);
        }
    }
    // Done for every reply, whatever its command and even when its data was dropped.
    finishCommand(current_process);
}

// Needs a loaded range, which slotProcessDataScan has checked before calling. No pause check is
// needed here because enqueueRequestScan makes it.
void SWBQDataScan::dropReplyAndRequestAgain(const QString& reason)
{
    refuseSliceReply(reason);
    // Back first: with an empty queue the request is built at once.
    _scan_range->revertToLastPoint();
    enqueueRequestScan();
}

// The reply is taken off the request state before any early return, so a dropped one does not
// leave the slice marked as still out. Then come the cases in order: nowhere to put the points, a
// reply nobody asked for, a reply dropped by a stop, reset or clear, and data the codec refuses.
// Only what passes them all reaches the buffers.
void SWBQDataScan::slotProcessDataScan(ZData::TDeviceReply device_reply)
{
    qDebug().noquote() << tag() << ">> [TRACE] slotProcessDataScan called at " + QString::number(nowMs());
    const bool asked = takeSliceReply();
    qDebug().noquote() << tag() << ">> slotProcessDataScan: " + sliceRequest().flagsText();

    // No channel, no accumulator to take the points (before the first
    // restore, or after the preset was unloaded).
    if (_active_channel > quint16(EWBQScanChannels::S21) || !hasResources()) {
        qWarning().noquote() << tag() << ">> dropping scan reply: no active scan channel";
        return;
    }
    if (!asked)
        return;

    if (!sliceRequest().isExpected()) {
        // Back first: with an empty queue the request is built at once.
        _scan_range->revertToLastPoint();
        if (!isPaused())
            enqueueRequestScan();
        qWarning().noquote() << tag() << ">> dropping scan request";
        qInfo().noquote() << tag() << ">> enqueued redundant request scan; reverting to last point index";
        return;
    }

    const bool both = _active_channel == quint16(EWBQScanChannels::BOTH);
    DS::WBQScanSliceCodec parser(sliceRequest().sentSlice(), both);
    const QString refusal = parser.check(device_reply.data);
    if (!refusal.isEmpty()) {
        dropReplyAndRequestAgain(refusal);
        return;
    }
    const int n = parser.pointCount();
    const quint32 start = sliceRequest().sentStart();
    parser.parse(device_reply.data, _slice_points[0], _slice_points[1]);
    _buffers->addSlice(_active_channel, _slice_points[0], _slice_points[1], quint16(start), quint16(n));
    // Sent before the processing below, so directly connected handlers see the accumulated points
    // while the processed trace still lacks this slice.
    emit signalParsedScanChannelData(EWBQScanChannels(_active_channel), start, quint16(n));

    processScanData(true);

    emit signalReportScanProgress(_progress.addSlice(_scan_range->getSlicesCount()));

    checkTerminationConditions();
    qDebug().noquote() << tag() << ">> [TRACE] slotProcessDataScan finished at " + QString::number(nowMs());
}

// Works on the points already held and asks the instrument for nothing. With mark_ready false the
// ready flag of the range keeps its value, so a change of the averaging alone does not declare
// data ready.
void SWBQDataScan::processScanData(bool mark_ready)
{
    if (!hasResources())
        return;
    _buffers->process(_active_channel);
    if (mark_ready)
        _scan_range->setRangeDataReady(true);
    emit signalProcessedScanChannelData(EWBQScanChannels(_active_channel));
}

void SWBQDataScan::checkTerminationConditions()
{
    qDebug().noquote() << tag() << ">> [TRACE] checkTerminationConditions called at " + QString::number(nowMs());
    const bool reached_end = _scan_range && _scan_range->isReachedEnd();
    // The end of the sweep is announced before the decision to continue, so a directly connected
    // handler can still pause or change the scan before the next slice is queued.
    if (reached_end)
        emit signalProcessedLastSlice();
    if (!continueAfterSlice(reached_end))
        return;
    enqueueRequestScan();
    qDebug().noquote() << tag() << ">> [TRACE] checkTerminationConditions finished at " + QString::number(nowMs());
}

void SWBQDataScan::slotSystemStop()
{
    qWarning().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotSystemStop..";
    setIsPaused(true, true);
}

// Leaves the scan paused at the start of the range; resuming is up to the caller. restartScan
// hands it over to run at the end of the iteration, so a user's restart need not cut the current
// one.
void SWBQDataScan::slotRewind()
{
    qWarning().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotRewind..";
    setIsPaused(true, true);
    slotResetScan();
}

void SWBQDataScan::slotClearBuffersData()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotClearBuffersData..";
    _progress.reset();
    // A reply still on its way belongs to the sweep just cleared (another
    // channel, range or point count): it is dropped and asked for again.
    sliceRequest().dropExpected();
    if (_buffers)
        _buffers->clear();
    emit signalClearedBuffersData();
}

void SWBQDataScan::setActiveScanChannel(ZData::WBQ::EWBQScanChannels channel)
{
    // Values above S21 become S21, so this call cannot select the state without a channel. The
    // wish is kept apart from the channel in use, because a capture may override it for a while.
    _asked_channel = std::min(quint16(channel), quint16(EWBQScanChannels::S21));
    applyScanChannel();
}

void SWBQDataScan::setCaptureChannel(quint16 channel)
{
    _capture_channel = channel;
    applyScanChannel();
}

// Chooses between the asked channel and that of a capture. If S21 is asked while S11 is captured,
// S11 is swept, and S21 returns once setCaptureChannel(0) ends the capture. An asked BOTH stays,
// as it already covers the captured channel.
void SWBQDataScan::applyScanChannel()
{
    quint16 c = _asked_channel;
    if (_capture_channel != 0 && c != quint16(EWBQScanChannels::BOTH) && c != _capture_channel)
        c = _capture_channel;
    qWarning().noquote() << tag() << ">> trying to set active channel: " + channelText(c);
    if (c == _active_channel)
        return;
    _active_channel = c;
    qInfo().noquote() << tag() << ">> set active channel: " + channelText(c);
    if (_scan_range) {
        // The slice length depends on whether one channel or both are read, so it is set before
        // the sweep starts over.
        _scan_range->updateSliceLength(c != quint16(EWBQScanChannels::BOTH));
        _scan_range->rewind(true);
    }
    emit signalChangedActiveScanChannel(EWBQScanChannels(c));
}

void SWBQDataScan::slotPostDeviceStartup()
{
    qDebug().noquote() << tag();
    qDebug().noquote() << tag() << ">> slotPostDeviceStartup: flags " + flagsText();
    // The packet limits depend on the device type and have to be known before the slice length is
    // worked out. Until they are set, enqueueRequestScan refuses to queue.
    updateScanPacketLimits(MDevice::instance()->deviceInfo().type);
    if (_scan_range)
        _scan_range->updateSliceLength(_active_channel != quint16(EWBQScanChannels::BOTH));
    _progress.reset();
    if (isPaused())
        return;
    qDebug().noquote() << tag() << ">> slotPostDeviceStartup: resuming scan — clearing request flags";
    // Flags left from before the startup would describe a request this device session did not
    // make, so they are cleared before the first one is queued.
    sliceRequest().reset();
    enqueueRequestScan();
}

void SWBQDataScan::slotSerialPortClosed()
{
    // Pausing comes first, so nothing done during the cleanup below can queue a request on the
    // closed link.
    setIsPaused(true, true);
    qDebug().noquote() << tag() << ">> slotSerialPortClosed: resetting flags";
    sliceRequest().reset();
    // A capture cut here sweeps no more: the next connection measures the
    // views' channels.
    setCaptureChannel(0);
    if (_scan_range)
        _scan_range->rewind(true);
    // A restart asked for on this connection would pause the next one; the
    // changes waiting for it take effect now, and the next link sweeps with
    // them.
    dropPendingRewind();
    _cw->reset();
    _calib_scan_active = false;
    endIterationWithLink();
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
    // Both ends are needed; until the second is known the range keeps its present limits and no
    // signal is sent.
    if (!min_hz || !max_hz)
        return;
    const double lo = double(*min_hz);
    const double hi = double(*max_hz);
    _cw->clampValue(lo, hi);
    if (_scan_range) {
        // The limits go in first, as start and stop are then applied again under them.
        _scan_range->setFrequencyLimits(TFrequency(lo), TFrequency(hi));
        _scan_range->reapplyStartStop(true);
    }
    emit signalProcessedScanRange();
}

// Settings

void SWBQDataScan::generateDefaultSettings()
{
    // Defaults are written only while the device runs its main application; in any other state the
    // settings stay untouched.
    if (MDevice::instance()->deviceInfo().state != EDeviceStates::MAINAPP)
        return;
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::generateDefaultSettings..";
    if (ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings"))
        DS::WBQDataScanSettings::write(*settings, DS::WBQDataScanSettings::TValues());
}

void SWBQDataScan::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::saveSettings..";
    if (ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings"))
        DS::WBQDataScanSettings::write(*settings, DS::WBQDataScanSettings::valuesOf(*this), _scan_range != nullptr);
}

void SWBQDataScan::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    // Selecting the channel here is what makes requests possible after a load, since
    // unloadResources left none.
    setActiveScanChannel(EWBQScanChannels::S11);
    const DS::WBQDataScanSettings::TValues values = DS::WBQDataScanSettings::read(settings, maxScanPoints);
    if (_scan_range) {
        _scan_range->setStart(TFrequency(values.start_hz), false);
        _scan_range->setStop(TFrequency(values.stop_hz), false);
        // Only this last call passes true, when start, stop and points are all in place.
        _scan_range->setPoints(values.points, true);
    }
    _post_process.setElDelayValue(values.el_delay_ps);
    setPostProcess(EWBQScanPP::EL_DELAY, values.el_delay_enabled);
    _cw->setValue(values.cw_hz);
    // The averaging settles quietly: the restore is no user change.
    const bool was_blocked = blockSignals(true);
    setTimeAvgWindowSize(values.window_size);
    setTimeAvgEnabled(values.time_avg_enabled);
    blockSignals(was_blocked);
    _post_process.setRefResistValue(values.ref_resist);
    setPostProcess(EWBQScanPP::REF_RESIST, values.ref_resist_enabled);
}

// User controls

void SWBQDataScan::restartScan()
{
    rewindAtIterationEnd([this] { slotRewind(); });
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
    if (_buffers)
        _buffers->setTimeAvgEnabled(enabled);
    processScanData(false);
}

void SWBQDataScan::setTimeAvgWindowSize(quint16 passes)
{
    if (_buffers)
        _buffers->setTimeAvgWindowSize(passes);
    processScanData(false);
}

// CW mode

bool SWBQDataScan::isUseCWMode() const
{
    return _cw->isUsed();
}

bool SWBQDataScan::holdsSweep() const
{
    return isUseCWMode();
}

const ZCore::TFrequency* SWBQDataScan::getCWModeValue() const
{
    return _cw->value();
}

void SWBQDataScan::setUseCWMode(bool enabled)
{
    _cw->setUsed(enabled);
}

void SWBQDataScan::setCWModeValue(double hz)
{
    _cw->setValue(hz);
}

// Calibration hand-over

void SWBQDataScan::setIsCalibrationScanActive(bool active)
{
    // While set, enqueueRequestScan ignores the calibration state, so a measurement can sweep in
    // states 1, 3 and 4, which block the normal scan.
    _calib_scan_active = active;
    qDebug().noquote() << tag() << ">> setIsCalibrationScanActive(" + boolText(active) + ")";
}

void SWBQDataScan::setPipelinesActive(bool active)
{
    if (_buffers)
        _buffers->setPipelinesActive(active);
}

// Undone by slotFinishedCalibration only on success. The calibration bit is switched off so the
// sweep measuring a standard is not corrected with the calibration being replaced.
void SWBQDataScan::slotStartedCalibration()
{
    _progress.reset();
    setPipelinesActive(false);
    setPostProcess(EWBQScanPP::CALIBRATION, false);
    if (_buffers)
        _buffers->setSuspended(true);
}

void SWBQDataScan::slotFinishedCalibration()
{
    qDebug().noquote() << tag() << ">> [TRACE] slotFinishedCalibration called at " + QString::number(nowMs());
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDataScan::slotFinishedCalibration..";
    endCapture();
    _progress.reset();
    // Without the service the state reads -1, which counts as not successful.
    const qint32 state = _wbq_calib ? _wbq_calib->getCalibState() : -1;
    const bool ok = _wbq_calib && state == 2;
    qDebug().noquote() << tag()
                       << QStringLiteral(">> slotFinishedCalibration: calib_state=%1 calib_ok=%2")
                              .arg(state)
                              .arg(boolText(ok));
    if (ok) {
        setPipelinesActive(true);
        setPostProcess(EWBQScanPP::CALIBRATION, true);
        if (_buffers) {
            _buffers->setSuspended(false);
            // The held points were taken before the new calibration came into use and must not mix
            // with the sweep that follows.
            _buffers->clear();
        }
        // CW mode holds one frequency, so its request is sent again instead of starting the sweep.
        if (_cw->isUsed()) {
            _cw->resendAfterCalibration();
        } else {
            // A pause of the user's, kept through a measurement or a removed
            // or cleared standard, stays.
            qDebug().noquote() << tag() << ">> calling setIsPaused(false, true)";
            resumeAfterChange();
            qDebug().noquote() << tag() << ">> calling enqueueRequestScan()";
            enqueueRequestScan();
        }
    } else {
        qWarning().noquote() << tag() << ">> calibration not finished successfully, keeping scanner paused";
    }
    // Cleared on both outcomes, so that after a failure the calibration state blocks the normal
    // scan again.
    _calib_scan_active = false;
    qDebug().noquote() << tag() << ">> [TRACE] slotFinishedCalibration finished at " + QString::number(nowMs());
}

// ---- end of the sweep loop block ----

} // namespace WBQ
} // namespace ZData
