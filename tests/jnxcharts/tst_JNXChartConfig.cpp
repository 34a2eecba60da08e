/*
 * Checks the chart configuration apart from any chart: its initial values, the marks offered per
 * chart type, saving and restoring through a settings document, and the DTF window derived from
 * the sweep. Most tests write a short YAML text, restore a new configuration from it and compare
 * the result with the initial values. Those differ from the values in the text, so a group that
 * was read can be told from one that was skipped. The DTF tests set the data scan's sweep first,
 * because the window limits and the restored start and stop depend on it.
 */
#include "JnxSweepRange.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "core/managers/stm/ZSettings.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXDTFDomain;
using ZChart::JNX::EJNXLossType;
using ZChart::JNX::EJNXMarkType;
using ZChart::JNX::ZJNXChartConfig;
using ZChart::JNX::Config::JNXConfigDTF;
using ZCore::ZSettings;

namespace {

// Reads a YAML text as if it were a stored profile. The result is false when the text cannot be
// loaded, and callers verify it so that a mistake in a row's text is not taken for a finding about
// the configuration.
bool loadYaml(ZSettings& settings, const QString& text)
{
    return settings.loadFromRaw(text.toStdString());
}

} // namespace

class TestJNXChartConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        // Makes the enum known to the meta-type system, which QSignalSpy relies on to record
        // arguments of a signal.
        qRegisterMetaType<EJNXChartType>();
    }

    void freshConfiguration()
    {
        ZJNXChartConfig config;
        QCOMPARE(config.getChartType(), EJNXChartType::NONE);
        QCOMPARE(config.getXTickCount(), quint16(6));
        QCOMPARE(config.getYTickCount(), quint16(7));
        // The raw step is the stored whole number, and its unit depends on the chart: 20 stands
        // for 20 dB here, while the linear magnitude holds 200 for a step of 0.2.
        QCOMPARE(config.getLogMagConfig()->getGridStepRaw(), quint32(20));
        QCOMPARE(config.getLogMagConfig()->getRefLevel(), -40.0);
        QCOMPARE(config.getGridStepConfig(EJNXChartType::LIN_MAG)->getGridStep(), 0.2);
        QCOMPARE(config.getLinMagConfig()->getRefLevel(), 0.4);
        QCOMPARE(config.getSWRLineConfig()->getRefLevel(), 6.0);
        // This is the window before any sweep is looked at; resetToScanRange() or a restored DTF
        // group replaces it.
        QCOMPARE(config.getDTFConfig()->getWidth(), 250.0);
        QCOMPARE(config.getDTFConfig()->getVelocityFactor(), 1.0);
        QVector<EJNXChartType> all;
        // The values 0 to 10 are the chart types, listed in the order of the enum.
        for (int t = 0; t < 11; ++t)
            all << EJNXChartType(t);
        QCOMPARE(ZJNXChartConfig::getChartTypes(), all);
    }

    void markTypesPerChartType_data()
    {
        using M = EJNXMarkType;
        QTest::addColumn<EJNXChartType>("chart");
        QTest::addColumn<QVector<M>>("marks");
        // The line charts offer the same marks as the circular ones, followed by minimum and
        // maximum. The comparison is of whole vectors, so the order counts as well as the
        // contents.
        const QVector<M> circular{M::TRACE, M::RE_IM, M::MAG, M::LMAG, M::SWR, M::IMPED, M::ADMIT};
        QVector<M> linear = circular;
        linear << M::MIN_VALUE << M::MAX_VALUE;
        QTest::newRow("smith") << EJNXChartType::SMITH << circular;
        QTest::newRow("polar") << EJNXChartType::POLAR << circular;
        QTest::newRow("phase") << EJNXChartType::LIN_PHASE << linear;
        QTest::newRow("swr") << EJNXChartType::SWR << linear;
        QTest::newRow("imp im") << EJNXChartType::IMP_IM << linear;
        // Loss and DTF have lists of their own: they leave out the impedance and reflection
        // read-outs and add marks for their own values.
        QTest::newRow("loss") << EJNXChartType::LOSS << QVector<M>{M::TRACE, M::LOSS, M::MIN_VALUE, M::MAX_VALUE};
        QTest::newRow("dtf") << EJNXChartType::DTF
                             << QVector<M>{M::TRACE, M::DTF_POINT, M::DTF_PEAK, M::MIN_VALUE, M::MAX_VALUE};
        // A value outside the chart types gives an empty list and is not an error.
        QTest::newRow("past the end") << EJNXChartType::END << QVector<M>{};
    }
    void markTypesPerChartType()
    {
        QFETCH(EJNXChartType, chart);
        QFETCH(QVector<EJNXMarkType>, marks);
        ZJNXChartConfig config;
        QCOMPARE(ZJNXChartConfig::getMarkTypes(chart), marks);
    }

    // The step is a whole number in the profile (200, not 0.2 or 200.0) and
    // comes back as such.
    void gridStepStoredAsWholeNumber()
    {
        ZJNXChartConfig saved;
        // 250 thousandths are a step of 0.25, a value that differs from the initial 200 and so
        // proves below that it was really restored.
        saved.getLinMagConfig()->setGridStepRaw(250);
        saved.getLogMagConfig()->setRefLevel(-10.0);
        ZSettings settings;
        saved.saveSettings(settings);
        // The scalar's text is compared, not its number, so 250.0 would fail. The second check
        // shows that a step nobody changed is written too.
        QCOMPARE(QString::fromStdString(settings.snapshot()["LIN_MAG"]["grid_step"].Scalar()), QStringLiteral("250"));
        QCOMPARE(QString::fromStdString(settings.snapshot()["LOG_MAG"]["grid_step"].Scalar()), QStringLiteral("20"));

        // Restored into a second object, so that the values can only have come from the document.
        ZJNXChartConfig restored;
        restored.restoreSettings(settings);
        QCOMPARE(restored.getLinMagConfig()->getGridStepRaw(), quint32(250));
        QCOMPARE(restored.getLinMagConfig()->getGridStep(), 0.25);
        QCOMPARE(restored.getLogMagConfig()->getRefLevel(), -10.0);
    }

    // Saved into a document that reads the profile's tree without a copy
    // (as every restore reads it), a grid step lands in that document and
    // the profile keeps its own.
    void gridStepSavedIntoASharedDocumentStaysThere()
    {
        ZJNXChartConfig config;
        ZSettings profile;
        config.saveSettings(profile);
        ZSettings reader;
        // Sharing comes after the first save, so both documents start with a step of 200. If the
        // later save wrote into the shared node itself, the last check would find 250 in the
        // profile.
        profile.shareInto(reader);

        config.getLinMagConfig()->setGridStepRaw(250);
        config.getLinMagConfig()->saveSettings(reader);

        QCOMPARE(QString::fromStdString(reader.snapshot()["LIN_MAG"]["grid_step"].Scalar()), QStringLiteral("250"));
        QCOMPARE(QString::fromStdString(profile.snapshot()["LIN_MAG"]["grid_step"].Scalar()), QStringLiteral("200"));
    }

    // A damaged group (it runs inside a signal) never throws: its object
    // keeps its values, the groups after it are still read, and the change
    // is still announced.
    void damagedGroupNeverThrows_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("group");
        // Several rows also hold valid entries beside the damaged one, such as grid_step 10 here
        // or domain 1 for LOSS. The checks expect the initial values for those too, so a group is
        // taken as a whole or not at all.
        QTest::newRow("LOG_MAG without ref_level") << "LOG_MAG: {grid_step: 10}" << "LOG_MAG";
        QTest::newRow("LIN_MAG with a fractional step") << "LIN_MAG: {grid_step: 0.2, ref_level: 1}" << "LIN_MAG";
        QTest::newRow("LOSS with a text length") << "LOSS: {domain: 1, cable_length: long}" << "LOSS";
        QTest::newRow("SMITH with a text switch") << "SMITH: {limit_line_val: 2, is_limit_line_enabled: x}" << "SMITH";
        QTest::newRow("SWR without ref_level")
            << "SWR: {limit_line_val: 3, is_limit_line_enabled: 1, grid_step: 1}" << "SWR";
        QTest::newRow("LIN_PHASE as a list") << "LIN_PHASE: [1, 2]" << "LIN_PHASE";
    }
    void damagedGroupNeverThrows()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, group);
        ZSettings settings;
        // LIN_PHASE is read after all the others: it shows that the rest
        // goes on after the damaged group.
        const QString phase = group == QLatin1String("LIN_PHASE")
            ? QString()
            : QStringLiteral("\nLIN_PHASE: {grid_step: 30, ref_level: 10}");
        QVERIFY(loadYaml(settings, yaml + phase));
        ZJNXChartConfig config;
        // Set before the spy is attached, so that this change is not counted with the one from
        // restoreSettings().
        config.setChartTypeValue(EJNXChartType::LOG_MAG);
        QSignalSpy changed(&config, &ZJNXChartConfig::signalConfigChanged);
        TestSupport::LogCapture log;
        bool thrown = false;
        // An exception is turned into a failed check here, so the other rows still run.
        try {
            config.restoreSettings(settings);
        } catch (...) {
            thrown = true;
        }
        QVERIFY(!thrown);
        // The warning has to name the damaged group, so that a reader of the log can find it in
        // the profile.
        QVERIFY(log.contains(QtWarningMsg, group));
        QCOMPARE(changed.count(), 1);
        // The same checks serve every row: whichever group is damaged, it and the groups missing
        // from the text both show their initial values.
        QCOMPARE(config.getLogMagConfig()->getRefLevel(), -40.0);
        QCOMPARE(config.getLogMagConfig()->getGridStepRaw(), quint32(20));
        QCOMPARE(config.getLinMagConfig()->getGridStepRaw(), quint32(200));
        QCOMPARE(config.getLossConfig()->getDomain(), EJNXLossType::LOSS_DB);
        QCOMPARE(config.getLossConfig()->getCableLength(), 1.0);
        QVERIFY(!config.getSmithConfig()->isLimitLineEnabled());
        QCOMPARE(config.getSWRLineConfig()->getRefLevel(), 6.0);
        // A step of 30 proves that LIN_PHASE was read after the damaged group; 60 is the initial
        // step, kept when LIN_PHASE is itself the damaged one.
        if (!phase.isEmpty())
            QCOMPARE(config.getPhaseConfig()->getGridStep(), 30.0);
        else
            QCOMPARE(config.getPhaseConfig()->getGridStep(), 60.0);
        // The settings document is back at its top: the next group is read
        // where its owner expects it.
        QVERIFY(settings.contains(group));
    }

    // The DTF page offers 0.1 .. 1: a profile's factor is taken into that
    // range, so the metre conversions never divide by zero.
    void storedVelocityFactorIsLimited_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("warned");
        // Numbers outside the range go to the nearer end, infinity included. A NaN compares false
        // with both ends and so cannot be limited that way; it gets 0.66, the same factor as a
        // text or a missing entry. A new configuration has 1.0 instead, so the two cases can be
        // told apart.
        QTest::newRow("zero") << "0" << 0.1 << 1;
        QTest::newRow("negative") << "-2" << 0.1 << 1;
        QTest::newRow("below the page") << "0.05" << 0.1 << 1;
        QTest::newRow("1e-300") << "1.0e-300" << 0.1 << 1;
        QTest::newRow("above one") << "1.5" << 1.0 << 1;
        QTest::newRow("1e300") << "1.0e+300" << 1.0 << 1;
        QTest::newRow("infinite") << ".inf" << 1.0 << 1;
        QTest::newRow("in range") << "0.7" << 0.7 << 0;
        QTest::newRow("not a number") << ".nan" << 0.66 << 1;
        // The profile tells of a text that is no number.
        QTest::newRow("text") << "fast" << 0.66 << 1;
    }
    void storedVelocityFactorIsLimited()
    {
        QFETCH(QString, stored);
        QFETCH(double, factor);
        QFETCH(int, warned);
        // This sweep has a time range of 100 ns, so the stored stop of 50 ns fits and is not
        // shortened before the factor is checked.
        QVERIFY(TestSupport::setJnxSweep(1.0, 1001.0, 201));
        ZSettings settings;
        const QString yaml = QStringLiteral("DTF: {domain: 1, start: 0, stop: 50, velocity_factor: %1}").arg(stored);
        QVERIFY(loadYaml(settings, yaml));
        ZJNXChartConfig config;
        TestSupport::LogCapture log;
        config.restoreSettings(settings);
        // Every warning counts, whatever its text, so a further one from any other group would
        // fail the row as well.
        QCOMPARE(log.texts(QtWarningMsg).size(), warned);
        JNXConfigDTF* dtf = config.getDTFConfig();
        QCOMPARE(dtf->getVelocityFactor(), factor);
        QCOMPARE(dtf->getDomain(), EJNXDTFDomain::DISTANCE);
        // 50 ns at the factor, in metres, and back.
        QVERIFY(qAbs(dtf->getStop() - 50.0 * factor * 0.299792458) < 1e-9);
        // Feeding the value back in its own unit must not move it; a conversion applied on one way
        // only would show here.
        dtf->setStopInDomainUnits(dtf->getStop());
        QVERIFY(qAbs(dtf->getStop() - 50.0 * factor * 0.299792458) < 1e-9);
    }

    // The JNX time range counts the steps between the points: (N - 1) / (2 span).
    void dtfWindowFromTheJnxSweep_data()
    {
        QTest::addColumn<double>("start_mhz");
        QTest::addColumn<double>("stop_mhz");
        QTest::addColumn<quint32>("points");
        QTest::addColumn<double>("range_ns");
        QTest::addColumn<double>("min_window_ns");
        // 200 / 2e9 s = 100 ns; 100 / 8 = 12.5 ns.
        QTest::newRow("201 points over 1 GHz") << 1.0 << 1001.0 << quint32(201) << 100.0 << 12.5;
        // 999 / 2e9 s = 499.5 ns; ceil(62.4375 * 100) / 100.
        QTest::newRow("1000 points over 1 GHz") << 100.0 << 1100.0 << quint32(1000) << 499.5 << 62.44;
        // 123 / (2 * 333e6) s = 184.684.. ns, rounded down; ceil(23.085 * 100) / 100.
        QTest::newRow("124 points over 333 MHz") << 10.0 << 343.0 << quint32(124) << 184.68 << 23.09;
    }
    void dtfWindowFromTheJnxSweep()
    {
        QFETCH(double, start_mhz);
        QFETCH(double, stop_mhz);
        QFETCH(quint32, points);
        QFETCH(double, range_ns);
        QFETCH(double, min_window_ns);
        QVERIFY(TestSupport::setJnxSweep(start_mhz, stop_mhz, points));
        ZJNXChartConfig config;
        JNXConfigDTF* dtf = config.getDTFConfig();
        // Needed because a new configuration still has its 250 ns window, which belongs to no
        // sweep.
        dtf->resetToScanRange();
        QVERIFY(qAbs(dtf->getMaxRange() - range_ns) < 1e-9);
        double lo = 0.0;
        double hi = 0.0;
        dtf->getWidthLimits(lo, hi);
        QVERIFY2(qAbs(lo - min_window_ns) < 1e-9, qPrintable(QString::number(lo, 'g', 12)));
        QCOMPARE(dtf->getStart(), 0.0);
        QVERIFY(qAbs(dtf->getWidth() - range_ns) < 1e-9);
        // The static function takes the span in Hz and returns seconds, hence the two factors. It
        // has to round by itself: for 124 points the plain quotient is 184.684.. ns, too far from
        // 184.68 for this tolerance.
        QVERIFY(qAbs(JNXConfigDTF::timeRangeOf(points, (stop_mhz - start_mhz) * 1e6) * 1e9 - range_ns) < 1e-9);
    }

    // A "DTF" group with only its domain: factor 0.66, the window fitted to
    // the sweep, then start 0 and stop 1000 ns limited to T.
    void dtfGroupWithOnlyItsDomain()
    {
        QVERIFY(TestSupport::setJnxSweep(1.0, 1001.0, 201));
        ZSettings settings;
        QVERIFY(loadYaml(settings, QStringLiteral("DTF: {domain: 0}")));
        ZJNXChartConfig config;
        config.restoreSettings(settings);
        JNXConfigDTF* dtf = config.getDTFConfig();
        // A missing factor becomes 0.66 and does not keep the 1.0 of a new configuration, so
        // restoring a group without it does change the value.
        QCOMPARE(dtf->getVelocityFactor(), 0.66);
        QCOMPARE(dtf->getStart(), 0.0);
        QVERIFY(qAbs(dtf->getStop() - 100.0) < 1e-9);
    }
};

TESSALY_TEST_CLASS(TestJNXChartConfig)
#include "tst_JNXChartConfig.moc"
