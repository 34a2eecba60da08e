/*
 * Tests how a scan generator keeps its target frequency, output index and mode, and what payload
 * bytes and settings it makes of them. Each test owns a fresh generator, but the scan loop and the
 * device parameters behind it are singletons, so their state would carry over from test to test
 * without the reset in cleanup. The outputs handed to the device parameters decide which indexes
 * become allowed when the target crosses a limit that lies above 6199 and no higher than 6200 MHz.
 * The scan loop decides when a change to or from S21 takes effect. A test that depends on either
 * singleton sets it before the call it checks.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/TFrequency.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZCore::TFrequency;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::SKHMDeviceParams;
using ZData::KHM::DS::KHMScanGenerator;

namespace {

constexpr double MHZ = 1000000.0;

// The device reports these RF outputs ("RFO=..."); empty for none.
void setOutputs(const QString& values)
{
    SKHMDeviceParams* dp = SKHMDeviceParams::instance();
    // Clearing comes before the early return, so an empty argument leaves the device without
    // outputs instead of keeping those of the last call.
    dp->clearData();
    // Splitting an empty string gives one empty item, not an empty list, so parse would receive an
    // output with no value.
    if (values.isEmpty())
        return;
    const QString key = QStringLiteral("RFO");
    // The references hold no text of their own: they point into values and key, which both have to
    // live until parse returns. The order matters too, because the allowed indexes count positions
    // in this list: in "5,0,-14,-20" the value -14 is index 2.
    QVector<QStringRef> refs;
    for (const QStringRef& ref : values.splitRef(','))
        refs << ref;
    dp->parse(QStringRef(&key), refs);
}

} // namespace

// Test data columns need a registered metatype, and the "allowed" column has this one. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<quint8>)

class TestKHMScanGenerator : public QObject {
    Q_OBJECT

    KHMScanGenerator* make() { return new KHMScanGenerator(SKHMDataScan::instance(), SKHMDeviceParams::instance()); }

private slots:
    // Qt Test runs this once before the first test; the services are set up before the first
    // instance is asked for.
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        SKHMDeviceParams::instance()->loadResources();
    }

    // Runs after every test function and every data row, so neither the outputs nor a running loop
    // reaches the next one.
    void cleanup()
    {
        SKHMDeviceParams::instance()->clearData();
        SKHMDataScan::instance()->setIsPaused(true, false);
    }

    void constructedWithDefaults()
    {
        std::unique_ptr<KHMScanGenerator> gen(make());
        QCOMPARE(int(gen->getMode()), 0);
        QVERIFY(!gen->isEnabled());
        QCOMPARE(int(gen->getRFOIndex()), 0);
        // The initial target of 0 lies below the 24 MHz minimum: the clamp works when a target is
        // set, not at construction.
        QCOMPARE(gen->getTargetFreq().hz(), 0.0);
        QCOMPARE(gen->getFreqMin().hz(), 24 * MHZ);
        QCOMPARE(gen->getFreqMax().hz(), 12000 * MHZ);
        QVERIFY(gen->getAllowedRFOIndexes().isEmpty());
        QCOMPARE(gen->tag(), QString("KHMScanGenerator"));
    }

    // The crossing test takes the frequency as requested; the stored one is
    // clamped into the limits.
    void targetFrequencyAndAllowedOutputs_data()
    {
        // The "from" and "before" columns are the state ahead of the move, toMhz is the request,
        // and the rest is what the move must leave behind. The "allowed" column is compared only
        // where allowedSignals is above 0.
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<double>("maxMhz");
        QTest::addColumn<double>("fromMhz");
        QTest::addColumn<double>("toMhz");
        QTest::addColumn<int>("rfoBefore");
        QTest::addColumn<double>("storedMhz");
        QTest::addColumn<int>("allowedSignals");
        QTest::addColumn<QVector<quint8>>("allowed");
        QTest::addColumn<int>("rfoAfter");
        QTest::addColumn<int>("rfoSignals");

        // The smallest step over the limit: 6199 is still below it and 6200 already counts as
        // above, where the -14 output at index 2 is the one allowed.
        QTest::newRow("6199 to 6200") << "5,0,-14,-20" << 12000.0 << 6199.0 << 6200.0 << 0 << 6200.0 << 1
                                      << QVector<quint8>{2} << 0 << 0;
        QTest::newRow("to 7000") << "5,0,-14,-20" << 12000.0 << 2000.0 << 7000.0 << 1 << 7000.0 << 1
                                 << QVector<quint8>{2} << 1 << 0;
        // With no -14 in the list, the allowed list is not left empty but holds the single entry
        // 255. The current index 0 stays as it is.
        QTest::newRow("no -14 above") << "5,0" << 12000.0 << 2000.0 << 7000.0 << 0 << 7000.0 << 1
                                      << QVector<quint8>{255} << 0 << 0;
        // The request of 7000 crosses the limit and so signals once, but the stored 6000 lies
        // below it, so all four indexes are allowed.
        QTest::newRow("request above a low maximum") << "5,0,-14,-20" << 6000.0 << 2000.0 << 7000.0 << 3 << 6000.0
                                                     << 1 << QVector<quint8>{0, 1, 2, 3} << 3 << 0;
        // Index 5 is not among the allowed 0 and 1, so it is replaced by 2 with one signal. Index
        // 3 in the row above is among the allowed ones and stays.
        QTest::newRow("back below with index outside") << "5,0" << 12000.0 << 7000.0 << 2000.0 << 5 << 2000.0 << 1
                                                       << QVector<quint8>{0, 1} << 2 << 1;
        QTest::newRow("no crossing") << "5,0,-14,-20" << 12000.0 << 2000.0 << 3000.0 << 7 << 3000.0 << 0
                                     << QVector<quint8>() << 7 << 0;
        QTest::newRow("at the minimum") << "5,0,-14,-20" << 12000.0 << 2000.0 << 24.0 << 0 << 24.0 << 0
                                        << QVector<quint8>() << 0 << 0;
        QTest::newRow("below the minimum") << "5,0,-14,-20" << 12000.0 << 2000.0 << 1.0 << 0 << 24.0 << 0
                                           << QVector<quint8>() << 0 << 0;
        // The same move as "to 7000", but without outputs the crossing neither signals nor changes
        // the index.
        QTest::newRow("no outputs") << "" << 12000.0 << 2000.0 << 7000.0 << 0 << 7000.0 << 0 << QVector<quint8>()
                                    << 0 << 0;
    }
    void targetFrequencyAndAllowedOutputs()
    {
        QFETCH(QString, outputs);
        QFETCH(double, maxMhz);
        QFETCH(double, fromMhz);
        QFETCH(double, toMhz);
        QFETCH(int, rfoBefore);
        QFETCH(double, storedMhz);
        QFETCH(int, allowedSignals);
        QFETCH(QVector<quint8>, allowed);
        QFETCH(int, rfoAfter);
        QFETCH(int, rfoSignals);

        std::unique_ptr<KHMScanGenerator> gen(make());
        setOutputs(outputs);
        gen->setTargetFreq(TFrequency(fromMhz * MHZ));
        gen->setFreqMinMax(TFrequency(24 * MHZ), TFrequency(maxMhz * MHZ));
        // Set after the starting frequency, because a crossing on the way there could replace the
        // index.
        gen->setRFOIndex(rfoBefore);
        // The spies are attached only now, so the counts below cover the one move under test and
        // not the setup calls.
        QSignalSpy target(gen.get(), &KHMScanGenerator::signalTargetFreqChanged);
        QSignalSpy allowed_changed(gen.get(), &KHMScanGenerator::signalAllowedRFOIndexesChanged);
        QSignalSpy rfo(gen.get(), &KHMScanGenerator::signalRFOIndexChanged);
        gen->setTargetFreq(TFrequency(toMhz * MHZ));
        QCOMPARE(gen->getTargetFreq().hz(), storedMhz * MHZ);
        QCOMPARE(target.count(), 1);
        QCOMPARE(allowed_changed.count(), allowedSignals);
        if (allowedSignals > 0)
            QCOMPARE(gen->getAllowedRFOIndexes(), allowed);
        QCOMPARE(int(gen->getRFOIndex()), rfoAfter);
        QCOMPARE(rfo.count(), rfoSignals);
    }

    void setRFOIndexKeepsTheLowByte()
    {
        std::unique_ptr<KHMScanGenerator> gen(make());
        QSignalSpy rfo(gen.get(), &KHMScanGenerator::signalRFOIndexChanged);
        gen->setRFOIndex(-1);
        QCOMPARE(int(gen->getRFOIndex()), 255);
        gen->setRFOIndex(255);
        // The second call leaves the stored value at 255 and still signals: the setter does not
        // filter out equal values.
        QCOMPARE(rfo.count(), 2);
    }

    // Outside S21 a mode is taken at once; to S21 it waits for the end of
    // the iteration, which a paused loop has reached: the mode is set before
    // setMode returns and the loop stays paused.
    void modeChanges_data()
    {
        QTest::addColumn<quint8>("before");
        QTest::addColumn<quint8>("requested");
        QTest::addColumn<quint8>("after");
        QTest::addColumn<bool>("rewound");
        QTest::newRow("point again") << quint8(1) << quint8(1) << quint8(1) << false;
        QTest::newRow("disabled to point") << quint8(0) << quint8(1) << quint8(1) << false;
        // 7 ends up as S21 (2) but takes the immediate path, without ending the iteration, unlike
        // a request for 2 itself.
        QTest::newRow("7 from point is S21 at once") << quint8(1) << quint8(7) << quint8(2) << false;
        QTest::newRow("to S21") << quint8(0) << quint8(2) << quint8(2) << true;
        QTest::newRow("within S21") << quint8(2) << quint8(2) << quint8(2) << true;
        QTest::newRow("from S21") << quint8(2) << quint8(0) << quint8(0) << true;
    }
    void modeChanges()
    {
        QFETCH(quint8, before);
        QFETCH(quint8, requested);
        QFETCH(quint8, after);
        QFETCH(bool, rewound);
        SKHMDataScan* ds = SKHMDataScan::instance();
        std::unique_ptr<KHMScanGenerator> gen(make());
        gen->setMode(before);
        // Paused before the spies exist, so that this call adds nothing to their counts.
        ds->setIsPaused(true, false);
        QSignalSpy mode(gen.get(), &KHMScanGenerator::signalModeChanged);
        QSignalSpy finished(ds, &SKHMDataScan::signalFinishedIteration);
        QSignalSpy pause(ds, &SKHMDataScan::signalScanPause);
        gen->setMode(requested);
        QCOMPARE(int(gen->getMode()), int(after));
        // One signal in every row, also where the mode asked for is the one already set.
        QCOMPARE(mode.count(), 1);
        // Entering, repeating or leaving S21 ends the iteration once; the other changes leave the
        // loop alone.
        QCOMPARE(finished.count(), rewound ? 1 : 0);
        QVERIFY(ds->isPaused());
        if (rewound)
            QCOMPARE(pause.last().at(0).toBool(), true);
        // The one-shot went with its change: a later iteration end changes
        // nothing.
        emit ds->signalFinishedIteration();
        QCOMPARE(mode.count(), 1);
    }

    void setupPayloadBytes_data()
    {
        QTest::addColumn<double>("targetMhz");
        QTest::addColumn<int>("rfo");
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<QByteArray>("hex");
        // Ten bytes: the target in Hz as eight bytes, lowest first, then the output index, then
        // the mode. 2000 MHz is 2000000000 Hz or 0x77359400, hence 00 94 35 77 and four zeros. The
        // 7000.5 MHz row needs a fifth byte, and its index -1 goes out as ff.
        QTest::newRow("default") << 2000.0 << 2 << quint8(0) << QByteArray("00 94 35 77 00 00 00 00 02 00");
        QTest::newRow("no output, point") << 7000.5 << -1 << quint8(1) << QByteArray("20 27 43 a1 01 00 00 00 ff 01");
        QTest::newRow("S21") << 24.0 << 0 << quint8(2) << QByteArray("00 36 6e 01 00 00 00 00 00 02");
    }
    void setupPayloadBytes()
    {
        QFETCH(double, targetMhz);
        QFETCH(int, rfo);
        QFETCH(quint8, mode);
        QFETCH(QByteArray, hex);
        std::unique_ptr<KHMScanGenerator> gen(make());
        gen->setTargetFreq(TFrequency(targetMhz * MHZ));
        gen->setRFOIndex(rfo);
        // A change to S21 waits for the end of an iteration; with the loop paused it is done
        // before the payload is read.
        SKHMDataScan::instance()->setIsPaused(true, false);
        gen->setMode(mode);
        QCOMPARE(gen->setupPayload().toHex(' '), hex);
    }

    void settingsGroup()
    {
        ZCore::ZSettings settings;
        settings.beginGroup("Scan");
        std::unique_ptr<KHMScanGenerator> gen(make());
        gen->generateDefaultSettings(settings);
        // The generator works in a "generator" group inside the group the caller has open, and
        // closes it again, so the test has to open it to look at the values.
        settings.beginGroup("generator");
        QCOMPARE(settings.value<QString>("mode", QString()), QString("0"));
        QCOMPARE(settings.value<QString>("target_freq", QString()), QString("2000000000"));
        QCOMPARE(settings.value<QString>("rfo_index", QString()), QString("2"));
        settings.setValue("mode", quint16(258));
        settings.setValue("target_freq", QString("7000000000"));
        settings.setValue("rfo_index", quint16(1));
        // Back to "Scan", since restoreSettings opens "generator" itself.
        settings.endGroup();

        // The outputs have to be known before the restore: the crossing from 0 to 7000 MHz builds
        // the allowed list from them.
        setOutputs("5,0,-14,-20");
        SKHMDataScan::instance()->setIsPaused(true, false);
        QSignalSpy mode(gen.get(), &KHMScanGenerator::signalModeChanged);
        QSignalSpy target(gen.get(), &KHMScanGenerator::signalTargetFreqChanged);
        QSignalSpy allowed(gen.get(), &KHMScanGenerator::signalAllowedRFOIndexesChanged);
        gen->restoreSettings(settings);
        // Quiet, the crossing included; 258 is no mode the page offers: off,
        // not its low byte (S21).
        QCOMPARE(mode.count() + target.count() + allowed.count(), 0);
        // The restore is quiet, but signals must work again afterwards.
        QVERIFY(!gen->signalsBlocked());
        QCOMPARE(int(gen->getMode()), 0);
        QCOMPARE(gen->getTargetFreq().hz(), 7000 * MHZ);
        QCOMPARE(int(gen->getRFOIndex()), 1);
        QCOMPARE(gen->getAllowedRFOIndexes(), QVector<quint8>{2});

        ZCore::ZSettings saved;
        saved.beginGroup("Scan");
        gen->saveSettings(saved);
        saved.beginGroup("generator");
        QCOMPARE(saved.value<QString>("mode", QString()), QString("0"));
        QCOMPARE(saved.value<QString>("target_freq", QString()), QString("7000000000"));
        QCOMPARE(saved.value<QString>("rfo_index", QString()), QString("1"));

        // With nothing stored, the restore falls back to the values generateDefaultSettings
        // writes, 2000 MHz and index 2, and not to the 0 and 0 of a new generator.
        ZCore::ZSettings empty;
        std::unique_ptr<KHMScanGenerator> fresh(make());
        fresh->restoreSettings(empty);
        QCOMPARE(int(fresh->getMode()), 0);
        QCOMPARE(fresh->getTargetFreq().hz(), 2000 * MHZ);
        QCOMPARE(int(fresh->getRFOIndex()), 2);
    }
};

TESSALY_TEST_CLASS(TestKHMScanGenerator)
#include "tst_KHMScanGenerator.moc"
