/*
 * Checks the store of 1000 reference levels directly, then the service singleton around it. Ramps
 * of known levels are copied into the store or have it subtracted from them, and the results are
 * compared point by point with values worked out from the index. The singleton cases cover
 * removing a calibration and restoring the bandwidth index from settings. They share one instance
 * and the preset loaded before the first case, which is set back to the default after the last.
 */
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/cal/KHMCalibData.h"
#include "support/DeviceManagersSetup.h"
#include "support/BandwidthIndexRows.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::CAL::KHMCalibData;
using ZData::KHM::DS::KHMScanPoint;

namespace {

SKHMCalibration* calib()
{
    return SKHMCalibration::instance();
}

// n points; point i at level base + i.
QVector<KHMScanPoint> ramp(int n, float base)
{
    // Sized up front, so n = 0 gives an empty vector and the loop does not run.
    QVector<KHMScanPoint> points(n);
    for (int i = 0; i < n; ++i)
        points[i] = {float(24 + i), base + float(i)};
    return points;
}

// A QVector<float> can go straight into QCOMPARE, with no operator== needed on KHMScanPoint.
QVector<float> levels(const QVector<KHMScanPoint>& points)
{
    QVector<float> out;
    for (const KHMScanPoint& p : points)
        out.append(p.level);
    return out;
}

} // namespace

// The through reference on its own: what is copied in and subtracted, by
// point index, and never past its 1000 levels.
class TestKHMCalibration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the cases, so none runs without the KHM preset
        // active.
        QVERIFY(TestSupport::initLinkManagers());
        QVERIFY(ZData::DM::TcpLink::instance()->init());
        AppConfigurator::instance()->loadPreset(EDeviceClasses::KHM);
        QCOMPARE(AppConfigurator::instance()->activeDeviceClass(), EDeviceClasses::KHM);
    }
    void cleanupTestCase() { AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT); }

    // The buffer is heap-allocated with the levels last, so AddressSanitizer
    // sees any step past them.
    void referenceStopsAtItsEnd_data()
    {
        QTest::addColumn<int>("size");  // points in the vector
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from"); // points changed: [from, to)
        QTest::addColumn<int>("to");
        QTest::newRow("count 0") << 1000 << 0 << 0 << 0 << 0;
        QTest::newRow("S21 pass") << 500 << 0 << 500 << 0 << 500;
        QTest::newRow("normal pass") << 1000 << 0 << 1000 << 0 << 1000;
        QTest::newRow("1,010 points") << 1010 << 0 << 1010 << 0 << 1000;
        QTest::newRow("1,020 points") << 1020 << 0 << 1020 << 0 << 1000;
        QTest::newRow("slice across the end") << 1020 << 990 << 30 << 990 << 1000;
        // Start 1005 is inside the 1020 points but beyond the 1000 levels, so the empty range
        // expects nothing to change.
        QTest::newRow("slice past the end") << 1020 << 1005 << 10 << 0 << 0;
        QTest::newRow("count beyond the points") << 400 << 0 << 1000 << 0 << 400;
        QTest::newRow("start past the points") << 400 << 500 << 100 << 0 << 0;
        // 65000 + 1000 = 66000, which is 464 in 16 bits: a bounds check on the wrapped sum would
        // take this slice as being inside.
        QTest::newRow("start and count wrap 16 bits") << 1020 << 65000 << 1000 << 0 << 0;
    }
    void referenceStopsAtItsEnd()
    {
        QFETCH(int, size);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(int, to);
        auto data = std::make_unique<KHMCalibData>();
        // setValid() is not called in this case, so the subtraction below has to work without it.
        QVERIFY(!data->isValid());
        // The reference: level i = -50 + i, taken from a 1,020-point pass.
        const QVector<KHMScanPoint> pass = ramp(1020, -50.0f);
        data->copyLevels(pass, 0, 1020);
        for (int i : {0, 499, 999})
            QCOMPARE(data->level(i), -50.0f + float(i));

        QVector<KHMScanPoint> points = ramp(size, 10.0f);
        const QVector<KHMScanPoint> before = points;
        const QVector<KHMScanPoint> shared = points; // subtraction detaches
        data->subtractFrom(points, quint16(start), quint16(count));
        for (int i = 0; i < size; ++i) {
            // Levels are taken by absolute point index. For the slice at 990, point 990 goes from
            // 1000 to 1000 - 940 = 60; counting levels from the slice start would give 1050.
            // level(i) is evaluated only inside [from, to), so the points after 999 never ask for
            // a level that does not exist.
            const float expected = i >= from && i < to ? before[i].level - data->level(i) : before[i].level;
            QCOMPARE(points[i].level, expected);
            QCOMPARE(points[i].frequency, before[i].frequency);
        }
        QCOMPARE(levels(shared), levels(before));

        // A capture of the same slice writes the same indexes only.
        auto captured = std::make_unique<KHMCalibData>();
        captured->copyLevels(ramp(size, 7.0f), quint16(start), quint16(count));
        // Goes over the whole store, so a write outside the slice shows up as a nonzero level: for
        // the slice at 990, index 990 holds 997 and index 989 still holds 0.
        for (int i = 0; i < KHMCalibData::LEVELS_COUNT; ++i)
            QCOMPARE(captured->level(i), i >= from && i < to ? 7.0f + float(i) : 0.0f);
    }

    void clearEmptiesAndInvalidates()
    {
        KHMCalibData data;
        // The ramp starts at 3, so no level is zero before clear() and one left behind would be
        // seen.
        data.copyLevels(ramp(1000, 3.0f), 0, 1000);
        data.setValid();
        QVERIFY(data.isValid());
        data.clear();
        QVERIFY(!data.isValid());
        for (int i = 0; i < KHMCalibData::LEVELS_COUNT; ++i)
            QCOMPARE(data.level(i), 0.0f);
    }

    void removalClearsAndFinishesOnce()
    {
        // A spy records only what is emitted after it is built, so both come before the removal.
        // Removing reports a finish with no start before it.
        QSignalSpy started(calib(), &SKHMCalibration::signalStartedCalibration);
        QSignalSpy finished(calib(), &SKHMCalibration::signalFinishedCalibration);
        TestSupport::LogCapture log;
        calib()->removeCalibration();
        QVERIFY(!calib()->isCalibrated());
        QCOMPARE(started.size(), 0);
        QCOMPARE(finished.size(), 1);
        QVERIFY(log.contains(QtWarningMsg, "SKHMCalibration >> ZData::KHM::SKHMCalibration::removeCalibration.."));
        QVERIFY(log.contains(QtInfoMsg, "SKHMCalibration >> ZData::KHM::SKHMCalibration::finishCalibration.."));
        // With nothing captured the subtraction changes nothing.
        QVector<KHMScanPoint> points = ramp(1020, -20.0f);
        const QVector<KHMScanPoint> before = points;
        calib()->applyCalibration(points, 0, 1020);
        QCOMPARE(levels(points), levels(before));
    }

    void bandwidthIndexFromTheProfile_data() { TestSupport::bandwidthIndexRows(); }
    void bandwidthIndexFromTheProfile()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(int, warned);
        QVERIFY(TestSupport::storeBandwidthIndex(stored));
        // Built after the value is stored, so that the count below is of warnings from the
        // restore.
        TestSupport::LogCapture log;
        calib()->restoreSettings();
        QCOMPARE(int(calib()->getBandwidthIdx()), expected);
        QCOMPARE(log.count(QStringLiteral("SKHMCalibration >> bandwidth_idx out of range in settings: ") + stored),
                 warned);
    }
};

TESSALY_TEST_CLASS(TestKHMCalibration)
#include "tst_KHMCalibration.moc"
