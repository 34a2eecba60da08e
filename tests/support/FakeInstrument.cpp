/*
 * Plays the firmware's side of the frame protocol. feed() decodes host bytes, processFrame() asks
 * a registered handler or else builtInReply() for the answer, writeReply() encodes it and applies
 * armed faults, and enqueueWrite() with slotDrainWrites() puts the bytes out in order. Immediate
 * writes reach both feed()'s result, through _sink, and signalReplyWritten; delayed ones depend on
 * a timer, so the object's thread needs a running event loop. Partial input, held frames and
 * queued pieces survive between calls until resetLink().
 */
#include "FakeInstrument.h"

#include "FakeCommands.h"
#include "FakeKhmSweep.h"
#include "FakeJnxSweep.h"
#include "FakeWbqCalibSlots.h"
#include "FakeWbqSweep.h"

#include <utility>

namespace TestSupport {

namespace {

QByteArray dwords(const std::array<quint32, 3>& values)
{
    QByteArray out;
    // Low byte first: 0x01020304 goes out as 04 03 02 01, and three values make 12 bytes.
    for (quint32 v : values)
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((v >> shift) & 0xFF));
    return out;
}

quint32 dwordAt(const QByteArray& bytes)
{
    quint32 value = 0;
    // The reverse of dwords() for one value, so 10 02 00 00 reads as 528. The caller must make
    // sure that four bytes are there.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

} // namespace

FakeInstrument::FakeInstrument(const FakeDeviceModel& model, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _garbage(QByteArray::fromHex("0055FF13370A0D"))
    , _wrong_command(FakeCommands::D_KEEP_ALIVE)
{
    // Registered so that signals carrying these types can also be delivered through queued
    // connections, for example to another thread.
    qRegisterMetaType<TestSupport::FakeFrame>();
    qRegisterMetaType<TestSupport::FakeFrameCodec::Error>();
    _write_timer.setSingleShot(true);
    connect(&_write_timer, &QTimer::timeout, this, &FakeInstrument::slotDrainWrites);
    // The family is looked at only here. A later setModel() changes the identity that is reported
    // but does not exchange the installed parts; a family not listed gets the built-in commands
    // alone.
    if (_model.family == QLatin1String("wbq")) {
        _wbq_sweep = std::make_unique<FakeWbqSweep>();
        _wbq_sweep->install(this);
        _wbq_calib_slots = std::make_unique<FakeWbqCalibSlots>();
        _wbq_calib_slots->setSlot(0, FakeWbqCalibSlots::Slot::full());
        _wbq_calib_slots->install(this);
    } else if (_model.family == QLatin1String("khm")) {
        _khm_sweep = std::make_unique<FakeKhmSweep>();
        _khm_sweep->install(this);
    } else if (_model.family == QLatin1String("jnx")) {
        _jnx_sweep = std::make_unique<FakeJnxSweep>();
        _jnx_sweep->install(this);
    }
}

// Defined here, where the sweep classes are complete; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
FakeInstrument::~FakeInstrument() = default;

QByteArray FakeInstrument::feed(const QByteArray& host_bytes)
{
    QByteArray written;
    // A handler or slot may call feed() again while this call is running. Saving the outer sink
    // keeps the inner call's output in its own result and lets the outer one carry on afterwards.
    QByteArray* const outer = _sink;
    _sink = &written;
    const QVector<FakeFrameCodec::Result> frames = _decoder.decode(host_bytes);
    for (const FakeFrameCodec::Result& r : frames) {
        switch (r.error) {
        case FakeFrameCodec::Error::None:
            processFrame(r.frame);
            break;
        case FakeFrameCodec::Error::Crc: {
            // The firmware asks the host to send its frame again.
            emit signalBadFrame(r.error);
            // Goes straight to writeReply(), so the damaged frame is not recorded as received, but
            // armed faults apply to this answer and count down.
            FakeFrame resend;
            resend.command = FakeCommands::O_RESEND_PACKET_FROM_DEVICE;
            resend.frameIndex = r.frame.frameIndex;
            resend.fulltype = fulltype();
            resend.argument = 0;
            writeReply(resend);
            break;
        }
        case FakeFrameCodec::Error::HeaderChecksum:
            // Nothing in the header can be trusted, not even the command.
            emit signalBadFrame(r.error);
            break;
        }
    }
    _sink = outer;
    return written;
}

void FakeInstrument::resetLink()
{
    _decoder.reset();
    _held.clear();
    _late.clear();
    _pending.clear();
    // A timer left running would make enqueueWrite() keep the first output of the new link
    // waiting. Armed faults, handlers and the received frames are kept.
    _write_timer.stop();
}

void FakeInstrument::injectFault(Fault fault, int replies)
{
    // Sets the count and does not add to it; 0 or less disarms the fault.
    _faults_left[int(fault)] = qMax(0, replies);
}

void FakeInstrument::clearFaults()
{
    // Affects future replies only: frames already held back by LateReply or MergedWrites stay
    // held.
    _faults_left.clear();
    _hold_command.reset();
}

int FakeInstrument::faultsLeft(Fault fault) const
{
    return _faults_left.value(int(fault), 0);
}

int FakeInstrument::writeLateReplies()
{
    // The list is emptied before writing, because a slot that reacts to a write may cause further
    // late replies; those wait for the next call. The frames were encoded when they were held, so
    // no new faults touch them.
    const QList<QByteArray> late = std::exchange(_late, {});
    for (const QByteArray& bytes : late)
        enqueueWrite(bytes, 0);
    return late.size();
}

void FakeInstrument::setSplitWrites(int piece_size, int delay_ms)
{
    // At least 1, since writeReply() advances by this size and would never finish with 0. For USB
    // packets 0 is allowed and turns the cutting off.
    _split_piece = qMax(1, piece_size);
    _split_delay_ms = qMax(0, delay_ms);
}

void FakeInstrument::setUsbPackets(int piece_size, int delay_ms)
{
    _usb_piece = qMax(0, piece_size);
    _usb_delay_ms = qMax(0, delay_ms);
}

void FakeInstrument::setCommandHandler(quint16 command, CommandHandler handler)
{
    _handlers.insert(command, std::move(handler));
}

void FakeInstrument::removeCommandHandler(quint16 command)
{
    _handlers.remove(command);
}

FakeFrame FakeInstrument::makeReply(const FakeFrame& request, const QByteArray& payload) const
{
    FakeFrame reply;
    reply.command = request.command;
    reply.frameIndex = request.frameIndex;
    reply.fulltype = fulltype();
    reply.argument = request.argument;
    reply.payload = payload;
    return reply;
}

void FakeInstrument::processFrame(const FakeFrame& request)
{
    // Recorded before the answer is made, so handlers and slots already find this request in
    // receivedFrames().
    _received.append(request);
    emit signalFrameReceived(request);
    if (_hold_command == request.command) {
        _hold_command.reset();
        // injectFault() overwrites the count, hence the sum: with 2 late replies armed this makes
        // 3. The hold is cleared first, so it works for one request only.
        injectFault(Fault::LateReply, faultsLeft(Fault::LateReply) + 1);
    }

    std::optional<FakeFrame> reply;
    const auto handler = _handlers.constFind(request.command);
    if (handler != _handlers.constEnd()) {
        // A copy, so that a handler may replace or remove itself.
        const CommandHandler call = handler.value();
        reply = call(*this, request);
    } else {
        reply = builtInReply(request);
    }
    // Faults are counted per reply frame, so a request without an answer uses up none.
    if (reply)
        writeReply(*reply);
}

std::optional<FakeFrame> FakeInstrument::builtInReply(const FakeFrame& request)
{
    using namespace FakeCommands;
    // Leaving the switch by break means the command is not supported in the present state and gets
    // reported as unhandled. Returning nullopt means it was handled, with no reply due or the
    // reply already written.
    switch (request.command) {
    case D_GET_DEVICE_ID:
        return makeReply(request, dwords(_model.id));
    case D_GET_DEVICE_TYPE:
        return makeReply(request);
    case D_GET_FIRMWARE_VERSION:
        return makeReply(request, dwords(_model.firmware));
    case D_GET_OPTIONS:
        if (!_model.bootloader)
            return makeReply(request, _model.options.toUtf8());
        break;
    case D_KEEP_ALIVE:
        return std::nullopt;
    case A_REBOOT_TO_UPDATE_MODE: {
        // Acknowledged by the application before it restarts.
        FakeFrame ack = makeReply(request);
        // Built and written while the model still describes the application; the mode changes only
        // afterwards, so a slot on signalRebooted finds the bootloader active.
        writeReply(ack);
        _model.bootloader = true;
        emit signalRebooted();
        return std::nullopt;
    }
    case B_INIT_UPDATE:
        if (_model.bootloader) {
            // A payload shorter than four bytes counts as size 0, which also guards the read in
            // dwordAt().
            const quint32 size = request.payload.size() >= 4 ? dwordAt(request.payload) : 0;
            _update.begin(size, request.argument);
            return makeReply(request);
        }
        break;
    case B_SEND_MAINAPP_CHUNK:
        if (_model.bootloader && _update.isStarted()) {
            // Remembered so that the signal marks only the step to complete. A chunk repeated
            // after that is still acknowledged but does not signal again.
            const bool was_complete = _update.isComplete();
            _update.storeChunk(request.argument, request.payload);
            writeReply(makeReply(request)); // acknowledged before the image counts as complete
            if (!was_complete && _update.isComplete())
                emit signalFirmwareImageComplete();
            return std::nullopt;
        }
        break;
    default:
        break;
    }
    emit signalUnhandledCommand(request.command);
    return std::nullopt;
}

bool FakeInstrument::consumeFault(Fault fault)
{
    // A fault never armed and one that has run down to 0 are treated alike.
    auto it = _faults_left.find(int(fault));
    if (it == _faults_left.end() || it.value() <= 0)
        return false;
    --it.value();
    return true;
}

void FakeInstrument::writeReply(FakeFrame reply)
{
    // Every fault with replies left applies to this frame and counts down.
    const bool silence = consumeFault(Fault::Silence);
    const bool bad_crc = consumeFault(Fault::BadCrc);
    const bool bad_checksum = consumeFault(Fault::BadHeaderChecksum);
    const bool truncated = consumeFault(Fault::Truncated);
    const bool wrong_command = consumeFault(Fault::WrongCommand);
    const bool split = consumeFault(Fault::SplitWrites);
    const bool merged = consumeFault(Fault::MergedWrites);
    const bool garbage = consumeFault(Fault::GarbageBefore);
    const bool late = consumeFault(Fault::LateReply);
    // Tested only after all counts have gone down: with Silence at 1 and BadCrc at 2, the lost
    // reply leaves BadCrc at 1.
    if (silence)
        return;

    // Replaced before encoding, so the header checksum is computed over the wrong code and the
    // frame stays well formed.
    if (wrong_command)
        reply.command = _wrong_command;
    QByteArray bytes;
    if (bad_checksum) {
        const quint16 good = FakeFrameCodec::headerChecksum(reply.command, quint16(reply.payload.size()),
                                                           reply.fulltype, reply.frameIndex, reply.argument);
        // Inverting changes every bit, so the word cannot match by chance: 0x1234 becomes 0xEDCB.
        bytes = FakeFrameCodec::encodeWithChecksum(reply, quint16(~good));
    } else {
        bytes = FakeFrameCodec::encode(reply);
    }
    // Has to happen before truncation, while the CRC is still at the end of the frame.
    if (bad_crc) {
        for (int i = bytes.size() - FakeFrameCodec::CRC_SIZE; i < bytes.size(); ++i)
            bytes[i] = char(~quint8(bytes[i]));
    }
    if (truncated) {
        // The bounds keep at least one byte and drop at least one. A 20-byte frame is cut to 10 by
        // default; a requested length of 50 keeps 19.
        const int keep = _truncated_length > 0 ? _truncated_length : bytes.size() / 2;
        bytes.truncate(qBound(1, keep, bytes.size() - 1));
    }
    if (garbage)
        bytes.prepend(_garbage);
    // Comes before the merge test, so a reply with both faults is held as late, though its
    // MergedWrites count is used up as well.
    if (late) {
        _late.append(bytes);
        return;
    }
    if (merged) {
        _held.append(bytes);
        return;
    }
    // Frames held by MergedWrites go out in front of the first reply that is neither late nor
    // merged itself, and are split along with it.
    if (!_held.isEmpty()) {
        bytes.prepend(_held);
        _held.clear();
    }
    if (!split) {
        enqueueWrite(bytes, 0);
        return;
    }
    // With the defaults, 12 bytes become pieces of 5, 5 and 2, with delays of 0, 2 and 2 ms.
    for (int pos = 0; pos < bytes.size(); pos += _split_piece)
        enqueueWrite(bytes.mid(pos, _split_piece), pos == 0 ? 0 : _split_delay_ms);
}

void FakeInstrument::enqueueWrite(const QByteArray& bytes, int delay_ms)
{
    if (_usb_piece > 0) {
        // The first packet keeps the delay asked for by the caller, so split writes and USB
        // packets combine. At 64 bytes a write of 150 goes out as 64, 64 and 22.
        for (int pos = 0; pos < bytes.size(); pos += _usb_piece)
            _pending.append({bytes.mid(pos, _usb_piece), pos == 0 ? delay_ms : _usb_delay_ms});
    } else {
        _pending.append({bytes, delay_ms});
    }
    // While a delayed piece is waiting, later writes queue up behind it.
    if (!_write_timer.isActive())
        slotDrainWrites();
}

void FakeInstrument::slotDrainWrites()
{
    while (!_pending.isEmpty()) {
        PendingWrite& head = _pending.first();
        if (head.delayMs > 0) {
            _write_timer.start(head.delayMs);
            // Cleared so that the timeout writes this piece; otherwise it would start the timer
            // again without end. Each delay therefore counts from the piece before it.
            head.delayMs = 0;
            return;
        }
        // Taken off the queue before the signal, because a slot may call feed() and re-enter this
        // loop; the piece must not be written twice. The queue is looked at afresh on each pass
        // for the same reason.
        const QByteArray bytes = _pending.takeFirst().bytes;
        if (_sink)
            _sink->append(bytes);
        emit signalReplyWritten(bytes);
    }
}

} // namespace TestSupport
