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
// chunk and the confirmation at the next start-up. It sends through the
// device manager and emits its update signals.
//
// An update belongs to the link on which the instrument was identified in
// its bootloader: the erase and the chunks go only there, and a link lost or
// opened anew, or the instrument identified again, ends it before anything
// more is written.
class MDeviceFirmwareUpdate : public QObject {
    Q_OBJECT
public:
    explicit MDeviceFirmwareUpdate(MDevice* device);

    // Queues the start of an update.
    void startSilentUpdate();
    void processStartUpdate(DM::CommandQueueElem* element);
    // A firmware reply of the update server (code GET_UPDATE); true when
    // its image was taken for the running update.
    bool processServerUpdate();
    // The update's own firmware request ended without an image it took:
    // server_code is the reply's code (GET_UPDATE for an unusable image).
    void processServerFailure(int server_code);
    void sendUpdate(DM::CommandQueueElem* element);
    void sendUpdateChunk(DM::CommandQueueElem* element);
    void processUpdateReply(DM::CommandQueueElem* element, const TDeviceReply& reply);
    // Refuses (with a warning) an image whose size no real firmware has.
    bool isFirmwareImageUsable(const QByteArray& image) const;
    // Forgets the image (no binary on the server, link dropped); the image
    // of a running transfer stays until its link closes.
    void clearImage();

    // The version the update server offers; the update is confirmed against
    // it after the reconnect.
    void setOfferedVersion(const QString& text) { _offeredVersion = ZCore::TVersion(text); }
    // A link closed: ends an update that had not started writing; while
    // chunks were still unacknowledged a failure, or from the threshold on
    // an assumed success that the next start-up confirms or refutes.
    void processLinkClosed();
    // The instrument answered an identification request.
    void processIdentified();
    // The start-up after a written (or assumed written) image.
    void verifyAssumedUpdate(const TDeviceInfo& info);

    bool isTransferring() const { return _step == EStep::Transferring; }
    // From the start command until the erase request.
    bool isFetchingImage() const { return _step == EStep::FetchingImage; }
    // Percent of the chunks the device acknowledged.
    int acknowledgedPercent() const;

private:
    enum class EStep { Idle, FetchingImage, Transferring, Confirming };

    QString tag() const;
    // The instrument the update started with is still there, on the same
    // link, in its bootloader.
    bool isSameBootloader() const;
    void end(const QString& reason);
    // Ends the update while a link is open, where no link's close tells it.
    void interrupt(const QString& reason);

    MDevice* const _device;
    EStep _step = EStep::Idle;
    quint64 _linkSession = 0;
    QString _deviceId;
    QByteArray _firmwareImage;
    quint16 _chunksCount = 0;
    quint16 _chunksAcknowledged = 0;
    ZCore::TVersion _offeredVersion = ZCore::TVersion::failed();
    ZCore::TVersion _expectedVersion = ZCore::TVersion::failed();
    // The end of the transfer was not seen, only assumed from the share written.
    bool _assumed = false;
};

} // namespace ZData
