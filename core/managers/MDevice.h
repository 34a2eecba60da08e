#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceOptions.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"
#include "core/managers/MDeviceFirmwareUpdate.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/TDeviceTypeEntry.h"
#include "core/managers/dm/CommandQueueElem.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace ZData {

namespace Abstract {
class ASDeviceParams;
}

// Manager of the connected instrument. Keeps its record, sends requests over
// whichever link is open, and is the first consumer of every command that
// reaches the head of the command queue and of every reply: it carries out
// its own commands (start-up handshake, resends, disconnect, firmware
// update) and hands the others on to the update-server client and the
// active family service.
class MDevice : public QObject, public ZCore::TSingleton<MDevice>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<MDevice>;

public:
    QString tag() const override;
    // Fills the device-type table and connects the queue, the links, the
    // receiver and the update-server client.
    bool init() override;

    // The one way a request with an awaited reply reaches a link; the reply
    // arrives through the receiver and comes back through this object.
    // False when no link is open: nothing is sent and the queue's running
    // element is finished (at a later turn), as no reply will come for it.
    bool sendRequest(EDeviceCommands command, const QByteArray& payload, quint16 argument);
    // The number of the request whose reply is awaited: each new request
    // takes the next one, a resend keeps its request's. Every reply handed
    // on carries it (TDeviceReply::request), so that a service that has
    // more than one kind of request out tells them by the request answered.
    quint32 requestInHand() const { return _requestInHand; }
    // A reply did not fit the request it answers (another count than asked,
    // a reply nothing waits for): the instrument is out of step with the
    // host, and the next request waits for an exchange that brings it back.
    void resynchronize();
    // sendRequest with the header's command and argument, without payload.
    bool sendCommand(const TCommandHeader& header);
    // Writes a frame that expects no answer (keep-alive); the receiver is
    // left as it is. Nothing happens when no link is open.
    void sendRequestNoReply(EDeviceCommands command, const QByteArray& payload, quint16 argument);
    // Why the link is closed; DISCONNECT carries it as its argument.
    enum class EDisconnectCause : quint16 { USER = 0, STOPPED_ANSWERING = 1, REFUSED = 2, UPDATED = 3 };
    // Pushes DISCONNECT urgently: it runs once the element at the head of
    // the queue is done (the start-up's refusal, from inside its element).
    void sendDisconnect(EDisconnectCause cause = EDisconnectCause::USER);
    // The user's disconnect ends the link now: queued, it would wait for the
    // reply the head of the queue awaits, its resends included, minutes
    // behind a firmware block of a silent instrument.
    void disconnectByUser();
    // Sends the last request again, with a new header.
    void resendLast();

    const TDeviceInfo& deviceInfo() const { return _deviceInfo; }
    bool isAnyLinkOpen() const;
    // Changes whenever a link opens or closes: what was learnt on one link
    // says nothing of the instrument on the next.
    quint64 linkSession() const { return _linkSession; }
    // Overwrites the whole record (the device page sets the reboot flag so).
    void setDeviceInfo(const TDeviceInfo& device_info);
    // The table entry of a device type; the default entry for unknown types.
    const TDeviceTypeEntry& firmwareVersionFor(quint16 device_type) const;

    // The start-up goes on in the services after the handshake (a factory
    // calibration read, the restore of the last calibration file): each
    // such piece holds the instrument back from ready until its holder lets
    // it go. A hold with no link open, or once ready, is no hold; a link
    // opened or closed drops every hold.
    void holdReady(const QObject* holder);
    void releaseReady(const QObject* holder);
    // The start-up, with every piece held, is done on the link open now:
    // from here on the start-up replaces nothing the user sets.
    bool isDeviceReady() const;

    // Start-up handshake; run on every link opened.
    void initStartup();
    void validateStartup();
    void finishStartup();
    // "key=v1,v2" parts of an options reply, through the active preset's
    // device-parameters service.
    void parseDeviceOptions(const QVector<QStringRef>& parts);

    // Whether an update-server reply completes a running server command:
    // the one reply to the command's own request does, whatever its code
    // (success, server error, or failed for good), so the queue never waits
    // forever; a reply to another request never does.
    static bool isFinishedByServerReply(quint16 command, int reply_code, int request_code);

    // Firmware transfer: chunk size, and the sizes a real main-application
    // image has. Anything smaller (an error page decoded as an image, say) is
    // no firmware; the largest stays far below what the 16-bit chunk count
    // of the erase request could address.
    static constexpr int UPDATE_CHUNK_SIZE = 512;
    static constexpr qint64 MIN_FIRMWARE_IMAGE_SIZE = 1024;
    static constexpr qint64 MAX_FIRMWARE_IMAGE_SIZE = 8 * 1024 * 1024;
    static_assert(MAX_FIRMWARE_IMAGE_SIZE <= qint64(0xFFFF) * UPDATE_CHUNK_SIZE, "the chunk count must fit 16 bits");
    // A link lost during the transfer from this percentage of acknowledged
    // chunks on counts as a finished update; below it the update failed.
    static constexpr int UPDATE_ASSUMED_DONE_PERCENT = 95;

signals:
    void signalStartupFinished();
    // Once per link: the start-up and what it held are done (isDeviceReady).
    void signalDeviceReady();
    void signalGotDeviceParam(ZData::EDeviceOptions option);
    void signalFinishedParsingDeviceParams();
    // A command of nobody in the device manager (server commands, family
    // commands pushed without callback); its consumer finishes it.
    void signalExternalPrepareProcessData(ZData::DM::CommandQueueElem* current_process);
    // A reply to a family's request; the family service finishes the element
    // (which is null when the queue was empty).
    void signalExternalProcessDeviceReply(ZData::DM::CommandQueueElem* current_process,
                                          ZData::TDeviceReply device_reply);
    void signalFirmwareBinaryMissing();
    void signalGotActualVersion(QString actual_version);
    void signalUpdateStarted();
    void signalStartedErasingFirmware();
    void signalFinishedErasingFirmware();
    void signalUpdateProgress(int progress);
    // The update's firmware request failed or brought no usable image; the
    // instrument stays in its bootloader. reason: the server's error as text.
    void signalUpdateServerFailed(QString reason);
    // The update ended while a link stays open (the instrument identified
    // again, or no longer the one in its bootloader): no more of the image
    // is written. One ended by its link's close is told by that close.
    void signalUpdateInterrupted();
    // The start-up after a written image: whether the instrument came back
    // in its application with the version the server offered.
    void signalUpdateVerified(bool confirmed);
    // The device stopped answering: its resends ran out and the link was
    // closed (after the link's closed signal).
    void signalDeviceStoppedAnswering();

public slots:
    void slotPrepareProcessData(ZData::DM::CommandQueueElem* current_process);
    void slotProcessDeviceReply();
    void slotProcessServerReply();

private slots:
    void slotLinkOpened();
    void slotLinkClosed();
    void slotLinkLost();

private:
    MDevice();
    ~MDevice() override = default;

    void initDeviceTypes();
    // Builds, writes and awaits one frame; the request it carries becomes
    // the last request, which a resend repeats.
    bool send(EDeviceCommands command, const QByteArray& payload, quint16 argument);
    struct Request {
        EDeviceCommands command = EDeviceCommands::UNDEFINED;
        QByteArray payload;
        quint16 argument = 0;
    };
    // Sends the request, or, while the instrument may be out of step, first
    // the exchange that brings it back and the request after its answer.
    bool sendInStep(const Request& request);
    // The reply to the exchange that brought the instrument back in step:
    // the request held for it goes out now.
    void finishSynchronizing();
    // A link opened or closed: no exchange is under way.
    void endSynchronizing();
    static void finish(DM::CommandQueueElem* element);
    // Finishes the queue's running element whose request could not be sent.
    static void abandonHead();
    // Resets the record once no link is open any more.
    void forgetDevice();
    Abstract::ASDeviceParams* activeDeviceParams() const;
    void showWarning(const char* text_id) const;

    void processDeviceId(const TDeviceReply& reply);
    void processDeviceType(const TDeviceReply& reply);
    void processFirmwareVersion(const TDeviceReply& reply);
    void processOptions(const TDeviceReply& reply);
    void processStartupFinished(DM::CommandQueueElem* element);
    // Says the device ready once the handshake finished and nothing holds
    // it back; called where either became true.
    void emitReadyWhenFree();
    void resetReady();
    void processDisconnect(EDisconnectCause cause);
    // The log line of a disconnection; an unknown cause reads as the user's.
    static QString disconnectText(EDisconnectCause cause);

    QHash<quint16, TDeviceTypeEntry> _deviceTypes;
    TDeviceInfo _deviceInfo;
    TCommandHeader _lastHeader;
    QByteArray _lastPayload;
    // Whether _lastHeader holds a request at all: requests without payload
    // are resent as well.
    bool _hasLastRequest = false;
    // Whether the device answered the firmware query since the link opened:
    // the record's reset value 0.0.0 would otherwise pass for a real (and
    // too old) version when the query failed for good.
    bool _firmwareVersionAnswered = false;
    // The start-up on the link open now: whether its handshake finished,
    // and what still holds it back.
    bool _startupFinished = false;
    QSet<const QObject*> _readyHolders;
    quint64 _linkSession = 0;
    quint32 _requestInHand = 0;
    // While the instrument is brought back in step (a request answered
    // only by the device's type, replies owed before it dropped), the
    // request that waits for it.
    bool _synchronizing = false;
    Request _heldRequest;
    // The update sequence drives this object's update signals. A member,
    // not a child: the singleton outlives the application at exit.
    MDeviceFirmwareUpdate _firmwareUpdate{this};
};

} // namespace ZData
