#pragma once

#include "FakeDeviceModel.h"
#include "FakeFirmwareUpdate.h"
#include "FakeFrame.h"
#include "FakeFrameCodec.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace TestSupport {

class FakeKhmSweep;
class FakeJnxSweep;
class FakeWbqCalibSlots;
class FakeWbqSweep;

// An instrument's firmware as the host meets it on the wire, without any
// transport: host bytes go into feed(), the firmware's writes come out of
// signalReplyWritten (and, for what is written at once, feed's result).
// Transports (pseudo-terminal, and later an HTTP bridge) only move bytes.
//
// Built-in commands: device id, device type (in the reply's fulltype word),
// firmware version, options (main application only), keep-alive (no reply),
// reboot to the bootloader, and the bootloader's image transfer. A host
// frame with a bad CRC is answered with O_RESEND_PACKET_FROM_DEVICE,
// argument 0; one with a bad header checksum is dropped. Replies echo the
// request's frame index and argument and carry the device's full type.
// Commands without a handler are not answered (signalUnhandledCommand).
//
// Families add their commands with setCommandHandler(); a handler also
// replaces a built-in command of the same code. A WBQ instrument answers
// like its firmware from the start: it sweeps the known circuit and holds a
// factory calibration (ideal standards, identity error box) in slot 0; a
// KHM instrument sweeps its known spectrum and drives its tracking generator; a
// JNX instrument sweeps its circuit through a known error box and holds the
// standards measured through it in slot 0 (FakeJnxSweep).
class FakeInstrument : public QObject {
    Q_OBJECT
public:
    // Misbehaviours of the next replies (each fault counts down per reply
    // frame written; several faults may apply to the same reply).
    enum class Fault {
        BadCrc,            // CRC-32 inverted
        BadHeaderChecksum, // checksum word inverted (CRC matches the bytes)
        Truncated,         // only the first bytes of the frame (truncatedLength)
        WrongCommand,      // command word replaced by wrongCommand()
        Silence,           // reply lost; the request still takes effect
        SplitWrites,       // frame written in pieces, later pieces delayed
        MergedWrites,      // frame held back and written with the next reply
        GarbageBefore,     // garbage() written in front of the frame
        LateReply,         // frame held back until writeLateReplies(), so it
                           // reaches the host after its reply time-out
    };
    Q_ENUM(Fault)

    // Returns the reply frame, or nothing for no reply. makeReply() gives a
    // frame already addressed to the request.
    using CommandHandler = std::function<std::optional<FakeFrame>(FakeInstrument& device, const FakeFrame& request)>;

    explicit FakeInstrument(const FakeDeviceModel& model = FakeDeviceModel::wbq(), QObject* parent = nullptr);
    ~FakeInstrument() override;

    const FakeDeviceModel& model() const { return _model; }
    void setModel(const FakeDeviceModel& model) { _model = model; }
    void setBootloader(bool bootloader) { _model.bootloader = bootloader; }
    bool isBootloader() const { return _model.bootloader; }
    quint16 fulltype() const { return _model.fulltype(); }

    // Host bytes in; returns what the firmware wrote at once (delayed
    // pieces of split writes come later, through the signal only).
    QByteArray feed(const QByteArray& host_bytes);
    // The link went down: forget partial input and unwritten output.
    void resetLink();

    // Fault injection.
    void injectFault(Fault fault, int replies = 1);
    void clearFaults();
    int faultsLeft(Fault fault) const;
    // Writes the frames held back by LateReply; returns how many there were.
    int writeLateReplies();
    // The reply to the next request of this command is held back as by
    // LateReply (one more), whatever other replies come before it; without
    // a reply to that request the next reply of any command is held.
    void holdReplyTo(quint16 command) { _hold_command = command; }
    // Frames held back now.
    int heldReplies() const { return _late.size(); }
    // Bytes kept by Truncated; 0 (default) keeps half the frame.
    void setTruncatedLength(int bytes) { _truncated_length = bytes; }
    // Piece size and the delay before each later piece of SplitWrites
    // (defaults 5 bytes, 2 ms).
    void setSplitWrites(int piece_size, int delay_ms);
    // Every later write, of whatever frames and faults, goes out in pieces
    // of piece_size bytes delay_ms apart, as a USB serial device delivers
    // them (full-speed bulk packets of 64 bytes); 0 writes whole again.
    void setUsbPackets(int piece_size, int delay_ms);
    // Bytes of GarbageBefore (default: a few bytes without a start byte).
    void setGarbage(const QByteArray& bytes) { _garbage = bytes; }
    const QByteArray& garbage() const { return _garbage; }
    // Command code written by WrongCommand (default D_KEEP_ALIVE, which no
    // real reply carries).
    void setWrongCommand(quint16 command) { _wrong_command = command; }
    quint16 wrongCommand() const { return _wrong_command; }

    // Extension point for family commands.
    void setCommandHandler(quint16 command, CommandHandler handler);
    // Every later request of this command is answered with no payload.
    void answerEmpty(quint16 command)
    {
        setCommandHandler(command, [](FakeInstrument& device, const FakeFrame& request) { return device.makeReply(request); });
    }
    void removeCommandHandler(quint16 command);
    FakeFrame makeReply(const FakeFrame& request, const QByteArray& payload = QByteArray()) const;

    // What the host sent: every well-formed frame, in order.
    const QVector<FakeFrame>& receivedFrames() const { return _received; }
    void clearReceivedFrames() { _received.clear(); }
    const FakeFirmwareUpdate& firmwareUpdate() const { return _update; }

    // The built-in family parts; null for other families.
    FakeWbqSweep* wbqSweep() const { return _wbq_sweep.get(); }
    FakeWbqCalibSlots* wbqCalibSlots() const { return _wbq_calib_slots.get(); }
    FakeKhmSweep* khmSweep() const { return _khm_sweep.get(); }
    FakeJnxSweep* jnxSweep() const { return _jnx_sweep.get(); }

signals:
    // One write of the firmware to the wire.
    void signalReplyWritten(const QByteArray& bytes);
    void signalFrameReceived(const TestSupport::FakeFrame& frame);
    void signalBadFrame(TestSupport::FakeFrameCodec::Error error);
    void signalUnhandledCommand(quint16 command);
    // Restarted into the bootloader after A_REBOOT_TO_UPDATE_MODE (a real
    // instrument leaves the USB bus for a moment here).
    void signalRebooted();
    void signalFirmwareImageComplete();

private:
    struct PendingWrite {
        QByteArray bytes;
        int delayMs = 0;
    };

    void processFrame(const FakeFrame& request);
    std::optional<FakeFrame> builtInReply(const FakeFrame& request);
    void writeReply(FakeFrame reply);
    void enqueueWrite(const QByteArray& bytes, int delay_ms);
    void slotDrainWrites();
    bool consumeFault(Fault fault);

    FakeDeviceModel _model;
    FakeFrameCodec _decoder;
    FakeFirmwareUpdate _update;
    QHash<quint16, CommandHandler> _handlers;
    QVector<FakeFrame> _received;

    QHash<int, int> _faults_left; // by Fault
    std::optional<quint16> _hold_command;
    int _truncated_length = 0;
    int _split_piece = 5;
    int _split_delay_ms = 2;
    int _usb_piece = 0;
    int _usb_delay_ms = 0;
    QByteArray _garbage;
    quint16 _wrong_command;

    QByteArray _held;               // replies kept back by MergedWrites
    QList<QByteArray> _late;        // replies kept back by LateReply
    QList<PendingWrite> _pending;   // writes waiting behind a delayed piece
    QTimer _write_timer;
    QByteArray* _sink = nullptr;    // collects feed()'s immediate output

    // Last: they remove their handlers when destroyed.
    std::unique_ptr<FakeWbqSweep> _wbq_sweep;
    std::unique_ptr<FakeWbqCalibSlots> _wbq_calib_slots;
    std::unique_ptr<FakeKhmSweep> _khm_sweep;
    std::unique_ptr<FakeJnxSweep> _jnx_sweep;
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::FakeFrameCodec::Error)
