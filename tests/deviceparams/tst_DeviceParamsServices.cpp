/*
 * Checks how the WBQ, JNX and KHM parameter services take options: which keys each accepts, the
 * option number it returns, what it stores and what empties it. The services are singletons that
 * keep parsers and values between calls, so init() loads the parsers and clears the values, and
 * cleanup() unloads them again. Options mostly go through parseOption() straight into a service,
 * and the getters show the outcome; one test sends a list through MDevice and records its signals.
 * Without parsers the families differ: WBQ and JNX refuse an option, KHM still stores it.
 */
#include "configurator/ServicesSetup.h"
#include "core/managers/MDevice.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/khm/KHMDPParseMScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::Abstract::ASDeviceParams;
using ZData::JNX::SJNXDeviceParams;
using ZData::KHM::SKHMDeviceParams;
using ZData::WBQ::SWBQDeviceParams;

namespace {

ASDeviceParams* service(const QString& family)
{
    if (family == QLatin1String("wbq"))
        return SWBQDeviceParams::instance();
    if (family == QLatin1String("jnx"))
        return SJNXDeviceParams::instance();
    return SKHMDeviceParams::instance();
}

// Parses "key=v1,v2" the way the device manager hands it over.
ZData::DP::DPResult parseOption(ASDeviceParams* params, const QString& key, const QString& values)
{
    // QStringRef and splitRef() point into key and values without copying, so both strings have to
    // live until parse() returns. "1,x" arrives as the two references "1" and "x".
    return params->parse(QStringRef(&key), values.splitRef(QLatin1Char(',')));
}

} // namespace

class TestDeviceParamsServices : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        for (const char* family : {"wbq", "jnx", "khm"}) {
            service(QLatin1String(family))->loadResources();
            service(QLatin1String(family))->clearData();
        }
    }
    // Also called from inside missingParsersAreReported(), after which the test framework runs it
    // again, so unloading must work on services that are already unloaded.
    void cleanup()
    {
        for (const char* family : {"wbq", "jnx", "khm"})
            service(QLatin1String(family))->unloadResources();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("ok");
        // In the rows that are refused, 0 is only a filler: parse() compares the number just when
        // ok is true.
        QTest::addColumn<quint32>("option");

        for (const char* family : {"wbq", "jnx"}) {
            const QString f = QLatin1String(family);
            QTest::addRow("%s SR", family) << f << "SR" << "1000000,8800000000" << true << 1410u;
            QTest::addRow("%s PR", family) << f << "PR" << "4" << true << 1362u;
            QTest::addRow("%s BW", family) << f << "BW" << "0.1,1" << true << 1143u;
            QTest::addRow("%s PC is not theirs", family) << f << "PC" << "10" << false << 0u;
            QTest::addRow("%s RFI is not theirs", family) << f << "RFI" << "1" << false << 0u;
            QTest::addRow("%s empty key", family) << f << "" << "1" << false << 0u;
            // One bad value refuses the whole option, although the 1 before it is valid.
            QTest::addRow("%s bad BW", family) << f << "BW" << "1,x" << false << 0u;
            QTest::addRow("%s lower-case key", family) << f << "sr" << "1,2" << false << 0u;
        }
        const QString khm = QStringLiteral("khm");
        QTest::newRow("khm SR") << khm << "SR" << "24000000,12000000000" << true << 1410u;
        QTest::newRow("khm PC") << khm << "PC" << "1000" << true << 1347u;
        QTest::newRow("khm BW") << khm << "BW" << "10,30" << true << 1143u;
        QTest::newRow("khm RFI") << khm << "RFI" << "0,10" << true << 22185u;
        QTest::newRow("khm RFO") << khm << "RFO" << "0,-14" << true << 22191u;
        QTest::newRow("khm MSCAN") << khm << "MSCAN" << "1" << true << 5404510u;
        // The RF-input numbers have no name of their own.
        QTest::newRow("khm input numbers") << khm << "RFP" << "0,1" << true << 22185u;
        QTest::newRow("khm PR is not theirs") << khm << "PR" << "4" << false << 0u;
        QTest::newRow("khm bad MSCAN") << khm << "MSCAN" << "x" << false << 0u;
        QTest::newRow("khm SR one value") << khm << "SR" << "24000000" << false << 0u;
        QTest::newRow("khm empty key") << khm << "" << "1" << false << 0u;
        QTest::newRow("khm BW second of three bad") << khm << "BW" << "10,x,1000" << false << 0u;
        // ok only says that the value is a number, so 0 and -1 pass like 1 and 2. Whether they
        // switch the flag on is checked in khmValues().
        QTest::newRow("khm MSCAN 0") << khm << "MSCAN" << "0" << true << 5404510u;
        QTest::newRow("khm MSCAN -1") << khm << "MSCAN" << "-1" << true << 5404510u;
        QTest::newRow("khm MSCAN 2") << khm << "MSCAN" << "2" << true << 5404510u;
    }
    void parse()
    {
        QFETCH(QString, family);
        QFETCH(QString, key);
        QFETCH(QString, values);
        QFETCH(bool, ok);
        QFETCH(quint32, option);

        TestSupport::LogCapture log;
        const ZData::DP::DPResult result = parseOption(service(family), key, values);
        QCOMPARE(result.ok, ok);
        if (ok)
            QCOMPARE(quint32(result.option), option);
        QVERIFY(!log.contains("Z_ASSERT"));
    }

    void wbqKeepsWhatItParsed()
    {
        SWBQDeviceParams* wbq = SWBQDeviceParams::instance();
        QVERIFY(parseOption(wbq, "SR", "1000000,8800000000").ok);
        QVERIFY(parseOption(wbq, "PR", "4").ok);
        QVERIFY(parseOption(wbq, "BW", "0.1,1,10").ok);
        QCOMPARE(wbq->getScanRangeMin(), std::optional<quint64>(1000000u));
        // 8800000000 is above 4294967295, the largest value of 32 bits, so the ends of the range
        // need quint64.
        QCOMPARE(wbq->getScanRangeMax(), std::optional<quint64>(8800000000u));
        QCOMPARE(wbq->getPresetsCount(), std::optional<quint32>(4u));
        // Bandwidths are stored times 1000: 0.1 becomes 100, and 10 becomes 10000.
        QCOMPARE(wbq->getBandwidths(), (QVector<float>{100.f, 1000.f, 10000.f}));

        TestSupport::LogCapture log;
        wbq->clearData();
        QVERIFY(log.contains(QtDebugMsg, "SWBQDeviceParams >> ZData::WBQ::SWBQDeviceParams::clearData.."));
        QVERIFY(!wbq->getScanRangeMin() && !wbq->getScanRangeMax() && !wbq->getPresetsCount());
        QVERIFY(wbq->getBandwidths().isEmpty());
    }

    void khmKeepsWhatItParsed()
    {
        SKHMDeviceParams* khm = SKHMDeviceParams::instance();
        QVERIFY(parseOption(khm, "RFI", "0,10,200").ok);
        QVERIFY(parseOption(khm, "RFP", "0,1").ok);
        QVERIFY(parseOption(khm, "RFO", "0,-14").ok);
        QVERIFY(parseOption(khm, "MSCAN", "1").ok);
        // The lists hold qint8, so 200 is kept as 200 - 256 = -56.
        QCOMPARE(khm->getRFInputs(), (QVector<qint8>{0, 10, -56}));
        QCOMPARE(khm->getRFInputNumbers(), (QVector<qint8>{0, 1}));
        QCOMPARE(khm->getRFOutputs(), (QVector<qint8>{0, -14}));
        QVERIFY(khm->isMultiScan());

        QVERIFY(parseOption(khm, "MSCAN", "0").ok);
        QVERIFY(!khm->isMultiScan());
        // The "0" above left the flag false; it has to be true again for the bad value to show
        // that it clears it.
        QVERIFY(parseOption(khm, "MSCAN", "1").ok);
        QVERIFY(!parseOption(khm, "MSCAN", "x").ok); // a bad value leaves the flag false
        QVERIFY(!khm->isMultiScan());

        khm->unloadResources();
        QVERIFY(khm->getRFInputs().isEmpty() && khm->getRFInputNumbers().isEmpty());
        QVERIFY(khm->getRFOutputs().isEmpty());
    }

    // Each option fills its value; a list that fails is left empty, and
    // clearData empties every value.
    void khmValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("values");
        // What the service holds afterwards, written as one string: "min..max" for a scan range,
        // numbers joined by commas for a list, "multi" for the flag, empty for nothing.
        QTest::addColumn<QString>("kept");
        QTest::newRow("SR") << "SR" << "24000000,12000000000" << "24000000..12000000000";
        QTest::newRow("SR one value") << "SR" << "24000000" << "";
        QTest::newRow("BW") << "BW" << "10,100,1000" << "10000,100000,1000000";
        QTest::newRow("BW second bad") << "BW" << "10,x,1000" << "";
        QTest::newRow("MSCAN 2") << "MSCAN" << "2" << "multi";
        QTest::newRow("MSCAN -1") << "MSCAN" << "-1" << "";
        QTest::newRow("MSCAN not a number") << "MSCAN" << "many" << "";
        QTest::newRow("RFP") << "RFP" << "0,1,200" << "0,1,-56";
    }
    void khmValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, values);
        QFETCH(QString, kept);
        SKHMDeviceParams* khm = SKHMDeviceParams::instance();
        // A multi-scan value that is not above 0, or not a number, clears the flag.
        if (key == "MSCAN")
            QVERIFY(parseOption(khm, "MSCAN", "1").ok);
        // The result goes unchecked because the table mixes accepted and refused options.
        parseOption(khm, key, values);
        QStringList got;
        // One end is enough to print the range, so a half-filled one is noticed: a lone minimum of
        // 24000000 would read "24000000..0" where the row expects an empty string.
        if (khm->getScanRangeMin() || khm->getScanRangeMax())
            got << QString("%1..%2").arg(khm->getScanRangeMin().value_or(0)).arg(khm->getScanRangeMax().value_or(0));
        for (float bw : khm->getBandwidths())
            got << QString::number(double(bw), 'f', 0);
        for (qint8 n : khm->getRFInputNumbers())
            got << QString::number(n);
        if (khm->isMultiScan())
            got << "multi";
        // The values above are collected whichever key was parsed, so an option that fills a wrong
        // one fails too.
        QCOMPARE(got.join(','), kept);

        // No row fills the RF input and output lists, so they get a value here to give clearData()
        // something to empty.
        QVERIFY(parseOption(khm, "RFI", "1").ok);
        QVERIFY(parseOption(khm, "RFO", "2").ok);
        khm->clearData();
        QVERIFY(!khm->getScanRangeMin() && !khm->getScanRangeMax());
        QVERIFY(khm->getBandwidths().isEmpty() && khm->getRFInputs().isEmpty());
        QVERIFY(khm->getRFOutputs().isEmpty() && khm->getRFInputNumbers().isEmpty());
        QVERIFY(!khm->isMultiScan());
    }

    // Both input lists are announced as RF_INPUT, once each, by the device
    // manager with the KHM preset active.
    void khmInputListsBothAnnounceRfInput()
    {
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        QStringList events;
        // Declared after events and so destroyed before it, which removes both connections.
        // MDevice lives on and must not call lambdas that refer to a list that is gone.
        QObject listener;
        connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, &listener,
                [&events](ZData::EDeviceOptions option) { events << QString::number(quint32(option)); });
        connect(ZData::MDevice::instance(), &ZData::MDevice::signalFinishedParsingDeviceParams, &listener,
                [&events] { events << "parsed"; });
        const QString options = "RFI=0,10;RFP=0,1";
        // Splits into "RFI=0,10" and "RFP=0,1", each announced as 22185, with "parsed" once at the
        // end. The signals come during the call, so no wait is needed.
        ZData::MDevice::instance()->parseDeviceOptions(options.splitRef(';'));
        QCOMPARE(events, (QStringList{"22185", "22185", "parsed"}));
        QCOMPARE(SKHMDeviceParams::instance()->getRFInputs(), (QVector<qint8>{0, 10}));
        QCOMPARE(SKHMDeviceParams::instance()->getRFInputNumbers(), (QVector<qint8>{0, 1}));
        // The preset is shared by the whole process, so the default is put back for later tests.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    }

    // Without its parsers KHM still fills every value, with one soft
    // assertion per option.
    void khmParsesWithoutParsers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("parser");
        QTest::newRow("SR") << "SR" << "1,2" << "_p_sr";
        QTest::newRow("PC") << "PC" << "1000" << "_p_pc";
        QTest::newRow("BW") << "BW" << "10" << "_p_bw";
        QTest::newRow("RFI") << "RFI" << "1" << "_p_rfi";
        // RFP is read by the same parser as RFI, so both rows name _p_rfi.
        QTest::newRow("input numbers") << "RFP" << "1" << "_p_rfi";
        QTest::newRow("RFO") << "RFO" << "1" << "_p_rfo";
        QTest::newRow("MSCAN") << "MSCAN" << "1" << "_khm_p_mscan";
    }
    void khmParsesWithoutParsers()
    {
        QFETCH(QString, key);
        QFETCH(QString, values);
        QFETCH(QString, parser);
        SKHMDeviceParams* khm = SKHMDeviceParams::instance();
        // Takes away the parsers that init() loaded. The values are empty as well, so whatever is
        // found below comes from this one parse.
        khm->unloadResources();
        TestSupport::LogCapture log;
        QVERIFY(parseOption(khm, key, values).ok);
        const QStringList asserted = log.texts(QtWarningMsg).filter("failed expression: ");
        // Also guards first() below, which must not be called on an empty list.
        QCOMPARE(asserted.size(), 1);
        QVERIFY2(asserted.first().contains("(" + parser + ") != nullptr"), qPrintable(asserted.first()));
        // No value is read back for PC, so its row rests on the success of parse() alone. For SR
        // the maximum stands for the range: 2 out of "1,2".
        const bool filled = khm->getScanRangeMax() || !khm->getBandwidths().isEmpty()
            || !khm->getRFInputs().isEmpty() || !khm->getRFInputNumbers().isEmpty()
            || !khm->getRFOutputs().isEmpty() || khm->isMultiScan() || key == "PC";
        QVERIFY(filled);
    }

    // Gives the parser an empty list directly. It refuses, yet leaves the flag as it was, whereas
    // the value "x" is refused and also turns the flag off.
    void mscanWithoutValuesKeepsTheFlag()
    {
        bool flag = true;
        QVERIFY(!ZData::KHM::DP::KHMDPParseMScan::parse({}, flag).ok);
        QVERIFY(flag);
    }

    // Outside their preset the parsers are gone: WBQ and JNX refuse the
    // option, KHM parses it all the same; both say so.
    void missingParsersAreReported()
    {
        // init() has loaded the parsers of all three families; this unloads them before the log is
        // captured.
        cleanup();
        TestSupport::LogCapture log;
        QVERIFY(!parseOption(SWBQDeviceParams::instance(), "SR", "1,2").ok);
        QVERIFY(log.contains(QtWarningMsg, "Z_ASSERT core/services/WBQ/SWBQDeviceParams @ "));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_p_sr) != nullptr"));
        QVERIFY(!SWBQDeviceParams::instance()->getScanRangeMin());

        // Emptied before the next family, so that a check cannot be met by a warning from the one
        // before.
        log.clear();
        QVERIFY(!parseOption(SJNXDeviceParams::instance(), "BW", "1").ok);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_p_bw) != nullptr"));

        log.clear();
        QVERIFY(parseOption(SKHMDeviceParams::instance(), "MSCAN", "1").ok);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_khm_p_mscan) != nullptr"));
        QVERIFY(SKHMDeviceParams::instance()->isMultiScan());
        // KHM set the flag despite the missing parser, so the singleton is cleared before the test
        // ends.
        SKHMDeviceParams::instance()->clearData();
    }
};

TESSALY_TEST_CLASS(TestDeviceParamsServices)
#include "tst_DeviceParamsServices.moc"
