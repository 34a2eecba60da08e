#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeWbqSweep.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <complex>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TDeviceInfo;
using ZData::TLinkTiming;
using ZData::TScanPoint;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::DM::TcpLink;
using ZData::DMM::EStates;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQDataScan;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeWbqSweep;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Four slices of a sweep of both channels over the default range.
constexpr int SLICES = 4;
constexpr int POINTS = 1000;

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

bool isIdle()
{
    return ds()->isPaused() && CommandQueue::instance()->isEmpty();
}

// S-parameters travel as float.
bool nearCircuit(const TScanPoint& point, std::complex<double> expected)
{
    const std::complex<double> actual(point.value.real(), point.value.imag());
    return std::abs(actual - expected) <= 2e-7;
}

} // namespace

// A reply that comes after the receiver gave up on its request must not be
// taken for the reply to the resend, nor shift every later reply onto the
// request after its own: over the HTTP bridge and over the serial port,
// with the reply time-outs in their real order.
class TestReplyOrder : public QObject {
    Q_OBJECT

    enum class Link { Serial, Bridge };
    // When the instrument writes the reply it held back past its time-out.
    enum class Release {
        AtTimeOut,         // while the host handles the time-out
        AfterResendAnswer, // after the resend was answered, before the next answer
        AfterResend,       // once the resend came, with the resend's answer behind it
        Timed,             // at 1.03 times the reply time-out, the replies held behind it after it
    };

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    std::unique_ptr<FakeHttpBridge> _bridge;
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    FakeWbqSweep _circuit; // the bridge's and the serial instrument's sweeps measure this circuit

    bool startUp(Link link)
    {
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        if (link == Link::Serial) {
            _instrument = new FakeInstrument(FakeDeviceModel::wbq(), this);
            _pty = new FakeInstrumentPty(_instrument, this);
            if (!_pty->open())
                return false;
            SerialPort::instance()->setPortName(_pty->slavePath());
            SerialPort::instance()->open(QString());
        } else {
            _bridge = std::make_unique<FakeHttpBridge>(FakeDeviceModel::wbq());
            if (!_bridge->listen())
                return false;
            TcpLink::instance()->open(_bridge->address());
        }
        if (!finished.wait(WAIT_MS) || !TestSupport::pauseWbqSweepAfterStartup(WAIT_MS))
            return false;
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        ds()->slotRewind();
        ds()->slotClearBuffersData();
        return true;
    }

    // One whole sweep from its first slice.
    bool sweep()
    {
        auto count = std::make_shared<int>(0);
        QObject scope;
        connect(ds(), &SWBQDataScan::signalParsedScanChannelData, &scope, [count] {
            if (++*count == SLICES)
                ds()->setIsPaused(true, true);
        });
        ds()->setIsPaused(false, true);
        return QTest::qWaitFor(isIdle, WAIT_MS) && *count == SLICES;
    }

    int requests(quint16 command)
    {
        const QVector<FakeFrame> frames = _bridge ? _bridge->receivedFrames() : _instrument->receivedFrames();
        int n = 0;
        for (const FakeFrame& frame : frames)
            n += frame.command == command ? 1 : 0;
        return n;
    }
    int scanRequests() { return requests(Cmd::DA_GET_SCAN_DATA); }

    // Every point holds the circuit's value at its own frequency: a reply
    // handed to another slice's request would put values at the wrong
    // frequencies.
    void checkSweepMatchesCircuit()
    {
        for (quint16 channel : {quint16(1), quint16(2)}) {
            QCOMPARE(int(ds()->getPointsCount(channel)), POINTS);
            for (int k = 0; k < POINTS; ++k) {
                const TScanPoint point = ds()->getScanPoint(channel, quint32(k));
                const double hz = double(point.frequency);
                const std::complex<double> expected = channel == 1 ? _circuit.expectedS11(hz) : _circuit.expectedS21(hz);
                QVERIFY2(nearCircuit(point, expected), qPrintable(QStringLiteral("channel %1, point %2 at %3 Hz")
                                                                      .arg(channel)
                                                                      .arg(k)
                                                                      .arg(point.frequency)));
            }
        }
    }

private slots:
    void initTestCase()
    {
        // The receiver's reply time-out stays shorter than the transport's:
        // both are scaled alike.
        TLinkTiming::divisor = 10;
        QVERIFY(TestSupport::initLinkManagers());
        QVERIFY(TcpLink::instance()->init());
    }
    void cleanupTestCase() { TLinkTiming::divisor = 1; }
    void init()
    {
        MDeviceMessage::instance()->reset();
        CommandQueue::instance()->clear();
        MDevice::instance()->setDeviceInfo(TDeviceInfo());
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
    }
    void cleanup()
    {
        SerialPort::instance()->close(true);
        TcpLink::instance()->close();
        CommandQueue::instance()->clear();
        MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _bridge.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        _dialogs.reset();
    }

    void lateReplyLandsWithItsOwnRequest_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("stalled"); // bridge: the answer never leaves
        QTest::addColumn<int>("release");
        QTest::newRow("serial, reply after the time-out") << int(Link::Serial) << false << int(Release::AtTimeOut);
        QTest::newRow("serial, reply after the resend's")
            << int(Link::Serial) << false << int(Release::AfterResendAnswer);
        QTest::newRow("bridge, answer after the reply time-out") << int(Link::Bridge) << false << int(Release::AtTimeOut);
        QTest::newRow("bridge, answer stalled until the transport retries")
            << int(Link::Bridge) << true << int(Release::AtTimeOut);
    }
    void lateReplyLandsWithItsOwnRequest()
    {
        QFETCH(int, link);
        QFETCH(bool, stalled);
        QFETCH(int, release);
        QVERIFY(startUp(Link(link)));
        const int before = scanRequests();

        // The second slice's reply comes late.
        QObject scope;
        if (Link(link) == Link::Serial) {
            auto scans = std::make_shared<int>(0);
            connect(_instrument, &FakeInstrument::signalFrameReceived, &scope,
                    [this, scans, release](const FakeFrame& frame) {
                        const bool scan = frame.command == Cmd::DA_GET_SCAN_DATA;
                        if (scan && ++*scans == 2)
                            _instrument->injectFault(FakeInstrument::Fault::LateReply);
                        // Held until the first request after the resend (the
                        // third scan request) reaches the instrument, and
                        // written before its answer: late, but in the
                        // instrument's order.
                        const bool resend = scan && *scans == 3;
                        if (Release(release) == Release::AfterResendAnswer && *scans >= 3 && !resend
                            && _instrument->heldReplies() > 0)
                            QCOMPARE(_instrument->writeLateReplies(), 1);
                    });
            // It arrives while the host handles its reply time-out, before
            // the resend is written.
            if (Release(release) == Release::AtTimeOut)
                connect(CommandQueue::instance(), &CommandQueue::signalPushedNewCommand, &scope, [this] {
                    if (MDeviceMessage::instance()->state() == EStates::E_REPLY_TIMEOUT)
                        QCOMPARE(_instrument->writeLateReplies(), 1);
                });
        } else {
            _bridge->delayAnswer(Cmd::DA_GET_SCAN_DATA, 1, stalled);
            // Sent after the receiver's reply time-out, before the
            // transport's own runs out; a stalled answer is never sent.
            if (!stalled)
                connect(CommandQueue::instance(), &CommandQueue::signalPushedNewCommand, &scope, [this] {
                    if (MDeviceMessage::instance()->state() == EStates::E_REPLY_TIMEOUT)
                        QCOMPARE(_bridge->releaseHeldAnswers(), 1);
                });
        }

        TestSupport::LogCapture log;
        QVERIFY(sweep());
        // The receiver gave up first and asked again; the transport never
        // got to its own time-out.
        QCOMPARE(log.count("reply timeout"), 1);
        QVERIFY(!log.contains("raw HTTP timeout"));
        if (_bridge)
            QCOMPARE(_bridge->delayedAnswers(), 1);
        // The slice was asked for once more, and nothing else.
        QCOMPARE(scanRequests() - before, SLICES + 1);
        checkSweepMatchesCircuit();

        // Nothing is left over for the next sweep.
        ds()->slotRewind();
        ds()->slotClearBuffersData();
        QVERIFY(sweep());
        QCOMPARE(scanRequests() - before, 2 * SLICES + 1);
        checkSweepMatchesCircuit();
        QCOMPARE(log.count("reply timeout"), 1);
        QCOMPARE(_dialogs->count(), 0);
    }

    // An instrument that answers in order, late now and then, its frames
    // written in the pieces a USB serial device delivers: a late reply is
    // taken for its resend, and the resend's own answer, which follows it
    // and may begin in the same piece, is dropped byte by byte while the
    // link is brought back in step. Each late reply costs its time-out, one
    // more request of its slice and one device-type exchange, nothing else.
    void lateRepliesCostOneResendEach_data()
    {
        QTest::addColumn<QVector<int>>("late");     // scan requests answered late, resends counted
        QTest::addColumn<int>("release");           // Release::AfterResend or Release::Timed
        QTest::addColumn<int>("usbPacket");         // 0: every frame written whole
        const QVector<int> second{2};
        const QVector<int> twoInARow{2, 4}; // the third is the second's resend
        QTest::newRow("one, then its resend's answer, in USB packets")
            << second << int(Release::AfterResend) << 64;
        QTest::newRow("one, then its resend's answer, whole") << second << int(Release::AfterResend) << 0;
        QTest::newRow("two in a row at 1.03 times the time-out, in USB packets")
            << twoInARow << int(Release::Timed) << 64;
        QTest::newRow("two in a row at 1.03 times the time-out, whole") << twoInARow << int(Release::Timed) << 0;
    }
    void lateRepliesCostOneResendEach()
    {
        QFETCH(QVector<int>, late);
        QFETCH(int, release);
        QFETCH(int, usbPacket);
        QVERIFY(startUp(Link::Serial));
        _instrument->setUsbPackets(usbPacket, 1);
        const int scans_before = scanRequests();
        const int syncs_before = requests(Cmd::D_GET_DEVICE_TYPE);

        QObject scope;
        auto scans = std::make_shared<int>(0);
        const int late_ms = TLinkTiming::scaled(TLinkTiming::LONG_REPLY_TIMEOUT_MS) * 103 / 100;
        connect(_instrument, &FakeInstrument::signalFrameReceived, &scope,
                [this, scans, late, release, late_ms](const FakeFrame& frame) {
                    if (frame.command != Cmd::DA_GET_SCAN_DATA)
                        return;
                    ++*scans;
                    // In the instrument's order: nothing overtakes a reply held back.
                    const bool behind = _instrument->heldReplies() > 0;
                    if (late.contains(*scans) || behind)
                        _instrument->injectFault(FakeInstrument::Fault::LateReply,
                                                 _instrument->faultsLeft(FakeInstrument::Fault::LateReply) + 1);
                    const auto write_late = [this] { _instrument->writeLateReplies(); };
                    if (Release(release) == Release::Timed && late.contains(*scans))
                        QTimer::singleShot(late_ms, Qt::PreciseTimer, _instrument, write_late);
                    else if (Release(release) == Release::AfterResend && behind)
                        QTimer::singleShot(0, _instrument, write_late);
                });

        TestSupport::LogCapture log;
        QVERIFY(sweep());
        QCOMPARE(log.count("reply timeout"), late.size());
        // The time-outs were the only failures: no piece of a frame was
        // taken for a frame of its own.
        QCOMPARE(log.count(">> error in received packet: "), late.size());
        QVERIFY(!log.contains("E_HEADER_FAILED"));
        QCOMPARE(scanRequests() - scans_before, SLICES + late.size());
        QCOMPARE(requests(Cmd::D_GET_DEVICE_TYPE) - syncs_before, late.size());
        QVERIFY(SerialPort::instance()->isOpen());
        checkSweepMatchesCircuit();

        ds()->slotRewind();
        ds()->slotClearBuffersData();
        QVERIFY(sweep());
        QCOMPARE(scanRequests() - scans_before, 2 * SLICES + late.size());
        checkSweepMatchesCircuit();
        QCOMPARE(log.count(">> error in received packet: "), late.size());
        QCOMPARE(_dialogs->count(), 0);
    }
};

TESSALY_TEST_CLASS(TestReplyOrder)
#include "tst_ReplyOrder.moc"
