#include "SFQTDataScan.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TFrequency.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/SettingsRequests.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/fqtest/ds/FQTRangeSliced.h"
#include "core/services/fqtest/ds/FQTScanSliceCodec.h"

#include <QDebug>
#include <algorithm>

namespace ZData {
namespace FQT {

namespace {

using DS::FQTRangeSliced;
using DS::FQTScanSliceCodec;

const QString kStartHz = QStringLiteral("start_hz");
const QString kEndHz = QStringLiteral("end_hz");
const QString kPointsAmount = QStringLiteral("points_amount");
const QString kPointsPerRequestNote = QStringLiteral("COMMENT_points_per_request");
const QString kPointsPerRequest = QStringLiteral("points_per_request");
const char* const kPointsPerRequestNoteText = "Values should be in range of 1-41";

constexpr double DEFAULT_START_HZ = 1000000.0;
constexpr double DEFAULT_STOP_HZ = 8800000000.0;
constexpr qint32 DEFAULT_POINTS = 1000;
constexpr qint32 DEFAULT_POINTS_PER_REQUEST = 40;
// A profile written before the value existed.
constexpr quint16 FALLBACK_POINTS_PER_REQUEST = 10;

QString scanGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Scan);
}

int channelIndex(EFQTScanChannels channel)
{
    return std::min<int>(int(channel), int(EFQTScanChannels::Transmitted));
}

} // namespace

SFQTDataScan::SFQTDataScan()
{
    unloadResources();
}

SFQTDataScan::~SFQTDataScan()
{
    // A preset still loaded at exit; quietly, the managers may be gone.
    delete _range;
}

QString SFQTDataScan::tag() const
{
    static const QString the_tag = QStringLiteral("SFQTDataScan");
    return the_tag;
}

// ---- life cycle ----

void SFQTDataScan::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::loadResources..";
    if (!_range)
        _range = new FQTRangeSliced();
    for (QVector<TFQTScanPoint>& points : _channels) {
        points.clear();
        points.reserve(CHANNEL_RESERVE);
    }
}

void SFQTDataScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::unloadResources..";
    setIsPaused(true, false);
    delete _range;
    _range = nullptr;
    for (QVector<TFQTScanPoint>& points : _channels)
        points = QVector<TFQTScanPoint>();
    sliceRequest().reset();
}

bool SFQTDataScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::loadConnections..";
    // A second load must not double every handler.
    disconnectAll();
    TDeviceReply::registerMetaType();
    connectLink(
        _connections,
        [this](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply& reply) {
            slotProcessDeviceReply(element, reply);
        },
        [this] { slotSerialPortClosed(); });
    _connections << connect(MDevice::instance(), &MDevice::signalStartupFinished, this,
                            &SFQTDataScan::slotPostDeviceStartup);
    if (_range)
        _connections << connect(_range, &FQTRangeSliced::signalUpdated, this, &SFQTDataScan::slotClearBuffersData);
    _connections << ZCore::connectSettingsRequests(this, this);
    return true;
}

bool SFQTDataScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::unloadConnections..";
    disconnectAll();
    dropPendingRewind();
    dropIterationCalls();
    return true;
}

void SFQTDataScan::disconnectAll()
{
    for (const QMetaObject::Connection& connection : qAsConst(_connections))
        disconnect(connection);
    _connections.clear();
}

// ---- channels ----

bool SFQTDataScan::isRangeDataReady() const
{
    return _range && _range->isRangeDataReady();
}

const QVector<TFQTScanPoint>& SFQTDataScan::channel(EFQTScanChannels channel) const
{
    return _channels[size_t(channelIndex(channel))];
}

quint32 SFQTDataScan::getChannelLength(EFQTScanChannels channel_no) const
{
    return quint32(channel(channel_no).size());
}

void SFQTDataScan::copyChannelPoints(EFQTScanChannels channel_no, quint32 first, quint32 count,
                                     QVector<TFQTScanPoint>& out) const
{
    out.clear();
    const QVector<TFQTScanPoint>& points = channel(channel_no);
    if (count == 0 || first >= quint32(points.size()))
        return;
    out = points.mid(int(first), int(std::min(count, quint32(points.size()) - first)));
}

void SFQTDataScan::slotClearBuffersData()
{
    qDebug().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::slotClearBuffersData..";
    // A reply still on its way belongs to the sweep just cleared: it is
    // dropped and asked for again.
    sliceRequest().dropExpected();
    // Emptied, the reserved room kept.
    for (QVector<TFQTScanPoint>& points : _channels)
        points.resize(0);
}

// ---- the sweep loop ----

void SFQTDataScan::slotStart()
{
    enqueueRequestScan();
}

void SFQTDataScan::slotStop()
{
    // A reply still on its way is dropped; its slice is asked for again.
    sliceRequest().dropExpected();
}

void SFQTDataScan::slotResetScan()
{
    qDebug().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::slotResetScan..";
    // The slice still out stays out: its late reply is dropped.
    sliceRequest().dropExpected();
    if (_range)
        _range->rewind(true);
}

void SFQTDataScan::slotRewind()
{
    qWarning().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::slotRewind..";
    setIsPaused(true, true);
    slotResetScan();
}

void SFQTDataScan::enqueueRequestScan()
{
    if (MDevice::instance()->deviceInfo().state != EDeviceStates::MAINAPP || isPaused() || !_range)
        return;
    queueSliceRequest(EDeviceCommands::DA_GET_DBG_DATA,
                      [this](const TCommandHeader& header) { requestDataScan(header); });
}

void SFQTDataScan::requestDataScan(const TCommandHeader& header)
{
    sliceRequest().clearQueued();
    // The service may have been unloaded while the command waited.
    if (!_range) {
        qWarning().noquote() << tag() << ">> requestDataScan: no range, request dropped";
        abandonQueuedCommand();
        return;
    }
    if (dropSliceBuiltInPause())
        return;
    const QVector<quint64> slice = _range->nextSlice();
    sliceRequest().setSent(_range->getLastSliceStart(), slice);
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), FQTScanSliceCodec::requestPayload(slice),
                                     quint16(slice.size()));
}

void SFQTDataScan::slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process,
                                          ZData::TDeviceReply device_reply)
{
    if (device_reply.header.command() != quint16(EDeviceCommands::DA_GET_DBG_DATA))
        return; // the element belongs to another service
    slotProcessScanData(device_reply);
    finishCommand(current_process);
}

void SFQTDataScan::dropReplyAndRequestAgain(const QString& reason)
{
    refuseSliceReply(reason);
    // Back first: with an empty queue the request is built at once.
    _range->revertToLastPoint();
    enqueueRequestScan();
}

void SFQTDataScan::slotProcessScanData(ZData::TDeviceReply device_reply)
{
    const bool replied = takeSliceReply();
    if (!_range) {
        qWarning().noquote() << tag() << ">> dropping scan reply: no sweep loaded";
        return;
    }
    if (!replied)
        return;
    if (!sliceRequest().isExpected()) {
        // Back first, so that the request asks for the lost slice again.
        _range->revertToLastPoint();
        if (!isPaused())
            enqueueRequestScan();
        qWarning().noquote() << tag() << ">> dropping scan request";
        qInfo().noquote() << tag() << ">> enqueued failed request scan; reverting to last point index";
        return;
    }
    const quint16 announced = device_reply.header.argument();
    const QString refusal = FQTScanSliceCodec::check(announced, device_reply.data);
    if (!refusal.isEmpty()) {
        dropReplyAndRequestAgain(refusal);
        return;
    }
    // A count other than the slice's is the instrument's: the points that
    // pair with the slice are kept.
    const QVector<quint64>& asked = sliceRequest().sentSlice();
    const int count = FQTScanSliceCodec::pointCount(announced, asked.size(), device_reply.data);
    FQTScanSliceCodec::parse(device_reply.data, asked, sliceRequest().sentStart(), count, _channels);
    if (!_range->isRangeDataReady())
        _range->setRangeDataReady(true);
    emit signalParsedScanData();

    const bool reached_end = _range->isReachedEnd();
    if (reached_end)
        emit signalProcessedLastSlice();
    if (continueAfterSlice(reached_end))
        enqueueRequestScan();
}

// ---- device and link events ----

void SFQTDataScan::slotPostDeviceStartup()
{
    setIsPaused(false, true);
}

void SFQTDataScan::slotSerialPortClosed()
{
    setIsPaused(true, true);
    sliceRequest().reset();
    if (_range)
        _range->rewind(true);
    // A rewind asked for on this connection would pause the next one.
    dropPendingRewind();
    endIterationWithLink();
}

// ---- settings ----

void SFQTDataScan::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    settings->beginGroup(scanGroup());
    settings->setValue(kStartHz, DEFAULT_START_HZ);
    settings->setValue(kEndHz, DEFAULT_STOP_HZ);
    settings->setValue(kPointsAmount, DEFAULT_POINTS);
    settings->setValue(kPointsPerRequestNote, kPointsPerRequestNoteText);
    settings->setValue(kPointsPerRequest, DEFAULT_POINTS_PER_REQUEST);
    settings->endGroup();
}

void SFQTDataScan::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    settings->beginGroup(scanGroup());
    if (_range) {
        settings->setValue(kStartHz, _range->getStart().hz());
        settings->setValue(kEndHz, _range->getStop().hz());
        settings->setValue(kPointsAmount, _range->getPoints());
    }
    settings->setValue(kPointsPerRequestNote, kPointsPerRequestNoteText);
    settings->setValue(kPointsPerRequest, FQTRangeSliced::getPointsPerRequest());
    settings->endGroup();
}

void SFQTDataScan::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::FQT::SFQTDataScan::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    settings.beginGroup(scanGroup());
    const quint64 start_hz = settings.value<quint64>(kStartHz, quint64(DEFAULT_START_HZ));
    const quint64 stop_hz = settings.value<quint64>(kEndHz, quint64(DEFAULT_STOP_HZ));
    const quint32 points = settings.value<quint32>(kPointsAmount, quint32(DEFAULT_POINTS));
    const quint16 per_request = settings.value<quint16>(kPointsPerRequest, FALLBACK_POINTS_PER_REQUEST);
    settings.endGroup();
    // The counts are held to what the sweep can run; one held is told.
    const auto told = [this](const QString& key, quint32 stored, quint32 taken) {
        if (taken != stored)
            qWarning().noquote() << tag()
                                 << QStringLiteral(">> %1 %2 in the profile cannot be swept, %3 taken").arg(key).arg(stored).arg(taken);
    };
    if (_range) {
        _range->setStart(ZCore::TFrequency(double(start_hz)), false);
        _range->setStop(ZCore::TFrequency(double(stop_hz)), false);
        _range->setPoints(points, true);
        told(kPointsAmount, points, _range->getPoints());
    }
    FQTRangeSliced::setPointsPerRequest(per_request);
    told(kPointsPerRequest, per_request, FQTRangeSliced::getPointsPerRequest());
}

} // namespace FQT
} // namespace ZData
