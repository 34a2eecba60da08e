#include "SKHMDataScan.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/SettingsRequests.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/ntf/UIUpdateChartArrange.h"
#include "core/managers/ntf/ZNotification.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/EKHMGeneratorMode.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMDataScanProcessor.h"
#include "core/services/khm/ds/KHMDataScanThrough.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "core/services/khm/ds/KHMScanPipeline.h"
#include "core/services/khm/ds/KHMScanSettings.h"
#include "core/services/khm/ds/KHMScanSliceCodec.h"

#include <QDebug>
#include <algorithm>
#include <memory>

namespace ZData {
namespace KHM {

namespace {

using ZCore::TFrequency;
using DS::KHMRangeSliced;

constexpr quint8 S21_MODE = quint8(DS::EKHMGeneratorMode::S21);

QString rangeText(EKHMRangeNo range_no)
{
    return ZCore::EnumPrinter<EKHMRangeNo>::toString(range_no);
}

const QVector<DS::KHMScanPoint>& noPoints()
{
    static const QVector<DS::KHMScanPoint> empty;
    return empty;
}

// Element copy into out's own buffer: a shared copy would make the next
// slice reallocate the source.
void copyPoints(const QVector<DS::KHMScanPoint>& source, QVector<DS::KHMScanPoint>& out)
{
    out.resize(source.size());
    std::copy(source.cbegin(), source.cend(), out.begin());
}

} // namespace

SKHMDataScan::SKHMDataScan()
    : _through(std::make_unique<DS::KHMDataScanThrough>(*this))
    , _settings(std::make_unique<DS::KHMScanSettings>(*this))
{
    _bandwidth.reserve(RANGES_COUNT);
    for (int i = 0; i < RANGES_COUNT; ++i)
        _bandwidth.emplace_back(tag());
    SKHMDataScan::unloadResources();
}

SKHMDataScan::~SKHMDataScan()
{
    // What a preset still loaded at exit owns; quietly, as the managers it
    // would log or signal to may be gone by now.
    qDeleteAll(_accumulators);
    delete _data_scan_processor;
    delete _scan_generator;
}

QString SKHMDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMDataScan");
    return the_tag;
}

void SKHMDataScan::linkServices()
{
    _khm_calib = Services::calibration();
    Z_ASSERT_PTR(_khm_calib);
    _khm_dp = Services::deviceParams();
    Z_ASSERT_PTR(_khm_dp);
}

// ---- life cycle ----

void SKHMDataScan::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::loadResources..";
    if (!_scan_generator)
        _scan_generator = new DS::KHMScanGenerator(this, _khm_dp);
    _accumulators.resize(RANGES_COUNT);
    for (int i = 0; i < RANGES_COUNT; ++i) {
        if (!_accumulators[i])
            _accumulators[i] = new DS::KHMDataScanAccumulator(this, EKHMRangeNo(i));
    }
    if (!_data_scan_processor)
        _data_scan_processor = new DS::KHMDataScanProcessor(_post_process);
    _range_users.clear();
    _current_range = EKHMRangeNo::FIRST;
    _asked.reset();
    _next_range = EKHMRangeNo::FIRST;
    _applied_generator_mode = 0;
    _through->takeFirstGrid();
}

void SKHMDataScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::unloadResources..";
    setIsPaused(true, false);
    _current_range = EKHMRangeNo::FIRST;
    _asked.reset();
    delete _scan_generator;
    _scan_generator = nullptr;
    qDeleteAll(_accumulators);
    _accumulators.clear();
    delete _data_scan_processor;
    _data_scan_processor = nullptr;
    _post_process = 0;
    sliceRequest().reset();
    _range_switch_pending = false;
    _holding_requests = false;
    _request_held = false;
}

bool SKHMDataScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::loadConnections..";
    // A second load must not double every handler.
    disconnectAll();

    qRegisterMetaType<ZData::DM::CommandQueueElem*>("ZData::DM::CommandQueueElem*");
    qRegisterMetaType<EKHMRangeNo>();
    qRegisterMetaType<EKHMScanPP>();
    TDeviceReply::registerMetaType();

    MDevice* device = MDevice::instance();
    _connections << connect(device, &MDevice::signalGotDeviceParam, this, &SKHMDataScan::slotGotDeviceParams);
    connectLink(
        _connections,
        [this](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply& reply) {
            slotProcessDeviceReply(element, reply);
        },
        [this] { slotSerialPortClosed(); });
    if (_khm_calib) {
        _connections << connect(_khm_calib, &SKHMCalibration::signalStartedCalibration, this,
                                &SKHMDataScan::slotStartedCalibration);
        _connections << connect(_khm_calib, &SKHMCalibration::signalFinishedCalibration, this,
                                &SKHMDataScan::slotFinishedCalibration);
        _connections << connect(_khm_calib, &SKHMCalibration::signalDroppedCalibration, this,
                                &SKHMDataScan::slotDroppedCalibration);
    }
    _connections << connect(device, &MDevice::signalFinishedParsingDeviceParams, this,
                            &SKHMDataScan::slotFinishedParsingDeviceParams);
    _connections << connect(device, &MDevice::signalStartupFinished, this, &SKHMDataScan::slotPostDeviceStartup);
    if (_scan_generator) {
        _connections << connect(_scan_generator, &DS::KHMScanGenerator::signalModeChanged, this,
                                &SKHMDataScan::slotScanGeneratorModeChanged);
        _connections << connect(_scan_generator, &DS::KHMScanGenerator::signalRFOIndexChanged, this,
                                &SKHMDataScan::slotScanGeneratorRFOIndexChanged);
        _connections << connect(_scan_generator, &DS::KHMScanGenerator::signalTargetFreqChanged, this,
                                &SKHMDataScan::slotScanGeneratorTargetFreqChanged);
    }
    for (DS::KHMDataScanAccumulator* acc : qAsConst(_accumulators)) {
        KHMRangeSliced* range = acc->getRangeSliced();
        const EKHMRangeNo range_no = acc->getRangeNo();
        _connections << connect(range, &KHMRangeSliced::signalReachedEnd, this,
                                &SKHMDataScan::slotScanRangeReachedEnd);
        _connections << connect(range, &KHMRangeSliced::signalUpdated, this,
                                [this, range_no] { slotClearBuffersData(range_no); });
        if (range_no == EKHMRangeNo::FIRST)
            _connections << connect(range, &KHMRangeSliced::signalRangeChanged, this,
                                    [this] { _through->checkFirstGrid(); });
    }
    _connections << ZCore::connectSettingsRequests(this, this);
    return true;
}

bool SKHMDataScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::unloadConnections..";
    disconnectAll();
    dropPendingRewind();
    dropIterationCalls();
    return true;
}

void SKHMDataScan::disconnectAll()
{
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
}

// ---- ranges and their points ----

DS::KHMDataScanAccumulator* SKHMDataScan::accumulator(EKHMRangeNo range_no) const
{
    const int i = int(range_no);
    return i < _accumulators.size() ? _accumulators.at(i) : nullptr;
}

KHMRangeSliced* SKHMDataScan::getRangeSliced(EKHMRangeNo range_no) const
{
    const DS::KHMDataScanAccumulator* acc = accumulator(range_no);
    return acc ? acc->getRangeSliced() : nullptr;
}

bool SKHMDataScan::hasRangeData(EKHMRangeNo range_no) const
{
    const DS::KHMDataScanAccumulator* acc = accumulator(range_no);
    return acc && acc->hasData();
}

const QVector<DS::KHMScanPoint>& SKHMDataScan::getRangeData(EKHMRangeNo range_no) const
{
    if (range_no == EKHMRangeNo::FIRST && _data_scan_processor)
        return _data_scan_processor->getOutput();
    const DS::KHMDataScanAccumulator* acc = accumulator(range_no);
    return acc ? acc->getData() : noPoints();
}

void SKHMDataScan::copyRangeData(EKHMRangeNo range_no, QVector<DS::KHMScanPoint>& out) const
{
    copyPoints(getRangeData(range_no), out);
}

void SKHMDataScan::copyAccumulatorData(EKHMRangeNo range_no, QVector<DS::KHMScanPoint>& out) const
{
    const DS::KHMDataScanAccumulator* acc = accumulator(range_no);
    copyPoints(acc ? acc->getData() : noPoints(), out);
}

DS::KHMScanPoint SKHMDataScan::getRangePoint(EKHMRangeNo range_no, int index) const
{
    const QVector<DS::KHMScanPoint>& points = getRangeData(range_no);
    if (points.isEmpty())
        return DS::KHMScanPoint();
    return points.at(qBound(0, index, points.size() - 1));
}

bool SKHMDataScan::isRangePointIndexValid(EKHMRangeNo range_no, int index) const
{
    return index >= 0 && index < getRangeData(range_no).size();
}

void SKHMDataScan::setHolderData(const QVector<QPointF>& points)
{
    if (points.isEmpty())
        return;
    _holder_points.resize(points.size());
    for (int i = 0; i < points.size(); ++i)
        _holder_points[i] = DS::KHMScanPoint{float(points.at(i).x()), float(points.at(i).y())};
}

void SKHMDataScan::clearDataScanProcessorData()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::clearDataScanProcessorData..";
    if (_data_scan_processor)
        _data_scan_processor->clearOutput();
}

void SKHMDataScan::slotClearBuffersData(ZData::KHM::EKHMRangeNo range_no)
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::slotClearBuffersData..";
    DS::KHMDataScanAccumulator* acc = accumulator(range_no);
    if (!acc)
        return;
    acc->clear();
    // A reply still on its way belongs to the pass just cleared (another
    // start, stop or point count): it is dropped and its slice asked again.
    if (range_no == _asked.range())
        sliceRequest().dropExpected();
    if (range_no == EKHMRangeNo::FIRST)
        clearDataScanProcessorData();
    emit signalClearedBuffersData(range_no);
}

// ---- rotation over the ranges ----

void SKHMDataScan::updateRangesCount()
{
    if (!Z_ASSERT_PTR(_khm_dp))
        return;
    if (!_khm_dp->isMultiScan()) {
        _ranges_count = 1;
        return;
    }
    if (!Z_ASSERT_PTR(_scan_generator))
        return;
    _ranges_count = _scan_generator->getMode() == S21_MODE ? 1 : RANGES_COUNT;
}

void SKHMDataScan::changeRangeUsers(EKHMRangeNo range_no, bool on)
{
    if (!_range_users.change(range_no, on)) {
        qWarning().noquote() << tag() << ">> range users already at zero, switch-off ignored";
        return;
    }
    // A range whose last view went is left for the next one that has views.
    if (!isSwept(_current_range))
        _current_range = sweptAfter(_current_range);
    _next_range = sweptAfter(_current_range);
}

// ---- the sweep loop ----

void SKHMDataScan::slotStart()
{
    requestSlice();
}

void SKHMDataScan::slotStop()
{
    // A reply still on its way is dropped; its slice is asked for again.
    sliceRequest().dropExpected();
}

void SKHMDataScan::slotResetScan()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::slotResetScan..";
    // The slice still out stays out: its late reply is dropped.
    sliceRequest().dropExpected();
    _range_switch_pending = false;
    if (KHMRangeSliced* range = getRangeSliced(_current_range))
        range->rewind(true);
}

void SKHMDataScan::slotSystemStop()
{
    qWarning().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::slotSystemStop..";
    setIsPaused(true, true);
}

void SKHMDataScan::slotRewind(ZData::KHM::EKHMRangeNo range_no)
{
    qWarning().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::slotRewind..";
    setIsPaused(true, true);
    _next_range = _current_range;
    _current_range = range_no;
    slotResetScan();
}

void SKHMDataScan::requestRewind(EKHMRangeNo range_no)
{
    rewindAtIterationEnd([this, range_no] { slotRewind(range_no); });
}

void SKHMDataScan::requestSlice()
{
    if (MDevice::instance()->deviceInfo().state != EDeviceStates::MAINAPP || isPaused())
        return;
    if (_holding_requests) {
        _request_held = true;
        return;
    }
    if (_accumulators.isEmpty())
        return;
    queueSliceRequest(EDeviceCommands::DA_GET_SCAN_DATA,
                      [this, layout = _applied_generator_modes](const TCommandHeader& header) {
                          writeScanRequest(header, layout);
                      });
}

quint8 SKHMDataScan::bandwidthIdxToSend(const KHMRangeSliced& range)
{
    const int listed = _khm_dp ? _khm_dp->getBandwidths().size() : 0;
    return _bandwidth[size_t(range.getRangeNo()) % _bandwidth.size()].indexToSend(range.getBWIndex(), listed);
}

void SKHMDataScan::writeScanRequest(const TCommandHeader& header, quint32 layout)
{
    sliceRequest().clearQueued();
    KHMRangeSliced* range = getRangeSliced(_current_range);
    // The service may have been unloaded while the command waited.
    if (!Z_ASSERT_PTR(range)) {
        abandonQueuedCommand();
        return;
    }
    if (dropSliceBuiltInPause())
        return;
    // The instrument gets the generator command of a new layout before any
    // sweep of it: asked again, at the back of the queue.
    if (layout != _applied_generator_modes) {
        qDebug().noquote() << tag() << ">> scan command queued before a generator mode: asked again behind it";
        abandonQueuedCommand();
        requestSlice();
        return;
    }
    quint64 start_hz = 0;
    quint64 stop_hz = 0;
    quint16 count = 0;
    range->nextSlice(start_hz, stop_hz, count);
    _asked.take(*range, bandwidthIdxToSend(*range));
    const QByteArray payload = DS::KHMScanSliceCodec::requestPayload(
        start_hz, stop_hz, count, _asked.layout().bw_index, range->getScanMode(), range->getRFIIndex());
    sliceRequest().setSent();
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, 0);
}

void SKHMDataScan::slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process,
                                          ZData::TDeviceReply device_reply)
{
    const quint16 command = device_reply.header.command();
    if (command == quint16(EDeviceCommands::DA_GET_SCAN_DATA))
        processScanReply(device_reply);
    else if (command != quint16(EDeviceCommands::DA_SET_GENERATOR))
        return;
    finishCommand(current_process);
}

void SKHMDataScan::processScanReply(const TDeviceReply& reply)
{
    const bool asked = takeSliceReply();
    DS::KHMDataScanAccumulator* acc = accumulator(_asked.range());
    if (!acc) {
        qWarning().noquote() << tag() << ">> dropping scan reply: no scan ranges";
        return;
    }
    if (!asked)
        return;
    KHMRangeSliced* range = acc->getRangeSliced();
    if (!sliceRequest().isExpected()) {
        // Back first, so that the request asks for the lost slice again.
        range->revertToLastPoint();
        if (!isPaused())
            requestSlice();
        qWarning().noquote() << tag() << ">> dropping scan request";
        qInfo().noquote() << tag() << ">> enqueued redundant request scan; reverting to last point index";
        return;
    }
    const int n = DS::KHMScanSliceCodec::parseReply(reply.data, _slice_points);
    acc->takeLayout(_asked.layout());
    acc->addSlice(_slice_points, _asked.start(), quint16(n));
    emit signalParsedScanRangeData(_asked.range(), _asked.start(), quint16(n));
    processRangeSlice(_asked.range());
    if (_range_switch_pending) {
        _range_switch_pending = false;
        // A range that lost its views (or the ranges count) since is passed
        // over; one left while its last slice was out is left already.
        if (_asked.range() == _current_range)
            _current_range = isSwept(_next_range) ? _next_range : sweptAfter(_current_range);
        _next_range = sweptAfter(_current_range);
    }
    continueScan();
}

void SKHMDataScan::processRangeSlice(EKHMRangeNo range_no)
{
    if (range_no == EKHMRangeNo::FIRST) {
        const DS::KHMDataScanAccumulator* acc = accumulator(range_no);
        if (Z_ASSERT_PTR(acc) && Z_ASSERT_PTR(_data_scan_processor))
            _data_scan_processor->process(acc->getData());
    }
    emit signalProcessedScanRangeData(range_no);
}

void SKHMDataScan::continueScan()
{
    const KHMRangeSliced* range = getRangeSliced(_current_range);
    if (!Z_ASSERT_PTR(range))
        return;
    const bool reached_end = range->isReachedEnd();
    if (reached_end)
        emit signalProcessedLastRangeSlice(_current_range);
    if (continueAfterSlice(reached_end))
        requestSlice();
}

void SKHMDataScan::slotScanRangeReachedEnd()
{
    _range_switch_pending = true;
}

// ---- device and link events ----

void SKHMDataScan::slotPostDeviceStartup()
{
    if (!Z_ASSERT_PTR(_scan_generator))
        return;
    const quint8 mode = _scan_generator->getMode();
    for (DS::KHMDataScanAccumulator* acc : qAsConst(_accumulators))
        acc->getRangeSliced()->applyScanLayout(acc->getRangeNo() == EKHMRangeNo::FIRST ? mode : 0);
    _applied_generator_mode = mode;
    setIsPaused(false, true);
}

void SKHMDataScan::slotSerialPortClosed()
{
    setIsPaused(true, true);
    for (DS::KHMDataScanAccumulator* acc : qAsConst(_accumulators))
        acc->getRangeSliced()->rewind(true);
    sliceRequest().reset();
    // A rewind asked for on this connection would pause the next one.
    dropPendingRewind();
    // What waited for the slice lands on the ranges as they stood at it.
    endIterationWithLink();
    _range_switch_pending = false;
    _settings->setDeviceParamsParsed(false);
    _ranges_count = 1;
}

void SKHMDataScan::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    switch (option) {
    case EDeviceOptions::MAX_SLICE_POINTS:
        return;
    case EDeviceOptions::SCAN_RANGE:
        slotProcessScanRange();
        return;
    case EDeviceOptions::RF_OUTPUT:
        if (Z_ASSERT_PTR(_scan_generator))
            _scan_generator->updateAllowedRFOutputs();
        return;
    default:
        break;
    }
    qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<EDeviceOptions>::toString(option);
}

void SKHMDataScan::slotProcessScanRange()
{
    if (!Z_ASSERT_PTR(_khm_dp))
        return;
    const std::optional<quint64>& min_hz = _khm_dp->getScanRangeMin();
    const std::optional<quint64>& max_hz = _khm_dp->getScanRangeMax();
    if (!min_hz || !max_hz)
        return;
    const TFrequency min{double(*min_hz)};
    const TFrequency max{double(*max_hz)};
    if (Z_ASSERT_PTR(_scan_generator))
        _scan_generator->setFreqMinMax(min, max);
    for (DS::KHMDataScanAccumulator* acc : qAsConst(_accumulators)) {
        KHMRangeSliced* range = acc->getRangeSliced();
        range->setFreqLimits(min, max);
        range->reapplyRange(true);
    }
    emit signalProcessedScanRange();
}

void SKHMDataScan::slotFinishedParsingDeviceParams()
{
    _settings->setDeviceParamsParsed(true);
    updateRangesCount();
    restoreSettings();
}

void SKHMDataScan::checkRFInputIndexes()
{
    if (!_khm_dp)
        return;
    // The scan page lists the input numbers when there are several, else
    // the inputs; its index is what a range sends.
    const int numbers = _khm_dp->getRFInputNumbers().size();
    const int listed = numbers > 1 ? numbers : _khm_dp->getRFInputs().size();
    QStringList replaced;
    for (DS::KHMDataScanAccumulator* acc : qAsConst(_accumulators)) {
        KHMRangeSliced* range = acc->getRangeSliced();
        const quint8 index = range->getRFIIndex();
        if (index == 0 || index < listed)
            continue;
        replaced << QStringLiteral("%1 had %2").arg(rangeText(acc->getRangeNo())).arg(index);
        range->setRFIIndex(0);
    }
    if (!replaced.isEmpty()) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> RF-input index outside the device's %1 inputs, 0 is used: %2")
                                    .arg(listed)
                                    .arg(replaced.join(QStringLiteral(", ")));
    }
}

// ---- calibration ----

void SKHMDataScan::setPostProcess(EKHMScanPP bit, bool enabled)
{
    if (enabled)
        _post_process |= quint16(bit);
    else
        _post_process &= quint16(~quint16(bit));
    if (_data_scan_processor)
        _data_scan_processor->rebuildPipeline(_post_process);
    emit signalChangedPostProcess(bit, enabled);
}

void SKHMDataScan::slotStartedCalibration()
{
    _through->startedCalibration();
}

void SKHMDataScan::slotFinishedCalibration()
{
    _through->finishedCalibration();
}

void SKHMDataScan::slotDroppedCalibration()
{
    _through->droppedCalibration();
}

// ---- generator ----

void SKHMDataScan::sendGeneratorSetup()
{
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands::DA_SET_GENERATOR, [this](const TCommandHeader& header) { writeGeneratorSetup(header); }, 0,
        false);
}

void SKHMDataScan::writeGeneratorSetup(const TCommandHeader& header)
{
    if (!Z_ASSERT_PTR(_scan_generator)) {
        abandonQueuedCommand();
        return;
    }
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), _scan_generator->setupPayload(), 0);
}

void SKHMDataScan::slotScanGeneratorModeChanged()
{
    if (!Z_ASSERT_PTR(_scan_generator))
        return;
    sendGeneratorSetup();
    applyGeneratorMode();
}

void SKHMDataScan::applyGeneratorMode()
{
    const quint8 mode = _scan_generator->getMode();
    KHMRangeSliced* first = getRangeSliced(EKHMRangeNo::FIRST);
    if (!Z_ASSERT_PTR(first))
        return;
    first->applyScanLayout(mode);
    _applied_generator_mode = mode;
    ++_applied_generator_modes;
    updateRangesCount();
    if (mode == S21_MODE) {
        postChartArrangement(0);
        first->rewind(true);
        if (_khm_calib && _khm_calib->isCalibrated())
            setPostProcess(EKHMScanPP::THROUGH_CALIBRATION, true);
    } else {
        setPostProcess(EKHMScanPP::THROUGH_CALIBRATION, false);
    }
    // The new layout emptied FIRST: the curve of the old mode, in its units,
    // is not drawn on until the first reply.
    voidFirstLevels();
}

void SKHMDataScan::voidFirstLevels()
{
    _holder_points.clear();
    emit signalFirstLevelsChanged();
}

void SKHMDataScan::postChartArrangement(int arrangement_idx)
{
    std::unique_ptr<ZCore::TSome::Base> payload(
        new ZCore::TSome::Derived<UI::Ntf::UIUpdateChartArrange>(UI::Ntf::UIUpdateChartArrange{arrangement_idx}));
    ZCore::MNotify::instance()->notify(
        ZCore::NM::ZNotification(ZCore::NM::ZNotification::ECategory::UI, 0), payload);
}

void SKHMDataScan::slotScanGeneratorRFOIndexChanged()
{
    sendGeneratorSetup();
    emit signalGeneratorOutputChanged();
}

void SKHMDataScan::slotScanGeneratorTargetFreqChanged()
{
    sendGeneratorSetup();
}

// ---- settings ----

void SKHMDataScan::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    Z_ASSERT_PTR(_scan_generator);
    _settings->generateDefaults(*settings);
}

void SKHMDataScan::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::saveSettings..";
    if (_settings->isRestoreWaiting()) {
        qInfo().noquote() << tag() << ">> scan settings not restored yet, the profile's kept";
        return;
    }
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    Z_ASSERT_PTR(_scan_generator);
    _settings->save(*settings);
}

void SKHMDataScan::restoreSettings()
{
    if (!_settings->restoreCanRun())
        return;
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMDataScan::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    if (!Z_ASSERT_PTR(_scan_generator))
        return;
    // The generator's signals are blocked while it restores: a mode it
    // takes at once (the loop being paused) is applied here, and a request
    // asked for meanwhile is sent only after that.
    _holding_requests = true;
    _request_held = false;
    _settings->restore(settings);
    // A restored range has the normal point count: FIRST keeps the layout
    // of the mode the sweep runs in.
    if (KHMRangeSliced* first = getRangeSliced(EKHMRangeNo::FIRST))
        first->applyScanLayout(_applied_generator_mode);
    if (_scan_generator->getMode() != _applied_generator_mode)
        applyGeneratorMode();
    _holding_requests = false;
    // The default ranges carry RF input 1, which not every device has.
    checkRFInputIndexes();
    sendGeneratorSetup();
    // The restored output may be another one than a through reference was
    // taken at; the quiet generator did not say so.
    emit signalGeneratorOutputChanged();
    if (_request_held) {
        _request_held = false;
        requestSlice();
    }
}

} // namespace KHM
} // namespace ZData
