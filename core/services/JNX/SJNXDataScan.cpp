/*
 * Runs the reflectometer's sweep as a loop of slices and keeps the measured points.
 * enqueueRequestScan queues a request, requestDataScan cuts the next slice from the range when the
 * command's turn comes, and slotProcessDataScan checks the reply, stores it in the accumulator,
 * processes it and queues the next request. Raw points live in the accumulator and processed ones
 * in the processor, so a changed post-processing setting can be applied again without measuring.
 * Stops, CW mode, calibration, a new range and a closed port interrupt or reset this loop.
 * linkServices and loadResources have to run before loadConnections, which connects to what they
 * set up.
 */
#include "SJNXDataScan.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/SettingsRequests.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/IJNXScanCorrection.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/ds/JNXDataScanAccumulator.h"
#include "core/services/JNX/ds/JNXDataScanProcessor.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/ds/JNXScanPipeline.h"
#include "core/services/WBQ/ds/WBQDataScanBuffers.h"
#include "core/services/WBQ/ds/WBQDataScanSettings.h"
#include "core/services/WBQ/ds/WBQScanCWMode.h"
#include "core/services/WBQ/ds/WBQScanSliceCodec.h"

#include <QDebug>
#include <QtEndian>
#include <algorithm>

namespace ZData {
namespace JNX {

namespace {

using ZCore::TFrequency;
using ZData::WBQ::DS::WBQDataScanBuffers;
using ZData::WBQ::DS::WBQScanSliceCodec;
using EWBQScanPP = ZData::WBQ::EWBQScanPP;

} // namespace

// tag() may be called in the initializer list because it reads no member, only its own static
// string. The owned pointers are already null from their in-class initializers, so unloadResources
// deletes nothing here and just puts the new object into its paused, empty state.
SJNXDataScan::SJNXDataScan()
    : _bandwidth(tag())
{
    unloadResources();
}

SJNXDataScan::~SJNXDataScan()
{
    // What a preset still loaded at exit owns; quietly, as the managers it
    // would log or signal to may be gone by now.
    delete _accumulator;
    delete _processor;
    delete _scan_range;
}

QString SJNXDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXDataScan");
    return the_tag;
}

// Has to run before loadConnections: the calibration's start and end are connected there only when
// _jnx_calib is already set.
void SJNXDataScan::linkServices()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::linkServices..";
    _jnx_calib = Services::calibration();
    Z_ASSERT_PTR(_jnx_calib);
    _jnx_dp = Services::deviceParams();
    Z_ASSERT_PTR(_jnx_dp);
    // Null while the calibration provides no correction: no correction
    // applied, bandwidth index 0.
    _correction = Services::scanCorrection();
}

// Creates just what is missing, so a second call keeps the loaded range and points. A new
// processor gets the switches held in _post_process, which unloadResources leaves alone, so they
// survive an unload.
void SJNXDataScan::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::loadResources..";
    if (!_scan_range)
        _scan_range = new DS::JNXRangeSliced();
    if (!_processor) {
        _processor = new DS::JNXDataScanProcessor();
        rebuildPipeline();
    }
    if (!_accumulator)
        _accumulator = new DS::JNXDataScanAccumulator(this);
}

void SJNXDataScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::unloadResources..";
    // Paused first: enqueueRequestScan queues nothing while paused, so no new slice is asked for
    // while the objects go away.
    setIsPaused(true, false);
    delete _scan_range;
    _scan_range = nullptr;
    // Runs while the accumulator and processor still exist, so handlers of signalClearedBufferData
    // find them emptied rather than deleted. The range is already null by now, and
    // isRangeDataReady answers false.
    slotClearBufferData();
    delete _processor;
    _processor = nullptr;
    delete _accumulator;
    _accumulator = nullptr;
    sliceRequest().reset();
    sliceRequest().clearQueued();
}

// The range's signal is bound to the current _scan_range object, so after an unload and a new
// loadResources this has to be called again.
bool SJNXDataScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::loadConnections..";
    Z_ASSERT_PTR(_scan_range);
    // A second load must not double every handler.
    disconnectAll();
    MDevice* device = MDevice::instance();
    _connections << connect(device, &MDevice::signalGotDeviceParam, this, &SJNXDataScan::slotGotDeviceParams);
    connectLink(
        _connections,
        [this](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply& reply) {
            slotProcessDeviceReply(element, reply);
        },
        [this] { slotSerialPortClosed(); });
    _connections << connect(device, &MDevice::signalStartupFinished, this, &SJNXDataScan::slotPostDeviceStartup);
    if (_jnx_calib) {
        _connections << connect(_jnx_calib, &Abstract::ASCalibration::signalStartedCalibration, this,
                                &SJNXDataScan::slotStartedCalibration);
        _connections << connect(_jnx_calib, &Abstract::ASCalibration::signalFinishedCalibration, this,
                                &SJNXDataScan::slotFinishedCalibration);
    }
    if (_scan_range)
        _connections << connect(_scan_range, &DS::JNXRangeSliced::signalUpdated, this,
                                &SJNXDataScan::slotClearBufferData);
    _connections << ZCore::connectSettingsRequests(this, this);
    return true;
}

// Besides the connections, gives up a rewind that restartScan left waiting for the end of an
// iteration, so it cannot run after the service has been let go.
bool SJNXDataScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::unloadConnections..";
    disconnectAll();
    dropPendingRewind();
    dropIterationCalls();
    return true;
}

// Qt ends a connection by itself when its sender is deleted, as happens to the range in
// unloadResources; disconnecting such a stale handle just returns false.
void SJNXDataScan::disconnectAll()
{
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
}

// ---- Sweep loop ----

void SJNXDataScan::slotStart()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotStart..";
    enqueueRequestScan();
}

void SJNXDataScan::slotStop()
{
    // A reply still on its way is dropped; its slice is asked for again
    // after the resume.
    sliceRequest().dropExpected();
}

void SJNXDataScan::slotResetScan()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotResetScan..";
    // The slice still out stays out until it is answered: its late reply is
    // dropped, and no request of the new sweep goes out before it.
    sliceRequest().dropExpected();
    if (_scan_range)
        _scan_range->rewind(true);
}

// Pauses before rewinding, so that no request is queued between the two steps. restartScan has
// this run at the end of an iteration instead of in the middle of a slice.
void SJNXDataScan::slotRewind()
{
    qWarning().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotRewind..";
    setIsPaused(true, true);
    slotResetScan();
}

// Runs on a range update and also from unloadResources, where objects may be missing, hence the
// null checks. The signal comes last, when readers already see empty data.
void SJNXDataScan::slotClearBufferData()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotClearBufferData..";
    _progress.reset();
    // A reply still on its way belongs to the sweep just cleared (another
    // range or point count): it is dropped and asked for again.
    sliceRequest().dropExpected();
    if (_accumulator)
        _accumulator->clearData();
    if (_processor)
        _processor->clearProcessed();
    emit signalClearedBufferData();
}

// Does nothing unless the device is in its main application, the scan is not paused and a range is
// loaded, so callers need not test these first. Only the command is queued here; the slice is
// chosen in requestDataScan, so a range changed while the command waits is still respected.
void SJNXDataScan::enqueueRequestScan()
{
    if (MDevice::instance()->deviceInfo().state != EDeviceStates::MAINAPP)
        return;
    if (isPaused() || !_scan_range)
        return;
    queueSliceRequest(EDeviceCommands::DA_GET_SCAN_DATA,
                      [this](const TCommandHeader& header) { requestDataScan(header); });
}

// Without a correction the index handed on is 0, and without device parameters the bandwidth count
// is 0; ScanBandwidth derives the index to send from the two.
quint8 SJNXDataScan::bandwidthIdxToSend()
{
    return _bandwidth.indexToSend(_correction ? _correction->getBandwidthIdx() : 0,
                                  _jnx_dp ? _jnx_dp->getBandwidths().size() : 0);
}

void SJNXDataScan::requestDataScan(const TCommandHeader& header)
{
    // Cleared before any of the exits below, since this command is no longer waiting in the queue,
    // whatever becomes of it.
    sliceRequest().clearQueued();
    // The service may have been unloaded while the command waited.
    if (!_scan_range) {
        qWarning().noquote() << tag() << ">> requestDataScan: no range, request dropped";
        abandonQueuedCommand();
        return;
    }
    if (dropSliceBuiltInPause())
        return;
    const QVector<quint64> slice = _scan_range->nextSlice();
    const int n = slice.size();
    // A slice that is not sent is given back with revertToLastPoint, or the sweep would go on
    // behind it and leave its points out. A slice of exactly SLICE_LENGTH points still goes out;
    // one of 0 or SLICE_LENGTH + 1 does not.
    if (n < 1 || n > DS::JNXRangeSliced::SLICE_LENGTH) {
        qWarning().noquote() << tag() << QStringLiteral(">> requestDataScan: slice of %1 points not sent").arg(n);
        _scan_range->revertToLastPoint();
        abandonQueuedCommand();
        return;
    }
    const QByteArray payload = WBQScanSliceCodec::requestPayload(bandwidthIdxToSend(), slice);
    // Recorded before sending, since slotProcessDataScan pairs the reply's points with this slice
    // and stores them from this start index.
    sliceRequest().setSent(_scan_range->getLastSliceStart(), slice);
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, 0);
}

// A scan reply is processed, a CW reply needs no work, and both end in finishCommand. That holds
// for a dropped scan reply too: slotProcessDataScan returns early, but the queue element is still
// finished.
void SJNXDataScan::slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply)
{
    const quint16 command = device_reply.header.command();
    if (command == quint16(EDeviceCommands::DA_GET_SCAN_DATA))
        slotProcessDataScan(device_reply);
    else if (command != quint16(EDeviceCommands::D_SET_CW_MODE))
        return; // the element belongs to another service
    finishCommand(current_process);
}

// The caller must have checked _scan_range, which is used here without a test. While paused, the
// range still steps back but enqueueRequestScan queues nothing, so the slice is asked for after
// the resume.
void SJNXDataScan::dropReplyAndRequestAgain(const QString& reason)
{
    refuseSliceReply(reason);
    // Back first: with an empty queue the request is built at once.
    _scan_range->revertToLastPoint();
    enqueueRequestScan();
}

void SJNXDataScan::slotProcessDataScan(ZData::TDeviceReply device_reply)
{
    // Taken before the null checks, so the request counts as answered even when its reply is then
    // dropped for want of a loaded sweep.
    const bool asked = takeSliceReply();
    if (!_scan_range || !_accumulator || !_processor) {
        qWarning().noquote() << tag() << ">> dropping scan reply: no sweep loaded";
        return;
    }
    if (!asked)
        return;
    // The slice was asked for, but slotStop, slotResetScan or slotClearBufferData called
    // dropExpected while the reply was under way.
    if (!sliceRequest().isExpected()) {
        // Back first: with an empty queue the request is built at once.
        _scan_range->revertToLastPoint();
        if (!isPaused())
            enqueueRequestScan();
        qWarning().noquote() << tag() << ">> dropping scan request";
        qInfo().noquote() << tag() << ">> enqueued redundant request scan; reverting to last point index";
        return;
    }
    // Checked at the door: a count the slice cannot pair, or a payload short
    // of the points it announces, is a broken reply and never stored.
    WBQScanSliceCodec parser(sliceRequest().sentSlice(), false, WBQScanSliceCodec::ESurplus::KEEP_SLICE);
    const QString refusal = parser.check(device_reply.data);
    if (!refusal.isEmpty()) {
        dropReplyAndRequestAgain(refusal);
        return;
    }
    const quint16 n = quint16(parser.pointCount());
    const quint32 start = sliceRequest().sentStart();
    // parse fills a second list as well; one channel is swept here, so nothing reads it.
    QVector<ZData::TScanPoint> unused;
    parser.parse(device_reply.data, _slice_points, unused);
    // Stored before signalParsedScanChannelData goes out, because the calibration answers that
    // signal by reading these raw points through copyRawScanPoints. Processing follows, then the
    // ready flag, and only then signalProcessedScanChannelData, so its handlers find processed
    // points and the flag set.
    _accumulator->addSlice(_slice_points, quint16(start), n);
    emit signalParsedScanChannelData(start, n);

    processChangedSlice(start, n);
    _scan_range->setRangeDataReady(true);
    emit signalProcessedScanChannelData();

    emit signalReportScanProgress(_progress.addSlice(_scan_range->getSlicesCount()));

    checkTerminationConditions();
}

void SJNXDataScan::checkTerminationConditions()
{
    // Handlers of the signals just emitted have run in between, so the range is tested again;
    // without one the sweep counts as not at its end. signalProcessedLastSlice goes out before
    // continueAfterSlice decides on another request.
    const bool reached_end = _scan_range && _scan_range->isReachedEnd();
    if (reached_end)
        emit signalProcessedLastSlice();
    if (continueAfterSlice(reached_end))
        enqueueRequestScan();
}

// For a slice that starts at 200 and has 100 points, the bounds passed on are 200 and 300, the
// second being the index just past the slice.
void SJNXDataScan::processChangedSlice(quint32 start, quint16 n)
{
    // Only the slice's points run through the pipeline unless anything else
    // changed since; the result is the one of a whole run.
    _processor->processChanged(_accumulator->getResultData(), int(start), int(start + n));
}

// Runs the whole stored result again. invalidate comes first because a switch or a value may have
// changed while the raw points did not, which makes the earlier output stale.
void SJNXDataScan::processScanData()
{
    if (!_processor || !_accumulator)
        return;
    _processor->invalidate();
    _processor->process(_accumulator->getResultData());
}

// With mark_ready false the range's ready flag stays as it was; the averaging setters use it that
// way, the delay and resistance setters pass true.
void SJNXDataScan::reprocessAndPublish(bool mark_ready)
{
    processScanData();
    if (mark_ready && _scan_range)
        _scan_range->setRangeDataReady(true);
    emit signalProcessedScanChannelData();
}

void SJNXDataScan::restartScan()
{
    rewindAtIterationEnd([this] { slotRewind(); });
}

// ---- Point readers ----

bool SJNXDataScan::isRangeDataReady() const
{
    return _scan_range && _scan_range->isRangeDataReady();
}

quint32 SJNXDataScan::getPointsCount() const
{
    return _processor ? quint32(_processor->getProcessed().size()) : 0;
}

bool SJNXDataScan::hasScanPoint(quint32 index) const
{
    return index < getPointsCount();
}

ZData::TScanPoint SJNXDataScan::getScanPoint(quint32 index) const
{
    // The empty case is handled first, as count - 1 would wrap to 4294967295 for a count of 0.
    // With 101 points, index 500 gives point 100; a caller that must tell a clamped point from a
    // real one asks hasScanPoint.
    const quint32 count = getPointsCount();
    if (count == 0)
        return ZData::TScanPoint{0, {0.0f, 0.0f}};
    return _processor->getProcessed().at(int(std::min(index, count - 1)));
}

void SJNXDataScan::copyScanPoints(quint32 start, quint32 count, QVector<ZData::TScanPoint>& out) const
{
    out.clear();
    if (_processor)
        WBQDataScanBuffers::copyPoints(_processor->getProcessed(), start, count, out);
}

void SJNXDataScan::copyRawScanPoints(quint32 start, quint32 count, QVector<ZData::TScanPoint>& out) const
{
    out.clear();
    if (_accumulator)
        WBQDataScanBuffers::copyPoints(_accumulator->getLatestData(), start, count, out);
}

float SJNXDataScan::getRefImpedance() const
{
    return _post_process.refImpedance();
}

// ---- Post-processing ----

bool SJNXDataScan::isElDelayApplied() const
{
    return _post_process.isApplied(EWBQScanPP::EL_DELAY);
}

bool SJNXDataScan::isRefResistApplied() const
{
    return _post_process.isApplied(EWBQScanPP::REF_RESIST);
}

bool SJNXDataScan::isTimeAvgEnabled() const
{
    return _accumulator && _accumulator->isTimeAvgEnabled();
}

// Without an accumulator the window is a single pass, the latest data alone.
quint16 SJNXDataScan::getTimeAvgWindowSize() const
{
    return _accumulator ? _accumulator->getTimeAvgWindowSize() : 1;
}

// Hands the current switches to the processor but runs no points; setters that need the stored
// points changed follow with reprocessAndPublish.
void SJNXDataScan::rebuildPipeline()
{
    if (_processor)
        _processor->rebuildPipeline(_post_process.flags());
}

// The switch is kept even when no processor is loaded, and loadResources passes it on to the next
// one.
void SJNXDataScan::setPostProcess(EJNXScanPP bit, bool enabled)
{
    // The switch bits are the same as the WBQ scan's.
    _post_process.setApplied(EWBQScanPP(bit), enabled);
    rebuildPipeline();
    emit signalChangedPostProcess(bit, enabled);
}

void SJNXDataScan::setElDelayApplied(bool enabled)
{
    setPostProcess(EJNXScanPP::EL_DELAY, enabled);
    reprocessAndPublish(true);
}

void SJNXDataScan::setRefResistApplied(bool enabled)
{
    setPostProcess(EJNXScanPP::REF_RESIST, enabled);
    reprocessAndPublish(true);
}

// Only a value changes, not the set of steps, so the pipeline is not rebuilt, but the stored
// points run through it again. The signal goes out even when the value is the same as before.
void SJNXDataScan::setElDelayValue(qint32 picoseconds)
{
    _post_process.setElDelayValue(picoseconds);
    reprocessAndPublish(true);
    emit signalChangedElDelayValue();
}

void SJNXDataScan::setRefResistValue(quint16 ohms)
{
    _post_process.setRefResistValue(ohms);
    reprocessAndPublish(true);
    emit signalChangedRefResistValue();
}

// Averaging changes the accumulator's result, which is the pipeline's input, so the stored points
// are processed again from there.
void SJNXDataScan::setTimeAvgEnabled(bool enabled)
{
    if (_accumulator)
        _accumulator->setTimeAvgEnabled(enabled);
    reprocessAndPublish(false);
}

void SJNXDataScan::setTimeAvgWindowSize(quint16 passes)
{
    if (_accumulator)
        _accumulator->setTimeAvgWindowSize(passes);
    reprocessAndPublish(false);
}

// ---- CW mode ----

void SJNXDataScan::setUseCWMode(bool enabled)
{
    // Without this exit, switching CW mode off a second time would resume a sweep that had been
    // paused meanwhile.
    if (enabled == _use_cw_mode)
        return;
    _use_cw_mode = enabled;
    emit signalChangedUseCWMode(enabled);
    if (!enabled) {
        setIsPaused(false, true);
        return;
    }
    // _use_cw_mode is already set at this point, so holdsSweep answers true while the sweep is
    // paused and its iteration ended. The frequency command is queued after both.
    setIsPaused(true, true);
    endIterationAtPause();
    pushCWMode();
}

// The value is kept while CW mode is off as well; setUseCWMode sends it when the mode is switched
// on.
void SJNXDataScan::setCWModeValue(const ZCore::TFrequency& frequency)
{
    _cw_value = frequency;
    if (_use_cw_mode)
        pushCWMode();
}

// The lambda captures no frequency: sendCWMode reads _cw_value when the command is sent, so a
// value changed while the command waits goes out in its latest form.
void SJNXDataScan::pushCWMode()
{
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands::D_SET_CW_MODE, [this](const TCommandHeader& header) { sendCWMode(header); }, 0, false);
}

void SJNXDataScan::sendCWMode(const TCommandHeader& header)
{
    // The buffer may start uninitialized because the next line writes all 8 bytes. A CW value of 1
    // MHz, 1000000 or 0xF4240, goes out as 40 42 0F 00 00 00 00 00.
    QByteArray payload(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(ZData::WBQ::DS::WBQScanCWMode::wholeHertz(_cw_value.hz()), payload.data());
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, 0);
}

// ---- Calibration start and end ----

void SJNXDataScan::slotStartedCalibration()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotStartedCalibration..";
    _progress.reset();
    if (_processor && _processor->getPipeline())
        _processor->getPipeline()->setBypass(true);
    // Switched off along with the bypass, so that handlers of signalChangedPostProcess also learn
    // that the correction is not in use.
    _post_process.setApplied(EWBQScanPP::CALIBRATION, false);
    rebuildPipeline();
    emit signalChangedPostProcess(EJNXScanPP::CALIBRATION, false);
    if (_accumulator)
        _accumulator->setSuspended(true);
}

void SJNXDataScan::slotFinishedCalibration()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotFinishedCalibration..";
    endCapture();
    _progress.reset();
    if (_processor && _processor->getPipeline())
        _processor->getPipeline()->setBypass(false);
    _post_process.setApplied(EWBQScanPP::CALIBRATION, true);
    rebuildPipeline();
    emit signalChangedPostProcess(EJNXScanPP::CALIBRATION, true);
    // Points measured during the calibration bypassed the pipeline, so both buffers are emptied
    // before the sweep goes on, or they would mix with the new ones. This does not go through
    // slotClearBufferData, so signalClearedBufferData is not emitted.
    if (_processor)
        _processor->clearProcessed();
    if (_accumulator) {
        _accumulator->setSuspended(false);
        _accumulator->clearData();
    }
    // CW mode keeps the sweep paused; the calibration's own sweeps took the
    // generator off the CW frequency.
    if (_use_cw_mode)
        pushCWMode();
    else
        resumeAfterChange(); // keeps a pause of the user's, as a removal leaves it
}

// ---- Device events ----

void SJNXDataScan::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == EDeviceOptions::SCAN_RANGE) {
        slotProcessScanRange();
        return;
    }
    qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<EDeviceOptions>::toString(option);
}

void SJNXDataScan::slotProcessScanRange()
{
    if (!Z_ASSERT_PTR(_jnx_dp))
        return;
    const std::optional<quint64>& min_hz = _jnx_dp->getScanRangeMin();
    const std::optional<quint64>& max_hz = _jnx_dp->getScanRangeMax();
    // Both limits are unset after SJNXDeviceParams::clearData; half a range is not applied.
    if (!min_hz || !max_hz)
        return;
    const double lo = double(*min_hz);
    const double hi = double(*max_hz);
    // Raised to the lower limit first, then cut to the upper one. With limits of 1 MHz and 6 GHz,
    // the initial 0 Hz becomes 1 MHz and 9 GHz becomes 6 GHz.
    _cw_value = TFrequency(std::min(std::max(_cw_value.hz(), lo), hi));
    if (_scan_range) {
        // The limits have to be in place before start and stop are applied again, so that these
        // are held to the new range.
        _scan_range->setFrequencyLimits(TFrequency(lo), TFrequency(hi));
        _scan_range->reapplyStartStop(true);
    }
    emit signalProcessedScanRange();
}

void SJNXDataScan::slotPostDeviceStartup()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotPostDeviceStartup..";
    // A new slice length can change how many slices make up a sweep, so the progress starts over
    // with it.
    if (_scan_range)
        _scan_range->updateSliceLength();
    _progress.reset();
}

void SJNXDataScan::slotSerialPortClosed()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::slotSerialPortClosed..";
    setIsPaused(true, true);
    // No reply can arrive over the closed link. Left standing, the slice in flight and the queued
    // mark would hold back the first request on the next one.
    sliceRequest().reset();
    sliceRequest().clearQueued();
    if (_scan_range)
        _scan_range->rewind(true);
    // A restart asked for on this connection would pause the next one; the
    // changes waiting for it take effect now, and the next link sweeps with
    // them.
    dropPendingRewind();
    endIterationWithLink();
    // Cleared directly and not through setUseCWMode(false), which would resume the sweep on a
    // closed port.
    _use_cw_mode = false;
    emit signalChangedUseCWMode(false);
}

// ---- Settings ----

void SJNXDataScan::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::generateDefaultSettings..";
    // The defaults are those of a default-constructed TValues; when no writable settings are
    // returned, nothing is written.
    if (ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings"))
        ZData::WBQ::DS::WBQDataScanSettings::write(*settings, ZData::WBQ::DS::WBQDataScanSettings::TValues());
}

void SJNXDataScan::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    ZData::WBQ::DS::WBQDataScanSettings::TValues values;
    // Without a loaded range, start, stop and points keep the TValues defaults, and the last
    // argument of write is false to say so.
    if (_scan_range) {
        values.start_hz = _scan_range->getStart().hz();
        values.stop_hz = _scan_range->getStop().hz();
        values.points = _scan_range->getPoints();
    }
    values.el_delay_ps = getElDelayValue();
    values.el_delay_enabled = isElDelayApplied();
    values.cw_hz = _cw_value.hz();
    values.window_size = getTimeAvgWindowSize();
    values.time_avg_enabled = isTimeAvgEnabled();
    values.ref_resist = getRefResistValue();
    values.ref_resist_enabled = isRefResistApplied();
    ZData::WBQ::DS::WBQDataScanSettings::write(*settings, values, _scan_range != nullptr);
}

void SJNXDataScan::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXDataScan::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    // The point count is held to what the accumulator's passes hold.
    const ZData::WBQ::DS::WBQDataScanSettings::TValues values =
        ZData::WBQ::DS::WBQDataScanSettings::read(settings, DS::JNXRangeSliced::MAX_POINTS);
    // The range can only be restored while it is loaded; the other values are restored either way.
    if (_scan_range) {
        _scan_range->setStart(TFrequency(values.start_hz), false);
        _scan_range->setStop(TFrequency(values.stop_hz), false);
        _scan_range->setPoints(values.points, true);
    }
    _post_process.setElDelayValue(values.el_delay_ps);
    // setPostProcess rather than setElDelayApplied: the switch is set and signalled without
    // marking the range's data ready.
    setPostProcess(EJNXScanPP::EL_DELAY, values.el_delay_enabled);
    setCWModeValue(TFrequency(values.cw_hz));
    // The averaging settles quietly: the restore is no user change.
    const bool was_blocked = blockSignals(true);
    // Both averaging setters reprocess the stored points and would emit
    // signalProcessedScanChannelData; blocking this object's signals silences just that.
    setTimeAvgWindowSize(values.window_size);
    setTimeAvgEnabled(values.time_avg_enabled);
    // Puts the earlier state back instead of plain false, so a caller that had already blocked the
    // signals keeps them blocked.
    blockSignals(was_blocked);
    _post_process.setRefResistValue(values.ref_resist);
    setPostProcess(EJNXScanPP::REF_RESIST, values.ref_resist_enabled);
}

} // namespace JNX
} // namespace ZData
