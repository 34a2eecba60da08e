/*
 * Checks how a preset drives its five services through load and unload, including when one refuses
 * its connections or is null. Fake services write each call into one shared journal, so a single
 * list shows both the steps taken and their order across services. Each test builds a preset over
 * these fakes, runs it, then compares the journal and the captured log with what is expected.
 */
#include "core/configurator/AppConfigPreset.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/ASDeviceParams.h"
#include "core/services/abstract/ASSettingsUpgrader.h"
#include "core/services/abstract/ASTraces.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZCore::Abstract::AService;

namespace {

// Every fake appends "<tag>:<step>" to one shared journal and can refuse
// its connection steps.
struct Journal {
    QStringList steps;
};

// Deriving from the role lets one recording body stand in for each service type the preset's
// constructor takes.
template <typename Role>
class FakeService : public Role {
public:
    FakeService(const QString& tag, Journal& journal)
        : _tag(tag)
        , _journal(journal)
    {
    }
    QString tag() const override { return _tag; }
    bool loadConnections() override { return record("loadConnections", load_ok); }
    bool unloadConnections() override { return record("unloadConnections", unload_ok); }
    void loadResources() override { record("loadResources", true); }
    void unloadResources() override { record("unloadResources", true); }

    bool load_ok = true;
    bool unload_ok = true;

private:
    // The step is written before the result is returned, so a refused step still appears in the
    // journal.
    bool record(const char* step, bool result)
    {
        _journal.steps << _tag + ":" + step;
        return result;
    }
    QString _tag;
    Journal& _journal;
};

class FakeScanRole : public ZData::Abstract::ASDataScan {
public:
    void slotStart() override {}
    void slotStop() override {}
    void slotResetScan() override {}
};

class FakeParamsRole : public ZData::Abstract::ASDeviceParams {
public:
    void clearData() override {}
    ZData::DP::DPResult parse(const QStringRef&, const QVector<QStringRef>&) override { return {}; }
};

class CalibRole : public ZData::Abstract::ASCalibration {};
class UpgraderRole : public ZCore::Abstract::ASSettingsUpgrader {};
class TracesRole : public ZData::Abstract::ASTraces {};

// The journal is declared first because members are built in this order and destroyed in reverse:
// the fakes hold a reference to it and must not outlive it.
struct Services {
    Journal journal;
    FakeService<CalibRole> cb{"cb", journal};
    FakeService<FakeScanRole> ds{"ds", journal};
    FakeService<FakeParamsRole> dp{"dp", journal};
    FakeService<UpgraderRole> su{"su", journal};
    FakeService<TracesRole> tr{"tr", journal};
};

} // namespace

class TestAppConfigPreset : public QObject {
    Q_OBJECT
private slots:
    void failingServiceDoesNotStopTheOthers()
    {
        Services s;
        s.ds.load_ok = false;
        s.ds.unload_ok = false;
        ZCore::AppConfigPreset preset(&s.cb, &s.ds, &s.dp, &s.su, &s.tr);

        TestSupport::LogCapture log;
        preset.load();
        // Resources come before connections for each service, and dp, su and tr still load after
        // ds has refused.
        QCOMPARE(s.journal.steps,
                 (QStringList{"cb:loadResources", "cb:loadConnections", "ds:loadResources", "ds:loadConnections",
                              "dp:loadResources", "dp:loadConnections", "su:loadResources", "su:loadConnections",
                              "tr:loadResources", "tr:loadConnections"}));
        QVERIFY(log.contains(QtWarningMsg, "ds >> failed to load connections"));
        // One match for the expression and one for the assert tag together show that no other
        // service was reported.
        QCOMPARE(log.count("failed expression: _ds->load()"), 1);
        QCOMPARE(log.count("Z_ASSERT"), 1);

        // Both records start empty again, so the checks below see only what unload adds.
        s.journal.steps.clear();
        log.clear();
        preset.unload();
        // Unloading runs in the loading order; the refused data scan keeps
        // its resources.
        QCOMPARE(s.journal.steps,
                 (QStringList{"cb:unloadConnections", "cb:unloadResources", "ds:unloadConnections",
                              "dp:unloadConnections", "dp:unloadResources", "su:unloadConnections",
                              "su:unloadResources", "tr:unloadConnections", "tr:unloadResources"}));
        QVERIFY(log.contains(QtWarningMsg, "ds >> failed to unload connections"));
        QCOMPARE(log.count("failed expression: _ds->unload()"), 1);
        QCOMPARE(log.count("Z_ASSERT"), 1);
    }

    void missingServiceIsReportedAndSkipped()
    {
        Services s;
        // Capture starts before the preset is built because the constructor already reports the
        // null service.
        TestSupport::LogCapture log;
        ZCore::AppConfigPreset preset(&s.cb, nullptr, &s.dp, &s.su, &s.tr);
        QCOMPARE(log.count("failed expression: (_ds) != nullptr"), 1);
        QCOMPARE(preset.dataScan(), nullptr);
        QCOMPARE(preset.calibration(), &s.cb);

        preset.load();
        preset.unload();
        // The count accumulates: one report from the constructor, one from load and one from
        // unload.
        QCOMPARE(log.count("failed expression: (_ds) != nullptr"), 3);
        // tr comes after the missing ds, so its two load and two unload steps show that the null
        // was skipped, not that the run ended there.
        QCOMPARE(s.journal.steps.filter("tr:").size(), 4);
    }
};

TESSALY_TEST_CLASS(TestAppConfigPreset)
#include "tst_AppConfigPreset.moc"
