#include "ActWhenLive.h"
#include "WbqInstrumentFixture.h"

#include "ui_MainWindow.h"

#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/dp/DPParsePR.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeWbqCalibSlots.h"
#include "support/FakeWbqSweep.h"
#include "support/TestRegistry.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "ui/components/WBQ/WBQProcessIndicator.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "ui/controllers/WBQ/PCWBQCalib.h"
#include "ui/controllers/WBQ/PCWBQCharts.h"
#include "ui/controllers/WBQ/PCWBQScan.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtCharts/QLineSeries>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>

using TestSupport::FakeWbqCalibSlots;
using TestSupport::FakeWbqSweep;
using TestSupport::WbqInstrumentFixture;
using Circuit = TestSupport::FakeWbqSweep::Circuit;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;

namespace {

constexpr int WAIT_MS = WbqInstrumentFixture::WAIT_MS;
constexpr double INF = std::numeric_limits<double>::infinity();

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

SWBQCalibration* calib()
{
    return SWBQCalibration::instance();
}

template <typename Page>
Page* wbqPage()
{
    for (auto* controller : UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses::VNA_WBQ)) {
        if (auto* page = qobject_cast<Page*>(controller))
            return page;
    }
    return nullptr;
}

Controller::WBQ::PCWBQCalib* calibPage()
{
    return wbqPage<Controller::WBQ::PCWBQCalib>();
}

bool hasCalibStandards(const ZData::WBQ::CAL::WBQCalibData* data)
{
    using ZData::WBQ::CAL::WBQCalibData;
    return data
        && (!data->getRange(WBQCalibData::RANGE_S11)->isEmpty() || !data->getRange(WBQCalibData::RANGE_S21)->isEmpty());
}

QColor buttonColor(const QAbstractButton* button)
{
    return button->palette().color(QPalette::Button);
}

Circuit standard(double resistance, double capacitance)
{
    Circuit c;
    c.resistance = resistance;
    c.inductance = 0.0;
    c.capacitance = capacitance;
    c.throughGainDb = 0.0;
    c.throughDelay = 0.0;
    return c;
}

// A series R-L-C behind a short line, and a cable with an attenuator.
Circuit dut()
{
    Circuit c;
    c.resistance = 22.0;
    c.inductance = 4e-9;
    c.capacitance = 3e-12;
    c.lineDelay = 30e-12;
    c.throughGainDb = -10.0;
    c.throughDelay = 2.5e-9;
    return c;
}

// An open at the end of a short line, and a through with a delay: their
// values turn with the frequency, so points of another circuit or of the
// factory's standards show.
Circuit openAtLineEnd()
{
    Circuit open = standard(0.0, 0.0);
    open.lineDelay = 40e-12;
    return open;
}

Circuit delayedThrough()
{
    Circuit through = standard(0.0, 0.0);
    through.throughGainDb = -1.0;
    through.throughDelay = 0.4e-9;
    return through;
}

FakeWbqSweep::ErrorBox visibleErrorBox()
{
    FakeWbqSweep::ErrorBox box;
    box.directivity = {0.08, -0.03};
    box.sourceMatch = {0.15, 0.05};
    box.reflectionTracking = {0.85, -0.2};
    return box;
}

} // namespace

// The WBQ calibration page on the main window against the fake
// instrument: standards measured by its buttons, slot reads.
class TestPCWBQCalib : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    Ui_MainWindow* _ui = nullptr;
    std::unique_ptr<WbqInstrumentFixture> _device;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

    FakeWbqSweep* sweep() const { return _device->instrument()->wbqSweep(); }
    FakeWbqCalibSlots* calibSlots() const { return _device->instrument()->wbqCalibSlots(); }

    void openPage() { QVERIFY(TestSupport::openByMenu(_window, calibPage())); }

    // Presses the measure button with the standard connected; the button
    // is yellow from the end of the slice in flight, green at the end.
    void measure(QPushButton* button, const Circuit& connected)
    {
        sweep()->setCircuit(connected);
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibType);
        QColor seen_yellow;
        QMetaObject::Connection watch = connect(calib(), &SWBQCalibration::signalStartedCalibration, this,
                                                [&seen_yellow, button] { seen_yellow = buttonColor(button); });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        QVERIFY(!_ui->b_wbq_calib_save_file->isEnabled());
        QVERIFY(finished.wait(WAIT_MS));
        disconnect(watch);
        QCOMPARE(seen_yellow, QColor(Qt::yellow));
        QCOMPARE(buttonColor(button), QColor(Qt::green));
        QVERIFY(button->isEnabled());
        QVERIFY(_ui->b_wbq_calib_save_file->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!ds()->isPaused(), WAIT_MS);
    }

    // One whole sweep of the connected circuit from its first slice.
    bool sweepOnce(const Circuit& connected)
    {
        if (!WbqInstrumentFixture::pauseSweep())
            return false;
        sweep()->setCircuit(connected);
        ds()->slotRewind();
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        ds()->setIsPaused(false, true);
        return last.wait(WAIT_MS) && WbqInstrumentFixture::pauseSweep();
    }

    double worstError(quint16 channel, const std::function<std::complex<double>(double)>& truth) const
    {
        const quint32 points = ds()->getPointsCount(channel);
        double worst = points == 0 ? INF : 0.0;
        for (quint32 k = 0; k < points; ++k) {
            const ZData::TScanPoint p = ds()->getScanPoint(channel, k);
            worst = std::max(worst, std::abs(std::complex<double>(p.value.real(), p.value.imag())
                                             - truth(double(p.frequency))));
        }
        return worst;
    }

    bool anyRequestForSlot(quint16 slot) const
    {
        for (const FakeWbqCalibSlots::Request& request : calibSlots()->requests()) {
            if (request.slot == slot)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        ZData::TLinkTiming::divisor = 2; // reply time-outs 5 s and more, beside the main window
        _window = TestSupport::ensureMainWindow();
        _ui = _window->ui();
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
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/calibs").removeRecursively();
        _dialogs.reset();
    }

    // Open, short, load and through measured through the instrument's
    // error box: the page's buttons turn yellow, then green, the complete
    // calibration is saved, and the sweep shows the network itself.
    void standardsMeasuredFromThePage()
    {
        QVERIFY(_device->plug());
        openPage();
        sweep()->setErrorBox(visibleErrorBox());
        ds()->setActiveScanChannel(EWBQScanChannels::BOTH);
        const QString autosave = calib()->getCalibStore()->getAutosaveFile();
        QVERIFY(!autosave.isEmpty());
        QVERIFY(!QFileInfo::exists(autosave));
        QCOMPARE(_ui->l_wbq_calib_loaded_source_name->text(), QStringLiteral("none"));

        measure(_ui->b_wbq_calib_do_open, standard(0.0, 0.0));
        measure(_ui->b_wbq_calib_do_short, standard(0.0, INF));
        QVERIFY(!QFileInfo::exists(autosave));
        measure(_ui->b_wbq_calib_do_load, standard(50.0, INF));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(autosave).isFile(), WAIT_MS);
        measure(_ui->b_wbq_calib_do_through, standard(0.0, 0.0));
        for (QPushButton* button : {_ui->b_wbq_calib_do_open, _ui->b_wbq_calib_do_short, _ui->b_wbq_calib_do_load,
                                    _ui->b_wbq_calib_do_through})
            QCOMPARE(buttonColor(button), QColor(Qt::green));

        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        QVERIFY(worstError(1, [&c](double hz) { return FakeWbqSweep::circuitS11(c, hz); }) < 1e-4);
        QVERIFY(worstError(2, [&c](double hz) { return FakeWbqSweep::circuitS21(c, hz); }) < 1e-4);
    }

    // "Open" pressed as soon as it can be, while the instrument connects
    // again: the press waits for the start-up's factory read and the
    // restore of the last file, so the Open is measured and kept, and with
    // the Short and the Load it turns the sweep back into the circuit at
    // every point. The sweep sees another error box than the factory
    // standards', so a factory standard taken for the measured one shows.
    void openPressedAsTheInstrumentConnectsIsKept()
    {
        QVERIFY(_device->plug());
        openPage();
        sweep()->setErrorBox(visibleErrorBox());
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        ZData::DM::SerialPort::instance()->close(true);
        QVERIFY(!closed.isEmpty());
        QVERIFY(!_ui->b_wbq_calib_do_open->isEnabled());
        sweep()->setCircuit(standard(0.0, 0.0));
        _dialogs->clear();
        QSignalSpy measured(calib(), &SWBQCalibration::signalFinishedCalibType);
        QSignalSpy abandoned(calib(), &SWBQCalibration::signalAbandonedCalibType);
        TestSupport::ActWhenLive press(_ui->b_wbq_calib_do_open,
                                       [this] { QTest::mouseClick(_ui->b_wbq_calib_do_open, Qt::LeftButton); });
        _device->instrument()->resetLink();
        ZData::DM::SerialPort::instance()->open(QString());
        QVERIFY(QTest::qWaitFor([&] { return !measured.isEmpty() || !abandoned.isEmpty(); }, WAIT_MS));
        QVERIFY(press.wasDeviceReady());
        QCOMPARE(measured.count(), 1);
        QCOMPARE(measured.constFirst().constFirst().toInt(), int(ZData::WBQ::EWBQCalibrationType::OPEN));
        QCOMPARE(buttonColor(_ui->b_wbq_calib_do_open), QColor(Qt::green));
        // Whatever the start-up does from here on leaves the Open as measured.
        QVERIFY(QTest::qWaitFor([] { return ZData::MDevice::instance()->isDeviceReady(); }, WAIT_MS));
        QVERIFY(sweepOnce(standard(0.0, 0.0)));
        QVERIFY(abandoned.isEmpty());
        QCOMPARE(_dialogs->count(), 0);
        QCOMPARE(buttonColor(_ui->b_wbq_calib_do_open), QColor(Qt::green));

        measure(_ui->b_wbq_calib_do_short, standard(0.0, INF));
        measure(_ui->b_wbq_calib_do_load, standard(50.0, INF));
        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        const double worst = worstError(1, [&c](double hz) { return FakeWbqSweep::circuitS11(c, hz); });
        QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
    }

    // "Open" pressed and the sweep paused in the same turn while a slice is
    // out and the instrument has not answered it. The standard gets a whole
    // sweep of its own slices, each stored at its own frequencies, and once
    // the user resumes, pauses and resumes again, the open still connected
    // reads 0 dB through the new calibration at every point.
    void openMeasuredWithAPauseWhileASliceIsOut()
    {
        QVERIFY(_device->plug());
        openPage();
        Circuit open = standard(0.0, 0.0);
        open.lineDelay = 40e-12; // its phase turns with the frequency
        sweep()->setCircuit(open);
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled() && !ds()->isPaused(), WAIT_MS);
        TestSupport::FakeInstrument* instrument = _device->instrument();
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);

        QSignalSpy finished(calib(), &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        QTest::mouseClick(_ui->b_wbq_calib_do_open, Qt::LeftButton);
        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(instrument->writeLateReplies(), 1);
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(calib()->getCalibData()->hasCalibrationType(ZData::WBQ::EWBQCalibrationType::OPEN));
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(ds()->isPaused());
        QVERIFY(pause->isEnabled());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ds()->isPaused());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ds()->isPaused());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ds()->isPaused());

        int ends = 0;
        QObject watch;
        connect(ds(), &SWBQDataScan::signalProcessedLastSlice, &watch, [&ends] { ++ends; });
        QTRY_VERIFY_WITH_TIMEOUT(ends >= 2, WAIT_MS);
        const quint32 points = ds()->getRangeSliced()->getPoints();
        QCOMPARE(ds()->getPointsCount(1), points);
        const ZData::WBQ::CAL::WBQCalibData::TValue* stored = calib()->getCalibData()->getOpen();
        for (quint32 k = 0; k < points; ++k) {
            const ZData::TScanPoint p = ds()->getScanPoint(1, k);
            const std::complex<double> measured(stored[k].real(), stored[k].imag());
            const double stored_error = std::abs(measured - FakeWbqSweep::circuitS11(open, double(p.frequency)));
            QVERIFY2(stored_error < 1e-4, qPrintable(QStringLiteral("standard at point %1: %2").arg(k).arg(stored_error)));
            const double db = 20.0 * std::log10(std::abs(std::complex<double>(p.value.real(), p.value.imag())));
            QVERIFY2(std::abs(db) < 0.001, qPrintable(QStringLiteral("point %1: %2 dB").arg(k).arg(db)));
        }
    }

    // The charts' channels switched on the charts page while a standard's
    // capture sweeps (by default the grid shows two views, both on S11).
    // The capture measures its own channel throughout, so a stored standard
    // holds the circuit connected from the click on at every point. However
    // the capture ends (stored, abandoned off its grid, cut by the link,
    // taken over by another standard), the sweep from then on measures what
    // the views ask for, and a view on S21 draws the circuit connected
    // after it.
    void viewsSwitchedWhileAStandardSweeps_data()
    {
        QTest::addColumn<QString>("standard"); // "open" or "through"
        QTest::addColumn<int>("first");        // the views' channels at the press
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("switched_to");  // the second view's, 0 not switched
        QTest::addColumn<QString>("end");      // "stored", "abandoned", "link", "taken over" (by the open)
        QTest::addColumn<int>("measured");     // the sweep's channels after it
        QTest::newRow("through, S11 views, one to S21") << "through" << 1 << 1 << 2 << "stored" << 0;
        QTest::newRow("open, S11 views, one to S21") << "open" << 1 << 1 << 2 << "stored" << 0;
        QTest::newRow("through, its channel left by the views") << "through" << 1 << 2 << 1 << "stored" << 1;
        QTest::newRow("open, its channel left by the views") << "open" << 2 << 1 << 2 << "stored" << 2;
        QTest::newRow("through, one to S21, abandoned") << "through" << 1 << 1 << 2 << "abandoned" << 0;
        QTest::newRow("through on S11 views, cut by the link") << "through" << 1 << 1 << 0 << "link" << 1;
        QTest::newRow("through, one to S21, taken over") << "through" << 1 << 1 << 2 << "taken over" << 0;
    }
    void viewsSwitchedWhileAStandardSweeps()
    {
        QFETCH(QString, standard);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, switched_to);
        QFETCH(QString, end);
        QFETCH(int, measured);
        using ZChart::WBQ::ZWBQChartView;
        QVERIFY(_device->plug());
        openPage();
        QVector<ZWBQChartView*> views;
        for (ZChart::Abstract::AChartView* view : _window->chartViews()) {
            if (auto* wbq = qobject_cast<ZWBQChartView*>(view); wbq && wbq->isSwitched())
                views << wbq;
        }
        QCOMPARE(views.size(), 2);
        // The next test starts from S11 views again.
        auto views_back = qScopeGuard([&views] {
            for (ZWBQChartView* view : qAsConst(views))
                view->setScanChannel(EWBQScanChannels::S11);
        });
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        views[0]->setScanChannel(EWBQScanChannels(first));
        views[1]->setScanChannel(EWBQScanChannels(second));
        for (ZWBQChartView* view : qAsConst(views)) {
            if (view->getScanChannel() == 2)
                view->setChartType(ZChart::WBQ::EWBQChartType::LIN_PHASE);
        }
        QCOMPARE(ds()->getActiveScanChannel(), quint16(first == second ? first : 0));
        sweep()->setCircuit(dut());
        QSignalSpy last(ds(), &SWBQDataScan::signalProcessedLastSlice);
        ds()->setIsPaused(false, true);
        QVERIFY(last.wait(WAIT_MS));

        // The second view is switched on the charts page after the first
        // slice parsed since the press (the slice the old sweep had in
        // flight, or the capture's first), so while the capture runs; a
        // capture that does not store its standard ends after the slice that
        // follows the switch.
        auto* charts_page = TestSupport::familyPage<Controller::WBQ::PCWBQCharts>(ZData::EDeviceClasses::VNA_WBQ);
        QVERIFY(charts_page);
        TestSupport::FakeInstrument* instrument = _device->instrument();
        // The standard stored, if any.
        const bool through = standard == QLatin1String("through") && end != QLatin1String("taken over");
        const Circuit connected = through ? delayedThrough() : openAtLineEnd();
        bool capturing = false;
        int slices = 0;
        bool switched = switched_to == 0;
        bool ended = false;
        // From the capture's end on: the requests sent and those served.
        int frames_after = -1;
        int served = 0;
        const auto atTheEnd = [this, &frames_after, &served, instrument] {
            sweep()->setCircuit(dut());
            frames_after = instrument->receivedFrames().size();
            served = 0;
        };
        QObject watch;
        connect(calib(), &SWBQCalibration::signalStartedCalibration, &watch, [&capturing] { capturing = true; });
        connect(calib(), &SWBQCalibration::signalFinishedCalibType, &watch, atTheEnd);
        connect(calib(), &SWBQCalibration::signalAbandonedCalibType, &watch, atTheEnd);
        connect(views[1], &ZWBQChartView::signalChangedScanChannel, &watch, [&switched] { switched = true; });
        connect(ds(), &SWBQDataScan::signalParsedScanChannelData, &watch, [&, this] {
            if (!capturing || frames_after >= 0)
                return;
            ++slices;
            if (slices == 1 && !switched) {
                QMetaObject::invokeMethod(
                    &watch,
                    [this, charts_page, &views, switched_to] {
                        QVERIFY(TestSupport::openByMenu(_window, charts_page));
                        views[1]->selectView();
                        QComboBox* combo = _ui->comb_wbq_plots_scan_channel;
                        combo->setFocus();
                        QTest::keyClick(combo, switched_to == 2 ? Qt::Key_Down : Qt::Key_Up);
                    },
                    Qt::QueuedConnection);
            } else if (slices > 1 && switched && !ended && end != QLatin1String("stored")) {
                ended = true;
                QMetaObject::invokeMethod(
                    &watch,
                    [end] {
                        if (end == QLatin1String("abandoned"))
                            calib()->setBandwidthIdx(calib()->getBandwidthIdx() == 1 ? 2 : 1);
                        else if (end == QLatin1String("link"))
                            ZData::DM::SerialPort::instance()->close(true);
                        else
                            calib()->setupCalibration(quint8(ZData::WBQ::EWBQCalibrationType::OPEN));
                    },
                    Qt::QueuedConnection);
            }
        });
        connect(sweep(), &FakeWbqSweep::signalRequestServed, &watch, [&served] { ++served; });
        QSignalSpy stored(calib(), &SWBQCalibration::signalFinishedCalibType);
        sweep()->setCircuit(connected);
        QTest::mouseClick(standard == QLatin1String("through") ? _ui->b_wbq_calib_do_through
                                                               : _ui->b_wbq_calib_do_open,
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&frames_after] { return frames_after >= 0; }, WAIT_MS));
        QVERIFY(switched);
        QCOMPARE(views[1]->getScanChannel(), quint16(switched_to == 0 ? second : switched_to));
        const bool stores = end == QLatin1String("stored") || end == QLatin1String("taken over");
        QCOMPARE(stored.size(), stores ? 1 : 0);
        if (end == QLatin1String("link")) {
            // Without a link the views' channels are the ones to show and
            // save already.
            QCOMPARE(ds()->getActiveScanChannel(), quint16(measured));
            QVERIFY(_device->reconnect());
            atTheEnd();
        }

        const ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        const quint32 points = range->getPoints();
        const auto hzAt = [range](quint32 k) { return range->getStart().hz() + k * range->getStep().hz(); };
        if (!stored.isEmpty()) {
            const ZData::WBQ::CAL::WBQCalibData* data = calib()->getCalibData();
            const ZData::WBQ::CAL::WBQCalibData::TValue* values = through ? data->getThrough() : data->getOpen();
            for (quint32 k = 0; k < points; ++k) {
                const double hz = hzAt(k);
                const std::complex<double> truth
                    = through ? FakeWbqSweep::circuitS21(connected, hz) : FakeWbqSweep::circuitS11(connected, hz);
                const double error = std::abs(std::complex<double>(values[k].real(), values[k].imag()) - truth);
                QVERIFY2(error < 1e-4, qPrintable(QStringLiteral("standard at point %1: %2 off").arg(k).arg(error)));
            }
        }

        // Two whole sweeps of the circuit connected at the capture's end.
        QVERIFY(QTest::qWaitFor([&served, range] { return served > 2 * range->getSlicesCount(); }, WAIT_MS));
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        QVERIFY(QTest::qWaitFor([&views] { return !views[0]->isRedrawPending() && !views[1]->isRedrawPending(); },
                                WAIT_MS));
        QCOMPARE(ds()->getActiveScanChannel(), quint16(measured));
        int requests = 0;
        for (int i = frames_after; i < instrument->receivedFrames().size(); ++i) {
            const TestSupport::FakeFrame& frame = instrument->receivedFrames().at(i);
            if (frame.command != TestSupport::FakeCommands::DA_GET_SCAN_DATA)
                continue;
            ++requests;
            QCOMPARE(frame.argument, quint16(measured));
        }
        QVERIFY(requests > 2 * range->getSlicesCount());
        const Circuit now = dut();
        for (ZWBQChartView* view : qAsConst(views)) {
            if (view->getScanChannel() != 2)
                continue;
            QCOMPARE(view->getChartType(), ZChart::WBQ::EWBQChartType::LIN_PHASE);
            const QVector<QPointF> drawn = view->getLiveSeries()->pointsVector();
            QCOMPARE(quint32(drawn.size()), points);
            for (quint32 k = 0; k < points; ++k) {
                const double hz = hzAt(k);
                // Relative to the through in use: the one measured, or the
                // factory's ideal one.
                const std::complex<double> s21
                    = FakeWbqSweep::circuitS21(now, hz)
                      / (through && !stored.isEmpty() ? FakeWbqSweep::circuitS21(connected, hz) : 1.0);
                const double degrees = std::arg(s21) * 180.0 / 3.141592653589793;
                const double error = std::abs(std::remainder(drawn[int(k)].y() - degrees, 360.0));
                QVERIFY2(std::abs(drawn[int(k)].x() - hz / 1e6) < 1e-3 && error < 0.05,
                         qPrintable(QStringLiteral("S21 at %1 MHz: %2 degrees, %3 expected")
                                        .arg(drawn[int(k)].x())
                                        .arg(drawn[int(k)].y())
                                        .arg(degrees)));
            }
        }
    }

    // Removing all standards returns to the factory calibration.
    void removeAllReturnsToTheFactory()
    {
        QVERIFY(_device->plug());
        openPage();
        measure(_ui->b_wbq_calib_do_open, standard(0.0, 0.0));
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        QTest::mouseClick(_ui->b_wbq_calib_remove_all, Qt::LeftButton);
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), ZData::WBQ::EWBQCalibrationType::FACTORY);
        QCOMPARE(buttonColor(_ui->b_wbq_calib_do_open), calibPage()->defaultButtonColor());
    }

    // Removed while the user has paused the sweep: the pause stays, with
    // the window's button live to resume it.
    void removeAllKeepsTheUsersPause()
    {
        QVERIFY(_device->plug());
        openPage();
        measure(_ui->b_wbq_calib_do_open, standard(0.0, 0.0));
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled() && !ZData::WBQ::SWBQDataScan::instance()->isPaused(), WAIT_MS);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(ZData::WBQ::SWBQDataScan::instance()->isPaused());
        QTest::mouseClick(_ui->b_wbq_calib_remove_all, Qt::LeftButton);
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), ZData::WBQ::EWBQCalibrationType::FACTORY);
        QVERIFY(ZData::WBQ::SWBQDataScan::instance()->isPaused());
        QVERIFY(pause->isEnabled());
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ZData::WBQ::SWBQDataScan::instance()->isPaused());
    }

    void slotReadFromThePage()
    {
        QVERIFY(_device->plug());
        calibSlots()->setSlot(2, FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
        openPage();
        QComboBox* slot_combo = _ui->comb_wbq_calib_slot;
        QCOMPARE(slot_combo->count(), 4);
        QVERIFY(slot_combo->isEnabled());
        QCOMPARE(slot_combo->currentText(), QStringLiteral("1"));
        slot_combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slot_combo, Qt::Key_Down);
        QCOMPARE(slot_combo->currentText(), QStringLiteral("2"));

        QSignalSpy finished(calib()->getCalibTransfer(), &ZData::WBQ::CAL::WBQCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy started(calib()->getCalibTransfer(), &ZData::WBQ::CAL::WBQCalibTransfer::signalInitRequestCalibData);
        QColor while_reading;
        connect(calib()->getCalibTransfer(), &ZData::WBQ::CAL::WBQCalibTransfer::signalProgressRequestCalibData, this,
                [this, &while_reading] { while_reading = buttonColor(_ui->b_wbq_calib_download); });
        QTest::mouseClick(_ui->b_wbq_calib_download, Qt::LeftButton);
        QVERIFY(!_ui->b_wbq_calib_download->isEnabled());
        QVERIFY(!slot_combo->isEnabled());
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(started.count(), 1);
        QCOMPARE(while_reading, QColor(Qt::yellow));
        QVERIFY(calibSlots()->requestTexts().contains(QStringLiteral("FCA0 slot=2")));
        QCOMPARE(calib()->getCalibData()->getLoadedSlot(), 2);
        QCOMPARE(_ui->l_wbq_calib_loaded_source_name->text(), QStringLiteral("slot #2"));
        QCOMPARE(buttonColor(_ui->b_wbq_calib_download), calibPage()->defaultButtonColor());
        QVERIFY(_ui->b_wbq_calib_download->isEnabled());
        QVERIFY(slot_combo->isEnabled());
        QVERIFY(_ui->b_wbq_calib_do_open->isEnabled());
        QVERIFY(_ui->b_wbq_calib_save_file->isEnabled());
    }

    void failedSlotReadIsShownOnThePage_data()
    {
        QTest::addColumn<bool>("short_vco_reply");
        QTest::addColumn<double>("reflection_tracking");
        QTest::addColumn<QString>("box");
        QTest::newRow("short VCO reply") << true << 1.0 << QString();
        // Open, short and load all read as the directivity: no error terms.
        QTest::newRow("standards that correct nothing") << false << 0.0 << QStringLiteral("no usable standards");
    }
    // A read the instrument answers wrongly, or whose standards cannot
    // correct a sweep: the service falls back to the factory standards, and
    // the page says the slot was not read.
    void failedSlotReadIsShownOnThePage()
    {
        QFETCH(bool, short_vco_reply);
        QFETCH(double, reflection_tracking);
        QFETCH(QString, box);
        QVERIFY(_device->plug());
        FakeWbqCalibSlots::Slot slot = FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000);
        slot.errorBox.reflectionTracking = {reflection_tracking, 0.0};
        calibSlots()->setSlot(3, slot);
        if (short_vco_reply)
            calibSlots()->injectFault(TestSupport::FakeCommands::F_READ_CALIB_VCO,
                                      FakeWbqCalibSlots::Fault::ShortByOne);
        openPage();
        QComboBox* slot_combo = _ui->comb_wbq_calib_slot;
        slot_combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slot_combo, Qt::Key_End);
        QCOMPARE(slot_combo->currentText(), QStringLiteral("4"));
        QTest::keyClick(slot_combo, Qt::Key_Up);
        QCOMPARE(slot_combo->currentText(), QStringLiteral("3"));

        QSignalSpy finished(calib()->getCalibTransfer(), &ZData::WBQ::CAL::WBQCalibTransfer::signalFinishedRequestCalibData);
        QTest::mouseClick(_ui->b_wbq_calib_download, Qt::LeftButton);
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), ZData::WBQ::EWBQCalibrationType::FACTORY);
        QLabel* source = _ui->l_wbq_calib_loaded_source_name;
        QCOMPARE(source->text(), QStringLiteral("slot #3 unreadable, factory calibration in use"));
        QVERIFY(source->styleSheet().contains(QStringLiteral("255, 0, 0")));
        QVERIFY(_ui->b_wbq_calib_download->isEnabled());
        QCOMPARE(_dialogs->count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(_dialogs->last().text.contains(box), qPrintable(_dialogs->last().text));

        // The next change of the calibration replaces the notice.
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        QTest::mouseClick(_ui->b_wbq_calib_remove_all, Qt::LeftButton);
        QCOMPARE(source->text(), QStringLiteral("none"));
        QVERIFY(!source->styleSheet().contains(QStringLiteral("255, 0, 0")));
    }

    // A failed read tells the factory calibration in use only while there
    // is one: the start-up's factory read answered empty or cut, with no
    // last file to restore, leaves the sweep uncorrected, and so does a
    // slot read that fails after it.
    void failedSlotReadTellsWhatIsInUse_data()
    {
        QTest::addColumn<QString>("factory_read");
        QTest::addColumn<int>("user_slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("factory read empty") << QStringLiteral("empty") << 0
                                            << QStringLiteral("slot #0 unreadable, no calibration in use");
        QTest::newRow("factory read cut") << QStringLiteral("cut") << 0
                                          << QStringLiteral("slot #0 unreadable, no calibration in use");
        QTest::newRow("factory read cut, slot read fails")
            << QStringLiteral("cut") << 3 << QStringLiteral("slot #3 unreadable, no calibration in use");
        QTest::newRow("factory read, slot read fails")
            << QString() << 3 << QStringLiteral("slot #3 unreadable, factory calibration in use");
    }
    void failedSlotReadTellsWhatIsInUse()
    {
        QFETCH(QString, factory_read);
        QFETCH(int, user_slot);
        QFETCH(QString, text);
        QVERIFY(_device->plug());
        if (!factory_read.isEmpty()) {
            // The start-up again, the factory slot answered badly.
            ZData::DM::SerialPort::instance()->close(true);
            if (factory_read == QLatin1String("empty"))
                _device->instrument()->answerEmpty(TestSupport::FakeCommands::F_READ_CALIB_RANGE);
            else
                calibSlots()->injectFault(TestSupport::FakeCommands::F_READ_CALIB_RANGE,
                                          FakeWbqCalibSlots::Fault::ShortByOne);
            QSignalSpy ready(ZData::MDevice::instance(), &ZData::MDevice::signalDeviceReady);
            QVERIFY(_device->reconnect());
            QVERIFY(!ready.isEmpty() || ready.wait(WAIT_MS));
            QVERIFY(!hasCalibStandards(calib()->getFactoryCalibData()));
        }
        openPage();
        QLabel* source = _ui->l_wbq_calib_loaded_source_name;
        if (user_slot > 0) {
            calibSlots()->setSlot(quint16(user_slot), FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
            calibSlots()->injectFault(TestSupport::FakeCommands::F_READ_CALIB_VCO,
                                      FakeWbqCalibSlots::Fault::ShortByOne);
            _ui->comb_wbq_calib_slot->setCurrentIndex(user_slot - 1);
            QSignalSpy finished(calib()->getCalibTransfer(),
                                &ZData::WBQ::CAL::WBQCalibTransfer::signalFinishedRequestCalibData);
            QTest::mouseClick(_ui->b_wbq_calib_download, Qt::LeftButton);
            QVERIFY(finished.wait(WAIT_MS));
        }
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), ZData::WBQ::EWBQCalibrationType::FACTORY);
        QCOMPARE(hasCalibStandards(calib()->getCalibData()), factory_read.isEmpty());
        QCOMPARE(source->text(), text);
        QVERIFY(source->styleSheet().contains(QStringLiteral("255, 0, 0")));
    }

    // OPEN pressed while sweeping, then the port closed at once: the step
    // goes with the link and the page takes presses again once a link is
    // back. With the
    // instrument back, another point count (a change that ends an
    // iteration too) measures nothing as OPEN.
    void stepPendingAtALinkLossIsDropped()
    {
        QVERIFY(_device->plug());
        openPage();
        QPushButton* open = _ui->b_wbq_calib_do_open;
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(!open->isEnabled()); // waits for the slice in flight
        _device->unplug();
        QVERIFY(!open->isEnabled()); // no link
        QVERIFY(TestSupport::pageAllows(open));
        QVERIFY(_ui->b_wbq_calib_save_file->isEnabled());
        QVERIFY(TestSupport::pageAllows(_ui->b_wbq_calib_download));

        QVERIFY(_device->plug());
        QVERIFY(open->isEnabled());
        QVERIFY(_ui->b_wbq_calib_download->isEnabled());
        auto* scan_page = wbqPage<Controller::WBQ::PCWBQScan>();
        QVERIFY(scan_page);
        QTest::mouseClick(scan_page->menuButton(), Qt::LeftButton);
        QComboBox* points = _ui->comb_wbq_scan_points;
        QSignalSpy started(calib(), &SWBQCalibration::signalStartedCalibration);
        QSignalSpy finished(ds(), &SWBQDataScan::signalFinishedIteration);
        points->setFocus(Qt::TabFocusReason);
        QTest::keyClick(points, points->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        QTRY_VERIFY_WITH_TIMEOUT(points->isEnabled(), WAIT_MS);
        QCOMPARE(started.count(), 0);
        QVERIFY(!calib()->getCalibData()->hasCalibrationType(ZData::WBQ::EWBQCalibrationType::OPEN));
        QCOMPARE(calib()->getCalibState(), SWBQCalibration::STATE_SUCCESS);
        QVERIFY(buttonColor(open) != QColor(Qt::yellow));
    }

    // A step that needs the instrument, pressed while the slice's reply is
    // held, is dropped by the user's Disconnect before it runs: the box
    // says once which step was not done and why, and only the link holds
    // the page's controls. The next connection restores the calibration of
    // the last file, reads no slot and takes presses again.
    void stepDroppedWithTheLinkIsTold_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("told");
        QTest::newRow("remove all") << QStringLiteral("remove all")
                                    << QStringLiteral("\u201cRemove all\u201d was not done");
        QTest::newRow("remove a standard") << QStringLiteral("remove short")
                                           << QStringLiteral("\u201cRemove Short\u201d was not done");
        QTest::newRow("slot read") << QStringLiteral("read")
                                   << QStringLiteral("\u201cGet calibration data\u201d was not done");
    }
    void stepDroppedWithTheLinkIsTold()
    {
        QFETCH(QString, step);
        QFETCH(QString, told);
        using ZData::WBQ::EWBQCalibrationType;
        QVERIFY(_device->plug());
        calibSlots()->setSlot(2, FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
        openPage();
        measure(_ui->b_wbq_calib_do_open, standard(0.0, 0.0));
        measure(_ui->b_wbq_calib_do_short, standard(0.0, INF));
        measure(_ui->b_wbq_calib_do_load, standard(50.0, INF));
        QVERIFY(calib()->getCalibData()->hasCalibrationType(EWBQCalibrationType::BASIC));
        _ui->comb_wbq_calib_slot->setCurrentIndex(1);

        TestSupport::FakeInstrument* instrument = _device->instrument();
        instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);
        _dialogs->clear();
        QPushButton* pressed = step == QLatin1String("remove all")     ? _ui->b_wbq_calib_remove_all
                               : step == QLatin1String("remove short") ? _ui->b_wbq_calib_remove_short
                                                                       : _ui->b_wbq_calib_download;
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY(calib()->getCalibData()->hasCalibrationType(EWBQCalibrationType::BASIC)); // waits for the slice
        ZData::MDevice::instance()->disconnectByUser();
        QVERIFY(QTest::qWaitFor([] { return !ZData::MDevice::instance()->isAnyLinkOpen(); }, WAIT_MS));
        QCOMPARE(_dialogs->count(), 1);
        const QString text = _dialogs->last().text;
        QVERIFY2(text.contains(told) && text.contains(QStringLiteral("the connection to the instrument was lost")),
                 qPrintable(text));
        // Only the link holds the controls now.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 _ui->b_wbq_calib_do_open, _ui->b_wbq_calib_remove_short, _ui->b_wbq_calib_remove_all,
                 _ui->b_wbq_calib_download, _ui->comb_wbq_calib_slot, _ui->b_wbq_calib_open_file})
            QVERIFY2(TestSupport::pageAllows(control), qPrintable(control->objectName()));
        QVERIFY(_ui->b_wbq_calib_save_file->isEnabled());

        QVERIFY(_device->reconnect());
        QTRY_VERIFY_WITH_TIMEOUT(ZData::MDevice::instance()->isDeviceReady(), WAIT_MS);
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY(!anyRequestForSlot(2));
        const ZData::WBQ::CAL::WBQCalibData* data = calib()->getCalibData();
        QVERIFY(data->hasCalibrationType(EWBQCalibrationType::BASIC));
        QCOMPARE(_ui->l_wbq_calib_loaded_source_name->text(), data->getLoadedSlotText());
        for (QPushButton* button : {_ui->b_wbq_calib_do_open, _ui->b_wbq_calib_do_short, _ui->b_wbq_calib_do_load})
            QCOMPARE(buttonColor(button), QColor(Qt::green));
        for (QWidget* control : std::initializer_list<QWidget*>{
                 _ui->b_wbq_calib_do_open, _ui->b_wbq_calib_remove_short, _ui->b_wbq_calib_remove_all,
                 _ui->b_wbq_calib_download, _ui->comb_wbq_calib_slot, _ui->b_wbq_calib_open_file,
                 _ui->b_wbq_calib_save_file})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }

    // LOAD measured again over open, short and load on 50-150 MHz, with a
    // load of another value connected, and after its second slice the
    // start moves to 120 MHz, the point count or the bandwidth changes: the
    // measurement ends there, the calibration is the one of the press with
    // LOAD as measured before (none of the two slices stored), the page
    // takes presses again and says so, and no standard is on another grid.
    // Back on the grid, LOAD measured again corrects the sweep to the
    // circuit.
    void standardMeasuredAcrossAGridChangeIsNotStored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("start") << QStringLiteral("start");
        QTest::newRow("points") << QStringLiteral("points");
        QTest::newRow("bandwidth") << QStringLiteral("bandwidth");
    }
    void standardMeasuredAcrossAGridChangeIsNotStored()
    {
        QFETCH(QString, change);
        using ZCore::TFrequency;
        using ZData::WBQ::EWBQCalibrationType;
        QVERIFY(_device->plug());
        openPage();
        sweep()->setErrorBox(visibleErrorBox());
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        const auto onGrid = [range] {
            range->setStart(TFrequency(50, TFrequency::MHz), true);
            range->setStop(TFrequency(150, TFrequency::MHz), true);
            range->setPoints(1000, true);
            calib()->setBandwidthIdx(0);
        };
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        onGrid();
        measure(_ui->b_wbq_calib_do_open, standard(0.0, 0.0));
        measure(_ui->b_wbq_calib_do_short, standard(0.0, INF));
        measure(_ui->b_wbq_calib_do_load, standard(50.0, INF));
        _dialogs->clear();
        const ZData::WBQ::CAL::WBQCalibData before(*calib()->getCalibData());

        sweep()->setCircuit(standard(30.0, INF));
        int slices = 0;
        const QMetaObject::Connection move = connect(
            ds(), &SWBQDataScan::signalParsedScanChannelData, this, [this, &slices, change, range] {
                if (++slices != 2)
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [change, range] {
                        if (change == QLatin1String("start"))
                            range->setStart(TFrequency(120, TFrequency::MHz), true);
                        else if (change == QLatin1String("points"))
                            range->setPoints(500, true);
                        else
                            calib()->setBandwidthIdx(1);
                    },
                    Qt::QueuedConnection);
            });
        QSignalSpy finished(calib(), &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        QSignalSpy measured(calib(), &SWBQCalibration::signalFinishedCalibType);
        QTest::mouseClick(_ui->b_wbq_calib_do_load, Qt::LeftButton);
        QVERIFY(finished.wait(WAIT_MS));
        disconnect(move);
        QVERIFY(slices >= 2);
        QCOMPARE(measured.count(), 0);
        const ZData::WBQ::CAL::WBQCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), before.getCalibrationType());
        QVERIFY(data->hasCalibrationType(EWBQCalibrationType::LOAD));
        QCOMPARE(data->getRange(0)->getStart(), quint64(50000000));
        QCOMPARE(data->getRange(0)->getStop(), quint64(150000000));
        QCOMPARE(data->getRange(0)->getPoints(), quint16(1000));
        for (int k = 0; k < 1000; ++k)
            QVERIFY2(data->getLoad()[k] == before.getLoad()[k], qPrintable(QString::number(k)));
        QCOMPARE(buttonColor(_ui->b_wbq_calib_do_load), QColor(Qt::green));
        QVERIFY(buttonColor(_ui->b_wbq_calib_do_load) != QColor(Qt::yellow));
        QVERIFY(_ui->b_wbq_calib_do_load->isEnabled());
        QVERIFY(_ui->b_wbq_calib_save_file->isEnabled());
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(_ui->b_wbq_calib_do_load->text()), qPrintable(_dialogs->last().text));

        QVERIFY(WbqInstrumentFixture::pauseSweep());
        onGrid();
        measure(_ui->b_wbq_calib_do_load, standard(50.0, INF));
        QVERIFY(sweepOnce(dut()));
        const Circuit c = dut();
        const double worst = worstError(1, [&c](double hz) { return FakeWbqSweep::circuitS11(c, hz); });
        QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
    }

    // The instrument stops answering during a slot read or a standard's
    // measurement: once the link is given up the step ends, the page takes
    // presses again and says what was abandoned, the status says the
    // connection was lost, and "Loaded from" names the calibration now in
    // use, also when a refused read had said the factory one was.
    void stepCutByAHungInstrument_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("refused_read_before");
        QTest::addColumn<QString>("message");
        QTest::newRow("read") << true << false << QStringLiteral("slot #2");
        QTest::newRow("measure") << false << false << QStringLiteral("Open");
        QTest::newRow("measure after a refused read") << false << true << QStringLiteral("Open");
    }
    void stepCutByAHungInstrument()
    {
        QFETCH(bool, read);
        QFETCH(bool, refused_read_before);
        QFETCH(QString, message);
        QVERIFY(_device->plug());
        calibSlots()->setSlot(2, FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
        openPage();
        QLabel* source = _ui->l_wbq_calib_loaded_source_name;
        if (refused_read_before) {
            calibSlots()->setSlot(3, FakeWbqCalibSlots::Slot::full(500, 1000000000, 3000000000));
            calibSlots()->injectFault(TestSupport::FakeCommands::F_READ_CALIB_VCO,
                                      FakeWbqCalibSlots::Fault::ShortByOne);
            _ui->comb_wbq_calib_slot->setCurrentIndex(2);
            QSignalSpy finished(calib()->getCalibTransfer(),
                                &ZData::WBQ::CAL::WBQCalibTransfer::signalFinishedRequestCalibData);
            QTest::mouseClick(_ui->b_wbq_calib_download, Qt::LeftButton);
            QVERIFY(finished.wait(WAIT_MS));
            QCOMPARE(source->text(), QStringLiteral("slot #3 unreadable, factory calibration in use"));
        }
        QVERIFY(WbqInstrumentFixture::pauseSweep());
        _ui->comb_wbq_calib_slot->setCurrentIndex(1);
        _dialogs->clear();
        QMetaObject::Connection hang;
        if (read)
            hang = connect(calibSlots(), &FakeWbqCalibSlots::signalRequestServed, this,
                           [this](const FakeWbqCalibSlots::Request& request) {
                               if (request.command == TestSupport::FakeCommands::F_READ_CALIB_DATA)
                                   _device->hang();
                           });
        else
            hang = connect(sweep(), &FakeWbqSweep::signalRequestServed, this, [this] { _device->hang(); });
        auto restore_timing = qScopeGuard([] { ZData::TLinkTiming::divisor = 2; });
        ZData::TLinkTiming::divisor = 40;
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        sweep()->setCircuit(standard(0.0, 0.0));
        QPushButton* pressed = read ? _ui->b_wbq_calib_download : _ui->b_wbq_calib_do_open;
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY(closed.wait(WAIT_MS));
        disconnect(hang);
        restore_timing.dismiss();
        ZData::TLinkTiming::divisor = 2;

        auto* process = _ui->sb_main->findChild<Ui::Components::WBQ::WBQProcessIndicator*>();
        QVERIFY(process);
        QCOMPARE(process->statusLabel()->text(), QStringLiteral("Lost connection"));
        QVERIFY(!calib()->getCalibTransfer()->isReading());
        for (QPushButton* button : {_ui->b_wbq_calib_download, _ui->b_wbq_calib_do_open})
            QVERIFY(buttonColor(button) != QColor(Qt::yellow));
        // What needs no instrument is usable at once.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 _ui->b_wbq_calib_save_file, _ui->b_wbq_calib_create_standards, _ui->b_wbq_calib_open_standards_dir,
                 _ui->comb_wbq_calib_standards})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(message), qPrintable(_dialogs->last().text));
        QCOMPARE(source->text(), calib()->getCalibData()->getLoadedSlotText());
        QVERIFY(!source->styleSheet().contains(QStringLiteral("255, 0, 0")));

        QVERIFY(_device->reconnect());
        for (QWidget* control : std::initializer_list<QWidget*>{_ui->b_wbq_calib_do_open, _ui->b_wbq_calib_download,
                                                                 _ui->comb_wbq_calib_slot})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }

    // An instrument without calibration slots: nothing to choose, nothing
    // to read, also after a measurement, and never a request for a slot
    // that does not exist.
    void noPresetsDisableTheSlotControls()
    {
        TestSupport::FakeDeviceModel model = TestSupport::FakeDeviceModel::wbq();
        model.options = QStringLiteral("SR=1000000,8800000000;PR=0;BW=0.1,1,10,100");
        QVERIFY(_device->plug(model));
        openPage();
        QComboBox* slot_combo = _ui->comb_wbq_calib_slot;
        QCOMPARE(slot_combo->count(), 1);
        QCOMPARE(slot_combo->itemText(0), QStringLiteral("presets are disabled"));
        QCOMPARE(slot_combo->itemData(0).toInt(), -1);
        QVERIFY(!slot_combo->isEnabled());
        QVERIFY(!_ui->b_wbq_calib_download->isEnabled());

        measure(_ui->b_wbq_calib_do_open, standard(0.0, 0.0));
        QVERIFY(!_ui->b_wbq_calib_download->isEnabled());

        QVERIFY(WbqInstrumentFixture::pauseSweep());
        QSignalSpy started(calib()->getCalibTransfer(), &ZData::WBQ::CAL::WBQCalibTransfer::signalInitRequestCalibData);
        calibPage()->slotDownloadCalib();
        QCOMPARE(started.count(), 0);
        QVERIFY(QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS));
        QVERIFY(!anyRequestForSlot(0xFFFF));
    }

    // The presets count as the instrument reports it: what the 16-bit slot
    // number cannot carry is refused, a large count is cut to the parser's
    // bound, and the window goes on answering. entries -1: refused, and the
    // slots of the instrument before are gone with Get and Send.
    void presetsCountFromTheInstrument_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("entries");
        QTest::newRow("PR=0") << "PR=0" << 0;
        QTest::newRow("4") << "PR=4" << 4;
        QTest::newRow("65535") << "PR=65535" << int(ZData::DP::DPParsePR::MAX_PRESETS);
        QTest::newRow("65536") << "PR=65536" << -1;
        QTest::newRow("4294967295") << "PR=4294967295" << -1;
        QTest::newRow("garbage") << "PR=4 slots" << -1;
    }
    void presetsCountFromTheInstrument()
    {
        QFETCH(QString, option);
        QFETCH(int, entries);
        TestSupport::FakeDeviceModel model = TestSupport::FakeDeviceModel::wbq();
        QVERIFY(model.options.contains(QRegularExpression(QStringLiteral("PR=\\d+"))));
        model.options.replace(QRegularExpression(QStringLiteral("PR=\\d+")), option);
        QComboBox* slot_combo = _ui->comb_wbq_calib_slot;
        if (entries < 0) {
            // An instrument with slots came before.
            QVERIFY(_device->plug());
            QVERIFY(slot_combo->count() > 0);
            _device->unplug();
        }
        QVERIFY(_device->plug(model));
        openPage();
        const std::optional<quint32>& count = ZData::WBQ::SWBQDeviceParams::instance()->getPresetsCount();
        if (entries < 0) {
            QVERIFY(!count.has_value());
            QCOMPARE(slot_combo->count(), 0);
            QVERIFY(!_ui->b_wbq_calib_download->isEnabled());
            QVERIFY(!_ui->b_wbq_calib_upload->isEnabled());
            return;
        }
        QVERIFY(count.has_value());
        if (entries == 0) {
            QCOMPARE(slot_combo->count(), 1);
            QCOMPARE(slot_combo->itemData(0).toInt(), -1);
            QVERIFY(!_ui->b_wbq_calib_download->isEnabled());
            return;
        }
        QCOMPARE(slot_combo->count(), entries);
        QCOMPARE(slot_combo->itemData(0).toUInt(), 1u);
        QCOMPARE(slot_combo->itemData(entries - 1).toUInt(), uint(entries));
        QCOMPARE(slot_combo->currentIndex(), 0);
        QVERIFY(_ui->b_wbq_calib_download->isEnabled());
    }
};

TESSALY_TEST_CLASS(TestPCWBQCalib)
#include "tst_PCWBQCalib.moc"
