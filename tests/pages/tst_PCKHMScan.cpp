/*
 * Drives the KHM scan page through its widgets against a simulated KHM instrument, and compares
 * what the widgets show with the selected view's range and with the requests the sweep sends. Each
 * test gets a new fixture from init, but the device is plugged in only when the test calls
 * plugAndOpen, so a data row can choose the device's options first. Much of it is about timing: a
 * setting chosen while the sweep runs waits for the iteration to finish, one chosen while paused
 * is applied at once, and one made during a reconnect has to outlast the restore of the profile.
 */
#include "ActWhenLive.h"
#include "KhmPagesFixture.h"

#include "ui_MainWindow.h"

#include "support/TestRegistry.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "ui/controllers/KHM/PCKHMGenerator.h"
#include "ui/controllers/KHM/PCKHMScan.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using Controller::KHM::PCKHMScan;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeKhmSweep;
using TestSupport::KhmPagesFixture;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMRangeSliced;

namespace {

constexpr int WAIT_MS = KhmPagesFixture::WAIT_MS;

// Replaces the stock KHM model's whole option string, so the caller has to pass every option the
// page depends on, not only the one under test.
FakeDeviceModel withOptions(const QString& options)
{
    FakeDeviceModel model = FakeDeviceModel::khm();
    model.options = options;
    return model;
}

// Returns the entries in combo order, so one QCOMPARE checks their number, order and wording
// together.
QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// The KHM scan page on the main window against the fake spectrum analyzer,
// typed into and chosen from as a user does.
class TestPCKHMScan : public QObject {
    Q_OBJECT

    std::unique_ptr<KhmPagesFixture> _fixture;
    // Borrowed from the fixture's window: it dangles once cleanup drops the fixture, until init
    // sets it again.
    Ui_MainWindow* _ui = nullptr;

    // Opens the page only if the device has started. It returns the result instead of asserting,
    // because a QVERIFY in a helper would leave only the helper; callers wrap the call in their
    // own QVERIFY.
    bool plugAndOpen(const FakeDeviceModel& model = FakeDeviceModel::khm())
    {
        return _fixture->plugAndStart(model) && _fixture->open(KhmPagesFixture::page<PCKHMScan>());
    }

private slots:
    void init()
    {
        _fixture = std::make_unique<KhmPagesFixture>(KhmPagesFixture::Sweep::Running);
        _ui = _fixture->window()->ui();
        // setFocus and the key events that follow take effect as for a user only in an active
        // window, so no test starts before the window has become active.
        _fixture->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_fixture->window()));
    }
    void cleanup() { _fixture.reset(); }

    // A value beyond the instrument's 12 GHz is clamped by the field before
    // the page reads it; the slicer derives the other three.
    void frequencyClampedToTheDeviceLimit_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("start_mhz");
        QTest::addColumn<double>("stop_mhz");
        // A start of -1 means that the start must keep its earlier value. In the span row 50000 is
        // cut to the full width, 24 to 12000 MHz, which makes the span 11976 and the centre 6012.
        QTest::newRow("stop") << int(PCKHMScan::STOP) << "50000" << -1.0 << 12000.0;
        QTest::newRow("span wider than the limits") << int(PCKHMScan::SPAN) << "50000" << 24.0 << 12000.0;
    }
    void frequencyClampedToTheDeviceLimit()
    {
        QFETCH(int, option);
        QFETCH(QString, typed);
        QFETCH(double, start_mhz);
        QFETCH(double, stop_mhz);
        QVERIFY(plugAndOpen());
        KHMRangeSliced* range = _fixture->selectedRange();
        QVERIFY(range);
        const double start_before = range->getStart().mhz();
        // The option value indexes this array directly, so the order has to match the page's
        // option values; otherwise the text goes into another field.
        QLineEdit* edits[] = {_ui->le_khm_scan_start, _ui->le_khm_scan_stop, _ui->le_khm_scan_center,
                              _ui->le_khm_scan_span};
        QLineEdit* edit = edits[option];
        TestSupport::typeInto(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);

        // Typed values and edit texts are in MHz, the range also gives Hz: 12000 becomes 12e9 here
        // and "12000.000" in the edit.
        QCOMPARE(range->getStop().hz(), stop_mhz * 1e6);
        QCOMPARE(range->getStart().mhz(), start_mhz < 0 ? start_before : start_mhz);
        QCOMPARE(_ui->le_khm_scan_stop->text(), QString::number(stop_mhz, 'f', 3));
        QCOMPARE(_ui->le_khm_scan_start->text(), QString::number(range->getStart().mhz(), 'f', 3));
        QCOMPARE(_ui->le_khm_scan_center->text(), QString::number(range->getCenter().mhz(), 'f', 3));
        QCOMPARE(_ui->le_khm_scan_span->text(), QString::number(range->getSpan().mhz(), 'f', 3));
    }

    // A bandwidth chosen while sweeping waits for the slice in flight:
    // until then the combo is disabled and the range keeps its index; the
    // next request carries the new index from the range's start.
    void bandwidthChosenWhileSweepingWaitsForTheSliceInFlight()
    {
        QVERIFY(plugAndOpen());
        KHMRangeSliced* range = _fixture->selectedRange();
        QComboBox* band = _ui->comb_khm_scan_band;
        QCOMPARE(itemTexts(band),
                 QStringList({"10 kHz", "30 kHz", "100 kHz", "300 kHz", "1 MHz"}));
        const int before = range->getBWIndex();
        QCOMPARE(band->currentIndex(), before);
        QVERIFY(!KhmPagesFixture::ds()->isPaused());

        FakeKhmSweep* sweep = _fixture->sweep();
        // Context object of both connections. The lambdas capture locals by reference, and the
        // connections end with this object, also when a failed check returns early.
        QObject watch;
        QVector<FakeKhmSweep::ScanRequest> served;
        // Number of requests served when the first iteration finished, or -1 before that. It
        // splits the list into requests that must carry the old index and those that may carry the
        // new one.
        int at_finish = -1;
        connect(sweep, &FakeKhmSweep::signalScanServed, &watch,
                [&served, sweep] { served << *sweep->lastScanRequest(); });
        connect(KhmPagesFixture::ds(), &SKHMDataScan::signalFinishedIteration, &watch, [&served, &at_finish] {
            // Only the first finish counts; a later one would move the boundary past requests that
            // already carry the new index.
            if (at_finish < 0)
                at_finish = served.size();
        });
        QSignalSpy finished(KhmPagesFixture::ds(), &SKHMDataScan::signalFinishedIteration);
        // One Down key moves the combo by one entry, so the current index must not be the last of
        // the five. From index 0 the choice is 1, "30 kHz".
        const int chosen = before + 1;
        band->setFocus(Qt::TabFocusReason);
        QTest::keyClick(band, Qt::Key_Down);
        QVERIFY(!band->isEnabled());
        QCOMPARE(int(range->getBWIndex()), before);

        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(int(range->getBWIndex()), chosen);
        QCOMPARE(band->currentIndex(), chosen);
        QVERIFY(band->isEnabled());
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        // Only the range's own requests: the other views' ranges keep index 0.
        QTRY_VERIFY_WITH_TIMEOUT(served.size() > at_finish
                                     && std::any_of(served.begin() + at_finish, served.end(),
                                                    [chosen](const FakeKhmSweep::ScanRequest& r) {
                                                        return r.bandwidthIndex == chosen;
                                                    }),
                                 WAIT_MS);
        for (int i = 0; i < at_finish; ++i)
            QCOMPARE(int(served.at(i).bandwidthIndex), before);
        // The wait above has already found such a request with the same condition, and the list
        // only grows, so the result can be dereferenced below.
        const auto first_new = std::find_if(served.begin() + at_finish, served.end(),
                                            [chosen](const FakeKhmSweep::ScanRequest& r) {
                                                return r.bandwidthIndex == chosen;
                                            });
        // Starting again from the range's start keeps slices of two bandwidths out of one pass.
        QCOMPARE(double(first_new->startHz), range->getStart().hz());
    }

    // The RF inputs as signed dB levels; a single input needs no choice.
    void rfInputItemsFollowTheDevice_data()
    {
        QTest::addColumn<QString>("rf_inputs");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("shown");
        // Zero carries no sign and a positive level gets a plus, so 0 reads "0 dB" and 10 reads
        // "+10 dB".
        QTest::newRow("three levels") << "-20,0,10" << QStringList({"-20 dB", "0 dB", "+10 dB"}) << true;
        QTest::newRow("one input") << "0" << QStringList() << false;
    }
    void rfInputItemsFollowTheDevice()
    {
        QFETCH(QString, rf_inputs);
        QFETCH(QStringList, items);
        QFETCH(bool, shown);
        QVERIFY(plugAndOpen(withOptions("SR=24000000,12000000000;PC=1000;BW=10,100,1000;RFI=" + rf_inputs
                                        + ";RFO=0,-4,-8,-14;MSCAN=1")));
        QComboBox* rfi = _ui->comb_khm_scan_rfi;
        QCOMPARE(itemTexts(rfi), items);
        // isVisible is true only if every parent is visible too, so the page has to be open; on a
        // closed page the one-input row would pass without proving anything.
        QCOMPARE(rfi->isVisible(), shown);
        QCOMPARE(_ui->label_khm_scan_rfi->isVisible(), shown);
        // An empty combo has the current index -1, which matches no input index, so the comparison
        // is made only when there are items.
        if (shown)
            QCOMPARE(rfi->currentIndex(), int(_fixture->selectedRange()->getRFIIndex()));
    }

    // Paused, a chosen scan mode is applied at once and the sweep resumes;
    // the next request carries it.
    void scanModeChosenWhilePausedAppliesAtOnce()
    {
        QVERIFY(plugAndOpen());
        QVERIFY(KhmPagesFixture::pauseSweep());
        KHMRangeSliced* range = _fixture->selectedRange();
        // The choice below has to be a real change: a combo set to the index it already has emits
        // no change signal.
        QCOMPARE(int(range->getScanMode()), 0);
        QSignalSpy served(_fixture->sweep(), &FakeKhmSweep::signalScanServed);
        _ui->comb_khm_scan_mode->setCurrentIndex(1);
        // No event loop runs between the choice and these checks, so the mode must have been
        // applied within the combo's own signal.
        QCOMPARE(int(range->getScanMode()), 1);
        QVERIFY(_ui->comb_khm_scan_mode->isEnabled());
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        // The spy was set up after the pause, so a non-empty list means that a request was served
        // since then, and not merely that an old one is remembered.
        QTRY_VERIFY_WITH_TIMEOUT(_fixture->sweep()->lastScanRequest()->scanMode == 1 && !served.isEmpty(), WAIT_MS);
    }

    // The page works on the selected view's range: another selection
    // shows that range, and an edit changes it and no other.
    void followsTheSelectedView()
    {
        QVERIFY(plugAndOpen());
        const ZChart::KHM::ZKHMChartView* first_view = _fixture->selectedView();
        KHMRangeSliced* first_range = _fixture->selectedRange();
        ZChart::KHM::ZKHMChartView* other = nullptr;
        for (ZChart::KHM::ZKHMChartView* view : _fixture->views()) {
            if (view != first_view)
                other = view;
        }
        QVERIFY(other);
        KHMRangeSliced* other_range = KhmPagesFixture::ds()->getRangeSliced(other->getTargetScanRange());
        // The range is changed before its view is selected, so the page can show 300 and 700 only
        // by reading the range on selection.
        other_range->setStart(ZCore::TFrequency(300e6), true);
        other_range->setStop(ZCore::TFrequency(700e6), true);
        const double first_start = first_range->getStart().hz();
        other->selectView();
        QCOMPARE(_ui->le_khm_scan_start->text(), QStringLiteral("300.000"));
        QCOMPARE(_ui->le_khm_scan_stop->text(), QStringLiteral("700.000"));

        TestSupport::typeInto(_ui->le_khm_scan_start, QStringLiteral("400"));
        QTest::keyClick(_ui->le_khm_scan_start, Qt::Key_Return);
        QCOMPARE(other_range->getStart().hz(), 400e6);
        QCOMPARE(first_range->getStart().hz(), first_start);
    }

    void settingMadeAsTheInstrumentConnectsIsKept_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("scan start typed") << "le_khm_scan_start";
        QTest::newRow("generator mode chosen") << "comb_khm_gen_mode";
    }
    // A setting made as soon as its control can be used, while the
    // instrument connects again: the control waits for the start-up's
    // restore of the profile, so the restore puts nothing back over it,
    // and the sweep and the saved profile keep it.
    void settingMadeAsTheInstrumentConnectsIsKept()
    {
        QFETCH(QString, control);
        const bool generator = control == QLatin1String("comb_khm_gen_mode");
        QVERIFY(plugAndOpen());
        if (generator)
            QVERIFY(_fixture->open(KhmPagesFixture::page<Controller::KHM::PCKHMGenerator>()));
        QWidget* widget = _fixture->window()->findChild<QWidget*>(control);
        QVERIFY(widget);
        KHMRangeSliced* range = _fixture->selectedRange();
        QVERIFY(range);
        const ZData::KHM::EKHMRangeNo range_no = _fixture->selectedView()->getTargetScanRange();
        ZData::KHM::DS::KHMScanGenerator* scan_generator = KhmPagesFixture::ds()->getScanGenerator();
        // The starting values must differ from the ones set later, 1 GHz and mode 1; otherwise the
        // final checks would pass without the edit.
        QVERIFY(range->getStart().hz() < 1e9);
        QCOMPARE(int(scan_generator->getMode()), 0);

        // The signal is expected before close returns, as the check after it does not wait.
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        ZData::DM::SerialPort::instance()->close(true);
        QVERIFY(!closed.isEmpty());
        QVERIFY(!widget->isEnabled());
        // Set up while the control is still disabled and before the link opens, so that the edit
        // falls into the start-up and not after it.
        TestSupport::ActWhenLive act(widget, [this, generator] {
            if (generator) {
                _ui->comb_khm_gen_mode->setFocus(Qt::MouseFocusReason);
                QTest::keyClick(_ui->comb_khm_gen_mode, Qt::Key_Down);
                return;
            }
            TestSupport::typeInto(_ui->le_khm_scan_start, QStringLiteral("1000"));
            QTest::keyClick(_ui->le_khm_scan_start, Qt::Key_Return);
        });
        _fixture->instrument()->resetLink();
        ZData::DM::SerialPort::instance()->open(QString());
        QVERIFY(QTest::qWaitFor([&act] { return act.acted(); }, WAIT_MS));
        QVERIFY(act.wasDeviceReady());
        QVERIFY(QTest::qWaitFor([] { return ZData::MDevice::instance()->isDeviceReady(); }, WAIT_MS));
        QVERIFY(KhmPagesFixture::sweepOnce(range_no));

        // Saves now, so that the values read below come from the live settings and not from what
        // the profile held before the edit.
        ZCore::MSettings::instance()->requestImmediateSave();
        ZCore::ZSettings* profile = ZCore::MSettings::instance()->settings();
        QVERIFY(profile);
        profile->beginGroup(QStringLiteral("Scan"));
        // A failed QCOMPARE returns from the test at once. Without the guard the shared settings
        // would stay inside the "Scan" group and later keys would resolve under it.
        const auto end_group = qScopeGuard([profile] { profile->endGroup(); });
        if (generator) {
            QCOMPARE(int(scan_generator->getMode()), 1);
            QCOMPARE(_ui->comb_khm_gen_mode->currentIndex(), 1);
            QCOMPARE(int(_fixture->sweep()->generator().mode), 1);
            profile->beginGroup(QStringLiteral("generator"));
            // The default 0 makes a missing key fail against the expected 1. The inner group is
            // closed before the comparison, so an early return cannot leave it open.
            const quint16 saved = profile->value<quint16>(QStringLiteral("mode"), 0);
            profile->endGroup();
            QCOMPARE(saved, quint16(1));
            return;
        }
        QCOMPARE(range->getStart().hz(), 1e9);
        QCOMPARE(_ui->le_khm_scan_start->text(), QStringLiteral("1000.000"));
        QCOMPARE(profile->beginReadArray(QStringLiteral("ranges")), 4);
        // The range's number serves as its index in the saved array, which holds one entry for
        // each of the four ranges.
        profile->setArrayIndex(unsigned(range_no));
        QCOMPARE(profile->value<quint64>(QStringLiteral("start_hz"), 0), quint64(1000000000));
        profile->endArray();
    }

    // A bandwidth still waiting when the family unloads, the link still
    // open, goes with the range it was chosen for: it never lands on the
    // range that the family's next load builds, and the combo is left for
    // the link alone to hold.
    void pendingBandwidthGoesWithTheFamily()
    {
        QVERIFY(plugAndOpen());
        QComboBox* band = _ui->comb_khm_scan_band;
        // Keeps the number and not the pointer, because the next load of the family builds a new
        // range under the same number.
        const ZData::KHM::EKHMRangeNo range_no = _fixture->selectedView()->getTargetScanRange();
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        band->setCurrentIndex(3);
        QVERIFY(!band->isEnabled());
        // Unloading comes before unplugging, so that the pending choice meets the unload while the
        // link is still open.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        _fixture->unplug();
        QVERIFY(TestSupport::pageAllows(band));
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        // With no link no sweep will finish an iteration, so the signal is emitted by hand. A
        // choice still pending would be applied here and turn the new range's index from 0 to 3.
        emit KhmPagesFixture::ds()->signalFinishedIteration();
        QCOMPARE(int(KhmPagesFixture::ds()->getRangeSliced(range_no)->getBWIndex()), 0);
        QVERIFY(!band->isEnabled()); // no link
        // Together with the line above this tells the two holds apart: the combo is disabled, but
        // not by the page.
        QVERIFY(TestSupport::pageAllows(band));
    }
};

TESSALY_TEST_CLASS(TestPCKHMScan)
#include "tst_PCKHMScan.moc"
