/*
 * Stands in for the instrument's side of a scan: it registers handlers on a fake instrument,
 * decodes each request and replies with values computed from the frequencies asked, so a test can
 * predict each point. A test may arm a fault or attach an action to a coming request; for each
 * request the action runs first, then the fault is taken and cleared, and the reply is built last.
 * A counter of served requests ties actions, signal and test together.
 */
#pragma once

#include "core/managers/dm/CommandQueue.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "support/FakeFrame.h"
#include "support/FakeInstrument.h"

#include <QObject>
#include <QVector>
#include <QtEndian>
#include <cstring>
#include <functional>

namespace TestSupport {

// Compares exactly, without a tolerance, so it suits data computed the same way on both sides.
// Order counts, two empty lists are equal, and a NaN value makes lists differ even from
// themselves.
inline bool samePoints(const QVector<ZData::TScanPoint>& a, const QVector<ZData::TScanPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].frequency != b[i].frequency || a[i].value != b[i].value)
            return false;
    }
    return true;
}

// A minimal JNX sweep for the data-scan tests: answers 0xDA00 with S11 of
// f / 1e10 - j f / 2e10 for each frequency asked, and 0xD1C4 with an empty
// acknowledgement. One fault can be armed for the next scan reply.
class JnxScanAnswer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 SCAN = 0xDA00;
    static constexpr quint16 CW = 0xD1C4;

    // The faults set the announced point count against the points sent, replace the count by NaN,
    // or suppress the reply.
    enum class Fault { None, Surplus, ShortPayload, ZeroCount, NaNCount, NoReply };

    // The count is the byte sent in the request and is kept apart from the list, so a test can
    // compare it with the number of frequencies that came.
    struct Request {
        qint8 bandwidth = 0;
        qint8 count = 0;
        QVector<quint64> frequencies;
    };

    // Divides in double precision and narrows last. 1 GHz gives 0.1 - j 0.05, so each frequency
    // has a value that identifies it.
    static std::complex<float> valueAt(quint64 hz)
    {
        return {float(double(hz) / 1e10), float(-double(hz) / 2e10)};
    }

    // Layout: one byte of bandwidth, one of count, then 8-byte little-endian frequencies. A
    // payload of 18 bytes holds two; leftover bytes short of a whole frequency are ignored, and
    // under 2 bytes the request is empty.
    static Request decode(const QByteArray& payload)
    {
        Request r;
        if (payload.size() < 2)
            return r;
        r.bandwidth = qint8(payload.at(0));
        r.count = qint8(payload.at(1));
        for (int at = 2; at + 8 <= payload.size(); at += 8)
            r.frequencies.append(quint64(qFromLittleEndian<qint64>(payload.constData() + at)));
        return r;
    }

    explicit JnxScanAnswer(FakeInstrument* instrument)
        : QObject(instrument)
    {
        instrument->setCommandHandler(SCAN, [this](FakeInstrument& device, const FakeFrame& request) {
            return answer(device, request);
        });
        instrument->setCommandHandler(CW, [](FakeInstrument& device, const FakeFrame& request) {
            return std::optional<FakeFrame>(device.makeReply(request));
        });
    }

    void armFault(Fault fault) { _fault = fault; }
    // Runs when the instrument has read the n-th scan request from now
    // (1-based), before it answers.
    void onRequest(int n, std::function<void()> action)
    {
        // The relative number is stored as an absolute one: after 3 served requests, n = 2 is kept
        // as 5.
        _actions.append({_served + n, std::move(action)});
    }
    int served() const { return _served; }

signals:
    void signalServed(int n);

private:
    // Copies the bit pattern and fixes the byte order, so the payload is the same on any host: 1.0
    // becomes 00 00 80 3F.
    static void putFloat(QByteArray& out, float value)
    {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char bytes[4];
        qToLittleEndian<quint32>(bits, bytes);
        out.append(bytes, 4);
    }

    std::optional<FakeFrame> answer(FakeInstrument& device, const FakeFrame& request)
    {
        // Counting comes first, so the first request is number 1 and onRequest(1, ...) means the
        // very next one.
        ++_served;
        for (const auto& action : qAsConst(_actions)) {
            if (action.first == _served)
                action.second();
        }
        // Read after the actions have run, so an action can still arm a fault for the request that
        // triggered it. Clearing it at once lets the following request be answered normally.
        const Fault fault = _fault;
        _fault = Fault::None;
        const Request asked = decode(request.payload);
        int announced = asked.frequencies.size();
        int sent = announced;
        // For 124 frequencies asked, Surplus announces and sends 129, ShortPayload announces 124
        // and sends 123, and ZeroCount announces 0 but sends 124.
        switch (fault) {
        case Fault::Surplus:
            announced += 5;
            sent = announced;
            break;
        case Fault::ShortPayload:
            sent = announced - 1;
            break;
        case Fault::ZeroCount:
            announced = 0;
            break;
        case Fault::NoReply:
            // An unanswered request is signalled too, so a waiting test goes on although no reply
            // comes.
            emit signalServed(_served);
            return std::nullopt;
        default:
            break;
        }
        QByteArray payload;
        // The count travels as a float, which is why it can be NaN, and a second float of 0
        // completes the header before the points.
        putFloat(payload, fault == Fault::NaNCount ? std::numeric_limits<float>::quiet_NaN() : float(announced));
        putFloat(payload, 0.0f);
        for (int k = 0; k < sent; ++k) {
            // Surplus points have no frequency asked for; they get the value of a filler, 7 Hz,
            // which also keeps the index inside the list.
            const quint64 hz = k < asked.frequencies.size() ? asked.frequencies.at(k) : 7;
            const std::complex<float> v = valueAt(hz);
            putFloat(payload, v.real());
            putFloat(payload, v.imag());
        }
        emit signalServed(_served);
        return device.makeReply(request, payload);
    }

    Fault _fault = Fault::None;
    int _served = 0;
    QVector<QPair<int, std::function<void()>>> _actions;
};

} // namespace TestSupport
