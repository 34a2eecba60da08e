#include "KhmPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartConfig.h"
#include "core/common/ESettingsGroups.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/FakeCommands.h"
#include "support/TestRegistry.h"
#include "ui/controllers/KHM/PCKHMCharts.h"
#include "ui/controllers/KHM/PCKHMGenerator.h"
#include "ui/controllers/shared/PCShSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <memory>

using Controller::KHM::PCKHMGenerator;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeKhmSweep;
using TestSupport::KhmPagesFixture;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::EKHMThroughDrop;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::DS::KHMScanGenerator;
using ZData::KHM::DS::KHMScanPoint;

namespace {

constexpr int WAIT_MS = KhmPagesFixture::WAIT_MS;
constexpr int S21 = 2;
constexpr double TOLERANCE_DB = 0.01;

PCKHMGenerator* page()
{
    return KhmPagesFixture::page<PCKHMGenerator>();
}

KHMScanGenerator* generator()
{
    return KhmPagesFixture::ds()->getScanGenerator();
}

QColor buttonColor(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

QVector<int> enabledItems(const QComboBox* combo)
{
    QVector<int> rows;
    const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
    for (int i = 0; model && i < combo->count(); ++i) {
        if (model->item(i)->isEnabled())
            rows << i;
    }
    return rows;
}

Controller::Shared::PCShSettings* settingsPage()
{
    for (auto* controller : UI::UIConfig::PgControllersRepo::instance()->sharedControllers()) {
        if (auto* found = qobject_cast<Controller::Shared::PCShSettings*>(controller))
            return found;
    }
    return nullptr;
}

// Runs the sweep on until FIRST has ended this many passes.
bool sweepPasses(int passes)
{
    QSignalSpy ended(KhmPagesFixture::ds(), &ZData::KHM::SKHMDataScan::signalProcessedLastRangeSlice);
    return QTest::qWaitFor(
        [&] {
            int first_ends = 0;
            for (const QList<QVariant>& end : qAsConst(ended))
                first_ends += end.at(0).value<EKHMRangeNo>() == EKHMRangeNo::FIRST ? 1 : 0;
            return first_ends >= passes;
        },
        WAIT_MS);
}

} // namespace

// The KHM generator page on the main window against the fake spectrum
// analyzer (outputs 0, -4, -8 and -14 dBm).
class TestPCKHMGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<KhmPagesFixture> _fixture;
    Ui_MainWindow* _ui = nullptr;

    // Chooses a mode on the combo and waits until the generator took it.
    bool chooseMode(int mode)
    {
        _ui->comb_khm_gen_mode->setCurrentIndex(mode);
        return QTest::qWaitFor(
            [this, mode] { return _ui->comb_khm_gen_mode->isEnabled() && generator()->getMode() == mode; }, WAIT_MS);
    }

    // "Through" pressed with the loop paused, and the capture's end.
    void captureThrough()
    {
        QVERIFY(chooseMode(S21));
        QCOMPARE(_ui->sw_khm_gen_options->currentIndex(), 1);
        QVERIFY(KhmPagesFixture::pauseSweep());
        QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
        QTest::mouseClick(_ui->b_khm_gen_do_through, Qt::LeftButton);
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), QColor(Qt::yellow));
        QVERIFY(!_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(SKHMCalibration::instance()->isCalibrated());
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), QColor(Qt::green));
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(_ui->b_khm_gen_remove_through->isEnabled());
    }

    // Page, calibration service and the selected chart view tell the same
    // about the through reference, nothing is held, and the pause button
    // matches the sweep.
    void verifyAgreement(bool calibrated)
    {
        const bool paused = KhmPagesFixture::ds()->isPaused();
        QCOMPARE(_ui->b_toggle_scan_pause->isEnabled(), !paused);
        QCOMPARE(buttonColor(_ui->b_toggle_scan_pause), paused ? QColor(Qt::gray) : QColor(Qt::green));
        QCOMPARE(SKHMCalibration::instance()->isCalibrated(), calibrated);
        QVERIFY(!SKHMCalibration::instance()->isCapturing());
        QCOMPARE(KhmPagesFixture::ds()->isPostProcessApplied(ZData::KHM::EKHMScanPP::THROUGH_CALIBRATION)
                     && SKHMCalibration::instance()->isCalibrated(),
                 calibrated);
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), calibrated ? QColor(Qt::green) : page()->normalButtonColor());
        QCOMPARE(_ui->b_khm_gen_remove_through->isEnabled(), calibrated);
        QVERIFY(_fixture->selectedView());
        QtCharts::QValueAxis* axis = _fixture->selectedView()->getAxisY();
        QVERIFY(axis);
        QCOMPARE(axis->titleText(), calibrated ? QStringLiteral("S21 (dB)") : QStringLiteral("S21 (dBm)"));
    }

    // The fake plugged in again after a lost link, started up and in S21.
    bool replugInS21()
    {
        if (!_fixture->pty()->replug())
            return false;
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->setPortName(_fixture->pty()->slavePath());
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS) && chooseMode(S21);
    }

    // One change of those that concern a through reference: FIRST's start
    // edited, the mode to Disabled (and back to S21 unless only_leave), the
    // other RF output, a profile restored with the other or the same
    // output, the link lost.
    void makeChange(const QString& change, bool only_leave = false)
    {
        if (change.startsWith(QLatin1String("restore"))) {
            restoreOutput(change == QLatin1String("restore output") ? 0 : generator()->getRFOIndex());
            return;
        }
        if (change == QLatin1String("range")) {
            KhmPagesFixture::ds()->getRangeSliced(EKHMRangeNo::FIRST)->setStart(ZCore::TFrequency(100e6), true);
        } else if (change == QLatin1String("round trip")) {
            _ui->comb_khm_gen_mode->setCurrentIndex(0);
            if (!only_leave) {
                QVERIFY(QTest::qWaitFor([this] { return _ui->comb_khm_gen_mode->isEnabled(); }, WAIT_MS));
                QVERIFY(chooseMode(S21));
            }
        } else if (change == QLatin1String("output")) {
            _ui->comb_khm_gen_rfo->setCurrentIndex(0);
        } else {
            _fixture->pty()->close();
        }
    }

    // The profile holds the sweep as it runs but for the generator's
    // output; the data scan restores it.
    void restoreOutput(int rfo_index)
    {
        ZData::KHM::SKHMDataScan* ds = KhmPagesFixture::ds();
        ds->saveSettings();
        ZCore::ZSettings* profile = ZCore::MSettings::instance()->settings();
        QVERIFY(profile);
        profile->beginGroup(ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Scan));
        profile->beginGroup(QStringLiteral("generator"));
        profile->setValue(QStringLiteral("rfo_index"), quint16(rfo_index));
        profile->endGroup();
        profile->endGroup();
        QSignalSpy laid(generator(), &KHMScanGenerator::signalModeChanged);
        const bool paused = ds->isPaused();
        ds->restoreSettings();
        QCOMPARE(int(generator()->getRFOIndex()), rfo_index);
        // The page shows the output the restore set.
        QCOMPARE(_ui->comb_khm_gen_rfo->currentIndex(), rfo_index);
        // A running loop lays the restored S21 again at the end of the
        // iteration, and resumes: a later pause must come after it. A paused
        // one takes it at once, quietly.
        if (!paused)
            QVERIFY(laid.wait(WAIT_MS));
        QCOMPARE(int(generator()->getMode()), S21);
    }

private slots:
    void init()
    {
        _fixture = std::make_unique<KhmPagesFixture>(KhmPagesFixture::Sweep::Running);
        _ui = _fixture->window()->ui();
    }
    void cleanup() { _fixture.reset(); }

    // Above 6.2 GHz only the -14 dBm output may be used; the current
    // output stays selected though disabled.
    void highTargetFrequencyAllowsOnlyTheLowOutput()
    {
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QCOMPARE(page()->titleLabel()->text(), QStringLiteral("Generator"));
        QCOMPARE(_ui->comb_khm_gen_rfo->count(), 4);
        QCOMPARE(_ui->comb_khm_gen_rfo->itemText(0), QStringLiteral("0 dBm"));
        QCOMPARE(_ui->comb_khm_gen_rfo->itemText(3), QStringLiteral("-14 dBm"));
        QVERIFY(chooseMode(1));
        QVERIFY(_ui->le_khm_gen_target_freq->isEnabled());
        QVERIFY(_ui->comb_khm_gen_rfo->isEnabled());
        QCOMPARE(enabledItems(_ui->comb_khm_gen_rfo), QVector<int>({0, 1, 2, 3}));
        _ui->comb_khm_gen_rfo->setCurrentIndex(1);
        QCOMPARE(int(generator()->getRFOIndex()), 1);

        QLineEdit* freq = _ui->le_khm_gen_target_freq;
        freq->setFocus(Qt::MouseFocusReason);
        freq->selectAll();
        QTest::keyClicks(freq, QStringLiteral("7000"));
        QTest::keyClick(freq, Qt::Key_Return);
        QCOMPARE(generator()->getTargetFreq().hz(), 7000e6);
        QCOMPARE(freq->text(), QStringLiteral("7000.000"));
        QCOMPARE(enabledItems(_ui->comb_khm_gen_rfo), QVector<int>({3}));
        QCOMPARE(_ui->comb_khm_gen_rfo->currentIndex(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(_fixture->sweep()->generator().targetHz, quint64(7000e6), WAIT_MS);
    }

    // A capture turns "Through" yellow, then green with remove enabled;
    // a closed port ends the reference and the page shows it at once,
    // whichever of the page and the calibration service hears of the
    // close first.
    void closedPortEndsTheThroughReference_data()
    {
        QTest::addColumn<bool>("page_first");
        QTest::newRow("service first") << false;
        QTest::newRow("page first") << true;
    }
    void closedPortEndsTheThroughReference()
    {
        QFETCH(bool, page_first);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        const QColor normal = page()->normalButtonColor();
        QVERIFY(normal != QColor(Qt::green));
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        if (page_first) {
            // Connected again, the service hears of the close after the page.
            SKHMCalibration::instance()->unloadConnections();
            SKHMCalibration::instance()->loadConnections();
        }
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        _fixture->pty()->close();
        QVERIFY(closed.wait(WAIT_MS));
        QVERIFY(!SKHMCalibration::instance()->isCalibrated());
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), normal);
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(!_ui->b_khm_gen_do_through->isEnabled()); // no link
        QVERIFY(TestSupport::pageAllows(_ui->b_khm_gen_do_through));
        QVERIFY(!TestSupport::pageAllows(_ui->b_khm_gen_remove_through));
    }

    // Remove, pressed while sweeping, takes the reference away at the end
    // of the iteration; the sweep goes on.
    void removeEndsTheReferenceAtTheIterationEnd()
    {
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
        QTest::mouseClick(_ui->b_khm_gen_remove_through, Qt::LeftButton);
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(!_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(!SKHMCalibration::instance()->isCalibrated());
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), page()->normalButtonColor());
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
    }

    // "Through" or its removal pressed while the slice's reply is held, and
    // the user's Disconnect before the slice comes back: the step goes with
    // the link. The note says the reference went with the connection, the
    // button is held by the link alone, the next connection sweeps with no
    // reference and captures none unasked, and "Through" takes a new one.
    void throughStepPendingAtTheLinkEndIsDropped_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("note");
        QTest::newRow("capture") << false << "Through calibration stopped: the connection was lost.";
        QTest::newRow("remove") << true << "Through calibration removed: the connection was lost.";
    }
    void throughStepPendingAtTheLinkEndIsDropped()
    {
        QFETCH(bool, remove);
        QFETCH(QString, note);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        if (remove) {
            captureThrough();
            if (QTest::currentTestFailed())
                return;
        }
        SKHMCalibration* calib = SKHMCalibration::instance();
        TestSupport::FakeInstrument* instrument = _fixture->instrument();
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);
        QTest::mouseClick(remove ? _ui->b_khm_gen_remove_through : _ui->b_khm_gen_do_through, Qt::LeftButton);
        QVERIFY(!_ui->b_khm_gen_do_through->isEnabled()); // waits for the slice
        QCOMPARE(calib->isCalibrated(), remove);
        QVERIFY(!calib->isCapturing());
        ZData::MDevice::instance()->disconnectByUser();
        QVERIFY(QTest::qWaitFor([] { return !ZData::MDevice::instance()->isAnyLinkOpen(); }, WAIT_MS));
        QCOMPARE(_ui->l_khm_gen_through_note->text(), note);
        QVERIFY(!calib->isCalibrated());
        QVERIFY(!calib->isCapturing());
        QVERIFY(TestSupport::pageAllows(_ui->b_khm_gen_do_through));

        QSignalSpy captured(calib, &SKHMCalibration::signalFinishedCalibration);
        instrument->clearFaults();
        instrument->resetLink();
        QSignalSpy started(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        QVERIFY(started.wait(WAIT_MS));
        QVERIFY(chooseMode(S21));
        QVERIFY(sweepPasses(2));
        QVERIFY(!calib->isCalibrated());
        QVERIFY(!calib->isCapturing());
        QCOMPARE(captured.count(), 0);
        QCOMPARE(_ui->l_khm_gen_through_note->text(), note);
        verifyAgreement(false);
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
        captureThrough();
    }

    // Without RF outputs there is nothing to generate with: the menu
    // button is hidden and the generator is switched off on the device.
    void noRFOutputsHideThePageAndDisableTheGenerator()
    {
        FakeDeviceModel model = FakeDeviceModel::khm();
        model.options = QStringLiteral("SR=24000000,12000000000;PC=1000;BW=10,100,1000;RFI=0,10;MSCAN=1");
        QVERIFY(_fixture->plugAndStart(model));
        QVERIFY(page()->menuButton());
        QVERIFY(!page()->menuButton()->isVisible());
        QVERIFY(!page()->isPageAvailable());
        QCOMPARE(_ui->comb_khm_gen_rfo->count(), 0);
        QCOMPARE(int(generator()->getMode()), 0);
        QVERIFY(_fixture->sweep()->generatorSetups() > 0);
        QCOMPARE(_fixture->sweep()->generator().mode, FakeKhmSweep::GeneratorMode::Disabled);
    }

    // In S21 the sweep has one range shown by the first arrangement: the
    // window takes it and the charts page offers no other until S21 ends.
    void s21FixesTheFirstArrangement()
    {
        QVERIFY(_fixture->plugAndStart());
        const int four = KhmPagesFixture::fourViewArrangement();
        QVERIFY(four > 0);
        _fixture->window()->applyChartArrangement(four);
        QComboBox* arrangement = _ui->comb_khm_plots_arrangement_;
        QVERIFY(arrangement->isEnabled());
        QCOMPARE(arrangement->currentIndex(), four);

        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        QCOMPARE(_fixture->window()->chartArrangement(), 0);
        QCOMPARE(arrangement->currentIndex(), 0);
        QVERIFY(!arrangement->isEnabled());
        QVERIFY(chooseMode(1));
        QVERIFY(arrangement->isEnabled());
    }

    // A change after a capture, or during one: a mode round trip or a
    // restored profile with the same output keeps the reference for the grid
    // it comes back to; another start, another output, also from a restored
    // profile, or a lost link drops it, or abandons the capture, and says so. After
    // each, the page, the service and the chart agree and "Through" can be
    // pressed again. A capture over a reference, abandoned by a mode round
    // trip, leaves that reference as the round trip alone leaves it.
    void throughReferenceAcrossChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("during_capture");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("over_reference"); // the capture's
        const int range = int(EKHMThroughDrop::RANGE_CHANGED);
        const int mode = int(EKHMThroughDrop::MODE_CHANGED);
        const int output = int(EKHMThroughDrop::OUTPUT_CHANGED);
        const int link = int(EKHMThroughDrop::LINK_CLOSED);
        QTest::newRow("range edit after") << "range" << false << false << range
                                          << "Through calibration removed: the scan range changed." << false;
        QTest::newRow("mode round trip after") << "round trip" << false << true << -1 << QString() << false;
        QTest::newRow("output change after") << "output" << false << false << output
                                             << "Through calibration removed: the output power changed." << false;
        QTest::newRow("restore with another output after")
            << "restore output" << false << false << output
            << "Through calibration removed: the output power changed." << false;
        QTest::newRow("restore with the same output after")
            << "restore same" << false << true << -1 << QString() << false;
        QTest::newRow("link loss after") << "link" << false << false << link
                                         << "Through calibration removed: the connection was lost." << false;
        QTest::newRow("range edit during") << "range" << true << false << range
                                           << "Through calibration stopped: the scan range changed." << false;
        QTest::newRow("mode round trip during") << "round trip" << true << false << mode
                                                << "Through calibration stopped: the generator mode changed." << false;
        QTest::newRow("mode round trip during, over a reference")
            << "round trip" << true << true << mode << "Through calibration stopped: the generator mode changed."
            << true;
        QTest::newRow("output change during") << "output" << true << false << output
                                              << "Through calibration stopped: the output power changed." << false;
        QTest::newRow("link loss during") << "link" << true << false << link
                                          << "Through calibration stopped: the connection was lost." << false;
    }
    void throughReferenceAcrossChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, during_capture);
        QFETCH(bool, kept);
        QFETCH(int, reason);
        QFETCH(QString, note);
        QFETCH(bool, over_reference);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        // The default output, -8 dBm; the change goes to 0 dBm.
        QCOMPARE(int(generator()->getRFOIndex()), 2);
        SKHMCalibration* calib = SKHMCalibration::instance();
        QSignalSpy dropped(calib, &SKHMCalibration::signalDroppedCalibration);
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        // FIRST's points as shown and as received once the drop is heard.
        QVector<KHMScanPoint> shown_at_drop;
        QVector<KHMScanPoint> received_at_drop;
        QObject drop_context;
        connect(calib, &SKHMCalibration::signalDroppedCalibration, &drop_context, [&] {
            KhmPagesFixture::ds()->copyRangeData(EKHMRangeNo::FIRST, shown_at_drop);
            KhmPagesFixture::ds()->copyAccumulatorData(EKHMRangeNo::FIRST, received_at_drop);
        });

        if (!during_capture) {
            captureThrough();
            if (QTest::currentTestFailed())
                return;
            verifyAgreement(true);
            // The path the levels are read through from now on.
            _fixture->sweep()->setPath(FakeKhmSweep::Path::TwoPort);
            // A few corrected slices into the pass.
            QSignalSpy processed(KhmPagesFixture::ds(), &ZData::KHM::SKHMDataScan::signalProcessedScanRangeData);
            QVERIFY(QTest::qWaitFor([&] { return processed.size() >= 3; }, WAIT_MS));
            makeChange(change);
        } else {
            if (over_reference) {
                captureThrough();
                if (QTest::currentTestFailed())
                    return;
                // Captured from now on, the two-port would make another
                // reference.
                _fixture->sweep()->setPath(FakeKhmSweep::Path::TwoPort);
            }
            // Halfway through the capture's pass.
            QObject context;
            bool changed = false;
            connect(KhmPagesFixture::ds(), &ZData::KHM::SKHMDataScan::signalParsedScanRangeData, &context,
                    [&](EKHMRangeNo, quint16 start, quint16) {
                        if (start != 200 || changed || !calib->isCapturing())
                            return;
                        changed = true;
                        QMetaObject::invokeMethod(
                            &context, [&] { makeChange(change, true); }, Qt::QueuedConnection);
                    });
            QTest::mouseClick(_ui->b_khm_gen_do_through, Qt::LeftButton);
            QVERIFY(!_ui->b_khm_gen_do_through->isEnabled());
            QVERIFY(dropped.wait(WAIT_MS));
            QVERIFY(changed);
            if (change == QLatin1String("round trip"))
                QVERIFY(chooseMode(S21));
        }
        if (change == QLatin1String("link") && closed.isEmpty())
            QVERIFY(closed.wait(WAIT_MS));

        // A capture abandoned is said, whatever the reference left.
        if (kept && !during_capture) {
            QCOMPARE(dropped.size(), 0);
        } else {
            QCOMPARE(dropped.size(), 1);
            QCOMPARE(int(dropped.at(0).at(0).value<EKHMThroughDrop>()), reason);
            QCOMPARE(dropped.at(0).at(1).toBool(), during_capture);
            // Under the dBm axis no point of the pass is left corrected.
            QCOMPARE(shown_at_drop.size(), received_at_drop.size());
            for (int i = 0; i < shown_at_drop.size(); ++i)
                QVERIFY2(shown_at_drop.at(i).level == received_at_drop.at(i).level,
                         qPrintable(QStringLiteral("point %1: %2 shown, %3 received")
                                        .arg(i)
                                        .arg(shown_at_drop.at(i).level)
                                        .arg(received_at_drop.at(i).level)));
        }
        QCOMPARE(_ui->l_khm_gen_through_note->text(), note);
        if (change == QLatin1String("link"))
            QVERIFY(replugInS21());
        verifyAgreement(kept);
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());

        if (kept) {
            // Back on the grid it was taken on, the reference corrects the
            // two-port's levels as before the round trip.
            QVERIFY(sweepPasses(2));
            QVector<KHMScanPoint> points;
            KhmPagesFixture::ds()->copyRangeData(EKHMRangeNo::FIRST, points);
            QCOMPARE(points.size(), 500);
            for (const KHMScanPoint& p : qAsConst(points)) {
                const double s21 = _fixture->sweep()->twoPortS21Db(double(p.frequency) * 1e6);
                QVERIFY2(std::abs(double(p.level) - s21) <= TOLERANCE_DB,
                         qPrintable(QStringLiteral("%1 MHz: %2 dB, |S21| %3 dB").arg(p.frequency).arg(p.level).arg(s21)));
            }
        }

        // "Through" takes a new reference, on the grid and output of now.
        _fixture->sweep()->setPath(FakeKhmSweep::Path::Through);
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        verifyAgreement(true);
        QCOMPARE(_ui->l_khm_gen_through_note->text(), QString());
    }

    // The power axis of every view of FIRST says what FIRST's levels are
    // through a capture, whatever came before it: while the capture runs
    // the levels are the received dBm under the dBm title and limits, and
    // once it ends they are dB relative to the new reference.
    void firstAxisFollowsTheLevelsThroughACapture_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("first capture") << QString();
        QTest::newRow("over a reference") << "reference";
        QTest::newRow("after a removal") << "removal";
    }
    void firstAxisFollowsTheLevelsThroughACapture()
    {
        QFETCH(QString, before);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        if (!before.isEmpty()) {
            captureThrough();
            if (QTest::currentTestFailed())
                return;
            verifyAgreement(true);
        }
        if (before == QLatin1String("removal")) {
            QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
            QTest::mouseClick(_ui->b_khm_gen_remove_through, Qt::LeftButton);
            QVERIFY(finished.wait(WAIT_MS));
            verifyAgreement(false);
        }
        QList<ZChart::KHM::ZKHMChartView*> first_views;
        for (ZChart::KHM::ZKHMChartView* view : _fixture->views()) {
            if (view->getTargetScanRange() == EKHMRangeNo::FIRST)
                first_views << view;
        }
        QVERIFY(!first_views.isEmpty());

        // Looked at after every slice the capture processes.
        int slices = 0;
        QStringList wrong;
        QObject context;
        connect(KhmPagesFixture::ds(), &ZData::KHM::SKHMDataScan::signalProcessedScanRangeData, &context,
                [&](EKHMRangeNo range_no) {
                    if (range_no != EKHMRangeNo::FIRST || !SKHMCalibration::instance()->isCapturing())
                        return;
                    ++slices;
                    for (const ZChart::KHM::ZKHMChartView* view : qAsConst(first_views)) {
                        const QtCharts::QValueAxis* axis = view->getAxisY();
                        const ZChart::KHM::ZKHMChartConfig* config = view->getChartConfig();
                        if (!axis || !config)
                            continue;
                        if (axis->titleText() != QLatin1String("S21 (dBm)") || axis->min() != config->getPowerAxisMin()
                            || axis->max() != config->getPowerAxisMax())
                            wrong << QStringLiteral("slice %1: %2 over %3 .. %4")
                                         .arg(slices)
                                         .arg(axis->titleText())
                                         .arg(axis->min())
                                         .arg(axis->max());
                    }
                    QVector<KHMScanPoint> shown;
                    QVector<KHMScanPoint> received;
                    KhmPagesFixture::ds()->copyRangeData(EKHMRangeNo::FIRST, shown);
                    KhmPagesFixture::ds()->copyAccumulatorData(EKHMRangeNo::FIRST, received);
                    if (shown.size() != received.size())
                        wrong << QStringLiteral("slice %1: %2 points shown, %3 received")
                                     .arg(slices)
                                     .arg(shown.size())
                                     .arg(received.size());
                    for (int i = 0; i < qMin(shown.size(), received.size()); ++i) {
                        if (shown.at(i).level != received.at(i).level) {
                            wrong << QStringLiteral("slice %1, point %2: %3 shown, %4 dBm received")
                                         .arg(slices)
                                         .arg(i)
                                         .arg(shown.at(i).level)
                                         .arg(received.at(i).level);
                            break;
                        }
                    }
                });
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        QObject::disconnect(KhmPagesFixture::ds(), nullptr, &context, nullptr);
        QVERIFY(slices > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

        verifyAgreement(true);
        // A whole pass after the capture, read through the new reference.
        QVector<KHMScanPoint> points;
        QVERIFY(QTest::qWaitFor(
            [&] {
                KhmPagesFixture::ds()->copyRangeData(EKHMRangeNo::FIRST, points);
                return points.size() == 500;
            },
            WAIT_MS));
        for (const ZChart::KHM::ZKHMChartView* view : qAsConst(first_views)) {
            const QtCharts::QValueAxis* axis = view->getAxisY();
            QVERIFY(axis);
            QCOMPARE(axis->titleText(), QStringLiteral("S21 (dB)"));
            QCOMPARE(axis->min(), view->getChartConfig()->getS21PowerAxisMin());
            QCOMPARE(axis->max(), view->getChartConfig()->getS21PowerAxisMax());
        }
        // The through, read through its own reference, is 0 dB.
        for (const KHMScanPoint& p : qAsConst(points))
            QVERIFY2(std::abs(double(p.level)) <= TOLERANCE_DB,
                     qPrintable(QStringLiteral("%1 MHz: %2 dB").arg(p.frequency).arg(p.level)));
    }

    // A reference dropped or removed while the user has paused the sweep
    // leaves the pause as the user set it: the button stays live, and a
    // click resumes.
    void referenceGoneKeepsTheUsersPause_data()
    {
        QTest::addColumn<QString>("change"); // see makeChange, or "remove"
        QTest::newRow("dropped by a range change") << "range";
        QTest::newRow("dropped by another output") << "output";
        QTest::newRow("dropped by a restored profile with another output") << "restore output";
        QTest::newRow("removed") << "remove";
    }
    void referenceGoneKeepsTheUsersPause()
    {
        QFETCH(QString, change);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled(), WAIT_MS);
        QSignalSpy dropped(SKHMCalibration::instance(), &SKHMCalibration::signalDroppedCalibration);
        QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(KhmPagesFixture::ds()->isPaused());
        if (change == QLatin1String("remove")) {
            QTest::mouseClick(_ui->b_khm_gen_remove_through, Qt::LeftButton);
            QVERIFY(finished.count() > 0 || finished.wait(WAIT_MS));
        } else {
            // The window turns the button off at any pause of the system's:
            // the drop says that the pause is still the user's.
            QSignalSpy told(KhmPagesFixture::ds(), &ZData::KHM::SKHMDataScan::signalUserScanPause);
            makeChange(change);
            QVERIFY(dropped.count() > 0 || dropped.wait(WAIT_MS));
            QCOMPARE(dropped.size(), 1);
            QVERIFY(!told.isEmpty());
            QCOMPARE(told.last().at(0).toBool(), true);
        }
        QVERIFY(!SKHMCalibration::instance()->isCalibrated());
        QVERIFY(KhmPagesFixture::ds()->isPaused());
        QVERIFY(pause->isEnabled());
        QCOMPARE(buttonColor(pause), QColor(Qt::green));
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
    }

    // A mode change re-lays the sweep at the end of its iteration. The pause
    // button shows the user's pause through it, whichever comes first: a
    // sweep the user paused stays paused with the button live, a click on it
    // resumes, and a sweep the user did not pause runs on. A pause made while
    // the change waits for its slice drops that slice, so the change is made
    // then: the instrument gets it during the pause, and a link lost and back
    // afterwards keeps it.
    void modeChangeKeepsTheUsersPause_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("pauseBefore");
        QTest::addColumn<bool>("pauseWhileWaiting");
        // "through": pressed while the change waits, so that the capture
        // finds S21 gone; "bandwidth": chosen on the scan page after the
        // pause, which ends the iteration at once; "reconnect": the link lost
        // and back while paused, instead of the click that resumes.
        QTest::addColumn<QString>("also");
        QTest::newRow("to S21 while paused") << 0 << S21 << true << false << QString();
        QTest::newRow("from S21 to disabled while paused") << S21 << 0 << true << false << QString();
        QTest::newRow("from S21 to point while paused") << S21 << 1 << true << false << QString();
        QTest::newRow("to S21 while running") << 0 << S21 << false << false << QString();
        QTest::newRow("pause while the change to S21 waits") << 0 << S21 << false << true << QString();
        QTest::newRow("pause while the change from S21 waits") << S21 << 0 << false << true << QString();
        QTest::newRow("pause while the change and a through wait") << S21 << 0 << false << true << "through";
        QTest::newRow("pause while the change waits, then a bandwidth") << 0 << S21 << false << true << "bandwidth";
        QTest::newRow("a bandwidth while paused") << S21 << S21 << true << false << "bandwidth";
        QTest::newRow("pause while the change from S21 waits, then a reconnect")
            << S21 << 0 << false << true << "reconnect";
    }
    void modeChangeKeepsTheUsersPause()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, pauseBefore);
        QFETCH(bool, pauseWhileWaiting);
        QFETCH(QString, also);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(from));
        QVERIFY(sweepPasses(1));
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QVERIFY(pause->isEnabled());
        if (pauseBefore) {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(KhmPagesFixture::ds()->isPaused());
        }
        _ui->comb_khm_gen_mode->setCurrentIndex(to);
        if (pauseWhileWaiting) {
            // The slice out has not ended: the change waits for it, and the
            // pause comes in the same turn of the event loop.
            QVERIFY(int(generator()->getMode()) != to);
            QVERIFY(!_ui->comb_khm_gen_mode->isEnabled());
            if (also == QLatin1String("through")) {
                QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
                QTest::mouseClick(_ui->b_khm_gen_do_through, Qt::LeftButton);
            }
            QTest::mouseClick(pause, Qt::LeftButton);
            QCOMPARE(int(generator()->getMode()), to);
            QVERIFY(_ui->comb_khm_gen_mode->isEnabled());
            QCOMPARE(_ui->comb_khm_gen_mode->currentIndex(), to);
            QTRY_COMPARE_WITH_TIMEOUT(int(_fixture->sweep()->generator().mode), to, WAIT_MS);
            QVERIFY(KhmPagesFixture::ds()->isPaused());
            QVERIFY(!SKHMCalibration::instance()->isCapturing());
        }
        if (also == QLatin1String("bandwidth")) {
            QComboBox* band = _ui->comb_khm_scan_band;
            QVERIFY(band->count() > 1);
            band->setCurrentIndex((band->currentIndex() + 1) % band->count());
            QCOMPARE(int(generator()->getMode()), to);
        }
        const bool paused_by_user = pauseBefore || pauseWhileWaiting;
        if (!pauseWhileWaiting)
            QVERIFY(QTest::qWaitFor([this, to] { return int(generator()->getMode()) == to; }, WAIT_MS));
        QCOMPARE(KhmPagesFixture::ds()->isPaused(), paused_by_user);
        QVERIFY(pause->isEnabled());
        QCOMPARE(buttonColor(pause), QColor(Qt::green));
        if (also == QLatin1String("reconnect")) {
            // What the new connection sets the generator to, in order.
            QVector<int> set_modes;
            QObject context;
            connect(_fixture->sweep(), &FakeKhmSweep::signalGeneratorSet, &context,
                    [&] { set_modes << int(_fixture->sweep()->generator().mode); });
            QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
            _fixture->pty()->close();
            QVERIFY(closed.wait(WAIT_MS));
            set_modes.clear();
            QVERIFY(_fixture->pty()->replug());
            QSignalSpy started(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
            ZData::DM::SerialPort::instance()->setPortName(_fixture->pty()->slavePath());
            ZData::DM::SerialPort::instance()->open(QString());
            QVERIFY(started.wait(WAIT_MS));
            QTRY_VERIFY_WITH_TIMEOUT(!set_modes.isEmpty(), WAIT_MS);
            QCOMPARE(set_modes, QVector<int>(set_modes.size(), to));
            QCOMPARE(_ui->comb_khm_gen_mode->currentIndex(), to);
        } else if (paused_by_user) {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(!KhmPagesFixture::ds()->isPaused());
        }
        // The sweep goes on in the new mode, the button live to pause it.
        QVERIFY(QTest::qWaitFor([this, to] { return int(generator()->getMode()) == to; }, WAIT_MS));
        QVERIFY(sweepPasses(1));
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        QVERIFY(pause->isEnabled());
        QCOMPARE(buttonColor(pause), QColor(Qt::green));
        QTRY_COMPARE_WITH_TIMEOUT(int(_fixture->sweep()->generator().mode), to, WAIT_MS);
    }

    // A slice queued while the generator command of another output is out,
    // then the user's pause, with the mode changed in the same turn (the
    // change is made at once): the queued slice sends nothing in the pause,
    // and the first sweep of a new layout reaches the instrument only after
    // the command that sets its mode, also when the pause is undone before
    // the queued slice is built.
    void queuedSliceWaitsForThePauseAndTheModeCommand_data()
    {
        QTest::addColumn<bool>("changeMode");
        QTest::addColumn<bool>("resumeAtOnce");
        QTest::newRow("paused") << false << false;
        QTest::newRow("a new mode, paused") << true << false;
        QTest::newRow("a new mode, resumed before the generator answers") << true << true;
    }
    void queuedSliceWaitsForThePauseAndTheModeCommand()
    {
        QFETCH(bool, changeMode);
        QFETCH(bool, resumeAtOnce);
        namespace Cmd = TestSupport::FakeCommands;
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        QVERIFY(sweepPasses(1));
        TestSupport::FakeInstrument* instrument = _fixture->instrument();
        instrument->holdReplyTo(Cmd::DA_GET_SCAN_DATA);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);

        // Another output: its command waits behind the slice out, and the
        // next slice is queued behind it once the slice's reply is in.
        QComboBox* outputs = _ui->comb_khm_gen_rfo;
        outputs->setCurrentIndex((outputs->currentIndex() + 1) % outputs->count());
        instrument->holdReplyTo(Cmd::DA_SET_GENERATOR);
        QCOMPARE(instrument->writeLateReplies(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);
        const int after_output = instrument->receivedFrames().size();
        QCOMPARE(instrument->receivedFrames().last().command, Cmd::DA_SET_GENERATOR);
        const auto commandsSince = [instrument, after_output] {
            QVector<quint16> commands;
            const QVector<TestSupport::FakeFrame>& frames = instrument->receivedFrames();
            for (int i = after_output; i < frames.size(); ++i)
                commands << frames[i].command;
            return commands;
        };

        if (changeMode)
            _ui->comb_khm_gen_mode->setCurrentIndex(0);
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(int(generator()->getMode()), changeMode ? 0 : S21);
        if (resumeAtOnce) {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(!KhmPagesFixture::ds()->isPaused());
        }
        QCOMPARE(instrument->writeLateReplies(), 1);
        if (!resumeAtOnce) {
            QTRY_VERIFY_WITH_TIMEOUT(ZData::DM::CommandQueue::instance()->isEmpty(), WAIT_MS);
            QVERIFY2(!commandsSince().contains(Cmd::DA_GET_SCAN_DATA), "a slice went out in the pause");
            QTest::mouseClick(pause, Qt::LeftButton);
        }
        QVERIFY(sweepPasses(1));
        QCOMPARE(int(_fixture->sweep()->generator().mode), changeMode ? 0 : S21);

        if (changeMode) {
            const QVector<quint16> commands = commandsSince();
            const int mode_command = commands.indexOf(Cmd::DA_SET_GENERATOR);
            QVERIFY(mode_command >= 0);
            QVERIFY2(commands.indexOf(Cmd::DA_GET_SCAN_DATA) > mode_command,
                     "a slice went out before the generator command of its mode");
        }
    }

    // Without a reference "Through" has the theme's button colour, also
    // after one was removed in the dark theme.
    void throughButtonFollowsTheTheme_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 0;
        QTest::newRow("dark") << 1;
    }
    void throughButtonFollowsTheTheme()
    {
        QFETCH(int, theme);
        Controller::Shared::PCShSettings* settings = settingsPage();
        QVERIFY(settings);
        auto restore_light = qScopeGuard([settings] { settings->slotSelectedTheme(0); });
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        settings->slotSelectedTheme(theme);
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
        QTest::mouseClick(_ui->b_khm_gen_remove_through, Qt::LeftButton);
        QVERIFY(finished.wait(WAIT_MS));
        QPushButton* through = _ui->b_khm_gen_do_through;
        through->ensurePolished();
        const QPalette theme_palette = QApplication::palette();
        QCOMPARE(buttonColor(through), theme_palette.color(QPalette::Button));
        QCOMPARE(through->palette().color(QPalette::ButtonText), theme_palette.color(QPalette::ButtonText));
        // Dark text on a light button, or light text on a dark one.
        const int contrast = std::abs(buttonColor(through).lightness()
                                      - through->palette().color(QPalette::ButtonText).lightness());
        QVERIFY2(contrast > 128, qPrintable(QString::number(contrast)));
    }
};

TESSALY_TEST_CLASS(TestPCKHMGenerator)
#include "tst_PCKHMGenerator.moc"
