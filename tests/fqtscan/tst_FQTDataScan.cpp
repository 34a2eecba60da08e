#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "core/services/fqtest/ds/FQTRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFqtLevels.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::FQT::EFQTScanChannels;
using ZData::FQT::SFQTDataScan;
using ZData::FQT::TFQTScanPoint;
using ZData::FQT::DS::FQTRangeSliced;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFqtLevels;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

SFQTDataScan* ds()
{
    return SFQTDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

bool isIdle()
{
    return ds()->isPaused() && CommandQueue::instance()->isEmpty();
}

} // namespace

// The FQT sweep against a fake instrument that answers DA_GET_DBG_DATA.
// No device type maps to the FQT class: a sensor instrument is connected
// and the FQT preset loaded by hand, as the application would once one did.
class TestFQTDataScan : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    FakeFqtLevels* _levels = nullptr;

    bool plugAndLoad()
    {
        _instrument = new FakeInstrument(FakeDeviceModel::myb(), this);
        _levels = new FakeFqtLevels(this);
        _levels->install(_instrument);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        if (!finished.wait(WAIT_MS))
            return false;
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_FQ_TEST);
        return QTest::qWaitFor(
            [] { return ds()->getRangeSliced() != nullptr && CommandQueue::instance()->isEmpty(); }, WAIT_MS);
    }

    // Pauses the scan once this many slices have been stored.
    void pauseAfterSlices(int slices)
    {
        auto count = std::make_shared<int>(0);
        connect(ds(), &SFQTDataScan::signalParsedScanData, _levels, [count, slices] {
            if (++*count == slices)
                ds()->setIsPaused(true, true);
        });
    }

    // Starts the sweep as the end of a device start-up does and waits until
    // the scan paused itself and the queue ran dry.
    bool sweepUntilIdle()
    {
        ds()->slotPostDeviceStartup();
        return QTest::qWaitFor(isIdle, WAIT_MS);
    }

    static void setScanValue(const QString& key, int value)
    {
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Scan"));
        settings->setValue(key, value);
        settings->endGroup();
    }

    static QVector<quint64> pointFrequencies(int first, int count)
    {
        const double step = (8.8e9 - 1e6) / 999.0;
        QVector<quint64> out;
        for (int k = first; k < first + count; ++k)
            out.append(quint64(1e6 + k * step));
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(TestSupport::initLinkManagers()); }

    void cleanup()
    {
        link()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_FQ_TEST);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        delete _pty;
        delete _levels;
        delete _instrument;
        _pty = nullptr;
        _levels = nullptr;
        _instrument = nullptr;
    }

    // A fresh profile asks for 40 points per request from 1 MHz on and
    // fills all three channels from the reply.
    void firstSliceFillsTheChannels()
    {
        QVERIFY(plugAndLoad());
        QCOMPARE(FQTRangeSliced::getPointsPerRequest(), quint16(40));
        QSignalSpy parsed(ds(), &SFQTDataScan::signalParsedScanData);
        pauseAfterSlices(1);
        QVERIFY(sweepUntilIdle());
        QCOMPARE(parsed.count(), 1);

        QCOMPARE(_levels->requests().size(), 1);
        const FakeFqtLevels::Request& request = _levels->requests().first();
        QCOMPARE(request.argument, quint16(40));
        QCOMPARE(request.frequencies.size(), 40);
        QCOMPARE(request.frequencies.first(), quint64(1000000));
        QCOMPARE(request.frequencies, pointFrequencies(0, 40));

        QVERIFY(ds()->isRangeDataReady());
        const EFQTScanChannels channels[] = {EFQTScanChannels::Reflected, EFQTScanChannels::Incident,
                                             EFQTScanChannels::Transmitted};
        for (const EFQTScanChannels channel : channels) {
            QCOMPARE(ds()->getChannelLength(channel), 40u);
            QVector<TFQTScanPoint> points;
            ds()->copyChannelPoints(channel, 0, 40, points);
            QCOMPARE(points.size(), 40);
            for (int k = 0; k < points.size(); ++k) {
                const double hz = double(request.frequencies.at(k));
                const double want = channel == EFQTScanChannels::Reflected ? FakeFqtLevels::reflected(hz)
                    : channel == EFQTScanChannels::Incident                ? FakeFqtLevels::incident(hz)
                                                                           : FakeFqtLevels::transmitted(hz);
                QCOMPARE(points.at(k).frequency, request.frequencies.at(k));
                QCOMPARE(points.at(k).level, float(want));
            }
        }
        // A channel number past the last reads the last.
        QVector<TFQTScanPoint> beyond, transmitted;
        ds()->copyChannelPoints(EFQTScanChannels(7), 0, 100, beyond);
        ds()->copyChannelPoints(EFQTScanChannels::Transmitted, 0, 100, transmitted);
        QCOMPARE(beyond.size(), 40);
        QCOMPARE(beyond.last().level, transmitted.last().level);
    }

    // A reply that cannot be paired with its slice is dropped and the same
    // slice asked for again; one with a point too many keeps the slice's.
    // Either is the instrument's doing, not a fault of the program: no soft
    // assertion.
    void replyChecks_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("refused");

        QTest::newRow("sound reply") << int(FakeFqtLevels::Fault::None) << false;
        QTest::newRow("argument above the payload") << int(FakeFqtLevels::Fault::CountAbovePayload) << true;
        QTest::newRow("payload of no whole points") << int(FakeFqtLevels::Fault::TornPayload) << true;
        QTest::newRow("a point beyond the slice") << int(FakeFqtLevels::Fault::ExtraPoint) << false;
    }

    void replyChecks()
    {
        QFETCH(int, fault);
        QFETCH(bool, refused);
        QVERIFY(plugAndLoad());
        TestSupport::LogCapture log;
        _levels->armFault(FakeFqtLevels::Fault(fault));
        pauseAfterSlices(1);
        QVERIFY(sweepUntilIdle());

        const QVector<FakeFqtLevels::Request>& requests = _levels->requests();
        QCOMPARE(requests.size(), refused ? 2 : 1);
        QCOMPARE(requests.last().frequencies, pointFrequencies(0, 40));
        QCOMPARE(log.contains(QtWarningMsg, "dropping scan reply"), refused);
        QVERIFY2(!log.contains(QStringLiteral("Z_ASSERT")), qPrintable(log.texts(QtWarningMsg).join('\n')));
        // What is stored is the slice's, from the reply that was kept.
        QCOMPARE(ds()->getChannelLength(EFQTScanChannels::Incident), 40u);
        QVector<TFQTScanPoint> points;
        ds()->copyChannelPoints(EFQTScanChannels::Reflected, 0, 100, points);
        QCOMPARE(points.last().frequency, pointFrequencies(39, 1).first());
        QCOMPARE(points.last().level, float(FakeFqtLevels::reflected(double(points.last().frequency))));
    }

    // A stored 0 would keep the sweep on its first point for ever; the 1
    // taken instead is told.
    void zeroPointsPerRequestSweepsByOne()
    {
        QVERIFY(plugAndLoad());
        setScanValue(QStringLiteral("points_per_request"), 0);
        {
            TestSupport::LogCapture log;
            ds()->restoreSettings();
            QCOMPARE(log.count(QStringLiteral("points_per_request 0 in the profile cannot be swept, 1 taken")), 1);
        }
        pauseAfterSlices(3);
        QVERIFY(sweepUntilIdle());
        const QVector<FakeFqtLevels::Request>& requests = _levels->requests();
        QCOMPARE(requests.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(requests.at(k).argument, quint16(1));
            QCOMPARE(requests.at(k).frequencies, pointFrequencies(k, 1));
        }
        QCOMPARE(ds()->getChannelLength(EFQTScanChannels::Reflected), 3u);
    }

    // Paused while a request is out: its reply is dropped, and the resumed
    // sweep asks for the same frequencies again.
    void pauseWhileOutRepeatsTheSlice()
    {
        QVERIFY(plugAndLoad());
        connect(_levels, &FakeFqtLevels::signalServed, this, [](int n) {
            if (n == 1)
                ds()->setIsPaused(true, true);
        });
        TestSupport::LogCapture log;
        QSignalSpy parsed(ds(), &SFQTDataScan::signalParsedScanData);
        QVERIFY(sweepUntilIdle());
        QVERIFY(QTest::qWaitFor([&log] { return log.contains(QtWarningMsg, ">> dropping scan request"); }, WAIT_MS));
        QCOMPARE(parsed.count(), 0);
        QCOMPARE(ds()->getChannelLength(EFQTScanChannels::Reflected), 0u);

        pauseAfterSlices(1);
        ds()->setIsPaused(false, true);
        QVERIFY(parsed.wait(WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<FakeFqtLevels::Request>& requests = _levels->requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).frequencies, requests.at(0).frequencies);
    }

    // A rewind and a resume while a slice is out and unanswered: nothing is
    // queued before its late reply, which is dropped; the sweep then starts
    // over at its first point.
    void sliceOutHoldsTheNextRequestAcrossARewind()
    {
        QVERIFY(plugAndLoad());
        QSignalSpy parsed(ds(), &SFQTDataScan::signalParsedScanData);
        _instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_DBG_DATA);
        ds()->slotPostDeviceStartup();
        QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        QSignalSpy pushed(CommandQueue::instance(), &CommandQueue::signalPushedNewCommand);
        ds()->slotRewind();
        ds()->setIsPaused(false, true);
        QCOMPARE(pushed.count(), 0);

        pauseAfterSlices(1);
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(parsed.wait(WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<FakeFqtLevels::Request>& requests = _levels->requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).frequencies, pointFrequencies(0, 40));
        QVector<TFQTScanPoint> points;
        ds()->copyChannelPoints(EFQTScanChannels::Reflected, 0, 100, points);
        QCOMPARE(points.size(), 40);
        for (const TFQTScanPoint& p : qAsConst(points))
            QCOMPARE(p.level, float(FakeFqtLevels::reflected(double(p.frequency))));
    }

    // The range changed while a slice is out (as by a restored profile): the
    // late reply belongs to the old range and is dropped; the new range is
    // swept from its first point.
    void rangeChangedWhileASliceIsOutDropsItsReply()
    {
        QVERIFY(plugAndLoad());
        connect(_levels, &FakeFqtLevels::signalServed, this, [this](int n) {
            if (n == 1)
                _instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_DBG_DATA);
        });
        QSignalSpy parsed(ds(), &SFQTDataScan::signalParsedScanData);
        ds()->slotPostDeviceStartup();
        QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        QCOMPARE(parsed.count(), 1);
        ds()->getRangeSliced()->setPoints(500, true);
        pauseAfterSlices(1);
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor([&parsed] { return parsed.count() == 2; }, WAIT_MS));
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));

        const QVector<FakeFqtLevels::Request>& requests = _levels->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(2).frequencies, ds()->getRangeSliced()->getLastSlice());
        QCOMPARE(requests.at(2).frequencies.first(), quint64(1000000));
        QVector<TFQTScanPoint> points;
        ds()->copyChannelPoints(EFQTScanChannels::Reflected, 0, 100, points);
        QCOMPARE(points.size(), 40);
        for (int k = 0; k < points.size(); ++k) {
            QCOMPARE(points.at(k).frequency, requests.at(2).frequencies.at(k));
            QCOMPARE(points.at(k).level, float(FakeFqtLevels::reflected(double(points.at(k).frequency))));
        }
    }

    // A closed link empties the channels and starts the next sweep at 0.
    void closedLinkRewinds()
    {
        QVERIFY(plugAndLoad());
        pauseAfterSlices(2);
        QVERIFY(sweepUntilIdle());
        QCOMPARE(ds()->getChannelLength(EFQTScanChannels::Incident), 80u);
        link()->close(true);
        QVERIFY(QTest::qWaitFor([] { return ds()->getChannelLength(EFQTScanChannels::Incident) == 0; }, WAIT_MS));
        QVERIFY(!ds()->isRangeDataReady());
        QCOMPARE(ds()->getRangeSliced()->nextSlice().first(), quint64(1000000));
    }

    // Missing keys read their fallbacks; a fresh profile holds the defaults.
    void settingsFallbacks()
    {
        QVERIFY(plugAndLoad());
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Scan"));
        QCOMPARE(settings->value<int>(QStringLiteral("points_per_request"), -1), 40);
        QCOMPARE(settings->value<int>(QStringLiteral("points_amount"), -1), 1000);
        settings->remove(QStringLiteral("points_per_request"));
        settings->setValue(QStringLiteral("start_hz"), 2500000.5);
        settings->setValue(QStringLiteral("end_hz"), 3000000000.0);
        settings->endGroup();
        ds()->restoreSettings();
        QCOMPARE(FQTRangeSliced::getPointsPerRequest(), quint16(10));
        QCOMPARE(ds()->getRangeSliced()->getStart().hz(), 1e6);
        QCOMPARE(ds()->getRangeSliced()->getStop().hz(), 3e9);
    }
};

TESSALY_TEST_CLASS(TestFQTDataScan)
#include "tst_FQTDataScan.moc"
