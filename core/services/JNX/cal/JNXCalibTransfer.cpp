#include "JNXCalibTransfer.h"

#include "EJNXCalibrationType.h"
#include "IJNXCalibTransferHost.h"
#include "JNXCalibData.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/managers/MDevice.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/services/abstract/cal/OnePortStandardsCheck.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QPointer>
#include <cmath>

namespace ZData {
namespace JNX {
namespace CAL {

namespace {

constexpr quint16 CMD_READ_RANGE = quint16(EDeviceCommands::F_READ_CALIB_RANGE);
constexpr quint16 CMD_READ_DATA = quint16(EDeviceCommands::F_READ_CALIB_DATA);
constexpr quint16 CMD_READ_VCO = quint16(EDeviceCommands::F_READ_CALIB_VCO);
constexpr quint16 CMD_WRITE_RANGE = quint16(EDeviceCommands::F_WRITE_CALIB_RANGE);
constexpr quint16 CMD_WRITE_DATA = quint16(EDeviceCommands::F_WRITE_CALIB_DATA);
constexpr quint16 CMD_WRITE_VCO = quint16(EDeviceCommands::F_WRITE_CALIB_VCO);
constexpr quint16 CMD_ACTIVE_VCO = quint16(EDeviceCommands::F_SEND_ACTIVE_CALIB_VCO);

constexpr int RANGE_REPLY_SIZE = 3 * 8;
constexpr int VCO_HEAD_SIZE = 2 * 2;
constexpr int VCO_ENTRY_SIZE = 2;
constexpr int DATA_HEAD_SIZE = 2 * 4;
constexpr int DATA_POINT_SIZE = 6 * 4;

QDataStream& littleEndian(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

QString commandText(quint16 command)
{
    return ZCore::EnumPrinter<EDeviceCommands>::toString(EDeviceCommands(command));
}

// Finishes the queue's running element from the event loop: a command of a
// dropped transfer reaches the head but sends nothing.
void finishHeadLater()
{
    DM::CommandQueue* queue = DM::CommandQueue::instance();
    if (queue->isEmpty())
        return;
    DM::CommandQueueElem* head = queue->head();
    QMetaObject::invokeMethod(
        head, [head] { emit head->signalFinishedWork(true); }, Qt::QueuedConnection);
}

} // namespace

JNXCalibTransfer::JNXCalibTransfer(IJNXCalibTransferHost* jnx_calib, QObject* parent)
    : QObject(parent)
    , _jnx_calib(jnx_calib)
{
    Z_ASSERT_PTR(jnx_calib);
    _reply_connection = connect(MDevice::instance(), &MDevice::signalExternalProcessDeviceReply, this,
                                &JNXCalibTransfer::slotProcessDeviceReply);
}

JNXCalibTransfer::~JNXCalibTransfer()
{
    disconnect(_reply_connection);
}

QString JNXCalibTransfer::tag() const
{
    static const QString the_tag = QStringLiteral("JNXCalibTransfer");
    return the_tag;
}

void JNXCalibTransfer::setPreset(quint16 preset)
{
    _preset = preset;
}

JNXCalibData* JNXCalibTransfer::target() const
{
    if (_jnx_calib == nullptr)
        return nullptr;
    return _slot > 0 ? _jnx_calib->getCalibData() : _jnx_calib->getFactoryCalibData();
}

// ---------------------------------------------------------------- starting

void JNXCalibTransfer::begin(EOp op)
{
    if (_op != EOp::NONE)
        qWarning().noquote() << tag() << QStringLiteral(">> dropped the running transfer of slot %1").arg(_slot);
    ++_transfer_id;
    _op = op;
    _slot = _preset;
    // A reply still in flight for a dropped transfer finds nothing awaited.
    _awaited = TAwaited();
    _acks_left = 0;
}

void JNXCalibTransfer::push(quint16 command, std::function<QByteArray()> build)
{
    const QPointer<JNXCalibTransfer> self(this);
    const quint32 id = _transfer_id;
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands(command),
        [self, id, build](const TCommandHeader& header) {
            if (!self || self->_transfer_id != id || self->_op == EOp::NONE) {
                finishHeadLater();
                return;
            }
            // Without a link the transfer ends now: no reply will move it on.
            if (!MDevice::instance()->sendRequest(EDeviceCommands(header.command()), build(), header.argument()))
                self->fail(QStringLiteral("no link is open"));
        },
        _slot, false);
}

void JNXCalibTransfer::expect(quint16 command, qint32 start, qint32 count)
{
    _awaited.active = true;
    _awaited.command = command;
    _awaited.start = start;
    _awaited.count = count;
}

void JNXCalibTransfer::initRequestCalibData()
{
    qInfo().noquote() << tag() << ">> requesting calib data from preset: " + QString::number(_preset);
    if (_jnx_calib && _jnx_calib->getCalibData())
        _jnx_calib->getCalibData()->clearLoadedSource();
    begin(EOp::READ);
    emit signalInitRequestCalibData();
    if (JNXCalibData* t = target()) {
        t->resetCursor();
        t->getVCO().resetCursor();
    }
    push(CMD_READ_RANGE, [this] {
        expect(CMD_READ_RANGE, -1, -1);
        return QByteArray();
    });
}

void JNXCalibTransfer::initRequestFactoryCalibData()
{
    qWarning().noquote() << tag() << ">> ZData::JNX::CAL::JNXCalibTransfer::initRequestFactoryCalibData..";
    setPreset(0);
    initRequestCalibData();
}

void JNXCalibTransfer::initSendCalibData()
{
    JNXCalibData* current = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    // The factory slot is never written, nor a calibration without all
    // three standards.
    if (!Z_ASSERT(_preset > 0) || !Z_ASSERT_PTR(current) || !Z_ASSERT(current->isFull()))
        return;
    begin(EOp::WRITE);
    current->resetCursor();
    current->getVCO().resetCursor();
    qInfo().noquote() << tag() << ">> sending calib data to preset: " + QString::number(_preset);
    emit signalInitSendCalibData();
    const auto& range = current->getRange();
    const qint64 start = qint64(range.getStart());
    const qint64 stop = qint64(range.getStop());
    const qint64 points = qint64(range.getPoints());
    push(CMD_WRITE_RANGE, [this, start, stop, points] {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        littleEndian(stream) << start << stop << points;
        expect(CMD_WRITE_RANGE, -1, -1);
        return payload;
    });
}

void JNXCalibTransfer::initSendCalibActiveVCO()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::CAL::JNXCalibTransfer::initSendCalibActiveVCO..";
    if (_op != EOp::READ)
        begin(EOp::ACTIVE_VCO);
    JNXCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        fail(QStringLiteral("no calibration to send the VCO tables of"));
        return;
    }
    t->getVCO().resetCursor();
    sendCalibVCOPart(true);
}

// ---------------------------------------------------------------- replies

void JNXCalibTransfer::slotProcessDeviceReply(DM::CommandQueueElem* current_process, TDeviceReply device_reply)
{
    const quint16 command = device_reply.header.command();
    switch (command) {
    case CMD_READ_RANGE:
    case CMD_READ_DATA:
    case CMD_READ_VCO:
    case CMD_WRITE_RANGE:
    case CMD_WRITE_DATA:
    case CMD_WRITE_VCO:
    case CMD_ACTIVE_VCO:
        break;
    default:
        return;
    }

    if (_op == EOp::NONE || !_awaited.active) {
        qWarning().noquote() << tag() << ">> ignored a late " + commandText(command) + " reply";
    } else if (_awaited.command != command) {
        fail(QStringLiteral("%1 reply while waiting for %2").arg(commandText(command), commandText(_awaited.command)));
    } else {
        switch (command) {
        case CMD_READ_RANGE:
            processRange(device_reply);
            break;
        case CMD_READ_VCO:
            processVCO(device_reply);
            break;
        case CMD_READ_DATA:
            processData(device_reply);
            break;
        default:
            processAck(command);
            break;
        }
    }

    if (current_process != nullptr)
        QMetaObject::invokeMethod(
            current_process, [current_process] { emit current_process->signalFinishedWork(true); },
            Qt::QueuedConnection);
}

void JNXCalibTransfer::processRange(const TDeviceReply& reply)
{
    _awaited.active = false;
    JNXCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        fail(QStringLiteral("no calibration to read into"));
        return;
    }
    if (reply.data.size() < RANGE_REPLY_SIZE) {
        fail(QStringLiteral("calib range reply of %1 bytes, %2 expected").arg(reply.data.size()).arg(RANGE_REPLY_SIZE));
        return;
    }
    QDataStream stream(reply.data);
    littleEndian(stream);
    qint64 start = 0;
    qint64 stop = 0;
    qint64 points = 0;
    stream >> start >> stop >> points;
    t->setBandwidthIdx(_jnx_calib->getBandwidthIdx());

    if (points == 0) {
        if (_slot > 0) {
            ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ")
                                                    + qtTrId("ql_err_device_empty_calib_slot").arg(_slot));
        } else {
            // The sweep runs uncorrected rather than waiting for ever.
            qWarning().noquote() << tag() << ">> the factory calibration slot is empty";
        }
        finishRequestingCalibData();
        return;
    }
    // One point has no step, and the calibration holds at most its capacity.
    if (start < 0 || stop < start || points < 2 || points > qint64(JNXCalibData::POINTS_CAPACITY)) {
        fail(QStringLiteral("calib range refused: start = %1, stop = %2, points = %3").arg(start).arg(stop).arg(points));
        return;
    }
    t->addCalibrationType(quint8(EJNXCalibrationType::FULL));
    qInfo().noquote() << tag()
                      << QStringLiteral(">> got calib range: start = %1, stop = %2, points = %3")
                             .arg(quint64(start))
                             .arg(quint64(stop))
                             .arg(quint64(points));
    t->getRange().setRange(quint64(start), quint64(stop), quint16(points));
    if (_slot > 0) {
        t->clearLoadedSource();
        t->setLoadedSlot(_slot);
    }
    tryRequestCalibVCOPart();
}

void JNXCalibTransfer::processVCO(const TDeviceReply& reply)
{
    _awaited.active = false;
    JNXCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        fail(QStringLiteral("no calibration to read into"));
        return;
    }
    QDataStream stream(reply.data);
    littleEndian(stream);
    qint16 start = 0;
    qint16 count = 0;
    stream >> start >> count;
    if (!isAwaitedPart(reply, QStringLiteral("VCO"), start == _awaited.start && count == _awaited.count,
                       QString::number(start), QString::number(count), VCO_HEAD_SIZE, VCO_ENTRY_SIZE))
        return;
    t->getVCO().readPart(stream, start, count);
    tryRequestCalibVCOPart();
}

void JNXCalibTransfer::processData(const TDeviceReply& reply)
{
    _awaited.active = false;
    JNXCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        fail(QStringLiteral("no calibration to read into"));
        return;
    }
    QDataStream stream(reply.data);
    littleEndian(stream);
    float start_value = 0.0f;
    float count_value = 0.0f;
    stream >> start_value >> count_value;
    // Compared as truncated whole numbers; anything else (NaN included)
    // cannot be the part asked for.
    const auto matches = [](float value, qint32 expected) {
        return std::isfinite(value) && std::trunc(value) == float(expected);
    };
    if (!isAwaitedPart(reply, QStringLiteral("data"),
                       matches(start_value, _awaited.start) && matches(count_value, _awaited.count),
                       QString::number(double(start_value)), QString::number(double(count_value)), DATA_HEAD_SIZE,
                       DATA_POINT_SIZE))
        return;
    t->readDataPart(stream, _awaited.start, _awaited.count);
    t->advanceCounter(AJNXCalibData::COUNTER_A);
    requestCalibDataPart();
}

bool JNXCalibTransfer::isAwaitedPart(const TDeviceReply& reply, const QString& what, bool matches,
                                     const QString& start, const QString& count, int head_size, int entry_size)
{
    if (reply.data.size() < head_size || !matches) {
        fail(QStringLiteral("calib %1 part %2 + %3 does not match the request %4 + %5")
                 .arg(what, start, count)
                 .arg(_awaited.start)
                 .arg(_awaited.count));
        return false;
    }
    const int needed = head_size + entry_size * _awaited.count;
    if (reply.data.size() < needed) {
        fail(QStringLiteral("calib %1 reply of %2 bytes, %3 expected").arg(what).arg(reply.data.size()).arg(needed));
        return false;
    }
    return true;
}

void JNXCalibTransfer::processAck(quint16 command)
{
    if (--_acks_left > 0)
        return;
    _awaited.active = false;
    if (command == CMD_WRITE_RANGE)
        sendCalibVCOPart(false);
    else if (command == CMD_WRITE_DATA)
        finishSendingCalibData();
    else
        sendCalibVCOPart(command == CMD_ACTIVE_VCO);
}

// ---------------------------------------------------------------- requests

void JNXCalibTransfer::tryRequestCalibVCOPart()
{
    JNXCalibData* t = target();
    if (t->getVCO().isComplete()) {
        requestCalibDataPart();
        return;
    }
    // The part is taken when the command is sent.
    push(CMD_READ_VCO, [this] {
        QByteArray payload;
        JNXCalibData* data = target();
        quint16 start = 0;
        const quint16 count = data ? data->getVCO().nextChunk(READ_VCO_PART, start) : 0;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        littleEndian(stream) << qint16(start) << qint16(count);
        expect(CMD_READ_VCO, start, count);
        return payload;
    });
}

void JNXCalibTransfer::requestCalibDataPart()
{
    JNXCalibData* t = target();
    const auto& range = t->getRange();
    if (range.getReceived() >= range.getPoints()) {
        if (!ZData::Abstract::CAL::OnePortStandardsCheck::usable(t->getOpen(), t->getShort(), t->getLoad(),
                                                                 range.getPoints())) {
            if (_slot > 0)
                ZCore::UtilityModules::Dialogs::warningNonModal(
                    tag() + QStringLiteral(" >> ") + qtTrId("ql_err_device_unusable_calib_slot").arg(_slot));
            fail(QStringLiteral("the slot's standards cannot correct a sweep (non-finite, or open equal to short)"));
            return;
        }
        initSendCalibActiveVCO();
        return;
    }
    quint16 start = 0;
    const quint16 count = t->nextRangeChunk(READ_DATA_PART, start);
    push(CMD_READ_DATA, [this, start, count] {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        littleEndian(stream) << qint16(start) << qint16(count);
        expect(CMD_READ_DATA, start, count);
        return payload;
    });
}

void JNXCalibTransfer::sendCalibVCOPart(bool active)
{
    JNXCalibData* t = target();
    if (!Z_ASSERT_PTR(t)) {
        fail(QStringLiteral("no calibration to send"));
        return;
    }
    if (t->getVCO().isComplete()) {
        if (active)
            finishRequestingCalibData();
        else
            finishSendingCalibData();
        return;
    }
    quint16 start = 0;
    const quint16 count = t->getVCO().nextChunk(WRITE_VCO_PART, start);
    const quint16 command = active ? CMD_ACTIVE_VCO : CMD_WRITE_VCO;
    _acks_left = 2;
    for (qint8 table : {qint8(0), qint8(1)}) {
        push(command, [this, command, start, count, table] {
            QByteArray payload;
            QDataStream stream(&payload, QIODevice::WriteOnly);
            littleEndian(stream) << qint16(start) << qint16(count) << table;
            if (JNXCalibData* data = target())
                data->getVCO().writePart(stream, start, count, table);
            expect(command, start, count);
            return payload;
        });
    }
}

void JNXCalibTransfer::sendCalibDataPart()
{
    JNXCalibData* t = target();
    quint16 start = 0;
    const quint16 count = t->nextRangeChunk(WRITE_DATA_PART, start);
    _acks_left = 3;
    int index = 0;
    for (EJNXCalibrationType type : {EJNXCalibrationType::OPEN, EJNXCalibrationType::SHORT, EJNXCalibrationType::LOAD}) {
        const qint8 standard = qint8(index++);
        push(CMD_WRITE_DATA, [this, start, count, type, standard] {
            QByteArray payload;
            QDataStream stream(&payload, QIODevice::WriteOnly);
            littleEndian(stream) << qint16(start) << qint16(count) << standard;
            if (JNXCalibData* data = target())
                data->writeStandardPoints(stream, start, count, quint8(type));
            expect(CMD_WRITE_DATA, start, count);
            return payload;
        });
    }
}

// ---------------------------------------------------------------- ending

void JNXCalibTransfer::end()
{
    _op = EOp::NONE;
    _awaited = TAwaited();
    _acks_left = 0;
}

void JNXCalibTransfer::finishRequestingCalibData()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::CAL::JNXCalibTransfer::finishRequestingCalibData..";
    end();
    emit signalFinishedRequestCalibData();
}

void JNXCalibTransfer::finishSendingCalibData()
{
    JNXCalibData* t = target();
    if (t && t->getRange().getReceived() < t->getRange().getPoints()) {
        sendCalibDataPart();
        return;
    }
    qInfo().noquote() << tag() << ">> ZData::JNX::CAL::JNXCalibTransfer::finishSendingCalibData..";
    end();
    emit signalFinishedSendCalibData();
}

void JNXCalibTransfer::fail(const QString& reason)
{
    const EOp op = _op;
    qWarning().noquote() << tag() << QStringLiteral(">> transfer of calib slot %1 stopped: %2").arg(_slot).arg(reason);
    // What a read had taken is no calibration.
    if (op == EOp::READ)
        if (JNXCalibData* t = target())
            t->resetAll();
    ++_transfer_id;
    end();
    if (op == EOp::WRITE) {
        emit signalFinishedSendCalibData();
        return;
    }
    if (op == EOp::READ && _slot > 0)
        emit signalFailedRequestCalibData(_slot, reason);
    emit signalFinishedRequestCalibData();
}

void JNXCalibTransfer::cutByLostLink()
{
    const EOp op = _op;
    if (op == EOp::NONE)
        return;
    qWarning().noquote() << tag() << QStringLiteral(">> transfer of calib slot %1 cut by the lost link").arg(_slot);
    ++_transfer_id;
    end();
    // The active VCO after a file load has no page waiting for it.
    if (op != EOp::ACTIVE_VCO)
        emit signalCutTransfer(_slot, op == EOp::WRITE);
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
