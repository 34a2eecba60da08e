/*
 * Checks the TCP identification probe, mostly through a stub transport fed by hand, and in three
 * tests through the real TCP transport and a fake HTTP bridge. The probe opens the transport it
 * was given, requests the id, requests the version once a whole id reply is in, reports one result
 * and closes the transport. The stub emits its signals from within open and deliver, so its tests
 * can check results right after the call; time-outs and the bridge need the event loop. Stub,
 * probe and spy are new for each test, and the spy is attached before start because start itself
 * can report a failure.
 */
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/transport/ATransport.h"
#include "core/managers/dm/transport/TCPTransport.h"
#include "core/managers/dmi/TCPDeviceID.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <memory>
#include <utility>

using ZData::EDeviceClasses;
using ZData::EDeviceStates;
using ZData::TLinkTiming;
using ZData::DMI::IDDeviceInfo;
using ZData::DMI::TCPDeviceID;
using ZData::Transport::TCPTransport;
using ZData::Transport::TTransportConfig;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

// Three little-endian numbers in 12 bytes: numbers(2, 0, 7) gives 02 00 00 00 00 00 00 00 07 00 00
// 00 and reads as version 2.0.7.
QByteArray numbers(quint32 a, quint32 b, quint32 c)
{
    QByteArray out(12, '\0');
    qToLittleEndian(a, out.data());
    qToLittleEndian(b, out.data() + 4);
    qToLittleEndian(c, out.data() + 8);
    return out;
}

// The default 0x1064 holds two things at once: the low part 0x064 is type 100, and the 0x1000 on
// top marks the bootloader. twoFramesInOneReadIdentify expects the probe to take them apart.
QByteArray frame(quint16 command, const QByteArray& payload, quint16 fulltype = 0x1064)
{
    FakeFrame f;
    f.command = command;
    f.fulltype = fulltype;
    f.payload = payload;
    return FakeFrameCodec::encode(f);
}

// Id and version use different numbers, so that a mix-up of the two replies would show. Either
// frame is 29 bytes long: 13 of header, 12 of payload and 4 of CRC.
const QByteArray ID_REPLY = frame(Cmd::D_GET_DEVICE_ID, numbers(4, 5, 6));
const QByteArray VERSION_REPLY = frame(Cmd::D_GET_FIRMWARE_VERSION, numbers(2, 0, 7));

// A transport the test feeds by hand.
class StubTransport : public ZData::Transport::Abstract::ATransport {
public:
    bool init() override { return true; }
    QString name() const override { return QStringLiteral("stub"); }
    void setConfig(const TTransportConfig& config) override { _config = config; }
    TTransportConfig config() const override { return _config; }
    // Settles the outcome before it returns. The state is set before the signal goes out, so a
    // slot that asks isOpen or writes at once sees the new state.
    void open() override
    {
        if (refuseOpen) {
            _state = CONNECTION_ERROR;
            emit signalError(QStringLiteral("refused"));
            return;
        }
        _state = CONNECTED;
        emit signalOpened();
    }
    // A repeated close does nothing, so closes counts real transitions and signalClosed is not
    // sent twice. The state changes before the signal, which also stops a slot that calls close
    // again from recursing.
    void close() override
    {
        if (_state == DISCONNECTED)
            return;
        _state = DISCONNECTED;
        ++closes;
        emit signalClosed();
    }
    bool isOpen() const override { return _state == CONNECTED; }
    // The bytes are recorded in full even when shortWrites is on. Just the returned count is one
    // less, 16 for a 17-byte request, which is how a partial write looks to the probe.
    qint64 write(const QByteArray& data) override
    {
        written.append(data);
        return shortWrites ? data.size() - 1 : data.size();
    }
    // Hands over the buffer and leaves it empty, so the same bytes are not read twice.
    QByteArray readAll() override { return std::exchange(rx, QByteArray()); }
    EState state() const override { return _state; }
    QString stateText() const override { return stateTextOf(_state, _config.name); }
    bool isAvailable() const override { return true; }

    // The bytes are added before the signal because the probe reads them while the signal is being
    // delivered.
    void deliver(const QByteArray& bytes)
    {
        rx.append(bytes);
        emit signalDataReady();
    }
    // Decodes what the probe sent, so that tests can state the expected commands in order instead
    // of comparing raw bytes.
    QVector<quint16> writtenCommands() const
    {
        QVector<quint16> out;
        FakeFrameCodec codec;
        for (const QByteArray& bytes : written)
            for (const FakeFrameCodec::Result& r : codec.decode(bytes))
                out.append(r.frame.command);
        return out;
    }

    // One entry per write call, so its size is the number of packets sent.
    QByteArrayList written;
    QByteArray rx;
    bool refuseOpen = false;
    bool shortWrites = false;
    int closes = 0;
};

} // namespace

class TestTCPDeviceID : public QObject {
    Q_OBJECT

    std::unique_ptr<StubTransport> _stub;
    std::unique_ptr<TCPDeviceID> _probe;
    std::unique_ptr<QSignalSpy> _results;

    // A result must have arrived before this is called, since at() needs an existing entry. The
    // int form matches the result columns of the data tables.
    int result(int i = 0) const { return int(qvariant_cast<TCPDeviceID::EResult>(_results->at(i).at(0))); }

    // The transport has to be set before start, which reports E_TRANSPORT without one. With the
    // stub the opening is over when this returns: either the id request is written or a failure
    // has been reported.
    void startOnStub()
    {
        _probe->setTransport(_stub.get());
        _probe->start();
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = 10; // identification time-out 1 s
        TestSupport::ensureDeviceManagersInitialized(false);
    }
    // Puts the static divisor back, so that classes run later in the same process get full
    // time-outs.
    void cleanupTestCase() { TLinkTiming::divisor = 1; }
    void init()
    {
        _stub = std::make_unique<StubTransport>();
        TTransportConfig config;
        config.name = QStringLiteral("10.0.0.7:80");
        _stub->setConfig(config);
        _probe = std::make_unique<TCPDeviceID>();
        _results = std::make_unique<QSignalSpy>(_probe.get(), &TCPDeviceID::signalGotResult);
    }
    void cleanup()
    {
        // Released in the reverse order of creation: the spy, the probe it watches, then the stub
        // whose raw pointer the probe was given.
        _results.reset();
        _probe.reset();
        _stub.reset();
    }

    // Both replies come in before the version has been asked for. On the id the probe must write
    // the version request and then go on parsing the bytes left in its buffer; if it handled one
    // frame per read, the version reply would lie there until the time-out.
    void twoFramesInOneReadIdentify()
    {
        TestSupport::LogCapture log;
        startOnStub();
        QVERIFY(_stub->isOpen());
        QCOMPARE(_stub->written.size(), 1);
        // A request without payload is 13 bytes of header plus 4 of CRC.
        QCOMPARE(_stub->written[0].size(), 17);
        QCOMPARE(_stub->writtenCommands(), (QVector<quint16>{Cmd::D_GET_DEVICE_ID}));

        _stub->deliver(ID_REPLY + VERSION_REPLY);
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::IDENTIFIED));
        QCOMPARE(_stub->writtenCommands(), (QVector<quint16>{Cmd::D_GET_DEVICE_ID, Cmd::D_GET_FIRMWARE_VERSION}));
        const IDDeviceInfo info = _probe->deviceInfo();
        QCOMPARE(info.id, QStringLiteral("4-5-6"));
        QCOMPARE(info.type, quint16(0x064));
        QCOMPARE(info.state, EDeviceStates::BOOTLOADER);
        QCOMPARE(info.deviceClass, EDeviceClasses::VNA_WBQ);
        QCOMPARE(info.firmwareVersion.toString(), QStringLiteral("2.0.7"));
        QCOMPARE(info.seen, quint16(1));
        QVERIFY(info.portName.isEmpty());
        // The probe closes the transport also after a success.
        QVERIFY(!_stub->isOpen());
        QCOMPARE(_stub->closes, 1);
        QVERIFY(log.contains(QtInfoMsg, "TCPDeviceID [ 10.0.0.7:80 ] >> Identified TCP device: \nID:      4-5-6"));
        QVERIFY(log.contains(QtDebugMsg, "TCPDeviceID [ 10.0.0.7:80 ] >> Finished with result:0"));

        // One result per start: later bytes and errors change nothing.
        _stub->deliver(ID_REPLY + VERSION_REPLY);
        emit _stub->signalError(QStringLiteral("late"));
        QCOMPARE(_results->size(), 1);
    }

    // The id reply arrives in the given pieces; the version is asked for
    // once it is whole.
    void reassemblesTheIdReply_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QString>("warning");

        // Pieces of 5, 10 and 14 bytes. After the first, the 13-byte header is incomplete; after
        // the second, 15 bytes are there, so the header is whole but the payload has 2 of its 12
        // bytes.
        QTest::newRow("split across three reads")
            << QByteArrayList{ID_REPLY.left(5), ID_REPLY.mid(5, 10), ID_REPLY.mid(15)} << QString();
        // A start byte on its own must stay in the buffer until the rest arrives.
        QTest::newRow("header split from its start byte")
            << QByteArrayList{ID_REPLY.left(1), ID_REPLY.mid(1)} << QString();
        // These 43 bytes are more than a whole 29-byte frame, yet they must not end the probe. The
        // empty warning column makes the test check that the log stays quiet too.
        QTest::newRow("bytes without a start byte wait for one")
            << QByteArrayList{QByteArray(40, '\x11'), QByteArray(3, '\x22'), ID_REPLY} << QString();
        FakeFrame bad;
        bad.command = Cmd::D_GET_DEVICE_ID;
        bad.payload = numbers(1, 1, 1);
        // The bad frame is cut to its 13-byte header and a good frame follows directly. The probe
        // must drop one byte and search on; skipping the 29 bytes of a full frame would take 16
        // bytes of the good one and lose it.
        QTest::newRow("bad header costs one byte")
            << QByteArrayList{FakeFrameCodec::encodeWithChecksum(bad, 0x0101).left(13) + ID_REPLY}
            << ">> Invalid header checksum";
        QByteArray bad_crc = ID_REPLY;
        bad_crc[bad_crc.size() - 1] = char(~quint8(bad_crc.at(bad_crc.size() - 1)));
        // Here the spoilt frame is complete. The search resumes just after its first byte, passes
        // over the other 28 and finds the good frame behind them.
        QTest::newRow("bad CRC costs one byte") << QByteArrayList{bad_crc + ID_REPLY} << ">> Invalid frame checksum";
        QTest::newRow("keep-alive echo ignored")
            << QByteArrayList{frame(Cmd::D_KEEP_ALIVE, QByteArray()), ID_REPLY} << ">> ignored command: ";
        // A version reply before any id would identify nobody.
        QTest::newRow("version before the id ignored")
            << QByteArrayList{VERSION_REPLY, ID_REPLY} << ">> ignored command: ";
    }
    void reassemblesTheIdReply()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QString, warning);
        TestSupport::LogCapture log;
        startOnStub();
        // There must still be just one write before each piece: as long as the id is incomplete,
        // the version must not be asked for.
        for (int i = 0; i < pieces.size(); ++i) {
            QCOMPARE(_stub->written.size(), 1);
            _stub->deliver(pieces[i]);
        }
        // The id alone gives no result. The version reply delivered below completes the
        // identification.
        QCOMPARE(_results->size(), 0);
        QCOMPARE(_stub->writtenCommands(), (QVector<quint16>{Cmd::D_GET_DEVICE_ID, Cmd::D_GET_FIRMWARE_VERSION}));
        QCOMPARE(_probe->deviceInfo().id, QStringLiteral("4-5-6"));
        if (!warning.isEmpty())
            QVERIFY2(log.contains(QtWarningMsg, _probe->tag() + " " + warning), qPrintable(warning));
        else
            QVERIFY(log.texts(QtWarningMsg).isEmpty());

        _stub->deliver(VERSION_REPLY);
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::IDENTIFIED));
    }

    // Both rows use well-formed frames with too little payload: 11 bytes where the id needs 12,
    // and 4 bytes, one number of three, for the version. A damaged frame is skipped and the probe
    // waits on, but these end it at once.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("warning");
        QTest::newRow("short device id") << frame(Cmd::D_GET_DEVICE_ID, numbers(4, 5, 6).left(11))
                                         << int(TCPDeviceID::E_SHORT_DEVICE_ID)
                                         << ">> failed to process device id: not enough data";
        QTest::newRow("short firmware version")
            << ID_REPLY + frame(Cmd::D_GET_FIRMWARE_VERSION, QByteArray(4, '\x01'))
            << int(TCPDeviceID::E_SHORT_FIRMWARE_VERSION)
            << ">> failed to process device firmware version: not enough data";
    }
    void failures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, warning);
        TestSupport::LogCapture log;
        startOnStub();
        _stub->deliver(reply);
        QCOMPARE(_results->size(), 1);
        // The fetched local hides the method of the same name, hence this->.
        QCOMPARE(this->result(), result);
        QVERIFY(log.contains(QtWarningMsg, _probe->tag() + " " + warning));
        QVERIFY(!_stub->isOpen());
    }

    // The error arrives after a successful open, while the id is awaited. The stub does not close
    // itself when signalError is emitted, so the closed state at the end is the probe's doing.
    void transportErrorEndsTheProbe()
    {
        TestSupport::LogCapture log;
        startOnStub();
        emit _stub->signalError(QStringLiteral("connection reset"));
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::E_TRANSPORT));
        QVERIFY(log.contains(QtWarningMsg, " >> Transport error: connection reset"));
        QVERIFY(!_stub->isOpen());
    }

    // The stub emits signalError from inside open, so the result is there when start returns.
    // Nothing may be written, since the id request has to wait for an opened transport.
    void refusedOpenEndsTheProbe()
    {
        _stub->refuseOpen = true;
        startOnStub();
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::E_TRANSPORT));
        QVERIFY(_stub->written.isEmpty());
    }

    // The stub reports itself open at once and the id request follows, so this failure too is
    // reported from inside start.
    void incompleteWriteEndsTheProbe()
    {
        _stub->shortWrites = true;
        TestSupport::LogCapture log;
        startOnStub();
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::E_TRANSPORT));
        QVERIFY(log.contains(QtWarningMsg, " >> Failed to send complete packet"));
        // One and a half time-outs, 1.5 s with the divisor at 10, to show that the timer does not
        // deliver a second result.
        QVERIFY(!_results->wait(3 * TLinkTiming::scaled(TCPDeviceID::DEFAULT_TIMEOUT_MS) / 2));
        QCOMPARE(_results->size(), 1);
    }

    // A missing transport is reported as an ordinary failure result before start returns.
    void withoutTransportEndsTheProbe()
    {
        _probe->start();
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::E_TRANSPORT));
    }

    // seen turns 1 on the id alone, before the version is known. A seen of 1 therefore does not
    // mean that the identification succeeded.
    void idAloneMarksSeenThenTimesOut()
    {
        TestSupport::LogCapture log;
        startOnStub();
        _stub->deliver(ID_REPLY);
        QCOMPARE(_probe->deviceInfo().seen, quint16(1));
        QVERIFY(_results->wait(WAIT_MS));
        QCOMPARE(result(), int(TCPDeviceID::E_REPLY_TIMEOUT));
        QVERIFY(log.contains(QtWarningMsg, " >> Device identification timeout"));
        QVERIFY(!_stub->isOpen());
    }

    // A peer that sends without end cannot grow the buffer past one frame.
    void endlessBytesWithoutStartAreDropped()
    {
        TestSupport::LogCapture log;
        startOnStub();
        // 64 chunks of 4096 bytes make 262144 bytes without a start byte among them.
        const QByteArray chunk(4096, '\x55');
        for (int i = 0; i < 64; ++i)
            _stub->deliver(chunk);
        QVERIFY(log.contains(QtWarningMsg, " bytes without a frame start"));
        // Allows one warning per MAX_RX_BUFFER bytes received, plus one, so the bytes have to be
        // dropped in batches of about that size.
        QVERIFY(log.count(" bytes without a frame start") <= 64 * 4096 / TCPDeviceID::MAX_RX_BUFFER + 1);
        // The flood must not end the probe, and dropping its bytes must not cost the good frames
        // that follow.
        _stub->deliver(ID_REPLY + VERSION_REPLY);
        QCOMPARE(_results->size(), 1);
        QCOMPARE(result(), int(TCPDeviceID::IDENTIFIED));
    }

    // The two values choose how the transport speaks HTTP. Results and requests must be the same
    // for both.
    void identifiesThroughTheHttpBridge_data()
    {
        QTest::addColumn<QString>("http_wire");
        QTest::newRow("raw wire") << "raw";
        QTest::newRow("network access manager") << "qt";
    }
    void identifiesThroughTheHttpBridge()
    {
        QFETCH(QString, http_wire);
        FakeHttpBridge bridge(FakeDeviceModel::khm());
        QVERIFY(bridge.listen());
        TCPTransport transport;
        transport.init();
        TTransportConfig config;
        config.name = bridge.address();
        config.params = {{"endpoint", "/"},          {"timeout", 2000},      {"payload_key", "data"},
                         {"protocol", "http"},       {"http_wire", http_wire}};
        transport.setConfig(config);
        // The transport is configured before the probe gets it, because start opens it right away.
        _probe->setTransport(&transport);
        _probe->start();
        QVERIFY(_results->wait(WAIT_MS));
        QCOMPARE(result(), int(TCPDeviceID::IDENTIFIED));
        const FakeDeviceModel model = FakeDeviceModel::khm();
        const IDDeviceInfo info = _probe->deviceInfo();
        QCOMPARE(info.id, model.idText());
        QCOMPARE(info.type, model.type);
        QCOMPARE(info.deviceClass, EDeviceClasses::KHM);
        QCOMPARE(info.firmwareVersion.toString(), model.firmwareText());
        QVERIFY(!transport.isOpen());
        // The bridge's own record of frames shows that the same two requests arrive in the same
        // order over HTTP.
        QVector<quint16> asked;
        for (const FakeFrame& f : bridge.receivedFrames())
            asked.append(f.command);
        QCOMPARE(asked, (QVector<quint16>{Cmd::D_GET_DEVICE_ID, Cmd::D_GET_FIRMWARE_VERSION}));
    }

    // The id gets through, and the version request is received but not answered. The result must
    // be E_REPLY_TIMEOUT and not E_TRANSPORT, and the id and the seen mark stay in the record
    // after the failure.
    void silentFirmwareThroughTheBridgeTimesOut()
    {
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        QVERIFY(bridge.listen());
        bridge.withInstrument([](FakeInstrument& device) {
            device.setCommandHandler(Cmd::D_GET_FIRMWARE_VERSION,
                                     [](FakeInstrument&, const FakeFrame&) { return std::optional<FakeFrame>(); });
        });
        TCPTransport transport;
        transport.init();
        TTransportConfig config;
        config.name = bridge.address();
        config.params = {{"endpoint", "/"}, {"timeout", 2000}, {"protocol", "http"}, {"http_wire", "raw"}};
        transport.setConfig(config);
        _probe->setTransport(&transport);
        _probe->start();
        QVERIFY(_results->wait(WAIT_MS));
        QCOMPARE(result(), int(TCPDeviceID::E_REPLY_TIMEOUT));
        QCOMPARE(_probe->deviceInfo().id, FakeDeviceModel::wbq().idText());
        QCOMPARE(_probe->deviceInfo().seen, quint16(1));
    }

    // Letting a bridge listen and then destroying it gives an address that was valid a moment ago
    // and has no listener now.
    void unreachableBridgeIsATransportError()
    {
        auto bridge = std::make_unique<FakeHttpBridge>();
        QVERIFY(bridge->listen());
        const QString address = bridge->address();
        bridge.reset(); // nobody listens there any more
        TCPTransport transport;
        transport.init();
        TTransportConfig config;
        config.name = address;
        config.params = {{"endpoint", "/"}, {"timeout", 2000}, {"protocol", "http"}, {"http_wire", "raw"}};
        transport.setConfig(config);
        _probe->setTransport(&transport);
        _probe->start();
        // This form also passes if the error was already reported inside start. A plain wait on
        // the spy would miss that, as it waits for a new signal.
        QTRY_COMPARE_WITH_TIMEOUT(_results->size(), 1, WAIT_MS);
        QCOMPARE(result(), int(TCPDeviceID::E_TRANSPORT));
    }
};

TESSALY_TEST_CLASS(TestTCPDeviceID)
#include "tst_TCPDeviceID.moc"
