/*
 * Loads small YAML profiles into a fresh chart config and checks the value each setting ends up
 * with and how many warnings were logged. Each row names a quantity, which valueOf() maps to a
 * getter, so one test body serves all charts. Three outcomes are covered: a usable value is kept
 * silently, a value out of range moves to the nearest limit, and one that is not a number falls
 * back to a default or the value in use.
 */
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "core/managers/stm/ZSettings.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZChart::WBQ::ZWBQChartConfig;
using ZCore::ZSettings;

namespace {

// The number the chart draws its axis from, by a short name.
double valueOf(const ZWBQChartConfig& config, const QString& quantity)
{
    if (quantity == QLatin1String("log step"))
        return config.getLogMagConfig()->getGridStep();
    if (quantity == QLatin1String("log level"))
        return config.getLogMagConfig()->getRefLevel();
    if (quantity == QLatin1String("lin step"))
        return config.getLinMagConfig()->getGridStep();
    if (quantity == QLatin1String("lin level"))
        return config.getLinMagConfig()->getRefLevel();
    if (quantity == QLatin1String("phase step"))
        return config.getPhaseConfig()->getGridStep();
    if (quantity == QLatin1String("phase level"))
        return config.getPhaseConfig()->getRefLevel();
    if (quantity == QLatin1String("swr step"))
        return config.getSWRLineConfig()->getGridStep();
    if (quantity == QLatin1String("swr limit"))
        return config.getSWRLineConfig()->getLimitLineValue();
    if (quantity == QLatin1String("cable length"))
        return config.getLossConfig()->getCableLength();
    // The zoom and the circular SWR limit are held per chart type, so they are read for SMITH, the
    // section the profiles write.
    if (quantity == QLatin1String("zoom"))
        return config.getSWRCircularConfig(ZChart::WBQ::EWBQChartType::SMITH)->getZoomFactor();
    if (quantity == QLatin1String("velocity factor"))
        return config.getDTFConfig()->getVelocityFactor();
    if (quantity == QLatin1String("smith limit"))
        return config.getSWRCircularConfig(ZChart::WBQ::EWBQChartType::SMITH)->getLimitLineValue();
    // The last case, "swr level", has no test of its own and is what any other name reads. A new
    // quantity therefore needs its own branch above.
    return config.getSWRLineConfig()->getRefLevel();
}

} // namespace

// Grid steps, reference levels, SWR limits and the DTF velocity factor
// written into a profile by hand: each is taken into what the chart-settings page offers, with one
// warning, so no axis collapses or turns over and no limit is drawn that the
// page cannot show.
class TestWBQProfileValues : public QObject {
    Q_OBJECT

private slots:
    // The last column is the exact number of warnings. The other fields in each profile are kept
    // valid, so a warning can only come from the value under test.
    void gridValuesTakenIntoThePage_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("warned");
        // Zero and negative steps both end at the smallest step, 0.01, since an axis with no step
        // or a reversed one could not be divided into a grid.
        QTest::newRow("log step 0")
            << QStringLiteral("LOG_MAG: {grid_step: 0, ref_level: -40}") << "log step" << 0.01 << 1;
        QTest::newRow("log step negative")
            << QStringLiteral("LOG_MAG: {grid_step: -5, ref_level: -40}") << "log step" << 0.01 << 1;
        QTest::newRow("lin step 0")
            << QStringLiteral("LIN_MAG: {grid_step: 0, ref_level: 0.4}") << "lin step" << 0.01 << 1;
        // 1e300 is finite, so it is held at the upper limit of 20 like any other value that is too
        // large, not treated as "no number".
        QTest::newRow("log level far above")
            << QStringLiteral("LOG_MAG: {grid_step: 10, ref_level: 1.0e+300}") << "log level" << 20.0 << 1;
        QTest::newRow("log level far below")
            << QStringLiteral("LOG_MAG: {grid_step: 10, ref_level: -1.0e+300}") << "log level" << -100.0 << 1;
        // The upper end of the log step is 50, so 80 is reduced to it, while the valid level of
        // -40 adds no warning.
        QTest::newRow("log step above the page")
            << QStringLiteral("LOG_MAG: {grid_step: 80, ref_level: -40}") << "log step" << 50.0 << 1;
        QTest::newRow("log usable")
            << QStringLiteral("LOG_MAG: {grid_step: 10, ref_level: -30}") << "log step" << 10.0 << 0;
        // The linear step is stored in thousandths: 200 here means 0.2 and is valid, so the single
        // warning belongs to the level, which moves from -5 to -0.2.
        QTest::newRow("lin level below")
            << QStringLiteral("LIN_MAG: {grid_step: 200, ref_level: -5}") << "lin level" << -0.2 << 1;
        // A stored step of 100 becomes 0.1 in use. The level is stored without that factor.
        QTest::newRow("lin usable")
            << QStringLiteral("LIN_MAG: {grid_step: 100, ref_level: 0.5}") << "lin step" << 0.1 << 0;
        QTest::newRow("phase step negative")
            << QStringLiteral("LIN_PHASE: {grid_step: -30, ref_level: 0}") << "phase step" << 1.0 << 1;
        QTest::newRow("phase step 0")
            << QStringLiteral("LIN_PHASE: {grid_step: 0, ref_level: 0}") << "phase step" << 1.0 << 1;
        // The phase step is held between 1 and 90 degrees, although 360 would still be a
        // meaningful angle.
        QTest::newRow("phase step above the page")
            << QStringLiteral("LIN_PHASE: {grid_step: 360, ref_level: 0}") << "phase step" << 90.0 << 1;
        // The level is limited, not wrapped: 720 becomes 180, whereas wrapping by full turns would
        // have given 0.
        QTest::newRow("phase level")
            << QStringLiteral("LIN_PHASE: {grid_step: 30, ref_level: 720}") << "phase level" << 180.0 << 1;
        QTest::newRow("phase usable")
            << QStringLiteral("LIN_PHASE: {grid_step: 45, ref_level: -90}") << "phase step" << 45.0 << 0;
        QTest::newRow("swr step 0")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 0, ref_level: 6}") << "swr step" << 0.01 << 1;
        QTest::newRow("swr step negative")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: -2, ref_level: 6}") << "swr step" << 0.01 << 1;
        // No SWR is below 1, so that is the lower limit of the level. The upper limit for the
        // level is 50, lower than the 100 allowed for the limit line.
        QTest::newRow("swr level below 1")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 2, ref_level: -3}") << "swr level" << 1.0 << 1;
        QTest::newRow("swr level far above")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 2, ref_level: 1.0e+300}") << "swr level" << 50.0 << 1;
        QTest::newRow("swr usable")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 2.5, ref_level: 10}") << "swr step" << 2.5 << 0;
        // The SWR limit: no number keeps the one in use (a fresh view's).
        const double fresh_limit = ZChart::WBQ::ZWBQChartConfig().getSWRLineConfig()->getLimitLineValue();
        // NaN has no nearest limit, so the expected value is read from a new config instead of
        // being written out here. The row stays right if that default changes.
        QTest::newRow("swr limit not a number")
            << QStringLiteral("SWR: {limit_line_val: .nan, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << fresh_limit << 1;
        QTest::newRow("swr limit 0")
            << QStringLiteral("SWR: {limit_line_val: 0, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 1.0 << 1;
        QTest::newRow("swr limit below 1")
            << QStringLiteral("SWR: {limit_line_val: 0.5, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 1.0 << 1;
        QTest::newRow("swr limit huge")
            << QStringLiteral("SWR: {limit_line_val: 1.0e+300, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 100.0 << 1;
        // 40 is fine on the SWR line chart, which allows up to 100, but the same number is reduced
        // to 9 on the Smith chart in the next row.
        QTest::newRow("swr limit usable")
            << QStringLiteral("SWR: {limit_line_val: 40, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 40.0 << 0;
        QTest::newRow("smith limit above the page")
            << QStringLiteral("SMITH: {limit_line_val: 40, is_limit_line_enabled: 1, zoom_factor: 1}") << "smith limit" << 9.0 << 1;
        QTest::newRow("smith limit 0")
            << QStringLiteral("SMITH: {limit_line_val: 0, is_limit_line_enabled: 1, zoom_factor: 1}") << "smith limit" << 1.0 << 1;
        QTest::newRow("smith limit usable")
            << QStringLiteral("SMITH: {limit_line_val: 2.5, is_limit_line_enabled: 1, zoom_factor: 1}") << "smith limit" << 2.5 << 0;
        // The DTF page offers 0.1 .. 1; no number gives the restore's 0.66.
        const auto dtf = [](const char* factor) {
            // Only the velocity factor varies between these rows. The other DTF fields are fixed
            // at usable values so that they add no warnings.
            return QStringLiteral("DTF: {domain: 1, start: 0, stop: 50, velocity_factor: %1}").arg(QLatin1String(factor));
        };
        QTest::newRow("velocity factor 2") << dtf("2") << "velocity factor" << 1.0 << 1;
        QTest::newRow("velocity factor 50") << dtf("50") << "velocity factor" << 1.0 << 1;
        QTest::newRow("velocity factor 1e300") << dtf("1.0e+300") << "velocity factor" << 1.0 << 1;
        // Infinity can still be compared, so it goes to the upper limit of 1, unlike NaN below,
        // which goes to 0.66.
        QTest::newRow("velocity factor inf") << dtf(".inf") << "velocity factor" << 1.0 << 1;
        QTest::newRow("velocity factor 1e-300") << dtf("1.0e-300") << "velocity factor" << 0.1 << 1;
        QTest::newRow("velocity factor 0") << dtf("0") << "velocity factor" << 0.1 << 1;
        QTest::newRow("velocity factor -1") << dtf("-1") << "velocity factor" << 0.1 << 1;
        QTest::newRow("velocity factor nan") << dtf(".nan") << "velocity factor" << 0.66 << 1;
        QTest::newRow("velocity factor usable") << dtf("0.7") << "velocity factor" << 0.7 << 0;
        // The limit itself is valid: 1 is kept without a warning, so the check must not exclude
        // the end of the range.
        QTest::newRow("velocity factor 1") << dtf("1") << "velocity factor" << 1.0 << 0;
        // The loss page offers 1 .. 1000 m; the Smith page a zoom of 0.5 .. 10.
        // No number, or an unknown loss kind, keeps the value in use.
        QTest::newRow("cable length 0")
            << QStringLiteral("LOSS: {domain: 1, cable_length: 0}") << "cable length" << 1.0 << 1;
        QTest::newRow("cable length 0.5")
            << QStringLiteral("LOSS: {domain: 1, cable_length: 0.5}") << "cable length" << 1.0 << 1;
        QTest::newRow("cable length 1e300")
            << QStringLiteral("LOSS: {domain: 1, cable_length: 1.0e+300}") << "cable length" << 1000.0 << 1;
        // The expected 1 is the length a fresh config already holds, kept because NaN is ignored.
        // It happens to equal the lower limit used in the rows above.
        QTest::newRow("cable length nan")
            << QStringLiteral("LOSS: {domain: 1, cable_length: .nan}") << "cable length" << 1.0 << 1;
        // The warning is for the unknown loss kind. The cable length beside it is valid and must
        // still be taken over, so one bad field does not discard the section.
        QTest::newRow("loss domain 7")
            << QStringLiteral("LOSS: {domain: 7, cable_length: 20}") << "cable length" << 20.0 << 1;
        QTest::newRow("cable length usable")
            << QStringLiteral("LOSS: {domain: 1, cable_length: 20}") << "cable length" << 20.0 << 0;
        QTest::newRow("zoom 0")
            << QStringLiteral("SMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: 0}") << "zoom" << 0.5 << 1;
        QTest::newRow("zoom 1e300")
            << QStringLiteral("SMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: 1.0e+300}") << "zoom" << 10.0 << 1;
        // Here the two outcomes can be told apart: NaN leaves the zoom at the fresh value of 1,
        // while a number that is too small, such as 0, goes to 0.5.
        QTest::newRow("zoom nan")
            << QStringLiteral("SMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: .nan}") << "zoom" << 1.0 << 1;
        QTest::newRow("zoom usable")
            << QStringLiteral("SMITH: {limit_line_val: 2, is_limit_line_enabled: 0, zoom_factor: 2}") << "zoom" << 2.0 << 0;
    }
    void gridValuesTakenIntoThePage()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, quantity);
        QFETCH(double, expected);
        QFETCH(int, warned);
        ZSettings settings;
        // A profile that does not parse stops the row here, before its untouched defaults could be
        // mistaken for restored values.
        QVERIFY(settings.loadFromRaw(yaml.toStdString()));
        ZWBQChartConfig config;
        // The capture starts after the profile is loaded and the config is built, so only warnings
        // from restoreSettings() are counted.
        TestSupport::LogCapture log;
        config.restoreSettings(settings);
        // The WBQ step is kept in single precision.
        const double value = valueOf(config, quantity);
        // An exact comparison would fail for steps such as 0.1, which is off by about 1.5e-9 in
        // single precision. The tolerance of 1e-6, scaled up for expected values above 1, covers
        // that without hiding a wrong limit.
        QVERIFY2(qAbs(value - expected) <= 1e-6 * qMax(1.0, qAbs(expected)), qPrintable(QString::number(value)));
        // The count must match exactly, so a usable value that causes a warning fails, and so does
        // a corrected value that is reported twice or not at all.
        QCOMPARE(log.texts(QtWarningMsg).size(), warned);
    }
};

TESSALY_TEST_CLASS(TestWBQProfileValues)
#include "tst_WBQProfileValues.moc"
