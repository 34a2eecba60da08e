/*
 * Checks a simulated sweep, from request bytes to reply bytes, against numbers worked out by hand.
 * A request carries a bandwidth index, a point count and the frequencies; the sweep, once
 * installed on a fake instrument, computes the reflection of a series R-L-C load and a through
 * path, passes the reflection through an error box and answers with a count and complex floats.
 * The static functions are tested by themselves first and then again through the wire, which
 * separates arithmetic errors from layout errors. Circuit, error box and reply faults live in the
 * sweep object and hold for the requests that follow, so they are set before feed().
 */
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/FakeWbqSweep.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
using TestSupport::FakeWbqSweep;
namespace Cmd = TestSupport::FakeCommands;
using Channels = FakeWbqSweep::Channels;
using Refusal = FakeWbqSweep::Refusal;
using cplx = std::complex<double>;

// Lets complex values sit in test tables and be fetched by QFETCH. It has to stand at global scope
// and ahead of the first such use.
Q_DECLARE_METATYPE(cplx)

namespace {

// As a capacitance this removes the capacitor: 1 / (2 pi f C) becomes zero.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double PI = 3.14159265358979323846;

FakeDeviceModel modelOfType(quint16 type)
{
    // Everything but the type stays as in the standard model, so the refusal rows differ only in
    // what depends on the type.
    FakeDeviceModel m = FakeDeviceModel::wbq();
    m.type = type;
    return m;
}

QByteArray scanRequest(quint16 argument, const QByteArray& payload)
{
    FakeFrame f;
    f.command = Cmd::DA_GET_SCAN_DATA;
    // An arbitrary number that the reply has to echo.
    f.frameIndex = 41;
    // Stays 100 even when the instrument is built as type 23 or 107. The refusal tests expect the
    // packet limit of the instrument's own type, so the limit must not be taken from this field.
    f.fulltype = 100;
    f.argument = argument;
    f.payload = payload;
    return FakeFrameCodec::encode(f);
}

// The one good frame in bytes, or a frame with command 0 (and a warning).
FakeFrame onlyReply(const QByteArray& bytes)
{
    FakeFrameCodec decoder;
    const auto results = decoder.decode(bytes);
    if (results.size() != 1 || results[0].error != FakeFrameCodec::Error::None) {
        // Qt's check macros leave with a plain return, which a function with a result cannot use;
        // the warning shows the bytes, and the empty frame then fails the caller's checks.
        qWarning() << "expected one good frame in" << bytes.toHex(' ');
        return FakeFrame{};
    }
    return results[0].frame;
}

float floatAt(const QByteArray& bytes, int offset)
{
    // The offset is in bytes. Values start at 8, after the count and the unused float, so point k
    // of a one-channel reply has its real part at 8 + 8 k and its imaginary part at 12 + 8 k.
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QVector<quint64> frequencies(int count, quint64 start = 1000000000ull, quint64 step = 1000000ull)
{
    // Evenly spaced points: a count of 3 gives 1.000, 1.001 and 1.002 GHz with the defaults. A
    // count of 0 gives an empty list, which the "no points" row relies on.
    QVector<quint64> out;
    for (int k = 0; k < count; ++k)
        out.append(start + quint64(k) * step);
    return out;
}

bool near(cplx actual, cplx expected, double tolerance)
{
    // The tolerance is an absolute distance in the complex plane, so it also works for an expected
    // zero. A NaN fails the comparison and is reported as a mismatch.
    if (std::abs(actual - expected) <= tolerance)
        return true;
    qWarning() << "actual" << actual.real() << actual.imag() << "expected" << expected.real() << expected.imag();
    return false;
}

// Series resonance of the default load: 1 / (2 pi sqrt(L C)).
double resonance()
{
    // About 711.8 MHz for 10 nH and 5 pF. These must equal the circuit's defaults, as
    // errorBoxReachesTheWireForS11Only() uses this frequency without setting a circuit.
    return 1.0 / (2.0 * PI * std::sqrt(10e-9 * 5e-12));
}

} // namespace

// Each test that talks to an instrument builds its own instrument and sweep, so counters start at
// zero and no circuit or fault is carried over.
class TestFakeWbqSweep : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other tests and their tables.
    void initTestCase() { qRegisterMetaType<cplx>(); }

    // 1 and 2 GHz, bandwidth index 3. Port 1 sees 150 ohms (G = 100 / 200);
    // the through path is 0 dB with 250 ps, i.e. -90 and -180 degrees.
    void decodesTheRequestAndLaysOutTheReply_data()
    {
        QTest::addColumn<quint16>("argument");
        QTest::addColumn<QVector<float>>("values");
        // Values are grouped by point, not by channel: S11 then S21 at 1 GHz, followed by S11 then
        // S21 at 2 GHz, each as real and imaginary part.
        QTest::newRow("both") << quint16(0) << QVector<float>{0.5f, 0.0f, 0.0f, -1.0f, 0.5f, 0.0f, -1.0f, 0.0f};
        QTest::newRow("S11") << quint16(1) << QVector<float>{0.5f, 0.0f, 0.5f, 0.0f};
        QTest::newRow("S21") << quint16(2) << QVector<float>{0.0f, -1.0f, -1.0f, 0.0f};
    }
    void decodesTheRequestAndLaysOutTheReply()
    {
        QFETCH(quint16, argument);
        QFETCH(QVector<float>, values);
        // Bandwidth index 3, count 2, then two little-endian 64-bit frequencies: 0x3B9ACA00 is
        // 1000000000 and 0x77359400 is 2000000000.
        const QByteArray payload = QByteArray::fromHex("0302"
                                                       "00ca9a3b00000000"
                                                       "0094357700000000");
        // The encoder is held against handwritten bytes here, because the other tests build their
        // requests with it.
        QCOMPARE(FakeWbqSweep::encodeRequestPayload(3, {1000000000ull, 2000000000ull}).toHex(' '),
                 payload.toHex(' '));

        FakeFrame frame;
        frame.command = Cmd::DA_GET_SCAN_DATA;
        frame.argument = argument;
        frame.payload = payload;
        // The decoder is tried on a plain frame first, before an instrument takes part.
        const auto decoded = FakeWbqSweep::decodeRequest(frame);
        QVERIFY(decoded);
        QCOMPARE(decoded->bandwidthIndex, quint8(3));
        QCOMPARE(decoded->channels, Channels(argument));
        QCOMPARE(decoded->frequencies, (QVector<quint64>{1000000000ull, 2000000000ull}));

        FakeInstrument fake;
        FakeWbqSweep sweep;
        sweep.install(&fake);
        FakeWbqSweep::Circuit c;
        // With no inductance and an infinite capacitance the load is purely resistive, so the
        // reflection is the same at both frequencies.
        c.resistance = 150.0;
        c.inductance = 0.0;
        c.capacitance = INF;
        c.throughGainDb = 0.0;
        c.throughDelay = 250e-12;
        sweep.setCircuit(c);
        // Created before the request is fed, since a spy records only what is emitted after it
        // connects.
        QSignalSpy served(&sweep, &FakeWbqSweep::signalRequestServed);

        const FakeFrame reply = onlyReply(fake.feed(scanRequest(argument, payload)));
        QCOMPARE(reply.command, Cmd::DA_GET_SCAN_DATA);
        QCOMPARE(reply.argument, argument);
        QCOMPARE(reply.frameIndex, quint16(41));
        // Four bytes per float after the 8-byte header: 40 bytes for both channels, 24 for one.
        QCOMPARE(reply.payload.size(), 8 + 4 * values.size());
        // Count 2.0f, then the unused value.
        QCOMPARE(reply.payload.left(8).toHex(' '), QByteArray("00 00 00 40 00 00 00 00"));
        for (int i = 0; i < values.size(); ++i) {
            const float v = floatAt(reply.payload, 8 + 4 * i);
            // A fixed tolerance, because the sine and cosine of a quarter turn leave tiny
            // remainders where the table says zero, and a relative comparison would reject those.
            QVERIFY2(std::abs(v - values[i]) < 1e-6f, qPrintable(QString::number(i)));
        }
        // S11 comes first unless only S21 was asked for. 0.5 is exact in binary, so its bytes can
        // be compared directly.
        if (argument != 2)
            QCOMPARE(reply.payload.mid(8, 4).toHex(' '), QByteArray("00 00 00 3f")); // 0.5f

        QCOMPARE(served.size(), 1);
        QCOMPARE(served[0][1].toInt(), 2);
        QVERIFY(sweep.lastRequest());
        QCOMPARE(sweep.lastRequest()->frequencies, decoded->frequencies);
        QCOMPARE(sweep.lastRequest()->bandwidthIndex, quint8(3));
    }

    // X = 2 pi f L - 1 / (2 pi f C); Z = R + jX; G = (Z - 50) / (Z + 50),
    // times exp(-j 4 pi f lineDelay). S21 = 10^(-6/20) exp(-j 2 pi f 1 ns).
    void matchesHandComputedValues_data()
    {
        QTest::addColumn<bool>("reflection");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("line");
        QTest::addColumn<double>("hz");
        QTest::addColumn<cplx>("expected");
        const double a = 0.5011872; // 10^(-6/20)
        // X = 0
        QTest::newRow("S11 at the series resonance")
            << true << 30.0 << 10e-9 << 5e-12 << 0.0 << resonance() << cplx(-0.25, 0.0);
        // X = 62.831853 - 31.830989 = 31.000864; G = (-20 + jX) / (80 + jX)
        QTest::newRow("S11 at 1 GHz") << true << 30.0 << 10e-9 << 5e-12 << 0.0 << 1e9 << cplx(-0.0868009, 0.4211471);
        // At zero frequency the capacitor's reactance is infinite, and the plain formula would
        // divide infinity by infinity. The result has to be the limit, a full reflection of +1.
        QTest::newRow("S11 at DC, capacitor open") << true << 30.0 << 10e-9 << 5e-12 << 0.0 << 0.0 << cplx(1.0, 0.0);
        // A reflection of zero stays zero whatever the line delay turns it by.
        QTest::newRow("S11 of a match") << true << 50.0 << 0.0 << INF << 123e-12 << 3e9 << cplx(0.0, 0.0);
        // -1 turned by -180 degrees.
        QTest::newRow("short through 250 ps at 1 GHz")
            << true << 0.0 << 0.0 << INF << 250e-12 << 1e9 << cplx(1.0, 0.0);
        // -1 turned by -90 degrees.
        QTest::newRow("short through 250 ps at 500 MHz")
            << true << 0.0 << 0.0 << INF << 250e-12 << 500e6 << cplx(0.0, 1.0);
        // -0.25 turned by -4 pi f0 0.25/f0 = -pi.
        QTest::newRow("resonance through a quarter period")
            << true << 30.0 << 10e-9 << 5e-12 << 0.25 / resonance() << resonance() << cplx(0.25, 0.0);
        // The four zeros in the S21 rows are placeholders; the test copies them into the circuit
        // for reflection rows only.
        QTest::newRow("S21 at DC") << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << cplx(a, 0.0);
        // 360 * 125e6 * 1e-9 = 45 degrees, and 0.5011872 * 0.7071068 = 0.3543929 for both parts.
        QTest::newRow("S21 at 125 MHz, -45 degrees")
            << false << 0.0 << 0.0 << 0.0 << 0.0 << 125e6 << cplx(0.3543929, -0.3543929);
        QTest::newRow("S21 at 250 MHz, -90 degrees") << false << 0.0 << 0.0 << 0.0 << 0.0 << 250e6 << cplx(0.0, -a);
        // A whole turn, so the value is that at DC again.
        QTest::newRow("S21 at 1 GHz, -360 degrees") << false << 0.0 << 0.0 << 0.0 << 0.0 << 1e9 << cplx(a, 0.0);
    }
    void matchesHandComputedValues()
    {
        QFETCH(bool, reflection);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(double, line);
        QFETCH(double, hz);
        QFETCH(cplx, expected);
        FakeWbqSweep::Circuit circuit; // through path at its defaults: -6 dB, 1 ns
        // For S21 the load keeps its defaults, which also shows that the through path does not
        // depend on it.
        if (reflection) {
            circuit.resistance = r;
            circuit.inductance = l;
            circuit.capacitance = c;
            circuit.lineDelay = line;
        }
        const cplx value = reflection ? FakeWbqSweep::circuitS11(circuit, hz) : FakeWbqSweep::circuitS21(circuit, hz);
        // As tight as the table allows: its expected values are rounded to seven decimals.
        QVERIFY(near(value, expected, 1e-7));

        // The same value, rounded to float, goes on the wire.
        FakeInstrument fake;
        FakeWbqSweep sweep;
        sweep.install(&fake);
        sweep.setCircuit(circuit);
        // The wire carries whole hertz, so the resonance loses its fraction. That shifts the
        // reflection by a few 1e-9 at most, well inside the wider tolerance used for the reply.
        const QByteArray payload = FakeWbqSweep::encodeRequestPayload(0, {quint64(hz)});
        const FakeFrame reply = onlyReply(fake.feed(scanRequest(reflection ? 1 : 2, payload)));
        // The header and a single complex value: 8 + 8.
        QCOMPARE(reply.payload.size(), 16);
        QVERIFY(near(cplx(floatAt(reply.payload, 8), floatAt(reply.payload, 12)), expected, 1e-6));
    }

    void identityErrorBoxLeavesS11Unchanged()
    {
        FakeInstrument fake;
        FakeWbqSweep sweep;
        sweep.install(&fake);
        FakeWbqSweep::Circuit c;
        // The delay turns the phase differently at each frequency, so real and imaginary parts are
        // both put to the test.
        c.lineDelay = 37e-12;
        sweep.setCircuit(c);
        // 40 points from 10 MHz to 3.793 GHz, which lie on both sides of the resonance.
        const QVector<quint64> hz = frequencies(40, 10000000ull, 97000000ull);
        const FakeFrame reply = onlyReply(fake.feed(scanRequest(1, FakeWbqSweep::encodeRequestPayload(0, hz))));
        QCOMPARE(reply.payload.size(), 8 + 8 * hz.size());
        for (int k = 0; k < hz.size(); ++k) {
            const cplx g = FakeWbqSweep::circuitS11(c, double(hz[k]));
            // Compared exactly: an error box that was never set must not even add a rounding
            // error. Directivity 0, source match 0 and tracking 1 give 0 + G / (1 - 0) = G.
            QCOMPARE(sweep.rawS11(double(hz[k])), g);
            QCOMPARE(floatAt(reply.payload, 8 + 8 * k), float(g.real()));
            QCOMPARE(floatAt(reply.payload, 12 + 8 * k), float(g.imag()));
        }
    }

    // S11m = e00 + e01e10 G / (1 - e11 G), worked by hand.
    void errorBoxMapsGammaByTheThreeTermModel_data()
    {
        QTest::addColumn<cplx>("e00");
        QTest::addColumn<cplx>("e11");
        QTest::addColumn<cplx>("e01e10");
        QTest::addColumn<cplx>("gamma");
        QTest::addColumn<cplx>("measured");
        // 0.1 + 0.9 (-0.25) / 1.05
        QTest::newRow("real terms") << cplx(0.1, 0) << cplx(0.2, 0) << cplx(0.9, 0) << cplx(-0.25, 0)
                                    << cplx(-0.1142857, 0);
        // (-0.3 + 0.8j) / (0.9 - 0.1j) = (-0.35 + 0.69j) / 0.82, plus e00
        QTest::newRow("complex terms") << cplx(0.05, 0.02) << cplx(0.1, -0.1) << cplx(0.8, 0.3) << cplx(0, 1)
                                       << cplx(-0.3768293, 0.8614634);
        // With G = 0 the fraction disappears, so source match and tracking have no say even though
        // they are not zero.
        QTest::newRow("matched load shows directivity")
            << cplx(0.05, 0.02) << cplx(0.1, -0.1) << cplx(0.8, 0.3) << cplx(0, 0) << cplx(0.05, 0.02);
        // 0.9 / (1 - 0.2) = 1.125
        QTest::newRow("open sees the source match") << cplx(0, 0) << cplx(0.2, 0) << cplx(0.9, 0) << cplx(1, 0)
                                                    << cplx(1.125, 0);
    }
    void errorBoxMapsGammaByTheThreeTermModel()
    {
        QFETCH(cplx, e00);
        QFETCH(cplx, e11);
        QFETCH(cplx, e01e10);
        QFETCH(cplx, gamma);
        QFETCH(cplx, measured);
        // e00 is the directivity, e11 the source match and e01e10 the reflection tracking.
        // Swapping two of them would change the result of the rows with a nonzero reflection.
        FakeWbqSweep::ErrorBox box;
        box.directivity = e00;
        box.sourceMatch = e11;
        box.reflectionTracking = e01e10;
        QVERIFY(near(FakeWbqSweep::errorBoxed(box, gamma), measured, 1e-7));
    }

    void errorBoxReachesTheWireForS11Only()
    {
        FakeInstrument fake;
        FakeWbqSweep sweep;
        sweep.install(&fake);
        FakeWbqSweep::ErrorBox box;
        box.directivity = {0.1, 0.0};
        box.sourceMatch = {0.2, 0.0};
        box.reflectionTracking = {0.9, 0.0};
        sweep.setErrorBox(box);
        // At the resonance G = -0.25, measured as -0.1142857 (see above).
        const double f0 = resonance();
        const FakeFrame reply =
            onlyReply(fake.feed(scanRequest(0, FakeWbqSweep::encodeRequestPayload(0, {quint64(f0)}))));
        // One point with both channels: 8 header bytes, S11 at 8 and 12, S21 at 16 and 20.
        QCOMPARE(reply.payload.size(), 24);
        QVERIFY(near(cplx(floatAt(reply.payload, 8), floatAt(reply.payload, 12)), cplx(-0.1142857, 0), 1e-6));
        // The frequency is cut to whole hertz just as in the request, so S21 is computed at the
        // very frequency the sweep received. The error box must leave it alone.
        const cplx s21 = FakeWbqSweep::circuitS21(sweep.circuit(), double(quint64(f0)));
        QCOMPARE(floatAt(reply.payload, 16), float(s21.real()));
        QCOMPARE(floatAt(reply.payload, 20), float(s21.imag()));
        // What tests compare the host's corrected points with stays the load's own.
        QVERIFY(near(sweep.expectedS11(f0), cplx(-0.25, 0), 1e-9));
    }

    // The reply must fit the type's packet: 8 + 8 n per channel bytes
    // (512 bytes for type 23, 4079 for 100 and 107), and n fits one byte.
    void refusesWhatTheFirmwareCannotServe_data()
    {
        QTest::addColumn<quint16>("type");
        QTest::addColumn<quint16>("argument");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<int>("refusal"); // -1: served
        // Outside the refusal codes, so one column can hold both outcomes; the test treats any
        // value from 0 up as a refusal.
        const int served = -1;
        const int over = int(Refusal::OverPacketLimit);
        const int malformed = int(Refusal::MalformedPayload);
        // 8 + 8 * 63 = 512 just fits type 23; 64 points need 520. With both channels 31 points
        // take 504 bytes and 32 again need 520.
        QTest::newRow("23, one channel, 63") << quint16(23) << quint16(1) << 63 << 0 << served;
        QTest::newRow("23, one channel, 64") << quint16(23) << quint16(2) << 64 << 0 << over;
        QTest::newRow("23, both, 31") << quint16(23) << quint16(0) << 31 << 0 << served;
        QTest::newRow("23, both, 32") << quint16(23) << quint16(0) << 32 << 0 << over;
        QTest::newRow("100, one channel, 255") << quint16(100) << quint16(2) << 255 << 0 << served;
        // 8 + 16 * 254 = 4072 is within 4079, while 255 points would take 4088. With one channel
        // the full 255 need just 2048.
        QTest::newRow("100, both, 254") << quint16(100) << quint16(0) << 254 << 0 << served;
        QTest::newRow("100, both, 255") << quint16(100) << quint16(0) << 255 << 0 << over;
        QTest::newRow("107, both, 255") << quint16(107) << quint16(0) << 255 << 0 << over;
        // A type without a known packet size has no limit, so the 4088-byte reply is sent.
        QTest::newRow("unknown type, both, 255") << quint16(0x321) << quint16(0) << 255 << 0 << served;
        QTest::newRow("channel 3") << quint16(100) << quint16(3) << 2 << 0 << int(Refusal::UnknownChannels);
        QTest::newRow("no points") << quint16(100) << quint16(0) << 0 << 0 << int(Refusal::NoPoints);
        // The count still says 3, but the bytes for one frequency are gone. A payload must be
        // exactly 2 + 8 n bytes long, so one byte too many in the next row is wrong as well.
        QTest::newRow("frequency missing") << quint16(100) << quint16(1) << 3 << -8 << malformed;
        QTest::newRow("byte too many") << quint16(100) << quint16(1) << 3 << 1 << malformed;
        // Without points the payload is just index and count; cutting those two bytes leaves it
        // empty, which is a malformed request and not one with no points.
        QTest::newRow("no count") << quint16(100) << quint16(1) << 0 << -2 << malformed;
    }
    void refusesWhatTheFirmwareCannotServe()
    {
        QFETCH(quint16, type);
        QFETCH(quint16, argument);
        QFETCH(int, points);
        QFETCH(int, extraBytes);
        QFETCH(int, refusal);
        FakeInstrument fake(modelOfType(type));
        FakeWbqSweep sweep;
        sweep.install(&fake);
        QSignalSpy refused(&sweep, &FakeWbqSweep::signalRequestRefused);
        QSignalSpy unhandled(&fake, &FakeInstrument::signalUnhandledCommand);
        QByteArray payload = FakeWbqSweep::encodeRequestPayload(1, frequencies(points));
        // The count byte is already written, so cutting or adding bytes makes it disagree with the
        // length. Zero extra bytes append nothing.
        if (extraBytes < 0)
            payload.chop(-extraBytes);
        else
            payload.append(QByteArray(extraBytes, '\x7f'));

        const QByteArray written = fake.feed(scanRequest(argument, payload));
        // A refused request still counts as handled: it gets no answer, but the instrument must
        // not report the command as unknown.
        QCOMPARE(unhandled.size(), 0);
        if (refusal >= 0) {
            QVERIFY(written.isEmpty());
            QCOMPARE(refused.size(), 1);
            QCOMPARE(refused[0][0].value<Refusal>(), Refusal(refusal));
            QCOMPARE(sweep.refusedCount(), 1);
            QCOMPARE(sweep.servedCount(), 0);
            // Only served requests are remembered as the last one.
            QVERIFY(!sweep.lastRequest());
            return;
        }
        QCOMPARE(refused.size(), 0);
        const FakeFrame reply = onlyReply(written);
        const int values = argument == 0 ? 2 : 1;
        QCOMPARE(reply.payload.size(), 8 + 8 * values * points);
        // packetSize() gives no positive size for an unknown type, so there is nothing to compare
        // with.
        if (FakeWbqSweep::packetSize(type) > 0)
            QVERIFY(reply.payload.size() <= FakeWbqSweep::packetSize(type));
        QCOMPARE(floatAt(reply.payload, 0), float(points));
        QCOMPARE(sweep.servedCount(), 1);
    }

    void replyFaultsAlterTheCountAndTheLength_data()
    {
        QTest::addColumn<float>("announced");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("head"); // first four bytes
        QTest::addColumn<int>("size");
        // The announced count replaces the first four bytes and nothing else: the reply still
        // holds three points for both channels, 56 bytes.
        QTest::newRow("fraction") << 253.9f << 0 << QByteArray("66 e6 7d 43") << 8 + 16 * 3;
        QTest::newRow("negative") << -1.0f << 0 << QByteArray("00 00 80 bf") << 8 + 16 * 3;
        // The head is compared as bytes, because a NaN never equals itself.
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << 0 << QByteArray("00 00 c0 7f")
                             << 8 + 16 * 3;
        // The count is true here, but 12 bytes are missing, which leaves 44 for the three points
        // announced.
        QTest::newRow("short payload") << 3.0f << 12 << QByteArray("00 00 40 40") << 8 + 16 * 3 - 12;
    }
    void replyFaultsAlterTheCountAndTheLength()
    {
        QFETCH(float, announced);
        QFETCH(int, cut);
        QFETCH(QByteArray, head);
        QFETCH(int, size);
        FakeInstrument fake;
        FakeWbqSweep sweep;
        sweep.install(&fake);
        sweep.setAnnouncedCount(announced);
        sweep.setCutBytes(cut);
        const QByteArray request = scanRequest(0, FakeWbqSweep::encodeRequestPayload(0, frequencies(3)));
        FakeFrame reply = onlyReply(fake.feed(request));
        QCOMPARE(reply.payload.left(4).toHex(' '), head);
        QCOMPARE(reply.payload.size(), size);

        // Both faults stay on until cleared. The same request then has to give the full reply with
        // its real count.
        sweep.clearReplyFaults();
        reply = onlyReply(fake.feed(request));
        QCOMPARE(reply.payload.left(4).toHex(' '), QByteArray("00 00 40 40")); // 3.0f
        QCOMPARE(reply.payload.size(), 8 + 16 * 3);
    }

    void leavesTheInstrumentWhenGone()
    {
        FakeInstrument fake;
        QSignalSpy unhandled(&fake, &FakeInstrument::signalUnhandledCommand);
        const QByteArray request = scanRequest(1, FakeWbqSweep::encodeRequestPayload(0, frequencies(2)));
        {
            // The inner scope destroys the sweep while the instrument lives on. Its destructor has
            // to take the handler out, or the next request would reach a dead object.
            FakeWbqSweep sweep;
            sweep.install(&fake);
            QCOMPARE(onlyReply(fake.feed(request)).command, Cmd::DA_GET_SCAN_DATA);
        }
        QVERIFY(fake.feed(request).isEmpty());
        // One signal in total: the request served earlier raised none, the one after the sweep was
        // gone did.
        QCOMPARE(unhandled.size(), 1);

        // And the other way round: the instrument goes first.
        FakeWbqSweep sweep;
        {
            FakeInstrument other;
            sweep.install(&other);
        }
        // There is nothing to compare; the test passes if detaching from a destroyed instrument
        // does not crash, here and again when the sweep itself is destroyed.
        sweep.uninstall();
    }
};

// The moc output needs the complete class definition, so its include stays at the end.
TESSALY_TEST_CLASS(TestFakeWbqSweep)
#include "tst_FakeWbqSweep.moc"
