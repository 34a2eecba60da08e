/*
 * Reads a calibration slot as a chain of requests and replies: a handler checks a reply, stores it
 * in the target calibration and pushes the request that follows, so nothing here blocks. The range
 * reply sets the grids, tryRequestCalibVCOPart and slotProcessCalibVCO then alternate until the
 * tables are complete, and requestMissingCalibData and slotProcessCalibData do the same for the
 * standards. The handlers compare each reply with _awaited, which is filled just before the
 * request is sent. Commands wait in the shared queue and may outlive their read, so each carries
 * the _read_id it was pushed under and sends nothing once that number has moved on.
 */
#include "WBQCalibTransfer.h"

#include "core/common/EDeviceCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/managers/MDevice.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/abstract/cal/OnePortStandardsCheck.h"

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QIODevice>
#include <array>
#include <cmath>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

// Plain quint16 constants, because the reply header gives its command as a number and the switch
// in slotProcessDeviceReply needs constant case labels.
constexpr quint16 CMD_RANGE = quint16(EDeviceCommands::F_READ_CALIB_RANGE);
constexpr quint16 CMD_DATA = quint16(EDeviceCommands::F_READ_CALIB_DATA);
constexpr quint16 CMD_VCO = quint16(EDeviceCommands::F_READ_CALIB_VCO);

// Marker, start, stop and points of the S11 range, then of the S21 range.
constexpr int RANGE_RECORD_SIZE = 4 * 8;
// Two records of four 64-bit fields: 2 * 32 = 64 bytes.
constexpr int RANGE_REPLY_SIZE = 2 * RANGE_RECORD_SIZE;
// The head is start and count as qint16. A full part of 2037 entries thus makes a reply of 4 + 2 *
// 2037 = 4078 bytes.
constexpr int VCO_HEAD_SIZE = 2 * 2;
constexpr int VCO_ENTRY_SIZE = 2;
// Here start and count come back as 32-bit floats, although the request sends them as qint16. A
// point is 8 bytes, so a full part of 508 points makes 8 + 8 * 508 = 4072 bytes.
constexpr int DATA_HEAD_SIZE = 2 * 4;
constexpr int DATA_POINT_SIZE = 2 * 4;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString commandText(quint16 command)
{
    return ZCore::EnumPrinter<EDeviceCommands>::toString(EDeviceCommands(command));
}

QString typeText(EWBQCalibrationType type)
{
    return ZCore::EnumPrinter<EWBQCalibrationType>::toString(type);
}

// QDataStream defaults to big endian and to 8-byte floating point, even for float. Both settings
// are needed before the first read or write, or the fields would be swapped and each float would
// consume twice its bytes.
QDataStream& littleEndian(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

// Rounds up, so a started part counts as a whole one: with parts of 508, 1001 points give (1001 +
// 507) / 508 = 2 and 1017 points give 3. Nothing left, or a negative rest, gives 0.
int partsOf(int left, int part_size)
{
    return left <= 0 ? 0 : (left + part_size - 1) / part_size;
}

// Finishes the queue's running element from the event loop. Used for the
// commands of a dropped read: they reach the head but send nothing.
void finishHeadLater()
{
    DM::CommandQueue* queue = DM::CommandQueue::instance();
    if (queue->isEmpty())
        return;
    // The element is taken now, while it is still the head. It is also the context object of the
    // queued call, so Qt drops the call if the element is destroyed first.
    DM::CommandQueueElem* head = queue->head();
    QMetaObject::invokeMethod(
        head, [head] { emit head->signalFinishedWork(true); }, Qt::QueuedConnection);
}

} // namespace

WBQCalibTransfer::WBQCalibTransfer(SWBQCalibration* wbq_calib, QObject* parent)
    : QObject(parent)
    , _wbq_calib(wbq_calib)
{
    Z_ASSERT_PTR(_wbq_calib);
    // The connection is kept so that the destructor can cut it before the members go; QObject's
    // own disconnect would come only after that.
    _reply_connection = connect(MDevice::instance(), &MDevice::signalExternalProcessDeviceReply, this,
                                &WBQCalibTransfer::slotProcessDeviceReply);
}

WBQCalibTransfer::~WBQCalibTransfer()
{
    disconnect(_reply_connection);
}

QString WBQCalibTransfer::tag() const
{
    static const QString the_tag = QStringLiteral("WBQCalibTransfer");
    return the_tag;
}

void WBQCalibTransfer::setPreset(quint16 preset)
{
    _preset = preset;
}

// Goes by _slot, not _preset: a preset changed in the middle of a read does not send the remaining
// replies into the other calibration. Null without a service, so the callers check it.
WBQCalibData* WBQCalibTransfer::target() const
{
    if (_wbq_calib == nullptr)
        return nullptr;
    return _slot == 0 ? _wbq_calib->getFactoryCalibData() : _wbq_calib->getCalibData();
}

WBQCalibData* WBQCalibTransfer::factory() const
{
    return _wbq_calib ? _wbq_calib->getFactoryCalibData() : nullptr;
}

// ---------------------------------------------------------------- starting

void WBQCalibTransfer::initRequestCalibData()
{
    qInfo().noquote() << tag()
                      << QStringLiteral(">> [TRACE] initRequestCalibData called at %1 for preset: %2")
                             .arg(nowMs())
                             .arg(_preset);
    if (_reading)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> dropped the read of calib slot %1 to read slot %2")
                                    .arg(_slot)
                                    .arg(_preset);
    if (_wbq_calib && _wbq_calib->getCalibData())
        _wbq_calib->getCalibData()->clearLoadedFrom();

    // Commands of an earlier read still in the queue are dropped by this.
    ++_read_id;
    // The whole state of the read is set before the signal below, so a listener already finds
    // isReading() true and the slot fixed.
    _reading = true;
    _slot = _preset;
    _awaited = TAwaited();
    _batch_left = 0;
    _done = 0;
    _total = 0;

    // Must come before any reply is stored: the service resets its current calibration on this
    // signal, and that would wipe data already taken.
    emit signalInitRequestCalibData();

    // The queue may run the callback after this object is gone or after another read has begun.
    // The guarded pointer covers the first case, the copied read number the second.
    const QPointer<WBQCalibTransfer> self(this);
    const quint32 read_id = _read_id;
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands::F_READ_CALIB_RANGE,
        [self, read_id](const TCommandHeader& header) {
            if (!self || self->_read_id != read_id) {
                finishHeadLater();
                return;
            }
            // Set when the command reaches the head of the queue, and before sending, so that the
            // reply finds it. A range request has no part and no standard, hence 0, 0 and -1.
            self->expect(header.command(), 0, 0, -1);
            if (!MDevice::instance()->sendCommand(header))
                self->failRead(QStringLiteral("no link is open"));
        },
        _slot, false);

    qInfo().noquote() << tag() << QStringLiteral(">> [TRACE] initRequestCalibData finished at %1").arg(nowMs());
}

void WBQCalibTransfer::initRequestFactoryCalibData()
{
    qDebug().noquote() << tag() << ">> requesting the factory calibration..";
    // The selection stays: getPreset() returns 0 after this call, and a later initRequestCalibData
    // reads the factory slot again unless setPreset is called in between.
    setPreset(0);
    initRequestCalibData();
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] initRequestFactoryCalibData finished at %1").arg(nowMs());
}

// Replaces the previous expectation, so one request at a time can be awaited. A standard of -1
// stands for requests that name none.
void WBQCalibTransfer::expect(quint16 command, qint32 start, qint32 count, qint32 standard)
{
    _awaited.active = true;
    _awaited.command = command;
    _awaited.start = start;
    _awaited.count = count;
    _awaited.standard = standard;
}

// ---------------------------------------------------------------- replies

void WBQCalibTransfer::slotProcessDeviceReply(DM::CommandQueueElem* current_process, TDeviceReply device_reply)
{
    switch (device_reply.header.command()) {
    case CMD_RANGE:
        slotProcessCalibRange(device_reply);
        break;
    case CMD_DATA:
        slotProcessCalibData(device_reply);
        break;
    case CMD_VCO:
        slotProcessCalibVCO(device_reply);
        break;
    default:
        break;
    }

    // Done for replies of other commands and for refused ones too, since the queue element has had
    // its answer either way. The call is queued, so it runs after the handler above has pushed the
    // commands that follow.
    if (current_process != nullptr) {
        QMetaObject::invokeMethod(
            current_process, [current_process] { emit current_process->signalFinishedWork(true); },
            Qt::QueuedConnection);
    }
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] slotProcessDeviceReply finished at %1").arg(nowMs());
}

bool WBQCalibTransfer::acceptReply(const TDeviceReply& reply, quint16 command)
{
    // Without a running read, for example after cutByLostLink, a reply is only logged. It must not
    // reach failRead, which would reset a calibration that may be complete.
    if (!_reading) {
        qWarning().noquote() << tag() << ">> ignored " + commandText(command) + " reply: no calib read in progress";
        return false;
    }
    if (!_awaited.active || _awaited.command != command) {
        failRead(QStringLiteral("unexpected %1 reply (%2 bytes) while waiting for %3")
                     .arg(commandText(command))
                     .arg(reply.data.size())
                     .arg(_awaited.active ? commandText(_awaited.command) : QStringLiteral("no reply")));
        return false;
    }
    // One request accepts one reply: a second reply to the same request finds nothing awaited and
    // ends the read.
    _awaited.active = false;
    return true;
}

void WBQCalibTransfer::slotProcessCalibRange(TDeviceReply device_reply)
{
    if (!acceptReply(device_reply, CMD_RANGE))
        return;
    WBQCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        failRead(QStringLiteral("no calibration to read into"));
        return;
    }
    // A lower bound only: bytes beyond the two records are not looked at.
    if (device_reply.data.size() < RANGE_REPLY_SIZE) {
        failRead(QStringLiteral("calib range reply of %1 bytes, %2 expected")
                     .arg(device_reply.data.size())
                     .arg(RANGE_REPLY_SIZE));
        return;
    }

    std::array<TRangeRecord, 2> records;
    QDataStream stream(device_reply.data);
    littleEndian(stream);
    for (TRangeRecord& record : records)
        stream >> record.marker >> record.start >> record.stop >> record.points;

    t->setBandwidthIdx(_wbq_calib->getBandwidthIdx());

    // The check has already ended the read, through finishRead or failRead, so nothing more may be
    // signalled here.
    if (!rangeRecordsUsable(records))
        return;

    // Counters and type left by an earlier read of the same target (the
    // factory calibration is not reset between connections) would end this
    // read before it has fetched anything.
    t->resetReceived();
    t->getVCO().resetReceived();
    // Sets the type anew; takeRangeRecord then adds to it for each channel the slot holds. Setting
    // it after the loop would lose those additions.
    t->setCalibrationType(EWBQCalibrationType::FACTORY);
    for (quint16 channel = 0; channel < 2; ++channel)
        takeRangeRecord(*t, channel, records[channel]);

    if (_slot != 0)
        t->setLoadedSlot(_slot);

    const WBQCalibRange* s11 = t->getRange(WBQCalibData::RANGE_S11);
    const WBQCalibRange* s21 = t->getRange(WBQCalibData::RANGE_S21);
    // Worked out after the records are taken, because they set the points and mark taken-over
    // channels as received. The leading 1 is the range reply itself. With 1001 points in both
    // ranges and none received, the standards need 3 * 2 + 2 = 8 replies; a taken-over channel
    // adds 0.
    _total = 1 + partsOf(WBQCalibVCO::POINTS_CAPACITY - t->getVCO().getReceived(), VCO_PART_ENTRIES)
             + 3 * partsOf(s11->getPoints() - s11->getReceived(), DATA_PART_POINTS)
             + partsOf(s21->getPoints() - s21->getReceived(), DATA_PART_POINTS);
    addProgress();
    tryRequestCalibVCOPart();
}

// Checked as a whole before anything is taken: an empty slot leaves the
// target as it was, and a present channel with a negative frequency or count
// is no grid. False when the read ended here.
bool WBQCalibTransfer::rangeRecordsUsable(const std::array<TRangeRecord, 2>& records)
{
    for (const TRangeRecord& record : records) {
        if (record.marker == MARKER_EMPTY_SLOT) {
            // The box's fallback is the factory calibration itself: for
            // slot 0 the service tells what the sweep goes on with.
            if (_slot == 0)
                qWarning().noquote() << tag() << ">> the factory calibration slot is empty";
            else
                ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ")
                                                        + qtTrId("ql_err_device_empty_calib_slot").arg(_slot));
            // An empty slot is a regular end, not a failure: failRead would reset the target and
            // report a refusal.
            finishRead();
            return false;
        }
        // The grid of an empty channel is not checked, since takeRangeRecord does not use its
        // numbers.
        if (record.marker != MARKER_EMPTY_CHANNEL && (record.start < 0 || record.stop < 0 || record.points < 0)) {
            failRead(QStringLiteral("calib range refused: start = %1, stop = %2, points = %3")
                         .arg(record.start)
                         .arg(record.stop)
                         .arg(record.points));
            return false;
        }
    }
    return true;
}

void WBQCalibTransfer::takeRangeRecord(WBQCalibData& t, quint16 channel, const TRangeRecord& record)
{
    // The order of the records in the reply decides the channel: the first is S11 with open, short
    // and load, the second S21 with the through.
    const EWBQCalibrationType type = channel == 0 ? EWBQCalibrationType::BASIC : EWBQCalibrationType::THROUGH;
    WBQCalibRange* range = t.getRange(channel);
    if (record.marker == MARKER_EMPTY_CHANNEL) {
        qWarning().noquote() << tag()
                             << ">> detected empty channel: " + typeText(type)
                                    + ". It'll be replaced from the factory calib";
        // When slot 0 is read, the target is the factory calibration itself, and there is nothing
        // else to copy from.
        WBQCalibData* f = factory();
        if (f != nullptr && f != &t)
            t.copyStandardsFrom(*f, type);
        else
            range->clear(); // the factory slot itself has no such channel
        // Taken over, not read from this slot.
        range->setReceived(range->getPoints());
        return;
    }

    // The casts keep the values because rangeRecordsUsable has refused negative ones.
    quint64 start = quint64(record.start);
    quint64 stop = quint64(record.stop);
    quint64 points = quint64(record.points);
    if (points > maxScanPoints) {
        // The first points of the instrument's grid are read: the grid keeps
        // its step and ends at the last point taken.
        const quint64 step = stop > start ? (stop - start) / (points - 1) : 0;
        const quint64 new_stop = start + step * (maxScanPoints - 1);
        qWarning().noquote() << tag()
                             << QStringLiteral(">> calib range of %1 points clamped to %2 (%3 .. %4 Hz, was .. %5 Hz)")
                                    .arg(points)
                                    .arg(maxScanPoints)
                                    .arg(start)
                                    .arg(new_stop)
                                    .arg(stop);
        points = maxScanPoints;
        stop = new_stop;
    }
    t.addCalibrationType(type);
    qInfo().noquote() << tag()
                      << QStringLiteral(">> got calib range for: %1, start = %2, stop = %3, points = %4")
                             .arg(typeText(type))
                             .arg(start)
                             .arg(stop)
                             .arg(points);
    // Must follow the clamp: the count arrives as a 64-bit number and is narrowed to quint16 here.
    range->setRange(start, stop, quint16(points));
}

void WBQCalibTransfer::slotProcessCalibVCO(TDeviceReply device_reply)
{
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] slotProcessCalibVCO called at %1").arg(nowMs());
    if (!acceptReply(device_reply, CMD_VCO))
        return;
    WBQCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        failRead(QStringLiteral("no calibration to read into"));
        return;
    }
    if (device_reply.data.size() < VCO_HEAD_SIZE) {
        failRead(QStringLiteral("calib VCO reply of %1 bytes").arg(device_reply.data.size()));
        return;
    }
    QDataStream stream(device_reply.data);
    littleEndian(stream);
    qint16 start = 0;
    qint16 count = 0;
    stream >> start >> count;
    // Both must equal the request exactly. From here on count is the number asked for, so the size
    // worked out from it below can be relied on.
    if (start != _awaited.start || count != _awaited.count) {
        failRead(QStringLiteral("calib VCO part %1 + %2 does not match the request %3 + %4")
                     .arg(start)
                     .arg(count)
                     .arg(_awaited.start)
                     .arg(_awaited.count));
        return;
    }
    const int needed = VCO_HEAD_SIZE + VCO_ENTRY_SIZE * count;
    if (device_reply.data.size() < needed) {
        failRead(QStringLiteral("calib VCO reply of %1 bytes, %2 expected").arg(device_reply.data.size()).arg(needed));
        return;
    }
    // The stream already stands behind the head, at the first entry.
    t->getVCO().parsePart(stream, start, count);
    addProgress();
    // Closes the loop: asks for another part, or goes on to the standards once the tables are
    // complete.
    tryRequestCalibVCOPart();
}

void WBQCalibTransfer::slotProcessCalibData(TDeviceReply device_reply)
{
    if (!acceptReply(device_reply, CMD_DATA))
        return;
    WBQCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        failRead(QStringLiteral("no calibration to read into"));
        return;
    }
    if (device_reply.data.size() < DATA_HEAD_SIZE) {
        failRead(QStringLiteral("calib data reply of %1 bytes").arg(device_reply.data.size()));
        return;
    }
    QDataStream stream(device_reply.data);
    littleEndian(stream);
    float start_value = 0.0f;
    float count_value = 0.0f;
    stream >> start_value >> count_value;
    // The reply names its standard in the low byte of the header argument; the payload head holds
    // only start and count.
    const int standard = device_reply.header.argument() & 0xFF;
    // Compared as truncated whole numbers; anything else (NaN included)
    // cannot be the part asked for.
    const auto matches = [](float value, qint32 expected) {
        return std::isfinite(value) && std::trunc(value) == float(expected);
    };
    if (!matches(start_value, _awaited.start) || !matches(count_value, _awaited.count)
        || standard != _awaited.standard) {
        failRead(QStringLiteral("calib data part %1 + %2 of standard %3 does not match the request %4 + %5 of "
                                "standard %6")
                     .arg(double(start_value))
                     .arg(double(count_value))
                     .arg(standard)
                     .arg(_awaited.start)
                     .arg(_awaited.count)
                     .arg(_awaited.standard));
        return;
    }
    // From here the integers of the request are used, not the floats of the reply, which may carry
    // a fraction.
    const int start = _awaited.start;
    const int count = _awaited.count;
    const int needed = DATA_HEAD_SIZE + DATA_POINT_SIZE * count;
    if (device_reply.data.size() < needed) {
        failRead(QStringLiteral("calib data reply of %1 bytes, %2 expected").arg(device_reply.data.size()).arg(needed));
        return;
    }
    t->parseDevicePart(stream, start, count, standard);
    addProgress();
    // The batch ends with its last reply, however many requests it had.
    if (--_batch_left <= 0)
        requestMissingCalibData();
}

// ---------------------------------------------------------------- requests

void WBQCalibTransfer::tryRequestCalibVCOPart()
{
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] tryRequestCalibVCOPart called at %1").arg(nowMs());
    WBQCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        failRead(QStringLiteral("no calibration to read into"));
        return;
    }
    // Also the way out of the VCO stage: tables that are already complete cost no request.
    if (t->getVCO().isComplete()) {
        requestMissingCalibData();
        return;
    }
    const QPointer<WBQCalibTransfer> self(this);
    const quint32 read_id = _read_id;
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands::F_READ_CALIB_VCO,
        [self, read_id](const TCommandHeader& header) {
            if (!self || self->_read_id != read_id) {
                finishHeadLater();
                return;
            }
            // The bounds of the part are worked out only when the command is sent. That works
            // because a single VCO command is queued at a time.
            self->requestCalibVCOPart(header);
        },
        _slot, false);
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] tryRequestCalibVCOPart finished at %1").arg(nowMs());
}

void WBQCalibTransfer::requestCalibVCOPart(const TCommandHeader& header)
{
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] requestCalibVCOPart called at %1").arg(nowMs());
    WBQCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        failRead(QStringLiteral("no calibration to read into"));
        // Nothing was sent, so no reply will come to finish this queue element; without this call
        // it would stay at the head.
        finishHeadLater();
        return;
    }
    quint16 from = 0;
    // Returns the number of entries to ask for and writes the first index into from.
    const quint16 count = t->getVCO().partBounds(VCO_PART_ENTRIES, from);
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    littleEndian(stream);
    // Start, then count, two bytes each: 0 and 2037 go out as 00 00 F5 07.
    stream << qint16(from) << qint16(count);
    expect(header.command(), from, count, -1);
    if (!MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, header.argument()))
        failRead(QStringLiteral("no link is open"));
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] requestCalibVCOPart finished at %1").arg(nowMs());
}

void WBQCalibTransfer::requestMissingCalibData()
{
    WBQCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        failRead(QStringLiteral("no calibration to read into"));
        return;
    }
    // Counted anew for each batch; requestCalibDataPart raises it by one per command pushed.
    _batch_left = 0;
    int complete = 0;
    for (quint16 channel : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
        if (t->getRange(channel)->isComplete())
            ++complete;
        else
            requestCalibDataPart(channel);
    }
    // With both ranges complete nothing was pushed above, so the read has to end here. If the
    // standards are unusable, the check has already ended it through failRead.
    if (complete == 2 && userSlotStandardsUsable(*t))
        finishRead();
}

// A user slot whose writing was cut, or whose S11 standards read as one
// value, would correct every sweep into nothing: the read fails, and the
// factory calibration stays in use.
bool WBQCalibTransfer::userSlotStandardsUsable(const WBQCalibData& t)
{
    const quint16 points = t.getRange(WBQCalibData::RANGE_S11)->getPoints();
    // The factory slot and a slot without S11 points pass unchecked; usable is asked only when
    // neither holds.
    if (_slot == 0 || points == 0
        || ZData::Abstract::CAL::OnePortStandardsCheck::usable(t.getOpen(), t.getShort(), t.getLoad(), points))
        return true;
    ZCore::UtilityModules::Dialogs::warningNonModal(
        tag() + QStringLiteral(" >> ") + qtTrId("ql_err_device_unusable_calib_slot").arg(_slot));
    failRead(QStringLiteral("the slot's standards cannot correct a sweep (non-finite, or open equal to short)"));
    return false;
}

void WBQCalibTransfer::requestCalibDataPart(quint16 channel)
{
    WBQCalibData* t = target();
    // The bounds are fixed here and copied into the commands, unlike for the VCO parts: all
    // standards of a batch must cover the same points, although replies are stored between their
    // sends.
    quint16 from = 0;
    const quint16 count = t->partBounds(channel, DATA_PART_POINTS, from);
    // An initializer_list does not own its elements. As named locals the two lists keep their
    // arrays alive until the loop below is done.
    const std::initializer_list<qint16> s11_standards{WBQCalibData::ARRAY_OPEN, WBQCalibData::ARRAY_SHORT,
                                                      WBQCalibData::ARRAY_LOAD};
    const std::initializer_list<qint16> s21_standards{WBQCalibData::ARRAY_THROUGH};
    const QPointer<WBQCalibTransfer> self(this);
    const quint32 read_id = _read_id;
    for (qint16 standard : channel == WBQCalibData::RANGE_S11 ? s11_standards : s21_standards) {
        DM::CommandQueue::instance()->pushCommand(
            EDeviceCommands::F_READ_CALIB_DATA,
            [self, read_id, from, count, standard](const TCommandHeader& header) {
                if (!self || self->_read_id != read_id) {
                    finishHeadLater();
                    return;
                }
                self->sendCalibDataPart(header, qint16(from), qint16(count), standard);
            },
            _slot, false);
        // While both ranges are incomplete a batch has 3 + 1 = 4 commands, with S21 complete 3,
        // with S11 complete 1. slotProcessCalibData counts down and asks for the next batch at 0.
        ++_batch_left;
    }
    qDebug().noquote() << tag() << QStringLiteral(">> [TRACE] requestCalibDataPart finished at %1").arg(nowMs());
}

void WBQCalibTransfer::sendCalibDataPart(const TCommandHeader& header, qint16 start, qint16 count, qint16 standard)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    littleEndian(stream);
    // Three qint16, 6 bytes in all; start 508 and count 493 begin it as FC 01 ED 01.
    stream << start << count << standard;
    // Not set when the command is pushed: up to four commands wait together, and _awaited must
    // describe the one being sent.
    expect(header.command(), start, count, standard);
    if (!MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, header.argument()))
        failRead(QStringLiteral("no link is open"));
}

// ---------------------------------------------------------------- ending

void WBQCalibTransfer::addProgress()
{
    // Called once a reply has been stored, so a refused one is not counted.
    ++_done;
    emit signalProgressRequestCalibData(_done, _total);
}

void WBQCalibTransfer::finishRead()
{
    // The state is cleared before the signal, so a listener may start the next read from its slot
    // without dropping this one. _read_id can stay as it is: at both places that end a read this
    // way, its commands have all been answered.
    _reading = false;
    _awaited = TAwaited();
    _batch_left = 0;
    qInfo().noquote() << tag() << QStringLiteral(">> finished reading calib slot %1").arg(_slot);
    emit signalFinishedRequestCalibData();
}

void WBQCalibTransfer::failRead(const QString& reason)
{
    qWarning().noquote() << tag()
                         << QStringLiteral(">> reading of calib slot %1 stopped: %2").arg(_slot).arg(reason);
    // What was taken so far is no calibration: the service falls back to
    // the factory calibration for a target without type.
    if (WBQCalibData* t = target())
        t->resetAll();
    // Turns the commands of this read still in the queue into ones that only finish their element.
    // Without it the rest of a batch would still be sent after the failure.
    ++_read_id;
    _reading = false;
    _awaited = TAwaited();
    _batch_left = 0;
    // The failure goes first, so listeners know the reason before the finish that every ended read
    // reports.
    emit signalFailedRequestCalibData(_slot, reason);
    emit signalFinishedRequestCalibData();
}

void WBQCalibTransfer::cutByLostLink()
{
    // Without a running read this does nothing and emits nothing, so it can be called whenever a
    // link closes.
    if (!_reading)
        return;
    qWarning().noquote() << tag() << QStringLiteral(">> reading of calib slot %1 cut by the lost link").arg(_slot);
    // Drops the queued commands as failRead does, but the target is not reset here. With _reading
    // false, acceptReply ignores a reply that still comes in.
    ++_read_id;
    _reading = false;
    _awaited = TAwaited();
    _batch_left = 0;
    emit signalCutTransfer(_slot, false);
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
