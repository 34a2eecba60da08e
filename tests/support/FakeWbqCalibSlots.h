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

// The calibration slots of a WBQ instrument, as its firmware answers
// F_READ_CALIB_RANGE (0xFCA0), F_READ_CALIB_VCO (0xFCA2) and
// F_READ_CALIB_DATA (0xFCA1). The header argument of every request selects
// the slot (0 is the factory calibration); a slot never set holds no
// calibration. All numbers are little-endian.
//
// - Range request: empty payload. Reply: 64 bytes, for the S11 range then
//   the S21 range marker, start (Hz), stop (Hz) and points as int64. Marker
//   0xDEADBEEF: no calibration in the slot; 0: this channel is empty.
// - VCO request: start and count as int16 (count 1..2037, within the 3257
//   entries). Reply: start, count (int16), then per entry the byte of the
//   second table and the byte of the first.
// - Data request: start, count (1..508, within the channel's points) and
//   standard (0 open, 1 short, 2 load on the S11 range, 3 through on the
//   S21 range) as int16. Reply: header argument = the standard; start and
//   count as float32, then per point re and im as float32.
//
// The standards are measured on the slot's grids (point k at start +
// k * ((stop - start) / (points - 1)), in whole hertz as the host computes
// it) through the slot's error box: an open and a short with optional
// offset delays and a perfect load at port 1, S11m = e00 + e01e10 * G /
// (1 - e11 * G) as in FakeWbqSweep; the through is a pure delay. So later
// calibration tests can check corrections against the same box.
//
// A request the firmware cannot serve (malformed, empty slot or channel,
// past the end) gets no reply, like FakeWbqSweep's refusals. Every request
// is recorded in order, served or not.
class FakeWbqCalibSlots : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MARKER_EMPTY_SLOT = 0xDEADBEEF;
    static constexpr qint64 MARKER_EMPTY_CHANNEL = 0;
    static constexpr qint64 MARKER_PRESENT = 1;
    static constexpr int VCO_ENTRIES = 3257;
    static constexpr int MAX_VCO_PART = 2037;
    static constexpr int MAX_DATA_PART = 508;

    enum Standard : int { Open = 0, Short = 1, Load = 2, Through = 3 };

    struct Range {
        qint64 marker = MARKER_EMPTY_CHANNEL;
        qint64 start = 0; // hertz
        qint64 stop = 0;  // hertz
        qint64 points = 0;

        bool isPresent() const { return marker != MARKER_EMPTY_CHANNEL && marker != MARKER_EMPTY_SLOT; }
        quint64 step() const;
        quint64 frequencyAt(int k) const { return quint64(start) + quint64(k) * step(); }
        static Range present(qint64 points, qint64 start_hz, qint64 stop_hz);
    };

    // Offset delays of the standards, seconds (0: ideal open, short, through).
    struct Standards {
        double openDelay = 0.0;
        double shortDelay = 0.0;
        double throughDelay = 0.0;
    };

    struct Slot {
        Range s11;
        Range s21;
        FakeWbqSweep::ErrorBox errorBox;
        Standards standards;

        // Both channels on the same grid.
        static Slot full(qint64 points = 1000, qint64 start_hz = 1000000, qint64 stop_hz = 6000000000);
        // S21 channel empty (marker 0).
        static Slot s11Only(qint64 points = 1000, qint64 start_hz = 1000000, qint64 stop_hz = 6000000000);
        // No calibration (both markers 0xDEADBEEF).
        static Slot empty();
        // Both channels present on different grids.
        static Slot unequal(qint64 s11_points, qint64 s21_points, qint64 start_hz = 1000000,
                            qint64 stop_hz = 6000000000);
    };

    // Misbehaviours of one reply (the next but `skip` reply of a command).
    enum class Fault {
        ShortByOne,    // last payload byte cut
        HeadOnly,      // only the first 2 payload bytes
        WrongCount,    // count field one more than asked (the points stay)
        WrongStart,    // start field one more than asked
        NaNCount,      // data: count field NaN (VCO: like WrongCount)
        WrongStandard, // data: header argument names the next standard
    };
    Q_ENUM(Fault)

    struct Request {
        quint16 command = 0;
        quint16 slot = 0;
        qint32 start = -1; // -1: not in the request
        qint32 count = -1;
        qint32 standard = -1;
        bool served = false;

        // "FCA0 slot=2", "FCA2 slot=2 start=0 count=2037",
        // "FCA1 slot=2 start=0 count=508 standard=0".
        QString toString() const;
    };

    explicit FakeWbqCalibSlots(QObject* parent = nullptr);
    ~FakeWbqCalibSlots() override;

    // Answers the three commands on the instrument from now on; uninstall()
    // or destroying this object removes the handlers again.
    void install(FakeInstrument* instrument);
    void uninstall();

    void setSlot(quint16 index, const Slot& slot) { _slots.insert(index, slot); }
    void removeSlot(quint16 index) { _slots.remove(index); }
    // The slot as the firmware holds it (an empty one when never set).
    Slot slot(quint16 index) const;

    void injectFault(quint16 command, Fault fault, int skip = 0);
    void clearFaults() { _faults.clear(); }

    // What the firmware sends for point k of a standard, and for entry i of
    // the first and second VCO table of a slot.
    std::complex<float> standardValue(quint16 slot_index, Standard standard, int k) const;
    static std::complex<double> measured(const Slot& slot, Standard standard, double hz);
    static qint8 vcoFirst(quint16 slot_index, int i);
    static qint8 vcoSecond(quint16 slot_index, int i);

    const QVector<Request>& requests() const { return _requests; }
    QStringList requestTexts() const;
    void clearRequests() { _requests.clear(); }
    int refusedCount() const;

    // Reply payloads, without faults; nothing for a request the firmware
    // refuses.
    QByteArray rangePayload(quint16 slot_index) const;
    std::optional<QByteArray> vcoPayload(quint16 slot_index, qint16 start, qint16 count) const;
    std::optional<QByteArray> dataPayload(quint16 slot_index, qint16 start, qint16 count, qint16 standard) const;

signals:
    void signalRequestServed(const TestSupport::FakeWbqCalibSlots::Request& request);
    void signalRequestRefused(const TestSupport::FakeWbqCalibSlots::Request& request);

private:
    struct PendingFault {
        Fault fault = Fault::ShortByOne;
        int skip = 0;
    };

    std::optional<FakeFrame> answer(FakeInstrument& device, const FakeFrame& request);
    std::optional<Fault> takeFault(quint16 command);

    QHash<quint16, Slot> _slots;
    QHash<quint16, PendingFault> _faults;
    QVector<Request> _requests;
    QPointer<FakeInstrument> _instrument;
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::FakeWbqCalibSlots::Request)
