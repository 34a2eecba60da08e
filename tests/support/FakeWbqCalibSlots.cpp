/*
 * Plays the read side of an instrument's calibration memory: range, VCO and measured-data requests
 * all pass through one handler, which decodes the request, asks a payload builder for the bytes,
 * logs the request and then applies a pending fault. The builders compute their content from the
 * slot's description and the point index, so a test can work out the same values independently. A
 * builder that returns nothing means the request is refused and gets no reply. install() must come
 * first, and a slot that was never set reads as empty.
 */
#include "FakeWbqCalibSlots.h"

#include "FakeCommands.h"
#include "FakeInstrument.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <limits>

namespace TestSupport {

namespace {

constexpr double PI = 3.14159265358979323846;

QDataStream& littleEndian(QDataStream& stream)
{
    // QDataStream starts out big-endian and writes a float as eight bytes, so both settings are
    // needed before the first value.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

QByteArray replaced(QByteArray bytes, int at, const QByteArray& with)
{
    // A patch that would run past the end leaves the bytes as they are, so the length never
    // changes: four bytes at offset 4 need at least eight.
    if (at + with.size() <= bytes.size())
        bytes.replace(at, with.size(), with);
    return bytes;
}

QByteArray int16Bytes(qint16 value)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    littleEndian(s) << value;
    return out;
}

QByteArray floatBytes(float value)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    littleEndian(s) << value;
    return out;
}

} // namespace

// ---------------------------------------------------------------- records

quint64 FakeWbqCalibSlots::Range::step() const
{
    // Whole-number division, rounded down: 1000 to 2000 Hz in 4 points gives 333. The guard also
    // keeps the divisor from being zero.
    return points >= 2 && stop > start ? quint64(stop - start) / quint64(points - 1) : 0;
}

FakeWbqCalibSlots::Range FakeWbqCalibSlots::Range::present(qint64 points, qint64 start_hz, qint64 stop_hz)
{
    Range range;
    range.marker = MARKER_PRESENT;
    range.start = start_hz;
    range.stop = stop_hz;
    range.points = points;
    return range;
}

FakeWbqCalibSlots::Slot FakeWbqCalibSlots::Slot::full(qint64 points, qint64 start_hz, qint64 stop_hz)
{
    Slot slot;
    slot.s11 = Range::present(points, start_hz, stop_hz);
    slot.s21 = slot.s11;
    return slot;
}

FakeWbqCalibSlots::Slot FakeWbqCalibSlots::Slot::s11Only(qint64 points, qint64 start_hz, qint64 stop_hz)
{
    Slot slot;
    slot.s11 = Range::present(points, start_hz, stop_hz);
    return slot;
}

FakeWbqCalibSlots::Slot FakeWbqCalibSlots::Slot::empty()
{
    Slot slot;
    slot.s11.marker = MARKER_EMPTY_SLOT;
    slot.s21.marker = MARKER_EMPTY_SLOT;
    return slot;
}

FakeWbqCalibSlots::Slot FakeWbqCalibSlots::Slot::unequal(qint64 s11_points, qint64 s21_points, qint64 start_hz,
                                                         qint64 stop_hz)
{
    Slot slot;
    slot.s11 = Range::present(s11_points, start_hz, stop_hz);
    slot.s21 = Range::present(s21_points, start_hz, stop_hz);
    return slot;
}

QString FakeWbqCalibSlots::Request::toString() const
{
    QString text = QStringLiteral("%1 slot=%2").arg(QString::number(command, 16).toUpper()).arg(slot);
    // A negative start hides the count along with it, while a negative standard hides only itself.
    if (start >= 0)
        text += QStringLiteral(" start=%1 count=%2").arg(start).arg(count);
    if (standard >= 0)
        text += QStringLiteral(" standard=%1").arg(standard);
    return text;
}

// ---------------------------------------------------------------- set-up

FakeWbqCalibSlots::FakeWbqCalibSlots(QObject* parent)
    : QObject(parent)
{
    // Lets the request record travel through queued connections and be stored by signal spies.
    qRegisterMetaType<TestSupport::FakeWbqCalibSlots::Request>();
}

FakeWbqCalibSlots::~FakeWbqCalibSlots()
{
    uninstall();
}

void FakeWbqCalibSlots::install(FakeInstrument* instrument)
{
    // Takes the handlers off any earlier instrument first, so a null argument amounts to a plain
    // uninstall. The handlers capture this object, which is why the destructor removes them as
    // well.
    uninstall();
    if (!instrument)
        return;
    _instrument = instrument;
    for (quint16 command : {FakeCommands::F_READ_CALIB_RANGE, FakeCommands::F_READ_CALIB_VCO,
                            FakeCommands::F_READ_CALIB_DATA})
        instrument->setCommandHandler(command, [this](FakeInstrument& device, const FakeFrame& request) {
            return answer(device, request);
        });
}

void FakeWbqCalibSlots::uninstall()
{
    if (_instrument) {
        _instrument->removeCommandHandler(FakeCommands::F_READ_CALIB_RANGE);
        _instrument->removeCommandHandler(FakeCommands::F_READ_CALIB_VCO);
        _instrument->removeCommandHandler(FakeCommands::F_READ_CALIB_DATA);
    }
    _instrument.clear();
}

FakeWbqCalibSlots::Slot FakeWbqCalibSlots::slot(quint16 index) const
{
    return _slots.value(index, Slot::empty());
}

void FakeWbqCalibSlots::injectFault(quint16 command, Fault fault, int skip)
{
    _faults.insert(command, {fault, qMax(0, skip)});
}

std::optional<FakeWbqCalibSlots::Fault> FakeWbqCalibSlots::takeFault(quint16 command)
{
    auto it = _faults.find(command);
    if (it == _faults.end())
        return std::nullopt;
    // With a skip of 2, two calls count down and return nothing; the third returns the fault and
    // erases it, so it strikes once.
    if (it->skip > 0) {
        --it->skip;
        return std::nullopt;
    }
    const Fault fault = it->fault;
    _faults.erase(it);
    return fault;
}

QStringList FakeWbqCalibSlots::requestTexts() const
{
    QStringList out;
    for (const Request& request : _requests)
        out.append(request.toString());
    return out;
}

int FakeWbqCalibSlots::refusedCount() const
{
    int refused = 0;
    for (const Request& request : _requests)
        refused += request.served ? 0 : 1;
    return refused;
}

// ---------------------------------------------------------------- content

std::complex<double> FakeWbqCalibSlots::measured(const Slot& slot, Standard standard, double hz)
{
    // Delays become phase. At 1 GHz an offset of 25 ps turns the open by -18 degrees, as the path
    // is covered twice, and the sign flip puts the short at 162 degrees. The through is crossed
    // once, giving -9 degrees, and bypasses the error box.
    const double omega = 2.0 * PI * hz;
    switch (standard) {
    case Open:
        // The wave crosses the offset twice.
        return FakeWbqSweep::errorBoxed(slot.errorBox, std::polar(1.0, -2.0 * omega * slot.standards.openDelay));
    case Short:
        return FakeWbqSweep::errorBoxed(slot.errorBox, -std::polar(1.0, -2.0 * omega * slot.standards.shortDelay));
    case Load:
        return FakeWbqSweep::errorBoxed(slot.errorBox, 0.0);
    case Through:
        return std::polar(1.0, -omega * slot.standards.throughDelay);
    }
    return {};
}

std::complex<float> FakeWbqCalibSlots::standardValue(quint16 slot_index, Standard standard, int k) const
{
    const Slot s = slot(slot_index);
    // The through lies on the S21 grid, the reflection standards on the S11 grid, so the same k
    // can mean different frequencies. The index is not checked here; dataPayload does that before
    // calling.
    const Range& range = standard == Through ? s.s21 : s.s11;
    const std::complex<double> value = measured(s, standard, double(range.frequencyAt(k)));
    return {float(value.real()), float(value.imag())};
}

qint8 FakeWbqCalibSlots::vcoFirst(quint16 slot_index, int i)
{
    // Keeps the low eight bits and reads them as signed: entry 20 of slot 0 gives 140, sent as
    // -116. The slot term makes neighbouring slots differ.
    return qint8(quint8((i * 7 + slot_index * 31) & 0xFF));
}

qint8 FakeWbqCalibSlots::vcoSecond(quint16 slot_index, int i)
{
    return qint8(quint8((i * 13 + 5 + slot_index * 17) & 0xFF));
}

QByteArray FakeWbqCalibSlots::rangePayload(quint16 slot_index) const
{
    const Slot s = slot(slot_index);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    littleEndian(stream);
    // S11 comes first, then S21. An unset slot is still answered, with the empty marker in both
    // ranges, so a range request is not refused.
    for (const Range& range : {s.s11, s.s21})
        stream << range.marker << range.start << range.stop << range.points;
    return out;
}

std::optional<QByteArray> FakeWbqCalibSlots::vcoPayload(quint16 slot_index, qint16 start, qint16 count) const
{
    if (!_slots.contains(slot_index) || slot(slot_index).s11.marker == MARKER_EMPTY_SLOT)
        return std::nullopt;
    // The sum is formed as int, so a large start cannot wrap around the 16-bit range and slip past
    // the limit.
    if (start < 0 || count < 1 || count > MAX_VCO_PART || start + count > VCO_ENTRIES)
        return std::nullopt;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    littleEndian(stream);
    stream << start << count;
    // The second value of an entry goes out before the first. With the four-byte head, a part of
    // 10 entries takes 24 bytes.
    for (int i = start; i < start + count; ++i)
        stream << vcoSecond(slot_index, i) << vcoFirst(slot_index, i);
    return out;
}

std::optional<QByteArray> FakeWbqCalibSlots::dataPayload(quint16 slot_index, qint16 start, qint16 count,
                                                         qint16 standard) const
{
    // Checked before the number is cast to Standard and before it selects the range.
    if (standard < Open || standard > Through)
        return std::nullopt;
    const Slot s = slot(slot_index);
    const Range& range = standard == Through ? s.s21 : s.s11;
    if (!range.isPresent() || start < 0 || count < 1 || count > MAX_DATA_PART || start + count > range.points)
        return std::nullopt;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    littleEndian(stream);
    // Start and count travel as floats here, unlike the 16-bit head of a VCO part. Three points
    // make 8 + 3 * 8 = 32 bytes.
    stream << float(start) << float(count);
    for (int k = start; k < start + count; ++k) {
        const std::complex<float> value = standardValue(slot_index, Standard(standard), k);
        stream << value.real() << value.imag();
    }
    return out;
}

// ---------------------------------------------------------------- serving

std::optional<FakeFrame> FakeWbqCalibSlots::answer(FakeInstrument& device, const FakeFrame& request)
{
    Request record;
    record.command = request.command;
    record.slot = request.argument;
    QDataStream in(request.payload);
    littleEndian(in);

    std::optional<QByteArray> payload;
    quint16 argument = request.argument;
    switch (request.command) {
    case FakeCommands::F_READ_CALIB_RANGE:
        payload = rangePayload(record.slot);
        break;
    case FakeCommands::F_READ_CALIB_VCO:
        // A payload of another size is not decoded; it stays without an answer and is logged as
        // refused.
        if (request.payload.size() == 4) {
            qint16 start = 0;
            qint16 count = 0;
            in >> start >> count;
            record.start = start;
            record.count = count;
            payload = vcoPayload(record.slot, start, count);
        }
        break;
    case FakeCommands::F_READ_CALIB_DATA:
        if (request.payload.size() == 6) {
            qint16 start = 0;
            qint16 count = 0;
            qint16 standard = 0;
            in >> start >> count >> standard;
            record.start = start;
            record.count = count;
            record.standard = standard;
            payload = dataPayload(record.slot, start, count, standard);
            // A data reply names the standard in the frame's argument, where the other replies
            // repeat the slot.
            argument = quint16(standard);
        }
        break;
    default:
        break;
    }

    // Logged before any fault is applied, so a reply that is damaged on purpose still counts as
    // served.
    record.served = payload.has_value();
    _requests.append(record);
    if (!payload) {
        emit signalRequestRefused(record);
        return std::nullopt;
    }

    const bool data = request.command == FakeCommands::F_READ_CALIB_DATA;
    const bool vco = request.command == FakeCommands::F_READ_CALIB_VCO;
    // Reached only by requests that can be served, so a refused one uses up neither a skip nor the
    // fault.
    if (const std::optional<Fault> fault = takeFault(request.command)) {
        switch (*fault) {
        case Fault::ShortByOne:
            payload->chop(1);
            break;
        case Fault::HeadOnly:
            payload->truncate(2);
            break;
        case Fault::WrongCount:
        case Fault::NaNCount:
            // The count sits at byte 2 of a VCO part and at byte 4 of a data part. A 16-bit count
            // cannot hold NaN, so for VCO both faults send the count plus one. A range reply has
            // no such field and stays unchanged.
            if (vco)
                payload = replaced(*payload, 2, int16Bytes(qint16(record.count + 1)));
            else if (data)
                payload = replaced(*payload, 4,
                                   floatBytes(*fault == Fault::NaNCount ? std::numeric_limits<float>::quiet_NaN()
                                                                        : float(record.count + 1)));
            break;
        case Fault::WrongStart:
            if (vco)
                payload = replaced(*payload, 0, int16Bytes(qint16(record.start + 1)));
            else if (data)
                payload = replaced(*payload, 0, floatBytes(float(record.start + 1)));
            break;
        case Fault::WrongStandard:
            // Only the frame's argument changes, not the payload; standard 3 wraps round to 0.
            if (data)
                argument = quint16((record.standard + 1) % 4);
            break;
        }
    }

    emit signalRequestServed(record);
    FakeFrame reply = device.makeReply(request, *payload);
    reply.argument = argument;
    return reply;
}

} // namespace TestSupport
