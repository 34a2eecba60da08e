#include "charts/KHM/ZKHMChartConfig.h"
#include "configurator/ServicesSetup.h"
#include "core/common/TFrequency.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using ZChart::KHM::ZKHMChartConfig;
using ZCore::ZSettings;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::SKHMDeviceParams;
using ZData::KHM::DS::KHMRangeSliced;
using ZData::KHM::DS::KHMScanGenerator;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int warnings(const TestSupport::LogCapture& log)
{
    return log.texts(QtWarningMsg).size();
}

} // namespace

// KHM values written into a profile by hand: each is taken into what the
// page's own controls offer, or refused, with one warning, before it blanks
// a view or goes to the instrument.
class TestKHMProfileValues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        SKHMDeviceParams::instance()->loadResources();
    }

    void cleanup() { SKHMDeviceParams::instance()->clearData(); }

    // The scan page shows four ranges: a profile edited by hand that holds
    // fewer gives each missing one its own defaults, with one warning, as a
    // stored range of too small a span does, and the next save writes them
    // back; the stored ones are kept, wherever the gap is. Before, the
    // missing ones swept a zero span at 24 MHz and were saved so, and an
    // entry missing before the last made its place take FIRST's span with
    // RF input 0 while the stored last one was replaced by its defaults.
    void scanRanges_data()
    {
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<int>("warned");
        QTest::newRow("four") << QVector<int>{0, 1, 2, 3} << 0;
        QTest::newRow("three") << QVector<int>{0, 1, 2} << 1;
        QTest::newRow("one") << QVector<int>{0} << 1;
        QTest::newRow("none") << QVector<int>{} << 1;
        QTest::newRow("first missing") << QVector<int>{1, 2, 3} << 1;
        QTest::newRow("second missing") << QVector<int>{0, 2, 3} << 1;
        QTest::newRow("third missing") << QVector<int>{0, 1, 3} << 1;
        QTest::newRow("only the last") << QVector<int>{3} << 1;
    }
    void scanRanges()
    {
        QFETCH(QVector<int>, stored);
        QFETCH(int, warned);
        QVERIFY(ZCore::MSettings::instance()->init());
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        const auto back = qScopeGuard(
            [] { ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT); });
        // Four RF inputs: the defaults' input 1 and the stored 3 are kept.
        const QString inputs_key = QStringLiteral("RFI");
        const QString inputs = QStringLiteral("0,10,20,30");
        QVector<QStringRef> refs;
        for (const QStringRef& ref : inputs.splitRef(QLatin1Char(',')))
            refs << ref;
        SKHMDeviceParams::instance()->parse(QStringRef(&inputs_key), refs);
        ZSettings* profile = ZCore::MSettings::instance()->settings();
        QVERIFY(profile);
        // Stored ranges unlike the defaults: 100 + 1000 i MHz, 500 MHz wide,
        // RF input 3.
        const auto storedStart = [](int i) { return quint64(100 + 1000 * i) * 1000000u; };
        profile->beginGroup(QStringLiteral("Scan"));
        profile->remove(QStringLiteral("ranges"));
        if (!stored.isEmpty()) {
            profile->beginWriteArray(QStringLiteral("ranges"));
            for (int i : stored) {
                profile->setArrayIndex(unsigned(i));
                profile->setValue(QStringLiteral("start_hz"), storedStart(i));
                profile->setValue(QStringLiteral("stop_hz"), storedStart(i) + 500000000u);
                profile->setValue(QStringLiteral("rfi_index"), quint16(3));
            }
            profile->endArray();
        }
        profile->endGroup();

        SKHMDataScan* ds = SKHMDataScan::instance();
        TestSupport::LogCapture log;
        ds->slotFinishedParsingDeviceParams();
        const quint64 starts[] = {24000000u, 1200000000u, 4100000000u, 7500000000u};
        const quint64 stops[] = {1000000000u, 4000000000u, 7200000000u, 9000000000u};
        for (int i = 0; i < 4; ++i) {
            const KHMRangeSliced* range = ds->getRangeSliced(ZData::KHM::EKHMRangeNo(i));
            QVERIFY(range);
            const bool kept = stored.contains(i);
            QCOMPARE(range->getStart().wholeHz(), kept ? storedStart(i) : starts[i]);
            QCOMPARE(range->getStop().wholeHz(), kept ? storedStart(i) + 500000000u : stops[i]);
            QCOMPARE(int(range->getRFIIndex()), kept ? 3 : 1);
        }
        QCOMPARE(log.count(QStringLiteral("scan ranges")), warned);

        ds->saveSettings();
        profile->beginGroup(QStringLiteral("Scan"));
        QCOMPARE(profile->beginReadArray(QStringLiteral("ranges")), 4);
        for (int i = 0; i < 4; ++i) {
            profile->setArrayIndex(unsigned(i));
            const bool kept = stored.contains(i);
            QCOMPARE(profile->value<quint64>(QStringLiteral("start_hz"), 0), kept ? storedStart(i) : starts[i]);
            QCOMPARE(profile->value<quint16>(QStringLiteral("rfi_index"), 0), quint16(kept ? 3 : 1));
        }
        profile->endArray();
        profile->endGroup();
    }

    // The charts page's boxes offer -200 to 50 dB, minimum below
    // maximum; the S21 pair is held to the same. A pair that is refused
    // takes its defaults (-135 .. 0, S21 -80 .. 40).
    void powerAxisLimits_data()
    {
        QTest::addColumn<double>("stored_min");
        QTest::addColumn<double>("stored_max");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("warned");
        QTest::newRow("usable") << -120.0 << -10.0 << false << -120.0 << -10.0 << 0;
        QTest::newRow("minimum nan") << kNaN << -10.0 << true << 0.0 << 0.0 << 1;
        QTest::newRow("maximum inf") << -120.0 << kInf << true << 0.0 << 0.0 << 1;
        QTest::newRow("minimum -inf") << -kInf << -10.0 << true << 0.0 << 0.0 << 1;
        QTest::newRow("inverted") << -10.0 << -120.0 << true << 0.0 << 0.0 << 1;
        QTest::newRow("equal") << -50.0 << -50.0 << true << 0.0 << 0.0 << 1;
        QTest::newRow("far beyond") << -1e300 << 1e300 << false << -200.0 << 50.0 << 1;
        QTest::newRow("both far below") << -1e300 << -1e299 << true << 0.0 << 0.0 << 1;
        QTest::newRow("fractions kept") << -120.4 << -9.6 << false << -120.4 << -9.6 << 0;
    }
    void powerAxisLimits()
    {
        QFETCH(double, stored_min);
        QFETCH(double, stored_max);
        QFETCH(bool, refused);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, warned);
        for (const bool s21 : {false, true}) {
            ZSettings settings;
            const QString prefix = s21 ? QStringLiteral("s21_") : QString();
            settings.setValue(prefix + QStringLiteral("power_axis_min"), stored_min);
            settings.setValue(prefix + QStringLiteral("power_axis_max"), stored_max);
            ZKHMChartConfig config;
            TestSupport::LogCapture log;
            config.restoreSettings(settings);
            if (refused) {
                min = s21 ? ZKHMChartConfig::DEFAULT_S21_POWER_AXIS_MIN : ZKHMChartConfig::DEFAULT_POWER_AXIS_MIN;
                max = s21 ? ZKHMChartConfig::DEFAULT_S21_POWER_AXIS_MAX : ZKHMChartConfig::DEFAULT_POWER_AXIS_MAX;
            }
            QCOMPARE(s21 ? config.getS21PowerAxisMin() : config.getPowerAxisMin(), min);
            QCOMPARE(s21 ? config.getS21PowerAxisMax() : config.getPowerAxisMax(), max);
            QCOMPARE(warnings(log), warned);
            // The other pair keeps its defaults.
            QCOMPARE(s21 ? config.getPowerAxisMin() : config.getS21PowerAxisMin(), s21 ? -135.0 : -80.0);
        }
    }

    // The scan page offers speed (0) and precision (1); the mode goes to
    // the instrument with every slice request.
    void scanMode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("warned");
        QTest::newRow("speed") << 0 << 0 << 0;
        QTest::newRow("precision") << 1 << 1 << 0;
        QTest::newRow("2") << 2 << 0 << 1;
        QTest::newRow("7") << 7 << 0 << 1;
        QTest::newRow("65535") << 65535 << 0 << 1;
    }
    void scanMode()
    {
        QFETCH(int, stored);
        QFETCH(int, mode);
        QFETCH(int, warned);
        ZSettings settings;
        settings.setValue(QStringLiteral("scan_mode"), quint16(stored));
        KHMRangeSliced range(ZData::KHM::EKHMRangeNo::FIRST);
        TestSupport::LogCapture log;
        range.restoreSettings(settings);
        QCOMPARE(int(range.getScanMode()), mode);
        QCOMPARE(log.count(QStringLiteral("scan mode")), warned);
    }

    // With the outputs 5, 0, -14, -20 dBm the generator page offers the
    // positions 0 .. 3 (at 7 GHz only -14, the stored choice kept for the
    // low band); one past them selects nothing and is not sent. A device
    // without outputs offers no choice: only the default goes out.
    void rfOutputIndex_data()
    {
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<double>("target_mhz");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("warned");
        const QString four = QStringLiteral("5,0,-14,-20");
        QTest::newRow("offered") << four << 2000.0 << 3 << 3 << 0;
        QTest::newRow("7") << four << 2000.0 << 7 << 2 << 1;
        QTest::newRow("9") << four << 2000.0 << 9 << 2 << 1;
        QTest::newRow("4") << four << 2000.0 << 4 << 2 << 1;
        QTest::newRow("above 255") << four << 2000.0 << 258 << 2 << 1;
        QTest::newRow("7 at 7 GHz") << four << 7000.0 << 7 << 2 << 1;
        QTest::newRow("1 at 7 GHz") << four << 7000.0 << 1 << 1 << 0;
        QTest::newRow("no outputs, default") << QString() << 2000.0 << 2 << 2 << 0;
        QTest::newRow("no outputs, 0") << QString() << 2000.0 << 0 << 2 << 1;
        QTest::newRow("no outputs, 7") << QString() << 2000.0 << 7 << 2 << 1;
        QTest::newRow("no outputs, 255") << QString() << 2000.0 << 255 << 2 << 1;
        QTest::newRow("no outputs, above 255") << QString() << 7000.0 << 258 << 2 << 1;
    }
    void rfOutputIndex()
    {
        QFETCH(QString, outputs);
        QFETCH(double, target_mhz);
        QFETCH(int, stored);
        QFETCH(int, index);
        QFETCH(int, warned);
        SKHMDeviceParams* dp = SKHMDeviceParams::instance();
        dp->clearData();
        if (!outputs.isEmpty()) {
            const QString key = QStringLiteral("RFO");
            QVector<QStringRef> refs;
            for (const QStringRef& ref : outputs.splitRef(QLatin1Char(',')))
                refs << ref;
            dp->parse(QStringRef(&key), refs);
        }
        QCOMPARE(dp->getRFOutputs().size(), outputs.isEmpty() ? 0 : 4);

        std::unique_ptr<KHMScanGenerator> gen(new KHMScanGenerator(SKHMDataScan::instance(), dp));
        gen->updateAllowedRFOutputs();
        ZSettings settings;
        settings.beginGroup(QStringLiteral("generator"));
        settings.setValue(QStringLiteral("target_freq"), quint64(target_mhz * 1e6));
        settings.setValue(QStringLiteral("rfo_index"), quint16(stored));
        settings.endGroup();
        SKHMDataScan::instance()->setIsPaused(true, false);
        TestSupport::LogCapture log;
        gen->restoreSettings(settings);
        QCOMPARE(int(gen->getRFOIndex()), index);
        QCOMPARE(int(quint8(gen->setupPayload().at(8))), index);
        QCOMPARE(log.count(QStringLiteral("RF output")), warned);
    }

    // The generator page offers off, point and S21: another stored mode
    // is refused (off), not taken as S21, and tells so once.
    void generatorMode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("warned");
        QTest::newRow("off") << 0 << 0 << 0;
        QTest::newRow("point") << 1 << 1 << 0;
        QTest::newRow("3") << 3 << 0 << 1;
        QTest::newRow("7") << 7 << 0 << 1;
        QTest::newRow("255") << 255 << 0 << 1;
        QTest::newRow("256") << 256 << 0 << 1;
        QTest::newRow("65535") << 65535 << 0 << 1;
        QTest::newRow("-1") << -1 << 0 << 1;
    }
    void generatorMode()
    {
        QFETCH(int, stored);
        QFETCH(int, mode);
        QFETCH(int, warned);
        std::unique_ptr<KHMScanGenerator> gen(
            new KHMScanGenerator(SKHMDataScan::instance(), SKHMDeviceParams::instance()));
        ZSettings settings;
        settings.beginGroup(QStringLiteral("generator"));
        settings.setValue(QStringLiteral("mode"), stored);
        settings.endGroup();
        SKHMDataScan::instance()->setIsPaused(true, false);
        TestSupport::LogCapture log;
        gen->restoreSettings(settings);
        QCOMPARE(int(gen->getMode()), mode);
        QCOMPARE(int(quint8(gen->setupPayload().at(9))), mode);
        QCOMPARE(warnings(log), warned);
    }

    // The generator page's frequency field holds the target within the
    // generator's limits: a stored one outside them is taken to the
    // nearest limit, with one warning.
    void generatorTargetFrequency_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<quint64>("target_hz");
        QTest::addColumn<int>("warned");
        const quint64 min_hz = quint64(KHMRangeSliced::MIN_FREQ_HZ);
        const quint64 max_hz = quint64(KHMRangeSliced::MAX_FREQ_HZ);
        QTest::newRow("default") << QStringLiteral("2000000000") << quint64(2000000000) << 0;
        QTest::newRow("0") << QStringLiteral("0") << min_hz << 1;
        QTest::newRow("at the top") << QString::number(max_hz) << max_hz << 0;
        QTest::newRow("above") << QString::number(max_hz + 1) << max_hz << 1;
        QTest::newRow("2^64 - 1") << QStringLiteral("18446744073709551615") << max_hz << 1;
        // Not a whole number of hertz: the default, told by the profile.
        QTest::newRow("1e300") << QStringLiteral("1e300") << quint64(2000000000) << 1;
        QTest::newRow("-1") << QStringLiteral("-1") << quint64(2000000000) << 1;
    }
    void generatorTargetFrequency()
    {
        QFETCH(QString, stored);
        QFETCH(quint64, target_hz);
        QFETCH(int, warned);
        std::unique_ptr<KHMScanGenerator> gen(
            new KHMScanGenerator(SKHMDataScan::instance(), SKHMDeviceParams::instance()));
        ZSettings settings;
        QVERIFY(settings.loadFromRaw("generator: {mode: 0, target_freq: " + stored.toStdString() + "}"));
        SKHMDataScan::instance()->setIsPaused(true, false);
        TestSupport::LogCapture log;
        gen->restoreSettings(settings);
        QCOMPARE(gen->getTargetFreq().wholeHz(), target_hz);
        QCOMPARE(warnings(log), warned);
    }
};

TESSALY_TEST_CLASS(TestKHMProfileValues)
#include "tst_KHMProfileValues.moc"
