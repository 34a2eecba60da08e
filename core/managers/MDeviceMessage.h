#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"
#include "core/managers/TDeviceReply.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QVector>

namespace ZData {

// Receiver of device frames and host of the frame writer. The device manager
// arms it for every request; the links feed it whatever bytes arrive. Every
// outcome, good or bad, ends in signalGotReply: a failure as a synthesised
// O_RESEND_PACKET_FROM_DEVICE (argument = the failed state), or DISCONNECT
// on the third failure in a row.
class MDeviceMessage : public QObject, public ZCore::TSingleton<MDeviceMessage>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<MDeviceMessage>;

public:
    // A state to enter; timeouts[0] is the reply time-out (ms) used by
    // RECEIVE_REPLY and RECEIVE_BUSY.
    struct StateRequest {
        DMM::EStates state = DMM::EStates::FREE;
        QVector<int> timeouts = {10000};
    };

    QString tag() const override;
    bool init() override;

    // Bytes from a link, in whatever pieces they came.
    void receive(const QByteArray& bytes);
    // One step of the state machine.
    void processState(const StateRequest& request);
    // processState with the default time-out list.
    void setState(DMM::EStates state);
    // Forgets the frame in progress and the awaited command, stops the
    // reply timer and enters FREE.
    void reset();

    // While set, a whole frame that carries another command than the awaited
    // one is a reply the instrument still owed to an earlier request: it is
    // dropped and the reception goes on, so that the awaited reply is the
    // first one in step again. While set or out of step, bytes that begin no
    // frame (the rest of such a reply whose head went with an earlier
    // reception, cut anywhere) are dropped too, and a start byte whose header
    // fails its checksum is taken for one of them: none counts as a failure.
    void setDropsForeignReplies(bool drop) { _dropsForeignReplies = drop; }
    // The instrument may have more to say than the host asked for: a reply
    // was given up on after its time-out or a frame for another request came
    // (the reply given up on may still come), or bytes came that nothing
    // waited for (outside a reception, or a frame begun behind a complete
    // reply). A link's start clears it (reset), and so does
    // an exchange that brought host and instrument back in step.
    bool isOutOfStep() const { return _outOfStep; }
    void markOutOfStep();
    void clearOutOfStep() { _outOfStep = false; }

    DMM::EStates state() const { return _state.state; }
    // The last received or synthesised reply; valid after signalGotReply.
    const TDeviceReply& reply() const { return _reply; }
    quint16 awaitedCommand() const { return _awaitedCommand; }

    // Reply time-out of a request, in ms.
    static int replyTimeoutFor(EDeviceCommands command);

    // Frame writer and checks.
    static quint32 crc32(const char* begin, const char* end);
    // Finalizes the header in place (frame index, checksum), writes
    // 0xAA, header, payload and CRC-32 into frame, and returns the frame
    // length. With await_reply the header's command becomes the command the
    // next reply must carry.
    quint16 buildFrame(TCommandHeader& header, const QByteArray& payload, QByteArray& frame, bool await_reply);
    // Reads the header from bytes that begin with the start byte; false
    // when fewer than 13 bytes were given.
    static bool readHeader(const QByteArray& bytes, TCommandHeader& header);
    // CRC-32 over the header (wire order) and the first length() payload
    // bytes against the little-endian crc_bytes (0 unless exactly 4 bytes).
    static bool checkFrameCrc(const TCommandHeader& header, const QByteArray& payload, const QByteArray& crc_bytes);

signals:
    void signalGotReply();

public slots:
    void slotTimerReply();
    // A closed link answers nothing more: the awaited reply will not come.
    void slotLinkClosed();

private:
    MDeviceMessage();
    ~MDeviceMessage() override = default;

    void failWith(const StateRequest& request);
    // Drops the whole frame just received and receives on from the bytes
    // after it.
    void skipForeignReply();
    // Drops the bytes ahead of the first start byte that may begin a frame:
    // one whose header checks, or is not whole yet.
    void dropWhatBeginsNoFrame();
    bool isReceivingState(DMM::EStates state) const;

    StateRequest _state;
    QByteArray _rxBuffer;
    quint16 _awaitedCommand = 0xFFFF;
    TDeviceReply _reply;
    QByteArray _rxCrc;
    QTimer _replyTimer;
    qint16 _retryCount = -1;
    // End of the frame being cut, in _rxBuffer.
    int _frameEnd = 0;
    bool _dropsForeignReplies = false;
    bool _outOfStep = false;
    const QVector<DMM::EStates> _receivingStates;
};

} // namespace ZData
