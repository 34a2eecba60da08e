#include "WbqInstrumentFixture.h"

#include "ui_MainWindow.h"

#include "core/managers/TLinkTiming.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeWbqSweep.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/components/WBQ/WBQCalibIndicator.h"
#include "ui/components/WBQ/WBQScanParamsIndicator.h"
#include "ui/controllers/WBQ/PCWBQScan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

using TestSupport::FakeWbqSweep;
using TestSupport::WbqInstrumentFixture;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::DS::WBQRangeSliced;

namespace {

constexpr int WAIT_MS = WbqInstrumentFixture::WAIT_MS;

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

WBQRangeSliced* range()
{
    return ds()->getRangeSliced();
}

Controller::WBQ::PCWBQScan* scanPage()
{
    return TestSupport::familyPage<Controller::WBQ::PCWBQScan>(ZData::EDeviceClasses::VNA_WBQ);
}

} // namespace

// The WBQ scan page on the main window, typed into like a user does,
// against the fake instrument.
class TestPCWBQScan : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    Ui_MainWindow* _ui = nullptr;
    std::unique_ptr<WbqInstrumentFixture> _device;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    void openPage() { QVERIFY(TestSupport::openByMenu(_window, scanPage())); }

    // Whether point k of the channel holds the circuit's value at its own
    // frequency, on the range's grid.
    static bool pointMatchesTheCircuit(const FakeWbqSweep& sweep, quint16 channel, quint32 k)
    {
        const ZData::TScanPoint p = ds()->getScanPoint(channel, k);
        const double hz = double(p.frequency);
        const std::complex<double> truth = channel == 2 ? sweep.expectedS21(hz) : sweep.expectedS11(hz);
        const double error = std::abs(std::complex<double>(p.value.real(), p.value.imag()) - truth);
        if (std::abs(hz - (range()->getStart().hz() + k * range()->getStep().hz())) > 1.0 || error >= 1e-4) {
            qWarning("point %u at %.0f Hz: %g off", k, hz, error);
            return false;
        }
        return true;
    }

    // Two more sweeps end, and every point of the last holds the circuit's
    // value at its own frequency. So does every slice as it is filed: a
    // later sweep would overwrite one filed wrong.
    bool twoSweepsMatchTheCircuit(const FakeWbqSweep& sweep)
    {
        int ends = 0;
        int wrong_slices = 0;
        QVector<QPair<quint32, quint32>> filed;
        QObject watch;
        connect(ds(), &SWBQDataScan::signalProcessedLastSlice, &watch, [&ends] { ++ends; });
        connect(ds(), &SWBQDataScan::signalParsedScanChannelData, &watch,
                [&filed](ZData::WBQ::EWBQScanChannels, quint32 start, quint16 n) { filed.append({start, n}); });
        connect(ds(), &SWBQDataScan::signalProcessedScanChannelData, &watch,
                [&sweep, &filed, &wrong_slices](ZData::WBQ::EWBQScanChannels channel) {
                    for (const QPair<quint32, quint32>& slice : qAsConst(filed)) {
                        for (quint32 k = slice.first; k < slice.first + slice.second; ++k) {
                            if (!pointMatchesTheCircuit(sweep, quint16(channel), k)) {
                                ++wrong_slices;
                                break;
                            }
                        }
                    }
                    filed.clear();
                });
        if (!QTest::qWaitFor([&ends] { return ends >= 2; }, WAIT_MS)) {
            qWarning("the sweeps did not end");
            return false;
        }
        if (wrong_slices > 0) {
            qWarning("%d slices filed off the circuit", wrong_slices);
            return false;
        }
        const quint16 channel = quint16(ds()->getActiveScanChannel());
        if (ds()->getPointsCount(channel) != range()->getPoints()) {
            qWarning("%u points stored of %u", ds()->getPointsCount(channel), range()->getPoints());
            return false;
        }
        for (quint32 k = 0; k < ds()->getPointsCount(channel); ++k) {
            if (!pointMatchesTheCircuit(sweep, channel, k))
                return false;
        }
        return true;
    }

    // Sweeping on the page, the reply to the slice out held by the
    // instrument, and the user's pause clicked.
    bool pausedWithASliceHeld()
    {
        if (!sweepingOnPage())
            return false;
        TestSupport::FakeInstrument* instrument = _device->instrument();
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        if (!QTest::qWaitFor([instrument] { return instrument->heldReplies() == 1; }, WAIT_MS))
            return false;
        QTest::mouseClick(_ui->b_toggle_scan_pause, Qt::LeftButton);
        return ds()->isUserPaused();
    }

    // The instrument plugged in, the page open and the sweep running with
    // the window's pause button live.
    bool sweepingOnPage()
    {
        if (!_device->plug() || !TestSupport::openByMenu(_window, scanPage()))
            return false;
        const QPushButton* pause = _ui->b_toggle_scan_pause;
        return QTest::qWaitFor([pause] { return pause->isEnabled() && !ds()->isPaused(); }, WAIT_MS);
    }

    // Steps the point count from the keyboard, as a user does, to the
    // count next to the one in use; returns the count chosen.
    quint32 stepPointCount()
    {
        QComboBox* points = _ui->comb_wbq_scan_points;
        const quint32 before = range()->getPoints();
        points->setFocus(Qt::TabFocusReason);
        QTest::keyClick(points, before > 100 ? Qt::Key_Up : Qt::Key_Down);
        return before > 100 ? before - 100 : before + 100;
    }

private slots:
    void initTestCase()
    {
        ZData::TLinkTiming::divisor = 2; // reply time-outs 5 s and more, beside the main window
        _window = TestSupport::ensureMainWindow();
        _ui = _window->ui();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
    }
    void cleanupTestCase() { ZData::TLinkTiming::divisor = 1; }
    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _device = std::make_unique<WbqInstrumentFixture>();
    }
    void cleanup()
    {
        _device.reset();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        _dialogs.reset();
    }

    // 9000 MHz lies above the instrument's 8800 MHz: the field clamps it
    // before the page reads it, and the sweep starts there.
    void startIsClampedToTheDeviceLimit()
    {
        QVERIFY(_device->plug());
        openPage();
        TestSupport::typeInto(_ui->le_wbq_scan_start, QStringLiteral("9000"));
        QTest::keyClick(_ui->le_wbq_scan_start, Qt::Key_Return);
        QCOMPARE(_ui->le_wbq_scan_start->text(), QStringLiteral("8800.000"));
        QCOMPARE(range()->getStart().hz(), 8800e6);
        QCOMPARE(_ui->le_wbq_scan_stop->text(), QString::number(range()->getStop().mhz(), 'f', 3));
        QCOMPARE(_ui->le_wbq_scan_span->text(), QString::number(range()->getSpan().mhz(), 'f', 3));

        FakeWbqSweep* sweep = _device->instrument()->wbqSweep();
        QTRY_VERIFY_WITH_TIMEOUT(sweep->lastRequest() && !sweep->lastRequest()->frequencies.isEmpty()
                                     && sweep->lastRequest()->frequencies.first() == 8800000000ull,
                                 WAIT_MS);
    }

    // A field left with the mouse submits its text unclamped, with the
    // decimal separator the user typed; one that is no number changes
    // nothing.
    void startLeftWithTheMouse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("start_mhz"); // 0: unchanged
        QTest::newRow("comma") << "1500,5" << 1500.5;
        QTest::newRow("apostrophe") << "1500'25" << 1500.25;
        QTest::newRow("point") << "1500.75" << 1500.75;
        QTest::newRow("not a number") << "," << 0.0;
    }
    void startLeftWithTheMouse()
    {
        QFETCH(QString, typed);
        QFETCH(double, start_mhz);
        QVERIFY(_device->plug());
        openPage();
        range()->setStart(ZCore::TFrequency(1200e6), true);
        TestSupport::typeInto(_ui->le_wbq_scan_start, typed);
        QTest::mouseClick(_ui->le_wbq_scan_stop, Qt::LeftButton);
        QVERIFY(!_ui->le_wbq_scan_start->hasFocus());
        const double expected = start_mhz > 0 ? start_mhz : 1200.0;
        QCOMPARE(range()->getStart().mhz(), expected);
        QCOMPARE(_ui->le_wbq_scan_start->text(), QString::number(expected, 'f', 3));
    }

    // A new point count waits for the end of the slice in flight: until
    // then the combo is disabled and shows the old count; afterwards the
    // sweep runs again from its first slice with the new count.
    void pointsChangedWhileSweepingApplyAtTheIterationEnd()
    {
        QVERIFY(_device->plug());
        openPage();
        QComboBox* points = _ui->comb_wbq_scan_points;
        const quint32 before = range()->getPoints();
        QCOMPARE(points->currentText(), QString::number(before));
        QVERIFY(!ds()->isPaused());

        // The first frequency of every slice served, and how many were
        // served when the iteration ended.
        FakeWbqSweep* sweep = _device->instrument()->wbqSweep();
        QObject watch;
        QVector<quint64> firsts;
        int at_finish = -1;
        connect(sweep, &FakeWbqSweep::signalRequestServed, &watch,
                [&firsts, sweep] { firsts << sweep->lastRequest()->frequencies.value(0); });
        connect(ds(), &SWBQDataScan::signalFinishedIteration, &watch, [&firsts, &at_finish] {
            if (at_finish < 0)
                at_finish = firsts.size();
        });
        QSignalSpy finished(ds(), &SWBQDataScan::signalFinishedIteration);
        const quint32 chosen = stepPointCount();
        QVERIFY(!points->isEnabled());
        QCOMPARE(range()->getPoints(), before);
        QCOMPARE(points->currentText(), QString::number(before));

        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(range()->getPoints(), chosen);
        QCOMPARE(points->currentText(), QString::number(chosen));
        QVERIFY(points->isEnabled());
        QVERIFY(!ds()->isPaused());
        QTRY_VERIFY_WITH_TIMEOUT(firsts.size() > at_finish, WAIT_MS);
        QCOMPARE(firsts.at(at_finish), quint64(range()->getStart().hz()));
    }

    // Paused, the change is made inside the choice and the sweep runs.
    void pointsChangedWhilePausedApplyAtOnce()
    {
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        const quint32 chosen = stepPointCount();
        QCOMPARE(range()->getPoints(), chosen);
        QVERIFY(_ui->comb_wbq_scan_points->isEnabled());
        QVERIFY(!ds()->isPaused());
    }

    // Paused by the user with the window's button, a new count restarts
    // the sweep but keeps the pause: the button stays live, and a click on
    // it resumes with the new count.
    void pointsChangedWhileTheUserPausedKeepThePause()
    {
        QVERIFY(sweepingOnPage());
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ds()->isPaused());
        const quint32 chosen = stepPointCount();
        QCOMPARE(range()->getPoints(), chosen);
        QVERIFY(ds()->isPaused());
        QVERIFY(pause->isEnabled());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ds()->isPaused());
        QSignalSpy swept(ds(), &SWBQDataScan::signalProcessedLastSlice);
        QVERIFY(swept.wait(WAIT_MS));
        QCOMPARE(range()->getPoints(), chosen);
    }

    // A count waiting for the slice in flight when the user pauses, in the
    // same turn of the event loop: the pause drops that slice, so the count
    // is taken then, the combo shows it and takes choices, and the pause is
    // kept with the button live. Then a bandwidth chosen is taken at once
    // too, and the resume sweeps on with no restart left waiting to pause
    // it again; or the link is lost and back, and the new connection sweeps
    // with the count chosen.
    void pointsWaitingWhenTheUserPausesApplyAtThePause_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("resume") << QString();
        QTest::newRow("a bandwidth, then resume") << "bandwidth";
        QTest::newRow("reconnect") << "reconnect";
    }
    void pointsWaitingWhenTheUserPausesApplyAtThePause()
    {
        QFETCH(QString, then);
        QVERIFY(sweepingOnPage());
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QComboBox* points = _ui->comb_wbq_scan_points;
        const quint32 chosen = stepPointCount();
        QVERIFY(!points->isEnabled()); // waits for the slice in flight
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ds()->isPaused());
        QCOMPARE(range()->getPoints(), chosen);
        QVERIFY(points->isEnabled());
        QCOMPARE(points->currentText(), QString::number(chosen));
        QVERIFY(pause->isEnabled());
        if (then == QLatin1String("bandwidth")) {
            QComboBox* band = _ui->comb_wbq_scan_band;
            QVERIFY(band->count() > 1);
            band->setCurrentIndex((band->currentIndex() + 1) % band->count());
            QVERIFY(band->isEnabled());
            QCOMPARE(range()->getPoints(), chosen);
            QVERIFY(ds()->isPaused());
            QVERIFY(pause->isEnabled());
        }

        // Once the sweep runs again it asks the instrument for the new grid
        // only, and for all of it: every frequency served from then on, over
        // two whole sweeps.
        FakeWbqSweep* sweep = _device->instrument()->wbqSweep();
        if (then == QLatin1String("reconnect")) {
            ZData::DM::SerialPort::instance()->close(true);
            QVERIFY(_device->reconnect());
            sweep = _device->instrument()->wbqSweep();
        } else {
            QTest::mouseClick(pause, Qt::LeftButton);
        }
        QVERIFY(!ds()->isPaused());
        int ends = 0;
        QSet<quint64> swept_hz;
        QObject watch;
        connect(ds(), &SWBQDataScan::signalProcessedLastSlice, &watch, [&ends] { ++ends; });
        connect(sweep, &FakeWbqSweep::signalRequestServed, &watch, [&swept_hz, sweep] {
            for (quint64 hz : sweep->lastRequest()->frequencies)
                swept_hz.insert(hz);
        });
        QTRY_VERIFY_WITH_TIMEOUT(ends >= 2, WAIT_MS);
        QCOMPARE(range()->getPoints(), chosen);
        QCOMPARE(points->currentText(), QString::number(chosen));
        QCOMPARE(swept_hz.size(), int(chosen));
        QCOMPARE(*std::min_element(swept_hz.cbegin(), swept_hz.cend()), quint64(range()->getStart().hz()));
        QCOMPARE(*std::max_element(swept_hz.cbegin(), swept_hz.cend()), quint64(range()->getStop().hz()));
        QVERIFY(!ds()->isPaused());
        QVERIFY(pause->isEnabled());
    }

    // CW mode holds the sweep from the end of the slice in flight. A count
    // or a bandwidth waiting for the same slice is taken there, does not
    // resume the sweep over CW mode and leaves its combo locked by it; a
    // pause of the user's in the same turn ends the slice at once, and CW
    // mode takes over from it. Either way the instrument gets the CW request
    // and no sweep after it, the pause button stays off until CW mode ends,
    // and then the sweep runs again.
    void cwModeHoldsTheSweepOverWhatWaitsWithIt_data()
    {
        QTest::addColumn<QString>("with");
        QTest::newRow("a count") << "count";
        QTest::newRow("a bandwidth") << "bandwidth";
        QTest::newRow("the user's pause") << "pause";
    }
    void cwModeHoldsTheSweepOverWhatWaitsWithIt()
    {
        QFETCH(QString, with);
        QVERIFY(sweepingOnPage());
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QComboBox* points = _ui->comb_wbq_scan_points;
        QComboBox* band = _ui->comb_wbq_scan_band;
        const quint32 before = range()->getPoints();
        const int band_before = int(ZData::WBQ::SWBQCalibration::instance()->getBandwidthIdx());
        QSignalSpy cw_sent(ds(), &SWBQDataScan::signalCWModeEnabledSent);
        const quint32 chosen = with == QLatin1String("count") ? stepPointCount() : before;
        if (with == QLatin1String("count"))
            QVERIFY(!points->isEnabled()); // waits for the slice in flight
        const int chosen_band = with == QLatin1String("bandwidth") ? (band_before + 1) % band->count() : band_before;
        if (with == QLatin1String("bandwidth")) {
            band->setCurrentIndex(chosen_band);
            QVERIFY(!band->isEnabled()); // waits for the slice in flight
        }
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(true);
        QVERIFY(ds()->isUseCWMode());
        if (with == QLatin1String("pause"))
            QTest::mouseClick(pause, Qt::LeftButton);

        QVERIFY(cw_sent.count() > 0 || cw_sent.wait(WAIT_MS));
        QTRY_VERIFY_WITH_TIMEOUT(ZData::DM::CommandQueue::instance()->isEmpty(), WAIT_MS);
        QVERIFY(ds()->isPaused());
        QVERIFY(!ds()->isUserPaused());
        QVERIFY(!pause->isEnabled());
        FakeWbqSweep* sweep = _device->instrument()->wbqSweep();
        QCOMPARE(sweep->lastRequest()->frequencies,
                 QVector<quint64>{quint64(ds()->getCWModeValue()->hz())});
        QCOMPARE(range()->getPoints(), chosen);
        QCOMPARE(int(ZData::WBQ::SWBQCalibration::instance()->getBandwidthIdx()), chosen_band);
        QVERIFY(!points->isEnabled()); // locked by CW mode
        QVERIFY(!band->isEnabled());

        QSignalSpy swept(ds(), &SWBQDataScan::signalProcessedLastSlice);
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(false);
        QVERIFY(swept.wait(WAIT_MS));
        QVERIFY(!ds()->isPaused());
        QVERIFY(pause->isEnabled());
        QVERIFY(points->isEnabled());
        QVERIFY(band->isEnabled());
        QCOMPARE(band->currentIndex(), chosen_band);
    }


    // A rewinding change made with the user's pause, or while paused, as a
    // slice is out and the instrument has not answered it: the slice stays
    // out, and the resume, even before the answer, sends nothing until it
    // comes. Its late reply is dropped, and every reply after it is read
    // against its own slice: the sweeps that follow hold the circuit's
    // values at their own frequencies, as a sweep without the pause does.
    void lateReplyAcrossARewindIsNotFiledUnderTheNextSlice_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("a count with the pause") << "count, pause";
        QTest::newRow("a count while paused, resumed inside the slice") << "pause, count";
        QTest::newRow("a bandwidth with the pause") << "bandwidth, pause";
    }
    void lateReplyAcrossARewindIsNotFiledUnderTheNextSlice()
    {
        QFETCH(QString, order);
        QVERIFY(sweepingOnPage());
        QPushButton* pause = _ui->b_toggle_scan_pause;
        TestSupport::FakeInstrument* instrument = _device->instrument();
        FakeWbqSweep* sweep = instrument->wbqSweep();
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);

        const auto change = [this, &order] {
            if (order.startsWith(QLatin1String("bandwidth"))) {
                QComboBox* band = _ui->comb_wbq_scan_band;
                band->setCurrentIndex((band->currentIndex() + 1) % band->count());
            } else {
                stepPointCount();
            }
        };
        if (order.endsWith(QLatin1String("pause"))) {
            change();
            QTest::mouseClick(pause, Qt::LeftButton);
        } else {
            QTest::mouseClick(pause, Qt::LeftButton);
            change();
        }
        QVERIFY(ds()->isPaused());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ds()->isPaused());

        QCOMPARE(instrument->writeLateReplies(), 1);
        QVERIFY(twoSweepsMatchTheCircuit(*sweep));
    }

    // CW mode switched on with the user's pause while a slice is out: the CW
    // request goes out behind the slice. Switched off before the instrument
    // acknowledged it: the next slice goes out behind the CW request. The
    // calibration transfer finishes the command of every reply a turn before
    // the data scan reads the reply, so the next request is out by then: the
    // CW request and a slice are in flight together both ways round. Each
    // reply is still read as the answer to its own request.
    void cwRequestBetweenSlicesTakesOnlyItsOwnAnswers()
    {
        QVERIFY(pausedWithASliceHeld());
        TestSupport::FakeInstrument* instrument = _device->instrument();
        FakeWbqSweep* sweep = instrument->wbqSweep();
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(true);
        TestSupport::LogCapture log;

        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QCOMPARE(instrument->writeLateReplies(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(instrument->heldReplies() == 1 && sweep->lastRequest()->frequencies.size() == 1,
                                 WAIT_MS);
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(false);
        QVERIFY(!ds()->isPaused());
        QCOMPARE(instrument->writeLateReplies(), 1);

        QVERIFY(twoSweepsMatchTheCircuit(*sweep));
        QVERIFY2(!log.contains(QtWarningMsg, "SWBQDataScan >> dropping scan reply"),
                 qPrintable(log.texts(QtWarningMsg).join('\n')));
    }

    // CW mode switched on once the user paused while a slice is out and the
    // instrument has not answered it: the CW request goes out behind it, and
    // the instrument answers in turn. The late reply is the slice's, dropped;
    // only the CW request's own acknowledgement tells that CW mode is set.
    void cwModeTakesOnlyItsOwnAcknowledgement()
    {
        QVERIFY(pausedWithASliceHeld());
        TestSupport::FakeInstrument* instrument = _device->instrument();
        FakeWbqSweep* sweep = instrument->wbqSweep();
        QSignalSpy cw_sent(ds(), &SWBQDataScan::signalCWModeEnabledSent);
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(true);
        TestSupport::LogCapture log;

        QCOMPARE(instrument->writeLateReplies(), 1);
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QTRY_VERIFY_WITH_TIMEOUT(instrument->heldReplies() == 1 && sweep->lastRequest()->frequencies.size() == 1
                                     && (!cw_sent.isEmpty() || log.contains(QtWarningMsg, "SWBQDataScan >> dropping scan request")),
                                 WAIT_MS);
        QCOMPARE(cw_sent.count(), 0);
        QCOMPARE(instrument->writeLateReplies(), 1);
        QVERIFY(cw_sent.wait(WAIT_MS));
        QCOMPARE(cw_sent.count(), 1);
        QVERIFY(ds()->isPaused());
    }

    // CW mode switched off before the instrument acknowledged it: the sweep's
    // next request goes out behind the CW request, and the acknowledgement
    // leaves it out; its reply is stored, not dropped and asked for again.
    void cwModeOffBeforeItsAcknowledgementKeepsTheNextSlice()
    {
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        TestSupport::FakeInstrument* instrument = _device->instrument();
        FakeWbqSweep* sweep = instrument->wbqSweep();
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(true);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);
        QCOMPARE(sweep->lastRequest()->frequencies.size(), 1);
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(false);
        QVERIFY(!ds()->isPaused());

        TestSupport::LogCapture log;
        QSignalSpy parsed(ds(), &SWBQDataScan::signalParsedScanChannelData);
        QCOMPARE(instrument->writeLateReplies(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(parsed.count() >= 2, WAIT_MS);
        QVERIFY2(!log.contains(QtWarningMsg, "SWBQDataScan >> dropping scan request"),
                 qPrintable(log.texts(QtWarningMsg).join('\n')));
    }

    // CW mode ticked while a slice is out, and the user's Disconnect ends the
    // link before the instrument answered the switch: before the slice's
    // reply, or once the CW request is out and its acknowledgement held. The
    // closing port ends CW mode; the box shows it off, is live again at the
    // next link's ready, and a tick then switches CW mode on.
    void cwSwitchCutByTheLinkGivesTheBoxBack_data()
    {
        QTest::addColumn<bool>("cw_request_out");
        QTest::newRow("the slice unanswered") << false;
        QTest::newRow("the CW request unanswered") << true;
    }
    void cwSwitchCutByTheLinkGivesTheBoxBack()
    {
        QFETCH(bool, cw_request_out);
        QVERIFY(sweepingOnPage());
        TestSupport::FakeInstrument* instrument = _device->instrument();
        FakeWbqSweep* sweep = instrument->wbqSweep();
        QCheckBox* cw = _ui->cb_wbq_scan_cw_mode_enabled;
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);
        QTest::mouseClick(cw, Qt::LeftButton);
        QVERIFY(ds()->isUseCWMode());
        QVERIFY(!cw->isEnabled()); // waits for the instrument
        if (cw_request_out) {
            instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
            QCOMPARE(instrument->writeLateReplies(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(instrument->heldReplies() == 1 && sweep->lastRequest()->frequencies.size() == 1,
                                     WAIT_MS);
            QVERIFY(!cw->isEnabled());
        }

        ZData::MDevice::instance()->disconnectByUser();
        QVERIFY(!ds()->isUseCWMode());
        QVERIFY(!cw->isChecked());
        QVERIFY(!cw->isEnabled()); // no link
        QVERIFY(_device->reconnect());
        QTRY_VERIFY_WITH_TIMEOUT(cw->isEnabled(), WAIT_MS);
        QVERIFY(!cw->isChecked());

        QSignalSpy cw_sent(ds(), &SWBQDataScan::signalCWModeEnabledSent);
        QTest::mouseClick(cw, Qt::LeftButton);
        QVERIFY(ds()->isUseCWMode());
        QVERIFY(cw_sent.wait(WAIT_MS));
        QVERIFY(cw->isEnabled());
        QVERIFY(cw->isChecked());
        QCOMPARE(sweep->lastRequest()->frequencies, QVector<quint64>{quint64(ds()->getCWModeValue()->hz())});
    }

    // The user's pause belongs to the connection it was made on: the next
    // one sweeps once started, with the button live to pause it.
    void aPauseDoesNotHoldTheNextConnection()
    {
        QVERIFY(_device->plug());
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled() && !ds()->isPaused(), WAIT_MS);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ds()->isUserPaused());
        ZData::DM::SerialPort::instance()->close(true);
        QVERIFY(!pause->isEnabled());
        QVERIFY(_device->reconnect());
        QVERIFY(!ds()->isUserPaused());
        QSignalSpy swept(ds(), &SWBQDataScan::signalProcessedLastSlice);
        QVERIFY(swept.wait(WAIT_MS));
        QVERIFY(pause->isEnabled());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ds()->isPaused());
    }

    // 900 points chosen while sweeping, then the port closed at once: the
    // change takes effect as the link ends. The combo shows it and takes
    // choices again once a link is back, and a bandwidth change with the
    // instrument back keeps the 900 points.
    void pointsPendingAtALinkLossAreKept()
    {
        QVERIFY(_device->plug());
        openPage();
        QComboBox* points = _ui->comb_wbq_scan_points;
        const quint32 before = range()->getPoints();
        QVERIFY(before != 900);
        QVERIFY(!ds()->isPaused());
        points->setCurrentIndex(points->findText(QStringLiteral("900")));
        QVERIFY(!points->isEnabled()); // waits for the slice in flight
        _device->unplug();
        QVERIFY(!points->isEnabled()); // no link
        QVERIFY(TestSupport::pageAllows(points));
        QCOMPARE(points->currentText(), QStringLiteral("900"));
        QCOMPARE(range()->getPoints(), 900u);

        QVERIFY(_device->plug());
        QVERIFY(points->isEnabled());
        QComboBox* band = _ui->comb_wbq_scan_band;
        const int chosen_band = band->currentIndex() + (band->currentIndex() < band->count() - 1 ? 1 : -1);
        QSignalSpy finished(ds(), &SWBQDataScan::signalFinishedIteration);
        band->setFocus(Qt::TabFocusReason);
        QTest::keyClick(band, chosen_band > band->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        QCOMPARE(int(ZData::WBQ::SWBQCalibration::instance()->getBandwidthIdx()), chosen_band);
        QCOMPARE(range()->getPoints(), 900u);
        QCOMPARE(points->currentText(), QStringLiteral("900"));
        QVERIFY(band->isEnabled());
    }

    // Before the instrument reports its range the CW value keeps what the
    // profile gave (the field itself waits for a link); the range, when it
    // comes, pulls the value into it.
    void cwValueWaitsForTheDeviceRange()
    {
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        openPage();
        QLineEdit* cw = _ui->le_wbq_scan_cw_mode_value;
        cw->setEnabled(true);
        QVERIFY(!cw->isEnabled()); // no link
        ds()->setCWModeValue(9500e6);
        QCOMPARE(ds()->getCWModeValue()->hz(), 9500e6);

        QVERIFY(_device->plug());
        QCOMPARE(ds()->getCWModeValue()->hz(), 8800e6);
        QCOMPARE(cw->text(), QStringLiteral("8800.000"));
        cw->setEnabled(true);
        TestSupport::typeInto(cw, QStringLiteral("9500"));
        QTest::keyClick(cw, Qt::Key_Return);
        QCOMPARE(cw->text(), QStringLiteral("8800.000"));
    }

    // Loading the WBQ pages puts the calibration letters first in the
    // status bar and the sweep settings after them, each at an index the
    // status bar has.
    void statusIndicatorsInsertedInOrder()
    {
        TestSupport::LogCapture log;
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        QVERIFY2(!log.contains(QStringLiteral("QStatusBar")), qPrintable(log.texts(QtWarningMsg).join('\n')));
        auto* calib = _ui->sb_main->findChild<Ui::Components::WBQ::WBQCalibIndicator*>();
        auto* params = _ui->sb_main->findChild<Ui::Components::WBQ::WBQScanParamsIndicator*>();
        QVERIFY(calib && params);
        QTRY_VERIFY_WITH_TIMEOUT(calib->isVisible() && params->isVisible(), TestSupport::EVENT_WAIT_MS);
        QVERIFY2(calib->geometry().right() < params->geometry().left(),
                 qPrintable(QStringLiteral("%1 %2").arg(calib->x()).arg(params->x())));
    }

    // The bandwidths the instrument lists, the stored index selected.
    void bandwidthItemsFollowTheDevice()
    {
        QVERIFY(_device->plug());
        QComboBox* band = _ui->comb_wbq_scan_band;
        QCOMPARE(band->count(), 4);
        QCOMPARE(band->itemText(0), QStringLiteral("100 Hz"));
        QCOMPARE(band->itemText(3), QStringLiteral("100 kHz"));
        QCOMPARE(band->itemData(2).toInt(), 2);
        QCOMPARE(band->currentIndex(), int(ZData::WBQ::SWBQCalibration::instance()->getBandwidthIdx()));
    }
};

TESSALY_TEST_CLASS(TestPCWBQScan)
#include "tst_PCWBQScan.moc"
