#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceOptions.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::EDeviceOptions;
using ZData::DP::DPResult;
using ZData::WBQ::SWBQDeviceParams;

Q_DECLARE_METATYPE(ZData::EDeviceOptions)

namespace {

// What a WBQ instrument reports: options separated by ';', each "key=values"
// with the values separated by ','.
const QString kFakeOptions = QStringLiteral("SR=1000000,8800000000;PR=4;BW=0.1,1,10,100");

// Cuts the options text the way the device manager does and hands every
// option to the service; returns the results in order. The refs point into
// `text`, which outlives the call.
QVector<DPResult> parseOptions(SWBQDeviceParams* dp, const QString& text)
{
    QVector<DPResult> results;
    for (const QStringRef& option : text.splitRef(QLatin1Char(';'))) {
        const int eq = option.indexOf(QLatin1Char('='));
        const QStringRef key = eq < 0 ? option : option.left(eq);
        QVector<QStringRef> values;
        if (eq >= 0 && eq + 1 < option.size())
            values = option.mid(eq + 1).split(QLatin1Char(','));
        results.append(dp->parse(key, values));
    }
    return results;
}

DPResult parseOne(SWBQDeviceParams* dp, const QString& option)
{
    const QVector<DPResult> results = parseOptions(dp, option);
    return results.value(0);
}

} // namespace

class TestSWBQDeviceParams : public QObject {
    Q_OBJECT

    SWBQDeviceParams* _dp = nullptr;

    void verifyFakeOptionsStored()
    {
        QVERIFY(_dp->getScanRangeMin().has_value());
        QVERIFY(_dp->getScanRangeMax().has_value());
        QCOMPARE(*_dp->getScanRangeMin(), quint64(1000000));
        QCOMPARE(*_dp->getScanRangeMax(), quint64(8800000000ull));
        QVERIFY(_dp->getPresetsCount().has_value());
        QCOMPARE(*_dp->getPresetsCount(), quint32(4));
        QCOMPARE(_dp->getBandwidths(), (QVector<float>{100.0f, 1000.0f, 10000.0f, 100000.0f}));
    }

    void verifyNothingStored()
    {
        QVERIFY(!_dp->getScanRangeMin().has_value());
        QVERIFY(!_dp->getScanRangeMax().has_value());
        QVERIFY(!_dp->getPresetsCount().has_value());
        QVERIFY(_dp->getBandwidths().isEmpty());
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        _dp = qobject_cast<SWBQDeviceParams*>(
            ZCore::AppConfigurator::instance()->preset(ZData::EDeviceClasses::VNA_WBQ)->deviceParams());
        QVERIFY(_dp);
        QCOMPARE(_dp, SWBQDeviceParams::instance());
        QCOMPARE(_dp->tag(), QStringLiteral("SWBQDeviceParams"));
    }
    void cleanupTestCase()
    {
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    }
    void init()
    {
        _dp->clearData();
    }

    void fakeOptionsFillEveryGetter()
    {
        TestSupport::LogCapture log;
        const QVector<DPResult> results = parseOptions(_dp, kFakeOptions);
        QCOMPARE(results.size(), 3);
        const QVector<EDeviceOptions> ids{EDeviceOptions::SCAN_RANGE, EDeviceOptions::PRESETS_COUNT,
                                          EDeviceOptions::BANDWIDTH};
        for (int i = 0; i < results.size(); ++i) {
            QVERIFY(results.at(i).ok);
            QCOMPARE(results.at(i).option, ids.at(i));
        }
        QCOMPARE(quint32(ids.at(0)), 1410u);
        QCOMPARE(quint32(ids.at(1)), 1362u);
        QCOMPARE(quint32(ids.at(2)), 1143u);
        verifyFakeOptionsStored();
        QVERIFY(log.texts(QtWarningMsg).isEmpty());
    }

    void clearDataForgetsEverything()
    {
        parseOptions(_dp, kFakeOptions);
        TestSupport::LogCapture log;
        _dp->clearData();
        verifyNothingStored();
        QVERIFY(log.contains(QtDebugMsg, "SWBQDeviceParams >> ZData::WBQ::SWBQDeviceParams::clearData.."));
    }

    void unknownOrEmptyKeyStoresNothing_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("PC is no WBQ option") << "PC=100";
        QTest::newRow("lower case") << "sr=1,2";
        QTest::newRow("empty key") << "=1,2";
        QTest::newRow("nothing") << "";
    }
    void unknownOrEmptyKeyStoresNothing()
    {
        QFETCH(QString, option);
        const DPResult result = parseOne(_dp, option);
        QVERIFY(!result.ok);
        QCOMPARE(result.option, EDeviceOptions(0));
        verifyNothingStored();
    }

    // The instrument's values are outside input. A refused option returns
    // {unset, false}, so the device manager announces nothing, and keeps
    // nothing of its own values, also not those of an earlier good reply;
    // the other options stay as they were.
    void malformedValuesClearTheirOption_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<EDeviceOptions>("cleared");

        QTest::newRow("SR one value") << "SR=1000000" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("SR no values") << "SR=" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("SR minimum not a number") << "SR=abc,8800000000" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("SR maximum not a number") << "SR=1000000,8.8e9" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("SR negative") << "SR=-1,8800000000" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("SR reversed") << "SR=8800000000,1000000" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("SR beyond 64 bits") << "SR=1,18446744073709551616" << EDeviceOptions::SCAN_RANGE;
        QTest::newRow("PR not a number") << "PR=four" << EDeviceOptions::PRESETS_COUNT;
        QTest::newRow("PR negative") << "PR=-4" << EDeviceOptions::PRESETS_COUNT;
        QTest::newRow("PR beyond 32 bits") << "PR=4294967296" << EDeviceOptions::PRESETS_COUNT;
        QTest::newRow("PR no values") << "PR=" << EDeviceOptions::PRESETS_COUNT;
        QTest::newRow("BW one bad value") << "BW=0.1,x,10" << EDeviceOptions::BANDWIDTH;
        QTest::newRow("BW empty value") << "BW=0.1,,10" << EDeviceOptions::BANDWIDTH;
        QTest::newRow("BW nan") << "BW=0.1,nan" << EDeviceOptions::BANDWIDTH;
        QTest::newRow("BW inf") << "BW=inf" << EDeviceOptions::BANDWIDTH;
        QTest::newRow("BW overflows in hertz") << "BW=1e38" << EDeviceOptions::BANDWIDTH;
        QTest::newRow("BW no values") << "BW=" << EDeviceOptions::BANDWIDTH;

        // The bandwidth index of a scan request is one byte.
        QStringList many;
        for (int i = 0; i < SWBQDeviceParams::MAX_BANDWIDTHS + 1; ++i)
            many << QString::number(i + 1);
        QTest::newRow("BW more than a byte can index") << "BW=" + many.join(',') << EDeviceOptions::BANDWIDTH;
    }
    void malformedValuesClearTheirOption()
    {
        QFETCH(QString, option);
        QFETCH(EDeviceOptions, cleared);
        parseOptions(_dp, kFakeOptions);

        TestSupport::LogCapture log;
        const DPResult result = parseOne(_dp, option);
        QVERIFY(!result.ok);
        QCOMPARE(result.option, EDeviceOptions(0));
        const QString key = option.left(2);
        QVERIFY2(log.contains(QtWarningMsg, "SWBQDeviceParams >> refused values of device param " + key),
                 qPrintable(log.texts().join('\n')));

        const bool range_cleared = cleared == EDeviceOptions::SCAN_RANGE;
        QCOMPARE(_dp->getScanRangeMin().has_value(), !range_cleared);
        QCOMPARE(_dp->getScanRangeMax().has_value(), !range_cleared);
        QCOMPARE(_dp->getPresetsCount().has_value(), cleared != EDeviceOptions::PRESETS_COUNT);
        QCOMPARE(_dp->getBandwidths().isEmpty(), cleared == EDeviceOptions::BANDWIDTH);

        // The next good reply is taken whole again.
        parseOptions(_dp, kFakeOptions);
        verifyFakeOptionsStored();
    }

    void exactlyAByteOfBandwidths()
    {
        QStringList khz;
        for (int i = 0; i < SWBQDeviceParams::MAX_BANDWIDTHS; ++i)
            khz << QString::number(i + 1);
        const DPResult result = parseOne(_dp, "BW=" + khz.join(','));
        QVERIFY(result.ok);
        QCOMPARE(_dp->getBandwidths().size(), SWBQDeviceParams::MAX_BANDWIDTHS);
        QCOMPARE(_dp->getBandwidths().last(), 256000.0f);
    }

    void extraValuesAreIgnored()
    {
        QVERIFY(parseOne(_dp, "SR=5,6,7").ok);
        QCOMPARE(*_dp->getScanRangeMin(), quint64(5));
        QCOMPARE(*_dp->getScanRangeMax(), quint64(6));
        QVERIFY(parseOne(_dp, "PR=2,9").ok);
        QCOMPARE(*_dp->getPresetsCount(), quint32(2));
    }

    // Outside the WBQ preset the parsers do not exist: each option is a soft
    // assertion naming its parser and is refused; unloading also forgot the
    // values. Loading the preset again brings the parsers back.
    void withoutParsersNothingParses_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("assertion");
        QTest::newRow("SR") << "SR=1000000,8800000000"
                            << "Z_ASSERT core/services/WBQ/SWBQDeviceParams @ 89\n"
                               "failed expression: (_p_sr) != nullptr";
        QTest::newRow("PR") << "PR=4"
                            << "Z_ASSERT core/services/WBQ/SWBQDeviceParams @ 95\n"
                               "failed expression: (_p_pr) != nullptr";
        QTest::newRow("BW") << "BW=0.1,1"
                            << "Z_ASSERT core/services/WBQ/SWBQDeviceParams @ 101\n"
                               "failed expression: (_p_bw) != nullptr";
    }
    void withoutParsersNothingParses()
    {
        QFETCH(QString, option);
        QFETCH(QString, assertion);
        parseOptions(_dp, kFakeOptions);
        {
            TestSupport::LogCapture log;
            ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
            QVERIFY(log.contains(QtDebugMsg, "SWBQDeviceParams >> ZData::WBQ::SWBQDeviceParams::unloadResources.."));
        }
        verifyNothingStored();

        TestSupport::LogCapture log;
        const DPResult result = parseOne(_dp, option);
        QVERIFY(!result.ok);
        QCOMPARE(log.texts(QtWarningMsg).value(0), assertion);
        verifyNothingStored();

        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        QVERIFY(parseOne(_dp, option).ok);
    }
};

TESSALY_TEST_CLASS(TestSWBQDeviceParams)
#include "tst_SWBQDeviceParams.moc"
