/*
 * Checks the KHM spectrum analyzer fake and its generator, mostly by feeding frames straight in
 * and once over HTTP. The level at a point is the strongest of the noise floor, the tones and the
 * generator's signal after the chosen path. Expected levels are worked out in the tests, and in
 * places also compared with levelDbm(). Tones, path, generator setup and reply faults stay in the
 * fake from one request to the next, so a test sets them before the scan they are meant to shape.
 */
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeKhmSweep.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeKhmSweep;
namespace Cmd = TestSupport::FakeCommands;
using Mode = FakeKhmSweep::GeneratorMode;
using Refusal = FakeKhmSweep::Refusal;

namespace {

// The options the KHM acceptance runs use: outputs +5, 0, -14, -20 dBm.
FakeDeviceModel khmModel()
{
    // Changes a copy of the stock model, whose outputs are 0, -4, -8 and -14 dBm. A generator
    // request picks an output by its place in the RFO list, so the levels expected below depend on
    // this order: index 2 is -14 and index 3 is -20.
    FakeDeviceModel m = FakeDeviceModel::khm();
    m.options = QStringLiteral("SR=24000000,6000000000;BW=10,100,1000;RFO=5,0,-14,-20");
    return m;
}

// The index 17 has no meaning of its own, but it comes back in the reply, where the first test
// checks it.
QByteArray frame(quint16 command, const QByteArray& payload)
{
    FakeFrame f;
    f.command = command;
    f.frameIndex = 17;
    f.fulltype = 104;
    f.payload = payload;
    return FakeFrameCodec::encode(f);
}

// The defaults select the narrowest bandwidth and the first input, which puts the noise floor at
// -130 dBm.
FakeKhmSweep::ScanRequest scan(qint64 start, qint64 stop, int points, quint8 bw = 0, quint8 rfi = 0)
{
    FakeKhmSweep::ScanRequest r;
    r.startHz = start;
    r.stopHz = stop;
    r.points = points;
    r.bandwidthIndex = bw;
    r.rfInputIndex = rfi;
    return r;
}

QByteArray scanFrame(const FakeKhmSweep::ScanRequest& r)
{
    return frame(Cmd::DA_GET_SCAN_DATA, FakeKhmSweep::encodeScanRequest(r));
}

QByteArray generatorFrame(quint64 target, quint8 output, Mode mode)
{
    FakeKhmSweep::GeneratorSetup g;
    g.targetHz = target;
    g.rfOutputIndex = output;
    g.mode = mode;
    return frame(Cmd::DA_SET_GENERATOR, FakeKhmSweep::encodeGeneratorSetup(g));
}

// On failure this warns and returns a default frame, so the calling test runs on and fails at its
// own comparison. Check the payload size before reading floats from the result, since floatAt()
// has no bounds check.
FakeFrame onlyReply(const QByteArray& bytes)
{
    FakeFrameCodec decoder;
    const auto results = decoder.decode(bytes);
    if (results.size() != 1 || results[0].error != FakeFrameCodec::Error::None) {
        qWarning() << "expected one good frame in" << bytes.left(64).toHex(' ');
        return FakeFrame{};
    }
    return results[0].frame;
}

float floatAt(const QByteArray& bytes, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Levels of a reply of n points.
QVector<float> levels(const QByteArray& payload)
{
    // The payload is n frequencies followed by n levels, four bytes each, so with 1000 points the
    // levels start at byte 4000. The division drops a tail of fewer than eight bytes.
    const int n = payload.size() / 8;
    QVector<float> out;
    for (int i = 0; i < n; ++i)
        out.append(floatAt(payload, 4 * n + 4 * i));
    return out;
}

} // namespace

class TestFakeKhmSweep : public QObject {
    Q_OBJECT
private slots:
    // The first request of a fresh profile: 24 MHz .. 1000 MHz, 1000 points.
    void decodesTheRequestAndLaysOutTheReply()
    {
        const QByteArray payload = QByteArray::fromHex("00366E0100000000"
                                                       "00CA9A3B00000000"
                                                       "E803"
                                                       "020001");
        // The bytes above are written by hand and are also what gets fed to the fake, so encoder
        // and decoder cannot hide a mistake they share.
        const FakeKhmSweep::ScanRequest r = scan(24000000, 1000000000, 1000, 2, 1);
        QCOMPARE(FakeKhmSweep::encodeScanRequest(r).toHex(' '), payload.toHex(' '));

        FakeInstrument fake(khmModel());
        FakeKhmSweep* sweep = fake.khmSweep();
        QVERIFY(sweep);
        QSignalSpy served(sweep, &FakeKhmSweep::signalScanServed);
        const FakeFrame reply = onlyReply(fake.feed(frame(Cmd::DA_GET_SCAN_DATA, payload)));
        QCOMPARE(reply.command, Cmd::DA_GET_SCAN_DATA);
        QCOMPARE(reply.frameIndex, quint16(17));
        QCOMPARE(reply.payload.size(), 8000);
        QCOMPARE(served.size(), 1);
        // The signal carries the number of points in the reply.
        QCOMPARE(served[0][0].toInt(), 1000);
        QVERIFY(sweep->lastScanRequest());
        QCOMPARE(sweep->lastScanRequest()->points, 1000);
        QCOMPARE(sweep->lastScanRequest()->bandwidthIndex, quint8(2));
        QCOMPARE(sweep->lastScanRequest()->scanMode, quint8(0));
        QCOMPARE(sweep->lastScanRequest()->rfInputIndex, quint8(1));

        // The request gives frequencies in Hz, but the reply gives them in MHz.
        QCOMPARE(floatAt(reply.payload, 0), 24.0f);
        QCOMPARE(floatAt(reply.payload, 4 * 999), 1000.0f);
        // Step 976 MHz / 999; the 100 MHz tone sits at point 78 (100.1 MHz).
        QCOMPARE(floatAt(reply.payload, 4 * 78), float(24.0 + 78 * 976.0 / 999.0));
        const QVector<float> l = levels(reply.payload);
        // The step is 0.977 MHz, so the tone shows within 0.49 MHz of itself. Point 78 is 0.20 MHz
        // away and takes its level, while point 77 is 0.77 MHz away and stays on the floor.
        QCOMPARE(l[78], -30.0f);
        QCOMPARE(l[77], -110.0f); // -130 + 5 * 2 + 10 * 1
        QCOMPARE(l[79], -110.0f);
        QCOMPARE(l[487], -55.0f); // 499.79 MHz
        for (int i = 0; i < l.size(); ++i)
            QCOMPARE(l[i], float(sweep->levelDbm(r, i)));
    }

    void noiseFloorFollowsBandwidthAndInput_data()
    {
        QTest::addColumn<int>("bw");
        QTest::addColumn<int>("rfi");
        QTest::addColumn<float>("floor");
        QTest::newRow("narrowest, first input") << 0 << 0 << -130.0f;
        QTest::newRow("bandwidth 1") << 1 << 0 << -125.0f;
        QTest::newRow("bandwidth 2, input 1") << 2 << 1 << -110.0f;
        // -130 + 5 * 4 + 10 * 3 = -80: a bandwidth step adds 5 dB and an input step 10 dB.
        QTest::newRow("bandwidth 4, input 3") << 4 << 3 << -80.0f;
    }
    void noiseFloorFollowsBandwidthAndInput()
    {
        QFETCH(int, bw);
        QFETCH(int, rfi);
        QFETCH(float, floor);
        // The formula is checked on its own first, then as it comes out of a whole sweep.
        QCOMPARE(float(FakeKhmSweep::noiseFloorDbm(quint8(bw), quint8(rfi))), floor);
        FakeInstrument fake(khmModel());
        // 3000 .. 4000 MHz holds no tone.
        const FakeFrame reply =
            onlyReply(fake.feed(scanFrame(scan(3000000000, 4000000000, 11, quint8(bw), quint8(rfi)))));
        QCOMPARE(levels(reply.payload), QVector<float>(11, floor));
    }

    // A tone shows at the points within half a step of it, on the floor
    // elsewhere; the strongest wins.
    void tonesShowAtTheNearestPoint_data()
    {
        QTest::addColumn<double>("toneHz");
        QTest::addColumn<QVector<float>>("expected"); // points at 98, 99, 100, 101, 102 MHz
        const float f = -130.0f;
        QTest::newRow("on a point") << 100e6 << QVector<float>{f, f, -20.0f, f, f};
        QTest::newRow("between points") << 100.3e6 << QVector<float>{f, f, -20.0f, f, f};
        // The tone is exactly 0.5 MHz from two points with a step of 1 MHz, so the limit of half a
        // step is inclusive.
        QTest::newRow("half way counts for both") << 100.5e6 << QVector<float>{f, f, -20.0f, -20.0f, f};
        // It lies 1.6 MHz past the last point, and the edge of the sweep does not pick it up.
        QTest::newRow("outside the sweep") << 103.6e6 << QVector<float>{f, f, f, f, f};
    }
    void tonesShowAtTheNearestPoint()
    {
        QFETCH(double, toneHz);
        QFETCH(QVector<float>, expected);
        FakeInstrument fake(khmModel());
        // Three tones share one frequency. The -20 must win instead of adding up with the -50, and
        // the -140 lies below the floor and must not pull it down.
        fake.khmSweep()->setTones({{toneHz, -20.0}, {toneHz, -50.0}, {toneHz, -140.0}});
        // 4 MHz over four steps puts the points 1 MHz apart.
        const FakeFrame reply = onlyReply(fake.feed(scanFrame(scan(98000000, 102000000, 5))));
        QCOMPARE(levels(reply.payload), expected);
    }

    // |S21| = -A - 10 log10(1 + (f / fc)^2), A = 6 dB, fc = 400 MHz.
    void twoPortMatchesHandComputedValues_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("db");
        QTest::newRow("DC") << 0.0 << -6.0;
        // At the cutoff the ratio is 1, and 10 log10(2) = 3.0103 comes on top of the 6 dB.
        QTest::newRow("cutoff") << 400e6 << -9.0103000;
        // Ten times the cutoff gives 10 log10(101) = 20.0432, hence -26.0432.
        QTest::newRow("decade above") << 4e9 << -26.0432137;
        QTest::newRow("24 MHz") << 24e6 << -6.0156065;
    }
    void twoPortMatchesHandComputedValues()
    {
        QFETCH(double, hz);
        QFETCH(double, db);
        // A default TwoPort holds the 6 dB and 400 MHz used for these numbers.
        QVERIFY(std::abs(FakeKhmSweep::twoPortS21Db(FakeKhmSweep::TwoPort{}, hz) - db) < 1e-6);
    }

    // Outputs +5, 0, -14, -20 dBm; the generator at output 2 (-14 dBm).
    void generatorModesShapeTheSweep_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("twoPort");
        QTest::addColumn<int>("output");
        QTest::newRow("point, through") << Mode::Point << false << 2;
        QTest::newRow("point, two-port") << Mode::Point << true << 2;
        QTest::newRow("S21, through") << Mode::S21 << false << 2;
        QTest::newRow("S21, two-port") << Mode::S21 << true << 2;
        QTest::newRow("S21, output +5") << Mode::S21 << true << 0;
        // The setup is accepted and acknowledged, but no output has this index, so the sweep stays
        // on the floor.
        QTest::newRow("S21, no such output") << Mode::S21 << false << 255;
        QTest::newRow("disabled") << Mode::Disabled << true << 2;
    }
    void generatorModesShapeTheSweep()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, twoPort);
        QFETCH(int, output);
        FakeInstrument fake(khmModel());
        FakeKhmSweep* sweep = fake.khmSweep();
        // The default 100 MHz tone would otherwise sit on the first point of this grid and hide
        // the floor.
        sweep->setTones({});
        sweep->setPath(twoPort ? FakeKhmSweep::Path::TwoPort : FakeKhmSweep::Path::Through);
        QSignalSpy set(sweep, &FakeKhmSweep::signalGeneratorSet);
        const FakeFrame ack = onlyReply(fake.feed(generatorFrame(500000000, quint8(output), mode)));
        QCOMPARE(ack.command, Cmd::DA_SET_GENERATOR);
        QVERIFY(ack.payload.isEmpty());
        QCOMPARE(set.size(), 1);
        QCOMPARE(sweep->generator().targetHz, quint64(500000000));
        QCOMPARE(sweep->generator().mode, mode);

        // For the missing output 255 this also yields -14, but the value is not used then.
        const double level = output == 0 ? 5.0 : -14.0;
        const FakeKhmSweep::ScanRequest r = scan(100000000, 1000000000, 10); // 100 MHz steps
        const QVector<float> l = levels(onlyReply(fake.feed(scanFrame(r))).payload);
        QCOMPARE(l.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const double hz = 100e6 * (i + 1);
            const double gain = twoPort ? FakeKhmSweep::twoPortS21Db(sweep->twoPort(), hz) : 0.0;
            double expected = -130.0;
            // In S21 mode the signal follows the sweep and reaches each point. In Point mode it
            // stays at its 500 MHz target, which is index 4 here. With output +5 through the
            // two-port, the 400 MHz point expects 5 - 9.01 = -4.01 dBm.
            if (mode == Mode::S21 && output != 255)
                expected = level + gain;
            else if (mode == Mode::Point && i == 4)
                expected = level + gain;
            QCOMPARE(l[i], float(expected));
            // The model's own answer must match what went over the wire, as must the hand
            // calculation above.
            QCOMPARE(l[i], float(sweep->levelDbm(r, i)));
        }
    }

    // A through, then the two-port: the difference is |S21| in dB.
    void throughThenTwoPortReadsS21()
    {
        FakeInstrument fake(khmModel());
        FakeKhmSweep* sweep = fake.khmSweep();
        // Output 3 gives -20 dBm, and the 2000 MHz target lies outside the sweep without effect,
        // since S21 mode follows the sweep. The default tones stay on, but they are weaker than
        // this signal even behind the two-port.
        fake.feed(generatorFrame(2000000000, 3, Mode::S21));
        const FakeKhmSweep::ScanRequest r = scan(24000000, 1000000000, 100);
        const QVector<float> through = levels(onlyReply(fake.feed(scanFrame(r))).payload);
        // Only the path changes. The generator keeps its setup, so both sweeps have the same
        // source and their difference is the two-port alone.
        sweep->setPath(FakeKhmSweep::Path::TwoPort);
        const QVector<float> dut = levels(onlyReply(fake.feed(scanFrame(r))).payload);
        QCOMPARE(through, QVector<float>(100, -20.0f));
        for (int i = 0; i < 100; ++i) {
            const double s21 = sweep->twoPortS21Db(FakeKhmSweep::pointHz(r, i));
            // Both levels arrive as floats, so the difference is exact only to about 1e-5 dB.
            QVERIFY2(std::abs(double(dut[i] - through[i]) - s21) < 1e-5, qPrintable(QString::number(i)));
        }
    }

    void replyFaults_data()
    {
        QTest::addColumn<int>("points"); // -1: as asked
        QTest::addColumn<int>("trailing");
        QTest::addColumn<int>("size");
        QTest::newRow("ten more") << 1010 << 0 << 8080;
        QTest::newRow("twenty more") << 1020 << 0 << 8160;
        QTest::newRow("fewer") << 400 << 0 << 3200;
        QTest::newRow("empty payload") << 0 << 0 << 0;
        QTest::newRow("length not a multiple of 8") << -1 << 4 << 8004;
        // No points at all, only the surplus bytes.
        QTest::newRow("four bytes") << 0 << 4 << 4;
    }
    void replyFaults()
    {
        QFETCH(int, points);
        QFETCH(int, trailing);
        QFETCH(int, size);
        FakeInstrument fake(khmModel());
        FakeKhmSweep* sweep = fake.khmSweep();
        // With -1 the count is not set, and the reply follows the 1000 points of the request.
        if (points >= 0)
            sweep->setReplyPointCount(points);
        sweep->setTrailingBytes(trailing);
        const FakeKhmSweep::ScanRequest r = scan(24000000, 1000000000, 1000);
        const FakeFrame reply = onlyReply(fake.feed(scanFrame(r)));
        QCOMPARE(reply.payload.size(), size);
        // For 8004 bytes this gives 1000. The surplus sits at the end, so the offsets of the
        // points still hold.
        const int n = size / 8;
        // Surplus points continue the grid past stop.
        for (int i = 0; i < n; i += 97)
            QCOMPARE(floatAt(reply.payload, 4 * i), float(FakeKhmSweep::pointHz(r, i) / 1e6));
        // With ten surplus points the last one, index 1009, lies at 1009.77 MHz: the step stays
        // that of the requested sweep.
        if (n > 1000)
            QVERIFY(floatAt(reply.payload, 4 * (n - 1)) > 1000.0f);

        // Drops both the point count and the trailing bytes, so the next reply has the 8000 bytes
        // asked for.
        sweep->clearReplyFaults();
        QCOMPARE(onlyReply(fake.feed(scanFrame(r))).payload.size(), 8000);
    }

    void silenceTakesTheRequestButWritesNothing()
    {
        FakeInstrument fake(khmModel());
        FakeKhmSweep* sweep = fake.khmSweep();
        sweep->setSilent(true);
        QSignalSpy served(sweep, &FakeKhmSweep::signalScanServed);
        QVERIFY(fake.feed(scanFrame(scan(24000000, 1000000000, 1000))).isEmpty());
        QCOMPARE(served.size(), 1);
        // -1 in place of a point count marks a request that was taken without a reply.
        QCOMPARE(served[0][0].toInt(), -1);
        // A silent scan still counts as served, unlike a refused one.
        QCOMPARE(sweep->servedCount(), 1);
        // The generator is still answered.
        QCOMPARE(onlyReply(fake.feed(generatorFrame(1, 0, Mode::Disabled))).command, Cmd::DA_SET_GENERATOR);
    }

    void refusesWhatTheFirmwareCannotServe_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<Refusal>("why");
        // A valid request of 21 bytes; the next two rows are one byte shorter and one byte longer.
        const QByteArray good = FakeKhmSweep::encodeScanRequest(scan(1000, 2000, 2));
        QTest::newRow("scan, byte short") << Cmd::DA_GET_SCAN_DATA << good.left(20) << Refusal::MalformedPayload;
        QTest::newRow("scan, byte over") << Cmd::DA_GET_SCAN_DATA << good + '\0' << Refusal::MalformedPayload;
        QTest::newRow("scan, no points") << Cmd::DA_GET_SCAN_DATA
                                         << FakeKhmSweep::encodeScanRequest(scan(1000, 2000, 0)) << Refusal::NoPoints;
        // Read as unsigned, -5 would be 65,531 points and fail on the packet limit. NoPoints shows
        // that the count is taken as signed.
        QTest::newRow("scan, negative points")
            << Cmd::DA_GET_SCAN_DATA << FakeKhmSweep::encodeScanRequest(scan(1000, 2000, -5)) << Refusal::NoPoints;
        QTest::newRow("scan, stop below start") << Cmd::DA_GET_SCAN_DATA
                                                << FakeKhmSweep::encodeScanRequest(scan(2000, 1000, 2))
                                                << Refusal::StopBelowStart;
        // 8192 points of eight bytes make a payload of 65,536 bytes.
        QTest::newRow("scan, over a frame") << Cmd::DA_GET_SCAN_DATA
                                            << FakeKhmSweep::encodeScanRequest(scan(1000, 2000, 8192))
                                            << Refusal::OverPacketLimit;
        // One byte short of the ten a generator setup takes.
        QTest::newRow("generator, short") << Cmd::DA_SET_GENERATOR << QByteArray(9, '\0') << Refusal::MalformedPayload;
        // The length is right here, so the mode is what gets refused.
        QTest::newRow("generator, mode 3") << Cmd::DA_SET_GENERATOR << QByteArray::fromHex("00943577000000000203")
                                           << Refusal::UnknownMode;
    }
    void refusesWhatTheFirmwareCannotServe()
    {
        QFETCH(quint16, command);
        QFETCH(QByteArray, payload);
        QFETCH(Refusal, why);
        FakeInstrument fake(khmModel());
        FakeKhmSweep* sweep = fake.khmSweep();
        QSignalSpy refused(sweep, &FakeKhmSweep::signalRequestRefused);
        QVERIFY(fake.feed(frame(command, payload)).isEmpty());
        // One refusal per request. The signal names the reason, which the empty answer alone does
        // not show.
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].value<Refusal>(), why);
        // A refused request leaves the fake as it was: no counter moves and no scan is remembered.
        QCOMPARE(sweep->servedCount(), 0);
        QCOMPARE(sweep->generatorSetups(), 0);
        QVERIFY(!sweep->lastScanRequest());
    }

    // The restore's 0xDA01: 2000 MHz, output 2, mode 0.
    void decodesTheGeneratorSetup()
    {
        // The mode is left at its default, which is encoded as 0.
        FakeKhmSweep::GeneratorSetup g;
        g.targetHz = 2000000000;
        g.rfOutputIndex = 2;
        QCOMPARE(FakeKhmSweep::encodeGeneratorSetup(g).toHex(' '), QByteArray("00 94 35 77 00 00 00 00 02 00"));
        FakeFrame f;
        // Only the payload is filled in, because the decoder does not depend on the frame's
        // command.
        f.payload = QByteArray::fromHex("00943577000000000201");
        const auto decoded = FakeKhmSweep::decodeGeneratorSetup(f);
        QVERIFY(decoded);
        QCOMPARE(decoded->targetHz, quint64(2000000000));
        QCOMPARE(decoded->rfOutputIndex, quint8(2));
        QCOMPARE(decoded->mode, Mode::Point);
    }

    void otherFamiliesHaveNoSpectrumAnalyzer()
    {
        FakeInstrument wbq(FakeDeviceModel::wbq());
        // The accessor for a sweep that the model lacks gives null, so it also tells what kind of
        // device this is.
        QVERIFY(!wbq.khmSweep());
        FakeInstrument khm(FakeDeviceModel::khm());
        QVERIFY(khm.khmSweep());
        QVERIFY(!khm.wbqSweep());
        // The stock outputs, read from the options text in the order in which a generator request
        // indexes them.
        QCOMPARE(FakeKhmSweep::rfOutputs(FakeDeviceModel::khm().options), (QVector<qint8>{0, -4, -8, -14}));
    }

    // Behind the HTTP bridge the same sweep answers, 1,020 points in one body.
    void servesBehindTheBridge()
    {
        FakeHttpBridge bridge(khmModel());
        // Listening comes first, since the request below needs the bridge's address.
        QVERIFY(bridge.listen());
        bridge.withInstrument([](FakeInstrument& device) { device.khmSweep()->setReplyPointCount(1020); });
        QNetworkAccessManager nam;
        // Keeps a proxy configured on the machine from taking over a request meant for the local
        // bridge.
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://%1/").arg(bridge.address())));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        // The body is the encoded frame itself, with nothing wrapped around it.
        QNetworkReply* reply = nam.post(request, scanFrame(scan(24000000, 1000000000, 1000)));
        // Connecting after post() is early enough, because finished is emitted from the event
        // loop, which first runs in the wait below.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(TestSupport::EVENT_WAIT_MS));
        const FakeFrame frame = onlyReply(reply->readAll());
        // The caller owns the reply. Its bytes have been read by now, so it can go once the event
        // loop runs.
        reply->deleteLater();
        QCOMPARE(frame.command, Cmd::DA_GET_SCAN_DATA);
        QCOMPARE(frame.payload.size(), 8160);
        QCOMPARE(floatAt(frame.payload, 0), 24.0f);
        int served = 0;
        // The count is copied out through the captured reference, as the device is reached only
        // inside the callback.
        bridge.withInstrument([&served](FakeInstrument& device) { served = device.khmSweep()->servedCount(); });
        QCOMPARE(served, 1);
    }
};

TESSALY_TEST_CLASS(TestFakeKhmSweep)
#include "tst_FakeKhmSweep.moc"
