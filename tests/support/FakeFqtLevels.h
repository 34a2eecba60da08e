#pragma once

#include "FakeFrame.h"
#include "FakeWbqSweep.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <optional>

namespace TestSupport {

class FakeInstrument;

// The level reading of an FQT test analyzer, as its firmware answers
// DA_GET_DBG_DATA for the frequencies of a request (payload: N signed 64-bit
// little-endian hertz, header argument N). Per frequency it sends three
// little-endian floats, the count in the reply's argument word:
// - incident: a constant level;
// - reflected: incident x |S11|^2 of the one-port circuit (FakeWbqSweep's);
// - transmitted: incident x |S21|^2 of that circuit's through path.
class FakeFqtLevels : public QObject {
    Q_OBJECT
public:
    static constexpr float INCIDENT = 0.05f;

    // Faults of the next reply only.
    enum class Fault {
        None,
        CountAbovePayload, // the argument says one point more than the payload holds
        TornPayload,       // the last point's last float is cut to two bytes
        ExtraPoint,        // one point more than asked for, counted in the argument
    };

    explicit FakeFqtLevels(QObject* parent = nullptr);
    ~FakeFqtLevels() override;

    // Answers DA_GET_DBG_DATA on the instrument from now on; uninstall(), or
    // destroying this object, removes the handler again.
    void install(FakeInstrument* instrument);
    void uninstall();

    void armFault(Fault fault) { _fault = fault; }

    // The levels the fake sends at a frequency, in double precision.
    static double reflected(double hz);
    static double incident(double hz);
    static double transmitted(double hz);

    // Every request served, in order: its argument word and frequencies.
    struct Request {
        quint16 argument = 0;
        QVector<quint64> frequencies;
    };
    const QVector<Request>& requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

    static QByteArray replyPayload(const QVector<quint64>& frequencies);

signals:
    void signalServed(int n);

private:
    std::optional<FakeFrame> answer(FakeInstrument& device, const FakeFrame& request);

    QPointer<FakeInstrument> _instrument;
    Fault _fault = Fault::None;
    QVector<Request> _requests;
};

} // namespace TestSupport
