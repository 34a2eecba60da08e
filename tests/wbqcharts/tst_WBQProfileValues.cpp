#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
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
    if (quantity == QLatin1String("smith limit"))
        return config.getSWRCircularConfig(ZChart::WBQ::EWBQChartType::SMITH)->getLimitLineValue();
    return config.getSWRLineConfig()->getRefLevel();
}

} // namespace

// Grid steps, reference levels and SWR limits written into a profile by
// hand: each is taken into what the chart-settings page offers, with one
// warning, so no axis collapses or turns over and no limit is drawn that the
// page cannot show.
class TestWBQProfileValues : public QObject {
    Q_OBJECT

private slots:
    void gridValuesTakenIntoThePage_data()
    {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("warned");
        QTest::newRow("log step 0")
            << QStringLiteral("LOG_MAG: {grid_step: 0, ref_level: -40}") << "log step" << 0.01 << 1;
        QTest::newRow("log step negative")
            << QStringLiteral("LOG_MAG: {grid_step: -5, ref_level: -40}") << "log step" << 0.01 << 1;
        QTest::newRow("lin step 0")
            << QStringLiteral("LIN_MAG: {grid_step: 0, ref_level: 0.4}") << "lin step" << 0.01 << 1;
        QTest::newRow("log level far above")
            << QStringLiteral("LOG_MAG: {grid_step: 10, ref_level: 1.0e+300}") << "log level" << 20.0 << 1;
        QTest::newRow("log level far below")
            << QStringLiteral("LOG_MAG: {grid_step: 10, ref_level: -1.0e+300}") << "log level" << -100.0 << 1;
        QTest::newRow("log step above the page")
            << QStringLiteral("LOG_MAG: {grid_step: 80, ref_level: -40}") << "log step" << 50.0 << 1;
        QTest::newRow("log usable")
            << QStringLiteral("LOG_MAG: {grid_step: 10, ref_level: -30}") << "log step" << 10.0 << 0;
        QTest::newRow("lin level below")
            << QStringLiteral("LIN_MAG: {grid_step: 200, ref_level: -5}") << "lin level" << -0.2 << 1;
        QTest::newRow("lin usable")
            << QStringLiteral("LIN_MAG: {grid_step: 100, ref_level: 0.5}") << "lin step" << 0.1 << 0;
        QTest::newRow("phase step negative")
            << QStringLiteral("LIN_PHASE: {grid_step: -30, ref_level: 0}") << "phase step" << 1.0 << 1;
        QTest::newRow("phase step 0")
            << QStringLiteral("LIN_PHASE: {grid_step: 0, ref_level: 0}") << "phase step" << 1.0 << 1;
        QTest::newRow("phase step above the page")
            << QStringLiteral("LIN_PHASE: {grid_step: 360, ref_level: 0}") << "phase step" << 90.0 << 1;
        QTest::newRow("phase level")
            << QStringLiteral("LIN_PHASE: {grid_step: 30, ref_level: 720}") << "phase level" << 180.0 << 1;
        QTest::newRow("phase usable")
            << QStringLiteral("LIN_PHASE: {grid_step: 45, ref_level: -90}") << "phase step" << 45.0 << 0;
        QTest::newRow("swr step 0")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 0, ref_level: 6}") << "swr step" << 0.01 << 1;
        QTest::newRow("swr step negative")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: -2, ref_level: 6}") << "swr step" << 0.01 << 1;
        QTest::newRow("swr level below 1")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 2, ref_level: -3}") << "swr level" << 1.0 << 1;
        QTest::newRow("swr level far above")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 2, ref_level: 1.0e+300}") << "swr level" << 50.0 << 1;
        QTest::newRow("swr usable")
            << QStringLiteral("SWR: {limit_line_val: 2, is_limit_line_enabled: 0, grid_step: 2.5, ref_level: 10}") << "swr step" << 2.5 << 0;
        // The SWR limit: no number keeps the one in use (a fresh view's).
        const double fresh_limit = ZChart::WBQ::ZWBQChartConfig().getSWRLineConfig()->getLimitLineValue();
        QTest::newRow("swr limit not a number")
            << QStringLiteral("SWR: {limit_line_val: .nan, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << fresh_limit << 1;
        QTest::newRow("swr limit 0")
            << QStringLiteral("SWR: {limit_line_val: 0, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 1.0 << 1;
        QTest::newRow("swr limit below 1")
            << QStringLiteral("SWR: {limit_line_val: 0.5, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 1.0 << 1;
        QTest::newRow("swr limit huge")
            << QStringLiteral("SWR: {limit_line_val: 1.0e+300, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 100.0 << 1;
        QTest::newRow("swr limit usable")
            << QStringLiteral("SWR: {limit_line_val: 40, is_limit_line_enabled: 1, grid_step: 2, ref_level: 6}") << "swr limit" << 40.0 << 0;
        QTest::newRow("smith limit above the page")
            << QStringLiteral("SMITH: {limit_line_val: 40, is_limit_line_enabled: 1, zoom_factor: 1}") << "smith limit" << 9.0 << 1;
        QTest::newRow("smith limit 0")
            << QStringLiteral("SMITH: {limit_line_val: 0, is_limit_line_enabled: 1, zoom_factor: 1}") << "smith limit" << 1.0 << 1;
        QTest::newRow("smith limit usable")
            << QStringLiteral("SMITH: {limit_line_val: 2.5, is_limit_line_enabled: 1, zoom_factor: 1}") << "smith limit" << 2.5 << 0;
    }
    void gridValuesTakenIntoThePage()
    {
        QFETCH(QString, yaml);
        QFETCH(QString, quantity);
        QFETCH(double, expected);
        QFETCH(int, warned);
        ZSettings settings;
        QVERIFY(settings.loadFromRaw(yaml.toStdString()));
        ZWBQChartConfig config;
        TestSupport::LogCapture log;
        config.restoreSettings(settings);
        // The WBQ step is kept in single precision.
        const double value = valueOf(config, quantity);
        QVERIFY2(qAbs(value - expected) <= 1e-6 * qMax(1.0, qAbs(expected)), qPrintable(QString::number(value)));
        QCOMPARE(log.texts(QtWarningMsg).size(), warned);
    }
};

TESSALY_TEST_CLASS(TestWBQProfileValues)
#include "tst_WBQProfileValues.moc"
