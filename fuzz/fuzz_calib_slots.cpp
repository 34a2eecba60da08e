// Feeds arbitrary replies to the reading of a calibration slot from the
// instrument (ranges, VCO parts, standard parts), as the device manager
// hands them over; no link is open, requests are built and dropped.
//
// The harness follows the parts the transfer asks for (from the received
// counters of the calibration it reads into), so that built replies can
// match them. The input is a small program:
//   first byte      the slot to read (value & 3; 0 is the factory slot)
//   0x00..0x3F  b   a reply of command (b >> 4) & 3 (range, VCO, data,
//                   other) with (b & 0xF) x 9 raw payload bytes
//   0x40..0x7F  b   a range reply: per channel a marker (bits 0-1 S11,
//                   bits 2-3 S21: present, empty channel, empty slot, from
//                   the input), bit 5 negative point counts; start, step and
//                   points from the input
//   0x80..0xBF  b   a reply for the part asked for, VCO or standard: bits
//                   0-2 damage (none, start, count, standard, one byte short,
//                   NaN start, count as x.5, two parts at once); value bytes
//                   from the input
//   0xC0..0xFF      start a new read of the slot
//
// Properties:
// - every read ends with exactly one finish, a refusal right before it (a
//   read dropped for a new one ends with none);
// - a read that is still running waits for a queued request, so it ends;
// - a refused read leaves its calibration without type and ranges;
// - every read leaves ranges within the calibration's capacity.

#include "FamilyFuzz.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"

#include <QDataStream>

#include <deque>
#include <limits>
#include <memory>

using ZData::EDeviceCommands;
using ZData::TDeviceReply;
using ZData::DM::CommandQueue;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibTransfer;

namespace {

constexpr EDeviceCommands COMMANDS[] = {EDeviceCommands::F_READ_CALIB_RANGE, EDeviceCommands::F_READ_CALIB_VCO,
                                        EDeviceCommands::F_READ_CALIB_DATA, EDeviceCommands::D_GET_OPTIONS};

// A part the transfer asked for: VCO entries (standard -1) or points of one
// standard.
struct TPart {
    int start = 0;
    int count = 0;
    int standard = -1;
};

struct TCounters {
    int vco = 0;
    int s11 = 0;
    int s21 = 0;
};

class Harness {
public:
    void init()
    {
        _transfer = std::make_unique<WBQCalibTransfer>(SWBQCalibration::instance());
        QObject::connect(_transfer.get(), &WBQCalibTransfer::signalFailedRequestCalibData,
                         [this](quint16, const QString&) {
                             FUZZ_CHECK(!_failed);
                             _failed = true;
                         });
        QObject::connect(_transfer.get(), &WBQCalibTransfer::signalFinishedRequestCalibData, [this] {
            ++_finishes;
            FUZZ_CHECK(_finishes == _reads);
            checkFinished();
            _failed = false;
            _parts.clear();
        });
    }

    void begin(quint8 first)
    {
        CommandQueue::instance()->clear();
        QCoreApplication::processEvents();
        // A read left running by the previous input counts as begun.
        _reads = _transfer->isReading() ? 1 : 0;
        _finishes = 0;
        _failed = false;
        _parts.clear();
        _transfer->setPreset(first & 0x3);
        startRead();
    }

    void startRead()
    {
        _slot = _transfer->getPreset();
        ++_reads;
        _parts.clear();
        const bool dropping = _transfer->isReading();
        _transfer->initRequestCalibData();
        // A dropped read ends without a finish.
        if (dropping)
            ++_finishes;
        settle(counters());
    }

    void rawReply(FuzzSupport::Input& in, quint8 op)
    {
        deliver(COMMANDS[(op >> 4) & 0x3], 0, in.take(size_t(op & 0xF) * 9));
    }

    void rangeReply(FuzzSupport::Input& in, quint8 op)
    {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        for (int channel = 0; channel < 2; ++channel) {
            const int kind = (op >> (2 * channel)) & 0x3;
            qint64 marker = 1;
            if (kind == 1)
                marker = WBQCalibTransfer::MARKER_EMPTY_CHANNEL;
            else if (kind == 2)
                marker = WBQCalibTransfer::MARKER_EMPTY_SLOT;
            else if (kind == 3)
                marker = qint64(in.word()) << 16 | in.word();
            const qint64 start = qint64(in.word()) * 1000000;
            const qint64 step = qint64(in.word()) * 1000;
            qint64 points = in.word() % 1200;
            if (op & 0x20)
                points = -points;
            stream << marker << start << start + step * qMax<qint64>(points - 1, 0) << points;
        }
        deliver(EDeviceCommands::F_READ_CALIB_RANGE, 0, payload);
    }

    void partReply(FuzzSupport::Input& in, quint8 op)
    {
        if (_parts.empty()) {
            deliver(EDeviceCommands::F_READ_CALIB_DATA, 0, in.take(8));
            return;
        }
        TPart part = _parts.front();
        const int damage = op & 0x7;
        if (damage == 1)
            part.start += 1;
        else if (damage == 2)
            part.count += 1;
        else if (damage == 3)
            part.standard = (part.standard + 1) & 0x3;
        else if (damage == 7)
            part.count *= 2;

        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        const QByteArray value = in.take(8).leftJustified(8, '\0');
        if (part.standard < 0) {
            stream << qint16(part.start) << qint16(part.count);
            for (int i = 0; i < part.count; ++i)
                payload.append(value.left(2));
        } else {
            float start = float(part.start);
            float count = float(part.count);
            if (damage == 5)
                start = std::numeric_limits<float>::quiet_NaN();
            else if (damage == 6)
                count += 0.5f;
            stream << start << count;
            for (int i = 0; i < part.count; ++i)
                payload.append(value);
        }
        if (damage == 4)
            payload.chop(1);
        const EDeviceCommands command =
            part.standard < 0 ? EDeviceCommands::F_READ_CALIB_VCO : EDeviceCommands::F_READ_CALIB_DATA;
        deliver(command, quint16(qMax(part.standard, 0)), payload);
    }

    // A read still running waits for something that will come.
    void checkNotStuck() const
    {
        FUZZ_CHECK(_finishes == _reads - (_transfer->isReading() ? 1 : 0));
        if (_transfer->isReading())
            FUZZ_CHECK(!CommandQueue::instance()->isEmpty());
    }

private:
    WBQCalibData* target() const
    {
        SWBQCalibration* calib = SWBQCalibration::instance();
        return _slot == 0 ? calib->getFactoryCalibData() : calib->getCalibData();
    }

    TCounters counters() const
    {
        TCounters c;
        if (WBQCalibData* t = target()) {
            c.vco = t->getVCO().getReceived();
            c.s11 = t->getRange(WBQCalibData::RANGE_S11)->getReceived();
            c.s21 = t->getRange(WBQCalibData::RANGE_S21)->getReceived();
        }
        return c;
    }

    // Hands the reply over with the running queue element, lets the queue
    // move on, then notes the parts asked for meanwhile (in the order the
    // transfer queues them: VCO, then S11's three standards, then S21's).
    // Parts are taken from the received counters, which the transfer moves
    // on when it asks; an accepted range starts them again from zero, with
    // an empty channel's points taken over unasked.
    void deliver(EDeviceCommands command, quint16 argument, const QByteArray& payload)
    {
        const TDeviceReply reply = FuzzSupport::replyOf(command, payload, 100, argument);
        if (!_parts.empty() && (command == EDeviceCommands::F_READ_CALIB_VCO || command == EDeviceCommands::F_READ_CALIB_DATA))
            _parts.pop_front();
        TCounters base = counters();
        const bool awaited_range = _transfer->isReading() && _parts.empty();
        _transfer->slotProcessDeviceReply(FuzzSupport::runningElementFor(quint16(command)), reply);
        if (command == EDeviceCommands::F_READ_CALIB_RANGE && awaited_range && _transfer->isReading()) {
            base = counters();
            base.vco = 0;
        }
        settle(base);
    }

    void settle(const TCounters& base)
    {
        QCoreApplication::processEvents();
        if (!_transfer->isReading()) {
            _parts.clear();
            return;
        }
        const TCounters after = counters();
        if (after.vco > base.vco)
            _parts.push_back({base.vco, after.vco - base.vco, -1});
        if (after.s11 > base.s11) {
            for (int standard : {WBQCalibData::ARRAY_OPEN, WBQCalibData::ARRAY_SHORT, WBQCalibData::ARRAY_LOAD})
                _parts.push_back({base.s11, after.s11 - base.s11, standard});
        }
        if (after.s21 > base.s21)
            _parts.push_back({base.s21, after.s21 - base.s21, WBQCalibData::ARRAY_THROUGH});
    }

    void checkFinished() const
    {
        WBQCalibData* t = target();
        FUZZ_CHECK(t != nullptr);
        for (quint16 channel : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
            const auto* range = t->getRange(channel);
            FUZZ_CHECK(range->getPoints() <= ZData::WBQ::maxScanPoints);
            if (_failed)
                FUZZ_CHECK(range->isEmpty());
        }
        if (_failed)
            FUZZ_CHECK(t->getCalibrationType() == ZData::WBQ::EWBQCalibrationType::FACTORY);
    }

    std::unique_ptr<WBQCalibTransfer> _transfer;
    quint16 _slot = 0;
    int _reads = 0;
    int _finishes = 0;
    bool _failed = false;
    std::deque<TPart> _parts;
};

Harness& harness()
{
    static Harness* const the_harness = new Harness;
    return *the_harness;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startFamily(argc, argv, ZData::EDeviceClasses::VNA_WBQ);
    FUZZ_CHECK(SWBQCalibration::instance()->getCalibData() != nullptr);
    FUZZ_CHECK(SWBQCalibration::instance()->getFactoryCalibData() != nullptr);
    harness().init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::runSlotProgram(harness(), data, size);
    return 0;
}
