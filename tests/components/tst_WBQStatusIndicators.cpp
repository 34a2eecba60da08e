/*
 * Checks the WBQ status-bar indicators for sweep settings, process state and calibration letters
 * by reading back their texts, colours and sizes. Tests that need a device plug a fake instrument
 * into a pseudo-terminal, wait for startup to finish, then drive the shared services or emit their
 * signals directly and compare what the widgets show. The services, the link and the command queue
 * are singletons that outlive a test, so cleanup() has to put back what a test changed. Language
 * matters too: the device profile brings its own during startup, so tests load one explicitly
 * before they compare text.
 */
#include "configurator/ServicesSetup.h"
#include "core/common/EDeviceOptions.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "support/WbqFamilyStartup.h"
#include "ui/components/WBQ/WBQCalibIndicator.h"
#include "ui/components/WBQ/WBQProcessIndicator.h"
#include "ui/components/WBQ/WBQScanParamsIndicator.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

using ZCore::AppConfigurator;
using ZCore::MLocalization;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::WBQ::EWBQScanPP;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::SWBQDeviceParams;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using Ui::Components::WBQ::WBQCalibIndicator;
using Ui::Components::WBQ::WBQProcessIndicator;
using Ui::Components::WBQ::WBQScanParamsIndicator;
using Label = Ui::Components::WBQ::WBQScanParamsIndicator::ELabel;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
// Expected colour of a calibration letter when the sweep lies inside the calibrated range.
// QColor::name() gives it as #89bae8, since 137, 186 and 232 are 89, ba and e8 in hex.
const QColor INSIDE(137, 186, 232);

SWBQCalibration* calib()
{
    return SWBQCalibration::instance();
}

SWBQDataScan* ds()
{
    return SWBQDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

// Also serves as a refresh: tests load the language that is already active to make the indicators
// write their texts again.
bool loadLanguage(const QString& code)
{
    MLocalization* localization = MLocalization::instance();
    return localization->loadLanguage(localization->translationFilePath(code));
}

// The indicator's text as runs of one colour: "S:#89bae8 +:#ffffff".
QString colouredRuns(const WBQCalibIndicator& indicator)
{
    const auto* field = indicator.findChild<QTextEdit*>();
    QStringList runs;
    // A fragment is a stretch of text with one character format, so neighbouring letters of equal
    // colour come out as one run. White S, O, L, + and T give "SOL+T:#ffffff", while a white plus
    // between blue letters gives three runs.
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            runs << fragment.text() + ":" + fragment.charFormat().foreground().color().name();
        }
    }
    return runs.join(' ');
}

} // namespace

// The WBQ status-bar indicators in a status bar, against the WBQ services
// connected to a fake instrument.
class TestWBQStatusIndicators : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    // Both helpers have the test object as parent, but that object lives through all the tests, so
    // cleanup() deletes them by hand after each one.
    FakeInstrumentPty* _pty = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    std::unique_ptr<QMainWindow> _window;

    // Brings up a whole device session: fake instrument, pseudo-terminal, serial link, startup,
    // paused sweep, English texts. The steps after open() are chained, so the first failure skips
    // the rest and returns false. The helpers created by then stay in the fields for cleanup() to
    // delete.
    bool plugAndStart(const FakeDeviceModel& model = FakeDeviceModel::wbq())
    {
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        // Connected before the port opens, so that the end of startup cannot slip by unseen.
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        // The family's profile brings its own language.
        return finished.wait(WAIT_MS) && TestSupport::pauseWbqSweepAfterStartup(WAIT_MS) && loadLanguage("en");
    }

    // Measures one standard over the current sweep range.
    bool measure(quint8 standard)
    {
        // Pausing does not empty the queue of commands already issued. The wait lets them drain,
        // so that the calibration starts with no sweep commands pending.
        ds()->setIsPaused(true, true);
        if (!QTest::qWaitFor([] { return CommandQueue::instance()->isEmpty(); }, WAIT_MS))
            return false;
        // The spy is created only now, so a finish left over from earlier work is not taken for
        // this one. The finished signal alone is not enough: the state must also read as success.
        QSignalSpy finished(calib(), &SWBQCalibration::signalFinishedCalibration);
        calib()->setupCalibration(standard);
        return finished.wait(WAIT_MS) && calib()->getCalibState() == SWBQCalibration::STATE_SUCCESS;
    }

    // Ownership passes to the window through the widget tree, so callers must not delete the
    // result. QStatusBar appends a widget whose index is out of range, so index 1 works on an
    // empty bar too.
    WBQScanParamsIndicator* addScanParams()
    {
        auto* indicator = new WBQScanParamsIndicator(calib(), ds(), SWBQDeviceParams::instance(), _window.get());
        _window->statusBar()->insertWidget(1, indicator);
        return indicator;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestSupport::initLinkManagers(true));
    }

    // Runs before each test and before each data row of a test. The dialog spy is made first and
    // released last in cleanup(), so it covers the window's whole life.
    void init()
    {
        QVERIFY(loadLanguage("en"));
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _window = std::make_unique<QMainWindow>();
        // The call is made for its effect: QMainWindow creates its status bar on first access, so
        // the bar exists before the window is shown.
        _window->statusBar();
        _window->show();
    }
    void cleanup()
    {
        // The language goes with the profile that is active now.
        QVERIFY(loadLanguage("en"));
        // The window goes first and takes its indicators along, so none of them reacts to the link
        // closing or to the service resets below.
        _window.reset();
        link()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        // These settings live in singletons and would otherwise reach the next test, for example
        // as a bandwidth index or a delay mark it did not ask for.
        calib()->setCalibState(0);
        calib()->setBandwidthIdx(0);
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, false);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // The pseudo-terminal was built on the instrument, so it is deleted before it. Tests that
        // never plug in a device arrive here with null pointers, for which delete does nothing.
        delete _pty;
        delete _instrument;
        // Without this, a following test that plugs in nothing would delete the same objects a
        // second time.
        _pty = nullptr;
        _instrument = nullptr;
        _dialogs.reset();
    }

    // ---------------------------------------------------------------- scan parameters

    void sweepSettingsInTheStatusBar()
    {
        QVERIFY(plugAndStart());
        auto* indicator = addScanParams();
        // Nothing until the first language load or parameter event.
        QCOMPARE(indicator->label(Label::START_VALUE)->text(), QString());

        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        range->setStart(ZCore::TFrequency(1, ZCore::TFrequency::MHz), false);
        range->setStop(ZCore::TFrequency(8800, ZCore::TFrequency::MHz), false);
        range->setPoints(201, true);
        calib()->setBandwidthIdx(2);
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, false);
        QVERIFY(loadLanguage("en"));
        // 8800 MHz moves up to the next unit and reads 8.8 GHz. Index 2 of the device's bandwidth
        // list reads 10 kHz.
        QCOMPARE(indicator->text(), QStringLiteral("Start: 1 MHz Stop: 8.8 GHz Points: 201 BW: 10 kHz"));

        // Electrical delay: shown only while applied with a value.
        ds()->setElDelayValue(0);
        // The correction is switched on here with a delay of 0, which is not enough for the mark.
        // Setting the value to 120 then brings it up with no further switch call, so the indicator
        // has to follow the value as well as the switch.
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, true);
        QVERIFY(indicator->label(Label::EL_DELAY_MARK)->isHidden());
        ds()->setElDelayValue(120);
        QCOMPARE(indicator->text(), QStringLiteral("Start: 1 MHz Stop: 8.8 GHz Points: 201 BW: 10 kHz | ED"));
        // Other switches leave the mark alone.
        ds()->setPostProcess(EWBQScanPP::CALIBRATION, false);
        // The delay is still applied with 120 here, so the mark has to survive both edges of a
        // foreign switch, on and off.
        ds()->setPostProcess(EWBQScanPP::REF_RESIST, true);
        ds()->setPostProcess(EWBQScanPP::REF_RESIST, false);
        QVERIFY(!indicator->label(Label::EL_DELAY_MARK)->isHidden());

        // The range follows the slicer, the bandwidth the calibration service.
        range->setPoints(101, true);
        QCOMPARE(indicator->label(Label::POINTS_VALUE)->text(), QStringLiteral("101"));
        calib()->setBandwidthIdx(3);
        QCOMPARE(indicator->label(Label::BW_VALUE)->text(), QStringLiteral("100 kHz"));

        // Another language: captions and values anew, the mark's visibility kept.
        QVERIFY(loadLanguage("ru"));
        QCOMPARE(indicator->text(), QStringLiteral("Старт: 1 МГц Стоп: 8.8 ГГц Точки: 101 ПП: 100 кГц | ЭЗ"));
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, false);
        // The separator is a label of its own and has to go with the mark, or the line would end
        // in a stray bar.
        QVERIFY(indicator->label(Label::SEPARATOR)->isHidden());
        QVERIFY(indicator->label(Label::EL_DELAY_MARK)->isHidden());
    }

    // The label keeps its last bandwidth when the index points past the
    // device's list, or when there is no list.
    void bandwidthOutsideTheListKeepsTheLabel_data()
    {
        // QtTest pairs this function with the test of the same name without "_data". With four
        // bandwidths the valid indexes are 0 to 3, so 4 is the first bad one and 255 the largest
        // that fits the quint8 parameter.
        QTest::addColumn<int>("index");
        QTest::newRow("one past the end") << 4;
        QTest::newRow("far past the end") << 255;
    }
    void bandwidthOutsideTheListKeepsTheLabel()
    {
        QFETCH(int, index);
        QVERIFY(plugAndStart());
        auto* indicator = addScanParams();
        // Gives the "one past the end" row its meaning. It also shows that startup refills the
        // list, because the previous row ended by clearing it.
        QCOMPARE(SWBQDeviceParams::instance()->getBandwidths().size(), 4);
        calib()->setBandwidthIdx(2);
        QCOMPARE(indicator->label(Label::BW_VALUE)->text(), QStringLiteral("10 kHz"));

        // Three ways to refresh the label follow, each with the bad index in place: the setter's
        // own notification, a device parameter event and a language load. An unchecked list access
        // in any of them would show here.
        calib()->setBandwidthIdx(quint8(index));
        QCOMPARE(indicator->label(Label::BW_VALUE)->text(), QStringLiteral("10 kHz"));
        emit MDevice::instance()->signalGotDeviceParam(ZData::EDeviceOptions::BANDWIDTH);
        QCOMPARE(indicator->label(Label::BW_VALUE)->text(), QStringLiteral("10 kHz"));
        QVERIFY(loadLanguage("en"));
        QCOMPARE(indicator->label(Label::BW_VALUE)->text(), QStringLiteral("10 kHz"));

        // Without a list nothing changes either.
        SWBQDeviceParams::instance()->clearData();
        // Index 0 would be valid for the full list, so only the emptied list can be the reason
        // that the label stays.
        calib()->setBandwidthIdx(0);
        QCOMPARE(indicator->label(Label::BW_VALUE)->text(), QStringLiteral("10 kHz"));
    }

    // The stop frequency set in the test is 2487.65 MHz, or 2.48765 GHz. It is cut to two
    // decimals, hence 2.48 and not 2.49.
    void sweepSettingsGiveWayToTheProcessState_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        QTest::newRow("en") << "en" << "Start: 433.92 MHz Stop: 2.48 GHz Points: 1000 BW: 100 kHz | ED";
        QTest::newRow("ru") << "ru" << "Старт: 433.92 МГц Стоп: 2.48 ГГц Точки: 1000 ПП: 100 кГц | ЭЗ";
    }
    // A user's sweep over a status bar short of room: the process state
    // reads whole, the sweep line elides from the right with an ellipsis
    // (never a number cut short that reads as whole), keeps its delay mark
    // and holds the whole line in its tooltip.
    void sweepSettingsGiveWayToTheProcessState()
    {
        QFETCH(QString, language);
        QFETCH(QString, line);
        QVERIFY(plugAndStart());
        auto* parameters = addScanParams();
        auto* process = new WBQProcessIndicator(calib(), ds(), _window.get());
        _window->statusBar()->insertPermanentWidget(0, process);
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        range->setStart(ZCore::TFrequency(433.92, ZCore::TFrequency::MHz), false);
        range->setStop(ZCore::TFrequency(2487.65, ZCore::TFrequency::MHz), false);
        range->setPoints(1000, true);
        calib()->setBandwidthIdx(3);
        ds()->setElDelayValue(120);
        ds()->setPostProcess(EWBQScanPP::EL_DELAY, true);
        QVERIFY(loadLanguage(language));
        // The slot is called by name, and invokeMethod returns false if there is no such slot.
        // Both objects live in the same thread, so the call is direct and the text can be checked
        // on the next lines.
        QVERIFY(QMetaObject::invokeMethod(process, "slotInitRequestCalibData"));
        const QLabel* state = process->statusLabel();
        QCOMPARE(state->text(), qtTrId("ql_pscan_process_indicator_request_calib"));
        // Takes the tail from the separator on, " | ED" in English, so that the checks below work
        // for either language.
        const QString mark = line.mid(line.indexOf(QStringLiteral(" | ")));

        // Room for all, short of room, room for the state alone.
        for (const int width : {1400, 700, 400}) {
            // Resizing and text changes only post layout requests. They are delivered here by
            // hand, so that the geometry read below is the settled one.
            _window->resize(width, _window->height());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QString at = QStringLiteral(" at %1").arg(width);
            // Two conditions: the label is at least as wide as its text needs, and its right edge,
            // mapped to window coordinates, does not pass the window's own.
            QVERIFY2(state->width() >= state->sizeHint().width()
                         && state->mapTo(_window.get(), QPoint(state->width(), 0)).x() <= _window->width(),
                     qPrintable(QStringLiteral("state %1 of %2 wide").arg(state->width()).arg(state->sizeHint().width())
                                + at));
            // Each label shows all it says, inside the line.
            for (int i = 0; i < Label::LABELS_COUNT; ++i) {
                // The label enumerators are walked as the numbers 0 to LABELS_COUNT - 1.
                // QRect::right() is left + width - 1, so "less than the parent's width" means that
                // the last pixel column still lies inside.
                const QLabel* label = parameters->label(Label(i));
                if (!label->isHidden()) {
                    QVERIFY2(label->width() >= label->sizeHint().width()
                                 && label->geometry().right() < parameters->width(),
                             qPrintable(QStringLiteral("\"%1\" cut").arg(label->text()) + at));
                }
            }
            const QString shown = parameters->text();
            // At full width nothing is elided, so the tooltip has to be empty; the checks after
            // this branch apply only to a shortened line.
            if (width == 1400) {
                QCOMPARE(shown, line);
                QCOMPARE(parameters->toolTip(), QString());
                continue;
            }
            QCOMPARE(parameters->toolTip(), line);
            QVERIFY2(shown.endsWith(QChar(0x2026) + mark), qPrintable(shown + at));
            // Strips the mark and the single ellipsis character, and what is left must be an
            // unaltered beginning of the full line. A text such as "Start: 433.92 MHz… | ED" would
            // lose 5 + 1 characters and leave "Start: 433.92 MHz".
            QVERIFY2(line.startsWith(shown.left(shown.size() - mark.size() - 1)), qPrintable(shown + at));
        }
    }

    void frequencyText_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 MHz") << 1e6 << "1 MHz";
        QTest::newRow("cut, not rounded") << 1234567.0 << "1.23 MHz";
        // The row that tells cutting from rounding: 1.999999 rounded to two decimals would read 2
        // MHz. Whole values drop their zeros, so 1e6 Hz reads "1 MHz" and not "1.00 MHz".
        QTest::newRow("cut below the next hundredth") << 1999999.0 << "1.99 MHz";
        QTest::newRow("8.8 GHz") << 8.8e9 << "8.8 GHz";
        // The cut applies to the decimal value, not to the binary one just below it.
        QTest::newRow("2.3 GHz") << 2.3e9 << "2.3 GHz";
        QTest::newRow("435 MHz") << 435e6 << "435 MHz";
        // From 1000 MHz on the unit is GHz. Like 2.3, the double nearest to 1.15 lies just below
        // it, so multiplying by 100 and truncating would give 1.14.
        QTest::newRow("1150 MHz") << 1150e6 << "1.15 GHz";
        QTest::newRow("2.45 GHz") << 2.45e9 << "2.45 GHz";
        // The counterpart to the 2.3 GHz row: this value really is below 2.3, by one hertz in 2.3
        // billion, so any allowance for binary error must be too small to lift it to 2.30.
        QTest::newRow("1 Hz below 2.3 GHz") << 2299999999.0 << "2.29 GHz";
        QTest::newRow("10 kHz") << 1e4 << "10 kHz";
        QTest::newRow("500 Hz") << 500.0 << "500 Hz";
    }
    void frequencyText()
    {
        QFETCH(double, hz);
        QFETCH(QString, text);
        QCOMPARE(WBQScanParamsIndicator::frequencyText(hz), text);
    }

    // ---------------------------------------------------------------- process

    void processFollowsTheScan()
    {
        QVERIFY(plugAndStart());
        auto* indicator = new WBQProcessIndicator(calib(), ds(), _window.get());
        _window->statusBar()->insertPermanentWidget(0, indicator);
        const QLabel* label = indicator->statusLabel();
        const QProgressBar* bar = indicator->progressBar();
        QCOMPARE(label->text(), QStringLiteral("Idle"));
        QCOMPARE(bar->value(), bar->minimum() - 1); // reset: empty
        // 415 wide where the bar has room (it shares the free room with the
        // status bar's own stretch); narrower, the empty end goes first.
        _window->resize(1000, _window->height());
        QTRY_COMPARE_WITH_TIMEOUT(indicator->width(), 415, WAIT_MS);
        _window->resize(200, _window->height());
        QTRY_VERIFY_WITH_TIMEOUT(indicator->width() < 415, WAIT_MS);
        // Even in the 200 pixel window the state text stays whole; the bar's side gives up the
        // room.
        QVERIFY(label->width() >= label->sizeHint().width());

        // A real sweep: "Scanning" and its progress.
        QSignalSpy progress(ds(), &SWBQDataScan::signalReportScanProgress);
        ds()->setUserPaused(false);
        QCOMPARE(label->text(), QStringLiteral("Scanning"));
        QVERIFY(progress.wait(WAIT_MS));
        // Several reports may have arrived by the time wait() returns, so the bar is compared with
        // the latest one and not with the first.
        QCOMPARE(bar->value(), int(progress.constLast().constFirst().value<quint16>()));
        ds()->setUserPaused(true);
        QCOMPARE(label->text(), QStringLiteral("Idle"));
        // Lets the real sweep's remaining commands finish, so that no genuine progress report
        // mixes with the signals emitted by hand below.
        QVERIFY(QTest::qWaitFor([] { return CommandQueue::instance()->isEmpty(); }, WAIT_MS));

        emit ds()->signalReportScanProgress(150);
        // QProgressBar ignores setValue() calls outside its range, so passing 150 straight through
        // could leave an old value standing. The report has to arrive at the bar as 100.
        QCOMPARE(bar->value(), 100);
        emit ds()->signalReportScanProgress(40);
        QCOMPARE(bar->value(), 40);

        // Reading a calibration keeps its text while standards start.
        emit calib()->getCalibTransfer()->signalInitRequestCalibData();
        QCOMPARE(label->text(), QStringLiteral("Requesting calib"));
        QCOMPARE(bar->value(), bar->minimum() - 1);
        emit ds()->signalReportScanProgress(30);
        emit calib()->signalStartedCalibration();
        QCOMPARE(label->text(), QStringLiteral("Requesting calib"));
        // While a calibration is being read, progress still moves the bar; only the text is held.
        QCOMPARE(bar->value(), 30);
        emit calib()->signalFinishedCalibration();
        // Finishing ends the request state and empties the bar. The start signal that was ignored
        // a moment ago therefore changes the text to "Calibrating" when it is emitted again.
        QCOMPARE(label->text(), QStringLiteral("Scanning"));
        QCOMPARE(bar->value(), bar->minimum() - 1);
        emit calib()->signalStartedCalibration();
        QCOMPARE(label->text(), QStringLiteral("Calibrating"));

        // CW mode in red until it is switched off.
        emit ds()->signalChangedUseCWMode(true);
        QCOMPARE(label->text(), QStringLiteral("Generator"));
        QVERIFY(label->styleSheet().contains("rgb(255, 0, 0)"));
        QVERIFY(loadLanguage("ru"));
        QCOMPARE(label->text(), QStringLiteral("Генератор"));
        // The new language is applied to the current state and does not reset it: the word is
        // translated, the state stays the generator.
        QCOMPARE(indicator->state(), qint16(WBQProcessIndicator::STATE_GENERATOR));
        QVERIFY(loadLanguage("en"));
        // A reconnect attempt: idle, the colour stays.
        emit ZData::MConnection::instance()->signalReconnecting();
        QCOMPARE(label->text(), QStringLiteral("Idle"));
        QVERIFY(label->styleSheet().contains("rgb(255, 0, 0)"));
        emit ds()->signalChangedUseCWMode(false);
        // Switching CW mode off restores both things at once, the white colour that the reconnect
        // left alone and the "Scanning" text.
        QCOMPARE(label->text(), QStringLiteral("Scanning"));
        QVERIFY(label->styleSheet().contains("rgb(255, 255, 255)"));
        link()->close(true);
        QCOMPARE(label->text(), QStringLiteral("Idle"));

        // The HTTP bridge: its close is idle as well, its loss is said.
        emit ds()->signalChangedUseCWMode(false);
        // The CW signal just above put the text back to "Scanning", so "Idle" here can only come
        // from the bridge closing and not from the serial link closed earlier.
        emit ZData::DM::TcpLink::instance()->signalClosed();
        QCOMPARE(label->text(), QStringLiteral("Idle"));
        emit ZData::DM::TcpLink::instance()->signalLost();
        QCOMPARE(label->text(), QStringLiteral("Lost connection"));
        QCOMPARE(indicator->state(), qint16(WBQProcessIndicator::STATE_LINK_LOST));
        emit calib()->signalFinishedCalibration();
        // The lost state does not stick: the next finished calibration replaces it.
        QCOMPARE(label->text(), QStringLiteral("Scanning"));
    }

    // ---------------------------------------------------------------- calibration

    void calibrationLettersFollowTheCalibration()
    {
        QVERIFY(plugAndStart());
        auto* indicator = new WBQCalibIndicator(calib(), ds(), _window.get());
        _window->statusBar()->insertWidget(0, indicator);
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("Factory:#ffffff"));
        QVERIFY(loadLanguage("ru"));
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("Заводская:#ffffff"));
        QVERIFY(loadLanguage("en"));

        // Standards measured over the sweep range match it exactly: white.
        QVERIFY(measure(2));
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("S:#ffffff"));
        // The argument selects a standard by bit: 2 gave S, 1 and 4 add O and L, and 8 adds T.
        // Results accumulate from call to call until resetCalibration().
        QVERIFY(measure(1));
        QVERIFY(measure(4));
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("SOL:#ffffff"));
        QVERIFY(measure(8));
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("SOL+T:#ffffff"));

        // A sweep inside the calibrated range.
        ZData::WBQ::DS::WBQRangeSliced* range = ds()->getRangeSliced();
        const ZCore::TFrequency start = range->getStart();
        // Doubling the start while the stop stays put leaves a sweep within the measured span. The
        // letters turn blue but the plus stays white, which splits the text into three runs.
        range->setStart(ZCore::TFrequency(start.hz() * 2), true);
        const QString inside = INSIDE.name();
        QCOMPARE(colouredRuns(*indicator), "SOL:" + inside + " +:#ffffff T:" + inside);
        // Letters do not depend on the language.
        QVERIFY(loadLanguage("ru"));
        QCOMPARE(colouredRuns(*indicator), "SOL:" + inside + " +:#ffffff T:" + inside);

        // Through only, then a sweep reaching outside its range.
        calib()->resetCalibration();
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("Заводская:#ffffff"));
        // Measured over the narrowed sweep, from twice the original start. Restoring that start
        // below makes the sweep begin under the calibrated range, which turns the letter red.
        QVERIFY(measure(8));
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("T:#ffffff"));
        range->setStart(start, true);
        QCOMPARE(colouredRuns(*indicator), QStringLiteral("T:#ff0000"));
    }

    void calibrationWordOfAModelWithoutCalibration()
    {
        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.type = 23;
        model.id = {7, 7, 23}; // no calibration of an earlier test restored
        QVERIFY(plugAndStart(model));
        // On the stack although the window is its parent: it is destroyed at the end of the test,
        // before cleanup() drops the window, and QObject then takes it off the parent's child
        // list, so it is not deleted twice.
        WBQCalibIndicator indicator(calib(), ds(), _window.get());
        QCOMPARE(colouredRuns(indicator), QStringLiteral("No calibration:#ffffff"));
    }

    // Runs without a device. States 0 to 3 have their own meaning, with 0 and 1 sharing white; 4
    // is the first value beyond them and 255 the top of a byte, and both fall back to yellow.
    void matchStateColours_data()
    {
        QTest::addColumn<int>("match_state");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("unset") << 0 << QColor(Qt::white);
        QTest::newRow("exact") << 1 << QColor(Qt::white);
        QTest::newRow("inside") << 2 << INSIDE;
        QTest::newRow("outside") << 3 << QColor(Qt::red);
        QTest::newRow("unknown") << 4 << QColor(Qt::yellow);
        QTest::newRow("unknown, high") << 255 << QColor(Qt::yellow);
    }
    void matchStateColours()
    {
        QFETCH(int, match_state);
        QFETCH(QColor, colour);
        WBQCalibIndicator indicator(calib(), ds(), _window.get());
        QCOMPARE(indicator.colorForMatchState(match_state), colour);
    }

    void calibrationFieldTakesNoFocus()
    {
        WBQCalibIndicator indicator(calib(), ds(), _window.get());
        const auto* field = indicator.findChild<QTextEdit*>();
        QCOMPARE(field->focusPolicy(), Qt::NoFocus);
        QCOMPARE(field->textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(field->isReadOnly());
        const QFontMetrics metrics(field->font());
        // QString(18, 'w') is a string of eighteen w's, so the width follows the field's font
        // instead of a fixed pixel count. The height is one line of that font.
        QCOMPARE(indicator.width(), metrics.horizontalAdvance(QString(18, 'w')));
        QCOMPARE(indicator.height(), metrics.lineSpacing());
    }
};

TESSALY_TEST_CLASS(TestWBQStatusIndicators)
#include "tst_WBQStatusIndicators.moc"
