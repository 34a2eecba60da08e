/*
 * Switches the shared configurator between device classes and checks which services are unloaded
 * and loaded, in which order, and which signals surround those steps. A recorder merges the
 * services' protocol steps and the configurator's signals into one list, so a single comparison
 * covers the order between both. The configurator is a singleton and keeps its preset from test to
 * test, so init() returns it to DEFAULT first. The remaining tests compare presets with the
 * services repository, and check the fallback for unknown classes and a repeated init.
 */
#include "ServicesSetup.h"

#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/ASDeviceParams.h"
#include "core/services/abstract/ASSettingsUpgrader.h"
#include "core/services/abstract/ASTraces.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZCore::Abstract::AService;
using ZData::EDeviceClasses;

namespace {

// The order inside these lists matters: calibration, data scan, device params, settings upgrader,
// traces. The expected events are built from them and compared by position.
const QStringList kDefaultTags = {"SNullCalibration", "SNullDataScan", "SNullDeviceParams",
                                  "SDefSettingsUpgrader", "SNullTraces"};
const QStringList kWbqTags = {"SWBQCalibration", "SWBQDataScan", "SWBQDeviceParams",
                              "SWBQSettingsUpgrader", "SWBQTraces"};
const QStringList kKhmTags = {"SKHMCalibration", "SKHMDataScan", "SKHMDeviceParams",
                              "SKHMSettingsUpgrader", "SKHMTraces"};

// The switch has no default branch; a value outside the four steps ends up as "?" and so shows in
// the recorded list instead of being lost.
QString stepName(AService::EStep step)
{
    switch (step) {
    case AService::EStep::LoadResources:
        return "loadResources";
    case AService::EStep::LoadConnections:
        return "loadConnections";
    case AService::EStep::UnloadConnections:
        return "unloadConnections";
    case AService::EStep::UnloadResources:
        return "unloadResources";
    }
    return "?";
}

// Both load steps of one service come before the next service starts:
// SWBQCalibration:loadResources, SWBQCalibration:loadConnections, then SWBQDataScan:loadResources.
QStringList loadSteps(const QStringList& tags)
{
    QStringList steps;
    for (const QString& tag : tags)
        steps << tag + ":loadResources" << tag + ":loadConnections";
    return steps;
}

// Within a service the steps mirror loading, connections before resources, but the services
// themselves go in the same order as for loading, not in reverse.
QStringList unloadSteps(const QStringList& tags)
{
    QStringList steps;
    for (const QString& tag : tags)
        steps << tag + ":unloadConnections" << tag + ":unloadResources";
    return steps;
}

// Records the protocol steps of every service and the configurator's
// signals into one ordered list.
class SwitchRecorder {
public:
    SwitchRecorder()
    {
        // The observer captures this, so the recorder has to stay at its address and must take the
        // observer away before it dies.
        AService::setStepObserver([this](const AService& service, AService::EStep step) {
            events << service.tag() + ":" + stepName(step);
        });
        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        QObject::connect(configurator, &ZCore::AppConfigurator::signalChangingPreset, &_context,
                         [this] { events << "changing"; });
        // The class is recorded as its number, so a fallback shows up: asking for 6 gives
        // "changed(0)".
        QObject::connect(configurator, &ZCore::AppConfigurator::signalChangedPreset, &_context,
                         [this](EDeviceClasses c) { events << QString("changed(%1)").arg(quint32(c)); });
        QObject::connect(configurator, &ZCore::AppConfigurator::signalPostChangedPreset, &_context,
                         [this] { events << "post-changed"; });
    }
    // The observer is not tied to _context, so it is cleared by hand; otherwise the next service
    // step would write into a destroyed list.
    ~SwitchRecorder() { AService::setStepObserver({}); }

    // Declared before _context and therefore destroyed after it: the connections are gone before
    // the list they append to.
    QStringList events;

private:
    QObject _context; // its destruction drops the connections
};

} // namespace

class TestAppConfigurator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }
    // Qt Test runs this before each data row too, so no row inherits the preset of the previous
    // one.
    void init() { ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT); }

    void loadPresetSwitchesServicesInOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The class expected to be active afterwards; it differs from "to" when an unknown class
        // falls back.
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("requested_name");
        QTest::addColumn<bool>("falls_back");
        QTest::addColumn<bool>("already_active");
        QTest::addColumn<QStringList>("expected");

        // A full switch gives 23 events: "changing", ten unload steps, ten load steps, then
        // "changed(2)" and "post-changed". All old services are unloaded before the first new one
        // loads.
        QTest::newRow("DEFAULT to WBQ")
            << 0 << 2 << 2 << "Korvel VNA WBQ" << false << false
            << (QStringList("changing") + unloadSteps(kDefaultTags) + loadSteps(kWbqTags)
                + QStringList{"changed(2)", "post-changed"});
        // With the preset already active no service is touched and "changed" is missing, yet the
        // opening and closing signals still come.
        QTest::newRow("WBQ again")
            << 2 << 2 << 2 << "Korvel VNA WBQ" << false << true << QStringList{"changing", "post-changed"};
        QTest::newRow("WBQ to KHM")
            << 2 << 4 << 4 << "Korvel KHM" << false << false
            << (QStringList("changing") + unloadSteps(kWbqTags) + loadSteps(kKhmTags)
                + QStringList{"changed(4)", "post-changed"});
        // 6 is the first number past the known classes. The log names it by its number, while the
        // steps and the signal are those of DEFAULT.
        QTest::newRow("KHM to unknown acts as DEFAULT")
            << 4 << 6 << 0 << "6" << true << false
            << (QStringList("changing") + unloadSteps(kKhmTags) + loadSteps(kDefaultTags)
                + QStringList{"changed(0)", "post-changed"});
        // The fallback is resolved before the check for an already active preset, so this row
        // expects both log messages.
        QTest::newRow("DEFAULT to unknown changes nothing")
            << 0 << 6 << 0 << "6" << true << true << QStringList{"changing", "post-changed"};
        // MYB has the same services as DEFAULT: they are still reloaded.
        QTest::newRow("DEFAULT to MYB")
            << 0 << 5 << 5 << "Korvel MYB" << false << false
            << (QStringList("changing") + unloadSteps(kDefaultTags) + loadSteps(kDefaultTags)
                + QStringList{"changed(5)", "post-changed"});
    }
    void loadPresetSwitchesServicesInOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, active);
        QFETCH(QString, requested_name);
        QFETCH(bool, falls_back);
        QFETCH(bool, already_active);
        QFETCH(QStringList, expected);

        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        // Brings the configurator to the starting class before the log and the recorder exist, so
        // that this first switch leaves no events in the list.
        configurator->loadPreset(EDeviceClasses(from));
        QCOMPARE(configurator->activeDeviceClass(), EDeviceClasses(from));

        TestSupport::LogCapture log;
        SwitchRecorder recorder;
        configurator->loadPreset(EDeviceClasses(to));

        QCOMPARE(recorder.events, expected);
        QCOMPARE(configurator->activeDeviceClass(), EDeviceClasses(active));
        QCOMPARE(configurator->activePreset(), configurator->preset(EDeviceClasses(active)));
        QVERIFY(log.contains(QtInfoMsg,
                             "AppConfigurator >> loading app config preset for: " + requested_name));
        // Compared with a flag rather than just verified: the warning must also be absent when the
        // class is known.
        QCOMPARE(log.contains(QtWarningMsg,
                              "AppConfigurator >> there's no known app config preset for this device "
                              "class, thus the default one'll be used"),
                 falls_back);
        QCOMPARE(log.contains(QtInfoMsg, "AppConfigurator >> target app config preset's been already "
                                         "loaded, no changes needed"),
                 already_active);
        QVERIFY(!log.contains("Z_ASSERT"));
    }

    void presetFallsBackToDefault()
    {
        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        ZCore::AppConfigPreset* fqt = configurator->preset(EDeviceClasses::VNA_FQ_TEST);
        QVERIFY(fqt);
        // This class mixes its own data scan with null services, and its settings upgrader is
        // SNullSettingsUpgrader, not the SDefSettingsUpgrader that DEFAULT uses.
        QCOMPARE(fqt->dataScan()->tag(), QString("SFQTDataScan"));
        QCOMPARE(fqt->calibration()->tag(), QString("SNullCalibration"));
        QCOMPARE(fqt->settingsUpgrader()->tag(), QString("SNullSettingsUpgrader"));
        QVERIFY(configurator->preset(EDeviceClasses::DEFAULT));
        QCOMPARE(configurator->preset(EDeviceClasses(7)), configurator->preset(EDeviceClasses::DEFAULT));
    }

    void initBuildsPresetsFromRepositoryAndLinksCleanly()
    {
        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        int initialized = 0;
        QObject context;
        connect(configurator, &ZCore::AppConfigurator::signalInitialized, &context, [&] { ++initialized; });

        TestSupport::LogCapture log;
        // The repository is rebuilt first, because the presets are compared below with the
        // services it holds after this call.
        ZCore::ServicesRepo::init();
        QVERIFY(configurator->init());

        QCOMPARE(initialized, 1);
        // Every family service found its siblings.
        QVERIFY2(!log.contains("Z_ASSERT"), qPrintable(log.texts().join('\n')));
        for (quint32 c = 0; c < quint32(EDeviceClasses::_COUNT); ++c) {
            const EDeviceClasses device_class = EDeviceClasses(c);
            const ZCore::AppConfigPreset* preset = configurator->preset(device_class);
            QVERIFY(preset);
            // A non-null preset proves little, since preset() falls back to DEFAULT. Comparing
            // service pointers shows that the preset was built from this class's own entries.
            QCOMPARE(preset->calibration(), ZCore::ServicesRepo::calibration(device_class));
            QCOMPARE(preset->dataScan(), ZCore::ServicesRepo::dataScan(device_class));
            QCOMPARE(preset->deviceParams(), ZCore::ServicesRepo::deviceParams(device_class));
            QCOMPARE(preset->settingsUpgrader(), ZCore::ServicesRepo::settingsUpgrader(device_class));
            QCOMPARE(preset->traces(), ZCore::ServicesRepo::traces(device_class));
        }
        // The active class survives a repeated init.
        QCOMPARE(configurator->activeDeviceClass(), EDeviceClasses::DEFAULT);
    }
};

TESSALY_TEST_CLASS(TestAppConfigurator)
#include "tst_AppConfigurator.moc"
