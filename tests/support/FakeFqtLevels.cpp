#include "FakeFqtLevels.h"

#include "FakeCommands.h"
#include "FakeInstrument.h"

#include <QtEndian>
#include <cstring>
#include <complex>

namespace TestSupport {

namespace {

void putFloat(QByteArray& out, double value)
{
    const float level = float(value);
    quint32 bits = 0;
    std::memcpy(&bits, &level, sizeof bits);
    char bytes[4];
    qToLittleEndian<quint32>(bits, bytes);
    out.append(bytes, 4);
}

} // namespace

FakeFqtLevels::FakeFqtLevels(QObject* parent)
    : QObject(parent)
{
}

FakeFqtLevels::~FakeFqtLevels()
{
    uninstall();
}

void FakeFqtLevels::install(FakeInstrument* instrument)
{
    uninstall();
    if (!instrument)
        return;
    _instrument = instrument;
    instrument->setCommandHandler(FakeCommands::DA_GET_DBG_DATA,
                                  [this](FakeInstrument& device, const FakeFrame& request) {
                                      return answer(device, request);
                                  });
}

void FakeFqtLevels::uninstall()
{
    if (_instrument)
        _instrument->removeCommandHandler(FakeCommands::DA_GET_DBG_DATA);
    _instrument.clear();
}

double FakeFqtLevels::incident(double)
{
    return double(INCIDENT);
}

double FakeFqtLevels::reflected(double hz)
{
    return incident(hz) * std::norm(FakeWbqSweep::circuitS11(FakeWbqSweep::Circuit(), hz));
}

double FakeFqtLevels::transmitted(double hz)
{
    return incident(hz) * std::norm(FakeWbqSweep::circuitS21(FakeWbqSweep::Circuit(), hz));
}

QByteArray FakeFqtLevels::replyPayload(const QVector<quint64>& frequencies)
{
    QByteArray payload;
    for (const quint64 hz : frequencies) {
        putFloat(payload, reflected(double(hz)));
        putFloat(payload, incident(double(hz)));
        putFloat(payload, transmitted(double(hz)));
    }
    return payload;
}

std::optional<FakeFrame> FakeFqtLevels::answer(FakeInstrument& device, const FakeFrame& request)
{
    Request asked;
    asked.argument = request.argument;
    for (int at = 0; at + 8 <= request.payload.size(); at += 8)
        asked.frequencies.append(quint64(qFromLittleEndian<qint64>(request.payload.constData() + at)));
    _requests.append(asked);

    FakeFrame reply = device.makeReply(request, replyPayload(asked.frequencies));
    reply.argument = quint16(asked.frequencies.size());
    const Fault fault = _fault;
    _fault = Fault::None;
    switch (fault) {
    case Fault::CountAbovePayload:
        reply.argument = quint16(reply.argument + 1);
        break;
    case Fault::TornPayload:
        reply.payload.chop(2);
        break;
    case Fault::ExtraPoint:
        reply.argument = quint16(reply.argument + 1);
        reply.payload += replyPayload({asked.frequencies.value(0)});
        break;
    case Fault::None:
        break;
    }
    emit signalServed(_requests.size());
    return reply;
}

} // namespace TestSupport
