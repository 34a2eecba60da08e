#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>

namespace ZData {

namespace DM {
class CommandQueueElem;
}

namespace JNX {
namespace CAL {

class IJNXCalibTransferHost;
class JNXCalibData;

// Moves one-port calibrations between the service and the instrument's
// numbered slots (0 is the factory calibration), through the command queue:
// - read: range (0xFCA0), VCO tables in parts of 501 (0xFCA2), points in
//   parts of 40 (0xFCA1), then the same VCO tables sent back as the active
//   VCO (0xFCB3), then signalFinishedRequestCalibData;
// - write: range (0xFCB0), VCO tables in parts of 1002 (two 0xFCB2 each),
//   points in parts of 124 (three 0xFCB1 each: open, short, load), then
//   signalFinishedSendCalibData.
// Slot 0 reads into the factory calibration, other slots into the current
// one; only user slots are written.
//
// Every reply is checked against the part asked for before a value is
// stored. A refused reply (short, another part, a range of 1 or more than
// 1000 points) logs a warning, resets what the read had taken, drops the
// transfer's queued commands and ends the transfer with its finished
// signal, so nobody is left waiting. A read of a slot whose standards
// cannot correct a sweep (one cut while it was written keeps its range and
// VCO tables with zero points) is refused the same way, with a warning box.
// A refused read of a user slot emits signalFailedRequestCalibData first.
// Starting a transfer while one runs drops the running one; a lost link
// ends it with signalCutTransfer instead of its finished signal.
class JNXCalibTransfer : public QObject, public ZCore::ITaggable {
    Q_OBJECT

public:
    static constexpr quint16 READ_VCO_PART = 501;
    static constexpr quint16 READ_DATA_PART = 40;
    static constexpr quint16 WRITE_VCO_PART = 1002;
    static constexpr quint16 WRITE_DATA_PART = 124;

    explicit JNXCalibTransfer(IJNXCalibTransferHost* jnx_calib, QObject* parent = nullptr);
    ~JNXCalibTransfer() override;

    QString tag() const override;

    quint16 getPreset() const { return _preset; }
    void setPreset(quint16 preset);
    bool isTransferring() const { return _op != EOp::NONE; }

    void initRequestCalibData();
    void initRequestFactoryCalibData();
    // Refused (logged, no signal) for slot 0 or a calibration that is not FULL.
    void initSendCalibData();
    // Sends the target's VCO tables as the active VCO; ends with
    // signalFinishedRequestCalibData.
    void initSendCalibActiveVCO();
    // The link is gone: a running transfer ends here, its commands dropped,
    // with signalCutTransfer. What a read had taken goes with the
    // calibrations the service resets at the close.
    void cutByLostLink();

signals:
    void signalInitRequestCalibData();
    void signalFinishedRequestCalibData();
    void signalInitSendCalibData();
    void signalFinishedSendCalibData();
    // A read of a user slot was refused; signalFinishedRequestCalibData
    // follows.
    void signalFailedRequestCalibData(quint16 slot, const QString& reason);
    // A read (write false) or write of the slot was cut by a lost link; no
    // finished signal follows. A cut write leaves the slot half written.
    void signalCutTransfer(quint16 slot, bool write);

public slots:
    // Handles the replies of the seven slot commands and finishes their
    // queue element; other replies are left to other services.
    void slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply);

private:
    enum class EOp { NONE, READ, WRITE, ACTIVE_VCO };

    struct TAwaited {
        bool active = false;
        quint16 command = 0;
        qint32 start = -1; // -1: a reply without part
        qint32 count = -1;
    };

    JNXCalibData* target() const;
    // A new transfer: commands of an earlier one still queued are dropped.
    void begin(EOp op);
    // Pushes a command of the running transfer; the builder runs when the
    // queue sends it and gives the payload.
    void push(quint16 command, std::function<QByteArray()> build);
    void expect(quint16 command, qint32 start, qint32 count);

    void processRange(const TDeviceReply& reply);
    void processVCO(const TDeviceReply& reply);
    void processData(const TDeviceReply& reply);
    // True when a part reply answers the part asked for (matches) and holds
    // its entries after the head; else the transfer fails, naming what.
    bool isAwaitedPart(const TDeviceReply& reply, const QString& what, bool matches, const QString& start,
                       const QString& count, int head_size, int entry_size);
    void processAck(quint16 command);

    void tryRequestCalibVCOPart();
    void requestCalibDataPart();
    void sendCalibVCOPart(bool active);
    void sendCalibDataPart();
    void finishRequestingCalibData();
    void finishSendingCalibData();
    void fail(const QString& reason);
    void end();

    IJNXCalibTransferHost* _jnx_calib = nullptr;
    QMetaObject::Connection _reply_connection;
    quint16 _preset = 0;

    EOp _op = EOp::NONE;
    quint16 _slot = 0;
    quint32 _transfer_id = 0;
    TAwaited _awaited;
    int _acks_left = 0;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
