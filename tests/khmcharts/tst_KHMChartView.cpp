/*
 * Shows four chart views the sweeps of a fake instrument and checks what reaches the live curve,
 * the axes, the titles, the saved profile and the count of range users. Qt Test runs the slots in
 * the order they are declared, and the views, the data scan and the profile live on from one slot
 * to the next. The first slot's sweep supplies the data that later ones look at, so order matters,
 * and slots that alter shared state mostly put it back before they end. Views are fetched from the
 * fixture by corner number, 0 being UL, 1 UR and 3 BR.
 */
#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/abstract/AxisTickFit.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/FakeKhmSweep.h"
#include "support/KhmChartViewsFixture.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QChart>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <optional>

using TestSupport::FakeKhmSweep;
using ZChart::KHM::ZKHMChartView;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDataScan;

namespace {

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

ZCore::ZSettings* profile()
{
    return ZCore::MSettings::instance()->settings();
}

} // namespace

// Four KHM views against the fake spectrum analyzer: what a sweep of range
// FIRST over 100..200 MHz draws, and how the views switch, save and restore.
class TestKHMChartView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(_fx.setUp());
        _fx.setRange(EKHMRangeNo::FIRST, 100e6, 200e6);
        // The corner number doubles as the index into views() in the slots below, so the views
        // have to be added in this order.
        for (int corner = 0; corner < 4; ++corner)
            _fx.addView(corner);
    }
    void cleanupTestCase() { _fx.tearDown(); }

    void liveSeriesHoldsTheSweep()
    {
        // The name stands for range FIRST, not for the earliest request: each request that starts
        // at 100 MHz overwrites the one before. Requests that start elsewhere are passed over, so
        // the levels expected below are computed from a sweep of this range even if another range
        // is served in between.
        std::optional<FakeKhmSweep::ScanRequest> first_request;
        const QMetaObject::Connection served = connect(_fx.sweep(), &FakeKhmSweep::signalScanServed, this, [&] {
            if (_fx.sweep()->lastScanRequest() && _fx.sweep()->lastScanRequest()->startHz == qint64(100e6))
                first_request = _fx.sweep()->lastScanRequest();
        });
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        // The lambda writes to a local variable of this slot. It is disconnected as soon as the
        // sweep is in, since later slots sweep as well and the variable is gone by then.
        disconnect(served);
        QVERIFY(first_request);
        QCOMPARE(first_request->points, 1000);

        const ZKHMChartView* ul = _fx.views().at(0);
        const QVector<QPointF> points = ul->getLiveSeries()->pointsVector();
        QCOMPARE(points.size(), 1000);
        // Both ends with their neighbours and one point in the middle, which shows up a curve that
        // is shifted by one or cut short.
        for (int i : {0, 1, 499, 998, 999}) {
            // The expected frequency goes through float, as the scan data does, and only then gets
            // the offset as a double. Floats between 128 and 256 MHz lie about 15 Hz apart, while
            // the offset of the last point, 999 * 1e-9 MHz, is about 1 Hz, so it separates equal
            // values without changing the order of different ones.
            const double mhz = double(float(FakeKhmSweep::pointHz(*first_request, i) / 1e6));
            QCOMPARE(points.at(i).x(), mhz + i * 1e-9);
            QCOMPARE(points.at(i).y(), double(float(_fx.sweep()->levelDbm(*first_request, i))));
        }
        // The offset keeps x rising where two floats of MHz are equal.
        for (int i = 1; i < points.size(); ++i)
            QVERIFY(points.at(i).x() > points.at(i - 1).x());
        QCOMPARE(ul->getAxisX()->min(), 100.0);
        // qFuzzyCompare allows about one part in 10^12, here 2e-10 MHz. An axis that ended at
        // exactly 200 would fail, because the end has to include the extra 1e-6 MHz.
        QVERIFY(qFuzzyCompare(ul->getAxisX()->max(), 200.000001));
        QCOMPARE(ul->getAxisX()->titleText(), QStringLiteral("Frequency (MHz)"));
        QCOMPARE(ul->getAxisY()->titleText(), QStringLiteral("Power (dBm)"));
        QCOMPARE(ul->getAxisY()->min(), -135.0);
        QCOMPARE(ul->getAxisY()->max(), 0.0);
        QCOMPARE(ZChart::Abstract::AxisTickFit::askedLabelFormat(ul->getAxisX()), QStringLiteral("%.2f"));
        // Key 0 belongs to the live series. The extremes kept by the view must be those of the
        // points it draws, not of an earlier sweep.
        QCOMPARE(ul->getMinMaxIndices().value(0), ZChart::Abstract::ChartSeriesMath::findMinMaxIndices(points));
    }

    // Data of range FIRST reaches the UL view only.
    void otherViewsIgnoreTheRange()
    {
        ZKHMChartView* br = _fx.views().at(3);
        const QVector<QPointF> before = br->getLiveSeries()->pointsVector();
        // First shows that BR holds nothing of FIRST from the earlier sweep. Otherwise the
        // comparison at the end could pass on a curve that was wrong from the start.
        for (const QPointF& point : before)
            QVERIFY(point.x() < 100.0 || point.x() > 200.1);
        emit ds()->signalProcessedScanRangeData(EKHMRangeNo::FIRST);
        // Looked at before the event loop runs again, when a redraw asked for by the signal would
        // still be waiting. The wait and the comparison after it cover a redraw that is asked for
        // later.
        QVERIFY(!br->isRedrawPending());
        QVERIFY(_fx.waitForRedraws());
        QCOMPARE(br->getLiveSeries()->pointsVector(), before);
    }

    void arrangementFallsBackToUpperLeft_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("above 3") << 7;
        QTest::newRow("negative") << -1;
    }
    void arrangementFallsBackToUpperLeft()
    {
        QFETCH(int, value);
        ZKHMChartView view;
        // Starts from a valid corner other than 0, so that the 0 read back has to come from the
        // fallback and not from the state of a new view.
        view.setChartArrange(2);
        TestSupport::LogCapture log;
        view.setChartArrange(value);
        QCOMPARE(view.getChartArrange(), 0);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("ZKHMChartView [ UL ] >> setChartArrange: invalid value %1, "
                                                          "fallback to UPPER_LEFT")
                                               .arg(value)));
        // The units are set along with the corner: after the fallback they are those of corner 0,
        // not those left by corner 2.
        QCOMPARE(view.getTargetUnits(), ZChart::KHM::EKHMChartTargetUnits(0));
    }

    // A view switched twice to the state it is in, or unloaded after the
    // grid switched it off, is counted once.
    void rangeUsersCountOnlyRealSwitches()
    {
        ZKHMChartView* bl = _fx.views().at(2);
        // The other views are counted too, so the checks are relative to this value. With 4 users
        // the count goes 3, 3, 3 through the two switch-offs and the unload, then 4 at the load
        // and still 4 at the switch-on. The casts are needed because users - 1 is an int and
        // QCOMPARE wants both sides of one type.
        const quint16 users = ds()->getRangeUsers();
        bl->switchOff();
        QCOMPARE(ds()->getRangeUsers(), quint16(users - 1));
        bl->switchOff();
        QCOMPARE(ds()->getRangeUsers(), quint16(users - 1));
        bl->unload();
        QCOMPARE(ds()->getRangeUsers(), quint16(users - 1));
        bl->load();
        QCOMPARE(ds()->getRangeUsers(), users);
        bl->switchOn();
        QCOMPARE(ds()->getRangeUsers(), users);
        bl->restoreSettings();
    }

    // Off/on cycles of an arrangement change leave one connection of each.
    void switchCyclesKeepOneConnection()
    {
        ZKHMChartView* ur = _fx.views().at(1);
        // If switching on added a connection without switching off having removed the old one,
        // three cycles would leave four, and each spy below would count 4 instead of 1.
        for (int i = 0; i < 3; ++i) {
            ur->switchOff();
            ur->switchOn();
        }
        // The spy is made after the cycles, so signals sent while switching do not count. UR
        // listens to range SECOND, and the count is read without running the event loop, so the
        // view has to answer within the emit.
        QSignalSpy axes(ur, &ZKHMChartView::signalAxesRangeChanged);
        emit ds()->getRangeSliced(EKHMRangeNo::SECOND)->signalRangeChanged();
        QCOMPARE(axes.count(), 1);
        QSignalSpy applied(ur, &ZKHMChartView::signalConfigChangesApplied);
        ur->getChartConfig()->notifyConfigChanged(ZChart::KHM::EKHMChartType::SPECTRUM);
        QCOMPARE(applied.count(), 1);
    }

    void savesItsGroup()
    {
        ZKHMChartView* ul = _fx.views().at(0);
        ul->getChartConfig()->setPowerAxisMin(-120.0);
        ul->saveSettings();
        ZCore::ZSettings* settings = profile();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("UL"));
        // The fallback passed to value() differs from the expected number here and in the reads
        // below, so a key that was never written fails the check instead of passing by its
        // default.
        QCOMPARE(settings->value(QStringLiteral("chart_type"), -1), 0);
        QCOMPARE(settings->value(QStringLiteral("power_axis_min"), 0.0), -120.0);
        QCOMPARE(settings->value(QStringLiteral("power_axis_max"), 1.0), 0.0);
        QCOMPARE(settings->value(QStringLiteral("s21_power_axis_min"), 0.0), -80.0);
        QCOMPARE(settings->value(QStringLiteral("s21_power_axis_max"), 0.0), 40.0);
        for (const char* note : {"power_axis_min_NOTE", "power_axis_max_NOTE", "s21_power_axis_min_NOTE",
                                 "s21_power_axis_max_NOTE"})
            QVERIFY2(settings->contains(QLatin1String(note)), note);
        QCOMPARE(settings->value(QStringLiteral("power_axis_min_NOTE"), QString()),
                 QStringLiteral("Minimum value of power axis (dBm)"));
        // Groups nest, so both have to be closed. If one stayed open, the restore below would look
        // for its keys under the wrong path.
        settings->endGroup();
        settings->endGroup();
        // Moves the value in memory away from the stored -120, so that the restore has something
        // to undo. The axis is checked as well as the configuration, because the restored limit
        // also has to reach the drawing.
        ul->getChartConfig()->setPowerAxisMin(-135.0);
        ul->restoreSettings();
        QCOMPARE(ul->getChartConfig()->getPowerAxisMin(), -120.0);
        QCOMPARE(ul->getAxisY()->min(), -120.0);
    }

    // A hand-edited profile: keys that do not convert are logged and the
    // defaults kept; nothing leaves the restore.
    void badProfileKeysKeepDefaults()
    {
        ZCore::ZSettings* settings = profile();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(QStringLiteral("BR"));
        settings->setValue(QStringLiteral("chart_type"), "spectrum");
        settings->setValue(QStringLiteral("power_axis_min"), "low");
        // A good key between bad ones: it has to be taken over, which shows that a failed
        // conversion skips its own key and does not end the restore.
        settings->setValue(QStringLiteral("power_axis_max"), -10.0);
        settings->setValue(QStringLiteral("Traces"), "none");
        settings->endGroup();
        settings->endGroup();
        ZKHMChartView* br = _fx.views().at(3);
        TestSupport::LogCapture log;
        br->restoreSettings();
        QCOMPARE(br->getChartType(), quint16(0));
        QCOMPARE(br->getChartConfig()->getPowerAxisMin(), -135.0);
        QCOMPARE(br->getChartConfig()->getPowerAxisMax(), -10.0);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("chart_type")));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("power_axis_min")));
        // The views are built anew for the slots that follow. Pointers to the old ones must not be
        // used after this, which is why each slot asks the fixture for its view.
        _fx.resetViews();
        for (int corner = 0; corner < 4; ++corner)
            _fx.addView(corner);
    }

    // The charts page offers the spectrum only: another stored type would
    // blank the view for good. It is refused with one warning.
    void chartTypeNotOfferedIsRefused_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("65535") << 65535;
    }
    void chartTypeNotOfferedIsRefused()
    {
        QFETCH(int, stored);
        // Takes a quint16, so 65535 is the largest type that can be stored. Both groups are closed
        // again before it returns, since restoreSettings opens its own path.
        const auto store_type = [](quint16 type) {
            ZCore::ZSettings* settings = profile();
            settings->beginGroup(QStringLiteral("Charts"));
            settings->beginGroup(QStringLiteral("UR"));
            settings->setValue(QStringLiteral("chart_type"), type);
            settings->endGroup();
            settings->endGroup();
        };
        store_type(quint16(stored));
        ZKHMChartView* ur = _fx.views().at(1);
        TestSupport::LogCapture log;
        ur->restoreSettings();
        // A valid type is written back before the first check. A failing check leaves the slot at
        // once, and the refused type would otherwise stay in the profile for the slots after it.
        store_type(0);
        QCOMPARE(ur->getChartType(), quint16(0));
        // Counts this one message only, since a restore may log other warnings. Two would mean
        // that the same stored value was judged twice.
        int refusals = 0;
        for (const QString& text : log.texts(QtWarningMsg))
            refusals += text.contains(QStringLiteral("in the profile is not offered")) ? 1 : 0;
        QCOMPARE(refusals, 1);
        // The vertical axis must carry the power limits of the configuration, as it does for the
        // spectrum, so the refused type has left no trace in the axes.
        QCOMPARE(ur->getAxisY()->min(), ur->getChartConfig()->getPowerAxisMin());
        QCOMPARE(ur->getAxisY()->max(), ur->getChartConfig()->getPowerAxisMax());
    }

    // The marks of a profile come back with the first scan drawn after a
    // restore, and only then.
    void seriesDependentRestoreFollowsTheFirstScan()
    {
        ZKHMChartView* ul = _fx.views().at(0);
        const QString line
            = QStringLiteral("ZKHMChartView [ UL ] >> ZChart::KHM::ZKHMChartView::restoreSeriesDependent..");
        // A restore redraws the range at once (its configuration changed),
        // before it arms the marks' restore.
        ul->restoreSettings();
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        // The capture starts once the sweep above has used up the restore armed before it. From
        // here the count goes 0 after the restore, 1 after the next sweep and still 1 after
        // another.
        TestSupport::LogCapture log;
        ul->restoreSettings();
        QCOMPARE(log.count(line), 0);
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        QCOMPARE(log.count(line), 1);
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        QCOMPARE(log.count(line), 1);
    }

    // Only UL follows the generator and the through calibration.
    void s21WithThroughCalibration()
    {
        ZData::KHM::DS::KHMScanGenerator* generator = ds()->getScanGenerator();
        ZData::KHM::SKHMCalibration* calib = ZData::KHM::SKHMCalibration::instance();
        const QString br_title = _fx.views().at(3)->getAxisY()->titleText();
        QSignalSpy mode(generator, &ZData::KHM::DS::KHMScanGenerator::signalModeChanged);
        generator->setMode(2);
        // The signal may come within setMode or later from the event loop. Calling wait() alone
        // would run into its timeout in the first case, because it waits for a further signal.
        QVERIFY(mode.count() == 1 || mode.wait(TestSupport::KhmChartViewsFixture::WAIT_MS));
        ZKHMChartView* ul = _fx.views().at(0);
        QCOMPARE(ul->getAxisY()->titleText(), QStringLiteral("S21 (dBm)"));
        QCOMPARE(ul->chart()->title(), QStringLiteral("S21"));
        // Without a reference S21 is still an absolute level in dBm and keeps the power axis from
        // -135. Once calibrated it is a ratio in dB and takes the S21 limits, -80 to 40.
        QCOMPARE(ul->getAxisY()->min(), -135.0);

        QSignalSpy finished(calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        calib->setupCalibration();
        QVERIFY(QTest::qWaitFor([&] { return calib->isCalibrated(); }, TestSupport::KhmChartViewsFixture::WAIT_MS));
        calib->finishCalibration();
        ds()->setIsPaused(true, true);
        QCOMPARE(ul->getAxisY()->titleText(), QStringLiteral("S21 (dB)"));
        QCOMPARE(ul->getAxisY()->min(), -80.0);
        QCOMPARE(ul->getAxisY()->max(), 40.0);
        QCOMPARE(_fx.views().at(3)->getAxisY()->titleText(), br_title);

        // Both the reference and the mode have to go before the title reads as power again, and
        // later slots expect to start from the spectrum.
        calib->removeCalibration();
        generator->setMode(0);
        QVERIFY(QTest::qWaitFor([&] { return generator->getMode() == 0; }, TestSupport::KhmChartViewsFixture::WAIT_MS));
        ds()->setIsPaused(true, true);
        QCOMPARE(ul->getAxisY()->titleText(), QStringLiteral("Power (dBm)"));
    }

    // A profile restored into S21 (the generator quiet while it restores)
    // titles the chart as its axis, and back.
    void restoredModeTitlesTheChart_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("axis");
        // The S21 row runs first, so the spectrum row also checks the way back on the same view
        // and leaves the generator at mode 0.
        QTest::newRow("S21") << 2 << "S21" << "S21 (dBm)";
        QTest::newRow("spectrum") << 0 << "Spectrum" << "Power (dBm)";
    }
    void restoredModeTitlesTheChart()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, axis);
        // The mode goes in through the profile and not through setMode, so the view has to pick up
        // its titles from the restored state instead of a change of mode it was told about.
        profile()->beginGroup(QStringLiteral("Scan"));
        profile()->beginGroup(QStringLiteral("generator"));
        profile()->setValue(QStringLiteral("mode"), quint16(mode));
        profile()->endGroup();
        profile()->endGroup();
        ds()->restoreSettings();
        ds()->setIsPaused(true, true);
        QCOMPARE(ds()->getScanGenerator()->getMode(), quint8(mode));
        const ZKHMChartView* ul = _fx.views().at(0);
        QCOMPARE(ul->getAxisY()->titleText(), axis);
        QCOMPARE(ul->chart()->title(), title);
    }

private:
    TestSupport::KhmChartViewsFixture _fx;
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc output has
// to be included below it. Without that the meta-object would be missing when linking.
TESSALY_TEST_CLASS(TestKHMChartView)
#include "tst_KHMChartView.moc"
