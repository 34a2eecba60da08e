#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

namespace ZData {

namespace DM {
class CommandQueueElem;
}

namespace WBQ {

class SWBQCalibration;

namespace CAL {

class WBQCalibData;

// Reads one calibration slot of the instrument into the calibration
// service: slot 0 (the factory calibration) into its factory calibration,
// any other slot into its current calibration. A read is a chain of queued
// commands: the two ranges (0xFCA0), the VCO tables in parts (0xFCA2), then
// the standards in batches of parts (0xFCA1): open, short and load of the
// S11 range and the through of the S21 range, one part of each range per
// batch. The progress lives in the target's received counters.
//
// Every read ends with exactly one signalFinishedRequestCalibData: complete,
// empty slot (after a warning box), or refused reply. A refused reply (short
// payload, a part other than the one asked for, an unexpected reply; a user
// slot whose S11 standards cannot correct a sweep, after a box) logs
// one warning, resets the target so that it is never taken for a good
// calibration, drops the read's commands still queued and emits
// signalFailedRequestCalibData right before the finish.
class WBQCalibTransfer : public QObject, public ZCore::ITaggable {
    Q_OBJECT

public:
    // Largest parts the instrument serves per request.
    static constexpr quint16 VCO_PART_ENTRIES = 2037;
    static constexpr quint16 DATA_PART_POINTS = 508;
    // Range markers: the slot holds no calibration / this channel is empty.
    static constexpr qint64 MARKER_EMPTY_SLOT = 0xDEADBEEF;
    static constexpr qint64 MARKER_EMPTY_CHANNEL = 0;

    explicit WBQCalibTransfer(SWBQCalibration* wbq_calib, QObject* parent = nullptr);
    ~WBQCalibTransfer() override;

    QString tag() const override;

    // The slot the next read takes; 0 is the factory calibration. A read
    // keeps the slot it started with.
    quint16 getPreset() const { return _preset; }
    void setPreset(quint16 preset);
    bool isReading() const { return _reading; }

    // Starts reading slot getPreset(). A read still running is dropped.
    void initRequestCalibData();
    // Selects slot 0 and starts reading it.
    void initRequestFactoryCalibData();
    // The link is gone: a running read ends here, its commands dropped,
    // with signalCutTransfer. What it had taken goes with the calibrations
    // the service resets at the close.
    void cutByLostLink();

signals:
    // A read starts (the service resets its current calibration here).
    void signalInitRequestCalibData();
    // Replies accepted so far and replies the read needs in all; known once
    // the ranges have arrived.
    void signalProgressRequestCalibData(int done, int total);
    // The read was refused; signalFinishedRequestCalibData follows.
    void signalFailedRequestCalibData(quint16 slot, const QString& reason);
    void signalFinishedRequestCalibData();
    // A read of the slot was cut by a lost link (write is always false
    // here); no finished signal follows.
    void signalCutTransfer(quint16 slot, bool write);

public slots:
    // Every reply handed to the family services; finishes its queue element.
    void slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply);
    void slotProcessCalibRange(ZData::TDeviceReply device_reply);
    void slotProcessCalibVCO(ZData::TDeviceReply device_reply);
    void slotProcessCalibData(ZData::TDeviceReply device_reply);

private:
    // The request the running read waits for.
    struct TAwaited {
        bool active = false;
        quint16 command = 0;
        qint32 start = 0;
        qint32 count = 0;
        qint32 standard = -1;
    };
    // One channel's grid in the range reply, or a marker of an empty slot
    // or channel.
    struct TRangeRecord {
        qint64 marker = 0;
        qint64 start = 0;
        qint64 stop = 0;
        qint64 points = 0;
    };

    WBQCalibData* target() const;
    WBQCalibData* factory() const;

    void tryRequestCalibVCOPart();
    void requestCalibVCOPart(const ZData::TCommandHeader& header);
    void requestMissingCalibData();
    void requestCalibDataPart(quint16 channel);
    void sendCalibDataPart(const ZData::TCommandHeader& header, qint16 start, qint16 count, qint16 standard);
    void expect(quint16 command, qint32 start, qint32 count, qint32 standard);

    // Whether a reply of this command is the one awaited; a reply that the
    // running read did not ask for ends it.
    bool acceptReply(const ZData::TDeviceReply& reply, quint16 command);
    void addProgress();
    bool rangeRecordsUsable(const std::array<TRangeRecord, 2>& records);
    // Sets the target's grid of the channel (0: S11, 1: S21) from its record.
    void takeRangeRecord(WBQCalibData& t, quint16 channel, const TRangeRecord& record);
    // True for the factory slot, no S11 grid, or open, short and load that
    // can correct a sweep; otherwise the read fails here, after a box.
    bool userSlotStandardsUsable(const WBQCalibData& t);
    void finishRead();
    void failRead(const QString& reason);

    SWBQCalibration* _wbq_calib = nullptr;
    QMetaObject::Connection _reply_connection;
    quint16 _preset = 0;

    // The running read.
    bool _reading = false;
    quint16 _slot = 0;
    // Tells queued commands of an earlier read from those of the running one.
    quint32 _read_id = 0;
    TAwaited _awaited;
    int _batch_left = 0;
    int _done = 0;
    int _total = 0;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
