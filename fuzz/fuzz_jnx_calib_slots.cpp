// Feeds arbitrary replies to the reflectometer's slot transfer (ranges, VCO
// parts, point parts, acknowledgements), as the device manager hands them
// over; no link is open, requests are built and dropped.
//
// The harness follows the parts the transfer asks for (from the cursors of
// the calibration it reads into), so that built replies can match them. The
// input is a small program:
//   first byte      the slot to read (value & 3; 0 is the factory slot)
//   0x00..0x3F  b   a reply of command (b >> 3) & 7 (the seven slot
//                   commands and one other) with (b & 7) x 13 raw bytes
//   0x40..0x7F  b   a range reply: start and step from the input, points
//                   from the input (bit 5: 0, 1 or 1001 by the next byte)
//   0x80..0xBF  b   a reply for the part asked for: bits 0-2 damage (none,
//                   start, count, one byte short, NaN start, count x.5,
//                   twice the count, none); value bytes from the input
//   0xC0..0xFF      start a new read of the slot
//
// Properties:
// - every read ends with exactly one finish (a read dropped for a new one
//   ends with none), and a running read waits for a queued command;
// - a calibration never holds more points than its capacity, and a range
//   it took has at least two points.

#include "FamilyFuzz.h"
#include "core/services/JNX/cal/IJNXCalibTransferHost.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"

#include <QDataStream>

#include <limits>
#include <memory>

using ZData::EDeviceCommands;
using ZData::TDeviceReply;
using ZData::DM::CommandQueue;
using ZData::JNX::CAL::IJNXCalibTransferHost;
using ZData::JNX::CAL::JNXCalibData;
using ZData::JNX::CAL::JNXCalibTransfer;

namespace {

constexpr EDeviceCommands COMMANDS[] = {
    EDeviceCommands::F_READ_CALIB_RANGE, EDeviceCommands::F_READ_CALIB_VCO,  EDeviceCommands::F_READ_CALIB_DATA,
    EDeviceCommands::F_WRITE_CALIB_RANGE, EDeviceCommands::F_WRITE_CALIB_VCO, EDeviceCommands::F_WRITE_CALIB_DATA,
    EDeviceCommands::F_SEND_ACTIVE_CALIB_VCO, EDeviceCommands::D_GET_OPTIONS};

class Host : public IJNXCalibTransferHost {
public:
    JNXCalibData* getCalibData() const override { return current.get(); }
    JNXCalibData* getFactoryCalibData() const override { return factory.get(); }
    quint8 getBandwidthIdx() const override { return 1; }

    std::unique_ptr<JNXCalibData> current = std::make_unique<JNXCalibData>();
    std::unique_ptr<JNXCalibData> factory = std::make_unique<JNXCalibData>();
};

class Harness {
public:
    void init()
    {
        _transfer = std::make_unique<JNXCalibTransfer>(&_host);
        QObject::connect(_transfer.get(), &JNXCalibTransfer::signalInitRequestCalibData,
                         [this] { _host.current->resetAll(); });
        QObject::connect(_transfer.get(), &JNXCalibTransfer::signalFinishedRequestCalibData, [this] {
            ++_finishes;
            FUZZ_CHECK(_finishes == _reads);
        });
    }

    void begin(quint8 first)
    {
        CommandQueue::instance()->clear();
        QCoreApplication::processEvents();
        _reads = _transfer->isTransferring() ? 1 : 0;
        _finishes = 0;
        _transfer->setPreset(first & 0x3);
        startRead();
    }

    void startRead()
    {
        const bool dropping = _transfer->isTransferring();
        ++_reads;
        if (dropping)
            ++_finishes;
        _slot = _transfer->getPreset();
        _transfer->initRequestCalibData();
        settle(0, 0);
    }

    void rawReply(FuzzSupport::Input& in, quint8 op)
    {
        deliver(COMMANDS[(op >> 3) & 0x7], in.take(size_t(op & 0x7) * 13));
    }

    void rangeReply(FuzzSupport::Input& in, quint8 op)
    {
        const qint64 start = qint64(in.word()) * 100000;
        const qint64 step = qint64(in.word()) * 1000;
        qint64 points = in.word() % 1100;
        if (op & 0x20) {
            const quint8 pick = in.byte() % 3;
            points = pick == 0 ? 0 : pick == 1 ? 1 : 1001;
        }
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream << start << start + step * qMax<qint64>(points - 1, 0) << points;
        deliver(EDeviceCommands::F_READ_CALIB_RANGE, payload);
    }

    void partReply(FuzzSupport::Input& in, quint8 op)
    {
        const int damage = op & 0x7;
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        const QByteArray value = in.take(24).leftJustified(24, '\0');
        EDeviceCommands command = EDeviceCommands::F_SEND_ACTIVE_CALIB_VCO;
        if (_vco_part.count > 0) {
            command = EDeviceCommands::F_READ_CALIB_VCO;
            int start = _vco_part.start + (damage == 1 ? 1 : 0);
            int count = _vco_part.count * (damage == 6 ? 2 : 1) + (damage == 2 ? 1 : 0);
            stream << qint16(start) << qint16(count);
            for (int i = 0; i < count; ++i)
                payload.append(value.left(2));
        } else if (_data_part.count > 0) {
            command = EDeviceCommands::F_READ_CALIB_DATA;
            float start = float(_data_part.start) + (damage == 1 ? 1.0f : 0.0f);
            float count = float(_data_part.count * (damage == 6 ? 2 : 1) + (damage == 2 ? 1 : 0));
            if (damage == 4)
                start = std::numeric_limits<float>::quiet_NaN();
            else if (damage == 5)
                count += 0.5f;
            stream << start << count;
            for (int i = 0; i < int(count); ++i)
                payload.append(value);
        }
        if (damage == 3)
            payload.chop(1);
        deliver(command, payload);
    }

    void checkNotStuck() const
    {
        FUZZ_CHECK(_finishes == _reads - (_transfer->isTransferring() ? 1 : 0));
        if (_transfer->isTransferring())
            FUZZ_CHECK(!CommandQueue::instance()->isEmpty());
        for (const JNXCalibData* data : {_host.current.get(), _host.factory.get()}) {
            const quint16 points = data->getRange().getPoints();
            FUZZ_CHECK(points <= JNXCalibData::POINTS_CAPACITY);
            FUZZ_CHECK(points != 1);
        }
    }

private:
    struct TPart {
        int start = 0;
        int count = 0;
    };

    JNXCalibData* target() const { return _slot > 0 ? _host.current.get() : _host.factory.get(); }

    void deliver(EDeviceCommands command, const QByteArray& payload)
    {
        const TDeviceReply reply = FuzzSupport::replyOf(command, payload, 100, _slot);
        _vco_part = TPart();
        _data_part = TPart();
        // Point parts are taken when pushed, VCO parts when sent.
        const JNXCalibData* t = target();
        const int vco_before = t->getVCO().getCursor();
        const int data_before = t->getRange().getReceived();
        _transfer->slotProcessDeviceReply(FuzzSupport::runningElementFor(quint16(command)), reply);
        settle(vco_before, data_before);
    }

    // Lets the queue send, then notes the part asked for from the cursors.
    void settle(int vco_before, int data_before)
    {
        const JNXCalibData* t = target();
        QCoreApplication::processEvents();
        if (!_transfer->isTransferring())
            return;
        if (t->getVCO().getCursor() > vco_before)
            _vco_part = {vco_before, t->getVCO().getCursor() - vco_before};
        if (t->getRange().getReceived() > data_before)
            _data_part = {data_before, t->getRange().getReceived() - data_before};
    }

    Host _host;
    std::unique_ptr<JNXCalibTransfer> _transfer;
    quint16 _slot = 0;
    int _reads = 0;
    int _finishes = 0;
    TPart _vco_part;
    TPart _data_part;
};

Harness& harness()
{
    static Harness* const the_harness = new Harness;
    return *the_harness;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startDevice(argc, argv);
    harness().init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::runSlotProgram(harness(), data, size);
    return 0;
}
