/*
 * Answers a reflectometer's scan, CW and calibration-slot commands from a simulated circuit and a
 * table of slots. install() registers one handler for all the commands; each request runs through
 * answer(), which lets serve() pick a decoder, then records the request and emits the served or
 * refused signal. An empty optional means no reply, an empty QByteArray a reply without payload.
 * Scans compute S11 on the spot, while slots hold stored values that measure() refreshes when an
 * error box changes. Injected faults are used up while the reply is being built.
 */
#include "FakeJnxSweep.h"

#include "FakeCommands.h"
#include "FakeInstrument.h"
#include "FakeWbqCalibSlots.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <limits>

namespace TestSupport {

namespace {

// install() and uninstall() both walk this list, so the handlers set and removed stay the same. A
// command added here without its own case in serve() ends up in slotWriteReply().
constexpr quint16 COMMANDS[] = {FakeCommands::DA_GET_SCAN_DATA,        FakeCommands::D_SET_CW_MODE,
                                FakeCommands::F_READ_CALIB_RANGE,      FakeCommands::F_READ_CALIB_DATA,
                                FakeCommands::F_READ_CALIB_VCO,        FakeCommands::F_WRITE_CALIB_RANGE,
                                FakeCommands::F_WRITE_CALIB_DATA,      FakeCommands::F_WRITE_CALIB_VCO,
                                FakeCommands::F_SEND_ACTIVE_CALIB_VCO};
constexpr int REPLY_HEAD = 8;
constexpr int POINT_SIZE = 8;

// QDataStream starts out big-endian and writes even a float as 8 bytes; both settings are needed
// to get the 4-byte little-endian values of the protocol.
QDataStream& littleEndian(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

std::complex<float> toFloat(std::complex<double> value)
{
    return {float(value.real()), float(value.imag())};
}

} // namespace

// ---------------------------------------------------------------- records

quint64 FakeJnxSweep::Slot::step() const
{
    // Whole hertz, rounded down, so the last point can fall short of stop. For 1000 points from 1
    // MHz to 3 GHz the step is 2999000000 / 999 = 3002002 Hz and point 999 lies at 2999999998 Hz.
    // Fewer than two points or a stop not above start gives 0, which also avoids dividing by zero.
    return points >= 2 && stop > start ? quint64(stop - start) / quint64(points - 1) : 0;
}

FakeJnxSweep::Slot FakeJnxSweep::Slot::measuredSlot(qint64 points, qint64 start_hz, qint64 stop_hz)
{
    Slot slot;
    slot.start = start_hz;
    slot.stop = stop_hz;
    slot.points = points;
    slot.measured = true;
    return slot;
}

QString FakeJnxSweep::Request::toString() const
{
    // Fields still at -1 are left out, so a request refused before its fields were decoded shows
    // just the command and, for slot commands, the slot.
    QString text = QString::number(command, 16).toUpper();
    if (command != FakeCommands::D_SET_CW_MODE && command != FakeCommands::DA_GET_SCAN_DATA)
        text += QStringLiteral(" slot=%1").arg(slot);
    if (start >= 0)
        text += QStringLiteral(" start=%1 count=%2").arg(start).arg(count);
    if (part >= 0)
        text += QStringLiteral(" part=%1").arg(part);
    if (value >= 0)
        text += QStringLiteral(" value=%1").arg(value);
    return text;
}

// ---------------------------------------------------------------- set-up

FakeJnxSweep::FakeJnxSweep(QObject* parent)
    : QObject(parent)
    , _error_box(defaultErrorBox())
{
    // Registered so that the request signals can cross queued connections. The setSlot() calls
    // below measure through _error_box, which the initialiser list has already filled.
    qRegisterMetaType<TestSupport::FakeJnxSweep::Request>();
    setSlot(0, Slot::measuredSlot(1000, 1000000, 3000000000));
    setSlot(1, Slot::measuredSlot(124, 1000000000, 2000000000));
    setSlot(2, Slot::measuredSlot(125, 1000000000, 2000000000));
    setSlot(3, Slot::measuredSlot(100, 1000000000, 3000000000));
    setSlot(4, Slot::empty());
}

FakeJnxSweep::~FakeJnxSweep()
{
    uninstall();
}

// Leaves the previous instrument first, so at most one instrument has handlers from this object.
// The handlers capture this, which is why the destructor has to remove them.
void FakeJnxSweep::install(FakeInstrument* instrument)
{
    uninstall();
    if (!instrument)
        return;
    _instrument = instrument;
    for (quint16 command : COMMANDS)
        instrument->setCommandHandler(command, [this](FakeInstrument& device, const FakeFrame& request) {
            return answer(device, request);
        });
}

// The pointer is a QPointer and turns null when the instrument is destroyed first; then there is
// nothing to remove.
void FakeJnxSweep::uninstall()
{
    if (_instrument)
        for (quint16 command : COMMANDS)
            _instrument->removeCommandHandler(command);
    _instrument.clear();
}

FakeJnxSweep::ErrorBox FakeJnxSweep::defaultErrorBox()
{
    ErrorBox box;
    box.directivity = {0.05, -0.02};
    box.sourceMatch = {0.08, 0.04};
    box.reflectionTracking = std::polar(0.9, -0.3);
    return box;
}

FakeJnxSweep::Circuit FakeJnxSweep::shortAtLineEnd(double delay_s)
{
    Circuit circuit;
    circuit.resistance = 0.0;
    circuit.inductance = 0.0;
    circuit.capacitance = std::numeric_limits<double>::infinity();
    circuit.lineDelay = delay_s;
    return circuit;
}

FakeJnxSweep::Circuit FakeJnxSweep::twoReflections(double first_delay_s, double first_reflection,
                                                   double short_delay_s)
{
    Circuit circuit = shortAtLineEnd(short_delay_s);
    circuit.echoReflection = first_reflection;
    circuit.echoDelay = first_delay_s;
    return circuit;
}

void FakeJnxSweep::setErrorBox(const ErrorBox& box)
{
    _error_box = box;
    for (Slot& slot : _slots)
        if (slot.measured)
            measure(slot);
}

// Passing nullopt returns the upper band to _error_box. Slots written by the host have measured
// false and keep their values.
void FakeJnxSweep::setUpperBandErrorBox(const std::optional<ErrorBox>& box)
{
    _upper_box = box;
    for (Slot& slot : _slots)
        if (slot.measured)
            measure(slot);
}

// The break itself belongs to the lower band: 99999999 Hz uses _error_box, 100000000 Hz uses the
// upper box if one is set.
const FakeJnxSweep::ErrorBox& FakeJnxSweep::errorBoxAt(double hz) const
{
    return _upper_box && hz > double(BAND_BREAK_HZ) ? *_upper_box : _error_box;
}

// Stores a copy and replaces any slot at that index. For a measured slot, the open, short and load
// values passed in are overwritten by measure().
void FakeJnxSweep::setSlot(quint16 index, const Slot& slot)
{
    Slot stored = slot;
    if (stored.measured)
        measure(stored);
    // Tables supplied by the caller are kept. An empty slot gets none, and slotWriteReply()
    // refuses table writes to it until a range write has created them.
    if (stored.vco0.isEmpty() && !stored.isEmpty()) {
        stored.vco0.resize(VCO_ENTRIES);
        stored.vco1.resize(VCO_ENTRIES);
        for (int i = 0; i < VCO_ENTRIES; ++i) {
            stored.vco0[i] = vcoValue(index, 0, i);
            stored.vco1[i] = vcoValue(index, 1, i);
        }
    }
    _slots.insert(index, stored);
}

// Recomputes the three standards over the slot's own grid. The vectors are resized to the point
// count first, which slotReadReply() relies on when it indexes them up to points - 1.
void FakeJnxSweep::measure(Slot& slot) const
{
    FakeWbqCalibSlots::Slot box;
    const int points = int(qMax<qint64>(0, slot.points));
    slot.open.resize(points);
    slot.shorted.resize(points);
    slot.load.resize(points);
    for (int k = 0; k < points; ++k) {
        const double hz = double(slot.frequencyAt(k));
        // Chosen per point, because a grid may run across the band break.
        box.errorBox = errorBoxAt(hz);
        slot.open[k] = toFloat(FakeWbqCalibSlots::measured(box, FakeWbqCalibSlots::Open, hz));
        slot.shorted[k] = toFloat(FakeWbqCalibSlots::measured(box, FakeWbqCalibSlots::Short, hz));
        slot.load[k] = toFloat(FakeWbqCalibSlots::measured(box, FakeWbqCalibSlots::Load, hz));
    }
}

// Ideal reflections of 1, -1 and 0 for open, short and load, seen through _error_box whatever the
// upper band uses.
std::complex<double> FakeJnxSweep::measuredStandard(Standard standard) const
{
    switch (standard) {
    case Standard::Open:
        return FakeWbqSweep::errorBoxed(_error_box, 1.0);
    case Standard::Short:
        return FakeWbqSweep::errorBoxed(_error_box, -1.0);
    case Standard::Load:
        break;
    }
    return FakeWbqSweep::errorBoxed(_error_box, 0.0);
}

qint8 FakeJnxSweep::vcoValue(quint16 slot_index, int table, int i)
{
    return table == 0 ? FakeWbqCalibSlots::vcoFirst(slot_index, i) : FakeWbqCalibSlots::vcoSecond(slot_index, i);
}

// Replaces the count left for this pair instead of adding to it; zero or less disarms the fault.
// The fault sits in the low 8 bits of the key: WrongStart (2) on 0xFCA2 gives 0xFCA202.
void FakeJnxSweep::injectFault(quint16 command, Fault fault, int replies)
{
    _faults.insert((quint32(command) << 8) | quint32(fault), qMax(0, replies));
}

// Asking uses the fault up: a true result takes one off the count. Call it just where the reply is
// really altered, after the request has passed its checks.
bool FakeJnxSweep::takeFault(quint16 command, Fault fault)
{
    auto it = _faults.find((quint32(command) << 8) | quint32(fault));
    if (it == _faults.end() || it.value() <= 0)
        return false;
    if (--it.value() == 0)
        _faults.erase(it);
    return true;
}

QStringList FakeJnxSweep::requestTexts() const
{
    QStringList out;
    for (const Request& request : _requests)
        out.append(request.toString());
    return out;
}

QByteArray FakeJnxSweep::encodeScanRequest(qint8 bandwidth_index, const QVector<quint64>& frequencies)
{
    return FakeWbqSweep::encodeRequestPayload(quint8(bandwidth_index), frequencies);
}

// Counts the comma-separated entries of the "BW=" option, so "BW=1,2,3" gives 3 and indexes 0 to 2
// are valid. Without that option the result is 0 and scanReply() refuses every index.
int FakeJnxSweep::bandwidthCount(const FakeInstrument& device)
{
    for (const QString& option : device.model().options.split(QLatin1Char(';')))
        if (option.startsWith(QLatin1String("BW=")))
            return option.mid(3).split(QLatin1Char(',')).size();
    return 0;
}

// ---------------------------------------------------------------- serving

std::optional<FakeFrame> FakeJnxSweep::answer(FakeInstrument& device, const FakeFrame& request)
{
    Request record;
    record.command = request.command;
    record.slot = request.argument;
    std::optional<QByteArray> payload = serve(device, request, record);
    // Taken after serve(), so a request that is refused anyway does not use up the fault. A write
    // or CW setting has already taken effect by then; only its reply is lost, and the record says
    // not served.
    if (payload && takeFault(request.command, Fault::NoReply))
        payload.reset();
    record.served = payload.has_value();
    // Appended before either signal, so a receiver already finds the request in requests().
    _requests.append(record);
    if (!payload) {
        emit signalRequestRefused(record);
        return std::nullopt;
    }
    emit signalRequestServed(record);
    return device.makeReply(request, *payload);
}

// Fills record as far as the request can be decoded, even when it is then refused. The default
// case takes the four commands that write or send calibration data.
std::optional<QByteArray> FakeJnxSweep::serve(const FakeInstrument& device, const FakeFrame& request,
                                              Request& record)
{
    switch (request.command) {
    case FakeCommands::DA_GET_SCAN_DATA:
        return scanReply(device, request, record);
    case FakeCommands::D_SET_CW_MODE: {
        if (request.payload.size() != 8)
            return std::nullopt;
        QDataStream in(request.payload);
        qint64 hz = 0;
        littleEndian(in) >> hz;
        record.value = hz;
        _cw = hz;
        return QByteArray();
    }
    case FakeCommands::F_READ_CALIB_RANGE:
    case FakeCommands::F_READ_CALIB_DATA:
    case FakeCommands::F_READ_CALIB_VCO:
        return slotReadReply(request, record);
    default:
        return slotWriteReply(request, record);
    }
}

std::optional<QByteArray> FakeJnxSweep::scanReply(const FakeInstrument& device, const FakeFrame& request,
                                                  Request& record)
{
    const std::optional<FakeWbqSweep::Request> decoded = FakeWbqSweep::decodeRequest(request);
    if (!decoded || request.argument != 0)
        return std::nullopt;
    const int n = decoded->frequencies.size();
    // Recorded ahead of the limit checks, so a refused scan still shows what was asked.
    record.count = n;
    record.start = 0;
    record.part = decoded->bandwidthIndex;
    // Signed bytes on the wire: an index or count of 128 or more is negative.
    if (n > MAX_SLICE || decoded->bandwidthIndex >= bandwidthCount(device))
        return std::nullopt;

    QVector<quint64> frequencies = decoded->frequencies;
    // One reply carries at most one of the two faults: when MorePoints is taken, ShortPayload is
    // not asked for and stays armed for a later scan.
    const bool more = takeFault(request.command, Fault::MorePoints);
    const bool cut = !more && takeFault(request.command, Fault::ShortPayload);
    if (more)
        frequencies.append(frequencies.constLast());
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    littleEndian(s) << float(frequencies.size()) << 0.0f;
    for (quint64 hz : frequencies) {
        const std::complex<double> value = rawS11(double(hz));
        s << float(value.real()) << float(value.imag());
    }
    // Drops the last point but leaves the announced count alone. With 124 points the payload
    // shrinks from 8 + 124 * 8 = 1000 bytes to 992 while the header still says 124.
    if (cut)
        out.chop(POINT_SIZE);
    return out;
}

// Serves the three reads. Faults are taken after validation and change just the reply, not the
// stored slot or the record.
std::optional<QByteArray> FakeJnxSweep::slotReadReply(const FakeFrame& request, Request& record)
{
    const auto found = _slots.constFind(record.slot);
    if (found == _slots.constEnd())
        return std::nullopt;
    const Slot& slot = found.value();
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    littleEndian(s);
    QDataStream in(request.payload);
    littleEndian(in);

    if (request.command == FakeCommands::F_READ_CALIB_RANGE) {
        // A range read carries no payload, and it works on an empty slot too, which answers with 0
        // points. An index that was never stored gets no reply.
        if (!request.payload.isEmpty())
            return std::nullopt;
        s << slot.start << slot.stop << slot.points;
    } else {
        if (request.payload.size() != 4 || slot.isEmpty())
            return std::nullopt;
        qint16 start = 0;
        qint16 count = 0;
        in >> start >> count;
        record.start = start;
        record.count = count;
        const bool vco = request.command == FakeCommands::F_READ_CALIB_VCO;
        const int limit = vco ? VCO_ENTRIES : int(slot.points);
        // The sum is computed as int, so two large qint16 values cannot wrap past the check. In a
        // slot of 125 points, start 85 with count 40 ends exactly at the limit and is served;
        // start 86 is refused. A table takes six reads of 501 and a last one of 251.
        if (start < 0 || count < 1 || count > (vco ? MAX_VCO_READ : MAX_DATA_READ) || start + count > limit)
            return std::nullopt;
        // Only the header fields are shifted; the values below still follow the start and count
        // that were asked for.
        const int shown_start = start + (takeFault(request.command, Fault::WrongStart) ? 1 : 0);
        const int shown_count = count + (takeFault(request.command, Fault::WrongCount) ? 1 : 0);
        if (vco) {
            s << qint16(shown_start) << qint16(shown_count);
            for (int i = start; i < start + count; ++i)
                s << slot.vco0[i] << slot.vco1[i];
        } else {
            s << float(shown_start) << float(shown_count);
            // Each point takes 24 bytes, open then short then load, so a full read of 40 points is
            // 8 + 40 * 24 = 968 bytes.
            for (int k = start; k < start + count; ++k)
                for (const std::complex<float>& v : {slot.open[k], slot.shorted[k], slot.load[k]})
                    s << v.real() << v.imag();
        }
    }
    if (takeFault(request.command, Fault::ShortPayload))
        out.chop(1);
    return out;
}

// Each branch checks the payload size and index range before it stores a value, so a refused write
// leaves the slots and active tables as they were.
std::optional<QByteArray> FakeJnxSweep::slotWriteReply(const FakeFrame& request, Request& record)
{
    QDataStream in(request.payload);
    littleEndian(in);
    if (request.command == FakeCommands::F_WRITE_CALIB_RANGE) {
        if (request.payload.size() != 24 || record.slot == 0)
            return std::nullopt;
        Slot slot;
        in >> slot.start >> slot.stop >> slot.points;
        // Kept before the range check, so a refused count shows up in the record; a negative one
        // is left out of its text.
        record.value = slot.points;
        if (slot.points < 0 || slot.points > 1000)
            return std::nullopt;
        // Copied before the insert below replaces the slot. The new slot takes over its VCO
        // tables, while its points start at zero and its measured flag is false, so later error
        // box changes leave it alone.
        const Slot old = _slots.value(record.slot);
        slot.open.resize(int(slot.points));
        slot.shorted.resize(int(slot.points));
        slot.load.resize(int(slot.points));
        slot.vco0 = old.vco0.isEmpty() ? QVector<qint8>(VCO_ENTRIES) : old.vco0;
        slot.vco1 = old.vco1.isEmpty() ? QVector<qint8>(VCO_ENTRIES) : old.vco1;
        _slots.insert(record.slot, slot);
        return QByteArray();
    }

    // Start, count and part take 2 + 2 + 1 = 5 bytes; the values follow and are checked against
    // count below.
    if (request.payload.size() < 5)
        return std::nullopt;
    qint16 start = 0;
    qint16 count = 0;
    qint8 part = 0;
    in >> start >> count >> part;
    record.start = start;
    record.count = count;
    record.part = part;
    if (start < 0 || count < 1)
        return std::nullopt;

    if (request.command == FakeCommands::F_WRITE_CALIB_DATA) {
        // The size must match exactly: 40 points need 5 + 8 * 40 = 325 bytes. A range write has to
        // come first, since it sets the points that start + count is checked against.
        auto slot = _slots.find(record.slot);
        if (record.slot == 0 || slot == _slots.end() || part < 0 || part > 2 || start + count > slot->points
            || request.payload.size() != 5 + POINT_SIZE * count)
            return std::nullopt;
        QVector<std::complex<float>>& values = part == 0 ? slot->open : part == 1 ? slot->shorted : slot->load;
        for (int k = start; k < start + count; ++k) {
            float re = 0.0f;
            float im = 0.0f;
            in >> re >> im;
            values[k] = {re, im};
        }
        return QByteArray();
    }

    // 0xFCB2 writes the slot's tables, 0xFCB3 the active ones.
    if (part < 0 || part > 1 || start + count > VCO_ENTRIES || request.payload.size() != 5 + count)
        return std::nullopt;
    QVector<qint8>* table = nullptr;
    // The active tables belong to no slot: the slot number is recorded but not checked, so slot 0
    // is accepted here, unlike for the slot tables.
    if (request.command == FakeCommands::F_SEND_ACTIVE_CALIB_VCO) {
        table = part == 0 ? &_active_vco0 : &_active_vco1;
    } else {
        auto slot = _slots.find(record.slot);
        if (record.slot == 0 || slot == _slots.end() || slot->vco0.isEmpty())
            return std::nullopt;
        table = part == 0 ? &slot->vco0 : &slot->vco1;
    }
    // The active tables are empty until the first send. Growing to full size at once lets the host
    // send them in pieces, in whatever order; entries not yet sent read as 0.
    if (table->isEmpty())
        table->resize(VCO_ENTRIES);
    for (int i = start; i < start + count; ++i) {
        qint8 value = 0;
        in >> value;
        (*table)[i] = value;
    }
    return QByteArray();
}

} // namespace TestSupport
