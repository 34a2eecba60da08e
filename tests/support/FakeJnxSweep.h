#pragma once

#include "FakeFrame.h"
#include "FakeWbqSweep.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <complex>
#include <optional>

namespace TestSupport {

class FakeInstrument;

// The firmware of a JNX one-port reflectometer: its sweep, its CW mode and
// its calibration slots. All numbers on the wire are little-endian.
//
// - DA_GET_SCAN_DATA (0xDA00): bandwidth index (int8), point count n
//   (int8, 1..124), n frequencies as int64 hertz; argument 0. Reply: n and
//   an unused value as float32, then per point re and im of S11 as float32.
//   S11 is the circuit (FakeWbqSweep::Circuit) seen through the error box.
// - D_SET_CW_MODE (0xD1C4): one int64 frequency; empty reply.
// - Slots (header argument = slot, 0 is the factory calibration):
//   0xFCA0 read range: reply start, stop, points as int64 (0 points: empty);
//   0xFCA2 read VCO: start, count (int16, count 1..501) -> start, count
//     (int16), then per entry the table 0 byte and the table 1 byte;
//   0xFCA1 read data: start, count (int16, count 1..40) -> start, count as
//     float32, then per point open, short, load as re, im float32;
//   0xFCB0 write range: start, stop, points as int64 (clears the slot's
//     points); 0xFCB2 write VCO / 0xFCB3 send active VCO: start, count
//     (int16), table (int8), count bytes; 0xFCB1 write data: start, count
//     (int16), standard (int8: 0 open, 1 short, 2 load), count re/im pairs.
//     The three write replies are empty. The factory slot is never written.
//
// The two bands of the instrument meet at BAND_BREAK_HZ: frequencies above
// it are seen through the upper band's box (the same box unless set).
//
// The factory slot holds the ideal open, short and load measured through
// the error box on its grid (point k at start + k * ((stop - start) /
// (points - 1)) in whole hertz), so a calibration from it turns the sweep
// back into the circuit. Preset user slots: 1 (124 points), 2 (125 points),
// 3 (100 points) and 4 (empty).
//
// A request the firmware cannot serve (malformed, empty slot, past the end)
// gets no reply: the host runs into its time-out. Every request is recorded
// in order, served or not.
class FakeJnxSweep : public QObject {
    Q_OBJECT
public:
    using Circuit = FakeWbqSweep::Circuit;
    using ErrorBox = FakeWbqSweep::ErrorBox;

    static constexpr int MAX_SLICE = 124;
    static constexpr int VCO_ENTRIES = 3257;
    static constexpr int MAX_VCO_READ = 501;
    static constexpr int MAX_DATA_READ = 40;
    static constexpr quint64 BAND_BREAK_HZ = 99999999;

    enum class Standard : int { Open = 0, Short = 1, Load = 2 };

    struct Slot {
        qint64 start = 0; // hertz
        qint64 stop = 0;
        qint64 points = 0;
        // Measured slots follow the error box; written ones keep their values.
        bool measured = false;
        QVector<std::complex<float>> open, shorted, load;
        QVector<qint8> vco0, vco1;

        bool isEmpty() const { return points == 0; }
        quint64 step() const;
        quint64 frequencyAt(int k) const { return quint64(start) + quint64(k) * step(); }
        // A measured slot of that grid (points may be 0, 1 or above 1000
        // for the faults of the range reply).
        static Slot measuredSlot(qint64 points, qint64 start_hz, qint64 stop_hz);
        static Slot empty() { return Slot(); }
    };

    // Faults of the next replies; each counts down per reply of its kind.
    enum class Fault {
        MorePoints,   // scan: announces and sends one point more than asked
        ShortPayload, // scan: announces n, sends one point less; slots: last byte cut
        WrongStart,   // VCO/data read: start field one more than asked
        WrongCount,   // VCO/data read: count field one more than asked (values as asked)
        NoReply,      // no reply at all
    };
    Q_ENUM(Fault)

    struct Request {
        quint16 command = 0;
        quint16 slot = 0;
        qint32 start = -1; // -1: not in the request
        qint32 count = -1;
        qint32 part = -1;  // table of 0xFCB2/0xFCB3, standard of 0xFCB1
        qint64 value = -1; // CW frequency; points of 0xFCB0
        bool served = false;

        // "FCA0 slot=3", "FCA2 slot=3 start=0 count=501",
        // "FCB3 slot=3 start=0 count=1002 part=0", "D1C4 value=123000000".
        QString toString() const;
    };

    explicit FakeJnxSweep(QObject* parent = nullptr);
    ~FakeJnxSweep() override;

    // Answers its commands on the instrument from now on; uninstall() or
    // destroying this object removes the handlers again.
    void install(FakeInstrument* instrument);
    void uninstall();

    void setCircuit(const Circuit& circuit) { _circuit = circuit; }
    const Circuit& circuit() const { return _circuit; }
    // Also re-measures the measured slots through the new box.
    void setErrorBox(const ErrorBox& box);
    const ErrorBox& errorBox() const { return _error_box; }
    // The box of the upper band; unset, the upper band uses errorBox().
    // Also re-measures the measured slots.
    void setUpperBandErrorBox(const std::optional<ErrorBox>& box);
    // The box a frequency is seen through.
    const ErrorBox& errorBoxAt(double hz) const;
    // The default box: mild directivity, source match and tracking.
    static ErrorBox defaultErrorBox();
    // A short at the end of a lossless line of that one-way delay.
    static Circuit shortAtLineEnd(double delay_s);
    // A partial reflection of that coefficient at the first one-way delay
    // and a short at the second: two known distances to fault.
    static Circuit twoReflections(double first_delay_s, double first_reflection, double short_delay_s);

    void setSlot(quint16 index, const Slot& slot);
    Slot slot(quint16 index) const { return _slots.value(index); }
    // The tables last sent with 0xFCB3 (empty before).
    const QVector<qint8>& activeVco(int table) const { return table == 0 ? _active_vco0 : _active_vco1; }
    // The last CW frequency set, if any.
    std::optional<qint64> cwFrequency() const { return _cw; }

    void injectFault(quint16 command, Fault fault, int replies = 1);
    void clearFaults() { _faults.clear(); }

    std::complex<double> expectedS11(double hz) const { return FakeWbqSweep::circuitS11(_circuit, hz); }
    std::complex<double> rawS11(double hz) const { return FakeWbqSweep::errorBoxed(errorBoxAt(hz), expectedS11(hz)); }
    std::complex<double> measuredStandard(Standard standard) const;
    static qint8 vcoValue(quint16 slot_index, int table, int i);

    const QVector<Request>& requests() const { return _requests; }
    QStringList requestTexts() const;
    void clearRequests() { _requests.clear(); }

    static QByteArray encodeScanRequest(qint8 bandwidth_index, const QVector<quint64>& frequencies);

signals:
    void signalRequestServed(const TestSupport::FakeJnxSweep::Request& request);
    void signalRequestRefused(const TestSupport::FakeJnxSweep::Request& request);

private:
    std::optional<FakeFrame> answer(FakeInstrument& device, const FakeFrame& request);
    std::optional<QByteArray> serve(const FakeInstrument& device, const FakeFrame& request, Request& record);
    std::optional<QByteArray> scanReply(const FakeInstrument& device, const FakeFrame& request, Request& record);
    std::optional<QByteArray> slotReadReply(const FakeFrame& request, Request& record);
    std::optional<QByteArray> slotWriteReply(const FakeFrame& request, Request& record);
    bool takeFault(quint16 command, Fault fault);
    void measure(Slot& slot) const;
    static int bandwidthCount(const FakeInstrument& device);

    Circuit _circuit;
    ErrorBox _error_box;
    std::optional<ErrorBox> _upper_box;
    QHash<quint16, Slot> _slots;
    QVector<qint8> _active_vco0, _active_vco1;
    std::optional<qint64> _cw;
    QHash<quint32, int> _faults; // (command << 8 | fault) -> replies left
    QVector<Request> _requests;
    QPointer<FakeInstrument> _instrument;
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::FakeJnxSweep::Request)
