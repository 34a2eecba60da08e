#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFqtLevels.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeJnxSweep.h"
#include "support/FakeWbqSweep.h"
#include "support/JnxFamilyStartup.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"

#include <QSignalSpy>
#include <QTest>
#include <complex>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::MDeviceMessage;
using ZData::TScanPoint;
using ZData::Abstract::ASDataScan;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFqtLevels;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

ASDataScan* activeScan()
{
    ZCore::AppConfigPreset* preset = AppConfigurator::instance()->activePreset();
    return preset ? preset->dataScan() : nullptr;
}

bool near(std::complex<double> actual, std::complex<double> expected, double tolerance)
{
    return std::abs(actual - expected) <= tolerance;
}

} // namespace

// A scan reply that does not fit the slice it answers may be the answer to
// another request: the link is brought back in step before the slice is
// asked again, over the serial port, in every family that refuses such a
// reply.
class TestRefusedScanReply : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    FakeFqtLevels* _levels = nullptr;

    // The family's instrument plugged in, started up, its sweep paused with
    // nothing in flight.
    bool plug(const QString& family)
    {
        const bool fqt = family == QLatin1String("fqt");
        // No device type maps to FQT: a sensor is connected and the preset
        // loaded by hand, as the application would once one did.
        _instrument = new FakeInstrument(fqt ? FakeDeviceModel::myb() : *FakeDeviceModel::preset(family), this);
        if (fqt) {
            _levels = new FakeFqtLevels(this);
            _levels->install(_instrument);
        }
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        SerialPort::instance()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        if (family == QLatin1String("wbq"))
            return TestSupport::pauseWbqSweepAfterStartup(WAIT_MS);
        if (family == QLatin1String("jnx"))
            return TestSupport::pauseJnxSweepAfterStartup(WAIT_MS);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_FQ_TEST);
        return QTest::qWaitFor(
            [] {
                return ZData::FQT::SFQTDataScan::instance()->getRangeSliced() != nullptr
                    && CommandQueue::instance()->isEmpty();
            },
            WAIT_MS);
    }

    // The reply to the next request of the scan command holds another
    // count than the slice asked; the instrument answers soundly after it.
    void spoilNextScanReply(const QString& family, const FakeFrame& request)
    {
        if (family == QLatin1String("wbq")) {
            // One point more than asked; the payload its own.
            _instrument->wbqSweep()->setAnnouncedCount(float(quint8(request.payload.at(1)) + 1));
            QObject* scope = new QObject(this);
            connect(_instrument, &FakeInstrument::signalReplyWritten, scope, [this, scope] {
                _instrument->wbqSweep()->setAnnouncedCount(std::nullopt);
                scope->deleteLater();
            });
        } else if (family == QLatin1String("jnx")) {
            _instrument->jnxSweep()->injectFault(Cmd::DA_GET_SCAN_DATA,
                                                 TestSupport::FakeJnxSweep::Fault::ShortPayload);
        } else {
            _levels->armFault(FakeFqtLevels::Fault::CountAbovePayload);
        }
    }

    // The first point that does not hold its frequency's value as the
    // instrument measured it; empty when every point does.
    QString pointOff(const QString& family) const
    {
        if (family == QLatin1String("wbq")) {
            const TestSupport::FakeWbqSweep* sweep = _instrument->wbqSweep();
            ZData::WBQ::SWBQDataScan* scan = ZData::WBQ::SWBQDataScan::instance();
            const quint16 active = quint16(scan->getActiveScanChannel());
            for (quint16 channel : {quint16(1), quint16(2)}) {
                if (active != 0 && active != channel)
                    continue;
                for (quint32 k = 0; k < scan->getPointsCount(channel); ++k) {
                    const TScanPoint p = scan->getScanPoint(channel, k);
                    const double hz = double(p.frequency);
                    if (!near(p.value, channel == 1 ? sweep->expectedS11(hz) : sweep->expectedS21(hz), 1e-5))
                        return QStringLiteral("S%1 point %2 at %3 Hz").arg(channel == 1 ? 11 : 21).arg(k).arg(hz);
                }
            }
            return QString();
        }
        if (family == QLatin1String("jnx")) {
            ZData::JNX::SJNXDataScan* scan = ZData::JNX::SJNXDataScan::instance();
            QVector<TScanPoint> raw;
            scan->copyRawScanPoints(0, scan->getPointsCount(), raw);
            for (int k = 0; k < raw.size(); ++k) {
                const double hz = double(raw.at(k).frequency);
                if (!near(raw.at(k).value, _instrument->jnxSweep()->rawS11(hz), 1e-5))
                    return QStringLiteral("point %1 at %2 Hz").arg(k).arg(hz);
            }
            return QString();
        }
        using ZData::FQT::EFQTScanChannels;
        const ZData::FQT::SFQTDataScan* scan = ZData::FQT::SFQTDataScan::instance();
        const QVector<QPair<EFQTScanChannels, double (*)(double)>> channels = {
            {EFQTScanChannels::Incident, &FakeFqtLevels::incident},
            {EFQTScanChannels::Reflected, &FakeFqtLevels::reflected},
            {EFQTScanChannels::Transmitted, &FakeFqtLevels::transmitted},
        };
        for (const auto& channel : channels) {
            QVector<ZData::FQT::TFQTScanPoint> points;
            scan->copyChannelPoints(channel.first, 0, scan->getChannelLength(channel.first), points);
            for (int k = 0; k < points.size(); ++k) {
                const double hz = double(points.at(k).frequency);
                if (points.at(k).level != float(channel.second(hz)))
                    return QStringLiteral("channel %1 point %2 at %3 Hz").arg(int(channel.first)).arg(k).arg(hz);
            }
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        // No reply time-out is due; one that comes ends the test early.
        ZData::TLinkTiming::divisor = 10;
        QVERIFY(TestSupport::initLinkManagers());
    }
    void cleanupTestCase() { ZData::TLinkTiming::divisor = 1; }
    void init()
    {
        MDeviceMessage::instance()->reset();
        CommandQueue::instance()->clear();
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
    }
    void cleanup()
    {
        SerialPort::instance()->close(true);
        CommandQueue::instance()->clear();
        MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        delete _pty;
        delete _levels;
        delete _instrument;
        _pty = nullptr;
        _levels = nullptr;
        _instrument = nullptr;
        _dialogs.reset();
    }

    // The reply to the sweep's second request does not fit its slice. The
    // device-type query goes out before the slice is asked again, every
    // point the next two sweeps leave holds its own frequency's value, and
    // the link stays up.
    void sliceAskedAgainInStep_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("scan_command");
        QTest::newRow("WBQ, a count above the slice's") << "wbq" << int(Cmd::DA_GET_SCAN_DATA);
        QTest::newRow("JNX, a payload short of its count") << "jnx" << int(Cmd::DA_GET_SCAN_DATA);
        QTest::newRow("FQT, a count above the payload") << "fqt" << int(Cmd::DA_GET_DBG_DATA);
    }
    void sliceAskedAgainInStep()
    {
        QFETCH(QString, family);
        QFETCH(int, scan_command);
        QVERIFY(plug(family));
        ASDataScan* scan = activeScan();
        QVERIFY(scan);

        _instrument->clearReceivedFrames();
        int spoiled = -1;
        int scans = 0;
        QObject scope;
        // Emitted before the instrument answers the frame.
        connect(_instrument, &FakeInstrument::signalFrameReceived, &scope,
                [&, this](const FakeFrame& frame) {
                    if (frame.command == scan_command && ++scans == 2) {
                        spoiled = _instrument->receivedFrames().size() - 1;
                        spoilNextScanReply(family, frame);
                    }
                });
        int ends = 0;
        connect(scan, &ASDataScan::signalProcessedLastSlice, &scope, [&ends, &spoiled] {
            if (spoiled >= 0)
                ++ends;
        });
        scan->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor([&ends] { return ends >= 2; }, WAIT_MS));
        scan->setIsPaused(true, true);
        QVERIFY(QTest::qWaitFor([] { return CommandQueue::instance()->isEmpty(); }, WAIT_MS));

        const QVector<FakeFrame>& frames = _instrument->receivedFrames();
        QVERIFY(frames.size() > spoiled + 2);
        QCOMPARE(int(frames.at(spoiled + 1).command), int(Cmd::D_GET_DEVICE_TYPE));
        QCOMPARE(int(frames.at(spoiled + 2).command), scan_command);
        QCOMPARE(frames.at(spoiled + 2).payload, frames.at(spoiled).payload);
        QVERIFY(!MDeviceMessage::instance()->isOutOfStep());

        const QString off = pointOff(family);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        QVERIFY(SerialPort::instance()->isOpen());
        QCOMPARE(_dialogs->count(), 0);
    }
};

TESSALY_TEST_CLASS(TestRefusedScanReply)
#include "tst_RefusedScanReply.moc"
