/*
 * Exercises the receiving side of MDeviceMessage with bytes from a FakeInstrument, handed over
 * directly instead of through a port. sendRequest() builds a request and arms the receiver, the
 * fake turns that request into reply bytes, and the test cuts, damages or delays them before
 * calling receive(). Results are read from signalGotReply, reply() and state(); a failed reception
 * also arrives as a reply, with a resend or disconnect command and the failure state as its
 * argument. The receiver is one shared object, so each test starts and ends with a reset.
 */
#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/SerialPort.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QSignalSpy>
#include <QTest>

using ZData::EDeviceCommands;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using ZData::DMM::EStates;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
using Fault = TestSupport::FakeInstrument::Fault;

// QTest keeps column values in QVariants, so both enums need a meta type before they can be used
// in addColumn() and QFETCH. The macro has to stand at global scope.
Q_DECLARE_METATYPE(EStates)
Q_DECLARE_METATYPE(Fault)

namespace {

// The upper bound for waiting on a reply time-out. It has to exceed the shortened ones: the 15000
// ms of a device id request become 750 ms with the divisor 20 set in initTestCase().
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

// How the receiver stands to the instrument when the rest of an owed reply
// comes.
enum StepMode { InStep, OutOfStep, Seeking };
// The data of an owed scan reply, a start byte every seven bytes.
constexpr int OWED_PAYLOAD = 300;

// One instance serves all tests, and with it the awaited command, the failure count and the
// out-of-step flag carry over until something resets them.
MDeviceMessage* receiver()
{
    return MDeviceMessage::instance();
}

// Arms the receiver the way the device manager does for a request over the
// serial port, and returns the request frame.
QByteArray sendRequest(EDeviceCommands command, quint16 argument = 0)
{
    // The state is moved to SEND_BUSY before the frame is built and to RECEIVE_REPLY after it, the
    // order of a real exchange. Bytes that come in SEND_BUSY are dropped.
    receiver()->setState(EStates::SEND_BUSY);
    TCommandHeader header(quint16(command), 0xFFFF, argument, 0, 0, 0);
    QByteArray frame;
    // The last argument true records the command as the awaited one. Without it a correct reply
    // would be answered as a command mismatch.
    receiver()->buildFrame(header, QByteArray(), frame, true);
    // Starts the reception together with its reply timer. From here on a test has to feed a reply,
    // let the time-out pass or reset the receiver.
    receiver()->processState({EStates::RECEIVE_REPLY, {MDeviceMessage::replyTimeoutFor(command)}});
    return frame;
}

// Hands the bytes to the receiver in pieces of the given sizes, and whatever is left in one last
// call. An empty list therefore means a single read. A size reaching past the end is harmless,
// because mid() returns what is there.
void feedInPieces(const QByteArray& bytes, const QVector<int>& pieces)
{
    int at = 0;
    for (int size : pieces) {
        receiver()->receive(bytes.mid(at, size));
        at += size;
    }
    if (at < bytes.size())
        receiver()->receive(bytes.mid(at));
}

// The id as the payload of a device id reply carries it, each 32-bit number lowest byte first. The
// memory is copied as it lies, which gives that order on a little-endian host.
QByteArray idBytes(const FakeDeviceModel& model)
{
    QByteArray out;
    for (quint32 v : model.id)
        out.append(reinterpret_cast<const char*>(&v), 4); // little-endian host
    return out;
}

// Reads the receiver's latest reply. It also works inside a handler of signalGotReply, because the
// reply is stored before the signal goes out.
quint16 replyCommand()
{
    return receiver()->reply().header.command();
}

// In a synthesised reply the argument is the number of the EStates value that ended the reception.
quint16 replyArgument()
{
    return receiver()->reply().header.argument();
}

} // namespace

class TestFrameReceiver : public QObject {
    Q_OBJECT

    FakeInstrument* _device = nullptr;

private slots:
    void initTestCase()
    {
        // The divisor is global to the process. Changed here for the whole class, it has to be put
        // back in cleanupTestCase(), or test classes that run later would work with shortened
        // times.
        ZData::TLinkTiming::divisor = 20; // reply time-outs 500 ms and more
        QVERIFY(receiver()->init());
        QVERIFY(ZData::DM::SerialPort::instance()->init());
    }
    void cleanupTestCase() { ZData::TLinkTiming::divisor = 1; }
    void init()
    {
        // The reset also clears the failure count and the out-of-step flag, so a test with faults
        // does not inherit failures from the one before.
        receiver()->reset();
        _device = new FakeInstrument(FakeDeviceModel::wbq(), this);
    }
    void cleanup()
    {
        // Removes the lambdas connected with this object as context. They capture local variables
        // of a test by reference, and a signal in a later test would write into variables that no
        // longer exist.
        receiver()->disconnect(this);
        receiver()->reset();
        // The test object is the parent and would delete the instruments only at its own end, so
        // each one is deleted after its test.
        delete _device;
        _device = nullptr;
    }

    void replyIsAssembledFromAnyPieces_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QVector<int>>("pieces");
        // The whole reply has 29 bytes, 17 around the 12 of the id. The pieces of a row have to
        // add up to less than garbage and reply together, because the test expects no reply until
        // the rest is fed. Byte by byte therefore lists 28 pieces, not 29.
        QTest::newRow("whole") << QByteArray() << QVector<int>{};
        QTest::newRow("byte by byte") << QByteArray() << QVector<int>(28, 1);
        QTest::newRow("start byte alone") << QByteArray() << QVector<int>{1};
        QTest::newRow("header less one") << QByteArray() << QVector<int>{12};
        QTest::newRow("header exactly") << QByteArray() << QVector<int>{13};
        QTest::newRow("header and part of payload") << QByteArray() << QVector<int>{3, 17};
        QTest::newRow("all but the last CRC byte") << QByteArray() << QVector<int>{28};
        QTest::newRow("garbage first") << QByteArray::fromHex("0055ff13") << QVector<int>{};
        // 2 + 7 + 5 + 11 is 25 of 31 bytes. The first piece holds nothing but garbage, the next
        // one begins with the start byte.
        QTest::newRow("garbage alone, then odd pieces") << QByteArray::fromHex("0102") << QVector<int>{2, 7, 5, 11};
    }
    void replyIsAssembledFromAnyPieces()
    {
        QFETCH(QByteArray, before);
        QFETCH(QVector<int>, pieces);
        // The inner call arms the receiver and returns the request; feed() hands it to the fake
        // instrument and returns the reply bytes. Nothing reaches the receiver before receive() is
        // called.
        const QByteArray reply = before + _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(reply.size(), before.size() + 17 + 12);

        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        int at = 0;
        for (int size : pieces) {
            receiver()->receive(reply.mid(at, size));
            at += size;
            // Checked after each piece, so that a reply given too early is noticed at the piece
            // that caused it.
            QCOMPARE(got.size(), 0);
            QVERIFY(receiver()->state() != EStates::FREE);
        }
        receiver()->receive(reply.mid(at));

        QCOMPARE(got.size(), 1);
        QCOMPARE(receiver()->state(), EStates::FREE);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(receiver()->reply().header.fulltype(), _device->fulltype());
        QCOMPARE(receiver()->reply().data, idBytes(_device->model()));
    }

    void failedReceptionsAreSynthesisedReplies_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<EStates>("failed");
        QTest::addColumn<QString>("printed");
        QTest::newRow("header checksum") << Fault::BadHeaderChecksum << EStates::E_HEADER_FAILED
                                         << "EStates::E_HEADER_FAILED";
        QTest::newRow("CRC-32") << Fault::BadCrc << EStates::E_PACKET_FAILED << "EStates::E_PACKET_FAILED";
        QTest::newRow("other command") << Fault::WrongCommand << EStates::E_COMMAND_MISMATCH
                                       << "EStates::E_COMMAND_MISMATCH";
    }
    // Whatever goes wrong in a reception, the listener gets one signal with a made-up reply: the
    // resend command, full type 0xFFFF, length 0 and the failure state as argument. The receiver
    // itself stays in that failure state and does not return to FREE.
    void failedReceptionsAreSynthesisedReplies()
    {
        QFETCH(Fault, fault);
        QFETCH(EStates, failed);
        QFETCH(QString, printed);
        // Has to exist before the bytes are fed, as it is to catch the warning with the state's
        // name and the debug line with the received bytes.
        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        _device->injectFault(fault);
        // The first cut falls inside the header, the second at byte 14, one behind it. Bytes that
        // follow after the failure must not cause a second signal.
        feedInPieces(_device->feed(sendRequest(EDeviceCommands::D_GET_FIRMWARE_VERSION)), {5, 9});

        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(replyArgument(), quint16(failed));
        QCOMPARE(receiver()->reply().header.fulltype(), quint16(0xFFFF));
        QCOMPARE(receiver()->reply().header.length(), quint16(0));
        QCOMPARE(receiver()->state(), failed);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("MDeviceMessage [ %1 ] >> %2")
                                               .arg(TCommandHeader::currentFrameIndex())
                                               .arg(printed)));
        QVERIFY(log.contains(QtDebugMsg, "MDeviceMessage << aa "));
    }

    void aStartByteInGarbageIsTakenAsTheStart()
    {
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        // The frame is taken to begin at the stray 0xAA, so 01 02 is read as its command 0x0201
        // and the real start byte ends up inside the header. The header checksum exposes it, and
        // the real reply is lost along with the garbage.
        receiver()->receive(QByteArray::fromHex("00aa0102") + reply);
        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(replyArgument(), quint16(EStates::E_HEADER_FAILED));
    }

    void synthesisedReplyKeepsThePreviousData()
    {
        _device->injectFault(Fault::BadCrc);
        receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID)));
        QCOMPARE(replyArgument(), quint16(EStates::E_PACKET_FAILED));
        // The 12 bytes received before the CRC failed are still in data, although the synthesised
        // header says length 0. A handler has to look at the command first and must not take data
        // for a valid answer.
        QCOMPARE(receiver()->reply().data.size(), 12);
    }

    // Two failures in a row ask for a resend, and the third gives DISCONNECT in place of it. The
    // fourth is a resend again, so the count starts over once the disconnect has been reported.
    void thirdFailureInARowDisconnects()
    {
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        QVector<quint16> commands;
        // Records the command while the signal is delivered, since reply() holds just the latest
        // one and the next failure replaces it.
        connect(receiver(), &MDeviceMessage::signalGotReply, this, [&] { commands << replyCommand(); });
        for (int i = 0; i < 4; ++i) {
            _device->injectFault(Fault::BadCrc);
            receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_OPTIONS)));
        }
        const quint16 resend = quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE);
        QCOMPARE(commands, (QVector<quint16>{resend, resend, quint16(EDeviceCommands::DISCONNECT), resend}));
        QCOMPARE(replyArgument(), quint16(EStates::E_PACKET_FAILED));
    }

    void goodFrameRestartsTheFailureCount()
    {
        QVector<quint16> commands;
        connect(receiver(), &MDeviceMessage::signalGotReply, this, [&] { commands << replyCommand(); });
        // Two failures of different kinds share one count. If the good frame did not clear it, the
        // bad header below would be the third and give DISCONNECT.
        const Fault faults[] = {Fault::BadCrc, Fault::WrongCommand};
        for (Fault f : faults) {
            _device->injectFault(f);
            receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_OPTIONS)));
        }
        receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_OPTIONS)));
        // Back in step, as the device manager's exchange brings it before a
        // new request: out of step, a bad header would be dropped unanswered.
        QVERIFY(receiver()->isOutOfStep());
        receiver()->clearOutOfStep();
        _device->injectFault(Fault::BadHeaderChecksum);
        receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_OPTIONS)));
        const quint16 resend = quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE);
        QCOMPARE(commands, (QVector<quint16>{resend, resend, quint16(EDeviceCommands::D_GET_OPTIONS), resend}));
    }

    void resetRestartsTheFailureCount()
    {
        QVector<quint16> commands;
        connect(receiver(), &MDeviceMessage::signalGotReply, this, [&] { commands << replyCommand(); });
        for (int i = 0; i < 3; ++i) {
            // Placed between the second and the third failure: without the reset the third entry
            // would be DISCONNECT.
            if (i == 2)
                receiver()->reset();
            _device->injectFault(Fault::BadCrc);
            receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_OPTIONS)));
        }
        const quint16 resend = quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE);
        QCOMPARE(commands, (QVector<quint16>{resend, resend, resend}));
    }

    // The device manager answers a synthesised resend at once, inside the
    // signal, by sending the request again. The receiver must then be
    // receiving the resend's reply, not sitting in the error state.
    void resendSentInsideTheSignalGetsItsReply_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("header checksum") << Fault::BadHeaderChecksum;
        QTest::newRow("CRC-32") << Fault::BadCrc;
        QTest::newRow("other command") << Fault::WrongCommand;
    }
    void resendSentInsideTheSignalGetsItsReply()
    {
        QFETCH(Fault, fault);
        TestSupport::LogCapture log;
        QByteArray resent;
        QVector<quint16> commands;
        // The connection is direct, so this handler runs inside receive(), and sendRequest()
        // re-arms the receiver while the failed reception is still on the call stack.
        connect(receiver(), &MDeviceMessage::signalGotReply, this, [&] {
            commands << replyCommand();
            if (replyCommand() == quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE))
                resent = sendRequest(EDeviceCommands::D_GET_DEVICE_ID);
        });
        _device->injectFault(fault);
        // 14 of the 29 bytes come in two pieces, the other 15 in a last call. If the failure is
        // found before that call, those bytes already fall into the resend's reception and must
        // not spoil its reply.
        feedInPieces(_device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID)), {1, 13});
        // Holds only when the error state is set before the signal goes out. Set afterwards, it
        // would overwrite the RECEIVE_REPLY of the handler, and the resend's reply would be
        // dropped.
        QCOMPARE(receiver()->state(), EStates::RECEIVE_REPLY);
        QVERIFY(!resent.isEmpty());

        receiver()->receive(_device->feed(resent));
        QCOMPARE(commands, (QVector<quint16>{quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE),
                                             quint16(EDeviceCommands::D_GET_DEVICE_ID)}));
        QCOMPARE(receiver()->state(), EStates::FREE);
        QCOMPARE(receiver()->reply().data.size(), 12);
        QVERIFY(!log.contains(">> got data while NOT receiving"));
    }

    void noReplyEndsInTheReplyTimeout()
    {
        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        // The request frame is thrown away, so the instrument never sees it and the timer alone
        // can end the reception.
        sendRequest(EDeviceCommands::D_GET_OPTIONS);
        QVERIFY(got.wait(WAIT_MS));
        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(replyArgument(), quint16(EStates::E_REPLY_TIMEOUT));
        QCOMPARE(receiver()->state(), EStates::E_REPLY_TIMEOUT);
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral("MDeviceMessage [MDeviceMessage] reply timeout: "
                                            "last_cmd=EDeviceCommands::D_GET_OPTIONS, frame_index=%1, buffer_len=0")
                                 .arg(TCommandHeader::currentFrameIndex())));
    }

    // A frame that began but never completes must not hang the link.
    void truncatedFrameEndsInTheReplyTimeout_data()
    {
        QTest::addColumn<int>("kept");
        QTest::newRow("start byte only") << 1;
        QTest::newRow("part of the header") << 7;
        QTest::newRow("header, no payload") << 13;
        // 25 bytes are the start byte, 12 of header and 12 of payload; the 4 CRC bytes are
        // missing.
        QTest::newRow("all but the CRC") << 25;
    }
    void truncatedFrameEndsInTheReplyTimeout()
    {
        QFETCH(int, kept);
        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        // The fake reads this length when it applies the Truncated fault, so both are set before
        // the request is fed.
        _device->setTruncatedLength(kept);
        _device->injectFault(Fault::Truncated);
        const QByteArray partial = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(partial.size(), kept);
        receiver()->receive(partial);
        QCOMPARE(got.size(), 0);

        QVERIFY(got.wait(WAIT_MS));
        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(replyArgument(), quint16(EStates::E_REPLY_TIMEOUT));
        // The logged length equals all bytes received, so the start byte and a header already
        // complete are still counted in the buffer.
        QVERIFY(log.contains(QStringLiteral("buffer_len=%1").arg(kept)));
    }

    void completedFrameStopsTheReplyTimer()
    {
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_FIRMWARE_VERSION)));
        QCOMPARE(got.size(), 1);
        // Several reply time-outs (shortened) pass without a second reply.
        QVERIFY(!got.wait(60));
        QCOMPARE(receiver()->state(), EStates::FREE);
    }

    void failedFrameStopsTheReplyTimer()
    {
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        _device->injectFault(Fault::BadHeaderChecksum);
        receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_FIRMWARE_VERSION)));
        QCOMPARE(got.size(), 1);
        QVERIFY(!got.wait(60));
        QCOMPARE(receiver()->state(), EStates::E_HEADER_FAILED);
    }

    void closedSerialPortStopsTheReplyTimer()
    {
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        sendRequest(EDeviceCommands::D_GET_OPTIONS);
        // The port is not opened in this test, so its signal is emitted by hand. The receiver
        // reacts without a synthesised reply, and its state stays RECEIVE_REPLY.
        emit ZData::DM::SerialPort::instance()->signalClosed();
        QVERIFY(!got.wait(60));
        QCOMPARE(receiver()->state(), EStates::RECEIVE_REPLY);
    }

    // A time-out differs from the other failures: in E_REPLY_TIMEOUT the receiver still takes
    // bytes and still knows the awaited command, so a reply that was merely slow is delivered as a
    // second signal.
    void lateReplyAfterTheTimeoutStartsANewFrame()
    {
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        QVERIFY(got.wait(WAIT_MS));
        QCOMPARE(receiver()->state(), EStates::E_REPLY_TIMEOUT);

        receiver()->receive(reply);
        QCOMPARE(got.size(), 2);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::D_GET_DEVICE_TYPE));
        QCOMPARE(receiver()->state(), EStates::FREE);
    }

    void bytesOutsideAReceptionAreDropped_data()
    {
        QTest::addColumn<EStates>("state");
        QTest::newRow("FREE") << EStates::FREE;
        QTest::newRow("SEND_BUSY") << EStates::SEND_BUSY;
        QTest::newRow("after a failure") << EStates::E_PACKET_FAILED;
    }
    void bytesOutsideAReceptionAreDropped()
    {
        QFETCH(EStates, state);
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        // This state is reached through a real failed reception, the other two are set directly.
        // The reply fetched above stays intact for the check below.
        if (state == EStates::E_PACKET_FAILED) {
            _device->injectFault(Fault::BadCrc);
            receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE)));
        } else {
            receiver()->setState(state);
        }
        QCOMPARE(receiver()->state(), state);
        // Log and spy are created after the preparation, so the failure produced there is not
        // counted.
        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        receiver()->receive(reply);
        QCOMPARE(got.size(), 0);
        QCOMPARE(receiver()->state(), state);
        QVERIFY(log.contains(QtWarningMsg, "MDeviceMessage >> got data while NOT receiving"));
        // Nothing waited for them: the instrument may have more to say.
        QVERIFY(receiver()->isOutOfStep());
    }

    // Out of step after a reception whose request may still be answered (no
    // reply in time, or a reply to another request), not after a reply that
    // came but was damaged.
    void failuresThatLeaveAReplyOwedAreOutOfStep_data()
    {
        // A damaged reply has used up the answer to its request, so nothing more is to come. After
        // silence or a foreign reply the real answer may still arrive and would meet the next
        // request.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("outOfStep");
        QTest::newRow("no reply in time") << Fault::Silence << true;
        QTest::newRow("other command") << Fault::WrongCommand << true;
        QTest::newRow("CRC-32") << Fault::BadCrc << false;
        QTest::newRow("header checksum") << Fault::BadHeaderChecksum << false;
    }
    void failuresThatLeaveAReplyOwedAreOutOfStep()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, outOfStep);
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        _device->injectFault(fault);
        receiver()->receive(_device->feed(sendRequest(EDeviceCommands::D_GET_FIRMWARE_VERSION)));
        // Silence gives its signal only when the timer runs out. The other faults have signalled
        // inside receive() already, so the macro returns at once for them.
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, WAIT_MS);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(receiver()->isOutOfStep(), outOfStep);
        receiver()->reset();
        QVERIFY(!receiver()->isOutOfStep());
    }

    // While the host brings the instrument back in step, every whole frame
    // of another command ahead of the awaited reply is a reply owed before:
    // dropped without a failure, in whatever pieces the frames come, and the
    // awaited reply is taken after them.
    void repliesOwedBeforeAreDroppedWhileInStepIsSought_data()
    {
        QTest::addColumn<int>("owed");
        QTest::addColumn<QVector<int>>("pieces");
        QTest::newRow("one, with the reply in one read") << 1 << QVector<int>{};
        QTest::newRow("two, with the reply in one read") << 2 << QVector<int>{};
        // Two device id replies of 29 bytes and the device type reply of 17 make 75 single bytes.
        QTest::newRow("two, byte by byte") << 2 << QVector<int>(2 * 29 + 17, 1);
        // The CRC of the first reply takes bytes 25 to 28, so a cut at 27 splits it in the middle.
        QTest::newRow("one, cut inside its CRC") << 1 << QVector<int>{27};
    }
    void repliesOwedBeforeAreDroppedWhileInStepIsSought()
    {
        QFETCH(int, owed);
        QFETCH(QVector<int>, pieces);
        QByteArray bytes;
        // Every request replaces the awaited command. The device type request below comes last, so
        // it is the awaited one and the id replies in front of it are foreign.
        for (int i = 0; i < owed; ++i)
            bytes += _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID));
        bytes += _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        receiver()->setDropsForeignReplies(true);
        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        feedInPieces(bytes, pieces);

        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::D_GET_DEVICE_TYPE));
        QCOMPARE(receiver()->state(), EStates::FREE);
        // One log entry for each dropped frame: none is skipped silently and none is counted
        // twice.
        QCOMPARE(log.count("MDeviceMessage >> dropping a reply out of step"), owed);
        // Without it, the same frame is a failed reception.
        receiver()->setDropsForeignReplies(false);
        // The foreign reply is fetched first and the receiver armed for the device type after it.
        // The other way round the id command would be the awaited one and the frame would fit.
        const QByteArray foreign = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID));
        sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE);
        receiver()->receive(foreign);
        QCOMPARE(got.size(), 2);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        QCOMPARE(replyArgument(), quint16(EStates::E_COMMAND_MISMATCH));
    }

    // The rest of a reply owed before, its head gone with an earlier
    // reception, cut anywhere and in whatever pieces: while the link is
    // brought back in step, and while it is out of step (the reception of a
    // resend), its bytes, start bytes in its data among them, are dropped
    // without a failure and the awaited reply behind them is taken. In step
    // the same bytes are a failed reception.
    void remainsOfAReplyOwedBeforeAreDropped_data()
    {
        QTest::addColumn<int>("cut");   // bytes of the owed frame that went before
        QTest::addColumn<int>("piece"); // 0: in one read with the awaited reply
        QTest::addColumn<int>("mode");
        // 317 bytes with the 300 of data, so the cuts at 1, 7 and 100 leave more than one USB
        // packet to come.
        const int frame = FakeFrameCodec::OVERHEAD + OWED_PAYLOAD;
        const struct {
            const char* name;
            int cut;
        } cuts[] = {{"after its start byte", 1}, {"inside its header", 7}, {"inside its data", 100},
                    {"inside its CRC", frame - 2}};
        // The rest of a frame cut in its CRC and the awaited reply are
        // shorter than one USB packet: that cut comes byte by byte.
        for (const auto& c : cuts) {
            // For the cut at 100, 217 + 17 is 234 and the piece is 64. For the cut in the CRC, 2 +
            // 17 is 19, which would be a single read, so the piece is 1.
            const int piece = frame - c.cut + 17 > 64 ? 64 : 1;
            const char* pieces = piece == 64 ? "USB packets" : "byte by byte";
            QTest::addRow("seeking step, cut %s, %s", c.name, pieces) << c.cut << piece << int(Seeking);
            QTest::addRow("out of step, cut %s, %s", c.name, pieces) << c.cut << piece << int(OutOfStep);
        }
        QTest::newRow("seeking step, cut inside its data, one read") << 100 << 0 << int(Seeking);
        QTest::newRow("out of step, cut inside its data, one read") << 100 << 0 << int(OutOfStep);
        QTest::newRow("seeking step, cut inside its header, byte by byte") << 7 << 1 << int(Seeking);
        QTest::newRow("in step, cut inside its data: a failure") << 100 << 64 << int(InStep);
    }
    void remainsOfAReplyOwedBeforeAreDropped()
    {
        QFETCH(int, cut);
        QFETCH(int, piece);
        QFETCH(int, mode);
        FakeFrame owed;
        owed.command = quint16(EDeviceCommands::DA_GET_SCAN_DATA);
        owed.fulltype = _device->fulltype();
        // Start bytes at 0, 7, 14 and so on leave one in every 12 bytes of data, so a false header
        // candidate keeps turning up wherever the frame was cut.
        for (int i = 0; i < OWED_PAYLOAD; ++i)
            owed.payload.append(i % 7 == 0 ? FakeFrameCodec::START_BYTE : char(i * 37));
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        // Set after sendRequest(), so that the receiver is armed for the device type and then put
        // into the mode of the row. InStep changes nothing.
        if (mode == Seeking)
            receiver()->setDropsForeignReplies(true);
        else if (mode == OutOfStep)
            receiver()->markOutOfStep();
        const QByteArray bytes = FakeFrameCodec::encode(owed).mid(cut) + reply;

        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        // The division rounds down and feedInPieces() sends the rest: 234 bytes become three
        // pieces of 64 and a last one of 42. A piece of 0 gives an empty list, hence one read.
        feedInPieces(bytes, piece > 0 ? QVector<int>(bytes.size() / piece, piece) : QVector<int>{});
        QCOMPARE(got.size(), 1);
        // In step, the first start byte found in the leftover data counts as a frame, and the
        // bytes behind it fail as a header. The awaited reply is lost with it.
        if (mode == InStep) {
            QCOMPARE(replyCommand(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
            QCOMPARE(replyArgument(), quint16(EStates::E_HEADER_FAILED));
            return;
        }
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::D_GET_DEVICE_TYPE));
        QCOMPARE(receiver()->state(), EStates::FREE);
        // The skipped bytes must not be reported as failures either, nor as data without a start
        // byte.
        QVERIFY(!log.contains("E_HEADER_FAILED"));
        QVERIFY(!log.contains("FRAME_START"));
    }

    // A frame begun behind a complete reply: the instrument said more than
    // it was asked. Bytes that begin no frame (a line end) are no reply,
    // and behind the answer that brings the link back in step nothing is
    // owed: neither puts it out of step, so that no peer that adds bytes to
    // its frames keeps the link seeking its step.
    void framesBehindACompleteReplyAreOutOfStep_data()
    {
        QTest::addColumn<int>("behind");   // bytes of a second reply after the first
        QTest::addColumn<QByteArray>("noise");
        QTest::addColumn<bool>("seeking");
        QTest::addColumn<bool>("outOfStep");
        QTest::newRow("nothing") << 0 << QByteArray() << false << false;
        QTest::newRow("a start byte") << 1 << QByteArray() << false << true;
        QTest::newRow("the head of a reply") << 20 << QByteArray() << false << true;
        // Even a complete second reply is not delivered: the test expects one signal in every row,
        // and the surplus frame shows up in the out-of-step flag alone.
        QTest::newRow("a whole reply") << 29 << QByteArray() << false << true;
        QTest::newRow("a line end") << 0 << QByteArray("\r\n") << false << false;
        QTest::newRow("the head of a reply, behind the answer in step") << 20 << QByteArray() << true << false;
    }
    void framesBehindACompleteReplyAreOutOfStep()
    {
        QFETCH(int, behind);
        QFETCH(QByteArray, noise);
        QFETCH(bool, seeking);
        QFETCH(bool, outOfStep);
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(reply.size(), 29);
        receiver()->setDropsForeignReplies(seeking);
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        // Everything comes in one read, so the bytes behind the reply are already in the
        // receiver's hands when it completes the first frame. The surplus is the beginning of the
        // same reply again.
        receiver()->receive(reply + noise + reply.left(behind));
        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::D_GET_DEVICE_ID));
        QCOMPARE(receiver()->isOutOfStep(), outOfStep);
    }

    void bytesWithoutStartByteWaitInTheBuffer()
    {
        TestSupport::LogCapture log;
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        receiver()->receive(QByteArray::fromHex("0d0a"));
        QVERIFY(log.contains(QtWarningMsg, "MDeviceMessage >> message doesn't contain FRAME_START"));
        // A read without a start byte is logged but is no failure: the reception goes on, and the
        // reply that follows is taken as usual.
        QCOMPARE(receiver()->state(), EStates::RECEIVE_REPLY);
        receiver()->receive(reply);
        QCOMPARE(got.size(), 1);
        QCOMPARE(replyCommand(), quint16(EDeviceCommands::D_GET_DEVICE_TYPE));
    }

    // sendRequest() uses up two indices, one for the frame itself and one more that does not
    // appear in a request. Two requests therefore carry 0 and 2 and leave the counter at 3.
    void requestWithReplyAdvancesTheFrameIndexByTwo()
    {
        TCommandHeader::resetFrameIndex();
        const QByteArray first = sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE);
        const QByteArray second = sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE);
        // Byte 3 is the low byte of the index in the frame, enough for values this small.
        QCOMPARE(quint8(first[3]), quint8(0));
        QCOMPARE(quint8(second[3]), quint8(2));
        QCOMPARE(TCommandHeader::currentFrameIndex(), quint16(3));
    }

    // Clears the awaited command, the state and the last reply together, so nothing of an earlier
    // exchange can be taken for a new answer.
    void resetForgetsTheAwaitedCommand()
    {
        const QByteArray reply = _device->feed(sendRequest(EDeviceCommands::D_GET_DEVICE_TYPE));
        receiver()->reset();
        QCOMPARE(receiver()->awaitedCommand(), quint16(0xFFFF));
        QCOMPARE(receiver()->state(), EStates::FREE);
        QCOMPARE(receiver()->reply().header.command(), quint16(0));
        QVERIFY(receiver()->reply().data.isEmpty());

        // A reception armed without a new frame expects no command any more.
        QSignalSpy got(receiver(), &MDeviceMessage::signalGotReply);
        // Arms the reception without buildFrame(), so the awaited command stays 0xFFFF. That value
        // is not a wildcard: an intact device type reply is refused as a mismatch.
        receiver()->processState({EStates::RECEIVE_REPLY, {10000}});
        receiver()->receive(reply);
        QCOMPARE(got.size(), 1);
        QCOMPARE(replyArgument(), quint16(EStates::E_COMMAND_MISMATCH));
    }
};

// As in the other test file, the moc output for a class declared in a .cpp file has to be included
// after it.
TESSALY_TEST_CLASS(TestFrameReceiver)
#include "tst_FrameReceiver.moc"
