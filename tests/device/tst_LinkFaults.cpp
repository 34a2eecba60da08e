#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EStates.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::EDeviceCommands;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TDeviceInfo;
using ZData::TDeviceReply;
using ZData::TLinkTiming;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::DMM::EStates;
using TestSupport::DialogSpy;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using Fault = TestSupport::FakeInstrument::Fault;

Q_DECLARE_METATYPE(Fault)

namespace {

// Far more than three reply time-outs and the rest of the handshake at the
// shortened timing; a hang fails the test instead of blocking it.
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

quint16 code(EDeviceCommands command)
{
    return quint16(command);
}

} // namespace

// Every misbehaviour of the instrument during the start-up handshake, over
// a real serial line: the exchange recovers (possibly through resends) or
// the link is closed cleanly, and nothing is left running either way.
class TestLinkFaults : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<DialogSpy> _dialogs;

    QVector<quint16> sentCommands() const
    {
        QVector<quint16> out;
        for (const FakeFrame& frame : _instrument->receivedFrames())
            out.append(frame.command);
        return out;
    }

private slots:
    void initTestCase()
    {
        TLinkTiming::divisor = 10; // reply time-outs 1 and 1.5 s, far above a reply's way
        TDeviceReply::registerMetaType();
        TestSupport::ensureServicesInitialized();
        QVERIFY(MDeviceMessage::instance()->init());
        QVERIFY(SerialPort::instance()->init());
        QVERIFY(CommandQueue::instance()->init());
        QVERIFY(MDevice::instance()->init());
    }
    void cleanupTestCase() { TLinkTiming::divisor = 1; }

    void init()
    {
        MDeviceMessage::instance()->reset();
        CommandQueue::instance()->clear();
        MDevice::instance()->setDeviceInfo(TDeviceInfo());
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _dialogs = std::make_unique<DialogSpy>();
        _instrument = new FakeInstrument(FakeDeviceModel::wbq(), this);
        _pty = new FakeInstrumentPty(_instrument, this);
        QVERIFY2(_pty->open(), qPrintable(_pty->errorString()));
        SerialPort::instance()->setPortName(_pty->slavePath());
    }
    void cleanup()
    {
        SerialPort::instance()->close(true);
        CommandQueue::instance()->clear();
        MDeviceMessage::instance()->reset();
        _dialogs.reset();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
    }

    void faultDuringStartup_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<quint16>("step");         // the request whose replies misbehave
        QTest::addColumn<int>("truncatedLength");  // 0: half the frame
        QTest::addColumn<bool>("disconnects");
        QTest::addColumn<int>("resends");          // -1: at least one, depending on how the bytes arrive

        const QMetaEnum faults = QMetaEnum::fromType<Fault>();
        const struct {
            quint16 command;
            const char* name;
        } steps[] = {
            {code(EDeviceCommands::D_GET_DEVICE_ID), "id"},
            {code(EDeviceCommands::D_GET_FIRMWARE_VERSION), "firmware"},
        };
        for (int f = 0; f < faults.keyCount(); ++f) {
            const Fault fault = Fault(faults.value(f));
            // Pieces and leading noise are read through; a frame held back
            // until the next reply costs a time-out and arrives beside a
            // second reply to the same request.
            const bool harmless = fault == Fault::SplitWrites || fault == Fault::GarbageBefore;
            const bool merged = fault == Fault::MergedWrites;
            for (const auto& step : steps) {
                for (int times : {1, 3}) {
                    const bool disconnects = !harmless && times == 3;
                    const int resends = harmless ? 0 : merged ? -1 : times == 1 ? 1 : 2;
                    QTest::addRow("%s x%d, %s", faults.key(f), times, step.name)
                        << fault << times << step.command << 0 << disconnects << resends;
                }
            }
        }
        // Cut inside the header: the receiver waits for a header, not a body.
        QTest::newRow("Truncated header x1, id") << Fault::Truncated << 1 << code(EDeviceCommands::D_GET_DEVICE_ID) << 7
                                                 << false << 1;
        QTest::newRow("Truncated header x3, id") << Fault::Truncated << 3 << code(EDeviceCommands::D_GET_DEVICE_ID) << 7
                                                 << true << 2;
    }
    void faultDuringStartup()
    {
        QFETCH(Fault, fault);
        QFETCH(int, times);
        QFETCH(quint16, step);
        QFETCH(int, truncatedLength);
        QFETCH(bool, disconnects);
        QFETCH(int, resends);

        _instrument->setTruncatedLength(truncatedLength);
        bool injected = false;
        QObject scope; // ends the connection with this function
        connect(_instrument, &FakeInstrument::signalFrameReceived, &scope, [&](const FakeFrame& request) {
            // The first request of the step; its resends must meet the
            // remaining faults.
            if (!injected && request.command == step) {
                _instrument->injectFault(fault, times);
                injected = true;
            }
        });

        SerialPort* port = SerialPort::instance();
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        QSignalSpy closed(port, &SerialPort::signalClosed);
        TestSupport::LogCapture log;
        port->open(QString());
        QSignalSpy& outcome = disconnects ? closed : finished;
        QVERIFY2(outcome.wait(WAIT_MS), "the exchange neither finished nor disconnected");
        QVERIFY(injected);
        if (resends != 0) // each failure is met by another reply
            QCOMPARE(_instrument->faultsLeft(fault), 0);

        const int errors = log.count(">> error in received packet: ");
        if (resends >= 0)
            QCOMPARE(errors, resends);
        else
            QVERIFY(errors >= (disconnects ? 2 : 1));
        // A resend repeats the step's request, with a new header each time.
        const QVector<quint16> sent = sentCommands();
        if (resends > 0)
            QCOMPARE(sent.count(step), 1 + resends);

        if (disconnects) {
            QVERIFY(!port->isOpen());
            QVERIFY(CommandQueue::instance()->isEmpty());
            QVERIFY(log.contains(QtWarningMsg, "MDevice >> limit of resends is exceeded. Disconnecting.."));
            QCOMPARE(finished.size(), 0);
            // The link ends at once: nothing of the start-up is asked after
            // the step given up on, and the user hears of a lost link, not
            // of a refused start-up.
            QCOMPARE(sent.constLast(), step);
            QCOMPARE(_dialogs->count(), 0);
            QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::DEFAULT);
        } else {
            QVERIFY(port->isOpen());
            QCOMPARE(closed.size(), 0);
            QCOMPARE(MDevice::instance()->deviceInfo().id, _instrument->model().idText());
            QCOMPARE(MDevice::instance()->deviceInfo().firmwareVersion.toString(),
                     _instrument->model().firmwareText());
            QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::VNA_WBQ);
            QCOMPARE(_dialogs->count(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(CommandQueue::instance()->isEmpty(), WAIT_MS);
        }

        // Nothing goes on afterwards: no request, no reply timer, no
        // second outcome. Any reply time-out still running ends in this wait.
        const int sent_before = _instrument->receivedFrames().size();
        const int timeouts_before = log.count("reply timeout");
        QTest::qWait(TLinkTiming::scaled(TLinkTiming::LONG_REPLY_TIMEOUT_MS) + 50);
        QCOMPARE(_instrument->receivedFrames().size(), sent_before);
        QCOMPARE(port->isOpen(), !disconnects);
        QCOMPARE(finished.size(), disconnects ? 0 : 1);
        QCOMPARE(closed.size(), disconnects ? 1 : 0);
        QVERIFY(CommandQueue::instance()->isEmpty());
        QCOMPARE(log.count("reply timeout"), timeouts_before);
    }
};

TESSALY_TEST_CLASS(TestLinkFaults)
#include "tst_LinkFaults.moc"
