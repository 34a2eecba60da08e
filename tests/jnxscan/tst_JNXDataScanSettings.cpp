/*
 * Checks how the scan service takes its settings from the profile, writes them back and guards its
 * setters. Before each test the device is set to its main application and the JNX preset is
 * loaded, which provides the scan range; afterwards the default preset returns and the profile
 * file is deleted. Tests write text into the live settings' scan group, call restoreSettings and
 * read the outcome from the service, a singleton whose state would otherwise pass from one test to
 * the next.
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
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/TestRegistry.h"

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
using ZData::TScanPoint;
using ZData::JNX::EJNXScanPP;
using ZData::JNX::SJNXDataScan;

namespace {

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

QString scanGroup()
{
    return QStringLiteral("Scan");
}

} // namespace

// The helpers let the data rows name a setting by its profile key and the result by a short word,
// so one test body covers all the clamped values.
class TestJNXDataScanSettings : public QObject {
    Q_OBJECT

    double property(const QString& name) const
    {
        // Brings results of different types to a double for a single comparison. Frequencies come
        // out in hertz. An unknown name logs a warning and gives -1, which no row expects, so a
        // misspelt row fails.
        const ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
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
            return ds()->getCWModeValue().hz();
        qWarning() << "unknown property" << name;
        return -1.0;
    }

    static void writeScanKey(const QString& key, const QString& text)
    {
        // Writes into the manager's live settings, not a copy; the service sees the text only at
        // the next restoreSettings. The group is closed again, since a group left open would shift
        // later keys.
        ZSettings* settings = MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(scanGroup());
        settings->setValue(key, text);
        settings->endGroup();
    }

private slots:
    // The reply type is registered and the services are set up before the settings manager is
    // initialised, once for the class.
    void initTestCase()
    {
        ZData::TDeviceReply::registerMetaType();
        TestSupport::ensureServicesInitialized();
        QVERIFY(MSettings::instance()->init());
    }

    // The device information is set before the preset is loaded, and the range is checked last,
    // because the tests use its pointer without checking it again.
    void init()
    {
        ZData::TDeviceInfo info;
        info.state = ZData::EDeviceStates::MAINAPP;
        MDevice::instance()->setDeviceInfo(info);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_JNX);
        QVERIFY(ds()->getScanRange() != nullptr);
    }

    // Queued commands are dropped first, so none is left for a preset that is being replaced.
    // Deleting the profile file keeps values that one test saved from being loaded by the next.
    void cleanup()
    {
        ZData::DM::CommandQueue::instance()->clear();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_JNX);
        QFile::remove(QDir(MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    }

    // Works on a copy and compares whole lists, so a missing, additional or reordered key fails as
    // well as a changed default. The values are compared as the text in the profile.
    void defaultGroup()
    {
        ZSettings copy;
        QVERIFY(MSettings::instance()->copyCurrentTo(copy));
        copy.beginGroup(scanGroup());
        QStringList keys;
        QStringList values;
        for (const auto& entry : copy.snapshot()) {
            keys << QString::fromStdString(entry.first.Scalar());
            values << QString::fromStdString(entry.second.Scalar());
        }
        QCOMPARE(keys, (QStringList{"start_hz", "end_hz", "points_amount", "el_delay_value", "el_delay_enabled",
                                    "cw_mode_value_hz", "time_avg_window_size_NOTE", "time_avg_window_size",
                                    "time_avg_enabled", "ref_resist_value", "ref_resist_enabled"}));
        QCOMPARE(values, (QStringList{"1000000000", "3000000000", "1000", "0", "false", "123000000",
                                      "Amount of scan passes to calculate an average series (1-100)", "1", "false",
                                      "50", "false"}));
    }

    // Values from a profile are clamped at the door; the point count to what
    // the accumulator's passes hold.
    void restoreClampsValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("expected");

        // Rows just outside a limit and far outside it expect the same result. 65536 is 0 when cut
        // to 16 bits and would then end as 2 points; expecting 1000 shows that the limit is
        // applied to the full number.
        QTest::newRow("points above the passes") << "points_amount" << "1001" << "points" << 1000.0;
        QTest::newRow("points far above") << "points_amount" << "65536" << "points" << 1000.0;
        QTest::newRow("one point") << "points_amount" << "1" << "points" << 2.0;
        QTest::newRow("zero points") << "points_amount" << "0" << "points" << 2.0;
        // A value inside the limits has to pass through unchanged, which the clamped rows alone
        // would not show.
        QTest::newRow("points 124") << "points_amount" << "124" << "points" << 124.0;
        QTest::newRow("delay above") << "el_delay_value" << "20000" << "el_delay" << 9999.0;
        QTest::newRow("delay below") << "el_delay_value" << "-20000" << "el_delay" << -9999.0;
        QTest::newRow("resistance below") << "ref_resist_value" << "10" << "ref_resist" << 25.0;
        QTest::newRow("resistance above") << "ref_resist_value" << "150" << "ref_resist" << 100.0;
        QTest::newRow("window 0") << "time_avg_window_size" << "0" << "window" << 1.0;
        QTest::newRow("window 250") << "time_avg_window_size" << "250" << "window" << 100.0;
        QTest::newRow("start") << "start_hz" << "1500000000" << "start" << 1.5e9;
        QTest::newRow("cw value") << "cw_mode_value_hz" << "2400000000" << "cw" << 2.4e9;
    }

    void restoreClampsValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, property);
        QFETCH(double, expected);
        writeScanKey(key, text);
        ds()->restoreSettings();
        // The fetched string has the same name as the helper and hides it, so this-> is needed to
        // call the function.
        QCOMPARE(this->property(property), expected);
    }

    // A whole sweep of the most points the profile allows stays inside the
    // passes, averaged or not.
    void restoredPointsFitTheAccumulator()
    {
        // 5000 points are asked for with averaging over 3 passes, so the clamp and the averaging
        // are in force together.
        writeScanKey("points_amount", "5000");
        writeScanKey("time_avg_enabled", "true");
        writeScanKey("time_avg_window_size", "3");
        ds()->restoreSettings();
        ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
        QCOMPARE(range->getPoints(), 1000u);
        QVERIFY(ds()->isTimeAvgEnabled());
        // Slices hold up to 124 points: eight of them make 992, and the remaining 8 points need a
        // ninth.
        QCOMPARE(range->getSlicesCount(), quint16(9));
        // 36 slices are four whole sweeps, one more than the averaging window, so the slicing also
        // starts over several times. The last slice of a sweep begins at 992 and ends at exactly
        // 1000.
        for (int k = 0; k < 9 * 4; ++k) {
            const QVector<quint64> slice = range->nextSlice();
            QVERIFY(slice.size() <= 124);
            QVERIFY(range->getLastSliceStart() + quint32(slice.size()) <= 1000u);
        }
    }

    void restoreQuietlySettlesTheAveraging()
    {
        // The window size is stored but the key for averaging itself is removed, so the restore
        // has to fall back to off although the service has it switched on.
        writeScanKey("time_avg_window_size", "7");
        ZSettings* settings = MSettings::instance()->settings();
        settings->beginGroup(scanGroup());
        settings->remove("time_avg_enabled");
        settings->endGroup();
        ds()->setTimeAvgEnabled(true);
        // The spy is made after averaging was switched on, so it counts only what the restore
        // emits, which must be nothing.
        QSignalSpy processed(ds(), &SJNXDataScan::signalProcessedScanChannelData);
        ds()->restoreSettings();
        QVERIFY(!ds()->isTimeAvgEnabled());
        QCOMPARE(ds()->getTimeAvgWindowSize(), quint16(7));
        QCOMPARE(processed.count(), 0);
    }

    void saveAndRestore()
    {
        ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
        // The first two calls pass false and the last passes true, so the range is announced once,
        // when start, stop and points are all set.
        range->setStart(ZCore::TFrequency(2e9), false);
        range->setStop(ZCore::TFrequency(5e9), false);
        range->setPoints(201, true);
        ds()->setElDelayValue(-120);
        ds()->setElDelayApplied(true);
        ds()->setRefResistValue(75);
        ds()->setRefResistApplied(true);
        ds()->setTimeAvgWindowSize(7);
        ds()->setTimeAvgEnabled(true);
        ds()->setCWModeValue(ZCore::TFrequency(2.45e9));
        ds()->saveSettings();

        // The point count and the three switches are changed after saving, so their old values can
        // only return through the restore. The remaining settings still hold what was saved and
        // must come through it unaltered.
        range->setPoints(1000, true);
        ds()->setElDelayApplied(false);
        ds()->setRefResistApplied(false);
        ds()->setTimeAvgEnabled(false);
        ds()->restoreSettings();
        QCOMPARE(range->getStart().hz(), 2e9);
        QCOMPARE(range->getStop().hz(), 5e9);
        QCOMPARE(range->getPoints(), 201u);
        QCOMPARE(ds()->getElDelayValue(), -120);
        QVERIFY(ds()->isElDelayApplied());
        QCOMPARE(ds()->getRefResistValue(), quint16(75));
        QVERIFY(ds()->isRefResistApplied());
        // The impedance is 75 only because the resistance is both restored and applied; the value
        // alone would leave it at 50.
        QCOMPARE(ds()->getRefImpedance(), 75.0f);
        QCOMPARE(ds()->getTimeAvgWindowSize(), quint16(7));
        QVERIFY(ds()->isTimeAvgEnabled());
        QCOMPARE(ds()->getCWModeValue().hz(), 2.45e9);
    }

    void settersClampAndSignal()
    {
        // The spies are made before the first setter, so the totals further down cover each call
        // from here on.
        QSignalSpy pp(ds(), &SJNXDataScan::signalChangedPostProcess);
        QSignalSpy processed(ds(), &SJNXDataScan::signalProcessedScanChannelData);
        QSignalSpy delay(ds(), &SJNXDataScan::signalChangedElDelayValue);
        QSignalSpy resist(ds(), &SJNXDataScan::signalChangedRefResistValue);
        ds()->setElDelayValue(20000);
        QCOMPARE(ds()->getElDelayValue(), 9999);
        ds()->setRefResistValue(10);
        QCOMPARE(ds()->getRefResistValue(), quint16(25));
        // The resistance is already clamped to 25, but while it is not applied the impedance in
        // use stays 50.
        QCOMPARE(ds()->getRefImpedance(), 50.0f);
        // The same state again still rebuilds and signals.
        ds()->setRefResistApplied(false);
        QCOMPARE(pp.count(), 1);
        QCOMPARE(pp.at(0).at(0).value<EJNXScanPP>(), EJNXScanPP::REF_RESIST);
        QCOMPARE(delay.count(), 1);
        QCOMPARE(resist.count(), 1);
        // Three setter calls, delay, resistance and the applied switch, give one processed signal
        // each. Only the switch counts as a change of post-processing, so that spy has one entry.
        QCOMPARE(processed.count(), 3);
        QVERIFY(ds()->isRangeDataReady());
        // Switching it on puts the clamped value to use: 25, not the 10 that was asked for.
        ds()->setRefResistApplied(true);
        QCOMPARE(ds()->getRefImpedance(), 25.0f);
    }
};

TESSALY_TEST_CLASS(TestJNXDataScanSettings)
#include "tst_JNXDataScanSettings.moc"
