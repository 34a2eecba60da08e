#include "configurator/ServicesSetup.h"
#include "core/common/TFrequency.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using ZCore::TFrequency;
using ZData::EDeviceClasses;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMRangeSliced;
using ZData::KHM::DS::KHMScanPoint;

namespace {

constexpr double MHZ = 1000000.0;

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

KHMRangeSliced* range(EKHMRangeNo range_no)
{
    return ds()->getRangeSliced(range_no);
}

ZData::TDeviceReply scanReply(int n)
{
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 104, 0, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int k = 0; k < n; ++k)
        stream << float(24 + k);
    for (int k = 0; k < n; ++k)
        stream << float(-70 - k);
    return reply;
}

void setMainApplication(bool main)
{
    ZData::TDeviceInfo info;
    info.state = main ? ZData::EDeviceStates::MAINAPP : ZData::EDeviceStates::UNDEFINED;
    ZData::MDevice::instance()->setDeviceInfo(info);
}

} // namespace

// The KHM data scan driven directly, with no link: requests are built and
// go nowhere.
class TestKHMDataScanServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<EKHMRangeNo>();
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::MSettings::instance()->init());
    }

    void init()
    {
        setMainApplication(false);
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
        QVERIFY(range(EKHMRangeNo::FIRST));
        ds()->slotPostDeviceStartup();
        ds()->setIsPaused(true, true);
        // No options were parsed, so no profile restored: FIRST as the
        // default profile has it.
        range(EKHMRangeNo::FIRST)->setStart(TFrequency(24 * MHZ), true);
        range(EKHMRangeNo::FIRST)->setStop(TFrequency(1000 * MHZ), true);
    }

    void cleanup()
    {
        ds()->setIsPaused(true, false);
        ZData::DM::CommandQueue::instance()->clear();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        setMainApplication(false);
    }

    void accessorsNameTheKhmServices()
    {
        QCOMPARE(ZData::KHM::Services::dataScan(), ds());
        QCOMPARE(ZData::KHM::Services::calibration(), ZData::KHM::SKHMCalibration::instance());
        QCOMPARE(ZData::KHM::Services::deviceParams(), ZData::KHM::SKHMDeviceParams::instance());
        QVERIFY(ZData::KHM::Services::traces());
        QCOMPARE(ds()->tag(), QString("SKHMDataScan"));
    }

    // FIRST's start, stop or point count changing is what a through
    // reference taken by point index cannot survive; a rewind, a selection
    // or another range is not.
    void firstRangeLayoutChange_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("new start") << 0 << 1;
        QTest::newRow("same stop") << 1 << 0;
        QTest::newRow("S21 layout") << 2 << 1;
        QTest::newRow("same layout") << 3 << 0;
        QTest::newRow("rewind") << 4 << 0;
        QTest::newRow("bandwidth") << 5 << 0;
        QTest::newRow("second range") << 6 << 0;
        QTest::newRow("narrower device range") << 7 << 1;
        QTest::newRow("new center") << 8 << 1;
    }
    void firstRangeLayoutChange()
    {
        QFETCH(int, action);
        QFETCH(int, expected);
        KHMRangeSliced* first = range(EKHMRangeNo::FIRST);
        first->setStart(TFrequency(24 * MHZ), true);
        first->setStop(TFrequency(1000 * MHZ), true);
        QSignalSpy changed(ds(), &SKHMDataScan::signalFirstRangeLayoutChanged);
        switch (action) {
        case 0: first->setStart(TFrequency(100 * MHZ), true); break;
        case 1: first->setStop(TFrequency(1000 * MHZ), true); break;
        case 2: first->applyScanLayout(2); break;
        case 3: first->applyScanLayout(0); break;
        case 4: first->rewind(true); break;
        case 5: first->setBWIndex(2); break;
        case 6: range(EKHMRangeNo::SECOND)->setStart(TFrequency(1500 * MHZ), true); break;
        case 7:
            first->setFreqLimits(TFrequency(50 * MHZ), TFrequency(6000 * MHZ));
            first->reapplyRange(true);
            break;
        case 8: first->setCenter(TFrequency(600 * MHZ), true); break;
        }
        QCOMPARE(changed.count(), expected);
    }

    void holderPointsKeepTheLastCurve()
    {
        ds()->setHolderData({QPointF(24.5, -80.25), QPointF(25.5, -81.5)});
        QCOMPARE(ds()->getHolderData().size(), 2);
        QCOMPARE(ds()->getHolderData().at(1).frequency, 25.5f);
        QCOMPARE(ds()->getHolderData().at(1).level, -81.5f);
        ds()->setHolderData({});
        QCOMPARE(ds()->getHolderData().size(), 2);
    }

    // Before the device's options come (a slow link, another instrument
    // connected) the profile's scan group is not restored: a save keeps it
    // as it is. The options bring it in, and a save after that writes what
    // the scan holds.
    void unrestoredScanGroupStaysInTheProfile()
    {
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        const auto storedStart = [settings] {
            settings->beginGroup(QStringLiteral("Scan"));
            settings->beginReadArray(QStringLiteral("ranges"));
            settings->setArrayIndex(0);
            const quint64 start_hz = settings->value<quint64>(QStringLiteral("start_hz"), 0);
            settings->endArray();
            settings->endGroup();
            return start_hz;
        };
        settings->beginGroup(QStringLiteral("Scan"));
        settings->beginWriteArray(QStringLiteral("ranges"));
        settings->setArrayIndex(0);
        settings->setValue(QStringLiteral("start_hz"), quint64(100 * MHZ));
        settings->setValue(QStringLiteral("stop_hz"), quint64(200 * MHZ));
        settings->endArray();
        settings->endGroup();

        ZCore::MSettings::instance()->requestImmediateRestore();
        QCOMPARE(range(EKHMRangeNo::FIRST)->getStart().hz(), 24 * MHZ);
        ZCore::MSettings::instance()->requestImmediateSave();
        QCOMPARE(storedStart(), quint64(100 * MHZ));

        ds()->slotFinishedParsingDeviceParams();
        QCOMPARE(range(EKHMRangeNo::FIRST)->getStart().hz(), 100 * MHZ);
        range(EKHMRangeNo::FIRST)->setStart(TFrequency(150 * MHZ), true);
        ZCore::MSettings::instance()->requestImmediateSave();
        QCOMPARE(storedStart(), quint64(150 * MHZ));

        // The next test starts with no options parsed and no scan group.
        ds()->slotSerialPortClosed();
        settings->remove(QStringLiteral("Scan"));
    }

    // Paused, the rewind is at once: the range becomes current and the
    // iteration is over before requestRewind returns.
    void rewindWhilePaused()
    {
        QSignalSpy finished(ds(), &SKHMDataScan::signalFinishedIteration);
        ds()->requestRewind(EKHMRangeNo::THIRD);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(ds()->getCurrentRange(), EKHMRangeNo::THIRD);
        QCOMPARE(ds()->getNextRange(), EKHMRangeNo::FIRST);
        QVERIFY(ds()->isPaused());
    }

    // Running with a slice out, the rewind waits for its reply; the reply is
    // stored, then the loop pauses and says the iteration is over.
    void rewindWhileASliceIsOut()
    {
        KHMRangeSliced* first = range(EKHMRangeNo::FIRST);
        first->applyScanLayout(2);
        setMainApplication(true);
        ds()->setIsPaused(false, true);
        QCOMPARE(int(first->getLastSliceStart()), 0);
        QSignalSpy finished(ds(), &SKHMDataScan::signalFinishedIteration);
        QSignalSpy parsed(ds(), &SKHMDataScan::signalParsedScanRangeData);
        ds()->requestRewind(EKHMRangeNo::FIRST);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!ds()->isPaused());
        ds()->slotProcessDeviceReply(nullptr, scanReply(100));
        QCOMPARE(parsed.count(), 1);
        QCOMPARE(ds()->getRangeData(EKHMRangeNo::FIRST).size(), 0);
        QCOMPARE(finished.count(), 1);
        QVERIFY(ds()->isPaused());
        // Rewound: the next slice is the first again.
        quint64 start = 0, stop = 0;
        quint16 count = 0;
        first->nextSlice(start, stop, count);
        QCOMPARE(start, 24000000ull);
    }

    // Running with a slice out, a change to S21 (asked on the generator
    // page, or read from a profile loaded meanwhile) waits for the end of
    // the iteration: a save before it writes the mode asked for; the link's
    // end ends the iteration, and the mode is taken then.
    void modeWaitingForTheIterationEndIsSaved()
    {
        setMainApplication(true);
        ds()->setIsPaused(false, true);
        ZData::KHM::DS::KHMScanGenerator* generator = ds()->getScanGenerator();
        QCOMPARE(int(generator->getMode()), 0);
        const auto savedMode = [generator] {
            ZCore::ZSettings saved;
            generator->saveSettings(saved);
            saved.beginGroup(QStringLiteral("generator"));
            return saved.value<int>(QStringLiteral("mode"), -1);
        };
        generator->setMode(2);
        QCOMPARE(int(generator->getMode()), 0);
        QCOMPARE(savedMode(), 2);
        ds()->slotSerialPortClosed();
        QCOMPARE(int(generator->getMode()), 2);
        QCOMPARE(savedMode(), 2);
        // Taken once: a later iteration's end changes nothing.
        generator->setMode(0);
        emit ds()->signalFinishedIteration();
        QCOMPARE(int(generator->getMode()), 0);
    }

    // A reply without a request out (stopped or reset meanwhile) is
    // dropped and its slice handed out again.
    void replyAfterStopIsDropped()
    {
        KHMRangeSliced* first = range(EKHMRangeNo::FIRST);
        first->applyScanLayout(2);
        setMainApplication(true);
        ds()->setIsPaused(false, true);
        // Nothing answers here: the request out is dropped, so that the
        // next one is built at once after the reply.
        ZData::DM::CommandQueue::instance()->clear();
        ds()->slotProcessDeviceReply(nullptr, scanReply(100));
        QCOMPARE(int(first->getLastSliceStart()), 100);
        ds()->setIsPaused(true, true);
        QSignalSpy parsed(ds(), &SKHMDataScan::signalParsedScanRangeData);
        TestSupport::LogCapture log;
        ds()->slotProcessDeviceReply(nullptr, scanReply(100));
        QCOMPARE(parsed.count(), 0);
        QVERIFY(log.contains(QtWarningMsg, "SKHMDataScan >> dropping scan request"));
        QCOMPARE(ds()->getRangeData(EKHMRangeNo::FIRST).size(), 100);
        quint64 start = 0, stop = 0;
        quint16 count = 0;
        first->nextSlice(start, stop, count);
        QCOMPARE(int(first->getLastSliceStart()), 100);
    }

    void rangePointsAreClamped()
    {
        setMainApplication(true);
        ds()->setIsPaused(false, true);
        ds()->slotProcessDeviceReply(nullptr, scanReply(1000));
        ds()->setIsPaused(true, true);
        QVERIFY(ds()->isRangePointIndexValid(EKHMRangeNo::FIRST, 999));
        QVERIFY(!ds()->isRangePointIndexValid(EKHMRangeNo::FIRST, 1000));
        QVERIFY(!ds()->isRangePointIndexValid(EKHMRangeNo::SECOND, 0));
        QCOMPARE(ds()->getRangePoint(EKHMRangeNo::FIRST, 5000).level, -1069.0f);
        QCOMPARE(ds()->getRangePoint(EKHMRangeNo::FIRST, -3).level, -70.0f);
        QCOMPARE(ds()->getRangePoint(EKHMRangeNo::SECOND, 3).level, 0.0f);
        QVector<KHMScanPoint> copy;
        ds()->copyRangeData(EKHMRangeNo::FIRST, copy);
        QCOMPARE(copy.size(), 1000);
        QSignalSpy cleared(ds(), &SKHMDataScan::signalClearedBuffersData);
        ds()->slotClearBuffersData(EKHMRangeNo::FIRST);
        QCOMPARE(cleared.count(), 1);
        QVERIFY(!ds()->hasRangeData(EKHMRangeNo::FIRST));
        QVERIFY(ds()->getRangeData(EKHMRangeNo::FIRST).isEmpty());
    }
};

TESSALY_TEST_CLASS(TestKHMDataScanServices)
#include "tst_KHMDataScanServices.moc"
