#include "JnxPagesFixture.h"

#include "ui_MainWindow.h"

#include "core/managers/dm/CommandQueue.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "ui/components/JNX/JNXCalibIndicator.h"
#include "ui/components/JNX/JNXProcessIndicator.h"
#include "ui/components/JNX/JNXScanParamsIndicator.h"
#include "ui/controllers/JNX/PCJNXScan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <memory>

using TestSupport::FakeJnxSweep;
using TestSupport::JnxPagesFixture;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::DS::JNXRangeSliced;

namespace {

constexpr int WAIT_MS = JnxPagesFixture::WAIT_MS;

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

JNXRangeSliced* range()
{
    return ds()->getScanRange();
}

Controller::JNX::PCJNXScan* scanPage()
{
    return JnxPagesFixture::page<Controller::JNX::PCJNXScan>();
}

// The scan requests served since the mark, as point counts and bandwidth
// indices.
struct ScanRequests {
    QVector<int> counts;
    QVector<int> bandwidths;
};

ScanRequests scanRequestsFrom(const FakeJnxSweep* sweep, int mark)
{
    ScanRequests out;
    const QVector<FakeJnxSweep::Request>& requests = sweep->requests();
    for (int i = mark; i < requests.size(); ++i) {
        if (requests.at(i).command != TestSupport::FakeCommands::DA_GET_SCAN_DATA || !requests.at(i).served)
            continue;
        out.counts << requests.at(i).count;
        out.bandwidths << requests.at(i).part;
    }
    return out;
}

} // namespace

// The JNX scan page on the main window, typed into like a user does,
// against the fake reflectometer.
class TestPCJNXScan : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    Ui_MainWindow* _ui = nullptr;
    std::unique_ptr<JnxPagesFixture> _device;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    void openPage() { QVERIFY(TestSupport::openByMenu(_window, scanPage())); }

private slots:
    void initTestCase()
    {
        _window = TestSupport::ensureMainWindow();
        _ui = _window->ui();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
    }
    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _device = std::make_unique<JnxPagesFixture>();
    }
    void cleanup()
    {
        _device.reset();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        _dialogs.reset();
    }

    // 500 points chosen while a slice is in flight: the combo waits for its
    // reply, then a new sweep runs from slice 0 in four slices of 124
    // points and one of 4.
    void pointsChosenWhileSweepingStartANewSweep()
    {
        QVERIFY(_device->plug());
        openPage();
        range()->setPoints(200, true);
        QVERIFY(_device->sweepRunning());
        QComboBox* points = _ui->comb_jnx_scan_points;
        QSignalSpy finished(ds(), &SJNXDataScan::signalFinishedIteration);
        points->setCurrentIndex(points->findText(QStringLiteral("500")));
        QVERIFY(!points->isEnabled());
        QCOMPARE(range()->getPoints(), 200u);
        QCOMPARE(points->currentText(), QStringLiteral("200"));

        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(points->isEnabled());
        QCOMPARE(range()->getPoints(), 500u);
        QCOMPARE(points->currentText(), QStringLiteral("500"));
        QVERIFY(!ds()->isPaused());

        const int mark = _device->sweep()->requests().size();
        QVector<quint32> starts;
        QVector<quint16> lengths;
        QObject watch;
        connect(ds(), &SJNXDataScan::signalParsedScanChannelData, &watch,
                [&starts, &lengths](quint32 start, quint16 length) {
                    starts << start;
                    lengths << length;
                });
        QTRY_VERIFY_WITH_TIMEOUT(starts.size() >= 5, WAIT_MS);
        QCOMPARE(starts.mid(0, 5), (QVector<quint32>{0, 124, 248, 372, 496}));
        QCOMPARE(lengths.mid(0, 5), (QVector<quint16>{124, 124, 124, 124, 4}));
        QCOMPARE(scanRequestsFrom(_device->sweep(), mark).counts.mid(0, 5), (QVector<int>{124, 124, 124, 124, 4}));
    }

    // Paused by the user with the window's button, a new count restarts
    // the sweep but keeps the pause: the button stays live, and a click on
    // it resumes with the new count.
    void pointsChosenWhileTheUserPausedKeepThePause()
    {
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(_device->sweepRunning());
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QVERIFY(pause->isEnabled());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ds()->isPaused());
        QComboBox* points = _ui->comb_jnx_scan_points;
        const QString chosen = range()->getPoints() == 500 ? QStringLiteral("200") : QStringLiteral("500");
        points->setCurrentIndex(points->findText(chosen));
        QCOMPARE(range()->getPoints(), chosen.toUInt());
        QVERIFY(ds()->isPaused());
        QVERIFY(pause->isEnabled());
        QSignalSpy served(_device->sweep(), &FakeJnxSweep::signalRequestServed);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ds()->isPaused());
        QVERIFY(served.wait(WAIT_MS));
        QCOMPARE(range()->getPoints(), chosen.toUInt());
    }

    // A new bandwidth waits for the slice in flight; the next request
    // carries its index as its first byte.
    void bandwidthReachesTheNextRequest()
    {
        QVERIFY(_device->plug());
        openPage();
        QComboBox* band = _ui->comb_jnx_scan_band;
        QCOMPARE(band->count(), 3);
        QCOMPARE(band->itemText(2), QStringLiteral("100 kHz"));
        const int before = band->currentIndex();
        const int chosen = before == 2 ? 0 : 2;
        QVERIFY(_device->sweepRunning());
        QSignalSpy finished(ds(), &SJNXDataScan::signalFinishedIteration);
        band->setCurrentIndex(chosen);
        QVERIFY(!band->isEnabled());
        QCOMPARE(int(SJNXCalibration::instance()->getBandwidthIdx()), before);

        QVERIFY(finished.wait(WAIT_MS));
        const int mark = _device->sweep()->requests().size();
        QCOMPARE(int(SJNXCalibration::instance()->getBandwidthIdx()), chosen);
        QVERIFY(band->isEnabled());
        QCOMPARE(band->currentIndex(), chosen);
        QTRY_VERIFY_WITH_TIMEOUT(!scanRequestsFrom(_device->sweep(), mark).bandwidths.isEmpty(), WAIT_MS);
        QCOMPARE(scanRequestsFrom(_device->sweep(), mark).bandwidths.first(), chosen);
    }

    // The read-out follows the range, the points and the bandwidth, and
    // shows the delay mark while a delay is applied.
    void statusBarShowsTheSweepSettings()
    {
        QVERIFY(_device->plug());
        openPage();
        auto* params = _ui->sb_main->findChild<Ui::Components::JNX::JNXScanParamsIndicator*>();
        auto* process = _ui->sb_main->findChild<Ui::Components::JNX::JNXProcessIndicator*>();
        auto* calib = _ui->sb_main->findChild<Ui::Components::JNX::JNXCalibIndicator*>();
        QVERIFY(params && process && calib);
        QTRY_VERIFY_WITH_TIMEOUT(calib->isVisible() && params->isVisible(), WAIT_MS);
        QVERIFY(calib->geometry().right() < params->geometry().left());

        TestSupport::typeInto(_ui->le_jnx_scan_start, QStringLiteral("1000"));
        QTest::keyClick(_ui->le_jnx_scan_start, Qt::Key_Return);
        TestSupport::typeInto(_ui->le_jnx_scan_stop, QStringLiteral("1234.567"));
        QTest::keyClick(_ui->le_jnx_scan_stop, Qt::Key_Return);
        _ui->comb_jnx_scan_points->setCurrentIndex(_ui->comb_jnx_scan_points->findText(QStringLiteral("300")));
        QTRY_VERIFY_WITH_TIMEOUT(_ui->comb_jnx_scan_points->isEnabled(), WAIT_MS);
        _ui->comb_jnx_scan_band->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(_ui->comb_jnx_scan_band->isEnabled(), WAIT_MS);
        const QString settings = QStringLiteral("Start: 1 GHz Stop: %1 Points: 300 BW: 10 kHz")
                                     .arg(Ui::Components::AScanParamsIndicator::frequencyText(range()->getStop().hz()));
        QVERIFY2(settings.contains(QStringLiteral("Stop: 1.23 GHz")), qPrintable(settings));
        QCOMPARE(params->text(), settings);

        _ui->le_jnx_scan_el_delay_value->setEnabled(true);
        _ui->cb_jnx_scan_el_delay_enabled->setChecked(true);
        TestSupport::typeInto(_ui->le_jnx_scan_el_delay_value, QStringLiteral("120"));
        QTest::keyClick(_ui->le_jnx_scan_el_delay_value, Qt::Key_Return);
        QCOMPARE(ds()->getElDelayValue(), 120);
        QVERIFY(ds()->isElDelayApplied());
        QCOMPARE(params->text(), settings + QStringLiteral(" | ED"));
        _ui->cb_jnx_scan_el_delay_enabled->setChecked(false);
        QVERIFY(!params->text().endsWith(QStringLiteral("ED")));
    }

    // A field left with the mouse submits its text unclamped, with the
    // decimal separator the user typed; one that is no number changes
    // nothing.
    void startLeftWithTheMouse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("start_mhz"); // 0: unchanged
        QTest::newRow("comma") << "1500,5" << 1500.5;
        QTest::newRow("point") << "1500.75" << 1500.75;
        QTest::newRow("not a number") << "," << 0.0;
    }
    void startLeftWithTheMouse()
    {
        QFETCH(QString, typed);
        QFETCH(double, start_mhz);
        QVERIFY(_device->plug());
        openPage();
        range()->setStop(ZCore::TFrequency(2500e6), true);
        range()->setStart(ZCore::TFrequency(1200e6), true);
        TestSupport::typeInto(_ui->le_jnx_scan_start, typed);
        QTest::mouseClick(_ui->le_jnx_scan_stop, Qt::LeftButton);
        QVERIFY(!_ui->le_jnx_scan_start->hasFocus());
        const double expected = start_mhz > 0 ? start_mhz : 1200.0;
        QCOMPARE(range()->getStart().mhz(), expected);
        QCOMPARE(_ui->le_jnx_scan_start->text(), QString::number(expected, 'f', 3));
    }

    // Before the instrument reports its range the CW value keeps what the
    // profile gave (the field itself waits for a link); the range, when it
    // comes, pulls the value into it.
    void cwValueWaitsForTheDeviceRange()
    {
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
        openPage();
        QLineEdit* cw = _ui->le_jnx_scan_cw_mode_value;
        cw->setEnabled(true);
        QVERIFY(!cw->isEnabled()); // no link
        ds()->setCWModeValue(ZCore::TFrequency(9500e6));
        QCOMPARE(ds()->getCWModeValue().hz(), 9500e6);

        QVERIFY(_device->plug());
        QCOMPARE(ds()->getCWModeValue().hz(), 3000e6);
        QCOMPARE(cw->text(), QStringLiteral("3000.000"));
    }

    // A count waiting for the slice in flight when CW mode is switched on:
    // CW mode drops that slice, so the count is taken then, and it resumes
    // nothing over CW mode, which holds the sweep and keeps the combo
    // locked. The sweep that follows CW mode has the count.
    void cwModeTakesACountWaitingWithIt()
    {
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(_device->sweepRunning());
        QComboBox* points = _ui->comb_jnx_scan_points;
        const QString chosen = range()->getPoints() == 500 ? QStringLiteral("200") : QStringLiteral("500");
        points->setCurrentIndex(points->findText(chosen));
        QVERIFY(!points->isEnabled()); // waits for the slice in flight
        _ui->cb_jnx_scan_cw_mode_enabled->setChecked(true);
        QCOMPARE(range()->getPoints(), chosen.toUInt());
        QVERIFY(ds()->isPaused());
        QVERIFY(!points->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(_device->sweep()->cwFrequency().has_value()
                                     && ZData::DM::CommandQueue::instance()->isEmpty(),
                                 WAIT_MS);
        const int mark = _device->sweep()->requests().size();
        QVERIFY(ds()->isPaused());
        QVERIFY(!_ui->b_toggle_scan_pause->isEnabled());

        _ui->cb_jnx_scan_cw_mode_enabled->setChecked(false);
        QVERIFY(points->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!scanRequestsFrom(_device->sweep(), mark).counts.isEmpty(), WAIT_MS);
        QVERIFY(!ds()->isPaused());
        QCOMPARE(range()->getPoints(), chosen.toUInt());
    }

    // CW mode locks the sweep controls but leaves time averaging and the
    // reference resistance alone; the switch itself stays usable.
    void cwModeLocksTheSweepControls()
    {
        QVERIFY(_device->plug());
        openPage();
        _ui->cb_jnx_scan_time_avg_enabled->setChecked(true);
        _ui->cb_jnx_scan_cw_mode_enabled->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(ds()->isUseCWMode(), WAIT_MS);
        QVERIFY(_ui->cb_jnx_scan_cw_mode_enabled->isEnabled());
        for (QWidget* locked : std::initializer_list<QWidget*>{
                 _ui->le_jnx_scan_start, _ui->le_jnx_scan_stop, _ui->le_jnx_scan_center, _ui->le_jnx_scan_span,
                 _ui->comb_jnx_scan_points, _ui->comb_jnx_scan_band, _ui->cb_jnx_scan_el_delay_enabled})
            QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
        QVERIFY(_ui->le_jnx_scan_cw_mode_value->isEnabled());
        QVERIFY(_ui->cb_jnx_scan_time_avg_enabled->isEnabled());
        QVERIFY(_ui->sb_jnx_scan_time_avg_value->isEnabled());
        QVERIFY(_ui->cb_jnx_scan_ref_resist_enabled->isEnabled());

        _ui->cb_jnx_scan_cw_mode_enabled->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!ds()->isUseCWMode(), WAIT_MS);
        QVERIFY(_ui->le_jnx_scan_start->isEnabled());
        QVERIFY(_ui->comb_jnx_scan_points->isEnabled());
        QVERIFY(!_ui->le_jnx_scan_cw_mode_value->isEnabled());
        _ui->cb_jnx_scan_time_avg_enabled->setChecked(false);
    }
};

TESSALY_TEST_CLASS(TestPCJNXScan)
#include "tst_PCJNXScan.moc"
