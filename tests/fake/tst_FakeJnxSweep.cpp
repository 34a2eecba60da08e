/*
 * Checks the JNX reflectometer fake frame by frame: a request is encoded and fed to a
 * FakeInstrument, and the bytes it returns are decoded at once, without an event loop. The tests
 * cover scans, calibration slots read and written in parts, refusals and injected reply faults.
 * Sweeps and measured slots pass through the same error box, which is why standards read from a
 * slot can correct a sweep. Most payloads are built and picked apart by local helpers, so a wrong
 * byte order or offset in the fake shows up here.
 */
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/FakeJnxSweep.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QTest>
#include <QtEndian>
#include <cstring>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
using TestSupport::FakeJnxSweep;
using TestSupport::FakeWbqSweep;
using Fault = FakeJnxSweep::Fault;
namespace Cmd = TestSupport::FakeCommands;

namespace {

// The wire layout, decoded by hand rather than with the host's code.
qint64 int64At(const QByteArray& bytes, int at)
{
    // There is no bounds check, so eight bytes from at must lie within the payload. The address
    // need not be aligned.
    return qFromLittleEndian<qint64>(bytes.constData() + at);
}

qint16 int16At(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}

float floatAt(const QByteArray& bytes, int at)
{
    // The bits are brought into host order as an integer and then copied into the float, which
    // avoids reading a float through a cast, unaligned pointer.
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + at);
    float value = 0.0f;
    std::memcpy(&value, &raw, sizeof(value));
    return value;
}

// Little-endian fields: (value, size in bytes) pairs.
QByteArray fields(std::initializer_list<std::pair<qint64, int>> values)
{
    QByteArray out;
    // The detour through quint64 keeps the shifts well defined for negative values: -7 in one byte
    // becomes F9, and 3006 in two bytes becomes BE 0B. Bits beyond the given size are dropped.
    for (const auto& [value, size] : values)
        for (int i = 0; i < size; ++i)
            out.append(char((quint64(value) >> (8 * i)) & 0xFF));
    return out;
}

QByteArray floats(std::initializer_list<float> values)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Both settings are needed, because QDataStream defaults to big-endian order and to eight
    // bytes for a float.
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (float v : values)
        s << v;
    return out;
}

// Sends one request and returns its reply; for the calibration commands the argument is the slot
// number. A refusal, a withheld reply, a damaged frame and a surplus frame all come back as
// nullopt, so a test that must tell them apart has to look at the sweep's request log too.
std::optional<FakeFrame> exchange(FakeInstrument& device, quint16 command, quint16 argument,
                                  const QByteArray& payload)
{
    FakeFrame request;
    request.command = command;
    request.frameIndex = 9;
    request.fulltype = device.fulltype();
    request.argument = argument;
    request.payload = payload;
    FakeFrameCodec decoder;
    const auto frames = decoder.decode(device.feed(FakeFrameCodec::encode(request)));
    if (frames.size() != 1 || frames[0].error != FakeFrameCodec::Error::None)
        return std::nullopt;
    return frames[0].frame;
}

// A scan names its frequencies one by one instead of giving start, stop and count, so they may be
// unevenly spaced, as 1000, 1500 and 2999 MHz are below.
std::optional<FakeFrame> scan(FakeInstrument& device, qint8 bandwidth, const QVector<quint64>& hz)
{
    return exchange(device, Cmd::DA_GET_SCAN_DATA, 0, FakeJnxSweep::encodeScanRequest(bandwidth, hz));
}

} // namespace

class TestFakeJnxSweep : public QObject {
    Q_OBJECT

private slots:
    // A JNX instrument comes with its reflectometer; the sweep is the
    // circuit through the error box, and the factory slot's standards are
    // measured through the same box, so correcting with them gives the
    // circuit back.
    void sweepIsTheCircuitThroughTheBox()
    {
        FakeInstrument device(FakeDeviceModel::jnx());
        FakeJnxSweep* jnx = device.jnxSweep();
        QVERIFY(jnx);
        // The accessor gives null for an instrument without this sweep, as a default-built one
        // shows.
        QVERIFY(!FakeInstrument().jnxSweep());

        const QVector<quint64> hz{1000000000, 1500000000, 2999000000};
        const std::optional<FakeFrame> reply = scan(device, 2, hz);
        QVERIFY(reply);
        // Eight bytes of head, then a real and an imaginary float per point, so three points take
        // 32 bytes. The first float of the head is the point count.
        QCOMPARE(reply->payload.size(), 8 + 8 * 3);
        QCOMPARE(floatAt(reply->payload, 0), 3.0f);
        // Standards of the factory slot at its first point.
        const FakeJnxSweep::Slot factory = jnx->slot(0);
        // The load reflects nothing, so its reading is the box's directivity itself. Standards
        // from a single point can correct three frequencies because no upper-band box is set, and
        // the box is then the same across the sweep.
        const std::complex<double> e00 = factory.load[0];
        const std::complex<double> open = factory.open[0];
        const std::complex<double> shorted = factory.shorted[0];
        for (int k = 0; k < 3; ++k) {
            const std::complex<double> m(floatAt(reply->payload, 8 + 8 * k), floatAt(reply->payload, 12 + 8 * k));
            // One-port correction from open (+1), short (-1), load (0).
            const std::complex<double> e11 = (open + shorted - 2.0 * e00) / (open - shorted);
            // With e00 = 0, tracking 1 and e11 = 0.2, the open reads 1.25 and the short -0.8333.
            // Sum over difference, 0.4167 / 2.0833, gives e11 = 0.2 back, and 1.25 * (1 - 0.2)
            // gives tracking 1.
            const std::complex<double> tracking = (open - e00) * (1.0 - e11);
            // Inverts the box equation m = e00 + tracking * gamma / (1 - e11 * gamma).
            const std::complex<double> gamma = (m - e00) / (tracking + e11 * (m - e00));
            const std::complex<double> expected = jnx->expectedS11(double(hz[k]));
            QVERIFY2(std::abs(gamma - expected) < 1e-5, qPrintable(QString::number(k)));
            QVERIFY(std::abs(m - expected) > 1e-3); // the box really changes it
        }
        // The log shows the bandwidth index 2 as the part. The whole list is compared before the
        // CW request below adds its own entry.
        QCOMPARE(jnx->requestTexts(), QStringList{"DA00 start=0 count=3 part=2"});

        const std::optional<FakeFrame> cw = exchange(device, Cmd::D_SET_CW_MODE, 0, fields({{123000000, 8}}));
        QVERIFY(cw);
        QVERIFY(cw->payload.isEmpty());
        QCOMPARE(jnx->cwFrequency(), std::optional<qint64>(123000000));
    }

    void refusedRequests_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<quint16>("argument");
        QTest::addColumn<QByteArray>("payload");
        // One frequency that other scans get served, repeated 125 times, so that the length alone
        // is what gets refused.
        const QVector<quint64> slice(125, 1000000000);
        QTest::newRow("scan of 125 points")
            << Cmd::DA_GET_SCAN_DATA << quint16(0) << FakeJnxSweep::encodeScanRequest(0, slice);
        QTest::newRow("scan bandwidth past the list")
            << Cmd::DA_GET_SCAN_DATA << quint16(0) << FakeJnxSweep::encodeScanRequest(3, {1000000000});
        QTest::newRow("scan payload short") << Cmd::DA_GET_SCAN_DATA << quint16(0)
                                            << FakeJnxSweep::encodeScanRequest(0, {1000000000}).chopped(1);
        QTest::newRow("CW without frequency") << Cmd::D_SET_CW_MODE << quint16(0) << QByteArray();
        // One entry more than the 501 that faults_data() gets served in one part.
        QTest::newRow("VCO part of 502") << Cmd::F_READ_CALIB_VCO << quint16(3) << fields({{0, 2}, {502, 2}});
        // 3006 + 252 ends at 3258, one past the 3257 entries of a table. From the same start,
        // readsUserSlots() is served 251.
        QTest::newRow("VCO past the tables") << Cmd::F_READ_CALIB_VCO << quint16(3) << fields({{3006, 2}, {252, 2}});
        // One point more than the 40 that faults_data() gets served in one part.
        QTest::newRow("data part of 41") << Cmd::F_READ_CALIB_DATA << quint16(3) << fields({{0, 2}, {41, 2}});
        // Slot 3 holds 100 points, and 80 + 21 would end at 101.
        QTest::newRow("data past the range") << Cmd::F_READ_CALIB_DATA << quint16(3) << fields({{80, 2}, {21, 2}});
        // The empty slot reacts by command: its range is answered with zeros, but its data are
        // refused.
        QTest::newRow("data of the empty slot") << Cmd::F_READ_CALIB_DATA << quint16(4) << fields({{0, 2}, {1, 2}});
        QTest::newRow("range of an unknown slot") << Cmd::F_READ_CALIB_RANGE << quint16(9) << QByteArray();
        // The fields have the form that slot 5 accepts in keepsWrittenSlots(), so the slot number
        // is what gets this refused.
        QTest::newRow("factory slot written")
            << Cmd::F_WRITE_CALIB_RANGE << quint16(0) << fields({{1000000, 8}, {2000000, 8}, {10, 8}});
        // Two points from index 99 would end at 101 in a slot of 100. The single byte selects the
        // standard, and the four floats are two complex values.
        QTest::newRow("data written past the range")
            << Cmd::F_WRITE_CALIB_DATA << quint16(3) << (fields({{99, 2}, {2, 2}, {0, 1}}) + floats({0, 0, 0, 0}));
    }
    void refusedRequests()
    {
        QFETCH(quint16, command);
        QFETCH(quint16, argument);
        QFETCH(QByteArray, payload);
        FakeInstrument device(FakeDeviceModel::jnx());
        QVERIFY(!exchange(device, command, argument, payload));
        // A refused request still leaves one log entry, marked as not served, which tells a
        // refusal from a frame that did not reach the sweep. The size check also guards
        // constFirst() against an empty list.
        QCOMPARE(device.jnxSweep()->requests().size(), 1);
        QVERIFY(!device.jnxSweep()->requests().constFirst().served);
    }

    // The read the host makes of user slot 3, part by part.
    void readsUserSlots()
    {
        // Relies on the slots the fake starts with: 124, 125 and 100 points in slots 1 to 3, and
        // nothing in slot 4.
        FakeInstrument device(FakeDeviceModel::jnx());
        FakeJnxSweep* jnx = device.jnxSweep();

        const std::optional<FakeFrame> range = exchange(device, Cmd::F_READ_CALIB_RANGE, 3, QByteArray());
        QVERIFY(range);
        // Start, stop and point count, eight bytes each.
        QCOMPARE(range->payload.size(), 24);
        QCOMPARE(int64At(range->payload, 0), qint64(1000000000));
        QCOMPARE(int64At(range->payload, 8), qint64(3000000000));
        QCOMPARE(int64At(range->payload, 16), qint64(100));
        const std::optional<FakeFrame> empty = exchange(device, Cmd::F_READ_CALIB_RANGE, 4, QByteArray());
        QVERIFY(empty);
        QCOMPARE(empty->payload, QByteArray(24, '\0'));
        QCOMPARE(jnx->slot(1).points, qint64(124));
        QCOMPARE(jnx->slot(2).points, qint64(125));

        const std::optional<FakeFrame> vco = exchange(device, Cmd::F_READ_CALIB_VCO, 3, fields({{3006, 2}, {251, 2}}));
        QVERIFY(vco);
        // The head repeats start and count in two bytes each. Every entry then takes one signed
        // byte from each of the two tables, which makes 506 bytes in all.
        QCOMPARE(vco->payload.size(), 4 + 2 * 251);
        QCOMPARE(int16At(vco->payload, 0), qint16(3006));
        QCOMPARE(int16At(vco->payload, 2), qint16(251));
        // Table 0 first in each pair.
        QCOMPARE(qint8(vco->payload.at(4)), FakeJnxSweep::vcoValue(3, 0, 3006));
        QCOMPARE(qint8(vco->payload.at(5)), FakeJnxSweep::vcoValue(3, 1, 3006));

        const std::optional<FakeFrame> data = exchange(device, Cmd::F_READ_CALIB_DATA, 3, fields({{80, 2}, {20, 2}}));
        QVERIFY(data);
        // A point takes 24 bytes, three complex floats, with the short at byte 8 and the load at
        // byte 16. Start and count in this head are floats, unlike the 16-bit integers of the VCO
        // reply.
        QCOMPARE(data->payload.size(), 8 + 24 * 20);
        QCOMPARE(floatAt(data->payload, 0), 80.0f);
        QCOMPARE(floatAt(data->payload, 4), 20.0f);
        const std::complex<double> load = jnx->measuredStandard(FakeJnxSweep::Standard::Load);
        QCOMPARE(floatAt(data->payload, 8 + 16), float(load.real()));
        QCOMPARE(floatAt(data->payload, 8 + 20), float(load.imag()));
        const std::complex<double> shorted = jnx->measuredStandard(FakeJnxSweep::Standard::Short);
        // Point 19 of this part is point 99 of the slot, its last, so a stride error that spares
        // the first point is caught here.
        QCOMPARE(floatAt(data->payload, 8 + 24 * 19 + 8), float(shorted.real()));
    }

    // A slot written part by part reads back as written, and the active VCO
    // holds what 0xFCB3 sent.
    void keepsWrittenSlots()
    {
        FakeInstrument device(FakeDeviceModel::jnx());
        FakeJnxSweep* jnx = device.jnxSweep();
        // The range comes first, because data parts are checked against the slot's point count.
        QVERIFY(exchange(device, Cmd::F_WRITE_CALIB_RANGE, 5, fields({{2000000, 8}, {4000000, 8}, {3, 8}})));
        // Entry 3256 is the last of a table, the byte 1 selects the second table, and -7 shows
        // that the sign survives.
        QVERIFY(exchange(device, Cmd::F_WRITE_CALIB_VCO, 5, fields({{3256, 2}, {1, 2}, {1, 1}, {-7, 1}})));
        // Standard 1 is the short. The floats pair up as 0.25 - 0.5j for point 1 and 0.75 + 1j for
        // point 2.
        QVERIFY(exchange(device, Cmd::F_WRITE_CALIB_DATA, 5,
                         fields({{1, 2}, {2, 2}, {1, 1}}) + floats({0.25f, -0.5f, 0.75f, 1.0f})));
        QVERIFY(exchange(device, Cmd::F_SEND_ACTIVE_CALIB_VCO, 5, fields({{0, 2}, {2, 2}, {0, 1}, {4, 1}, {5, 1}})));

        const FakeJnxSweep::Slot written = jnx->slot(5);
        QCOMPARE(written.points, qint64(3));
        // (4000000 - 2000000) / (3 - 1): three points span two steps.
        QCOMPARE(written.step(), quint64(1000000));
        QCOMPARE(written.vco1.at(3256), qint8(-7));
        QCOMPARE(written.shorted.at(2), std::complex<float>(0.75f, 1.0f));
        // Writing the short has left the open of the same point at zero.
        QCOMPARE(written.open.at(2), std::complex<float>());
        // Two entries were sent, so the third still holds 0.
        QCOMPARE(jnx->activeVco(0).mid(0, 3), (QVector<qint8>{4, 5, 0}));

        const std::optional<FakeFrame> data = exchange(device, Cmd::F_READ_CALIB_DATA, 5, fields({{1, 2}, {1, 2}}));
        QVERIFY(data);
        QCOMPARE(floatAt(data->payload, 8 + 8), 0.25f);
        // Cut to four entries because the read just above has added a fifth. For slot data the
        // log's part is the standard, for VCO data the table.
        QCOMPARE(jnx->requestTexts().mid(0, 4),
                 (QStringList{"FCB0 slot=5 value=3", "FCB2 slot=5 start=3256 count=1 part=1",
                              "FCB1 slot=5 start=1 count=2 part=1", "FCB3 slot=5 start=0 count=2 part=0"}));

        // A written slot no longer follows the error box; a measured one does.
        FakeJnxSweep::ErrorBox box;
        box.directivity = {0.2, 0.0};
        jnx->setErrorBox(box);
        QCOMPARE(jnx->slot(5).shorted.at(2), std::complex<float>(0.75f, 1.0f));
        // The load reads as the directivity, so the new 0.2 appears here unchanged.
        QCOMPARE(jnx->slot(0).load.at(999), std::complex<float>(0.2f, 0.0f));
    }

    void faults_data()
    {
        QTest::addColumn<quint16>("command");
        // The fault travels as an int and is cast back in faults().
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("head");  // expected first bytes of the spoiled reply
        QTest::addColumn<int>("size");         // its size; -1: no reply
        const QByteArray two = FakeJnxSweep::encodeScanRequest(0, {1000000000, 2000000000});
        // Count and payload grow together, so this reply agrees with itself and is wrong only
        // against the two points requested.
        QTest::newRow("scan announces more") << Cmd::DA_GET_SCAN_DATA << int(Fault::MorePoints) << two
                                             << floats({3.0f}) << 8 + 8 * 3;
        // The head still announces two points, but the data of just one follow.
        QTest::newRow("scan payload short") << Cmd::DA_GET_SCAN_DATA << int(Fault::ShortPayload) << two
                                            << floats({2.0f}) << 8 + 8 * 1;
        QTest::newRow("scan without reply") << Cmd::DA_GET_SCAN_DATA << int(Fault::NoReply) << two << QByteArray()
                                            << -1;
        // Only the start moves, from 501 to 502; count and length still fit each other.
        QTest::newRow("VCO start moved") << Cmd::F_READ_CALIB_VCO << int(Fault::WrongStart)
                                         << fields({{501, 2}, {501, 2}}) << fields({{502, 2}, {501, 2}})
                                         << 4 + 2 * 501;
        QTest::newRow("VCO count grown") << Cmd::F_READ_CALIB_VCO << int(Fault::WrongCount)
                                         << fields({{0, 2}, {10, 2}}) << fields({{0, 2}, {11, 2}}) << 4 + 2 * 10;
        QTest::newRow("data start moved") << Cmd::F_READ_CALIB_DATA << int(Fault::WrongStart)
                                          << fields({{40, 2}, {40, 2}}) << floats({41.0f, 40.0f}) << 8 + 24 * 40;
        QTest::newRow("data count grown") << Cmd::F_READ_CALIB_DATA << int(Fault::WrongCount)
                                          << fields({{80, 2}, {20, 2}}) << floats({80.0f, 21.0f}) << 8 + 24 * 20;
        // One byte is missing, 31 of 32, whereas the short scan reply loses a whole point.
        QTest::newRow("data cut") << Cmd::F_READ_CALIB_DATA << int(Fault::ShortPayload)
                                  << fields({{0, 2}, {1, 2}}) << floats({0.0f, 1.0f}) << 8 + 24 - 1;
        QTest::newRow("range without reply") << Cmd::F_READ_CALIB_RANGE << int(Fault::NoReply) << QByteArray()
                                             << QByteArray() << -1;
    }
    void faults()
    {
        QFETCH(quint16, command);
        QFETCH(int, fault);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, head);
        QFETCH(int, size);
        FakeInstrument device(FakeDeviceModel::jnx());
        device.jnxSweep()->injectFault(command, Fault(fault));
        // Slot 3 is filled, so without the fault each calibration read in the table would be
        // answered.
        const quint16 argument = command == Cmd::DA_GET_SCAN_DATA ? 0 : 3;
        const std::optional<FakeFrame> spoiled = exchange(device, command, argument, payload);
        QCOMPARE(spoiled.has_value(), size >= 0);
        if (spoiled) {
            QCOMPARE(spoiled->payload.size(), size);
            QCOMPARE(spoiled->payload.left(head.size()), head);
        }
        // One reply only: the next is sound.
        const std::optional<FakeFrame> sound = exchange(device, command, argument, payload);
        QVERIFY(sound);
        // A withheld reply stands as an empty payload here, so the second reply must then hold at
        // least something.
        QVERIFY(sound->payload != spoiled.value_or(FakeFrame()).payload);
    }

    // Ranges the host must refuse: one point, or more than it can hold.
    void oddRanges_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::newRow("1 point") << qint64(1);
        QTest::newRow("1001 points") << qint64(1001);
    }
    void oddRanges()
    {
        QFETCH(qint64, points);
        FakeInstrument device(FakeDeviceModel::jnx());
        // Placed in the fake directly, without going through the write commands.
        device.jnxSweep()->setSlot(6, FakeJnxSweep::Slot::measuredSlot(points, 1000000000, 2000000000));
        const std::optional<FakeFrame> range = exchange(device, Cmd::F_READ_CALIB_RANGE, 6, QByteArray());
        QVERIFY(range);
        QCOMPARE(int64At(range->payload, 16), points);
        // The last valid index, 0 or 1000. The fake serves it, so refusing such a range is left to
        // the host.
        const qint16 last = qint16(points - 1);
        QVERIFY(exchange(device, Cmd::F_READ_CALIB_DATA, 6, fields({{last, 2}, {1, 2}})));
    }

    // With a box of its own, the upper band starts at 100,000,000 Hz, in the
    // sweep and in the measured slots alike.
    void upperBandBox()
    {
        FakeInstrument device(FakeDeviceModel::jnx());
        FakeJnxSweep* jnx = device.jnxSweep();
        FakeJnxSweep::ErrorBox upper;
        upper.directivity = {-0.3, 0.1};
        jnx->setUpperBandErrorBox(upper);
        // Two frequencies 1 Hz apart, on either side of the break; 100,000,000 Hz itself already
        // belongs to the upper band.
        const std::optional<FakeFrame> reply = scan(device, 0, {99999999, 100000000});
        QVERIFY(reply);
        const std::complex<double> lower_raw(floatAt(reply->payload, 8), floatAt(reply->payload, 12));
        const std::complex<double> upper_raw(floatAt(reply->payload, 16), floatAt(reply->payload, 20));
        QVERIFY(std::abs(lower_raw - FakeWbqSweep::errorBoxed(jnx->errorBox(), jnx->expectedS11(99999999))) < 1e-6);
        QVERIFY(std::abs(upper_raw - FakeWbqSweep::errorBoxed(upper, jnx->expectedS11(100000000))) < 1e-6);
        // Factory grid: 1 MHz + k * 3,002,002 Hz; point 33 is the first above the break.
        QCOMPARE(jnx->slot(0).load.at(32), std::complex<float>(jnx->errorBox().directivity));
        QCOMPARE(jnx->slot(0).load.at(33), std::complex<float>(upper.directivity));
        // Without an upper box the whole grid returns to the common one, and the factory slot
        // follows at once.
        jnx->setUpperBandErrorBox(std::nullopt);
        QCOMPARE(jnx->slot(0).load.at(33), std::complex<float>(jnx->errorBox().directivity));
    }

    // A short at the end of a line: |S11| = 1, phase turning with the delay.
    void shortAtLineEnd()
    {
        FakeJnxSweep jnx;
        // The wave runs along the line twice, so a delay of 1 ns counts as 2 ns. At 250 MHz that
        // is half a turn, which takes the short's -1 to +1.
        jnx.setCircuit(FakeJnxSweep::shortAtLineEnd(1e-9));
        // Half a turn each way at 250 MHz, a whole one at 500 MHz.
        QVERIFY(std::abs(jnx.expectedS11(250e6) - std::complex<double>(1.0, 0.0)) < 1e-9);
        QVERIFY(std::abs(jnx.expectedS11(500e6) - std::complex<double>(-1.0, 0.0)) < 1e-9);
        // An eighth of a turn leaves both parts of the value nonzero, so the magnitude is compared
        // instead.
        QVERIFY(std::abs(std::abs(jnx.expectedS11(62.5e6)) - 1.0) < 1e-12);
    }
};

TESSALY_TEST_CLASS(TestFakeJnxSweep)
#include "tst_FakeJnxSweep.moc"
