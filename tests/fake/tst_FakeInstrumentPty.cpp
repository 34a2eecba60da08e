/*
 * Talks to a fake instrument through a QSerialPort, with a pseudo-terminal in place of the cable.
 * A test opens the pty on the fake, opens the port on the pty's slave path, writes an encoded
 * frame and runs the event loop until the decoder yields a reply. The order matters, because the
 * path is there while the pty is open and empty once it has closed. Fake and port share one
 * thread, so a wait that blocks it would also stop the side that has to answer.
 */
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeKhmSweep.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int IO_WAIT_MS = TestSupport::EVENT_WAIT_MS;

// Builds a frame without payload, 17 bytes long. Its full type 0xFFFF differs from the ones the
// fakes answer with (104 and 8), so a reply can be told from its request.
QByteArray request(quint16 command, quint16 index)
{
    FakeFrame f;
    f.command = command;
    f.frameIndex = index;
    f.fulltype = 0xFFFF;
    return FakeFrameCodec::encode(f);
}

// The line settings of the application's serial link.
bool openLikeTheApplication(QSerialPort& port, const QString& path)
{
    port.setPortName(path);
    // The chain stops at the first setting the port refuses, leaving the port closed and
    // errorString() ready for the caller's failure message.
    return port.setBaudRate(QSerialPort::Baud115200) && port.setDataBits(QSerialPort::Data8)
           && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
           && port.setFlowControl(QSerialPort::NoFlowControl) && port.open(QIODevice::ReadWrite);
}

// Reads until a whole frame has arrived (or the wait runs out). The fake
// serves from the same thread, so the wait must run the event loop.
QVector<FakeFrameCodec::Result> readFrames(QSerialPort& port, FakeFrameCodec& decoder)
{
    QVector<FakeFrameCodec::Result> results;
    (void)QTest::qWaitFor(
        [&] {
            // The caller's decoder holds an unfinished frame between passes, so a reply arriving
            // in pieces yields nothing until its last byte is in.
            results += decoder.decode(port.readAll());
            return !results.isEmpty();
        },
        IO_WAIT_MS);
    // Empty after a timeout, so callers compare the size before they index.
    return results;
}

} // namespace

// The pty gets a plain pointer to the fake, so each test declares the fake first and thereby
// destroys it last.
class TestFakeInstrumentPty : public QObject {
    Q_OBJECT
private slots:
    void serialPortExchangesAFrame()
    {
        FakeInstrument fake(FakeDeviceModel::khm());
        FakeInstrumentPty pty(&fake);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        QVERIFY(pty.slavePath().startsWith("/dev/"));

        QSerialPort port;
        QVERIFY2(openLikeTheApplication(port, pty.slavePath()), qPrintable(port.errorString()));
        QCOMPARE(port.baudRate(), 115200);
        QCOMPARE(port.write(request(Cmd::D_GET_DEVICE_ID, 0)), qint64(17));

        FakeFrameCodec decoder;
        const auto results = readFrames(port, decoder);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].error, FakeFrameCodec::Error::None);
        QCOMPARE(results[0].frame.command, Cmd::D_GET_DEVICE_ID);
        // An echoed request would also decode as one good frame with this command, but with full
        // type 0xFFFF and no payload.
        QCOMPARE(results[0].frame.fulltype, quint16(104));
        QCOMPARE(results[0].frame.payload.size(), 12);
        QCOMPARE(fake.receivedFrames().size(), 1);
        QCOMPARE(fake.receivedFrames()[0].frameIndex, quint16(0));
    }

    // The spectrum analyzer's largest reply (1,020 points) crosses the terminal whole.
    void khmSweepAnswersOnThePty()
    {
        FakeInstrument fake(FakeDeviceModel::khm());
        // The reply's size is set apart from the request, which asks for 1000: 1020 points of two
        // floats each make 8160 bytes.
        fake.khmSweep()->setReplyPointCount(1020);
        FakeInstrumentPty pty(&fake);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        QSerialPort port;
        QVERIFY2(openLikeTheApplication(port, pty.slavePath()), qPrintable(port.errorString()));
        TestSupport::FakeKhmSweep::ScanRequest scan;
        scan.startHz = 24000000;
        scan.stopHz = 1000000000;
        scan.points = 1000;
        FakeFrame f;
        f.command = Cmd::DA_GET_SCAN_DATA;
        f.payload = TestSupport::FakeKhmSweep::encodeScanRequest(scan);
        port.write(FakeFrameCodec::encode(f));

        FakeFrameCodec decoder;
        const auto results = readFrames(port, decoder);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].error, FakeFrameCodec::Error::None);
        QCOMPARE(results[0].frame.command, Cmd::DA_GET_SCAN_DATA);
        QCOMPARE(results[0].frame.payload.size(), 8160);
        QCOMPARE(fake.khmSweep()->servedCount(), 1);
    }

    void splitReplyIsAssembledByTheHost()
    {
        FakeInstrument fake(FakeDeviceModel::wbq());
        FakeInstrumentPty pty(&fake);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        QSerialPort port;
        QVERIFY2(openLikeTheApplication(port, pty.slavePath()), qPrintable(port.errorString()));
        fake.setSplitWrites(3, 2);
        // Armed before the request is written, since the reply to that request is the one to be
        // split.
        fake.injectFault(FakeInstrument::Fault::SplitWrites);
        port.write(request(Cmd::D_GET_OPTIONS, 1));

        FakeFrameCodec decoder;
        const auto results = readFrames(port, decoder);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].frame.payload, FakeDeviceModel::wbq().options.toUtf8());
    }

    void unplugLosesThePortAndReplugServesTheSameDevice()
    {
        FakeInstrument fake(FakeDeviceModel::jnx());
        FakeInstrumentPty pty(&fake);
        QSignalSpy unplugged(&pty, &FakeInstrumentPty::signalUnplugged);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        QSerialPort port;
        QVERIFY2(openLikeTheApplication(port, pty.slavePath()), qPrintable(port.errorString()));
        // QSignalSpy stores signal arguments as variants, so the enum must be registered before
        // the spy is made.
        qRegisterMetaType<QSerialPort::SerialPortError>();
        // Made once the port is open, so that signals emitted during opening are not taken for the
        // unplug.
        QSignalSpy errors(&port, &QSerialPort::errorOccurred);

        pty.close();
        QCOMPARE(unplugged.size(), 1);
        QVERIFY(!pty.isOpen());
        QVERIFY(pty.slavePath().isEmpty());
        // The host notices like a pulled USB cable: a resource error.
        // The host notices, as with a pulled USB cable. The hung-up terminal
        // reads as end of file, which QSerialPort reports as a read error
        // (a vanished USB device usually gives a resource error instead).
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), IO_WAIT_MS);
        QVERIFY(port.error() != QSerialPort::NoError);
        port.close();

        // The same pty object serves again, but close() has cleared its path, so the new port must
        // ask for it anew.
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        QSerialPort again;
        QVERIFY2(openLikeTheApplication(again, pty.slavePath()), qPrintable(again.errorString()));
        again.write(request(Cmd::D_GET_DEVICE_ID, 0));
        FakeFrameCodec decoder;
        const auto results = readFrames(again, decoder);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].frame.payload.size(), 12);
        QCOMPARE(results[0].frame.fulltype, quint16(8));
    }

    void hostMayCloseAndReopenWhilePlugged()
    {
        FakeInstrument fake(FakeDeviceModel::myb());
        FakeInstrumentPty pty(&fake);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        for (int round = 0; round < 2; ++round) {
            QSerialPort port;
            QVERIFY2(openLikeTheApplication(port, pty.slavePath()), qPrintable(port.errorString()));
            // The round doubles as the frame index, so a stale reply from round 0 would fail the
            // comparison in round 1.
            port.write(request(Cmd::D_GET_DEVICE_TYPE, quint16(round)));
            FakeFrameCodec decoder;
            const auto results = readFrames(port, decoder);
            QCOMPARE(results.size(), 1);
            QCOMPARE(results[0].frame.frameIndex, quint16(round));
            port.close();
            QCoreApplication::processEvents(); // the fake notices nothing
        }
        // The host closing its port twice has not counted as an unplug.
        QVERIFY(pty.isOpen());
    }
};

TESSALY_TEST_CLASS(TestFakeInstrumentPty)
#include "tst_FakeInstrumentPty.moc"
