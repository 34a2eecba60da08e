#pragma once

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
    bool isFirmwareImageUsable() const;
    // Forgets the image (no binary on the server, link dropped).
    void clearImage() { _firmwareImage.clear(); }

private:
    QString tag() const;

    MDevice* const _device;
    QByteArray _firmwareImage;
    quint16 _chunksCount = 0;
};

} // namespace ZData
