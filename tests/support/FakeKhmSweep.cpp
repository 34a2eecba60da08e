/*
 * Simulates a spectrum sweep with a built-in generator, answering the scan and generator commands.
 * answerGenerator() stores the last valid setup in _generator, and later scans read it:
 * answerScan() decodes the request, and replyPayload() asks levelDbm() for each point's level from
 * noise floor, tones and generator output. A request that fails its checks goes through refuse(),
 * which counts it, signals the reason and sends nothing. Forced point counts, trailing bytes and
 * silence distort scan replies until clearReplyFaults().
 */
#include "FakeKhmSweep.h"

#include "FakeCommands.h"
#include "FakeInstrument.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace TestSupport {

FakeKhmSweep::FakeKhmSweep(QObject* parent)
    : QObject(parent)
    , _tones(defaultTones())
{
    qRegisterMetaType<TestSupport::FakeKhmSweep::Refusal>();
}

FakeKhmSweep::~FakeKhmSweep()
{
    uninstall();
}

// Removes its handlers from the previous instrument first. They capture this, so the destructor
// calls uninstall() as well.
void FakeKhmSweep::install(FakeInstrument* instrument)
{
    uninstall();
    if (!instrument)
        return;
    _instrument = instrument;
    instrument->setCommandHandler(FakeCommands::DA_GET_SCAN_DATA,
                                  [this](FakeInstrument& device, const FakeFrame& request) {
                                      return answerScan(device, request);
                                  });
    instrument->setCommandHandler(FakeCommands::DA_SET_GENERATOR,
                                  [this](FakeInstrument& device, const FakeFrame& request) {
                                      return answerGenerator(device, request);
                                  });
}

void FakeKhmSweep::uninstall()
{
    if (_instrument) {
        _instrument->removeCommandHandler(FakeCommands::DA_GET_SCAN_DATA);
        _instrument->removeCommandHandler(FakeCommands::DA_SET_GENERATOR);
    }
    _instrument.clear();
}

QVector<FakeKhmSweep::Tone> FakeKhmSweep::defaultTones()
{
    return {{100e6, -30.0}, {500e6, -55.0}, {2450e6, -40.0}, {5800e6, -60.0}};
}

void FakeKhmSweep::clearReplyFaults()
{
    _reply_points.reset();
    _trailing_bytes = 0;
    _silent = false;
}

double FakeKhmSweep::noiseFloorDbm(quint8 bandwidth_index, quint8 rf_input_index)
{
    return FLOOR_DBM + FLOOR_PER_BANDWIDTH_DB * bandwidth_index + FLOOR_PER_RF_INPUT_DB * rf_input_index;
}

// First-order low-pass roll-off on top of a flat loss. With 10 dB attenuation the result is about
// -13 dB at the cutoff and about -30 dB at ten times the cutoff.
double FakeKhmSweep::twoPortS21Db(const TwoPort& two_port, double hz)
{
    const double ratio = hz / two_port.cutoffHz;
    return -two_port.attenuationDb - 10.0 * std::log10(1.0 + ratio * ratio);
}

double FakeKhmSweep::pathGainDb(double hz) const
{
    return _path == Path::Through ? 0.0 : twoPortS21Db(hz);
}

// Index 0 is the start and index points - 1 the stop: 11 points from 100 to 200 MHz are 10 MHz
// apart. A single point sits at the start, which also avoids dividing by zero.
double FakeKhmSweep::pointHz(const ScanRequest& request, int index)
{
    if (request.points <= 1)
        return double(request.startHz);
    const double step = double(request.stopHz - request.startHz) / double(request.points - 1);
    return double(request.startHz) + step * index;
}

// Reads the levels from the "RFO=" option in order: "RFO=-10,0,5" gives -10, 0 and 5, so output
// index 2 stands for 5 dBm. Text that is not a number becomes 0.
QVector<qint8> FakeKhmSweep::rfOutputs(const QString& options)
{
    QVector<qint8> out;
    for (const QString& part : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.startsWith(QLatin1String("RFO=")))
            continue;
        for (const QString& value : part.mid(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out.append(qint8(value.trimmed().toInt()));
    }
    return out;
}

// No value when the generator is disabled, no instrument is installed or the output index is past
// the model's list. The index is checked here, not when the setup arrives.
std::optional<double> FakeKhmSweep::outputLevelDbm() const
{
    if (_generator.mode == GeneratorMode::Disabled || !_instrument)
        return std::nullopt;
    const QVector<qint8> levels = rfOutputs(_instrument->model().options);
    if (_generator.rfOutputIndex >= levels.size())
        return std::nullopt;
    return double(levels[_generator.rfOutputIndex]);
}

double FakeKhmSweep::levelDbm(const ScanRequest& request, int index) const
{
    const double hz = pointHz(request, index);
    const std::optional<double> output = outputLevelDbm();
    const double floor = noiseFloorDbm(request.bandwidthIndex, request.rfInputIndex);
    // This mode shows the generator at every point through the path and ignores the tones. Without
    // an output level the trace is just the noise floor.
    if (_generator.mode == GeneratorMode::S21)
        return output ? *output + pathGainDb(hz) : floor;

    QVector<Tone> tones = _tones;
    if (_generator.mode == GeneratorMode::Point && output) {
        const double target = double(_generator.targetHz);
        tones.append({target, *output + pathGainDb(target)});
    }
    // A tone shows at points within half a step, so it is not lost between them. With 10 MHz steps
    // a tone at 105 MHz lies exactly 5 MHz from both 100 and 110 MHz and shows at both. A
    // single-point scan needs an exact match.
    const double half_step = request.points > 1 ? std::abs(pointHz(request, 1) - pointHz(request, 0)) / 2.0 : 0.0;
    double level = floor;
    for (const Tone& tone : tones) {
        // The strongest contribution wins and levels are not summed; a tone below the noise floor
        // stays hidden.
        if (std::abs(tone.hz - hz) <= half_step)
            level = std::max(level, tone.dbm);
    }
    return level;
}

std::optional<FakeKhmSweep::ScanRequest> FakeKhmSweep::decodeScanRequest(const FakeFrame& request, Refusal* why)
{
    const auto refuse = [why](Refusal r) -> std::optional<ScanRequest> {
        if (why)
            *why = r;
        return std::nullopt;
    };
    // Checked first, so the reads below cannot run out of data; the fields take 8 + 8 + 2 + 1 + 1
    // + 1 = 21 bytes. Equal start and stop are accepted later on, a stop below start is not.
    if (request.payload.size() != SCAN_REQUEST_SIZE)
        return refuse(Refusal::MalformedPayload);
    QDataStream in(request.payload);
    in.setByteOrder(QDataStream::LittleEndian);
    qint64 start = 0;
    qint64 stop = 0;
    qint16 points = 0;
    quint8 bandwidth = 0;
    quint8 mode = 0;
    quint8 input = 0;
    in >> start >> stop >> points >> bandwidth >> mode >> input;
    if (points <= 0)
        return refuse(Refusal::NoPoints);
    if (stop < start)
        return refuse(Refusal::StopBelowStart);
    ScanRequest out;
    out.startHz = start;
    out.stopHz = stop;
    out.points = points;
    out.bandwidthIndex = bandwidth;
    out.scanMode = mode;
    out.rfInputIndex = input;
    return out;
}

// Field order and widths have to mirror decodeScanRequest(). The point count is narrowed to 16
// signed bits: 40000 becomes -25536, which the decoder refuses as NoPoints.
QByteArray FakeKhmSweep::encodeScanRequest(const ScanRequest& request)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << request.startHz << request.stopHz << qint16(request.points) << request.bandwidthIndex << request.scanMode
      << request.rfInputIndex;
    return out;
}

std::optional<FakeKhmSweep::GeneratorSetup> FakeKhmSweep::decodeGeneratorSetup(const FakeFrame& request,
                                                                               Refusal* why)
{
    const auto refuse = [why](Refusal r) -> std::optional<GeneratorSetup> {
        if (why)
            *why = r;
        return std::nullopt;
    };
    if (request.payload.size() != GENERATOR_REQUEST_SIZE)
        return refuse(Refusal::MalformedPayload);
    QDataStream in(request.payload);
    in.setByteOrder(QDataStream::LittleEndian);
    quint64 target = 0;
    quint8 output = 0;
    quint8 mode = 0;
    in >> target >> output >> mode;
    // Tested on the raw byte, before it is cast to GeneratorMode below.
    if (mode > quint8(GeneratorMode::S21))
        return refuse(Refusal::UnknownMode);
    GeneratorSetup out;
    out.targetHz = target;
    out.rfOutputIndex = output;
    out.mode = GeneratorMode(mode);
    return out;
}

QByteArray FakeKhmSweep::encodeGeneratorSetup(const GeneratorSetup& setup)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << setup.targetHz << setup.rfOutputIndex << quint8(setup.mode);
    return out;
}

// Writes all frequencies in MHz first, then all levels in dBm, so 3 points give 12 bytes of each.
// A forced count above the requested one runs on past the stop at the same step: 12 points for a
// request of 11 from 100 to 200 MHz end at 210 MHz.
QByteArray FakeKhmSweep::replyPayload(const ScanRequest& request) const
{
    const int count = qBound(0, _reply_points.value_or(request.points), MAX_REPLY_POINTS);
    QByteArray out;
    out.reserve(8 * count + _trailing_bytes);
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int i = 0; i < count; ++i)
        s << float(pointHz(request, i) / 1e6);
    for (int i = 0; i < count; ++i)
        s << float(levelDbm(request, i));
    out.append(QByteArray(_trailing_bytes, '\x5a'));
    return out;
}

std::optional<FakeFrame> FakeKhmSweep::refuse(Refusal why)
{
    ++_refused;
    emit signalRequestRefused(why);
    return std::nullopt;
}

std::optional<FakeFrame> FakeKhmSweep::answerScan(FakeInstrument& device, const FakeFrame& request)
{
    Refusal why = Refusal::MalformedPayload;
    const std::optional<ScanRequest> decoded = decodeScanRequest(request, &why);
    if (!decoded)
        return refuse(why);
    // Kept out of decodeScanRequest(), so an oversized request still decodes there and is refused
    // here with its own reason.
    if (decoded->points > MAX_REPLY_POINTS)
        return refuse(Refusal::OverPacketLimit);
    // A silent scan still counts as served and becomes the last request; it differs by signalling
    // -1 and sending no reply.
    _last = decoded;
    ++_served;
    if (_silent) {
        emit signalScanServed(-1);
        return std::nullopt;
    }
    const QByteArray payload = replyPayload(*decoded);
    // Counts 8 bytes per point, and a short tail vanishes in the division: 11 points plus 3
    // trailing bytes are 91 bytes and still signal 11.
    emit signalScanServed(payload.size() / 8);
    return device.makeReply(request, payload);
}

std::optional<FakeFrame> FakeKhmSweep::answerGenerator(FakeInstrument& device, const FakeFrame& request)
{
    Refusal why = Refusal::MalformedPayload;
    const std::optional<GeneratorSetup> decoded = decodeGeneratorSetup(request, &why);
    if (!decoded)
        return refuse(why);
    // Replaced only by a setup that decodes, so after a refused one the scans go on with the
    // previous setup.
    _generator = *decoded;
    ++_generator_setups;
    emit signalGeneratorSet();
    return device.makeReply(request);
}

} // namespace TestSupport
