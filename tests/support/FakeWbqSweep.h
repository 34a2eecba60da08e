#pragma once

#include "FakeFrame.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <complex>
#include <optional>

namespace TestSupport {

class FakeInstrument;

// The sweep of a WBQ two-port network analyzer, as its firmware answers
// DA_GET_SCAN_DATA, measuring a known circuit:
// - port 1 sees a series R-L-C load at the end of a lossless line;
// - the through path is an attenuator with a pure delay.
// Values are computed in double precision and sent in single precision, so
// tests compare what the host made of them with circuitS11()/circuitS21().
//
// Request payload (little-endian): bandwidth index (1 byte), point count n
// (1 byte, 1..255), then n frequencies as signed 64-bit hertz; the header's
// argument selects the channels (0 both, 1 S11, 2 S21). A one-frequency
// request (the host also uses it to park the generator in CW mode) is
// answered like any other.
// Reply payload: n and an unused value as float32, then per point the
// real and imaginary parts of the selected channel, or S11 then S21.
//
// A request the firmware cannot serve (malformed, unknown channel, or a
// reply that would not fit the device type's packet) gets no reply at all:
// the host then runs into its reply time-out and resends, and after the
// third failure it disconnects. Answering with O_RESEND_PACKET_FROM_DEVICE
// instead would only make the host resend the same request forever.
// signalRequestRefused tells tests why.
class FakeWbqSweep : public QObject {
    Q_OBJECT
public:
    static constexpr double Z0 = 50.0; // system impedance, ohms

    enum class Channels : quint16 { Both = 0, S11 = 1, S21 = 2 };
    Q_ENUM(Channels)

    enum class Refusal {
        MalformedPayload, // shorter than its point count says, or longer
        NoPoints,         // point count 0
        UnknownChannels,  // header argument above 2
        OverPacketLimit,  // request or reply would not fit the packet
    };
    Q_ENUM(Refusal)

    struct Circuit {
        // Series R-L-C load; an infinite capacitance is a plain R-L.
        double resistance = 30.0;   // ohms
        double inductance = 10e-9;  // henries
        double capacitance = 5e-12; // farads
        // One-way delay of the lossless line in front of the load, seconds
        // (electrical length 2*pi*f*lineDelay radians).
        double lineDelay = 0.0;
        // A partial reflection (real, 0 none) at this one-way delay in front
        // of the line; the load's wave passes it twice.
        double echoReflection = 0.0;
        double echoDelay = 0.0; // seconds
        // Through path.
        double throughGainDb = -6.0;
        double throughDelay = 1e-9; // seconds
    };

    // Three-term error model of the reflectometer:
    // S11m = e00 + e01e10 * G / (1 - e11 * G). Identity by default.
    struct ErrorBox {
        std::complex<double> directivity{0.0, 0.0};        // e00
        std::complex<double> sourceMatch{0.0, 0.0};        // e11
        std::complex<double> reflectionTracking{1.0, 0.0}; // e01 * e10
    };

    struct Request {
        quint8 bandwidthIndex = 0;
        Channels channels = Channels::Both;
        QVector<quint64> frequencies; // hertz
    };

    explicit FakeWbqSweep(QObject* parent = nullptr);
    ~FakeWbqSweep() override;

    // Answers DA_GET_SCAN_DATA on the instrument from now on (replacing any
    // handler of that code). uninstall(), or destroying this object, removes
    // the handler of that code again.
    void install(FakeInstrument* instrument);
    void uninstall();

    void setCircuit(const Circuit& circuit) { _circuit = circuit; }
    const Circuit& circuit() const { return _circuit; }
    void setErrorBox(const ErrorBox& box) { _error_box = box; }
    const ErrorBox& errorBox() const { return _error_box; }

    // Faults of the replies, for the host's checks at the door. They stay
    // until cleared.
    // Point count written in the reply instead of the true one (any float,
    // NaN and negative values included).
    void setAnnouncedCount(std::optional<float> count) { _announced = count; }
    // Bytes cut from the end of every reply payload.
    void setCutBytes(int bytes) { _cut_bytes = qMax(0, bytes); }
    void clearReplyFaults();

    // The circuit's true S-parameters at a frequency.
    std::complex<double> expectedS11(double hz) const { return circuitS11(_circuit, hz); }
    std::complex<double> expectedS21(double hz) const { return circuitS21(_circuit, hz); }
    // S11 as the fake sends it (error box applied), before rounding to float.
    std::complex<double> rawS11(double hz) const { return errorBoxed(_error_box, expectedS11(hz)); }

    // Reflection of the load alone, in the Z0 system.
    static std::complex<double> loadReflection(const Circuit& circuit, double hz);
    // The load seen through the line.
    static std::complex<double> circuitS11(const Circuit& circuit, double hz);
    static std::complex<double> circuitS21(const Circuit& circuit, double hz);
    static std::complex<double> errorBoxed(const ErrorBox& box, std::complex<double> gamma);

    // The firmware's scan packet size in bytes for a device type; 0 for a
    // type without a known size (only the one-byte count limits it then).
    static int packetSize(quint16 device_type);
    // Most points one request may ask for.
    static int maxPoints(quint16 device_type, Channels channels);

    static std::optional<Request> decodeRequest(const FakeFrame& request, Refusal* why = nullptr);
    static QByteArray encodeRequestPayload(quint8 bandwidth_index, const QVector<quint64>& frequencies);

    // The reply payload for a request, with the current circuit, error box
    // and faults.
    QByteArray replyPayload(const Request& request) const;

    // The last request served, and how many were served or refused.
    const std::optional<Request>& lastRequest() const { return _last; }
    int servedCount() const { return _served; }
    int refusedCount() const { return _refused; }

signals:
    void signalRequestServed(TestSupport::FakeWbqSweep::Channels channels, int points);
    void signalRequestRefused(TestSupport::FakeWbqSweep::Refusal why);

private:
    std::optional<FakeFrame> answer(FakeInstrument& device, const FakeFrame& request);

    Circuit _circuit;
    ErrorBox _error_box;
    std::optional<float> _announced;
    int _cut_bytes = 0;
    QPointer<FakeInstrument> _instrument;
    std::optional<Request> _last;
    int _served = 0;
    int _refused = 0;
};

} // namespace TestSupport
