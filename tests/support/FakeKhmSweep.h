#pragma once

#include "FakeFrame.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <optional>

namespace TestSupport {

class FakeInstrument;

// The sweep of a KHM spectrum analyzer with its tracking generator, as its
// firmware answers DA_GET_SCAN_DATA and DA_SET_GENERATOR.
//
// DA_GET_SCAN_DATA request (little-endian, 21 bytes): start and stop in Hz
// (int64), the point count n (int16), the bandwidth index, scan mode and
// RF-input index (one byte each). Point i lies at
//     f_i = start + i * (stop - start) / (n - 1)    (f_0 = start when n = 1)
// Reply: n float32 frequencies in MHz, then n float32 levels in dBm.
//
// What the input sees, in dBm, at point f_i:
// - generator DISABLED or POINT: the noise floor
//       floor(bw, rfi) = -130 + 5 * bw + 10 * rfi
//   (bw the bandwidth index, rfi the RF-input index), or, where a tone lies
//   within half a point step of f_i (exactly at f_i for one point), the
//   strongest such tone when it is above the floor. The tones are tones()
//   (defaultTones(): 100 MHz at -30 dBm, 500 MHz at -55 dBm, 2450 MHz at
//   -40 dBm, 5800 MHz at -60 dBm); in POINT mode the generator adds one at
//   its target frequency of level output + pathGainDb(target).
// - generator S21: the generator tracks the sweep and the receiver sees it
//   alone: every level is output + pathGainDb(f_i).
// "output" is the RFO entry of the instrument's options that the generator's
// RF-output index selects; an index outside that list leaves the generator
// silent (S21 then reads the floor).
//
// The path from the generator's output to the analyzer's input is a through
// (0 dB) or the two-port: an attenuator followed by a first-order low-pass,
//     |S21|(f) dB = -attenuation - 10 log10(1 + (f / cutoff)^2)
// (defaults 6 dB and 400 MHz). So a through capture followed by the
// two-port reads twoPortS21Db().
//
// Levels are worked out in double precision and sent as float; the helpers
// below are what tests compare the host's points with.
//
// A request the firmware cannot serve gets no reply (signalRequestRefused
// says why); DA_SET_GENERATOR is acknowledged with an empty payload.
class FakeKhmSweep : public QObject {
    Q_OBJECT
public:
    static constexpr double FLOOR_DBM = -130.0;
    static constexpr double FLOOR_PER_BANDWIDTH_DB = 5.0;
    static constexpr double FLOOR_PER_RF_INPUT_DB = 10.0;
    static constexpr int SCAN_REQUEST_SIZE = 21;
    static constexpr int GENERATOR_REQUEST_SIZE = 10;
    // Most points one reply can carry (8 bytes each in a 16-bit length).
    static constexpr int MAX_REPLY_POINTS = 0xFFFF / 8;

    enum class GeneratorMode : quint8 { Disabled = 0, Point = 1, S21 = 2 };
    Q_ENUM(GeneratorMode)

    enum class Path { Through, TwoPort };
    Q_ENUM(Path)

    enum class Refusal {
        MalformedPayload, // not the command's payload size
        NoPoints,         // point count 0 or negative
        StopBelowStart,
        OverPacketLimit,  // the reply would not fit a frame
        UnknownMode,      // generator mode above S21
    };
    Q_ENUM(Refusal)

    struct Tone {
        double hz = 0.0;
        double dbm = 0.0;
    };

    struct TwoPort {
        double attenuationDb = 6.0;
        double cutoffHz = 400e6;
    };

    struct ScanRequest {
        qint64 startHz = 0;
        qint64 stopHz = 0;
        int points = 0;
        quint8 bandwidthIndex = 0;
        quint8 scanMode = 0;
        quint8 rfInputIndex = 0;
    };

    struct GeneratorSetup {
        quint64 targetHz = 0;
        quint8 rfOutputIndex = 0;
        GeneratorMode mode = GeneratorMode::Disabled;
    };

    explicit FakeKhmSweep(QObject* parent = nullptr);
    ~FakeKhmSweep() override;

    // Answers DA_GET_SCAN_DATA and DA_SET_GENERATOR on the instrument from
    // now on; uninstall(), or destroying this object, removes both handlers.
    void install(FakeInstrument* instrument);
    void uninstall();

    void setTones(const QVector<Tone>& tones) { _tones = tones; }
    const QVector<Tone>& tones() const { return _tones; }
    static QVector<Tone> defaultTones();
    void setTwoPort(const TwoPort& two_port) { _two_port = two_port; }
    const TwoPort& twoPort() const { return _two_port; }
    // What sits between the generator's output and the input (Through at first).
    void setPath(Path path) { _path = path; }
    Path path() const { return _path; }
    // The generator as the last DA_SET_GENERATOR left it (disabled at first).
    const GeneratorSetup& generator() const { return _generator; }

    // Faults of the scan replies; they stay until cleared.
    // Points in every reply instead of the requested count (more continue
    // the grid past stop, fewer cut it short, 0 gives an empty payload).
    void setReplyPointCount(std::optional<int> points) { _reply_points = points; }
    // Bytes appended after the levels, so that the length is no multiple of 8.
    void setTrailingBytes(int bytes) { _trailing_bytes = qMax(0, bytes); }
    // Scan requests are taken in but never answered.
    void setSilent(bool silent) { _silent = silent; }
    void clearReplyFaults();

    // The analytic model.
    static double noiseFloorDbm(quint8 bandwidth_index, quint8 rf_input_index);
    static double twoPortS21Db(const TwoPort& two_port, double hz);
    double twoPortS21Db(double hz) const { return twoPortS21Db(_two_port, hz); }
    // Gain of the current path: 0 dB through, else the two-port's |S21|.
    double pathGainDb(double hz) const;
    static double pointHz(const ScanRequest& request, int index);
    // RFO levels of an options text ("...;RFO=5,0,-14,-20;..."), in order.
    static QVector<qint8> rfOutputs(const QString& options);
    // The generator's output level with the installed instrument's options;
    // nothing while it is silent (disabled, or an index outside the list).
    std::optional<double> outputLevelDbm() const;
    // The level the fake reports for point index of a request, before it is
    // rounded to float.
    double levelDbm(const ScanRequest& request, int index) const;

    static std::optional<ScanRequest> decodeScanRequest(const FakeFrame& request, Refusal* why = nullptr);
    static QByteArray encodeScanRequest(const ScanRequest& request);
    static std::optional<GeneratorSetup> decodeGeneratorSetup(const FakeFrame& request, Refusal* why = nullptr);
    static QByteArray encodeGeneratorSetup(const GeneratorSetup& setup);

    // The reply payload for a request, with the current state and faults.
    QByteArray replyPayload(const ScanRequest& request) const;

    const std::optional<ScanRequest>& lastScanRequest() const { return _last; }
    int servedCount() const { return _served; }
    int refusedCount() const { return _refused; }
    int generatorSetups() const { return _generator_setups; }

signals:
    // points: as many as the reply carries; -1 when the reply was withheld.
    void signalScanServed(int points);
    void signalGeneratorSet();
    void signalRequestRefused(TestSupport::FakeKhmSweep::Refusal why);

private:
    std::optional<FakeFrame> answerScan(FakeInstrument& device, const FakeFrame& request);
    std::optional<FakeFrame> answerGenerator(FakeInstrument& device, const FakeFrame& request);
    std::optional<FakeFrame> refuse(Refusal why);

    QVector<Tone> _tones;
    TwoPort _two_port;
    Path _path = Path::Through;
    GeneratorSetup _generator;
    std::optional<int> _reply_points;
    int _trailing_bytes = 0;
    bool _silent = false;
    QPointer<FakeInstrument> _instrument;
    std::optional<ScanRequest> _last;
    int _served = 0;
    int _refused = 0;
    int _generator_setups = 0;
};

} // namespace TestSupport
