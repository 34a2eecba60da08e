/*
 * Runs the dialogue with the instrument over whichever link is open, serial or TCP. An opened link
 * queues the start-up commands; slotPrepareProcessData turns each queue element into a request or
 * a local step, and slotProcessDeviceReply stores the answer and finishes the element, which lets
 * the queue go on. Requests go through sendRequest, which first brings a device that is out of
 * step back with an extra question. The start-up ends by loading the preset of the device's class
 * and announcing readiness once no service holds it back. Server replies and firmware updates join
 * in through the same queue.
 */
#include "MDevice.h"


#include "core/common/EServerCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Generics.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MServer.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/abstract/ASDeviceParams.h"

#include <QDebug>
#include <QTextCodec>
#include <array>
#include <utility>
#include <QTimer>
#include <QtEndian>

namespace ZData {

namespace {

constexpr int ID_AND_VERSION_SIZE = 12; // three unsigned 32-bit numbers

QString commandText(quint16 command)
{
    return ZCore::EnumPrinter<EDeviceCommands>::toString(EDeviceCommands(command));
}

QString noTransportText()
{
    return QStringLiteral(">> no transport is open (serial closed and TCP not connected)");
}

// The first three little-endian 32-bit numbers of a reply payload.
std::array<quint32, 3> threeNumbers(const QByteArray& data)
{
    // Reads bytes 0 to 11 without a check, so callers compare the size with ID_AND_VERSION_SIZE
    // first. The bytes 02 01 00 00 give 258.
    const char* p = data.constData();
    return {qFromLittleEndian<quint32>(p), qFromLittleEndian<quint32>(p + 4), qFromLittleEndian<quint32>(p + 8)};
}

DM::CommandQueue* queue()
{
    return DM::CommandQueue::instance();
}

DM::SerialPort* serialPort()
{
    return DM::SerialPort::instance();
}

DM::TcpLink* tcpLink()
{
    return DM::TcpLink::instance();
}

} // namespace

MDevice::MDevice() {}

QString MDevice::tag() const
{
    static const QString the_tag = QStringLiteral("MDevice");
    return the_tag;
}

bool MDevice::init()
{
    qDebug().noquote() << tag() << ">> ZData::MDevice::init..";
    initDeviceTypes();

    // The queue hands out an element here, and the reply comes back through MDeviceMessage below;
    // together these two connections form the command cycle.
    connect(queue(), &DM::CommandQueue::signalGotCommand, this, &MDevice::slotPrepareProcessData,
            Qt::UniqueConnection);
    connect(serialPort(), &DM::SerialPort::signalOpened, this, &MDevice::slotLinkOpened, Qt::UniqueConnection);
    // Clearing at signalClosing drops the commands meant for this link before slotLinkClosed runs.
    connect(serialPort(), &DM::SerialPort::signalClosing, queue(), &DM::CommandQueue::clear, Qt::UniqueConnection);
    connect(tcpLink(), &DM::TcpLink::signalOpened, this, &MDevice::slotLinkOpened, Qt::UniqueConnection);
    connect(serialPort(), &DM::SerialPort::signalClosed, this, &MDevice::slotLinkClosed, Qt::UniqueConnection);
    connect(tcpLink(), &DM::TcpLink::signalClosed, this, &MDevice::slotLinkClosed, Qt::UniqueConnection);
    connect(tcpLink(), &DM::TcpLink::signalClosing, queue(), &DM::CommandQueue::clear, Qt::UniqueConnection);
    // The serial port closes before it opens; the bridge starts afresh too.
    connect(tcpLink(), &DM::TcpLink::signalOpening, queue(), &DM::CommandQueue::clear, Qt::UniqueConnection);
    connect(serialPort(), &DM::SerialPort::signalLost, this, &MDevice::slotLinkLost, Qt::UniqueConnection);
    connect(tcpLink(), &DM::TcpLink::signalLost, this, &MDevice::slotLinkLost, Qt::UniqueConnection);
    connect(MDeviceMessage::instance(), &MDeviceMessage::signalGotReply, this, &MDevice::slotProcessDeviceReply,
            Qt::UniqueConnection);
    connect(MServer::instance(), &MServer::signalGotReply, this, &MDevice::slotProcessServerReply,
            Qt::UniqueConnection);
    return true;
}

void MDevice::initDeviceTypes()
{
    using C = EDeviceClasses;
    using ZCore::TVersion;
    // Maps a device type to its class and the lowest firmware accepted for it. Type 104, for
    // example, belongs to KHM and needs at least 1.2.1; validateStartup takes the class away from
    // a device below that.
    _deviceTypes = {
        {8, {C::VNA_JNX, TVersion(2, 2, 0)}},   {9, {C::VNA_JNX, TVersion(2, 2, 0)}},
        {100, {C::VNA_WBQ, TVersion(1, 2, 3)}}, {107, {C::VNA_WBQ, TVersion(1, 0, 0)}},
        {23, {C::VNA_WBQ, TVersion(1, 0, 3)}},  {104, {C::KHM, TVersion(1, 2, 1)}},
        {108, {C::KHM, TVersion(1, 0, 0)}},     {124, {C::KHM, TVersion(2, 0, 1)}},
        {129, {C::KHM, TVersion(1, 0, 1)}},     {120, {C::KHM, TVersion(2, 5, 3)}},
        {131, {C::KHM, TVersion(1, 0, 3)}},     {133, {C::KHM, TVersion(0, 2, 0)}},
        {140, {C::MYB, TVersion(1, 0, 0)}},
    };
}

const TDeviceTypeEntry& MDevice::firmwareVersionFor(quint16 device_type) const
{
    // A type that is not in the table gets the default entry, whose class has no preset options to
    // ask for and no firmware check. The result refers into the table, so it holds only while the
    // table is unchanged.
    const auto it = _deviceTypes.constFind(device_type);
    return it != _deviceTypes.constEnd() ? it.value() : TDeviceTypeEntry::defaultEntry();
}

void MDevice::setDeviceInfo(const TDeviceInfo& device_info)
{
    _deviceInfo = device_info;
}

// The element is null when a reply arrives while the queue is empty; there is nothing to finish
// then.
void MDevice::finish(DM::CommandQueueElem* element)
{
    if (element)
        emit element->signalFinishedWork(true);
}

// Null when there is no active preset or the preset has no parameters, so callers test the result.
Abstract::ASDeviceParams* MDevice::activeDeviceParams() const
{
    ZCore::AppConfigPreset* preset = ZCore::AppConfigurator::instance()->activePreset();
    if (!Z_ASSERT_PTR(preset))
        return nullptr;
    Abstract::ASDeviceParams* device_params = preset->deviceParams();
    Z_ASSERT_PTR(device_params);
    return device_params;
}

void MDevice::showWarning(const char* text_id) const
{
    ZCore::UtilityModules::Dialogs::warningNonModal(tag() + QStringLiteral(" >> ") + qtTrId(text_id));
}

// ---------------------------------------------------------------- sending

namespace {

// The exchange that brings the instrument back in step: a question every
// firmware, application or bootloader, answers at once and that no
// service asks while it sweeps.
constexpr EDeviceCommands SYNC_COMMAND = EDeviceCommands::D_GET_DEVICE_TYPE;

} // namespace

// Each new request gets its own number, which slotProcessDeviceReply copies into the reply.
// resendLast calls send directly and so keeps the number: a reply to a resent request still counts
// as the reply to the original one.
bool MDevice::sendRequest(EDeviceCommands command, const QByteArray& payload, quint16 argument)
{
    ++_requestInHand;
    return sendInStep({command, payload, argument});
}

bool MDevice::sendInStep(const Request& request)
{
    MDeviceMessage* receiver = MDeviceMessage::instance();
    // With no link there is nothing to bring in step; send then logs the attempt and abandons the
    // head.
    if (!receiver->isOutOfStep() || !isAnyLinkOpen())
        return send(request.command, request.payload, request.argument);
    // The instrument answers in order: once the answer to this question is
    // in, every reply it owed before has come, and the next one is the
    // held request's.
    qWarning().noquote() << tag()
                         << QStringLiteral(">> bringing the device back in step before: %1")
                                .arg(commandText(quint16(request.command)));
    // Cleared before the question goes out, so that a mark found when the answer arrives comes
    // from a reception that failed during this exchange.
    receiver->clearOutOfStep();
    // The flag and the held request must be set before send, which reads both to choose the
    // time-out and whether replies to other requests are dropped.
    _synchronizing = true;
    _heldRequest = request;
    return send(SYNC_COMMAND, QByteArray(), 0);
}

// Called when the type reply to the question arrives. The flag goes down first, so the held
// request is sent with its own time-out and its reply is dispatched normally.
void MDevice::finishSynchronizing()
{
    _synchronizing = false;
    // A reception that failed meanwhile asks for one more round.
    if (!MDeviceMessage::instance()->isOutOfStep())
        qInfo().noquote() << tag() << ">> device in step again";
    // The exchange hands over a separate copy and empties _heldRequest, so sendInStep can store
    // the same request again if another round is needed. The request number does not change on
    // this path.
    sendInStep(std::exchange(_heldRequest, Request()));
}

// Used when a link opens or closes: a held request belongs to the old link and is dropped without
// being sent.
void MDevice::endSynchronizing()
{
    _synchronizing = false;
    _heldRequest = Request();
    MDeviceMessage::instance()->setDropsForeignReplies(false);
    MDeviceMessage::instance()->clearOutOfStep();
}

// Only leaves a mark. The exchange itself takes place when sendRequest is next called, so this
// costs no traffic while nothing is to be sent.
void MDevice::resynchronize()
{
    MDeviceMessage::instance()->markOutOfStep();
}

// Stores the request for resendLast, builds its frame, arms the receiver and writes to the open
// link, TCP first if both are open. False means that no link was open and the head was abandoned;
// a short TCP write is logged and still returns true.
bool MDevice::send(EDeviceCommands command, const QByteArray& payload, quint16 argument)
{
    if (!isAnyLinkOpen()) {
        qWarning().noquote() << tag()
                             << QStringLiteral("[ %1 ] >> tried to sendRequest: %2")
                                    .arg(TCommandHeader::currentFrameIndex())
                                    .arg(commandText(quint16(command)));
        qWarning().noquote() << tag() << noTransportText();
        abandonHead();
        return false;
    }

    MDeviceMessage* receiver = MDeviceMessage::instance();
    receiver->setState(DMM::EStates::SEND_BUSY);
    // Set on every send, so that dropping replies to other requests ends with the first frame sent
    // after the exchange.
    receiver->setDropsForeignReplies(_synchronizing);

    // Until the type reply has come, the header carries the full type that the reset device info
    // holds.
    _lastHeader = TCommandHeader(quint16(command), _deviceInfo.fulltype, argument, quint16(payload.size()), 0, 0);
    _lastPayload = payload;
    _hasLastRequest = true;

    QByteArray frame;
    receiver->buildFrame(_lastHeader, _lastPayload, frame, true);

    int timeout_ms = MDeviceMessage::replyTimeoutFor(command);
    // The exchange in step waits as long as the request it holds would: an
    // instrument still busy with what that request answers (a resent
    // firmware block) answers the exchange only after it.
    if (_synchronizing)
        timeout_ms = qMax(timeout_ms, MDeviceMessage::replyTimeoutFor(_heldRequest.command));
    // The link's own time-out follows that of the request, since sendRequestNoReply may have left
    // a different one behind.
    if (tcpLink()->isOpen())
        tcpLink()->setTimeout(timeout_ms);

    MDeviceMessage::StateRequest request;
    request.state = DMM::EStates::RECEIVE_REPLY;
    request.timeouts = {timeout_ms};
    if (tcpLink()->isOpen()) {
        // Armed first: the link holds back replies that find the receiver idle.
        receiver->processState(request);
        const qint64 written = tcpLink()->write(frame);
        if (!tcpLink()->isOpen() || written < frame.size())
            qWarning().noquote() << tag() << ">> failed to write packet over TCP";
    } else if (serialPort()->isOpen()) {
        serialPort()->port().write(frame);
        receiver->processState(request);
    } else {
        // Reached only if the link went away after the check at the top. The head is abandoned
        // here as well, so that the queue does not wait for a reply that cannot come.
        qDebug().noquote() << tag()
                           << QStringLiteral("[ RAW ] >> tried to sendPacket: ") + QString::fromLatin1(frame.toHex(' '));
        qWarning().noquote() << tag() << noTransportText();
        abandonHead();
        return false;
    }
    return true;
}

void MDevice::abandonHead()
{
    // No reply will ever finish the element that wanted the request: left
    // at the head it would hold every later command, the next link's
    // start-up among them. Finished at a later turn, as its builder is
    // still running.
    if (queue()->isEmpty())
        return;
    // The head is also the context object of the posted call: if the queue deletes it before the
    // next turn, Qt drops the call and the captured pointer is not used.
    DM::CommandQueueElem* head = queue()->head();
    QMetaObject::invokeMethod(
        head, [head] { emit head->signalFinishedWork(true); }, Qt::QueuedConnection);
}

bool MDevice::sendCommand(const TCommandHeader& header)
{
    return sendRequest(EDeviceCommands(header.command()), QByteArray(), header.argument());
}

// Leaves the stored request, the request number and the receiver's state alone, so a later resend
// repeats the last real request and not this frame. With no link it returns quietly, which suits a
// timer that may fire after a link has closed.
void MDevice::sendRequestNoReply(EDeviceCommands command, const QByteArray& payload, quint16 argument)
{
    if (!isAnyLinkOpen())
        return;
    TCommandHeader header(quint16(command), _deviceInfo.fulltype, argument, quint16(payload.size()), 0, 0);
    QByteArray frame;
    MDeviceMessage::instance()->buildFrame(header, payload, frame, false);
    if (tcpLink()->isOpen()) {
        // Only the bridge answers it: it waits under the link's own
        // time-out, not under that of the request before it.
        tcpLink()->setTimeout(DM::TcpLink::LINK_TIMEOUT_MS);
        const qint64 written = tcpLink()->write(frame);
        if (written < frame.size())
            qWarning().noquote() << tag() << ">> failed to write packet over TCP (no-reply)";
    } else {
        // A link is open and it is not TCP, so it is the serial port.
        serialPort()->port().write(frame);
    }
}

// Queued rather than done at once, because validateStartup calls it while its own element is still
// being processed and is finished only afterwards; processDisconnect would clear the queue
// underneath it. The cause travels as the command's argument.
void MDevice::sendDisconnect(EDisconnectCause cause)
{
    queue()->pushCommand(EDeviceCommands::DISCONNECT, DM::CommandQueueElem::Prepare(), quint16(cause), true);
}

// Acts at once, ahead of whatever is still queued.
void MDevice::disconnectByUser()
{
    processDisconnect(EDisconnectCause::USER);
}

void MDevice::resendLast()
{
    // Requests without payload (every query of the start-up) are resent
    // too; only a manager that never sent anything has nothing to resend.
    if (!_hasLastRequest) {
        qWarning().noquote() << tag() << ">> nothing to resend from master";
        return;
    }
    // Copies: sendRequest replaces the stored request.
    const TCommandHeader header = _lastHeader;
    // send assigns to _lastPayload, so passing the member itself would make it both source and
    // target.
    const QByteArray payload = _lastPayload;
    // Bytes that came in since the failed reception belong to the request
    // given up on, not to the resend.
    if (!tcpLink()->isOpen() && serialPort()->isOpen())
        serialPort()->port().clear(QSerialPort::Input);
    // The same request: its reply still answers what it was asked for.
    send(EDeviceCommands(header.command()), payload, header.argument());
}

// ---------------------------------------------------------------- links

bool MDevice::isAnyLinkOpen() const
{
    return serialPort()->isOpen() || tcpLink()->isOpen();
}

void MDevice::slotLinkOpened()
{
    // Counted at opening and at closing, so work begun on one link can be told from work on the
    // next by comparing numbers.
    ++_linkSession;
    endSynchronizing();
    resetReady();
    // The id and the reboot flag outlive this reset; processDeviceId needs both to recognise a
    // device that comes back from a restart.
    _deviceInfo.reset();
    // An answer from the previous link must not pass for one from this device in validateStartup.
    _firmwareVersionAnswered = false;
    if (Abstract::ASDeviceParams* device_params = activeDeviceParams())
        device_params->clearData();
    // Whatever was pushed while the link settled belongs to no start-up.
    queue()->clear();
    // Comes last: the queue has to be cleared before the new start-up commands are pushed, or they
    // would be lost with the rest.
    initStartup();
}

void MDevice::slotLinkClosed()
{
    // A new number here keeps work of the closed link from matching the current session, even
    // before another link opens.
    ++_linkSession;
    endSynchronizing();
    resetReady();
    forgetDevice();
    _firmwareUpdate.processLinkClosed();
}

// Only the device info is dropped here; readiness, the exchange in step and the firmware update
// are dealt with in slotLinkClosed.
void MDevice::slotLinkLost()
{
    forgetDevice();
}

void MDevice::forgetDevice()
{
    // Without a link no instrument is in its application: the services
    // send nothing until the next start-up. The id and the reboot flag
    // stay for auto-reconnect and the firmware update.
    if (!isAnyLinkOpen())
        _deviceInfo.reset();
}

// ---------------------------------------------------------------- dispatch

void MDevice::slotPrepareProcessData(DM::CommandQueueElem* current_process)
{
    // Each element takes one of three ways: it is sent and finished later by its reply, it is a
    // local step finished here, or it is passed on by signal. An element that no path finishes
    // holds up the queue.
    if (!Z_ASSERT_PTR(current_process))
        return;
    using C = EDeviceCommands;
    const TCommandHeader header = current_process->header();
    switch (C(header.command())) {
    case C::START_UPDATE:
        _firmwareUpdate.processStartUpdate(current_process);
        return;
    case C::STARTUP_VERIFY:
        // Pushes what follows, either the rest of the start-up or a disconnect, before this
        // element is finished.
        validateStartup();
        finish(current_process);
        return;
    case C::STARTUP_FINISHED:
        processStartupFinished(current_process);
        return;
    case C::B_INIT_UPDATE:
        _firmwareUpdate.sendUpdate(current_process);
        return;
    case C::B_SEND_MAINAPP_CHUNK:
        _firmwareUpdate.sendUpdateChunk(current_process);
        return;
    case C::O_RESEND_PACKET_FROM_DEVICE:
    case C::E_RESEND_PACKET_TO_DEVICE:
    {
        // The reply to the resent request finishes this element; without a
        // request to resend nothing would, so it finishes at once.
        const bool can_resend = _hasLastRequest;
        resendLast();
        if (!can_resend)
            finish(current_process);
        return;
    }
    case C::D_GET_DEVICE_TYPE:
    case C::D_GET_FIRMWARE_VERSION:
    case C::D_GET_DEVICE_ID:
        // The element stays at the head until slotProcessDeviceReply gets the answer and finishes
        // it.
        sendRequest(C(header.command()), QByteArray(), header.argument());
        return;
    case C::D_GET_OPTIONS:
        // Options are asked for only in the application state. In any other state no request goes
        // out and no reply would come, so the element is finished at once.
        if (_deviceInfo.state == EDeviceStates::MAINAPP) {
            sendRequest(C(header.command()), QByteArray(), header.argument());
        } else {
            qWarning().noquote() << tag()
                                 << ">> device is NOT in 'app' state => nothing to do with command: "
                                        + commandText(header.command());
            finish(current_process);
        }
        return;
    case C::DISCONNECT:
        // The element is gone with the queue.
        processDisconnect(EDisconnectCause(header.argument()));
        return;
    default:
        // Nothing here finishes the element; that is left to the receiver of the signal.
        emit signalExternalPrepareProcessData(current_process);
        return;
    }
}

QString MDevice::disconnectText(EDisconnectCause cause)
{
    switch (cause) {
    case EDisconnectCause::STOPPED_ANSWERING:
        return QStringLiteral(">> limit of resends is exceeded. Disconnecting..");
    case EDisconnectCause::REFUSED:
        return QStringLiteral(">> device refused at start-up. Disconnecting..");
    case EDisconnectCause::UPDATED:
        return QStringLiteral(">> firmware sent, the device restarts. Disconnecting..");
    case EDisconnectCause::USER:
        break;
    }
    // Reached for USER and for any value outside the enumeration, which a cast from a command's
    // argument can produce.
    return QStringLiteral(">> disconnect asked for by the user. Disconnecting..");
}

// The queue goes first, so nothing more is sent while the links close. Elements must not be used
// after this call, which is why its callers return without finishing theirs.
void MDevice::processDisconnect(EDisconnectCause cause)
{
    queue()->clear();
    if (tcpLink()->isOpen())
        tcpLink()->close();
    qWarning().noquote() << tag() << disconnectText(cause);
    _firmwareUpdate.clearImage();
    serialPort()->close(true);
    if (tcpLink()->isOpen())
        tcpLink()->close();
    // An instrument refused or let go did answer.
    if (cause == EDisconnectCause::STOPPED_ANSWERING)
        emit signalDeviceStoppedAnswering();
}

void MDevice::slotProcessDeviceReply()
{
    using C = EDeviceCommands;
    // The reply carries no element of its own; the head of the queue is taken as the one that
    // asked. After a resend the head may be the resend command instead of the original.
    DM::CommandQueueElem* element = queue()->isEmpty() ? nullptr : queue()->head();
    TDeviceReply reply = MDeviceMessage::instance()->reply();
    // Lets receivers of the reply match it to the sendRequest call that caused it, even when the
    // same command was asked several times.
    reply.request = _requestInHand;
    const quint16 argument = reply.header.argument();

    switch (C(reply.header.command())) {
    case C::B_INIT_UPDATE:
    case C::B_SEND_MAINAPP_CHUNK:
        _firmwareUpdate.processUpdateReply(element, reply);
        return;
    case C::O_RESEND_PACKET_FROM_DEVICE:
        // A non-zero argument is the receiver state in which the reception failed, and zero
        // reports that the sent packet was bad. Either way a resend command is pushed, and both
        // kinds end in resendLast.
        if (argument != 0) {
            qWarning().noquote() << tag()
                                 << ">> error in received packet: "
                                        + ZCore::EnumPrinter<DMM::EStates>::toString(DMM::EStates(argument));
            queue()->pushCommand(C::O_RESEND_PACKET_FROM_DEVICE, DM::CommandQueueElem::Prepare(), argument, true);
        } else {
            qWarning().noquote() << tag() << ">> error in sent packet. Resending..";
            queue()->pushCommand(C::E_RESEND_PACKET_TO_DEVICE, DM::CommandQueueElem::Prepare(), 0, true);
        }
        // The element that asked is finished although its answer is still missing; the pushed
        // resend command waits for the reply in its place.
        finish(element);
        return;
    case C::D_GET_DEVICE_ID:
        processDeviceId(reply);
        finish(element);
        return;
    case C::D_GET_DEVICE_TYPE:
        // The answer to the exchange in step; the element waits for the
        // reply to its own request.
        if (_synchronizing) {
            finishSynchronizing();
            return;
        }
        processDeviceType(reply);
        finish(element);
        return;
    case C::D_GET_FIRMWARE_VERSION:
        processFirmwareVersion(reply);
        finish(element);
        return;
    case C::D_GET_OPTIONS:
        processOptions(reply);
        finish(element);
        return;
    case C::DISCONNECT:
        // The resends ran out: the link ends now. Queued behind, every
        // firmware block, table write or scan would first wait out its own
        // time-outs, however many there are; the element goes with the queue.
        processDisconnect(EDisconnectCause::STOPPED_ANSWERING);
        return;
    default:
        // The element may be null here, when the queue was empty as the reply arrived.
        emit signalExternalProcessDeviceReply(element, reply);
        return;
    }
}

// Server requests are also made without the queue, at the end of the start-up, so a reply counts
// only if it answers the element's own kind of request. With S_GET_UPDATE at the head, a reply to
// GET_ACTUAL_VERSION gives false. The reply code may differ from the request: E_BIN_NOT_FOUND in
// answer to GET_UPDATE gives true.
bool MDevice::isFinishedByServerReply(quint16 command, int reply_code, int request_code)
{
    using C = EDeviceCommands;
    using S = EServerCommands;
    S own_request = S::UNDEFINED;
    switch (C(command)) {
    case C::S_GET_UPDATE:
        own_request = S::GET_UPDATE;
        break;
    case C::S_GET_ACTUAL_VERSION:
        own_request = S::GET_ACTUAL_VERSION;
        break;
    case C::S_UPDATE_ACTUAL_VERSION:
        own_request = S::SEND_ACTUAL_VERSION;
        break;
    default:
        return false;
    }
    return request_code == int(own_request) && reply_code != int(S::UNDEFINED);
}

void MDevice::slotProcessServerReply()
{
    using C = EDeviceCommands;
    MServer* server = MServer::instance();
    const int code = server->lastCommand();
    // Stays false unless the update accepts the image, so that a waiting S_GET_UPDATE can be told
    // of the failure further down.
    bool image_taken = false;
    switch (EServerCommands(code)) {
    case EServerCommands::E_BIN_NOT_FOUND:
        _firmwareUpdate.clearImage();
        emit signalFirmwareBinaryMissing();
        break;
    case EServerCommands::GET_UPDATE:
        image_taken = _firmwareUpdate.processServerUpdate();
        break;
    case EServerCommands::GET_ACTUAL_VERSION:
        qInfo().noquote() << tag() << "<==" << server->tag()
                          << ">> actual version string from server: '" + server->lastMessage() + "'";
        _firmwareUpdate.setOfferedVersion(server->lastMessage());
        emit signalGotActualVersion(server->lastMessage());
        break;
    default:
        break;
    }

    // Replies to the requests made outside the queue may end here: their effects above are done
    // and there is no element to finish.
    if (queue()->isEmpty())
        return;
    DM::CommandQueueElem* head = queue()->head();
    // A head that is not a server command is waiting for the instrument, and a server reply must
    // not finish it.
    if (!head->isServerCommand()
        || !isFinishedByServerReply(head->header().command(), code, server->lastRequestCommand()))
        return;
    qDebug().noquote() << tag()
                       << "slotProcessServerReply: finishing server CQ cmd: " + commandText(head->header().command());
    // The update's own request answered without an image it could take.
    if (head->header().command() == quint16(C::S_GET_UPDATE) && !image_taken)
        _firmwareUpdate.processServerFailure(code);
    // Posted: the client is still inside its own reply handling.
    QMetaObject::invokeMethod(
        head, [head] { emit head->signalFinishedWork(true); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- start-up

void MDevice::initStartup()
{
    qInfo().noquote() << tag() << ">> ZData::MDevice::initStartup";
    if (!isAnyLinkOpen()) {
        qInfo().noquote() << tag() << ">> postpone startup: no transport open";
        return;
    }
    // STARTUP_VERIFY has to come last, because it judges what the replies to the three questions
    // before it have stored.
    queue()->pushBare(EDeviceCommands::D_GET_DEVICE_ID, false);
    queue()->pushBare(EDeviceCommands::D_GET_DEVICE_TYPE, false);
    queue()->pushBare(EDeviceCommands::D_GET_FIRMWARE_VERSION, false);
    queue()->pushBare(EDeviceCommands::STARTUP_VERIFY, false);
    qInfo().noquote() << tag() << ">> startup CQ enqueued: [ID, TYPE, FW, VERIFY]";
}

// Joins the three numbers with dashes: 17, 5 and 900 give "17-5-900". A short reply clears the id,
// and validateStartup then refuses the device.
void MDevice::processDeviceId(const TDeviceReply& reply)
{
    _firmwareUpdate.processIdentified();
    if (reply.data.size() < ID_AND_VERSION_SIZE) {
        _deviceInfo.id.clear();
        qWarning().noquote() << tag()
                             << QStringLiteral(">> D_GET_DEVICE_ID: reply too short (%1)").arg(reply.data.size());
        return;
    }
    const std::array<quint32, 3> n = threeNumbers(reply.data);
    const QString id = QStringLiteral("%1-%2-%3").arg(n[0]).arg(n[1]).arg(n[2]);
    // Another device than the one sent to its bootloader: no update pending.
    if (id != _deviceInfo.id)
        _deviceInfo.rebootFlag = 0;
    _deviceInfo.id = id;
    qInfo().noquote() << tag() << ">> Device ID set to: " + id;
}

void MDevice::processDeviceType(const TDeviceReply& reply)
{
    // Sets the type and the state that the lines below read.
    _deviceInfo.setFulltype(reply.header.fulltype());
    if (_deviceInfo.state == EDeviceStates::BOOTLOADER) {
        // A bootloader runs no device class: with the default entry it gets no firmware check, no
        // options request and the default preset.
        _deviceInfo.typeEntry = TDeviceTypeEntry::defaultEntry();
        return;
    }
    _deviceInfo.typeEntry = firmwareVersionFor(_deviceInfo.type);
    qInfo().noquote() << tag()
                      << QStringLiteral(">> Device fulltype: %1, class: %2")
                             .arg(_deviceInfo.fulltype)
                             .arg(ZCore::EnumPrinter<EDeviceClasses>::toDisplayName(_deviceInfo.typeEntry.deviceClass));
}

void MDevice::processFirmwareVersion(const TDeviceReply& reply)
{
    // Set even when the reply is too short: it tells that the question was answered, while the
    // failed version tells that the answer was unusable. validateStartup refuses the device in
    // both cases.
    _firmwareVersionAnswered = true;
    if (reply.data.size() < ID_AND_VERSION_SIZE) {
        _deviceInfo.firmwareVersion = ZCore::TVersion::failed();
        qWarning().noquote() << tag()
                             << QStringLiteral(">> D_GET_FIRMWARE_VERSION: reply too short (%1)").arg(reply.data.size());
        return;
    }
    const std::array<quint32, 3> n = threeNumbers(reply.data);
    _deviceInfo.firmwareVersion = ZCore::TVersion(n[0], n[1], n[2]);
    qInfo().noquote() << tag() << ">> Firmware version: " + _deviceInfo.firmwareVersion.toString();
}

void MDevice::processOptions(const TDeviceReply& reply)
{
    // The parts are QStringRef views into this text, so it must live until parseDeviceOptions
    // returns, and nothing may keep the views beyond that.
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(reply.data);
    parseDeviceOptions(text.splitRef(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void MDevice::parseDeviceOptions(const QVector<QStringRef>& parts)
{
    Abstract::ASDeviceParams* device_params = activeDeviceParams();
    for (const QStringRef& part : parts) {
        // For "a=1,2" the key is "a" and the values are "1" and "2". For "b" the index is -1, so
        // mid(0) takes the whole part and the key "b" has the single value "b".
        const int equals = part.indexOf(QLatin1Char('='));
        const QStringRef key = equals < 0 ? part : part.left(equals);
        // Without "=" the whole part is its own value as well.
        const QVector<QStringRef> values = part.mid(equals + 1).split(QLatin1Char(','));
        DP::DPResult result;
        if (device_params)
            result = device_params->parse(key, values);
        if (result.ok) {
            emit signalGotDeviceParam(result.option);
        } else {
            qWarning().noquote() << tag()
                                 << ">> failed to parse device param: "
                                        + ZCore::UtilityModules::Generics::listToText(key, values);
        }
    }
    // Sent once after the last part, even if some parts failed or the reply was empty, so
    // receivers can rely on it as the end of the list.
    emit signalFinishedParsingDeviceParams();
}

// Checks the id, the type and the firmware in that order, and the first one missing warns and
// queues a disconnect. Firmware that is merely too old does not end the link: the device goes on
// without its class.
void MDevice::validateStartup()
{
    if (_deviceInfo.id.isEmpty()) {
        showWarning("ql_device_startup_missing_id");
        sendDisconnect(EDisconnectCause::REFUSED);
        return;
    }
    if (_deviceInfo.fulltype == TDeviceInfo::UNKNOWN_FULLTYPE) {
        showWarning("ql_device_startup_missing_type_or_state");
        sendDisconnect(EDisconnectCause::REFUSED);
        return;
    }
    // The message promises a disconnection, and a device of unknown firmware
    // would pass any version check below (or, never asked successfully,
    // fail it as 0.0.0 and be told to update).
    if (!_firmwareVersionAnswered || _deviceInfo.firmwareVersion.isFailed()) {
        showWarning("ql_device_startup_missing_firmware_version");
        sendDisconnect(EDisconnectCause::REFUSED);
        return;
    }
    const TDeviceTypeEntry& entry = _deviceInfo.typeEntry;
    // A device with the reboot flag is excused, as finishStartup schedules its update anyway.
    // Otherwise type 104 with firmware 1.2.0 falls below the required 1.2.1 and is warned about.
    if (!_deviceInfo.rebootFlag && entry.deviceClass != EDeviceClasses::DEFAULT
        && !(_deviceInfo.firmwareVersion >= entry.requiredFirmware)) {
        showWarning("ql_device_firmware_version_update_required");
        // From here on the device counts as one of unknown class: no options are requested, the
        // default preset is loaded, and MConnection sends no keep-alive while that preset is
        // active.
        _deviceInfo.typeEntry = TDeviceTypeEntry::defaultEntry();
    }
    finishStartup();
}

void MDevice::finishStartup()
{
    qInfo().noquote() << tag() << ">> device info:" + _deviceInfo.toString();
    const EDeviceClasses device_class = _deviceInfo.typeEntry.deviceClass;
    if (device_class != EDeviceClasses::DEFAULT)
        queue()->pushBare(EDeviceCommands::D_GET_OPTIONS, false);

    qInfo().noquote() << tag()
                      << ">> setting active preset: " + ZCore::EnumPrinter<EDeviceClasses>::toDisplayName(device_class);
    ZCore::AppConfigurator::instance()->loadPreset(device_class);
    // Removes what an earlier device left in the preset. This must happen before the options reply
    // is parsed, or it would wipe the new values.
    if (Abstract::ASDeviceParams* device_params = activeDeviceParams())
        device_params->clearData();

    // Pushed after D_GET_OPTIONS, so the options are dealt with before the services hear that the
    // start-up is finished.
    queue()->pushBare(EDeviceCommands::STARTUP_FINISHED, false);

    if (_deviceInfo.rebootFlag) {
        // Cleared before the update is scheduled, so one reboot leads to one silent update and a
        // later start-up does not repeat it.
        _deviceInfo.rebootFlag = 0;
        QTimer::singleShot(TLinkTiming::scaled(TLinkTiming::SILENT_UPDATE_DELAY_MS), &_firmwareUpdate,
                           &MDeviceFirmwareUpdate::startSilentUpdate);
    }
}

void MDevice::processStartupFinished(DM::CommandQueueElem* element)
{
    _firmwareUpdate.verifyAssumedUpdate(_deviceInfo);
    // The services take their holds while they take this signal.
    emit signalStartupFinished();
    // Set only after the signal: a service that takes and releases its hold within the signal
    // would otherwise make the device ready before the other services had their turn.
    _startupFinished = true;
    emitReadyWhenFree();
    finish(element);

    // These requests have no queue element, so the instrument's commands do not wait for the
    // server; slotProcessServerReply takes the answers whenever they come.
    MServer* server = MServer::instance();
    switch (_deviceInfo.state) {
    case EDeviceStates::BOOTLOADER:
        qDebug().noquote() << tag() << ">> Requesting actual version from server (async) for bootloader...";
        // A bootloader has no application version to report, so it only asks which one is current.
        server->requestActualVersion();
        break;
    case EDeviceStates::MAINAPP:
        qDebug().noquote() << tag() << ">> Sending actual version to server (async)...";
        server->sendActualVersion(_deviceInfo.firmwareVersion);
        qDebug().noquote() << tag() << ">> Requesting firmware update (async)...";
        server->requestUpdate();
        qDebug().noquote() << tag() << ">> Checking for actual version (async)...";
        server->requestActualVersion();
        break;
    case EDeviceStates::UNDEFINED:
        break;
    }
}

// Holds count only between the opening of a link and readiness; later ones are ignored. The
// holders form a set, so a service that holds twice needs just one release.
void MDevice::holdReady(const QObject* holder)
{
    if (!holder || isDeviceReady() || !isAnyLinkOpen())
        return;
    _readyHolders.insert(holder);
}

void MDevice::releaseReady(const QObject* holder)
{
    // Only the last hold let go makes the device ready.
    if (_readyHolders.remove(holder))
        emitReadyWhenFree();
}

bool MDevice::isDeviceReady() const
{
    // The link is checked too, so a device whose link has just gone is not called ready even
    // before resetReady has run.
    return _startupFinished && _readyHolders.isEmpty() && isAnyLinkOpen();
}

void MDevice::emitReadyWhenFree()
{
    if (!isDeviceReady())
        return;
    qInfo().noquote() << tag() << ">> device ready";
    emit signalDeviceReady();
}

void MDevice::resetReady()
{
    _startupFinished = false;
    // Holds of the old link are forgotten; a service that releases one later finds nothing to
    // remove and so cannot affect the next start-up.
    _readyHolders.clear();
}

} // namespace ZData
