/*
 * Checks how the WBQ data scan saves and restores its settings, how its setters limit values and
 * signal them, and how it treats replies and requests that do not fit its state. Settings travel
 * through the shared MSettings object: a test writes a key or lets the service save, then restores
 * and reads the getters. The scan, the queue and the device are singletons, so init loads the WBQ
 * preset before each test or data row, and cleanup empties the queue, leaves the preset and
 * removes the profile file. Tests that start the scan pause it again themselves.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "WbqScanServices.h"
#include "support/TestTiming.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using ZCore::AppConfigurator;
using ZCore::MSettings;
using ZCore::ZSettings;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::EWBQScanPP;
using ZData::WBQ::SWBQDataScan;


namespace {

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

QString scanGroup()
{
    return QStringLiteral("Scan");
}

// A scan reply for n points of one channel.
ZData::TDeviceReply scanReply(int n)
{
    // One channel takes two floats a point after the count and a zero, so 3 points give 8 floats,
    // or 32 bytes. Byte order and precision are set before the first value because QDataStream's
    // defaults are big-endian and double.
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(ZData::EDeviceCommands::DA_GET_SCAN_DATA), 100, 1, 0, 0, 0);
    QDataStream stream(&reply.data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << float(n) << 0.0f;
    for (int k = 0; k < n; ++k)
        stream << 0.5f << -0.25f;
    return reply;
}

} // namespace

class TestWBQDataScanSettings : public QObject {
    Q_OBJECT

    double property(const QString& name) const
    {
        // Turns the property column of the data table into a getter call. All values come back as
        // double, which holds these whole numbers exactly, so one expected column serves every
        // row. An unknown name gives -1, which no row expects, so the row fails.
        const ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        if (name == "points")
            return range->getPoints();
        if (name == "start")
            return range->getStart().hz();
        if (name == "el_delay")
            return ds()->getElDelayValue();
        if (name == "ref_resist")
            return ds()->getRefResistValue();
        if (name == "window")
            return ds()->getTimeAvgWindowSize();
        if (name == "cw")
            return ds()->getCWModeValue()->hz();
        qWarning() << "unknown property" << name;
        return -1.0;
    }

    static void writeScanKey(const QString& key, const QString& text)
    {
        // The value is written as text so that rows can store what is no valid number. The group
        // is closed again because the settings object is shared with the service.
        ZSettings* settings = MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(scanGroup());
        settings->setValue(key, text);
        settings->endGroup();
    }

private slots:
    void initTestCase() { QVERIFY(TestSupport::initWbqScanServices()); }

    void init() { QVERIFY(TestSupport::activateWbqAsAfterStartup()); }

    void cleanup()
    {
        ZData::DM::CommandQueue::instance()->clear();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_WBQ);
        QFile::remove(QDir(MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    }

    void defaultGroup()
    {
        // Works on a copy, so the group opened for reading does not affect the settings the
        // service uses.
        ZSettings copy;
        QVERIFY(MSettings::instance()->copyCurrentTo(copy));
        copy.beginGroup(scanGroup());
        QStringList keys;
        QStringList values;
        for (const auto& entry : copy.snapshot()) {
            keys << QString::fromStdString(entry.first.Scalar());
            values << QString::fromStdString(entry.second.Scalar());
        }
        // Both lists are compared in order, so moving a key within the group fails the test as
        // well as renaming one. The frequencies must be written as whole hertz, without an
        // exponent, and the NOTE entry is a text stored just before the value it explains.
        QCOMPARE(keys, (QStringList{"start_hz", "end_hz", "points_amount", "el_delay_value", "el_delay_enabled",
                                    "cw_mode_value_hz", "time_avg_window_size_NOTE", "time_avg_window_size",
                                    "time_avg_enabled", "ref_resist_value", "ref_resist_enabled"}));
        QCOMPARE(values, (QStringList{"1000000000", "3000000000", "1000", "0", "false", "123000000",
                                      "Amount of scan passes to calculate an average series (1-100)", "1", "false",
                                      "50", "false"}));
    }

    void defaultsNeedADeviceInItsApplication()
    {
        // With an empty device info the device no longer counts as being in its main application.
        // The group that came with the preset is removed first, so finding it afterwards would
        // mean that generateDefaultSettings had written it.
        MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        ZSettings* settings = MSettings::instance()->settings();
        QVERIFY(settings->remove(scanGroup()));
        ds()->generateDefaultSettings();
        QVERIFY(!settings->contains(scanGroup()));
    }

    // Values from a profile are clamped at the door, each with one warning
    // (the profile's own when the text is no such number).
    void restoreClampsValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("warned");

        QTest::newRow("points above the sweep arrays") << "points_amount" << "50000" << "points" << 1000.0 << 1;
        // 4294967297 is 2^32 + 1. Cut to 32 bits it would read as 1 and end at the lower bound 2,
        // as in the "one point" row; expecting 1000 makes sure that the whole number is judged.
        QTest::newRow("points past 32 bits") << "points_amount" << "4294967297" << "points" << 1000.0 << 1;
        // A negative amount ends at 1000, not at the lower bound 2.
        QTest::newRow("negative points") << "points_amount" << "-5" << "points" << 1000.0 << 1;
        QTest::newRow("one point") << "points_amount" << "1" << "points" << 2.0 << 1;
        QTest::newRow("points not a number") << "points_amount" << "abc" << "points" << 1000.0 << 1;
        QTest::newRow("points 500") << "points_amount" << "500" << "points" << 500.0 << 0;
        QTest::newRow("delay above") << "el_delay_value" << "12000" << "el_delay" << 9999.0 << 1;
        QTest::newRow("delay below") << "el_delay_value" << "-20000" << "el_delay" << -9999.0 << 1;
        QTest::newRow("resistance below") << "ref_resist_value" << "10" << "ref_resist" << 25.0 << 1;
        QTest::newRow("resistance above") << "ref_resist_value" << "300" << "ref_resist" << 100.0 << 1;
        QTest::newRow("resistance 65535") << "ref_resist_value" << "65535" << "ref_resist" << 100.0 << 1;
        QTest::newRow("window 0") << "time_avg_window_size" << "0" << "window" << 1.0 << 1;
        QTest::newRow("window 250") << "time_avg_window_size" << "250" << "window" << 100.0 << 1;
        QTest::newRow("window 65535") << "time_avg_window_size" << "65535" << "window" << 100.0 << 1;
        QTest::newRow("start whole hertz") << "start_hz" << "1500000000" << "start" << 1.5e9 << 0;
        // A frequency with a fraction is not rounded: the start falls back to its default of 1
        // GHz, with a warning, just as "abc" gives the default number of points.
        QTest::newRow("start with a fraction") << "start_hz" << "1500000000.5" << "start" << 1e9 << 1;
        QTest::newRow("cw value") << "cw_mode_value_hz" << "2400000000" << "cw" << 2.4e9 << 0;
    }
    void restoreClampsValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, property);
        QFETCH(double, expected);
        QFETCH(int, warned);

        writeScanKey(key, text);
        // The capture begins after the key is written, so only what is logged from the restore on
        // can be counted.
        TestSupport::LogCapture log;
        ds()->restoreSettings();
        // The local variable property hides the method of the same name, hence the this.
        QCOMPARE(this->property(property), expected);
        // The restore's own lines of the channel are not about the profile.
        QStringList told;
        for (const QString& text : log.texts(QtWarningMsg)) {
            if (text.contains(QLatin1String("in the profile")) || text.contains(QLatin1String("ZSettings >> key")))
                told << text;
        }
        QVERIFY2(told.size() == warned, qPrintable(told.join('\n')));
    }

    // The restore puts the scan on S11 and empties the buffers.
    void restoreSetsS11()
    {
        // The channel is moved off S11 before the spies are made, so that the restore has a change
        // to signal and the count of 1 belongs to the restore alone.
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QSignalSpy channel(ds(), &SWBQDataScan::signalChangedActiveScanChannel);
        QSignalSpy cleared(ds(), &SWBQDataScan::signalClearedBuffersData);
        ds()->restoreSettings();
        QCOMPARE(ds()->getActiveScanChannel(), quint16(1));
        QCOMPARE(channel.count(), 1);
        QVERIFY(cleared.count() >= 1);
    }

    void saveAndRestore()
    {
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        range->setStart(ZCore::TFrequency(2e9), false);
        range->setStop(ZCore::TFrequency(5e9), false);
        range->setPoints(201, true);
        ds()->setElDelayValue(-120);
        ds()->setElDelayApplied(true);
        ds()->setRefResistValue(75);
        ds()->setRefResistApplied(true);
        ds()->setTimeAvgWindowSize(7);
        ds()->setTimeAvgEnabled(true);
        ds()->setCWModeValue(2.45e9);
        ds()->saveSettings();

        // Points, delay, resistance, averaging and CW value are moved off what was saved, so that
        // finding the saved values again shows that the restore brought them back from the
        // settings.
        range->setPoints(1000, true);
        ds()->setElDelayValue(0);
        ds()->setElDelayApplied(false);
        ds()->setRefResistValue(50);
        ds()->setRefResistApplied(false);
        ds()->setTimeAvgWindowSize(1);
        ds()->setTimeAvgEnabled(false);
        ds()->setCWModeValue(1e6);

        ds()->restoreSettings();
        QCOMPARE(range->getStart().hz(), 2e9);
        QCOMPARE(range->getStop().hz(), 5e9);
        QCOMPARE(range->getPoints(), 201u);
        QCOMPARE(ds()->getElDelayValue(), -120);
        QVERIFY(ds()->isElDelayApplied());
        QCOMPARE(ds()->getRefResistValue(), quint16(75));
        QVERIFY(ds()->isRefResistApplied());
        QCOMPARE(ds()->getRefImpedance(), 75.0f);
        QCOMPARE(ds()->getTimeAvgWindowSize(), quint16(7));
        QVERIFY(ds()->isTimeAvgEnabled());
        QCOMPARE(ds()->getCWModeValue()->hz(), 2.45e9);
    }

    void valueSetters()
    {
        QSignalSpy delay(ds(), &SWBQDataScan::signalChangedElDelayValue);
        QSignalSpy resist(ds(), &SWBQDataScan::signalChangedRefResistValue);
        QSignalSpy processed(ds(), &SWBQDataScan::signalProcessedScanChannelData);
        QSignalSpy post_process(ds(), &SWBQDataScan::signalChangedPostProcess);

        // The limits themselves are allowed: 10000 becomes 9999, while -9999 stays as it is. The
        // resistance is held to 25..100, so 10 becomes 25 and 101 becomes 100.
        ds()->setElDelayValue(10000);
        QCOMPARE(ds()->getElDelayValue(), 9999);
        ds()->setElDelayValue(-9999);
        QCOMPARE(ds()->getElDelayValue(), -9999);
        ds()->setRefResistValue(10);
        QCOMPARE(ds()->getRefResistValue(), quint16(25));
        ds()->setRefResistValue(101);
        QCOMPARE(ds()->getRefResistValue(), quint16(100));
        QCOMPARE(delay.count(), 2);
        QCOMPARE(resist.count(), 2);
        // Two delay and two resistance calls give four runs of the processing: a new value takes
        // effect on the points at once, without waiting for the next reply.
        QCOMPARE(processed.count(), 4);
        QVERIFY(ds()->isRangeDataReady());

        // A switch rebuilds the pipelines but does not reprocess.
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, true);
        QCOMPARE(post_process.count(), 1);
        QCOMPARE(post_process.first().at(0).value<EWBQScanPP>(), EWBQScanPP::EL_DELAY);
        QVERIFY(ds()->isElDelayApplied());
        QCOMPARE(processed.count(), 4);
        // The step is switched off again because the service lives on into the next test.
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, false);
    }

    void activeChannelIsClamped()
    {
        QSignalSpy changed(ds(), &SWBQDataScan::signalChangedActiveScanChannel);
        // 5 lies beyond the last channel and is brought down to 2, which is S21. Asking for S21
        // next is therefore no change: it gives a warning and no second signal.
        ds()->setActiveScanChannel(EWBQScanChannels(5));
        QCOMPARE(ds()->getActiveScanChannel(), quint16(2));
        QCOMPARE(changed.count(), 1);
        // The capture starts only now, because the first call may log the info line that must be
        // absent for the second.
        TestSupport::LogCapture log;
        ds()->setActiveScanChannel(EWBQScanChannels::S21);
        QCOMPARE(changed.count(), 1);
        QVERIFY(log.contains(QtWarningMsg, "SWBQDataScan >> trying to set active channel: S21"));
        QVERIFY(!log.contains(QtInfoMsg, ">> set active channel"));
    }

    // The device's scan range clamps the CW frequency when it arrives.
    void scanRangeClampsCWValue_data()
    {
        QTest::addColumn<double>("cw");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside") << 123e6 << 123e6;
        QTest::newRow("below") << 1e6 << 3e6;
        QTest::newRow("above") << 7e9 << 6e9;
    }
    void scanRangeClampsCWValue()
    {
        QFETCH(double, cw);
        QFETCH(double, expected);
        // The value is set before the range is known, so that the clamping seen below comes from
        // the arriving option: 1 MHz is raised to 3 MHz and 7 GHz lowered to 6 GHz.
        ds()->setCWModeValue(cw);
        QSignalSpy processed(ds(), &SWBQDataScan::signalProcessedScanRange);
        // splitRef returns references into this string, so it needs a name and has to live until
        // the options are parsed.
        const QString options = QStringLiteral("SR=3000000,6000000000");
        MDevice::instance()->parseDeviceOptions(options.splitRef(';'));
        QCOMPARE(processed.count(), 1);
        QCOMPARE(ds()->getCWModeValue()->hz(), expected);
        // Both start at 0, so the values compared below must have been filled in by
        // getFrequencyLimits.
        ZCore::TFrequency lo(0.0);
        ZCore::TFrequency hi(0.0);
        ds()->getRangeSliced()->getFrequencyLimits(lo, hi);
        QCOMPARE(lo.hz(), 3e6);
        QCOMPARE(hi.hz(), 6e9);
    }

    // Nothing to store the points in: the reply is dropped, nothing asked.
    void replyWithoutChannelIsDropped()
    {
        // Leaving the WBQ preset takes the active channel away, while the service itself stays and
        // can still be handed a reply.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QCOMPARE(ds()->getActiveScanChannel(), SWBQDataScan::NO_CHANNEL);
        TestSupport::LogCapture log;
        ds()->slotProcessDeviceReply(nullptr, scanReply(3));
        QVERIFY(log.contains(QtWarningMsg, "SWBQDataScan >> dropping scan reply: no active scan channel"));
        QVERIFY(ZData::DM::CommandQueue::instance()->isEmpty());
        QCOMPARE(ds()->getPointsCount(1), 0u);
    }

    // No request before a device has started (no packet limits yet).
    void noRequestBeforeAStartUp()
    {
        // The limit is a global that other tests use as well. It is put back before the checks,
        // because a failing QVERIFY returns at once and would leave it at 0 for the tests that
        // follow.
        const qint32 saved = ZData::WBQ::pointsPerRequest;
        ZData::WBQ::pointsPerRequest = 0;
        TestSupport::LogCapture log;
        ds()->setIsPaused(false, true);
        ds()->setIsPaused(true, true);
        ZData::WBQ::pointsPerRequest = saved;
        QVERIFY(log.contains(QtWarningMsg, "SWBQDataScan >> no active channel or no device started, skipping enqueue"));
        QVERIFY(ZData::DM::CommandQueue::instance()->isEmpty());
    }

    // A reply that finds no request out, while the queue is empty: the slicer
    // goes back before the new request is built at once, so that request is
    // the dropped slice again and knows its frequencies.
    void droppedReplyWithEmptyQueueAsksForTheSameSlice()
    {
        ZData::WBQ::updateScanPacketLimits(100);
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        // A first request (no link: nothing is written, the flags move).
        ds()->setIsPaused(false, true);
        // For both channels the limits allow 253 points a slice; the S11 request checked below
        // gets 255, so the size tells which channel setting a slice was built for.
        QCOMPARE(range->getLastSlice().size(), 253);
        // The switch leaves that request without a reply it could use.
        ds()->setActiveScanChannel(EWBQScanChannels::S11);
        ZData::DM::CommandQueue::instance()->clear();
        TestSupport::LogCapture log;
        // The queue is empty and the request for both channels is gone, so this reply belongs to
        // nothing that is out. It must be dropped, and the request that follows must not skip the
        // slice whose points were lost.
        ds()->slotProcessDeviceReply(nullptr, scanReply(253));
        QVERIFY(log.contains(QtWarningMsg, "SWBQDataScan >> dropping scan request"));
        // Had the slicer not gone back, the new slice would start further up the sweep. Start 0,
        // 255 points and a first frequency of 1 GHz show the first slice again, built anew for S11
        // alone.
        QCOMPARE(range->getLastSliceStart(), 0u);
        QCOMPARE(range->getLastSlice().size(), 255);
        QCOMPARE(range->getLastSlice().first(), quint64(1000000000));
        // Cleanup does not pause the scan, so it is done here.
        ds()->setIsPaused(true, true);
    }

    // A closing link clears the queue, deleting the element before the
    // reply is handled at the next turn of the event loop.
    void replyOutlivesItsQueueElement()
    {
        auto* element = new ZData::DM::CommandQueueElem(ZData::TCommandHeader(), {}, false);
        QSignalSpy finished(element, &ZData::DM::CommandQueueElem::signalFinishedWork);
        // Emitting runs the directly connected handlers at once, yet the element must not be
        // finished inside this call; the count of 0 shows that the finish waits for the event
        // loop.
        emit MDevice::instance()->signalExternalProcessDeviceReply(element, scanReply(3));
        QCOMPARE(finished.count(), 0);
        delete element;
        // These turns of the event loop run what was queued for the deleted element. There is no
        // value to check: the test passes this part by getting through without the element being
        // used.
        QTest::qWait(0);
        QCoreApplication::processEvents();

        // A live element is finished at a later turn.
        auto* live = new ZData::DM::CommandQueueElem(ZData::TCommandHeader(), {}, false);
        QSignalSpy live_finished(live, &ZData::DM::CommandQueueElem::signalFinishedWork);
        emit MDevice::instance()->signalExternalProcessDeviceReply(live, scanReply(3));
        QCOMPARE(live_finished.count(), 0);
        // Every reply handler of the family queues a finish (the calibration
        // transfer as well); the queue ends the element on the first.
        QTRY_VERIFY_WITH_TIMEOUT(live_finished.count() >= 1, TestSupport::EVENT_WAIT_MS);
        QCOMPARE(live_finished.first().at(0).toBool(), true);
        // A finish still queued from another handler meets a deleted element after this, which is
        // the case of the first half.
        delete live;
    }
};

TESSALY_TEST_CLASS(TestWBQDataScanSettings)
#include "tst_WBQDataScanSettings.moc"
