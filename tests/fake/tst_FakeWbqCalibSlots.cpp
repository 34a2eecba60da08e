#include "support/FakeCommands.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/FakeWbqCalibSlots.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QtEndian>
#include <cmath>
#include <cstring>

using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
using TestSupport::FakeWbqCalibSlots;
using TestSupport::FakeWbqSweep;
using Slot = FakeWbqCalibSlots::Slot;
using Fault = FakeWbqCalibSlots::Fault;
namespace Cmd = TestSupport::FakeCommands;

namespace {

// The wire layout, decoded by hand rather than with the host's code.
qint64 int64At(const QByteArray& bytes, int at)
{
    // No bounds check here: the caller makes sure that at + 8 does not pass the end. The read
    // needs no alignment.
    return qFromLittleEndian<qint64>(bytes.constData() + at);
}

qint16 int16At(const QByteArray& bytes, int at)
{
    // VCO headers hold two of these: the start at byte 0 and the count at byte 2.
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}

float floatAt(const QByteArray& bytes, int at)
{
    // The bits are put in host order as an integer first and then copied into the float, which
    // avoids both a byte order mistake and an aliasing cast.
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + at);
    float value = 0.0f;
    std::memcpy(&value, &raw, sizeof(value));
    return value;
}

QByteArray int16s(std::initializer_list<qint16> values)
{
    // Packs request arguments in the order given, low byte first: {0, 508, 2} becomes 00 00 fc 01
    // 02 00.
    QByteArray out;
    for (qint16 v : values) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        out.append(bytes, 2);
    }
    return out;
}

// Sends one request frame to the instrument; the reply frame, if any.
std::optional<FakeFrame> exchange(FakeInstrument& device, quint16 command, quint16 slot, const QByteArray& payload)
{
    FakeFrame request;
    request.command = command;
    request.frameIndex = 7;
    // Taken from the device, so the request is addressed to the type it reports.
    request.fulltype = device.fulltype();
    request.argument = slot;
    request.payload = payload;
    FakeFrameCodec decoder;
    const auto frames = decoder.decode(device.feed(FakeFrameCodec::encode(request)));
    // Silence, several frames and a damaged frame all end as nullopt, so a test that expects a
    // refusal cannot tell these apart by the result alone; refusedParts() therefore checks the
    // refusal counter too.
    if (frames.size() != 1 || frames[0].error != FakeFrameCodec::Error::None)
        return std::nullopt;
    return frames[0].frame;
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the one with
// the same stem. No state is shared between tests, so their order does not matter.
class TestFakeWbqCalibSlots : public QObject {
    Q_OBJECT

private slots:
    void rangeRecords()
    {
        FakeWbqCalibSlots fake;
        fake.setSlot(1, Slot::s11Only(1000, 1000000, 6000000000));
        const QByteArray present = fake.rangePayload(1);
        // Eight 64-bit values, four for each channel: S11 from byte 0 and S21 from byte 32.
        QCOMPARE(present.size(), 64);
        QCOMPARE(int64At(present, 0), qint64(1));
        QCOMPARE(int64At(present, 8), qint64(1000000));
        QCOMPARE(int64At(present, 16), qint64(6000000000));
        QCOMPARE(int64At(present, 24), qint64(1000));
        QCOMPARE(int64At(present, 32), qint64(0)); // empty S21 channel

        const QByteArray never_set = fake.rangePayload(4);
        // An unset slot is marked by 0xDEADBEEF widened to 64 bits, hence the four zero bytes
        // after the little-endian marker. Both channels carry it, unlike the zero of an empty
        // channel in a slot that was set.
        QCOMPARE(never_set.left(8).toHex(), QByteArray("efbeadde00000000"));
        QCOMPARE(int64At(never_set, 32), qint64(0xDEADBEEF));
    }

    void vcoAndDataParts()
    {
        FakeWbqCalibSlots fake;
        fake.setSlot(2, Slot::s11Only(1000));

        // 2037 + 1220 = 3257 is the last end position accepted; refusedParts_data() asks for 3000
        // + 258 = 3258 and is turned down.
        const std::optional<QByteArray> vco = fake.vcoPayload(2, 2037, 1220);
        QVERIFY(vco);
        QCOMPARE(vco->size(), 4 + 2 * 1220);
        QCOMPARE(int16At(*vco, 0), qint16(2037));
        QCOMPARE(int16At(*vco, 2), qint16(1220));
        // Second table first in each pair.
        QCOMPARE(qint8(vco->at(4)), FakeWbqCalibSlots::vcoSecond(2, 2037));
        QCOMPARE(qint8(vco->at(5)), FakeWbqCalibSlots::vcoFirst(2, 2037));
        // The longest VCO part: 4 + 2 * 2037 = 4078 bytes. One more entry would make 4080.
        QCOMPARE(fake.vcoPayload(2, 0, 2037)->size(), 4078);

        // The second part of a 1000-point range: 508 + 492 ends exactly at the last point.
        const std::optional<QByteArray> data = fake.dataPayload(2, 508, 492, FakeWbqCalibSlots::Load);
        QVERIFY(data);
        QCOMPARE(data->size(), 8 + 8 * 492);
        // The data header holds start and count as floats, where the VCO header uses 16-bit
        // integers.
        QCOMPARE(floatAt(*data, 0), 508.0f);
        QCOMPARE(floatAt(*data, 4), 492.0f);
        // Index 508 counts from the start of the whole range, not of this part, so it must match
        // the first value after the 8-byte header.
        const std::complex<float> first = fake.standardValue(2, FakeWbqCalibSlots::Load, 508);
        QCOMPARE(floatAt(*data, 8), first.real());
        QCOMPARE(floatAt(*data, 12), first.imag());
        // The longest data part: 8 + 8 * 508 = 4072 bytes; 509 points would need 4080.
        QCOMPARE(fake.dataPayload(2, 0, 508, FakeWbqCalibSlots::Open)->size(), 4072);
    }

    void refusedParts_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<quint16>("slot");
        QTest::addColumn<QByteArray>("payload");
        // Each row breaks one rule against a device where only slot 2 is filled, with 1000 points
        // in S11 and none in S21. VCO payloads are start and count; data payloads add the
        // standard.
        QTest::newRow("VCO part too long") << Cmd::F_READ_CALIB_VCO << quint16(2) << int16s({0, 2038});
        QTest::newRow("VCO past the tables") << Cmd::F_READ_CALIB_VCO << quint16(2) << int16s({3000, 258});
        QTest::newRow("VCO of an empty slot") << Cmd::F_READ_CALIB_VCO << quint16(3) << int16s({0, 10});
        QTest::newRow("VCO request short") << Cmd::F_READ_CALIB_VCO << quint16(2) << int16s({0});
        QTest::newRow("data part too long") << Cmd::F_READ_CALIB_DATA << quint16(2) << int16s({0, 509, 0});
        // 900 + 101 = 1001, one point past the end, though the part itself is short enough.
        QTest::newRow("data past the range") << Cmd::F_READ_CALIB_DATA << quint16(2) << int16s({900, 101, 0});
        // Standard 3 belongs to the S21 channel, which s11Only() leaves empty; the number is
        // valid, unlike 4 in the next row.
        QTest::newRow("data of an empty channel") << Cmd::F_READ_CALIB_DATA << quint16(2) << int16s({0, 10, 3});
        QTest::newRow("unknown standard") << Cmd::F_READ_CALIB_DATA << quint16(2) << int16s({0, 10, 4});
    }
    void refusedParts()
    {
        QFETCH(quint16, command);
        QFETCH(quint16, slot);
        QFETCH(QByteArray, payload);
        FakeInstrument device;
        FakeWbqCalibSlots fake;
        fake.setSlot(2, Slot::s11Only(1000));
        fake.install(&device);
        QVERIFY(!exchange(device, command, slot, payload));
        QCOMPARE(fake.refusedCount(), 1);
        // A refused request is still logged, so the log shows what the host asked for and not just
        // what was answered.
        QCOMPARE(fake.requests().size(), 1);
    }

    void repliesAndFaults()
    {
        FakeInstrument device;
        FakeWbqCalibSlots fake;
        fake.setSlot(2, Slot::full(1000));
        fake.install(&device);
        // The last argument lets one matching request through before the fault strikes: the first
        // reply below is good, the second is spoiled.
        fake.injectFault(Cmd::F_READ_CALIB_DATA, Fault::WrongStandard, 1);

        const std::optional<FakeFrame> good = exchange(device, Cmd::F_READ_CALIB_DATA, 2, int16s({0, 508, 2}));
        QVERIFY(good);
        QCOMPARE(good->argument, quint16(2)); // the standard
        QCOMPARE(good->payload, *fake.dataPayload(2, 0, 508, 2));
        const std::optional<FakeFrame> spoiled = exchange(device, Cmd::F_READ_CALIB_DATA, 2, int16s({0, 508, 2}));
        QVERIFY(spoiled);
        // Only the standard in the frame's argument is expected to be wrong: 3 in place of the
        // requested 2.
        QCOMPARE(spoiled->argument, quint16(3));

        fake.injectFault(Cmd::F_READ_CALIB_VCO, Fault::WrongCount);
        const std::optional<FakeFrame> vco = exchange(device, Cmd::F_READ_CALIB_VCO, 2, int16s({0, 100}));
        QVERIFY(vco);
        // The header claims one entry more than was asked for, while the payload still carries 100
        // entries of two bytes.
        QCOMPARE(int16At(vco->payload, 2), qint16(101));
        QCOMPARE(vco->payload.size(), 4 + 200);

        // The direct dataPayload() call above leaves no entry; just requests that came through the
        // instrument are logged.
        QCOMPARE(fake.requestTexts(), (QStringList{"FCA1 slot=2 start=0 count=508 standard=2",
                                                    "FCA1 slot=2 start=0 count=508 standard=2",
                                                    "FCA2 slot=2 start=0 count=100"}));
        fake.uninstall();
        QVERIFY(!exchange(device, Cmd::F_READ_CALIB_RANGE, 2, QByteArray()));
    }

    // The standards as the error box of the sweep fake would measure them.
    void standardsThroughTheErrorBox()
    {
        // Three points from 1 to 3 GHz give a 1 GHz step, so index 1 is 2 GHz and index 2 is 3
        // GHz.
        Slot slot = Slot::full(3, 1000000000, 3000000000);
        slot.errorBox.directivity = {0.1, 0.0};
        slot.errorBox.sourceMatch = {0.0, 0.2};
        slot.errorBox.reflectionTracking = {0.8, 0.0};
        slot.standards.openDelay = 10e-12;
        FakeWbqCalibSlots fake;
        fake.setSlot(1, slot);

        QCOMPARE(slot.s11.frequencyAt(1), quint64(2000000000));
        const std::complex<double> load = FakeWbqCalibSlots::measured(slot, FakeWbqCalibSlots::Load, 2e9);
        // An ideal load reflects nothing, so the error box leaves its directivity alone, and the
        // comparison can be exact.
        QCOMPARE(load, std::complex<double>(0.1, 0.0));
        // The wave passes the delay twice, hence the extra factor of 2: 4 pi * 2e9 * 10e-12 =
        // 0.2513 rad, a turn of -14.4 degrees.
        const std::complex<double> open_gamma = std::polar(1.0, -2.0 * 2.0 * 3.14159265358979323846 * 2e9 * 10e-12);
        const std::complex<double> open = FakeWbqSweep::errorBoxed(slot.errorBox, open_gamma);
        QVERIFY(std::abs(FakeWbqCalibSlots::measured(slot, FakeWbqCalibSlots::Open, 2e9) - open) < 1e-12);
        const std::complex<float> sent = fake.standardValue(1, FakeWbqCalibSlots::Short, 2);
        // A short without delay is -1 at any frequency, so the expected value needs no phase term.
        // It is narrowed to float because that is the precision standardValue() returns.
        const std::complex<double> short_value = FakeWbqSweep::errorBoxed(slot.errorBox, {-1.0, 0.0});
        QCOMPARE(sent, std::complex<float>(float(short_value.real()), float(short_value.imag())));
    }
};

// Q_OBJECT is used in a .cpp, so the moc output has to be included in this same file.
TESSALY_TEST_CLASS(TestFakeWbqCalibSlots)
#include "tst_FakeWbqCalibSlots.moc"
