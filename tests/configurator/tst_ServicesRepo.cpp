/*
 * Checks the repository's lookup from device class to service, one getter for each of the five
 * service kinds. The tests compare the tags found for the six known classes, then the pointers
 * where classes share a service, and finally the null result and logged assertion for a class
 * outside the lists. The services are initialized once for the whole class, and the tests only
 * read from the repository, so they do not depend on each other's order.
 */
#include "ServicesSetup.h"

#include "core/configurator/ServicesRepo.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/ASDeviceParams.h"
#include "core/services/abstract/ASSettingsUpgrader.h"
#include "core/services/abstract/ASTraces.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZCore::ServicesRepo;
using ZData::EDeviceClasses;

class TestServicesRepo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }

    // The tags in a row stand in the order in which the test calls the getters: calibration, data
    // scan, device params, settings upgrader, traces.
    void listsHoldTheServicesOfEachClass_data()
    {
        QTest::addColumn<int>("device_class");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("DEFAULT") << 0
                                 << QStringList{"SNullCalibration", "SNullDataScan", "SNullDeviceParams",
                                                "SDefSettingsUpgrader", "SNullTraces"};
        QTest::newRow("VNA_JNX") << 1
                                 << QStringList{"SJNXCalibration", "SJNXDataScan", "SJNXDeviceParams",
                                                "SJNXSettingsUpgrader", "SJNXTraces"};
        QTest::newRow("VNA_WBQ") << 2
                                 << QStringList{"SWBQCalibration", "SWBQDataScan", "SWBQDeviceParams",
                                                "SWBQSettingsUpgrader", "SWBQTraces"};
        // A mixed row: the data scan is the class's own, the other four are null services. Its
        // upgrader differs from the one in the DEFAULT row.
        QTest::newRow("VNA_FQ_TEST") << 3
                                     << QStringList{"SNullCalibration", "SFQTDataScan", "SNullDeviceParams",
                                                    "SNullSettingsUpgrader", "SNullTraces"};
        QTest::newRow("KHM") << 4
                             << QStringList{"SKHMCalibration", "SKHMDataScan", "SKHMDeviceParams",
                                            "SKHMSettingsUpgrader", "SKHMTraces"};
        // Same tags as DEFAULT, though the class has its own number. Equal tags do not show that
        // the instances are shared; sharedServicesAreOneInstance() compares the pointers.
        QTest::newRow("MYB") << 5
                             << QStringList{"SNullCalibration", "SNullDataScan", "SNullDeviceParams",
                                            "SDefSettingsUpgrader", "SNullTraces"};
    }
    void listsHoldTheServicesOfEachClass()
    {
        QFETCH(int, device_class);
        QFETCH(QStringList, tags);
        const EDeviceClasses c = EDeviceClasses(device_class);
        // The pointers are verified first, so a missing service fails the test here instead of
        // crashing at the tag() calls below.
        QVERIFY(ServicesRepo::calibration(c));
        QVERIFY(ServicesRepo::dataScan(c));
        QVERIFY(ServicesRepo::deviceParams(c));
        QVERIFY(ServicesRepo::settingsUpgrader(c));
        QVERIFY(ServicesRepo::traces(c));
        const QStringList actual{ServicesRepo::calibration(c)->tag(), ServicesRepo::dataScan(c)->tag(),
                                 ServicesRepo::deviceParams(c)->tag(), ServicesRepo::settingsUpgrader(c)->tag(),
                                 ServicesRepo::traces(c)->tag()};
        QCOMPARE(actual, tags);
    }

    // One instance stands in for every class that shares a service.
    void sharedServicesAreOneInstance()
    {
        // QCOMPARE on pointers compares addresses, so a second instance with the same tag would
        // fail.
        QCOMPARE(ServicesRepo::calibration(EDeviceClasses::VNA_FQ_TEST),
                 ServicesRepo::calibration(EDeviceClasses::DEFAULT));
        QCOMPARE(ServicesRepo::traces(EDeviceClasses::MYB), ServicesRepo::traces(EDeviceClasses::DEFAULT));
        QCOMPARE(ServicesRepo::settingsUpgrader(EDeviceClasses::MYB),
                 ServicesRepo::settingsUpgrader(EDeviceClasses::DEFAULT));
    }

    void getterRejectsClassOutsideTheLists_data()
    {
        QTest::addColumn<int>("device_class");
        // The first number past the last class, which is 5, so it tests the exact edge of the
        // range.
        QTest::newRow("_COUNT") << 6;
        // Converted to quint32, -1 becomes a large number, so the single upper bound in the logged
        // expression rejects negative values as well.
        QTest::newRow("no class") << -1;
    }
    void getterRejectsClassOutsideTheLists()
    {
        QFETCH(int, device_class);
        const EDeviceClasses c = EDeviceClasses(device_class);
        TestSupport::LogCapture log;
        QCOMPARE(ServicesRepo::calibration(c), nullptr);
        QCOMPARE(ServicesRepo::dataScan(c), nullptr);
        QCOMPARE(ServicesRepo::deviceParams(c), nullptr);
        QCOMPARE(ServicesRepo::settingsUpgrader(c), nullptr);
        QCOMPARE(ServicesRepo::traces(c), nullptr);
        // One failed assertion for each of the five getters called above. A getter that returned
        // null without checking the range would leave the count at 4.
        QCOMPARE(log.count("failed expression: quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT )"),
                 5);
    }
};

TESSALY_TEST_CLASS(TestServicesRepo)
#include "tst_ServicesRepo.moc"
