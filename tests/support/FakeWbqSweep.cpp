#include "FakeWbqSweep.h"

#include "FakeCommands.h"
#include "FakeInstrument.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace TestSupport {

namespace {

constexpr double PI = 3.14159265358979323846;
// The point count travels in one byte.
constexpr int MAX_COUNT = 255;
constexpr int REQUEST_HEAD = 2; // bandwidth index, point count
constexpr int REPLY_HEAD = 8;   // two float32
constexpr int FREQUENCY_SIZE = 8;
constexpr int VALUE_SIZE = 8; // float32 real and imaginary part

} // namespace

FakeWbqSweep::FakeWbqSweep(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<TestSupport::FakeWbqSweep::Channels>();
    qRegisterMetaType<TestSupport::FakeWbqSweep::Refusal>();
}

FakeWbqSweep::~FakeWbqSweep()
{
    uninstall();
}

void FakeWbqSweep::install(FakeInstrument* instrument)
{
    uninstall();
    if (!instrument)
        return;
    _instrument = instrument;
    instrument->setCommandHandler(FakeCommands::DA_GET_SCAN_DATA,
                                  [this](FakeInstrument& device, const FakeFrame& request) {
                                      return answer(device, request);
                                  });
}

void FakeWbqSweep::uninstall()
{
    if (_instrument)
        _instrument->removeCommandHandler(FakeCommands::DA_GET_SCAN_DATA);
    _instrument.clear();
}

void FakeWbqSweep::clearReplyFaults()
{
    _announced.reset();
    _cut_bytes = 0;
}

std::complex<double> FakeWbqSweep::loadReflection(const Circuit& circuit, double hz)
{
    const double omega = 2.0 * PI * hz;
    // An infinite capacitance has no reactance; at DC a finite one is open.
    const double x_c = std::isinf(circuit.capacitance) ? 0.0 : -1.0 / (omega * circuit.capacitance);
    const double x = omega * circuit.inductance + x_c;
    if (!std::isfinite(x))
        return {1.0, 0.0};
    const std::complex<double> z(circuit.resistance, x);
    return (z - Z0) / (z + Z0);
}

std::complex<double> FakeWbqSweep::circuitS11(const Circuit& circuit, double hz)
{
    // The wave crosses the line twice.
    const double phase = -2.0 * 2.0 * PI * hz * circuit.lineDelay;
    const double echo = circuit.echoReflection;
    const std::complex<double> load = loadReflection(circuit, hz) * std::polar(1.0, phase);
    if (echo == 0.0)
        return load;
    // First order: the echo itself, and the load's wave through it twice.
    return echo * std::polar(1.0, -2.0 * 2.0 * PI * hz * circuit.echoDelay) + (1.0 - echo * echo) * load;
}

std::complex<double> FakeWbqSweep::circuitS21(const Circuit& circuit, double hz)
{
    const double magnitude = std::pow(10.0, circuit.throughGainDb / 20.0);
    return std::polar(magnitude, -2.0 * PI * hz * circuit.throughDelay);
}

std::complex<double> FakeWbqSweep::errorBoxed(const ErrorBox& box, std::complex<double> gamma)
{
    // S11m = e00 + e01e10 * G / (1 - e11 * G)
    return box.directivity + box.reflectionTracking * gamma / (1.0 - box.sourceMatch * gamma);
}

int FakeWbqSweep::packetSize(quint16 device_type)
{
    switch (device_type) {
    case 23:
        return 512;
    case 100:
    case 107:
        return 4079;
    default:
        return 0;
    }
}

int FakeWbqSweep::maxPoints(quint16 device_type, Channels channels)
{
    const int size = packetSize(device_type);
    if (size <= 0)
        return MAX_COUNT;
    const int values = channels == Channels::Both ? 2 : 1;
    const int by_request = (size - REQUEST_HEAD) / FREQUENCY_SIZE;
    const int by_reply = (size - REPLY_HEAD) / (VALUE_SIZE * values);
    return std::min({MAX_COUNT, by_request, by_reply});
}

std::optional<FakeWbqSweep::Request> FakeWbqSweep::decodeRequest(const FakeFrame& request, Refusal* why)
{
    const auto refuse = [why](Refusal r) -> std::optional<Request> {
        if (why)
            *why = r;
        return std::nullopt;
    };
    const QByteArray& payload = request.payload;
    if (payload.size() < REQUEST_HEAD)
        return refuse(Refusal::MalformedPayload);
    const int count = quint8(payload[1]);
    if (count == 0)
        return refuse(Refusal::NoPoints);
    if (payload.size() != REQUEST_HEAD + FREQUENCY_SIZE * count)
        return refuse(Refusal::MalformedPayload);
    if (request.argument > quint16(Channels::S21))
        return refuse(Refusal::UnknownChannels);

    Request out;
    out.bandwidthIndex = quint8(payload[0]);
    out.channels = Channels(request.argument);
    QDataStream in(payload);
    in.setByteOrder(QDataStream::LittleEndian);
    in.skipRawData(REQUEST_HEAD);
    out.frequencies.reserve(count);
    for (int k = 0; k < count; ++k) {
        qint64 hz = 0;
        in >> hz;
        out.frequencies.append(quint64(hz));
    }
    return out;
}

QByteArray FakeWbqSweep::encodeRequestPayload(quint8 bandwidth_index, const QVector<quint64>& frequencies)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << qint8(bandwidth_index) << qint8(quint8(frequencies.size()));
    for (quint64 hz : frequencies)
        s << qint64(hz);
    return out;
}

QByteArray FakeWbqSweep::replyPayload(const Request& request) const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    s << _announced.value_or(float(request.frequencies.size())) << 0.0f;
    for (quint64 hz : request.frequencies) {
        const double f = double(hz);
        if (request.channels != Channels::S21) {
            const std::complex<double> s11 = rawS11(f);
            s << float(s11.real()) << float(s11.imag());
        }
        if (request.channels != Channels::S11) {
            const std::complex<double> s21 = expectedS21(f);
            s << float(s21.real()) << float(s21.imag());
        }
    }
    out.chop(std::min(_cut_bytes, int(out.size())));
    return out;
}

std::optional<FakeFrame> FakeWbqSweep::answer(FakeInstrument& device, const FakeFrame& request)
{
    Refusal why = Refusal::MalformedPayload;
    std::optional<Request> decoded = decodeRequest(request, &why);
    if (decoded && decoded->frequencies.size() > maxPoints(device.model().type, decoded->channels)) {
        why = Refusal::OverPacketLimit;
        decoded.reset();
    }
    if (!decoded) {
        ++_refused;
        emit signalRequestRefused(why);
        return std::nullopt;
    }
    _last = decoded;
    ++_served;
    emit signalRequestServed(decoded->channels, decoded->frequencies.size());
    return device.makeReply(request, replyPayload(*decoded));
}

} // namespace TestSupport
