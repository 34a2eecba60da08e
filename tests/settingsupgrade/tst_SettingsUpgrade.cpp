/*
 * Checks how saved settings documents are brought up to a newer program version, and that each
 * device class has its upgrade steps only while its preset is loaded. A table row loads a preset,
 * parses a YAML profile, hands it to an upgrader and then compares the return value, the resulting
 * document, the transforms that ran, the warnings and the message box. Documents are compared in a
 * key-sorted text form, and the order of steps is read back from captured debug lines. The
 * configurator is one shared instance, so each test loads the preset it needs and the cleanup puts
 * DEFAULT back. The second test follows a chain through loading and unloading, and the third
 * builds a transform from a failed version.
 */
#include "configurator/ServicesSetup.h"

#include "core/common/AppVersions.h"
#include "core/common/TVersion.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/su/JNXStTransform_2_6_208.h"
#include "core/services/JNX/su/JNXStTransform_2_7_293.h"
#include "core/services/WBQ/su/WBQStTransform_2_6_208.h"
#include "core/services/WBQ/su/WBQStTransform_2_7_293.h"
#include "core/services/abstract/ASSettingsUpgrader.h"
#include "core/services/abstract/su/AStTransform.h"
#include "core/services/abstract/su/DefStTransform_2_6_208.h"
#include "core/services/abstract/su/DefStTransform_2_7_293.h"
#include "core/services/khm/su/KHMStTransform_2_9_82.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <algorithm>

using ZCore::TVersion;
using ZCore::Abstract::ASSettingsUpgrader;
using ZData::EDeviceClasses;

namespace {

// A document as one line with its map keys sorted, so that two documents
// compare equal whatever order their keys were written in.
QString canonical(const YAML::Node& node)
{
    // Recurses through the node, so key order is levelled out at each depth and not just at the
    // top. The result is for comparison only: nothing is quoted or escaped, and it is not meant to
    // be parsed again.
    switch (node.Type()) {
    case YAML::NodeType::Map: {
        QStringList entries;
        for (const auto& entry : node)
            entries << QString::fromStdString(entry.first.Scalar()) + ": " + canonical(entry.second);
        // Sorting acts on whole "key: value" entries after their values were made canonical, so
        // "b: 1, a: 2" and "a: 2, b: 1" both give "{a: 2, b: 1}".
        std::sort(entries.begin(), entries.end());
        return "{" + entries.join(", ") + "}";
    }
    // Items keep their order, because in a sequence the position carries meaning: [2, 6] and [6,
    // 2] must stay different.
    case YAML::NodeType::Sequence: {
        QStringList items;
        for (const auto& item : node)
            items << canonical(item);
        return "[" + items.join(", ") + "]";
    }
    // Only the text counts, not a type or quoting style: a written 50 and a quoted "50" compare
    // equal.
    case YAML::NodeType::Scalar:
        return QString::fromStdString(node.Scalar());
    // Null and undefined nodes both end here, so the comparison does not tell them apart.
    default:
        return "~";
    }
}

// Takes a mutable reference because open groups are ended before the snapshot, so a group the
// upgrade left open cannot influence what is compared.
QString canonical(ZCore::ZSettings& settings)
{
    settings.endAllGroups();
    return canonical(settings.snapshot());
}

// Sends the expected text through the same loader as the profile under test, so both sides undergo
// the same parsing. The "<unparsable>" marker cannot equal a map, whose canonical form starts with
// a brace, so a typing error in an expected document makes the row fail.
QString canonicalText(const QString& yaml)
{
    ZCore::ZSettings settings;
    if (!settings.loadFromRaw(yaml.toStdString()))
        return "<unparsable>";
    return canonical(settings);
}

// The tags of the transforms that ran, from their life-cycle lines.
QStringList ranTransforms(const TestSupport::LogCapture& log)
{
    // Relies on two parts of the log format: the line ends in "::transform.." and the tag is the
    // text before the first space. Lines are taken in the order the log returns them, which is how
    // the tests check the order of the steps.
    QStringList tags;
    for (const QString& text : log.texts(QtDebugMsg)) {
        if (text.endsWith("::transform.."))
            tags << text.section(' ', 0, 0);
    }
    return tags;
}

// Gives the tags in chain order, so a comparison covers the number of steps, their sequence and
// their versions at once.
QStringList tagsOf(const QVector<ZCore::Abstract::SU::AStTransform*>& transforms)
{
    QStringList tags;
    for (const ZCore::Abstract::SU::AStTransform* transform : transforms)
        tags << transform->tag();
    return tags;
}

// A tag is the base version followed by the target version. The target 2.11.10 is the current
// program version, which a loaded chain takes for its last step, so these constants and the
// expected documents have to move with it.
const QString kTag_6_208 = "StTransform-2.6.208-2.7.293";
const QString kTag_7_293 = "StTransform-2.7.293-2.11.10";
const QString kTag_9_82 = "StTransform-2.9.82-2.11.10";

// Profiles of the families as the program writes them.
const QString kWbqProfile = "General:\n  app_ver: %1\n"
                            "Scan:\n  start_hz: 1000000\n  points_amount: 201\n"
                            "Charts:\n  UL:\n    scan_channel: 1\n    chart_type: 0\n";
// Differs from the WBQ profile just in lacking scan_channel under Charts/UL. That single key is
// what makes each family refuse the other's profile in the rows below.
const QString kJnxProfile = "General:\n  app_ver: %1\n"
                            "Scan:\n  start_hz: 1000000\n  points_amount: 201\n"
                            "Charts:\n  UL:\n    chart_type: 0\n";

} // namespace

class TestSettingsUpgrade : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, since they all reach for the configurator, the presets or the
    // upgraders.
    void initTestCase() { TestSupport::ensureServicesInitialized(); }
    // Runs after each table row too, so a row that loaded another class, or stopped at a failed
    // check, does not pass its preset on to the next.
    void cleanup() { ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT); }

    void upgrade_data()
    {
        // active: the preset loaded, as the app does on a device of that class.
        // upgrader_of: whose upgrader is asked (normally the active one).
        // profile: the document (empty: a null document is passed).
        // expected: the document afterwards, as YAML.
        // ran: the transforms applied, in order.
        // warning: a fragment of the expected warning; empty means no warning.
        // mismatch: the module-mismatch box is shown.
        QTest::addColumn<EDeviceClasses>("active");
        QTest::addColumn<EDeviceClasses>("upgrader_of");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("mismatch");

        const auto D = EDeviceClasses::DEFAULT;
        const auto W = EDeviceClasses::VNA_WBQ;
        const auto J = EDeviceClasses::VNA_JNX;
        const auto K = EDeviceClasses::KHM;
        const auto M = EDeviceClasses::MYB;
        const auto F = EDeviceClasses::VNA_FQ_TEST;
        // Holds neither Scan nor Charts, which lets the default class accept it and makes WBQ
        // refuse it.
        const QString def = "General:\n  app_ver: %1\nWindow:\n  theme_index: 1\n";
        // Here %1 is the module code, not the version as in the input. Window must come through
        // untouched, which shows that the steps edit the document rather than rebuild it.
        const QString def_done = "General:\n  app_ver: 2.11.10\n  app_module: %1\nWindow:\n  theme_index: 1\n";
        // An empty warning tells the test to demand that no warning at all was logged.
        const QString none;
        const QString newer = "it is not possible to upgrade settings from newer version of software using older "
                              "software.\nApp version: 2.11.10\nVersion of given settings object: ";

        // The default chain.
        QTest::newRow("DEFAULT 2.6.208: both steps")
            << D << D << def.arg("2.6.208") << "2.11.10" << true << def_done.arg("DEFAULT")
            << QStringList{kTag_6_208, kTag_7_293} << none << false;
        // The requested target ends the chain after its first step. The document gets the new
        // version but no app_module, so that key is the work of the second step.
        QTest::newRow("DEFAULT 2.6.208 to 2.7.293: first step only")
            << D << D << def.arg("2.6.208") << "2.7.293" << true << def.arg("2.7.293") << QStringList{kTag_6_208}
            << none << false;
        // 2.7.0 lies between the bases 2.6.208 and 2.7.293. The start is the step with the highest
        // base not above the document's version, here the first, so a version need not match a
        // base exactly.
        QTest::newRow("DEFAULT 2.7.0: older than the second base, both steps")
            << D << D << def.arg("2.7.0") << "2.11.10" << true << def_done.arg("DEFAULT")
            << QStringList{kTag_6_208, kTag_7_293} << none << false;
        // 2.10.3 is above both bases, so the chain starts at the later one and the first step is
        // skipped.
        QTest::newRow("DEFAULT 2.10.3: second step only")
            << D << D << def.arg("2.10.3") << "2.11.10" << true << def_done.arg("DEFAULT")
            << QStringList{kTag_7_293} << none << false;
        // MYB uses the same upgrader as DEFAULT, yet its own code is written to app_module, so the
        // module name cannot be a constant of the shared upgrader.
        QTest::newRow("MYB 2.7.293: own class code")
            << M << M << def.arg("2.7.293") << "2.11.10" << true << def_done.arg("MYB") << QStringList{kTag_7_293}
            << none << false;
        // 2.5.1 is below the lowest base, 2.6.208. The refusal comes before a step runs, so the
        // document keeps its old version.
        QTest::newRow("DEFAULT 2.5.1: no start")
            << D << D << def.arg("2.5.1") << "2.11.10" << false << def.arg("2.5.1") << QStringList()
            << "SDefSettingsUpgrader >> could not find appropriate start transform for given target version: 2.11.10"
            << false;
        // Unlike the start, the end must match exactly: the targets on offer are 2.7.293 and
        // 2.11.10, and 2.8.209 is neither. Both ends are found before the first step, so nothing
        // is changed.
        QTest::newRow("DEFAULT 2.6.208 to 2.8.209: no end")
            << D << D << def.arg("2.6.208") << "2.8.209" << false << def.arg("2.6.208") << QStringList()
            << "SDefSettingsUpgrader >> could not find appropriate end transform for given target version: 2.8.209"
            << false;
        // Equal versions count as success without work: no step runs, and the missing app_module
        // is not added either.
        QTest::newRow("DEFAULT 2.11.10: already current")
            << D << D << def.arg("2.11.10") << "2.11.10" << true << def.arg("2.11.10") << QStringList() << none
            << false;
        // Newer documents are refused rather than accepted as they are, and the warning names both
        // versions.
        QTest::newRow("DEFAULT 2.12.0: newer")
            << D << D << def.arg("2.12.0") << "2.11.10" << false << def.arg("2.12.0") << QStringList()
            << newer + "2.12.0" << false;
        // Two parts are not enough for a version. Parsing gives the failed value, whose three
        // parts are each 4294967295, the largest unsigned 32-bit number, so it compares above
        // 2.11.10 and takes the path for newer documents.
        QTest::newRow("DEFAULT 2.11: unparsable counts as newer")
            << D << D << def.arg("2.11") << "2.11.10" << false << def.arg("2.11") << QStringList()
            << newer + "4294967295.4294967295.4294967295" << false;
        QTest::newRow("no app_ver")
            << D << D << QString("General:\n  app_module: DEFAULT\n") << "2.11.10" << false
            << "General:\n  app_module: DEFAULT\n" << QStringList()
            << "SDefSettingsUpgrader >> could not find app ver in given settings object, thus it is not possible "
               "to upgrade its data"
            << false;
        // A sequence under app_ver is handled like a missing key: the upgrade is refused with a
        // warning and the sequence stays in the document.
        QTest::newRow("app_ver not a scalar")
            << D << D << QString("General:\n  app_ver: [2, 6, 208]\n") << "2.11.10" << false
            << "General:\n  app_ver: [2, 6, 208]\n" << QStringList() << "could not find app ver" << false;
        // The null QString makes the test pass a null pointer. The expected document is null too
        // and is not compared, since there is nothing to compare it with.
        QTest::newRow("null document")
            << D << D << QString() << "2.11.10" << false << QString() << QStringList()
            << "SDefSettingsUpgrader >> target settings is null" << false;
        // A family profile given to the default class: the stamps already
        // made stay in memory, the caller drops the document.
        QTest::newRow("DEFAULT 2.6.208 with Scan: another module")
            << D << D << kWbqProfile.arg("2.6.208") << "2.11.10" << false << kWbqProfile.arg("2.11.10")
            << QStringList{kTag_6_208, kTag_7_293}
            << "SDefSettingsUpgrader >> transform failed for given settings object.\nBase version: "
               "2.7.293\nTarget version: 2.11.10"
            << true;
        // FQT is active while KHM's upgrader is asked, so that upgrader has no transforms. It must
        // refuse the document even though 2.9.82 is a base it knows once loaded.
        QTest::newRow("upgrader not loaded")
            << F << K << QString("General:\n  app_ver: 2.9.82\n") << "2.11.10" << false
            << "General:\n  app_ver: 2.9.82\n" << QStringList()
            << "SKHMSettingsUpgrader >> transforms list is empty, thus can not transform given settings at all"
            << false;

        // WBQ.
        const QString wbq_done = "General:\n  app_ver: 2.11.10\n  app_module: VNA_WBQ\n"
                                 "Scan:\n  start_hz: 1000000\n  points_amount: 201\n"
                                 "  ref_resist_value: 50\n  ref_resist_enabled: false\n"
                                 "Charts:\n  UL:\n    scan_channel: 1\n    chart_type: 0\n";
        QTest::newRow("WBQ 2.6.208")
            << W << W << kWbqProfile.arg("2.6.208") << "2.11.10" << true << wbq_done
            << QStringList{kTag_6_208, kTag_7_293} << none << false;
        // Gives the same document as the row above although the first step is skipped, so the
        // reference resistance defaults, 50 and false, come from the second step.
        QTest::newRow("WBQ 2.9.0: second step only")
            << W << W << kWbqProfile.arg("2.9.0") << "2.11.10" << true << wbq_done << QStringList{kTag_7_293}
            << none << false;
        // The values differ from the defaults on purpose: with 50 and false, a step that overwrote
        // them would go unnoticed.
        const QString wbq_own = "General:\n  app_ver: 2.7.293\n"
                                "Scan:\n  ref_resist_value: 75\n  ref_resist_enabled: true\n"
                                "Charts:\n  UL:\n    scan_channel: 2\n";
        QTest::newRow("WBQ keeps its reference resistance")
            << W << W << wbq_own << "2.11.10" << true
            << "General:\n  app_ver: 2.11.10\n  app_module: VNA_WBQ\n"
               "Scan:\n  ref_resist_value: 75\n  ref_resist_enabled: true\n"
               "Charts:\n  UL:\n    scan_channel: 2\n"
            << QStringList{kTag_7_293} << none << false;
        // The document ends up stamped 2.11.10 but without app_module or resistance keys: the
        // version is written even when the step fails, so a caller must go by the return value and
        // not by app_ver.
        QTest::newRow("WBQ given a JNX profile")
            << W << W << kJnxProfile.arg("2.7.293") << "2.11.10" << false << kJnxProfile.arg("2.11.10")
            << QStringList{kTag_7_293} << "SWBQSettingsUpgrader >> transform failed" << true;
        QTest::newRow("WBQ given a profile without Scan")
            << W << W << def.arg("2.7.293") << "2.11.10" << false << def.arg("2.11.10") << QStringList{kTag_7_293}
            << "SWBQSettingsUpgrader >> transform failed" << true;

        // JNX.
        const QString jnx_done = "General:\n  app_ver: 2.11.10\n  app_module: VNA_JNX\n"
                                 "Scan:\n  start_hz: 1000000\n  points_amount: 201\n"
                                 "  ref_resist_value: 50\n  ref_resist_enabled: false\n"
                                 "Charts:\n  UL:\n    chart_type: 0\n";
        QTest::newRow("JNX 2.6.208")
            << J << J << kJnxProfile.arg("2.6.208") << "2.11.10" << true << jnx_done
            << QStringList{kTag_6_208, kTag_7_293} << none << false;
        // As for WBQ, the second step alone adds the resistance defaults. The UL group gains no
        // scan_channel.
        QTest::newRow("JNX 2.7.293: second step only")
            << J << J << kJnxProfile.arg("2.7.293") << "2.11.10" << true << jnx_done << QStringList{kTag_7_293}
            << none << false;
        // The mirror of the WBQ row: here the presence of scan_channel under UL causes the
        // refusal, where WBQ refuses its absence.
        QTest::newRow("JNX given a WBQ profile")
            << J << J << kWbqProfile.arg("2.7.293") << "2.11.10" << false << kWbqProfile.arg("2.11.10")
            << QStringList{kTag_7_293} << "SJNXSettingsUpgrader >> transform failed" << true;
        // Looking for UL adds no empty Charts group.
        QTest::newRow("JNX without Charts/UL")
            << J << J << QString("General:\n  app_ver: 2.7.293\nScan:\n  start_hz: 5\n") << "2.11.10" << false
            << "General:\n  app_ver: 2.11.10\nScan:\n  start_hz: 5\n" << QStringList{kTag_7_293}
            << "Z_ASSERT core/services/JNX/su/JNXStTransform_2_7_293 @ " << true;

        // KHM: one step from 2.9.82.
        const QString khm = "General:\n  app_ver: %1\n  app_module: KHM\nScan:\n  rbw_index: 3\n";
        QTest::newRow("KHM 2.9.82")
            << K << K << khm.arg("2.9.82") << "2.11.10" << true << khm.arg("2.11.10") << QStringList{kTag_9_82}
            << none << false;
        // 2.10.0 is above the only base, 2.9.82, so the single step applies. KHM profiles already
        // name their module, and just app_ver changes.
        QTest::newRow("KHM 2.10.0")
            << K << K << khm.arg("2.10.0") << "2.11.10" << true << khm.arg("2.11.10") << QStringList{kTag_9_82}
            << none << false;
        // 2.8.209 would be new enough for the second default step, but KHM's chain begins at
        // 2.9.82, so the row also shows that no other family's chain is tried.
        QTest::newRow("KHM 2.8.209: no start")
            << K << K << khm.arg("2.8.209") << "2.11.10" << false << khm.arg("2.8.209") << QStringList()
            << "SKHMSettingsUpgrader >> could not find appropriate start transform" << false;
        QTest::newRow("KHM 2.11.10: already current")
            << K << K << khm.arg("2.11.10") << "2.11.10" << true << khm.arg("2.11.10") << QStringList() << none
            << false;

        // FQT profiles are never upgraded, whatever they hold.
        QTest::newRow("FQT accepts an old profile unchanged")
            << F << F << kWbqProfile.arg("2.6.208") << "2.11.10" << true << kWbqProfile.arg("2.6.208")
            << QStringList() << none << false;
        // The default class refuses this same document as newer. FQT returns true without a
        // warning and without running a step.
        QTest::newRow("FQT accepts a newer profile unchanged")
            << F << F << def.arg("2.12.0") << "2.11.10" << true << def.arg("2.12.0") << QStringList() << none
            << false;
    }
    void upgrade()
    {
        QFETCH(EDeviceClasses, active);
        QFETCH(EDeviceClasses, upgrader_of);
        QFETCH(QString, profile);
        QFETCH(QString, target);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, ran);
        QFETCH(QString, warning);
        QFETCH(bool, mismatch);

        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        // Must come before the upgrader is asked: loading the preset is what fills its chain, and
        // the module code written to the document follows the active class.
        configurator->loadPreset(active);
        // When the two classes differ, the upgrader is fetched from the repository without loading
        // its preset, which is how a row reaches one with an empty chain.
        ASSettingsUpgrader* upgrader = active == upgrader_of ? configurator->activePreset()->settingsUpgrader()
                                                             : ZCore::ServicesRepo::settingsUpgrader(upgrader_of);
        QVERIFY(upgrader);

        ZCore::ZSettings settings;
        // isNull, not isEmpty: just the default-constructed QString of the null row skips loading,
        // while an empty but non-null profile would still be parsed.
        if (!profile.isNull())
            QVERIFY(settings.loadFromRaw(profile.toStdString()));

        // Both recorders start after the preset is loaded, so its load lines stay out of the log,
        // and before the upgrade, so that its messages and boxes are caught.
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        QCOMPARE(upgrader->upgrade(profile.isNull() ? nullptr : &settings, TVersion(target)), ok);

        // Compared on failure as well, which pins down what a refused document looks like:
        // untouched if no chain was found, stamped if a step failed.
        if (!profile.isNull())
            QCOMPARE(canonical(settings), canonicalText(expected));
        QCOMPARE(ranTransforms(log), ran);
        const QStringList warnings = log.texts(QtWarningMsg);
        // With no warning expected, a single stray one fails the row. Otherwise a fragment is
        // enough, and further warnings, such as the mismatch text, may stand beside it.
        if (warning.isEmpty())
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        else
            QVERIFY2(log.contains(QtWarningMsg, warning), qPrintable(warnings.join('\n')));
        // The exact count also catches a box that appears where none is due, or appears twice.
        QCOMPARE(dialogs.count(), mismatch ? 1 : 0);
        if (mismatch) {
            const TestSupport::DialogSpy::BoxRequest box = dialogs.last();
            QCOMPARE(box.icon, QMessageBox::Warning);
            QVERIFY(box.modal);
            QCOMPARE(box.text, qtTrId("ql_err_load_settings_upgrade_module_mismatch"));
            // The mismatch is reported twice, in the box and in the log, and the log line carries
            // the upgrader's tag. This comes in addition to the row's own warning.
            QVERIFY(log.contains(QtWarningMsg,
                                 upgrader->tag() + " >> " + qtTrId("ql_err_load_settings_upgrade_module_mismatch")));
        }
        // Rows that succeed without running a step, the already current ones and FQT, are left
        // out: the success line is required only after real work.
        if (ok && !ran.isEmpty())
            QVERIFY(log.contains(QtInfoMsg, upgrader->tag() +
                                                " >> successfully upgraded given settings object to version: " +
                                                target));
    }

    void chainExistsWhileItsPresetIsLoaded_data()
    {
        QTest::addColumn<EDeviceClasses>("device_class");
        QTest::addColumn<QStringList>("fresh");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QString>("load_line");

        using namespace ZCore;
        // The fresh tags come from transforms built here on their own, outside any upgrader, to
        // show what a step aims at before a chain is loaded.
        QTest::newRow("DEFAULT") << EDeviceClasses::DEFAULT
                                 << QStringList{Default::SU::DefStTransform_2_6_208().tag(),
                                                Default::SU::DefStTransform_2_7_293().tag()}
                                 << QStringList{kTag_6_208, kTag_7_293}
                             << "SDefSettingsUpgrader >> ZCore::Default::SDefSettingsUpgrader::loadResources..";
        QTest::newRow("MYB") << EDeviceClasses::MYB
                             << QStringList{Default::SU::DefStTransform_2_6_208().tag(),
                                            Default::SU::DefStTransform_2_7_293().tag()}
                             << QStringList{kTag_6_208, kTag_7_293}
                             << "SDefSettingsUpgrader >> ZCore::Default::SDefSettingsUpgrader::loadResources..";
        QTest::newRow("WBQ") << EDeviceClasses::VNA_WBQ
                             << QStringList{WBQ::SU::WBQStTransform_2_6_208().tag(),
                                            WBQ::SU::WBQStTransform_2_7_293().tag()}
                             << QStringList{kTag_6_208, kTag_7_293}
                             << "SWBQSettingsUpgrader >> ZCore::WBQ::SWBQSettingsUpgrader::loadResources..";
        QTest::newRow("JNX") << EDeviceClasses::VNA_JNX
                             << QStringList{JNX::SU::JNXStTransform_2_6_208().tag(),
                                            JNX::SU::JNXStTransform_2_7_293().tag()}
                             << QStringList{kTag_6_208, kTag_7_293}
                             << "SJNXSettingsUpgrader >> ZCore::JNX::SJNXSettingsUpgrader::loadResources..";
        QTest::newRow("KHM") << EDeviceClasses::KHM << QStringList{KHM::SU::KHMStTransform_2_9_82().tag()}
                             << QStringList{kTag_9_82}
                             << "SKHMSettingsUpgrader >> ZCore::KHM::SKHMSettingsUpgrader::loadResources..";
        // FQT has an upgrader without steps, so the lists are empty and no load line is looked
        // for. Its unload line is still required.
        QTest::newRow("FQT") << EDeviceClasses::VNA_FQ_TEST << QStringList() << QStringList() << QString();
    }
    void chainExistsWhileItsPresetIsLoaded()
    {
        QFETCH(EDeviceClasses, device_class);
        QFETCH(QStringList, fresh);
        QFETCH(QStringList, loaded);
        QFETCH(QString, load_line);

        // Until loaded, the last step aims at the latest marker.
        if (!fresh.isEmpty()) {
            // Only the last tag differs: "StTransform-2.7.293-2.11.10" becomes
            // "StTransform-2.7.293-latest", while the first step's target, 2.7.293, is fixed from
            // the start.
            QStringList latest = loaded;
            latest.last().replace("2.11.10", "latest");
            QCOMPARE(fresh, latest);
        }

        // KHM is the one class that shares no upgrader with DEFAULT.
        const EDeviceClasses other =
            device_class == EDeviceClasses::KHM ? EDeviceClasses::DEFAULT : EDeviceClasses::KHM;
        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        // DEFAULT may still be active from the previous cleanup. Switching to a class with another
        // upgrader first empties the chain under test; otherwise the check for an empty list would
        // fail for DEFAULT and MYB.
        configurator->loadPreset(other);
        ASSettingsUpgrader* upgrader = ZCore::ServicesRepo::settingsUpgrader(device_class);
        QVERIFY(upgrader);
        QVERIFY(upgrader->transforms().isEmpty());

        TestSupport::LogCapture log;
        configurator->loadPreset(device_class);
        // The preset must hand out the very object the repository returned, as the pointer taken
        // before loading is used for the checks that follow.
        QCOMPARE(configurator->activePreset()->settingsUpgrader(), upgrader);
        QCOMPARE(tagsOf(upgrader->transforms()), loaded);
        if (!loaded.isEmpty()) {
            // The loaded last step has traded its "latest" marker for the real program version,
            // which makes it findable as the end of a chain.
            QCOMPARE(upgrader->transforms().last()->targetVersion(), ZCore::AppVersions::appVersion());
            QVERIFY(log.contains(QtDebugMsg, load_line));
        }

        // Drops the lines from loading, so what is found below was written while the chain was
        // unloaded.
        log.clear();
        configurator->loadPreset(other);
        // The upgrader outlives its preset: unloading empties its list of transforms, and the same
        // pointer is used again here.
        QVERIFY(upgrader->transforms().isEmpty());
        QVERIFY(log.contains(QtDebugMsg, upgrader->tag() +
                                             " >> ZCore::Abstract::ASSettingsUpgrader::unloadResources.."));
        QVERIFY(!log.contains("Z_ASSERT"));
    }

    void transformWithFailedBaseIsReported()
    {
        TestSupport::LogCapture log;
        // The target is valid, so the failed base is the one thing to report. Construction goes on
        // after the report, and the tag can be read.
        ZCore::Abstract::SU::AStTransform transform(TVersion::failed(), ZCore::AppVersions::appVersion());
        QCOMPARE(transform.tag(), QString("StTransform-4294967295.4294967295.4294967295-2.11.10"));
        const QStringList warnings = log.texts(QtWarningMsg);
        // Exactly one warning: the failed expression must not set off a second one. The two checks
        // below fix its start and its end and leave the part between them open.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith("Z_ASSERT core/services/abstract/su/AStTransform @ "));
        QVERIFY(warnings.first().endsWith("\nfailed expression: !_base_version.isFailed()"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated .moc must be included after the
// class definition, as below.
TESSALY_TEST_CLASS(TestSettingsUpgrade)
#include "tst_SettingsUpgrade.moc"
