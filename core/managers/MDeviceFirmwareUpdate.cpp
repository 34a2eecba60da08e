/*
 * Carries out a firmware update of an instrument in its bootloader as a sequence of steps kept in
 * _step: Idle, FetchingImage, Transferring, Confirming. The start request pins the link session
 * and device id and asks the server for the image; the image is checked, announced to the
 * instrument, then written as queued chunk commands, one per acknowledged reply. Once all chunks
 * are acknowledged, or enough of them before the link closes, the update waits for the instrument
 * to come back and compares its version. Handlers test _step first, so replies and queue elements
 * left from an ended update change nothing. An element that sends no request must still be
 * finished, or the command queue stays on it.
 */
#include "MDeviceFirmwareUpdate.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EServerCommands.h"
#include "core/common/EnumPrinter.h"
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

// A reply can arrive with the queue empty, in which case there is no element to finish and null is
// passed over.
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

// Only queues the command. Whether the instrument may be updated is decided in processStartUpdate,
// against the record as it stands when the command is carried out.
void MDeviceFirmwareUpdate::startSilentUpdate()
{
    qInfo().noquote() << tag() << ">> Starting silent update process...";
    queue()->pushBare(EDeviceCommands::START_UPDATE, false);
}

// The session number catches a link closed and reopened in between, even if the same instrument
// answers on it; state and id catch a record rewritten while the link stayed open.
bool MDeviceFirmwareUpdate::isSameBootloader() const
{
    const TDeviceInfo& info = _device->deviceInfo();
    return _device->isAnyLinkOpen() && _device->linkSession() == _linkSession
           && info.state == EDeviceStates::BOOTLOADER && info.id == _deviceId;
}

// Chunk commands already queued are not removed here. With _step at Idle, sendUpdateChunk finishes
// them one after another without sending. No signal goes out either; the caller chooses the one
// that fits.
void MDeviceFirmwareUpdate::end(const QString& reason)
{
    qWarning().noquote() << tag() << ">> firmware update ended: " + reason;
    _step = EStep::Idle;
    _firmwareImage.clear();
}

// The step is already Idle when the signal goes out, so a receiver that starts a new update from
// it is not overwritten afterwards.
void MDeviceFirmwareUpdate::interrupt(const QString& reason)
{
    end(reason);
    emit _device->signalUpdateInterrupted();
}

void MDeviceFirmwareUpdate::processStartUpdate(DM::CommandQueueElem* element)
{
    // The device record outlives its link: only an instrument identified in
    // its bootloader on the link open now may be updated.
    const TDeviceInfo& info = _device->deviceInfo();
    if (_device->isAnyLinkOpen() && info.state == EDeviceStates::BOOTLOADER && !info.id.isEmpty()) {
        _step = EStep::FetchingImage;
        // Session and id together are what isSameBootloader compares against before the erase and
        // before each chunk. The id is needed once more after the reboot, to recognise the updated
        // instrument on a new link.
        _linkSession = _device->linkSession();
        _deviceId = info.id;
        _firmwareImage.clear();
        emit _device->signalUpdateStarted();
        queue()->pushServerCommand(EDeviceCommands::S_GET_UPDATE, false);
    } else {
        qWarning().noquote() << tag() << ">> tried to start update process but device is not in the bootloader mode";
    }
    // Finished in both cases: after a refusal nothing else would release the queue, and after a
    // start the server command is already waiting in it.
    finish(element);
}

// Both limits are inclusive: 1024 bytes pass, 1023 do not. Checked when the image arrives and
// again just before the erase, the last point at which the old firmware is still intact.
bool MDeviceFirmwareUpdate::isFirmwareImageUsable(const QByteArray& image) const
{
    if (image.isEmpty()) {
        qWarning().noquote() << tag() << ">> firmware image is empty";
        return false;
    }
    if (image.size() < MDevice::MIN_FIRMWARE_IMAGE_SIZE) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> firmware image of %1 bytes is smaller than %2 bytes")
                                    .arg(image.size())
                                    .arg(MDevice::MIN_FIRMWARE_IMAGE_SIZE);
        return false;
    }
    if (image.size() > MDevice::MAX_FIRMWARE_IMAGE_SIZE) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> firmware image of %1 bytes is larger than %2 bytes")
                                    .arg(image.size())
                                    .arg(MDevice::MAX_FIRMWARE_IMAGE_SIZE);
        return false;
    }
    return true;
}

// During a transfer the chunks are cut from _firmwareImage as their turn comes, so an unusable
// image arriving then must not empty it.
void MDeviceFirmwareUpdate::clearImage()
{
    if (_step != EStep::Transferring)
        _firmwareImage.clear();
}

// True only when the image was taken over and the erase request queued. An unusable image is
// reported in any step, even when no update is running.
bool MDeviceFirmwareUpdate::processServerUpdate()
{
    MServer* server = MServer::instance();
    qInfo().noquote() << tag() << "<==" << server->tag() << ">> got update";
    const QByteArray image = server->updateFile();
    if (!isFirmwareImageUsable(image)) {
        clearImage();
        emit _device->signalFirmwareBinaryMissing();
        return false;
    }
    // Only the update's own chain takes the image, and never in the middle
    // of a transfer; an image that arrives otherwise stays with the server
    // client.
    const bool own_chain =
        !queue()->isEmpty() && queue()->head()->header().command() == quint16(EDeviceCommands::S_GET_UPDATE);
    if (!own_chain || _step != EStep::FetchingImage)
        return false;
    // The instrument may have been exchanged or restarted while the download ran.
    if (!isSameBootloader()) {
        interrupt(QStringLiteral("the instrument is no longer the one identified in its bootloader"));
        return false;
    }
    _firmwareImage = image;
    queue()->pushBare(EDeviceCommands::B_INIT_UPDATE, false);
    return true;
}

// A failure matters only while the image is awaited; in the other steps the image is already here
// or not wanted. The code of the update request itself gets a translated text, other codes their
// printed enum name.
void MDeviceFirmwareUpdate::processServerFailure(int server_code)
{
    if (_step != EStep::FetchingImage)
        return;
    const QString reason = server_code == int(EServerCommands::GET_UPDATE)
                               ? qtTrId("ql_err_server_no_firmware_image")
                               : ZCore::EnumPrinter<EServerCommands>::toString(EServerCommands(server_code));
    end(QStringLiteral("no firmware image from the update server: ") + reason);
    emit _device->signalUpdateServerFailed(reason);
}

// Finishes the element only when it refuses to send. After sendRequest the element stays at the
// head until processUpdateReply gets the answer to the erase.
void MDeviceFirmwareUpdate::sendUpdate(DM::CommandQueueElem* element)
{
    qInfo().noquote() << tag() << ">> ZData::MDevice::sendUpdate";
    if (_step != EStep::FetchingImage || !isFirmwareImageUsable(_firmwareImage)) {
        finish(element);
        return;
    }
    if (!isSameBootloader()) {
        interrupt(QStringLiteral("the instrument is no longer the one identified in its bootloader"));
        finish(element);
        return;
    }
    constexpr int chunk_size = MDevice::UPDATE_CHUNK_SIZE;
    // Rounds up so that a partial last chunk counts: 1300 bytes give (1300 + 511) / 512 = 3
    // chunks, 1024 bytes give exactly 2. The size limit checked above keeps the result within 16
    // bits.
    _chunksCount = quint16((_firmwareImage.size() + chunk_size - 1) / chunk_size);
    // The payload is the image size in bytes, low byte first: 1300 goes out as 14 05 00 00 in hex.
    // All four bytes are overwritten, so they need no initial value.
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(_firmwareImage.size()), payload.data());
    _chunksAcknowledged = 0;
    // Set before the request goes out, because processUpdateReply ignores replies that come in any
    // other step.
    _step = EStep::Transferring;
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
    // The last chunk may be shorter: with 1300 bytes, index 2 starts at 1024 and holds 276 bytes.
    // Beyond the end mid returns an empty array, which the check below turns away.
    const QByteArray chunk = _firmwareImage.mid(int(index) * MDevice::UPDATE_CHUNK_SIZE, MDevice::UPDATE_CHUNK_SIZE);
    if (_step != EStep::Transferring || !isSameBootloader() || index >= _chunksCount || chunk.isEmpty()) {
        qWarning().noquote() << tag() << QStringLiteral(">> no firmware chunk %1 to send").arg(index);
        finish(element);
        return;
    }
    qDebug().noquote() << tag() << QStringLiteral(">> sendUpdateChunk: idx=%1, size=%2").arg(index).arg(chunk.size());
    _device->sendRequest(EDeviceCommands::B_SEND_MAINAPP_CHUNK, chunk, index);
}

// Cut down to a whole percent, not rounded: 189 of 199 chunks is 94.97 and yields 94, below the 95
// that lets a lost link pass as a finished update.
int MDeviceFirmwareUpdate::acknowledgedPercent() const
{
    if (_chunksCount == 0)
        return 0;
    return int(double(_chunksAcknowledged) / double(_chunksCount) * 100.0);
}

// A close while Confirming changes nothing, since the instrument is expected to drop the link
// after the last chunk and the verdict comes with its next start-up.
void MDeviceFirmwareUpdate::processLinkClosed()
{
    if (_step == EStep::FetchingImage) {
        end(QStringLiteral("link lost before the image was written"));
        return;
    }
    if (_step != EStep::Transferring)
        return;
    _firmwareImage.clear();
    const int percent = acknowledgedPercent();
    const QString counts = QStringLiteral("%1 of %2 chunks (%3%)").arg(_chunksAcknowledged).arg(_chunksCount).arg(percent);
    if (percent < MDevice::UPDATE_ASSUMED_DONE_PERCENT) {
        _step = EStep::Idle;
        qWarning().noquote() << tag() << ">> firmware update failed: link lost after " + counts + " were acknowledged";
        return;
    }
    qInfo().noquote() << tag()
                      << ">> link lost after " + counts + " were acknowledged, assuming successful update...";
    _step = EStep::Confirming;
    _assumed = true;
    _expectedVersion = _offeredVersion;
}

// Confirming is deliberately left alone: an identification after the image was written is what
// verifyAssumedUpdate waits for.
void MDeviceFirmwareUpdate::processIdentified()
{
    // Every identification belongs to a new start-up: whatever answers now
    // is not known to be the bootloader the update began with.
    if (_step == EStep::FetchingImage)
        interrupt(QStringLiteral("the instrument was identified again before the image was written"));
    else if (_step == EStep::Transferring)
        interrupt(QStringLiteral("the instrument was identified again during the transfer"));
}

void MDeviceFirmwareUpdate::verifyAssumedUpdate(const TDeviceInfo& info)
{
    // Another device in between: the one updated may still come back.
    if (_step != EStep::Confirming || info.id != _deviceId)
        return;
    // Left before the verdict, so each written image is judged once and later start-ups of the
    // same instrument report nothing.
    _step = EStep::Idle;
    const QString what = _assumed ? QStringLiteral(">> assumed firmware update ") : QStringLiteral(">> firmware update ");
    bool confirmed = false;
    // Checked before the version: an instrument still in its bootloader refutes the update
    // whatever version it reports.
    if (info.state != EDeviceStates::MAINAPP) {
        qWarning().noquote() << tag() << what + "refuted: the device did not start its application";
    } else if (_expectedVersion.isFailed()) {
        qWarning().noquote() << tag()
                             << what + "not confirmed: no version from the server to compare with "
                                    + info.firmwareVersion.toString();
    } else if (info.firmwareVersion == _expectedVersion) {
        confirmed = true;
        qInfo().noquote() << tag() << what + "confirmed: version " + info.firmwareVersion.toString();
    } else {
        qWarning().noquote() << tag()
                             << what + "refuted: version " + info.firmwareVersion.toString() + ", expected "
                                    + _expectedVersion.toString();
    }
    emit _device->signalUpdateVerified(confirmed);
}

void MDeviceFirmwareUpdate::processUpdateReply(DM::CommandQueueElem* element, const TDeviceReply& reply)
{
    if (_step != EStep::Transferring) {
        qWarning().noquote() << tag() << ">> firmware update reply outside a transfer ignored";
        // The late reply still has to release its element, or the commands behind it would wait.
        finish(element);
        return;
    }
    if (reply.header.command() == quint16(EDeviceCommands::B_INIT_UPDATE)) {
        qWarning().noquote() << tag() << ">> finished erasing current firmware";
        emit _device->signalFinishedErasingFirmware();
        qDebug().noquote() << tag() << QStringLiteral(">> sending update of [ %1 ] chunks..").arg(_chunksCount);
        // The whole transfer is queued at once, in ascending order. The index travels as the
        // header's argument, from which sendUpdateChunk works out the position in the image.
        for (quint16 index = 0; index < _chunksCount; ++index) {
            queue()->pushHeader(TCommandHeader(quint16(EDeviceCommands::B_SEND_MAINAPP_CHUNK),
                                               _device->deviceInfo().fulltype, index, 0, 0, 0),
                                false);
        }
        // Queued behind the chunks, so that the cache is cleared and the link closed after the
        // last chunk had its turn.
        queue()->pushServerCommand(EDeviceCommands::S_CLEAR_UPDATE_CACHE, false);
        queue()->pushCommand(EDeviceCommands::DISCONNECT, DM::CommandQueueElem::Prepare(),
                             quint16(MDevice::EDisconnectCause::UPDATED), false);
        finish(element);
        return;
    }

    // A chunk acknowledged: only now does it count as written.
    const quint16 index = element && element->header().command() == quint16(EDeviceCommands::B_SEND_MAINAPP_CHUNK)
                              ? element->header().argument()
                              : reply.header.argument();
    // A repeated acknowledgement is not counted twice and progress never runs backwards: with 2
    // chunks acknowledged, another reply for index 1 fails the test 2 > 2.
    if (index < _chunksCount && index + 1 > _chunksAcknowledged) {
        _chunksAcknowledged = quint16(index + 1);
        // Leaving Transferring here keeps the link's close, which follows soon, from being judged
        // as a broken transfer.
        if (_chunksAcknowledged == _chunksCount) {
            // Written; it counts as done once the instrument is back with the new version.
            _step = EStep::Confirming;
            _assumed = false;
            _expectedVersion = _offeredVersion;
            _firmwareImage.clear();
        }
        emit _device->signalUpdateProgress(int(double(index + 1) / double(_chunksCount) * 100.0));
    }
    if (!DM::TcpLink::instance()->isOpen()) {
        finish(element);
        return;
    }
    // Over TCP a little later, out of the link's own reply handling; the
    // element may be gone by then (link closed, queue emptied).
    QPointer<DM::CommandQueueElem> guarded(element);
    // With this object as the timer's context, Qt drops the call if the object is destroyed before
    // the delay is over.
    QTimer::singleShot(TLinkTiming::scaled(TLinkTiming::UPDATE_CHUNK_FINISH_TCP_MS), this, [guarded] {
        if (guarded)
            emit guarded->signalFinishedWork(true);
    });
}

} // namespace ZData
