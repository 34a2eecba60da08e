/*
 * Checks the chart configuration: the values it starts with, the chart and mark types it offers,
 * and how its settings groups are saved and restored. Most restore tests build a ZSettings from
 * YAML text or from saveSettings, pass it to restoreSettings on a new config and read the result
 * through the getters of the group objects. Bad stored values are answered differently by group
 * and key: some raise a YAML exception and leave the object as it was, some are clamped to a
 * range, and some give way to a default or to the value in use.
 */
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "configurator/ServicesSetup.h"
#include "core/managers/stm/ZSettings.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using ZChart::WBQ::EWBQLossType;
using ZChart::WBQ::EWBQMarkType;
using ZChart::WBQ::ZWBQChartConfig;
using ZCore::ZSettings;


namespace {

// Passes on the result of loadFromRaw, so callers wrap it in QVERIFY and a text that fails to load
// stops the test before any restore is judged.
bool loadYaml(ZSettings& settings, const char* text)
{
    return settings.loadFromRaw(std::string(text));
}

} // namespace

// Each test makes its own configs and settings, so the tests can run singly or in another order;
// what they share is the setup in initTestCase.
class TestWBQChartConfig : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        // QSignalSpy keeps signal arguments as QVariant, so the enum has to be known to the
        // meta-type system before the restore test reads it back from signalConfigChanged.
        qRegisterMetaType<EWBQChartType>();
    }

    void freshConfiguration()
    {
        ZWBQChartConfig config;
        // A config on which no chart type was set reports 0xFFFF, so code that reads the type
        // early must be ready for that value.
        QCOMPARE(config.getChartType(), EWBQChartType(0xFFFF));
        QCOMPARE(config.getXTickCount(), quint16(6));
        QCOMPARE(config.getYTickCount(), quint16(7));
        // The alternative counts split each interval in two: 6 ticks have 5 intervals and 11 ticks
        // have 10, while 7 ticks have 6 and 13 have 12.
        QCOMPARE(config.getXAltTickCount(), quint16(11));
        QCOMPARE(config.getYAltTickCount(), quint16(13));
        QVERIFY(!config.isXAltTicksUsed());
        QVERIFY(!config.isYAltTicksUsed());
        // This is the scaled step. The raw step of LIN_MAG is a thousand times larger, as the raw
        // 500 that reads back as 0.5 in saveAndRestoreEveryObject shows.
        QCOMPARE(config.getGridStepConfig(EWBQChartType::LIN_MAG)->getGridStep(), 0.2);
        QCOMPARE(config.getGridStepConfig(EWBQChartType::LOG_MAG)->getGridStep(), 20.0);
        QCOMPARE(config.getLossConfig()->getDomain(), EWBQLossType::LOSS_DB);
        QCOMPARE(config.getSWRCircularConfig(EWBQChartType::POLAR)->getZoomFactor(), 1.0);
        QCOMPARE(config.getDTFConfig()->getWidth(), 250.0);
        QCOMPARE(config.getDTFConfig()->getVelocityFactor(), 1.0);
    }

    void chartTypesPerChannel_data()
    {
        QTest::addColumn<quint16>("channel");
        QTest::addColumn<int>("count");
        QTest::addColumn<EWBQChartType>("first");
        // Channel numbers other than 1 and 2 do not give an empty list: 0 is treated like 1, and 7
        // like 2.
        QTest::newRow("0 reads as S11") << quint16(0) << 11 << EWBQChartType::SMITH;
        QTest::newRow("S11") << quint16(1) << 11 << EWBQChartType::SMITH;
        QTest::newRow("S21") << quint16(2) << 5 << EWBQChartType::LIN_PHASE;
        QTest::newRow("7 reads as S21") << quint16(7) << 5 << EWBQChartType::LIN_PHASE;
    }
    void chartTypesPerChannel()
    {
        QFETCH(quint16, channel);
        ZWBQChartConfig config;
        const QVector<EWBQChartType> types = ZWBQChartConfig::chartTypesForChannel(channel);
        // The size is compared first because QTEST leaves the function on a mismatch, so first()
        // is not reached with an empty list.
        QTEST(types.size(), "count");
        QTEST(types.first(), "first");
    }

    void markTypes()
    {
        ZWBQChartConfig config;
        using M = EWBQMarkType;
        // The whole list is compared here, so the order of the mark types counts as well as their
        // presence. The two checks after it look at the length alone.
        QCOMPARE(ZWBQChartConfig::markTypesForChartType(EWBQChartType::GROUP_DELAY),
                 (QVector<M>{M::TRACE, M::MIN_VALUE, M::MAX_VALUE}));
        QCOMPARE(ZWBQChartConfig::markTypesForChartType(EWBQChartType::SMITH).size(), 7);
        QCOMPARE(ZWBQChartConfig::markTypesForChartType(EWBQChartType::LOG_MAG).size(), 9);
        // The capture has to exist before the call that warns. The text searched for is the failed
        // expression itself, so renaming mark_types in the configuration code also means changing
        // this test.
        TestSupport::LogCapture log;
        QVERIFY(ZWBQChartConfig::markTypesForChartType(EWBQChartType::END).isEmpty());
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("!mark_types.isEmpty()")));
    }

    void configsByTypeRefuseOtherTypes()
    {
        ZWBQChartConfig config;
        TestSupport::LogCapture log;
        // A getter asked for a type it does not serve returns null and logs a failed expression,
        // so callers must match the getter to the chart type.
        QVERIFY(!config.getGridStepConfig(EWBQChartType::SWR));
        QVERIFY(!config.getSWRConfig(EWBQChartType::LOG_MAG));
        QVERIFY(config.getSWRConfig(EWBQChartType::SMITH));
        // Two messages for three calls: the accepted SMITH request must not log anything.
        QCOMPARE(log.count(QStringLiteral("failed expression: false")), 2);
    }

    // Saved into a document that reads the profile's tree without a copy
    // (as every restore reads it), a grid step lands in that document and
    // the profile keeps its own.
    void gridStepSavedIntoASharedDocumentStaysThere_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<float>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("lin mag") << EWBQChartType::LIN_MAG << 500.0f << "500";
        // 12.5 is exactly representable as a float, so both the stored text and the value read
        // back can be compared for equality.
        QTest::newRow("log mag") << EWBQChartType::LOG_MAG << 12.5f << "12.5";
    }
    void gridStepSavedIntoASharedDocumentStaysThere()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(float, step);
        QFETCH(QString, text);
        ZWBQChartConfig config;
        ZSettings profile;
        // The profile must hold the group before it is shared; otherwise there would be no common
        // node for the later save to disturb.
        config.saveSettings(profile);
        const std::string name = config.getGridStepConfig(type)->getName().toStdString();
        // The text is copied into a string of its own, so a change to the profile's tree cannot
        // alter the expected value as well.
        const std::string before = profile.snapshot()[name]["grid_step"].Scalar();
        ZSettings reader;
        // YAML nodes are handles to shared data. After this call, writing through an existing node
        // would show in both documents, so the save has to put a new value into the reader's tree
        // alone.
        profile.shareInto(reader);

        config.getGridStepConfig(type)->setGridStepRaw(step);
        // Only this one group is saved, and into the reader; the profile is not written again
        // after the first save.
        config.getGridStepConfig(type)->saveSettings(reader);

        QCOMPARE(QString::fromStdString(reader.snapshot()[name]["grid_step"].Scalar()), text);
        QCOMPARE(profile.snapshot()[name]["grid_step"].Scalar(), before);
        // A third config takes the step from the reader, which shows that the written text can
        // also be read back to the same raw value.
        ZWBQChartConfig restored;
        restored.restoreSettings(reader);
        QCOMPARE(restored.getGridStepConfig(type)->getGridStepRaw(), step);
    }

    void saveAndRestoreEveryObject()
    {
        // Many of these values differ from those of a new config, for instance a cable length of
        // 3.5 against 1, an SWR reference of 4 against 6 and a velocity factor of 0.8 against 1. A
        // key that was not saved or not restored would therefore show up as the starting value.
        ZWBQChartConfig saved;
        saved.getLinMagConfig()->setGridStepRaw(500.0f);
        saved.getLinMagConfig()->setRefLevel(0.25);
        saved.getLogMagConfig()->setRefLevel(-10.0);
        saved.getLossConfig()->setDomain(EWBQLossType::LOSS_DB_PER_METER);
        saved.getLossConfig()->setCableLength(3.5);
        saved.getPhaseConfig()->setGridStep(45.0);
        saved.getSWRCircularConfig(EWBQChartType::SMITH)->setZoomFactor(2.0);
        // SMITH and POLAR have separate objects of the same class. Changing the zoom on one and
        // the limit line on the other shows whether their groups get mixed up.
        saved.getSWRCircularConfig(EWBQChartType::POLAR)->setLimitLineEnabled(true);
        saved.getSWRCircularConfig(EWBQChartType::POLAR)->setLimitLineValue(2.5);
        saved.getSWRLineConfig()->setRefLevel(4.0);
        saved.getDTFConfig()->setDomain(EWBQDTFDomain::DISTANCE);
        saved.getDTFConfig()->setVelocityFactor(0.8);
        ZSettings settings;
        saved.saveSettings(settings);
        // The file holds the raw step, 500, and not the scaled 0.5.
        QCOMPARE(QString::fromStdString(settings.snapshot()["LIN_MAG"]["grid_step"].Scalar()), QStringLiteral("500"));
        // The switch is stored as a number, which is why it is read as an int here.
        QCOMPARE(settings.snapshot()["POLAR"]["is_limit_line_enabled"].as<int>(), 1);

        ZWBQChartConfig restored;
        restored.setChartTypeValue(EWBQChartType::LOSS);
        // The spy is attached after the chart type is set, so a signal from that call cannot add
        // to the count.
        QSignalSpy changed(&restored, &ZWBQChartConfig::signalConfigChanged);
        restored.restoreSettings(settings);
        // One restore announces itself once, however many groups it read, and the signal carries
        // the chart type set on this config beforehand.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<EWBQChartType>(), EWBQChartType::LOSS);
        QCOMPARE(restored.getLinMagConfig()->getGridStep(), 0.5);
        QCOMPARE(restored.getLinMagConfig()->getRefLevel(), 0.25);
        QCOMPARE(restored.getLogMagConfig()->getRefLevel(), -10.0);
        QCOMPARE(restored.getLossConfig()->getDomain(), EWBQLossType::LOSS_DB_PER_METER);
        QCOMPARE(restored.getLossConfig()->getCableLength(), 3.5);
        QCOMPARE(restored.getPhaseConfig()->getGridStep(), 45.0);
        QCOMPARE(restored.getSWRCircularConfig(EWBQChartType::SMITH)->getZoomFactor(), 2.0);
        QVERIFY(restored.getSWRCircularConfig(EWBQChartType::POLAR)->isLimitLineEnabled());
        QCOMPARE(restored.getSWRCircularConfig(EWBQChartType::POLAR)->getLimitLineValue(), 2.5);
        QCOMPARE(restored.getSWRLineConfig()->getRefLevel(), 4.0);
        QCOMPARE(restored.getDTFConfig()->getDomain(), EWBQDTFDomain::DISTANCE);
        QCOMPARE(restored.getDTFConfig()->getVelocityFactor(), 0.8);
    }

    // Every value set to the least and to the largest its chart-settings
    // page offers restores as it was saved, without a word.
    void pageBoundsRestoreWithoutWarning_data()
    {
        QTest::addColumn<bool>("largest");
        QTest::newRow("least") << false;
        QTest::newRow("largest") << true;
    }
    void pageBoundsRestoreWithoutWarning()
    {
        using namespace ZChart::WBQ::Config;
        QFETCH(bool, largest);
        // Chooses one end of a range by the row's flag, so a single body covers both the least and
        // the largest values.
        const auto pick = [largest](double least, double most) { return largest ? most : least; };
        ZWBQChartConfig saved;
        WBQConfigGridStep* lin = saved.getLinMagConfig();
        // The LIN_MAG bounds are in scaled units but the setter takes the raw step, so the bound
        // is multiplied by the scale first. The LOG_MAG bounds below go in as they are.
        lin->setGridStepRaw(float(pick(WBQConfigGridStep::LIN_MAG_MIN_STEP, WBQConfigGridStep::LIN_MAG_MAX_STEP)
                                  * lin->getScale()));
        lin->setRefLevel(pick(WBQConfigGridStep::LIN_MAG_MIN_REF_LEVEL, WBQConfigGridStep::LIN_MAG_MAX_REF_LEVEL));
        WBQConfigGridStep* log = saved.getLogMagConfig();
        log->setGridStepRaw(float(pick(WBQConfigGridStep::LOG_MAG_MIN_STEP, WBQConfigGridStep::LOG_MAG_MAX_STEP)));
        log->setRefLevel(pick(WBQConfigGridStep::LOG_MAG_MIN_REF_LEVEL, WBQConfigGridStep::LOG_MAG_MAX_REF_LEVEL));
        saved.getPhaseConfig()->setGridStep(pick(WBQConfigPhase::MIN_GRID_STEP, WBQConfigPhase::MAX_GRID_STEP));
        saved.getPhaseConfig()->setRefLevel(pick(WBQConfigPhase::MIN_REF_LEVEL, WBQConfigPhase::MAX_REF_LEVEL));
        saved.getSWRLineConfig()->setGridStep(pick(WBQConfigSWRLine::MIN_GRID_STEP, WBQConfigSWRLine::MAX_GRID_STEP));
        saved.getSWRLineConfig()->setRefLevel(pick(WBQConfigSWRLine::MIN_REF_LEVEL, WBQConfigSWRLine::MAX_REF_LEVEL));
        // The lower limit comes from the common SWR class, while the upper one belongs to the line
        // chart; the circular charts below have their own maximum.
        saved.getSWRLineConfig()->setLimitLineValue(pick(WBQConfigSWR::MIN_LIMIT, WBQConfigSWRLine::MAX_LIMIT));
        for (EWBQChartType type : {EWBQChartType::SMITH, EWBQChartType::POLAR}) {
            WBQConfigSWRCircular* circular = saved.getSWRCircularConfig(type);
            circular->setZoomFactor(pick(WBQConfigSWRCircular::MIN_ZOOM_FACTOR, WBQConfigSWRCircular::MAX_ZOOM_FACTOR));
            circular->setLimitLineValue(pick(WBQConfigSWR::MIN_LIMIT, WBQConfigSWRCircular::MAX_LIMIT));
        }
        saved.getLossConfig()->setCableLength(pick(WBQConfigLoss::MIN_CABLE_LENGTH, WBQConfigLoss::MAX_CABLE_LENGTH));
        saved.getDTFConfig()->setVelocityFactor(
            pick(WBQConfigDTF::MIN_VELOCITY_FACTOR, WBQConfigDTF::MAX_VELOCITY_FACTOR));
        ZSettings settings;
        saved.saveSettings(settings);
        // Through the text of the profile, as the next start reads it.
        YAML::Emitter emitter;
        // Going through text also tests the number formatting: a bound written with too few digits
        // could come back just outside its range, or differ from the saved value.
        emitter << settings.snapshot();
        ZSettings profile;
        QVERIFY(profile.loadFromRaw(std::string(emitter.c_str(), emitter.size())));

        // Capturing starts after the save, so a warning listed here comes from building or
        // restoring the second config.
        TestSupport::LogCapture capture;
        ZWBQChartConfig restored;
        restored.restoreSettings(profile);
        // The list of texts is compared instead of its length, so a failure prints what was
        // logged.
        QCOMPARE(capture.texts(QtWarningMsg), QStringList());
        // The values are compared with the saved object as well, since a bound could be altered
        // without any warning.
        QCOMPARE(restored.getLogMagConfig()->getGridStepRaw(), log->getGridStepRaw());
        QCOMPARE(restored.getLinMagConfig()->getGridStepRaw(), lin->getGridStepRaw());
        QCOMPARE(restored.getSWRLineConfig()->getLimitLineValue(), saved.getSWRLineConfig()->getLimitLineValue());
    }

    void limitSwitchStoredAsTwoIsOn()
    {
        ZSettings settings;
        // yaml-cpp does not convert 2 to a bool, so the switch has to be read as a number, with 2
        // counting as on just like 1.
        QVERIFY(loadYaml(settings, "SWR: {limit_line_val: 3, is_limit_line_enabled: 2, grid_step: 1, ref_level: 4}"));
        ZWBQChartConfig config;
        config.restoreSettings(settings);
        QVERIFY(config.getSWRLineConfig()->isLimitLineEnabled());
        QCOMPARE(config.getSWRLineConfig()->getLimitLineValue(), 3.0);
    }

    void missingGroupKeepsTheConstructorValues()
    {
        ZSettings settings;
        // A group that is absent altogether is not an error, unlike a key missing from a group
        // that is present, which badKeyRaisesAndLeavesItsObject covers. The groups not named here
        // keep what the constructor gave them.
        QVERIFY(loadYaml(settings, "LOG_MAG: {grid_step: 10, ref_level: -20}"));
        ZWBQChartConfig config;
        config.restoreSettings(settings);
        QCOMPARE(config.getLossConfig()->getDomain(), EWBQLossType::LOSS_DB);
        QCOMPARE(config.getLossConfig()->getCableLength(), 1.0);
        QCOMPARE(config.getLogMagConfig()->getGridStep(), 10.0);
    }

    void badKeyRaisesAndLeavesItsObject_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("error");
        QTest::newRow("LOSS without cable_length") << "LOSS: {domain: 1}" << "cable_length";
        QTest::newRow("LOSS with a text length") << "LOSS: {domain: 1, cable_length: long}" << "bad conversion";
        // The other three keys are valid, so this row shows that a single missing key is enough to
        // reject the group.
        QTest::newRow("SWR without ref_level")
            << "SWR: {limit_line_val: 3, is_limit_line_enabled: 1, grid_step: 1}" << "ref_level";
    }
    // The reader's error leaves the group it was raised in, and the object
    // keeps every value it had.
    void badKeyRaisesAndLeavesItsObject()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, error);
        ZSettings settings;
        // The temporary string lives until the end of the whole expression, and loadYaml makes its
        // own copy of the text, so the pointer does not outlive its data.
        QVERIFY(loadYaml(settings, yaml.toStdString().c_str()));
        ZWBQChartConfig config;
        QString what;
        // If nothing is thrown, the message stays empty and the check for the expected error text
        // fails, so no separate check for a missing exception is needed.
        try {
            config.restoreSettings(settings);
        } catch (const YAML::Exception& e) {
            what = QString::fromStdString(e.what());
        }
        QVERIFY2(what.contains(error), qPrintable(what));
        // The part before the first colon is the group's name, such as LOSS. It is found only if
        // the reader is back at the top level; a reader still inside LOSS would look for the name
        // among that group's own keys.
        QVERIFY(settings.contains(yaml.section(':', 0, 0)));
        // The LOSS rows store a valid domain of 1, yet the old domain must remain. Restoring
        // therefore has to read every key of the group before it assigns the first one.
        QCOMPARE(config.getLossConfig()->getDomain(), EWBQLossType::LOSS_DB);
        QCOMPARE(config.getLossConfig()->getCableLength(), 1.0);
        QCOMPARE(config.getSWRLineConfig()->getRefLevel(), 6.0);
    }

    void dtfRestoreDefaults()
    {
        ZSettings settings;
        QVERIFY(loadYaml(settings, "DTF: {domain: 1}"));
        ZWBQChartConfig config;
        config.restoreSettings(settings);
        QCOMPARE(config.getDTFConfig()->getDomain(), EWBQDTFDomain::DISTANCE);
        // A DTF group without a velocity factor gives 0.66, not the 1.0 of a new config. The
        // restore default and the constructor value are two different numbers.
        QCOMPARE(config.getDTFConfig()->getVelocityFactor(), 0.66);
    }

    void dtfRestoreNeverRaises_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<double>("factor");
        // Unlike LOSS and SWR, the DTF group accepts text where a number belongs and falls back to
        // its defaults.
        QTest::newRow("text values") << "DTF: {domain: x, velocity_factor: y, start: z, stop: w}" << 0.66;
        // Taken into the DTF page's 0.1 .. 1, as the JNX window does.
        QTest::newRow("zero factor") << "DTF: {domain: 0, velocity_factor: 0}" << 0.1;
        QTest::newRow("negative factor") << "DTF: {velocity_factor: -1}" << 0.1;
        // NaN cannot be ordered against the bounds, so it is not clamped to 0.1 like zero and
        // negative factors but replaced by the default 0.66.
        QTest::newRow("not a number") << "DTF: {velocity_factor: .nan, start: .nan}" << 0.66;
        QTest::newRow("usable factor") << "DTF: {velocity_factor: 0.7}" << 0.7;
    }
    void dtfRestoreNeverRaises()
    {
        QFETCH(QString, yaml);
        ZSettings settings;
        QVERIFY(loadYaml(settings, yaml.toStdString().c_str()));
        ZWBQChartConfig config;
        // There is no try block: an exception escaping from here would fail the test, which is how
        // the promise in its name is checked.
        config.restoreSettings(settings);
        QTEST(config.getDTFConfig()->getVelocityFactor(), "factor");
        QVERIFY(std::isfinite(config.getDTFConfig()->getStart()));
    }

    // Values a hand-edited profile may hold that the charts cannot draw
    // with: the loss per metre divides by the cable length, and the circular
    // picture's side is the zoom times the plot size.
    void unusableStoredValuesKeepTheValueInUse_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<bool>("kept");
        QTest::newRow("zero cable length") << "LOSS: {domain: 1, cable_length: 0}" << true;
        QTest::newRow("negative cable length") << "LOSS: {domain: 1, cable_length: -2}" << true;
        // Two faults in one group: the domain 7 must not be taken over, and neither must the
        // length 0.
        QTest::newRow("unknown loss domain") << "LOSS: {domain: 7, cable_length: 0}" << true;
        QTest::newRow("zoom not a number") << "SMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: .nan}" << true;
        QTest::newRow("usable values") << "LOSS: {domain: 1, cable_length: 2}\nSMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: 2}" << false;
    }
    void unusableStoredValuesKeepTheValueInUse()
    {
        QFETCH(QString, yaml);
        QFETCH(bool, kept);
        ZSettings settings;
        QVERIFY(loadYaml(settings, yaml.toStdString().c_str()));
        // An untouched config supplies the expected values, so this test need not change when the
        // constructor values do.
        ZWBQChartConfig fresh;
        ZWBQChartConfig config;
        config.restoreSettings(settings);
        const auto* loss = config.getLossConfig();
        const auto* smith = config.getSWRCircularConfig(EWBQChartType::SMITH);
        // Checked in all rows before anything else, because a finite length above zero is what the
        // division per metre relies on.
        QVERIFY(std::isfinite(loss->getCableLength()) && loss->getCableLength() > 0.0);
        QVERIFY(std::isfinite(smith->getZoomFactor()) && smith->getZoomFactor() > 0.0);
        const bool loss_kept = loss->getCableLength() == fresh.getLossConfig()->getCableLength();
        const bool zoom_kept = smith->getZoomFactor() == fresh.getSWRCircularConfig(EWBQChartType::SMITH)->getZoomFactor();
        if (kept) {
            // A row names only one of the two groups; the other is absent from the document and so
            // keeps its value as well, which lets both be required here.
            QVERIFY(loss_kept && zoom_kept);
            // Either known domain passes, because the rows with a bad length store a usable domain
            // of 1 while the unknown one stores 7.
            QVERIFY(quint16(loss->getDomain()) <= 1);
        } else {
            QCOMPARE(loss->getCableLength(), 2.0);
            QCOMPARE(smith->getZoomFactor(), 2.0);
            QCOMPARE(loss->getDomain(), ZChart::WBQ::EWBQLossType::LOSS_DB_PER_METER);
        }
    }

    void storedZoomIsClampedToThePage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("zoom");
        QTest::newRow("zero") << "0" << 0.5;
        QTest::newRow("negative") << "-3" << 0.5;
        QTest::newRow("below the page") << "0.1" << 0.5;
        QTest::newRow("inside") << "2.5" << 2.5;
        QTest::newRow("above the page") << "40" << 10.0;
        QTest::newRow("huge") << "1e300" << 10.0;
        // Infinity still orders above 10 and is clamped to it, whereas a NaN zoom, tested in
        // unusableStoredValuesKeepTheValueInUse, leaves the zoom in use.
        QTest::newRow("infinite") << ".inf" << 10.0;
    }
    // The zoom of a hand-edited profile: the chart-settings page's range,
    // 0.5 to 10, for Smith and polar alike.
    void storedZoomIsClampedToThePage()
    {
        QFETCH(QString, stored);
        QFETCH(double, zoom);
        // The marker %1 stands in the text twice and one call to arg fills both, so SMITH and
        // POLAR receive the same stored zoom.
        const QString yaml = QStringLiteral("SMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: %1}\n"
                                            "POLAR: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: %1}")
                                 .arg(stored);
        ZSettings settings;
        QVERIFY(loadYaml(settings, yaml.toStdString().c_str()));
        ZWBQChartConfig config;
        config.restoreSettings(settings);
        QCOMPARE(config.getSWRCircularConfig(EWBQChartType::SMITH)->getZoomFactor(), zoom);
        QCOMPARE(config.getSWRCircularConfig(EWBQChartType::POLAR)->getZoomFactor(), zoom);
    }

    void nonFiniteGridValuesAreRefused_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::newRow("log mag step") << "LOG_MAG: {grid_step: .nan, ref_level: -40}";
        // The step of 10 is valid and differs from the starting 20, so this row also shows that a
        // good value is not applied when its neighbour in the group is refused.
        QTest::newRow("log mag level") << "LOG_MAG: {grid_step: 10, ref_level: .nan}";
        QTest::newRow("lin mag level") << "LIN_MAG: {grid_step: 100, ref_level: .inf}";
        QTest::newRow("phase step") << "LIN_PHASE: {grid_step: .nan, ref_level: 0}";
        QTest::newRow("phase level") << "LIN_PHASE: {grid_step: 30, ref_level: -.inf}";
        QTest::newRow("swr step") << "SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: .nan, ref_level: 3}";
        QTest::newRow("swr level") << "SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 1, ref_level: .nan}";
    }
    // A grid step or reference level that is not a finite number is refused
    // like a malformed one: the reader's error, and the object keeps its
    // values.
    void nonFiniteGridValuesAreRefused()
    {
        QFETCH(QString, yaml);
        ZSettings settings;
        QVERIFY(loadYaml(settings, yaml.toStdString().c_str()));
        ZWBQChartConfig fresh;
        ZWBQChartConfig config;
        // The macro expects a YAML exception, the same family that a missing or malformed key
        // raises, so callers can handle both cases in one place.
        QVERIFY_EXCEPTION_THROWN(config.restoreSettings(settings), YAML::Exception);
        // Each row spoils one group, but the values of all four are compared, so a refusal that
        // disturbed another group would be noticed too.
        QCOMPARE(config.getLogMagConfig()->getGridStep(), fresh.getLogMagConfig()->getGridStep());
        QCOMPARE(config.getLogMagConfig()->getRefLevel(), fresh.getLogMagConfig()->getRefLevel());
        QCOMPARE(config.getLinMagConfig()->getRefLevel(), fresh.getLinMagConfig()->getRefLevel());
        QCOMPARE(config.getPhaseConfig()->getGridStep(), fresh.getPhaseConfig()->getGridStep());
        QCOMPARE(config.getPhaseConfig()->getRefLevel(), fresh.getPhaseConfig()->getRefLevel());
        QCOMPARE(config.getSWRLineConfig()->getGridStep(), fresh.getSWRLineConfig()->getGridStep());
        QCOMPARE(config.getSWRLineConfig()->getRefLevel(), fresh.getSWRLineConfig()->getRefLevel());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
TESSALY_TEST_CLASS(TestWBQChartConfig)
#include "tst_WBQChartConfig.moc"
