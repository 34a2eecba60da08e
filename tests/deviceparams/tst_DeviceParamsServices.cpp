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
        QTest::addColumn<quint32>("option");

        for (const char* family : {"wbq", "jnx"}) {
            const QString f = QLatin1String(family);
            QTest::addRow("%s SR", family) << f << "SR" << "1000000,8800000000" << true << 1410u;
            QTest::addRow("%s PR", family) << f << "PR" << "4" << true << 1362u;
            QTest::addRow("%s BW", family) << f << "BW" << "0.1,1" << true << 1143u;
            QTest::addRow("%s PC is not theirs", family) << f << "PC" << "10" << false << 0u;
            QTest::addRow("%s RFI is not theirs", family) << f << "RFI" << "1" << false << 0u;
            QTest::addRow("%s empty key", family) << f << "" << "1" << false << 0u;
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
        QCOMPARE(wbq->getScanRangeMax(), std::optional<quint64>(8800000000u));
        QCOMPARE(wbq->getPresetsCount(), std::optional<quint32>(4u));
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
        QCOMPARE(khm->getRFInputs(), (QVector<qint8>{0, 10, -56}));
        QCOMPARE(khm->getRFInputNumbers(), (QVector<qint8>{0, 1}));
        QCOMPARE(khm->getRFOutputs(), (QVector<qint8>{0, -14}));
        QVERIFY(khm->isMultiScan());

        QVERIFY(parseOption(khm, "MSCAN", "0").ok);
        QVERIFY(!khm->isMultiScan());
        QVERIFY(parseOption(khm, "MSCAN", "1").ok);
        QVERIFY(!parseOption(khm, "MSCAN", "x").ok); // a bad value leaves the flag false
        QVERIFY(!khm->isMultiScan());

        khm->unloadResources();
        QVERIFY(khm->getRFInputs().isEmpty() && khm->getRFInputNumbers().isEmpty());
        QVERIFY(khm->getRFOutputs().isEmpty());
    }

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
        cleanup();
        TestSupport::LogCapture log;
        QVERIFY(!parseOption(SWBQDeviceParams::instance(), "SR", "1,2").ok);
        QVERIFY(log.contains(QtWarningMsg, "Z_ASSERT core/services/WBQ/SWBQDeviceParams @ "));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_p_sr) != nullptr"));
        QVERIFY(!SWBQDeviceParams::instance()->getScanRangeMin());

        log.clear();
        QVERIFY(!parseOption(SJNXDeviceParams::instance(), "BW", "1").ok);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_p_bw) != nullptr"));

        log.clear();
        QVERIFY(parseOption(SKHMDeviceParams::instance(), "MSCAN", "1").ok);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_khm_p_mscan) != nullptr"));
        QVERIFY(SKHMDeviceParams::instance()->isMultiScan());
        SKHMDeviceParams::instance()->clearData();
    }
};

TESSALY_TEST_CLASS(TestDeviceParamsServices)
#include "tst_DeviceParamsServices.moc"
