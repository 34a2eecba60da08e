/*
 * Runs the serial identification probe against a fake instrument behind a pseudo-terminal and
 * checks the result, the record and the log it leaves. A test plugs in an instrument, points the
 * probe at the terminal's slave path, attaches a signal spy and then calls start; a failed open is
 * reported before start returns, so the spy has to come first. The probe asks for the device id
 * and then for the firmware version. Tests replace the answers with raw bytes, silence or a closed
 * terminal to reach the failure results. Instrument, terminal and probe are rebuilt per test,
 * while the time-out divisor stays changed for the whole class.
 */
#include "core/common/EDeviceCommands.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/TPortSettings.h"
#include "core/managers/dmi/SerialDeviceID.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <memory>

using ZData::EDeviceClasses;
using ZData::EDeviceStates;
using ZData::TLinkTiming;
using ZData::DMI::IDDeviceInfo;
using ZData::DMI::SerialDeviceID;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
namespace Cmd = TestSupport::FakeCommands;

Q_DECLARE_METATYPE(ZData::EDeviceStates)

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr quint16 WBQ_FULLTYPE = 100;

// Packs three numbers as the 12-byte body that both the id and the version replies carry, least
// significant byte first. numbers(1, 2, 3) gives 01 00 00 00 02 00 00 00 03 00 00 00, which the
// probe shows as id 1-2-3 or as version 1.2.3.
QByteArray numbers(quint32 a, quint32 b, quint32 c)
{
    QByteArray out(12, '\0');
    qToLittleEndian(a, out.data());
    qToLittleEndian(b, out.data() + 4);
    qToLittleEndian(c, out.data() + 8);
    return out;
}

// Builds a well-formed reply through the codec, so that its checksums are right and a test can
// spoil one thing at a time.
QByteArray frame(quint16 command, const QByteArray& payload, quint16 fulltype = WBQ_FULLTYPE)
{
    FakeFrame f;
    f.command = command;
    f.fulltype = fulltype;
    f.payload = payload;
    return FakeFrameCodec::encode(f);
}

// Inverts the last byte, which belongs to the frame's CRC. An inverted byte differs from the
// original whatever its value, so the mismatch does not depend on the payload. The array is taken
// by value, which leaves the caller's constant as it was, and must not be empty.
QByteArray withBadCrc(QByteArray bytes)
{
    bytes[bytes.size() - 1] = char(~quint8(bytes.at(bytes.size() - 1)));
    return bytes;
}

// Twelve payload bytes in a 29-byte frame: 13 bytes of header come before them and 4 bytes of CRC
// after. The cut points in the table of judgesEachReply follow from these sizes.
const QByteArray ID_REPLY = frame(Cmd::D_GET_DEVICE_ID, numbers(1, 2, 3));
const QByteArray VERSION_REPLY = frame(Cmd::D_GET_FIRMWARE_VERSION, numbers(1, 2, 3));

} // namespace

class TestSerialDeviceID : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<SerialDeviceID> _probe;

    // Has to run before setUpProbe in tests that need a live port, because the slave path comes
    // from the opened terminal. Both objects have this as their parent, but cleanup deletes them
    // earlier, so that they do not pile up from test to test.
    bool plug(const FakeDeviceModel& model)
    {
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        return _pty->open();
    }

    // Prepares the probe without starting it, so that a test can attach its spies first. The 3
    // shows up in the tag as SerialDeviceID#3. A timeout_ms of 0 switches the time-out off; other
    // values are given unscaled and are shortened by the divisor.
    void setUpProbe(const QString& port_name, int timeout_ms = ZData::MDeviceID::PROBE_TIMEOUT_MS)
    {
        _probe = std::make_unique<SerialDeviceID>(3);
        _probe->setTimeout(timeout_ms);
        ZData::DM::TPortSettings settings;
        settings.portName = port_name;
        _probe->setup(settings);
    }

    // The instrument answers the command with exactly these bytes (none: silence).
    void answerRaw(quint16 command, const QByteArray& bytes)
    {
        // The bytes are copied into the handler because it runs later, when the request arrives.
        // Returning an empty optional keeps the instrument from adding an encoded reply of its
        // own.
        _instrument->setCommandHandler(command, [bytes](FakeInstrument& device, const FakeFrame&) {
            if (!bytes.isEmpty())
                emit device.signalReplyWritten(bytes);
            return std::optional<FakeFrame>();
        });
    }

    // Commands in order of arrival, repeats included, so a comparison also catches a request that
    // was sent twice.
    QVector<quint16> receivedCommands() const
    {
        QVector<quint16> out;
        for (const FakeFrame& f : _instrument->receivedFrames())
            out.append(f.command);
        return out;
    }

    // The result is the signal's first argument. It is turned into an int so that it can be
    // compared with the int columns of the data tables.
    static int resultOf(const QSignalSpy& spy, int i = 0)
    {
        return int(qvariant_cast<SerialDeviceID::EResult>(spy.at(i).at(0)));
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = 10; // reply time-out 180 ms
        TestSupport::ensureDeviceManagersInitialized(false);
    }
    // The divisor is static and would otherwise stay at 10 for whatever runs later in the same
    // process.
    void cleanupTestCase() { TLinkTiming::divisor = 1; }
    void cleanup()
    {
        // The probe goes first, while the terminal behind its port still exists, and the terminal
        // goes before the instrument it was given.
        _probe.reset();
        delete _pty;
        delete _instrument;
        // Without this, a following test that does not call plug, such as
        // openFailureReportsOnceWithinStart, would have the same objects deleted a second time.
        _pty = nullptr;
        _instrument = nullptr;
    }

    // The expected class follows from the type number, not from the preset: the last row takes the
    // WBQ preset, gives it type 0x123 (291) and expects DEFAULT. The bootloader row checks that
    // the flag changes the state and leaves type and class alone.
    void identifiesTheInstrument_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bootloader");
        QTest::addColumn<int>("type");
        QTest::addColumn<EDeviceClasses>("device_class");
        QTest::newRow("WBQ") << "wbq" << false << 100 << EDeviceClasses::VNA_WBQ;
        QTest::newRow("JNX") << "jnx" << false << 8 << EDeviceClasses::VNA_JNX;
        QTest::newRow("KHM") << "khm" << false << 104 << EDeviceClasses::KHM;
        QTest::newRow("MYB") << "myb" << false << 140 << EDeviceClasses::MYB;
        QTest::newRow("WBQ in its bootloader") << "wbq" << true << 100 << EDeviceClasses::VNA_WBQ;
        QTest::newRow("type outside the table") << "wbq" << false << 0x123 << EDeviceClasses::DEFAULT;
    }
    // The preset's type and bootloader flag are overridden before plug, since the instrument is
    // built from the model there. The answers are the instrument's own in this test, so id and
    // version are compared with the model's texts.
    void identifiesTheInstrument()
    {
        QFETCH(QString, family);
        QFETCH(bool, bootloader);
        QFETCH(int, type);
        QFETCH(EDeviceClasses, device_class);
        FakeDeviceModel model = *FakeDeviceModel::preset(family);
        model.bootloader = bootloader;
        model.type = quint16(type);
        QVERIFY2(plug(model), qPrintable(_pty->errorString()));
        setUpProbe(_pty->slavePath());
        QCOMPARE(_probe->tag(), QStringLiteral("SerialDeviceID#3 [ %1 ]").arg(_pty->slavePath()));

        // Both must exist before start: the capture to catch the start message, the spy to count
        // from the first result on.
        TestSupport::LogCapture log;
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        _probe->start();
        QVERIFY(log.contains(QtDebugMsg, _probe->tag() + " >> ZData::DMI::SerialDeviceID::start.."));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, WAIT_MS);
        QCOMPARE(resultOf(results), int(SerialDeviceID::IDENTIFIED));

        const IDDeviceInfo info = _probe->deviceInfo();
        QCOMPARE(info.seen, quint16(1));
        QCOMPARE(info.portName, _pty->slavePath());
        QCOMPARE(info.id, model.idText());
        QCOMPARE(info.type, quint16(type));
        QCOMPARE(info.state, bootloader ? EDeviceStates::BOOTLOADER : EDeviceStates::MAINAPP);
        QCOMPARE(info.deviceClass, device_class);
        QCOMPARE(info.firmwareVersion.toString(), model.firmwareText());

        // Two bare requests: id first, then the version.
        QCOMPARE(receivedCommands(), (QVector<quint16>{Cmd::D_GET_DEVICE_ID, Cmd::D_GET_FIRMWARE_VERSION}));
        // The requests carry nothing but their command. The type field is 0 because the type
        // becomes known through the reply.
        for (const FakeFrame& request : _instrument->receivedFrames()) {
            QCOMPARE(request.fulltype, quint16(0));
            QCOMPARE(request.argument, quint16(0));
            QVERIFY(request.payload.isEmpty());
        }
        // Done with the port: nothing more arrives, and no time-out follows.
        QVERIFY(!results.wait(3 * TLinkTiming::scaled(ZData::MDeviceID::PROBE_TIMEOUT_MS)));
        QVERIFY(log.texts(QtWarningMsg).isEmpty());
    }

    // Exact bytes in answer to the device id request (and to the version
    // request, when the probe gets that far).
    void judgesEachReply_data()
    {
        QTest::addColumn<QByteArray>("id_reply");
        QTest::addColumn<QByteArray>("version_reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("asked_version");
        QTest::addColumn<QString>("warning");

        // An empty reply makes answerRaw send nothing. It fills the version column where the probe
        // should give up before asking, and it serves the rows that test silence.
        const QByteArray none;
        QTest::newRow("id 1-2-3 in exactly 29 bytes")
            << ID_REPLY << VERSION_REPLY << int(SerialDeviceID::IDENTIFIED) << true << QString();
        // The parser has to search for the start of the frame instead of expecting it at offset 0.
        QTest::newRow("leading bytes skipped") << QByteArray("\x01\x02\x03", 3) + ID_REPLY << VERSION_REPLY
                                               << int(SerialDeviceID::IDENTIFIED) << true << QString();
        QTest::newRow("no frame start") << QByteArray("\x01\x02\x03", 3) << none << int(SerialDeviceID::E_NO_FRAME_START)
                                        << false << ">> parsing failed: cannot find FRAME_START";
        // Twelve bytes are one short of the 13-byte header.
        QTest::newRow("short header") << ID_REPLY.left(12) << none << int(SerialDeviceID::E_SHORT_HEADER) << false
                                      << ">> parsing failed: not enough data to read reply header";
        FakeFrame id_frame;
        id_frame.command = Cmd::D_GET_DEVICE_ID;
        id_frame.fulltype = WBQ_FULLTYPE;
        id_frame.payload = numbers(1, 2, 3);
        // 0x1234 takes the place of the computed header checksum; the rest of the frame is well
        // formed.
        QTest::newRow("header checksum") << FakeFrameCodec::encodeWithChecksum(id_frame, 0x1234) << none
                                         << int(SerialDeviceID::E_HEADER_CHECKSUM) << false
                                         << ">> parsing failed: invalid header checksum";
        // With 28 of 29 bytes, header and payload are complete and the CRC lacks its last byte.
        // The serial probe ends with an error here and does not wait for the rest, unlike the TCP
        // probe, which collects a frame over several reads.
        QTest::newRow("short payload") << ID_REPLY.left(28) << none << int(SerialDeviceID::E_SHORT_PAYLOAD) << false
                                       << ">> parsing failed: not enough data to read reply raw data";
        // The CRC is read from the last four bytes of the read.
        QTest::newRow("one byte after a valid frame") << ID_REPLY + QByteArray(1, '\0') << none
                                                      << int(SerialDeviceID::E_FRAME_CHECKSUM) << false
                                                      << ">> parsing failed: invalid frame checksum";
        QTest::newRow("bad CRC of the id") << withBadCrc(ID_REPLY) << none << int(SerialDeviceID::E_FRAME_CHECKSUM)
                                           << false << ">> parsing failed: invalid frame checksum";
        // Eleven bytes hold two whole numbers and three bytes of the third. The frame is encoded
        // after the cut, so its checksums match and the failure comes from reading the payload.
        QTest::newRow("short device id") << frame(Cmd::D_GET_DEVICE_ID, numbers(1, 2, 3).left(11)) << none
                                         << int(SerialDeviceID::E_SHORT_DEVICE_ID) << false
                                         << ">> failed to process device id: not enough data";
        // Eight bytes hold two of the three numbers. The id was accepted before, so the version
        // request has gone out and asked_version is true.
        QTest::newRow("short firmware version")
            << ID_REPLY << frame(Cmd::D_GET_FIRMWARE_VERSION, numbers(1, 2, 3).left(8))
            << int(SerialDeviceID::E_SHORT_FIRMWARE_VERSION) << true
            << ">> failed to process device firmware version: not enough data";
        // An ignored frame neither ends the probe nor counts as the answer. Nothing more is sent,
        // so the time-out gives the result, while the warning looked for is the earlier one about
        // the ignored command.
        QTest::newRow("keep-alive echo ignored, then silence")
            << frame(Cmd::D_KEEP_ALIVE, QByteArray()) << none << int(SerialDeviceID::E_REPLY_TIMEOUT) << false
            << ">> ignored command: ";
        // Nobody to identify before the id: a version reply then is foreign.
        QTest::newRow("version before the id ignored")
            << VERSION_REPLY << none << int(SerialDeviceID::E_REPLY_TIMEOUT) << false << ">> ignored command: ";
        QTest::newRow("silence") << none << none << int(SerialDeviceID::E_REPLY_TIMEOUT) << false << ">> reply timeout";
        // The wait for the version has to run under a time-out too, not just the wait for the id.
        QTest::newRow("silence after the id")
            << ID_REPLY << none << int(SerialDeviceID::E_REPLY_TIMEOUT) << true << ">> reply timeout";
    }
    // The version handler is installed even where it should stay unused. The last check against
    // asked_version then tells whether the probe stopped at the right step.
    void judgesEachReply()
    {
        QFETCH(QByteArray, id_reply);
        QFETCH(QByteArray, version_reply);
        QFETCH(int, result);
        QFETCH(bool, asked_version);
        QFETCH(QString, warning);
        QVERIFY(plug(FakeDeviceModel::wbq()));
        answerRaw(Cmd::D_GET_DEVICE_ID, id_reply);
        answerRaw(Cmd::D_GET_FIRMWARE_VERSION, version_reply);
        setUpProbe(_pty->slavePath());

        TestSupport::LogCapture log;
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        _probe->start();
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, WAIT_MS);
        QCOMPARE(resultOf(results), result);
        if (result == int(SerialDeviceID::IDENTIFIED)) {
            QCOMPARE(_probe->deviceInfo().id, QStringLiteral("1-2-3"));
            QCOMPARE(_probe->deviceInfo().firmwareVersion.toString(), QStringLiteral("1.2.3"));
        } else {
            QVERIFY2(log.contains(QtWarningMsg, _probe->tag() + " " + warning), qPrintable(warning));
        }
        QVERIFY(!results.wait(50));
        QCOMPARE(results.size(), 1);
        QCOMPARE(receivedCommands().contains(Cmd::D_GET_FIRMWARE_VERSION), asked_version);
    }

    // Needs no instrument, as the port does not exist. The count is checked before the event loop
    // runs, which proves that the signal comes from inside start; a caller must therefore connect
    // before calling it.
    void openFailureReportsOnceWithinStart()
    {
        setUpProbe(QStringLiteral("/dev/tessaly-no-such-port"));
        TestSupport::LogCapture log;
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        _probe->start();
        QCOMPARE(results.size(), 1);
        QCOMPARE(resultOf(results), int(SerialDeviceID::E_OPEN_PORT));
        QVERIFY(log.contains(QtWarningMsg, _probe->tag() + " >> failed to open port"));
        // The port's own error report of the failed open is not a second result.
        QVERIFY(!log.contains(">> got error: "));
        QVERIFY(!results.wait(200));
    }

    // With a silent instrument and the time-out off, the port error is what has to end the probe.
    void portErrorEndsTheProbe()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        _instrument->injectFault(FakeInstrument::Fault::Silence);
        setUpProbe(_pty->slavePath(), 0);
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        QSignalSpy frames(_instrument, &FakeInstrument::signalFrameReceived);
        _probe->start();
        // A received request proves that the port is open and the probe is waiting. Closing the
        // terminal earlier would test a failed open instead.
        QVERIFY(frames.wait(WAIT_MS));

        TestSupport::LogCapture log;
        _pty->close(); // a pulled terminal fails the next read
        QVERIFY(results.wait(WAIT_MS));
        QCOMPARE(resultOf(results), int(SerialDeviceID::E_SERIAL_ERROR));
        QVERIFY(log.contains(QtWarningMsg, _probe->tag() + " >> got error: QSerialPort::"));
        QVERIFY(log.contains("\nError text: "));
        QVERIFY(!results.wait(100));
        QCOMPARE(results.size(), 1);
    }

    // Waits three default time-outs, about 540 ms with the divisor at 10, to show that 0 means no
    // limit and not an immediate end. The id reply is then emitted by hand, but IDENTIFIED also
    // needs the version, which is left to the instrument.
    void zeroTimeoutWaitsWithoutLimit()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        _instrument->injectFault(FakeInstrument::Fault::Silence);
        setUpProbe(_pty->slavePath(), 0);
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        _probe->start();
        QVERIFY(!results.wait(3 * TLinkTiming::scaled(ZData::MDeviceID::PROBE_TIMEOUT_MS)));
        // The instrument speaks at last.
        emit _instrument->signalReplyWritten(ID_REPLY);
        QVERIFY(results.wait(WAIT_MS));
        QCOMPARE(resultOf(results), int(SerialDeviceID::IDENTIFIED));
    }

    // A pass releases probes still waiting: they end quietly, with their
    // port closed and their record cleared, and no late time-out.
    void releaseEndsWithoutResult()
    {
        QVERIFY(plug(FakeDeviceModel::wbq()));
        answerRaw(Cmd::D_GET_FIRMWARE_VERSION, QByteArray());
        // The application's full time-out, so that a busy machine still
        // releases the probe while it waits.
        const int timeout_ms = 10 * ZData::MDeviceID::PROBE_TIMEOUT_MS;
        // Scaled by the divisor of 10, this is 1800 ms instead of the usual 180 ms.
        setUpProbe(_pty->slavePath(), timeout_ms);
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        QSignalSpy frames(_instrument, &FakeInstrument::signalFrameReceived);
        TestSupport::LogCapture log;
        _probe->start();
        QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 2, WAIT_MS); // the id came, the version is awaited
        QCOMPARE(_probe->deviceInfo().id, FakeDeviceModel::wbq().idText());
        QVERIFY(results.isEmpty());

        // The reset meets the probe with its port open, its time-out running and an id already in
        // the record, so it has three things to undo.
        _probe->resetForReuse();
        // Twice the scaled time-out, about 3.6 s, so that a timer left running would have fired.
        QVERIFY(!results.wait(2 * TLinkTiming::scaled(timeout_ms)));
        QVERIFY(!log.contains(">> reply timeout"));
        const IDDeviceInfo info = _probe->deviceInfo();
        QVERIFY(info.id.isEmpty());
        QVERIFY(info.portName.isEmpty());
        QCOMPARE(info.type, quint16(0xFFFF));

        // Closed: the port can be opened again by someone else.
        QSerialPort other;
        // QSerialPort opens a port for exclusive use, so this open would fail if the probe still
        // held it.
        other.setPortName(_pty->slavePath());
        QVERIFY(other.open(QIODevice::ReadWrite));
    }

    // A reset does not wipe the whole record: seen stays at 1 while the id is emptied. Code that
    // reads a reset probe cannot take seen as a sign that the id is filled in.
    void resetKeepsTheSeenMarkOfAnIdentifiedProbe()
    {
        QVERIFY(plug(FakeDeviceModel::khm()));
        setUpProbe(_pty->slavePath());
        QSignalSpy results(_probe.get(), &SerialDeviceID::signalGotResult);
        _probe->start();
        QVERIFY(results.wait(WAIT_MS));
        QCOMPARE(_probe->deviceInfo().seen, quint16(1));
        _probe->resetForReuse();
        QCOMPARE(_probe->deviceInfo().seen, quint16(1));
        QVERIFY(_probe->deviceInfo().id.isEmpty());
    }
};

TESSALY_TEST_CLASS(TestSerialDeviceID)
#include "tst_SerialDeviceID.moc"
