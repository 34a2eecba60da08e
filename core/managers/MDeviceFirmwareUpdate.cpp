#include "MDeviceFirmwareUpdate.h"

#include "core/common/EDeviceCommands.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MServer.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/dm/TcpLink.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

namespace ZData {

namespace {

DM::CommandQueue* queue()
{
    return DM::CommandQueue::instance();
}

void finish(DM::CommandQueueElem* element)
{
    if (element)
        emit element->signalFinishedWork(true);
}

} // namespace

MDeviceFirmwareUpdate::MDeviceFirmwareUpdate(MDevice* device)
    : _device(device)
{
}

// Log lines are the device manager's.
QString MDeviceFirmwareUpdate::tag() const
{
    return _device->tag();
}

void MDeviceFirmwareUpdate::startSilentUpdate()
{
    qInfo().noquote() << tag() << ">> Starting silent update process...";
    queue()->pushBare(EDeviceCommands::START_UPDATE, false);
}

void MDeviceFirmwareUpdate::processStartUpdate(DM::CommandQueueElem* element)
{
    if (_device->deviceInfo().state == EDeviceStates::BOOTLOADER) {
        emit _device->signalUpdateStarted();
        queue()->pushServerCommand(EDeviceCommands::S_GET_UPDATE, false);
    } else {
        qWarning().noquote() << tag() << ">> tried to start update process but device is not in the bootloader mode";
    }
    finish(element);
}

bool MDeviceFirmwareUpdate::isFirmwareImageUsable() const
{
    if (_firmwareImage.isEmpty()) {
        qWarning().noquote() << tag() << ">> firmware image is empty";
        return false;
    }
    if (_firmwareImage.size() > MDevice::MAX_FIRMWARE_IMAGE_SIZE) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> firmware image of %1 bytes is larger than %2 bytes")
                                    .arg(_firmwareImage.size())
                                    .arg(MDevice::MAX_FIRMWARE_IMAGE_SIZE);
        return false;
    }
    return true;
}

void MDeviceFirmwareUpdate::processServerUpdate()
{
    MServer* server = MServer::instance();
    qInfo().noquote() << tag() << "<==" << server->tag() << ">> got update";
    _firmwareImage = server->updateFile();
    if (!isFirmwareImageUsable()) {
        _firmwareImage.clear();
        emit _device->signalFirmwareBinaryMissing();
        return;
    }
    // Only the update's own chain goes on to the transfer; an image that
    // arrives otherwise is only kept.
    if (!queue()->isEmpty() && queue()->head()->header().command() == quint16(EDeviceCommands::S_GET_UPDATE))
        queue()->pushBare(EDeviceCommands::B_INIT_UPDATE, false);
}

void MDeviceFirmwareUpdate::sendUpdate(DM::CommandQueueElem* element)
{
    qInfo().noquote() << tag() << ">> ZData::MDevice::sendUpdate";
    if (!isFirmwareImageUsable()) {
        finish(element);
        return;
    }
    constexpr int chunk_size = MDevice::UPDATE_CHUNK_SIZE;
    _chunksCount = quint16((_firmwareImage.size() + chunk_size - 1) / chunk_size);
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(_firmwareImage.size()), payload.data());
    _device->sendRequest(EDeviceCommands::B_INIT_UPDATE, payload, _chunksCount);
    qInfo().noquote() << tag() << ">> erasing current firmware..";
    emit _device->signalStartedErasingFirmware();
    // The device reboots into its new firmware at the end: neither the
    // reconnect nor a probe may grab the port meanwhile.
    MConnection::instance()->setAutoReconnectAllowed(false);
    qInfo().noquote() << tag() << ">> stopping device ID scanning during update...";
    MDeviceID::instance()->stopScanning();
}

void MDeviceFirmwareUpdate::sendUpdateChunk(DM::CommandQueueElem* element)
{
    const quint16 index = element->header().argument();
    const QByteArray chunk = _firmwareImage.mid(int(index) * MDevice::UPDATE_CHUNK_SIZE, MDevice::UPDATE_CHUNK_SIZE);
    if (index >= _chunksCount || chunk.isEmpty()) {
        qWarning().noquote() << tag() << QStringLiteral(">> no firmware chunk %1 to send").arg(index);
        finish(element);
        return;
    }
    qDebug().noquote() << tag() << QStringLiteral(">> sendUpdateChunk: idx=%1, size=%2").arg(index).arg(chunk.size());
    _device->sendRequest(EDeviceCommands::B_SEND_MAINAPP_CHUNK, chunk, index);
    emit _device->signalUpdateProgress(int(double(index + 1) / double(_chunksCount) * 100.0));
}

void MDeviceFirmwareUpdate::processUpdateReply(DM::CommandQueueElem* element, const TDeviceReply& reply)
{
    if (reply.header.command() == quint16(EDeviceCommands::B_INIT_UPDATE)) {
        qWarning().noquote() << tag() << ">> finished erasing current firmware";
        emit _device->signalFinishedErasingFirmware();
        qDebug().noquote() << tag() << QStringLiteral(">> sending update of [ %1 ] chunks..").arg(_chunksCount);
        for (quint16 index = 0; index < _chunksCount; ++index) {
            queue()->pushHeader(TCommandHeader(quint16(EDeviceCommands::B_SEND_MAINAPP_CHUNK),
                                               _device->deviceInfo().fulltype, index, 0, 0, 0),
                                false);
        }
        queue()->pushServerCommand(EDeviceCommands::S_CLEAR_UPDATE_CACHE, false);
        queue()->pushCommand(EDeviceCommands::DISCONNECT, DM::CommandQueueElem::Prepare(), 0, false);
        finish(element);
        return;
    }

    // A chunk acknowledged.
    if (!DM::TcpLink::instance()->isOpen()) {
        finish(element);
        return;
    }
    // Over TCP a little later, out of the link's own reply handling; the
    // element may be gone by then (link closed, queue emptied).
    QPointer<DM::CommandQueueElem> guarded(element);
    QTimer::singleShot(TLinkTiming::scaled(TLinkTiming::UPDATE_CHUNK_FINISH_TCP_MS), this, [guarded] {
        if (guarded)
            emit guarded->signalFinishedWork(true);
    });
}

} // namespace ZData
