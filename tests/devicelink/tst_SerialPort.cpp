/*
 * Drives the serial link against a fake instrument on a pseudo-terminal and checks which signals,
 * log lines and port states are left by opening, closing, reopening and errors. Each test gets a
 * new instrument and terminal, but the link, the message receiver and the frame counter are
 * process-wide, so init() and cleanup() reset the receiver and cleanup() closes the link. An open
 * is complete only when signalOpened arrives after settling, which needs a running event loop.
 * Replies travel back through the port to MDeviceMessage.
 */
#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/SerialPort.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>

using ZData::EDeviceCommands;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::TLinkTiming;
using ZData::DM::SerialPort;
using ZData::DMM::EStates;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

SerialPort* link()
{
    return SerialPort::instance();
}

// Spies on the five link signals.
struct LinkSpies {
    // A spy counts from its construction, so where a test creates LinkSpies decides what it sees:
    // after openAndSettle() the counts start at 0 and leave out that first open.
    QSignalSpy opening{link(), &SerialPort::signalOpening};
    QSignalSpy opened{link(), &SerialPort::signalOpened};
    QSignalSpy closing{link(), &SerialPort::signalClosing};
    QSignalSpy closed{link(), &SerialPort::signalClosed};
    QSignalSpy lost{link(), &SerialPort::signalLost};
};

} // namespace

Q_DECLARE_METATYPE(QSerialPort::SerialPortError)

class TestSerialPort : public QObject {
    Q_OBJECT

    FakeInstrument* _device = nullptr;
    FakeInstrumentPty* _pty = nullptr;

    // Runs the event loop until signalOpened arrives. The spy exists before open() so that it
    // cannot miss the signal. False means that no signal came within WAIT_MS or that the port is
    // no longer open.
    bool openAndSettle()
    {
        QSignalSpy opened(link(), &SerialPort::signalOpened);
        link()->open(QStringLiteral("1-2-3"));
        return opened.wait(WAIT_MS) && link()->isOpen();
    }

private slots:
    void initTestCase()
    {
        // Static, so cleanupTestCase() sets it back to 1. The 50 ms waits below rely on a settle
        // time well under 50 ms.
        TLinkTiming::divisor = 10; // settle 15 ms, replies 1 s and more
        TestSupport::LogCapture log;
        QVERIFY(link()->init());
        QVERIFY(log.contains(QtDebugMsg, "SerialPort >> ZData::DM::SerialPort::init.."));
        QVERIFY(MDeviceMessage::instance()->init());
    }
    void cleanupTestCase() { TLinkTiming::divisor = 1; }
    void init()
    {
        MDeviceMessage::instance()->reset();
        _device = new FakeInstrument(FakeDeviceModel::khm(), this);
        _pty = new FakeInstrumentPty(_device, this);
        QVERIFY2(_pty->open(), qPrintable(_pty->errorString()));
        link()->setPortName(_pty->slavePath());
    }
    void cleanup()
    {
        // Closed before the terminal goes away, because a terminal vanishing under an open port is
        // itself an error that emits signalLost.
        link()->close(false);
        MDeviceMessage::instance()->reset();
        delete _pty;
        delete _device;
        _pty = nullptr;
        _device = nullptr;
    }

    void openAppliesLineSettingsAndReportsOpenedAfterSettling()
    {
        TestSupport::LogCapture log;
        LinkSpies spies;
        // If the counter still stands at 0xFFFF from an earlier open, this takes it to 0, so the
        // check below passes only if open() itself resets it.
        TCommandHeader::nextFrameIndex();
        link()->open(QStringLiteral("1-2-3"));
        QCOMPARE(spies.closing.size(), 1); // every open first closes
        QCOMPARE(spies.opening.size(), 1);
        QVERIFY(link()->isOpen());
        QCOMPARE(spies.opened.size(), 0); // not at once: the line settles first
        QVERIFY(spies.opened.wait(WAIT_MS));
        QCOMPARE(spies.opened.size(), 1);
        QCOMPARE(spies.closed.size(), 0);

        QSerialPort& port = link()->port();
        // QSerialPort leaves "/dev/" out of the name, and section('/', -2) does the same:
        // "/dev/pts/3" becomes "pts/3".
        QCOMPARE(port.portName(), _pty->slavePath().section('/', -2)); // "pts/N"
        QCOMPARE(port.baudRate(), 115200);
        QCOMPARE(port.dataBits(), QSerialPort::Data8);
        QCOMPARE(port.parity(), QSerialPort::NoParity);
        QCOMPARE(port.stopBits(), QSerialPort::OneStop);
        QCOMPARE(port.flowControl(), QSerialPort::NoFlowControl);
        // The next step from 0xFFFF wraps the 16-bit counter to 0, the index of the first frame.
        QCOMPARE(TCommandHeader::currentFrameIndex(), quint16(0xFFFF));

        QVERIFY(log.contains(QtInfoMsg, QStringLiteral("SerialPort >> updated config: \nPort name: %1\nBaud rate: "
                                                       "115200\nData bits: 8\nParity:    0\nStop bits: 1\n"
                                                       "Flow:      0\n")
                                            .arg(_pty->slavePath())));
        const QStringList infos = log.texts(QtInfoMsg);
        const int opened = infos.indexOf("SerialPort >> opened");
        // indexOf() gives -1 for a missing message, and mid() would then start at 0 and compare
        // the wrong three lines.
        QVERIFY(opened >= 0);
        QCOMPARE(infos.mid(opened + 1, 3), (QStringList{QString(52, '='), "               Started new session",
                                                        QString(52, '=')}));
    }

    // The device manager's order over the serial port: write, then arm.
    void firstExchangeAfterOpeningCarriesFrameIndexZero()
    {
        QVERIFY(openAndSettle());
        _device->setSplitWrites(4, 1);
        _device->injectFault(FakeInstrument::Fault::SplitWrites);
        MDeviceMessage* receiver = MDeviceMessage::instance();
        QSignalSpy got(receiver, &MDeviceMessage::signalGotReply);

        receiver->setState(EStates::SEND_BUSY);
        TCommandHeader header(quint16(EDeviceCommands::D_GET_DEVICE_ID), 0xFFFF, 0, 0, 0, 0);
        QByteArray frame;
        receiver->buildFrame(header, QByteArray(), frame, true);
        // Without a payload the whole frame is 17 bytes. QSerialPort sends and receives through
        // the event loop, which next runs in got.wait(), so arming the receiver after the write
        // still comes before the reply.
        QCOMPARE(link()->port().write(frame), qint64(17));
        receiver->processState({EStates::RECEIVE_REPLY, {MDeviceMessage::replyTimeoutFor(EDeviceCommands::D_GET_DEVICE_ID)}});

        QVERIFY(got.wait(WAIT_MS));
        QCOMPARE(got.size(), 1);
        QCOMPARE(receiver->reply().header.command(), quint16(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(receiver->reply().header.fulltype(), _device->fulltype());
        QCOMPARE(receiver->reply().data.size(), 12);
        QCOMPARE(_device->receivedFrames().size(), 1);
        QCOMPARE(_device->receivedFrames()[0].frameIndex, quint16(0));
    }

    // The flag of close() decides about signalClosing, an actually open port about signalClosed.
    // With nothing open, close(true) emits one closing and close(false) emits nothing, so the
    // count stays at 1.
    void closeOnAClosedPortOnlyAnnouncesClosing()
    {
        LinkSpies spies;
        link()->close(true);
        QCOMPARE(spies.closing.size(), 1);
        QCOMPARE(spies.closed.size(), 0);
        link()->close(false);
        QCOMPARE(spies.closing.size(), 1);
        QCOMPARE(spies.closed.size(), 0);
    }

    void closeOfAnOpenPort()
    {
        QVERIFY(openAndSettle());
        TestSupport::LogCapture log;
        LinkSpies spies;
        link()->close(false);
        QCOMPARE(spies.closing.size(), 0);
        QCOMPARE(spies.closed.size(), 1);
        QVERIFY(!link()->isOpen());
        QVERIFY(log.contains(QtInfoMsg, "SerialPort >> closed"));
    }

    // The report of an open is still pending while the line settles. Closing has to cancel it, or
    // listeners would hear of a port that is already shut.
    void closedBeforeSettlingIsNeverReportedOpened()
    {
        LinkSpies spies;
        link()->open(QStringLiteral("1-2-3"));
        link()->close(true);
        // wait() returns false when no signal came. The line settles in 15 ms here, so 50 ms leave
        // a pending report enough time to show up.
        QVERIFY(!spies.opened.wait(50));

        // A reopen within the settle time reports one opened, not two.
        link()->open(QStringLiteral("1-2-3"));
        link()->reopen(false);
        QVERIFY(spies.opened.wait(WAIT_MS));
        QVERIFY(!spies.opened.wait(50));
        QCOMPARE(spies.opened.size(), 1);
        QVERIFY(link()->isOpen());
    }

    void reopenAppliesSettingsOnlyWhenAsked()
    {
        QVERIFY(openAndSettle());
        TestSupport::LogCapture log;
        LinkSpies spies;
        link()->reopen(false);
        QCOMPARE(spies.closing.size(), 1);
        QCOMPARE(spies.closed.size(), 1);
        QCOMPARE(spies.opening.size(), 1);
        // Tested before reopen(true) writes the message into the same capture. openAndSettle()
        // logs it too, but before the capture begins.
        QVERIFY(!log.contains(">> updated config: "));
        QVERIFY(spies.opened.wait(WAIT_MS));

        link()->reopen(true);
        QVERIFY(log.contains(QtInfoMsg, ">> updated config: "));
        QVERIFY(spies.opened.wait(WAIT_MS));
    }

    void portErrorsCloseThePort_data()
    {
        QTest::addColumn<QSerialPort::SerialPortError>("error");
        // True for the four errors that count as loss of the device; the other nine close the port
        // without signalLost.
        QTest::addColumn<bool>("lost");
        QTest::newRow("device not found") << QSerialPort::DeviceNotFoundError << true;
        QTest::newRow("permission") << QSerialPort::PermissionError << true;
        QTest::newRow("resource") << QSerialPort::ResourceError << true;
        QTest::newRow("unknown") << QSerialPort::UnknownError << true;
        QTest::newRow("open") << QSerialPort::OpenError << false;
        QTest::newRow("parity") << QSerialPort::ParityError << false;
        QTest::newRow("framing") << QSerialPort::FramingError << false;
        QTest::newRow("break") << QSerialPort::BreakConditionError << false;
        QTest::newRow("write") << QSerialPort::WriteError << false;
        QTest::newRow("read") << QSerialPort::ReadError << false;
        QTest::newRow("unsupported") << QSerialPort::UnsupportedOperationError << false;
        QTest::newRow("time-out") << QSerialPort::TimeoutError << false;
        QTest::newRow("not open") << QSerialPort::NotOpenError << false;
    }
    void portErrorsCloseThePort()
    {
        QFETCH(QSerialPort::SerialPortError, error);
        QFETCH(bool, lost);
        QVERIFY(openAndSettle());
        TestSupport::LogCapture log;
        LinkSpies spies;
        link()->slotErrorOccurred(error);
        QVERIFY(!link()->isOpen());
        QCOMPARE(spies.closing.size(), 1);
        QCOMPARE(spies.closed.size(), 1);
        QCOMPARE(spies.lost.size(), lost ? 1 : 0);
        QVERIFY(log.contains(QtWarningMsg, "SerialPort >> error: "));
        QVERIFY(log.contains(QtWarningMsg, "\nDetails: "));
    }

    // NoError is a value of the same enum; handled like the others, it would close a working port.
    void noErrorIsIgnored()
    {
        QVERIFY(openAndSettle());
        LinkSpies spies;
        link()->slotErrorOccurred(QSerialPort::NoError);
        QVERIFY(link()->isOpen());
        QCOMPARE(spies.closing.size(), 0);
    }

    // signalOpening comes even for an attempt that fails, while closed stays at 0 because nothing
    // was open. The error is reported inside open(), so the checks need no wait.
    void missingDeviceIsLostWithoutOpening()
    {
        TestSupport::LogCapture log;
        LinkSpies spies;
        link()->setPortName(QStringLiteral("/dev/tessaly-no-such-port"));
        link()->open(QStringLiteral("1-2-3"));
        QVERIFY(!link()->isOpen());
        QCOMPARE(spies.opening.size(), 1);
        QCOMPARE(spies.lost.size(), 1);
        QCOMPARE(spies.closed.size(), 0);
        QVERIFY(log.contains(QtWarningMsg, "SerialPort >> error: DeviceNotFoundError\nDetails: "));
        QVERIFY(!spies.opened.wait(50));
    }

    void pulledDeviceClosesThePort()
    {
        QVERIFY(openAndSettle());
        LinkSpies spies;
        _pty->close();
        QVERIFY(spies.closed.wait(WAIT_MS));
        QCOMPARE(spies.closed.size(), 1);
        QVERIFY(!link()->isOpen());
        QVERIFY(spies.closing.size() >= 1);
        QCOMPARE(spies.opened.size(), 0);
    }

    // A device that hangs up (end of file on the terminal) is gone: lost,
    // so that auto-reconnect waits for it. A read error of a device still
    // there only closes the port (see portErrorsCloseThePort).
    void hungUpDeviceIsLost()
    {
        QVERIFY(openAndSettle());
        TestSupport::LogCapture log;
        LinkSpies spies;
        _pty->close();
        QVERIFY(spies.closed.wait(WAIT_MS));
        // Needs no wait of its own: signalLost has been emitted by the time the wait for
        // signalClosed returns.
        QCOMPARE(spies.lost.size(), 1);
        QVERIFY(!link()->isOpen());
        QVERIFY(log.contains(QtWarningMsg, "SerialPort >> error: "));
    }

    // Closing a vanished USB device fails again inside QSerialPort::close,
    // which reports the error synchronously while the port still counts as
    // open; that echo must not start a second close.
    void errorReportedWhileClosingDoesNotCloseAgain()
    {
        QVERIFY(openAndSettle());
        int echoes = 0;
        // QIODevice emits aboutToClose at the start of close(), while isOpen() is still true, just
        // when the echo would come.
        const auto connection = connect(&link()->port(), &QIODevice::aboutToClose, this, [&] {
            // An echo that started another close would emit aboutToClose again and recurse; the
            // limit turns that into a wrong count instead of a stack overflow.
            if (++echoes < 100)
                link()->slotErrorOccurred(QSerialPort::ResourceError);
        });
        LinkSpies spies;
        link()->slotErrorOccurred(QSerialPort::ResourceError);
        // The lambda refers to the local echoes, so the connection must end before the function
        // does. This stands ahead of the checks because a failing QCOMPARE returns at once.
        disconnect(connection);
        QCOMPARE(echoes, 1);
        QCOMPARE(spies.closed.size(), 1);
        QCOMPARE(spies.lost.size(), 1);
        QVERIFY(!link()->isOpen());
    }

    void receivedBytesGoToTheReceiver()
    {
        QVERIFY(openAndSettle());
        TestSupport::LogCapture log;
        // Nothing is awaited: the receiver drops what the port delivers.
        TCommandHeader header(quint16(EDeviceCommands::D_GET_DEVICE_TYPE), 0xFFFF, 0, 0, 0, 0);
        QByteArray frame;
        MDeviceMessage::instance()->buildFrame(header, QByteArray(), frame, false);
        link()->port().write(frame);
        // The instrument's answer needs event-loop time; the macro keeps processing events and
        // looks again until the line appears or WAIT_MS is over.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QtWarningMsg, "MDeviceMessage >> got data while NOT receiving"),
                                 WAIT_MS);
    }
};

TESSALY_TEST_CLASS(TestSerialPort)
#include "tst_SerialPort.moc"
