/*
 * Drives the one shared calibration service through measuring, autosaving, resetting and restoring
 * its settings, and checks what it announces and keeps. No device takes part: a sweep is started
 * with setupCalibration() and ended by calling slotProcessedLastSlice() directly, so each
 * measurement finishes inside the test. The device class preset is loaded once, before the service
 * is fetched, and the default one is put back at the end. Since the service outlives each test,
 * init() brings the application data and the service back before every test and data row.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibStore.h"
#include "support/BandwidthIndexRows.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::SJNXCalibration;

class TestSJNXCalibration : public QObject {
    Q_OBJECT

    SJNXCalibration* _calib = nullptr;

    // Measures one standard: the sweep's end is what the data scan reports
    // at its last slice.
    void measure(quint8 standard)
    {
        // The service may turn the request down, in which case getMeasuredStandard() stays 0 and
        // there is no sweep to end.
        _calib->setupCalibration(standard);
        if (_calib->getMeasuredStandard() != 0)
            _calib->slotProcessedLastSlice();
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        // The preset comes before the service is used: the check on getCalibData() below guards
        // every later test, which all use that pointer without testing it.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
        _calib = SJNXCalibration::instance();
        QVERIFY(_calib->getCalibData());
    }
    void cleanupTestCase()
    {
        // The preset and the device info live in process-wide singletons, so they are put back for
        // whatever runs next in the same process.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        ZData::MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
    }
    void init()
    {
        TestSupport::TestEnvironment::instance().resetAppData();
        _calib->slotSerialPortClosed();
    }

    void onlySingleStandardsAreMeasured_data()
    {
        // The standards are 1, 2 and 4. A value outside their span goes to the nearer end, so 0
        // gives 1 and 9 gives 4, while 3 lies between them, names no single standard and is
        // refused.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("measured");
        QTest::newRow("0 measures open") << 0 << 1;
        QTest::newRow("open") << 1 << 1;
        QTest::newRow("short") << 2 << 2;
        QTest::newRow("3 is refused") << 3 << 0;
        QTest::newRow("load") << 4 << 4;
        QTest::newRow("9 measures load") << 9 << 4;
    }
    void onlySingleStandardsAreMeasured()
    {
        QFETCH(int, asked);
        QFETCH(int, measured);
        // Both spies are attached before the set-up because the start signal is expected by the
        // time setupCalibration() returns.
        QSignalSpy started(_calib, &SJNXCalibration::signalStartedCalibration);
        QSignalSpy finished_type(_calib, &SJNXCalibration::signalFinishedCalibType);
        TestSupport::LogCapture log;
        _calib->setupCalibration(quint8(asked));
        QCOMPARE(int(_calib->getMeasuredStandard()), measured);
        QCOMPARE(int(_calib->getCalibData()->getCalibrationType()), measured);
        if (measured == 0) {
            QCOMPARE(started.count(), 0);
            // The expected text carries the number 3, so another refused row would need its own
            // text here.
            QVERIFY(log.contains(QtWarningMsg, "SJNXCalibration >> refused to setup calibration for type: 3"));
            return;
        }
        QCOMPARE(started.count(), 1);
        _calib->slotProcessedLastSlice();
        QCOMPARE(finished_type.count(), 1);
        QCOMPARE(finished_type.first().first().toInt(), measured);
        // Back at 0 the service is idle again, which is also the value measure() takes as a
        // refusal.
        QCOMPARE(int(_calib->getMeasuredStandard()), 0);
    }

    void autosaveOnlyWhenFull()
    {
        ZData::TDeviceInfo info;
        info.id = QStringLiteral("ABC");
        ZData::MDevice::instance()->setDeviceInfo(info);
        // The device id is set first, because the store's paths contain it: the autosave path
        // checked below has ABC as its folder.
        _calib->getCalibStore()->loadTable();
        QVERIFY(_calib->getCalibStore()->createDeviceDir("ABC"));
        const QString autosave = _calib->getCalibStore()->getAutosaveFilePath();
        QVERIFY(autosave.endsWith("/calibs/VNA_JNX/ABC/autosave.cbinx"));

        measure(1);
        measure(2);
        // Standard 2 is measured twice on purpose. Three sweeps have then run but only two
        // different standards are present, so a plain count of sweeps would write the file too
        // early.
        measure(2);
        QVERIFY(!QFileInfo::exists(autosave));
        measure(4);
        QVERIFY(_calib->getCalibData()->isFull());
        QVERIFY(QFileInfo(autosave).isFile());
        // The exact size pins the file's layout, so a change in what is written, or in how much,
        // shows up here.
        QCOMPARE(QFileInfo(autosave).size(), qint64(30594));
        QCOMPARE(_calib->getCalibStore()->lastUsedCalibFile("ABC"), autosave);

        // Removing a standard takes it back to the factory data.
        _calib->removeCalibration(2);
        QVERIFY(!_calib->getCalibData()->isFull());
        _calib->resetCalibration();
        QCOMPARE(_calib->getCalibData()->getCalibrationType(), quint8(0));
        QCOMPARE(_calib->getCalibStore()->lastUsedCalibFile("ABC"), QString());
    }

    void bandwidthIndexFromTheProfile_data() { TestSupport::bandwidthIndexRows(); }
    void bandwidthIndexFromTheProfile()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(int, warned);
        // A profile to restore from: the class loaded again with the settings
        // manager up.
        QVERIFY(ZCore::MSettings::instance()->init());
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
        QVERIFY(TestSupport::storeBandwidthIndex(stored));
        // An index is set before the spy exists, so the single change counted below can come only
        // from restoreSettings().
        _calib->setBandwidthIdx(7);
        QSignalSpy changed(_calib, &SJNXCalibration::signalChangedBandwidthIdx);
        TestSupport::LogCapture log;
        _calib->restoreSettings();
        QCOMPARE(int(_calib->getBandwidthIdx()), expected);
        QCOMPARE(int(_calib->getCalibData()->getBandwidthIdx()), expected);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(log.count(QStringLiteral("SJNXCalibration >> bandwidth_idx out of range in settings: ") + stored),
                 warned);
    }

    void correctionChangesAreSeen()
    {
        // Nothing is measured in this test, so removing a standard has to move the generation on
        // by itself. Only a difference is asked for, not a step of one.
        const quint64 before = _calib->correctionGeneration();
        _calib->removeCalibration(1);
        QVERIFY(_calib->correctionGeneration() != before);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included in the
// same file, after the class.
TESSALY_TEST_CLASS(TestSJNXCalibration)
#include "tst_SJNXCalibration.moc"
