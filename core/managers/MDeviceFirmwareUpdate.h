#pragma once

#include "core/common/TVersion.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"

#include <QByteArray>
#include <QObject>

namespace ZData {

class MDevice;

namespace DM {
class CommandQueueElem;
}

// The firmware-update sequence of the device manager: from the start
// command in bootloader mode, through the image fetched from the update
// server, the erase request and the chunks, to the disconnect after the last
// chunk. It sends through the device manager and emits its update signals.
class MDeviceFirmwareUpdate : public QObject {
    Q_OBJECT
public:
    explicit MDeviceFirmwareUpdate(MDevice* device);

    // Queues the start of an update.
    void startSilentUpdate();
    void processStartUpdate(DM::CommandQueueElem* element);
    // A firmware reply of the update server (code GET_UPDATE).
    void processServerUpdate();
    void sendUpdate(DM::CommandQueueElem* element);
    void sendUpdateChunk(DM::CommandQueueElem* element);
    void processUpdateReply(DM::CommandQueueElem* element, const TDeviceReply& reply);
    // Refuses (with a warning) an image that cannot be written.
    bool isFirmwareImageUsable(const QByteArray& image) const;
    // Forgets the image (no binary on the server, link dropped); the image
    // of a running transfer stays until its link closes.
    void clearImage();

    // The version the update server offers; an update whose end was only
    // assumed is checked against it after the reconnect.
    void setOfferedVersion(const QString& text) { _offeredVersion = ZCore::TVersion(text); }
    // A link closed while chunks were still unacknowledged: a failure, or
    // from the threshold on an assumed success that the next start-up
    // confirms or refutes.
    void processLinkClosed();
    // The start-up after an assumed success.
    void verifyAssumedUpdate(const TDeviceInfo& info);

    bool isTransferring() const { return _transferring; }
    // Percent of the chunks the device acknowledged.
    int acknowledgedPercent() const;

private:
    QString tag() const;

    MDevice* const _device;
    QByteArray _firmwareImage;
    quint16 _chunksCount = 0;
    quint16 _chunksAcknowledged = 0;
    // From the erase request until the last chunk is acknowledged.
    bool _transferring = false;
    ZCore::TVersion _offeredVersion = ZCore::TVersion::failed();
    // Set when the success of an interrupted update was assumed.
    bool _verifyPending = false;
    QString _verifyDeviceId;
    ZCore::TVersion _expectedVersion = ZCore::TVersion::failed();
};

} // namespace ZData
