#include "charts/WBQ/ZWBQChartView.h"
#include "charts/abstract/AChartView.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/common/EDeviceCommands.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/MNotify.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/ntf/UIUpdateChartArrange.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "pages/PagesSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeWbqSweep.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/components/WBQ/WBQCalibIndicator.h"
#include "ui/components/WBQ/WBQProcessIndicator.h"
#include "ui/controllers/WBQ/PCWBQScan.h"
#include "ui/forms/DeviceConnector.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QtCharts/QLineSeries>

#include <limits>
#include <memory>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using ZData::DM::TcpLink;
using Ui::Components::WBQ::WBQProcessIndicator;
using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::SWBQDataScan;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

QString group(ZCore::ESettingsGroups value)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(value);
}

template <typename T>
T* control(const QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace

// The main window of the started application: the chart grid restored from
// the profile, screenshots, and the title bar's pause over a real sweep.
class TestMainWindow : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    int _divisor = 1;

    // Writes the chart keys into the open profile and restores it.
    void restoreCharts(int arrangement, int selected_view)
    {
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(group(ZCore::ESettingsGroups::Charts));
        settings->setValue(QStringLiteral("chart_arrangement"), arrangement);
        settings->setValue(QStringLiteral("selected_chartview"), selected_view);
        settings->endGroup();
        ZCore::MSettings::instance()->requestImmediateRestore();
    }

    // Frames of that command the instrument received (by default scan
    // requests; keep-alive frames go on while paused).
    static int frameCount(FakeHttpBridge& bridge, quint16 command = TestSupport::FakeCommands::DA_GET_SCAN_DATA)
    {
        int count = 0;
        bridge.withInstrument([&count, command](FakeInstrument& instrument) {
            for (const TestSupport::FakeFrame& frame : instrument.receivedFrames())
                count += frame.command == command ? 1 : 0;
        });
        return count;
    }

    // Asks the device connector of the title bar for the bridge at address.
    void connectThroughConnector(const QString& address)
    {
        const int colon = address.lastIndexOf(':');
        QTest::mouseClick(_window->ui()->b_connect_device, Qt::LeftButton);
        DeviceConnector* connector = _window->deviceConnector();
        QVERIFY(connector->isVisible());
        control<QTabWidget>(*connector, "transport_tabs")->setCurrentIndex(1);
        control<QLineEdit>(*connector, "edit_ip_address")->setText(address.left(colon));
        control<QLineEdit>(*connector, "edit_port")->setText(address.mid(colon + 1));
        QTest::mouseClick(control<QPushButton>(*connector, "btn_connect"), Qt::LeftButton);
    }

    QColor connectButtonColour() const
    {
        return _window->ui()->b_connect_device->palette().color(QPalette::Button);
    }

    // Measures one standard with that circuit on the instrument's port.
    static bool measure(FakeHttpBridge& bridge, quint8 standard, double resistance, double capacitance)
    {
        bridge.withInstrument([resistance, capacitance](FakeInstrument& instrument) {
            TestSupport::FakeWbqSweep::Circuit circuit;
            circuit.resistance = resistance;
            circuit.inductance = 0.0;
            circuit.capacitance = capacitance;
            instrument.wbqSweep()->setCircuit(circuit);
        });
        SWBQCalibration* calibration = SWBQCalibration::instance();
        QSignalSpy finished(calibration, &SWBQCalibration::signalFinishedCalibType);
        ZData::WBQ::SWBQDataScan::instance()->setIsPaused(true, true);
        if (!QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS))
            return false;
        calibration->setupCalibration(standard);
        return finished.wait(WAIT_MS);
    }

    template <typename Indicator>
    Indicator* indicator() const
    {
        return _window->findChild<Indicator*>();
    }

    QString calibrationLetters() const
    {
        const auto* calibration = indicator<Ui::Components::WBQ::WBQCalibIndicator>();
        return calibration ? calibration->findChild<QTextEdit*>()->toPlainText() : QString();
    }

private slots:
    void initTestCase()
    {
        _divisor = ZData::TLinkTiming::divisor;
        _window = TestSupport::ensureMainWindow();
        QVERIFY(_window);
    }
    void cleanupTestCase() { ZData::TLinkTiming::divisor = _divisor; }

    // A window as the start builds and shows it, before any profile is
    // restored, on a screen smaller than the form (1438x803): once exposed
    // it covers the screen's available geometry. The guard is the run on a
    // real X server with no window manager (scripts/test.sh), where nothing
    // frames or maximises the window and no room may be kept for a frame
    // that never comes; offscreen, the platform maximises it itself.
    void shownWindowCoversAnUnmanagedScreen()
    {
        MainWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(available.width() < 1438 && available.height() < 803);
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), available, WAIT_MS);
    }

    // Built after the theme, before any connection: the button already says
    // "not connected", as it does again after a lost link.
    void connectButtonStartsNotConnected()
    {
        QCOMPARE(connectButtonColour(), QColor(Qt::red));
    }

    // Connected through the connector to the fake instrument's HTTP bridge,
    // the application identifies it, loads the WBQ preset and sweeps; the
    // pause button stops the requests and a second click resumes them.
    void pauseStopsTheSweepAndResumeContinues()
    {
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        QVERIFY(bridge.listen());
        QSignalSpy opened(TcpLink::instance(), &TcpLink::signalOpened);
        connectThroughConnector(bridge.address());
        QVERIFY(opened.count() == 1 || opened.wait(WAIT_MS));

        QPushButton* pause = _window->ui()->b_toggle_scan_pause;
        SWBQDataScan* data_scan = SWBQDataScan::instance();
        QSignalSpy sweeps(data_scan, &ZData::Abstract::ASDataScan::signalProcessedLastSlice);
        QTRY_VERIFY_WITH_TIMEOUT(sweeps.size() >= 3, WAIT_MS);
        QCOMPARE(ZCore::AppConfigurator::instance()->activeDeviceClass(), ZData::EDeviceClasses::VNA_WBQ);
        QVERIFY(pause->isEnabled());
        // The title names the identified model; its screenshots go apart.
        QCOMPARE(_window->ui()->l_device_name->text(), QStringLiteral("Korvel VNA-WBQ1"));
        QCOMPARE(QFileInfo(_window->deviceScreenshotDir()).fileName(), ZCore::EnumPrinter<void>::modelCode(100));
        _window->slotDoScreenshot();
        QCOMPARE(QImage(_window->lastScreenshotPath()).size(), _window->grab().size());

        // One sweep's time, to know how long a paused scan must stay quiet.
        QElapsedTimer sweep_time;
        sweep_time.start();
        sweeps.clear();
        QVERIFY(sweeps.wait(WAIT_MS));
        const int sweep_ms = int(sweep_time.elapsed());

        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(data_scan->isPaused());
        QVERIFY(pause->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(ZData::DM::CommandQueue::instance()->isEmpty(), WAIT_MS);
        const int frames_when_paused = frameCount(bridge);
        sweeps.clear();
        QVERIFY(!sweeps.wait(3 * sweep_ms + 200));
        QCOMPARE(frameCount(bridge), frames_when_paused);

        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!data_scan->isPaused());
        QVERIFY(sweeps.wait(WAIT_MS));
        QVERIFY(frameCount(bridge) > frames_when_paused);

        // A link loss greys the button out; the WBQ preset stays.
        QSignalSpy closed(TcpLink::instance(), &TcpLink::signalClosed);
        TcpLink::instance()->close();
        QVERIFY(closed.count() == 1 || closed.wait(WAIT_MS));
        QVERIFY(!pause->isEnabled());
        QCOMPARE(ZCore::AppConfigurator::instance()->activeDeviceClass(), ZData::EDeviceClasses::VNA_WBQ);
    }

    // The bridge ends during a sweep with the user's calibration in use: its
    // connections close and new ones are refused. The link is lost within
    // a request, not after three reply time-outs: the title bar turns red,
    // the status bar says so and shows the calibration the next connection
    // restores, and the charts keep the last sweep.
    void bridgeGoneDuringASweepIsLostAtOnce()
    {
        const double INF = std::numeric_limits<double>::infinity();
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        QVERIFY(bridge.listen());
        QSignalSpy started(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        connectThroughConnector(bridge.address());
        QVERIFY(started.count() == 1 || started.wait(WAIT_MS));
        SWBQDataScan* data_scan = SWBQDataScan::instance();
        QTRY_VERIFY_WITH_TIMEOUT(SWBQCalibration::instance()->getCalibState() == SWBQCalibration::STATE_SUCCESS,
                                 WAIT_MS);
        // Open, short and load: the calibration is saved and used from now on.
        QVERIFY(measure(bridge, 1, 0.0, 0.0));
        QVERIFY(measure(bridge, 2, 0.0, INF));
        QVERIFY(measure(bridge, 4, 50.0, INF));
        QTRY_COMPARE_WITH_TIMEOUT(calibrationLetters(), QStringLiteral("SOL"), WAIT_MS);
        QSignalSpy sweeps(data_scan, &ZData::Abstract::ASDataScan::signalProcessedLastSlice);
        if (data_scan->isPaused())
            data_scan->setUserPaused(false);
        QVERIFY(sweeps.wait(WAIT_MS));
        QTRY_COMPARE_WITH_TIMEOUT(indicator<WBQProcessIndicator>()->statusLabel()->text(), QStringLiteral("Scanning"),
                                  WAIT_MS);
        QCOMPARE(connectButtonColour(), QColor(Qt::green));
        auto* view = qobject_cast<ZChart::WBQ::ZWBQChartView*>(_window->selectedChartView());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->getLiveSeries()->count() > 0, WAIT_MS);

        QObject watch;
        QElapsedTimer clock;
        qint64 lost_after_ms = -1;
        connect(TcpLink::instance(), &TcpLink::signalLost, &watch,
                [&clock, &lost_after_ms] { lost_after_ms = clock.elapsed(); });
        QSignalSpy lost(TcpLink::instance(), &TcpLink::signalLost);
        clock.start();
        bridge.server().setBehaviour(TestSupport::LoopbackHttpServer::Behaviour::Gone);
        QVERIFY(lost.count() == 1 || lost.wait(WAIT_MS));
        QVERIFY2(lost_after_ms < 2000, qPrintable(QStringLiteral("lost after %1 ms").arg(lost_after_ms)));
        QCOMPARE(lost.count(), 1);
        QVERIFY(!TcpLink::instance()->isOpen());
        QCOMPARE(connectButtonColour(), QColor(Qt::red));
        QVERIFY(!_window->ui()->b_toggle_scan_pause->isEnabled());
        QCOMPARE(indicator<WBQProcessIndicator>()->statusLabel()->text(), QStringLiteral("Lost connection"));
        QCOMPARE(calibrationLetters(), QStringLiteral("SOL"));
        QVERIFY(view->getLiveSeries()->count() > 0);
        QCOMPARE(ZCore::AppConfigurator::instance()->activeDeviceClass(), ZData::EDeviceClasses::VNA_WBQ);
    }

    // The instrument behind the bridge falls silent while the sweep idles,
    // paused by the user or held by CW mode: the bridge still takes
    // connections in and answers nothing. Only keep-alives go out by then,
    // and the link still ends as lost, as a sweep's unanswered scans end it:
    // the title bar turns red and the status bar says so.
    void silentBridgeWhileIdleIsLost_data()
    {
        QTest::addColumn<bool>("cw_mode");
        QTest::newRow("paused") << false;
        QTest::newRow("CW mode") << true;
    }
    void silentBridgeWhileIdleIsLost()
    {
        QFETCH(bool, cw_mode);
        using ZData::TLinkTiming;
        // Reply time-outs of 5 s and more beside the main window.
        TLinkTiming::divisor = 2;
        const auto restore = qScopeGuard([this] { TLinkTiming::divisor = _divisor; });
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        QVERIFY(bridge.listen());
        QSignalSpy started(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        connectThroughConnector(bridge.address());
        QVERIFY(started.count() == 1 || started.wait(WAIT_MS));
        SWBQDataScan* data_scan = SWBQDataScan::instance();
        QPushButton* pause = _window->ui()->b_toggle_scan_pause;
        QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled() && !data_scan->isPaused(), WAIT_MS);
        if (cw_mode) {
            QVERIFY(TestSupport::openByMenu(
                _window, TestSupport::familyPage<Controller::WBQ::PCWBQScan>(ZData::EDeviceClasses::VNA_WBQ)));
            QCheckBox* cw = _window->ui()->cb_wbq_scan_cw_mode_enabled;
            QTRY_VERIFY_WITH_TIMEOUT(cw->isEnabled(), WAIT_MS);
            QSignalSpy cw_sent(data_scan, &SWBQDataScan::signalCWModeEnabledSent);
            QTest::mouseClick(cw, Qt::LeftButton);
            QVERIFY(data_scan->isUseCWMode());
            QVERIFY(cw_sent.count() > 0 || cw_sent.wait(WAIT_MS));
        } else {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(data_scan->isUserPaused());
        }
        QTRY_VERIFY_WITH_TIMEOUT(ZData::DM::CommandQueue::instance()->isEmpty(), WAIT_MS);
        QVERIFY(data_scan->isPaused());
        QCOMPARE(connectButtonColour(), QColor(Qt::green));

        // Only keep-alives go out now: shortened from the next one on.
        const int interval_ms = TLinkTiming::scaled(ZData::MConnection::KEEP_ALIVE_INTERVAL_MS);
        TLinkTiming::divisor = 10;
        const int before = frameCount(bridge, TestSupport::FakeCommands::D_KEEP_ALIVE);
        QTRY_VERIFY_WITH_TIMEOUT(frameCount(bridge, TestSupport::FakeCommands::D_KEEP_ALIVE) >= before + 2, WAIT_MS);

        // Up to one keep-alive interval (still the longer one) until the
        // next goes out, then two response time-outs of the link's own.
        const int silent_end_ms = interval_ms
                                  + 2 * (TLinkTiming::scaled(TcpLink::LINK_TIMEOUT_MS)
                                         + TLinkTiming::scaled(TLinkTiming::HTTP_RESPONSE_GRACE_MS))
                                  + TLinkTiming::scaled(TLinkTiming::HTTP_RETRY_PAUSE_MS);
        QElapsedTimer clock;
        clock.start();
        bridge.server().setBehaviour(TestSupport::LoopbackHttpServer::Behaviour::Stall);
        const QLabel* status = indicator<WBQProcessIndicator>()->statusLabel();
        const QString lost = QStringLiteral("Lost connection");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), lost, 2 * silent_end_ms);
        QVERIFY2(clock.elapsed() <= 2 * silent_end_ms, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!TcpLink::instance()->isOpen());
        QCOMPARE(connectButtonColour(), QColor(Qt::red));
        QVERIFY(!pause->isEnabled());
        QVERIFY(!_window->ui()->cb_wbq_scan_cw_mode_enabled->isChecked());
    }

    // The title bar's button says "connected" only once the instrument is
    // ready: while its start-up still reads the factory calibration it
    // stays "connecting", through the link's opening and the handshake's
    // end, and a palette change repaints it as it stands.
    void connectButtonGreenOnceTheInstrumentIsReady()
    {
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        QVERIFY(bridge.listen());
        bridge.delayAnswer(quint16(ZData::EDeviceCommands::F_READ_CALIB_RANGE), 0, false);
        QObject watch;
        QList<QColor> seen; // at the link's opening and at the handshake's end
        const auto look = [this, &seen] { seen << connectButtonColour(); };
        connect(TcpLink::instance(), &TcpLink::signalOpened, &watch, look, Qt::QueuedConnection);
        connect(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished, &watch, look,
                Qt::QueuedConnection);
        const auto close = qScopeGuard([] { TcpLink::instance()->close(); });
        connectThroughConnector(bridge.address());
        QTRY_COMPARE_WITH_TIMEOUT(bridge.delayedAnswers(), 1, WAIT_MS);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, WAIT_MS);
        QCOMPARE(seen, (QList<QColor>{QColor(Qt::yellow), QColor(Qt::yellow)}));
        QVERIFY(TcpLink::instance()->isOpen());
        QVERIFY(!ZData::MDevice::instance()->isDeviceReady());
        QCOMPARE(connectButtonColour(), QColor(Qt::yellow));
        // The button's own colour dropped, as a theme's re-polish may, then
        // a palette that differs from the one in use (Qt announces no equal
        // one): the colour comes back only as the window works it out again
        // from the readiness.
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
        _window->ui()->b_connect_device->setPalette(QPalette());
        const QColor inherited = connectButtonColour();
        QVERIFY(inherited != QColor(Qt::yellow));
        QPalette other = before;
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
            const QColor colour = before.color(role);
            other.setColor(role, QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()));
        }
        QVERIFY(other != before);
        QApplication::setPalette(other);
        // Its own colour again, then the one the readiness gives.
        QTRY_VERIFY_WITH_TIMEOUT(connectButtonColour() != inherited
                                     && connectButtonColour() != other.color(QPalette::Button),
                                 WAIT_MS);
        QCOMPARE(connectButtonColour(), QColor(Qt::yellow));

        QCOMPARE(bridge.releaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(ZData::MDevice::instance()->isDeviceReady(), WAIT_MS);
        QCOMPARE(connectButtonColour(), QColor(Qt::green));
    }

    // Nothing listens at the address: the open fails, and the title bar's
    // button does not stay "connecting".
    void failedConnectLeavesTheButtonRed()
    {
        TestSupport::LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setBehaviour(TestSupport::LoopbackHttpServer::Behaviour::Refuse);
        QSignalSpy opening(TcpLink::instance(), &TcpLink::signalOpening);
        QSignalSpy lost(TcpLink::instance(), &TcpLink::signalLost);
        connectThroughConnector(server.address());
        QVERIFY(lost.count() == 1 || lost.wait(WAIT_MS));
        QCOMPARE(opening.count(), 1);
        QVERIFY(!TcpLink::instance()->isOpen());
        QCOMPARE(connectButtonColour(), QColor(Qt::red));
    }

    // A profile may name an arrangement or a view this class does not have
    // (edited by hand, or from another version): the preset's default
    // arrangement and the first view stand in, and the grid keeps its views.
    // (The WBQ class offers many arrangements, the default class one.)
    void storedChartNumbersOutOfRange_data()
    {
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<int>("selected_view");
        QTest::newRow("past the end") << 1000 << 4;
        QTest::newRow("negative") << -1 << -1;
    }
    void storedChartNumbersOutOfRange()
    {
        QFETCH(int, arrangement);
        QFETCH(int, selected_view);
        if (ZCore::AppConfigurator::instance()->activeDeviceClass() != ZData::EDeviceClasses::VNA_WBQ)
            ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
        QVERIFY(preset);
        QVERIFY(preset->arrangements().size() > 1);
        const int default_arrangement = preset->defaultArrangementIndex();
        const int other_arrangement = default_arrangement == 0 ? 1 : 0;

        // A valid profile first: another arrangement, the last view selected
        // (half a second after the restore; earlier restores come first).
        restoreCharts(other_arrangement, 3);
        QCOMPARE(_window->chartArrangement(), other_arrangement);
        QTRY_COMPARE_WITH_TIMEOUT(_window->selectedChartView(), _window->chartViews().at(3), WAIT_MS);

        restoreCharts(arrangement, selected_view);
        QCOMPARE(_window->chartArrangement(), default_arrangement);
        QTRY_COMPARE_WITH_TIMEOUT(_window->selectedChartView(), _window->chartViews().at(0), WAIT_MS);
        for (int i = 0; i < _window->chartViews().size(); ++i) {
            ZChart::Abstract::AChartView* view = _window->chartViews().at(i);
            QCOMPARE(view->isSwitched(), preset->arrangements().at(default_arrangement).isShown(i));
        }
    }

    // A data scan asks for an arrangement through the UI notifications:
    // subtopic 0 with an arrangement payload is applied; another subtopic,
    // or another payload under the key, leaves the grid as it is.
    void arrangementNotification_data()
    {
        QTest::addColumn<quint64>("subtopic");
        QTest::addColumn<bool>("arrangement_payload");
        QTest::addColumn<bool>("applied");
        QTest::newRow("arrangement") << quint64(0) << true << true;
        QTest::newRow("other subtopic") << quint64(1) << true << false;
        QTest::newRow("other payload") << quint64(0) << false << false;
    }
    void arrangementNotification()
    {
        QFETCH(quint64, subtopic);
        QFETCH(bool, arrangement_payload);
        QFETCH(bool, applied);
        if (ZCore::AppConfigurator::instance()->activeDeviceClass() != ZData::EDeviceClasses::VNA_WBQ)
            ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
        QVERIFY(preset && preset->arrangements().size() > 2);
        _window->applyChartArrangement(1);
        QSignalSpy arranged(_window, &MainWindow::signalChangedArrangementConfig);

        std::unique_ptr<ZCore::TSome::Base> payload;
        if (arrangement_payload)
            payload.reset(new ZCore::TSome::Derived<UI::Ntf::UIUpdateChartArrange>(UI::Ntf::UIUpdateChartArrange{2}));
        else
            payload.reset(new ZCore::TSome::Derived<int>(2));
        ZCore::MNotify::instance()->notify(
            ZCore::NM::ZNotification(ZCore::NM::ZNotification::ECategory::UI, subtopic), payload);
        QCOMPARE(_window->chartArrangement(), applied ? 2 : 1);
        QCOMPARE(arranged.size(), applied ? 1 : 0);
    }

    // File names carry the time to the second; two shots within one second
    // are two files.
    void screenshotsInOneSecondAreKeptBoth()
    {
        QString first;
        QString second;
        // Taken again when the clock turned a second between the two.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qint64 before = QDateTime::currentSecsSinceEpoch();
            _window->slotDoScreenshot();
            first = _window->lastScreenshotPath();
            _window->slotDoScreenshot();
            second = _window->lastScreenshotPath();
            if (QDateTime::currentSecsSinceEpoch() == before)
                break;
        }
        QVERIFY(!first.isEmpty());
        QVERIFY2(first != second, qPrintable(first));
        QVERIFY(QFileInfo(first).size() > 0);
        QVERIFY(QFileInfo(second).size() > 0);
        QCOMPARE(QFileInfo(first).absolutePath(), _window->deviceScreenshotDir());
        QCOMPARE(QImage(first).size(), _window->grab().size());
    }

    void restoredWindowLiesInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("stored"); // null: no geometry stored (first start)
        QTest::addColumn<bool>("maximised");
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("first start") << QRect() << true;
        QTest::newRow("outside every screen")
            << QRect(available.topLeft() + QPoint(50000, 50000), QSize(300, 200)) << false;
        QTest::newRow("above and left of the screen")
            << QRect(available.topLeft() - QPoint(900, 700), QSize(300, 200)) << false;
        QTest::newRow("larger than the screen") << QRect(available.topLeft(), available.size() * 2) << true;
    }
    // The form (1438x803) is larger than the test screen (800x600). Whatever
    // the profile holds, the restored window lies inside the screen's
    // available geometry, frame included: maximised when its size does not
    // fit, moved in when it does.
    void restoredWindowLiesInsideTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, maximised);
        QString hex;
        if (!stored.isNull()) {
            QWidget probe;
            probe.setGeometry(stored);
            hex = QString::fromLatin1(probe.saveGeometry().toHex());
        }
        _window->showNormal();
        _window->resize(1438, 803);
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(group(ZCore::ESettingsGroups::Window));
        settings->beginGroup(group(ZCore::ESettingsGroups::Main));
        settings->setValue(QStringLiteral("geometry"), hex);
        settings->endGroup();
        settings->endGroup();
        ZCore::MSettings::instance()->requestImmediateRestore();

        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const auto shown = [this] {
            const QRect frame = _window->frameGeometry();
            return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(available.contains(_window->frameGeometry()), qPrintable(shown()), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(_window->isMaximized(), maximised);
        QVERIFY(_window->minimumWidth() <= available.width());
        QVERIFY(_window->minimumHeight() <= available.height());
    }

    // A saved screenshot names its file in the status bar for a few
    // seconds; the file keeps its time-stamp name with a lower-case suffix.
    void savedScreenshotPathShowsInTheStatusBar()
    {
        QStatusBar* bar = _window->ui()->sb_main;
        bar->clearMessage();
        QElapsedTimer shown;
        shown.start();
        _window->slotDoScreenshot();
        const QString path = _window->lastScreenshotPath();
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY2(QFileInfo(path).fileName().endsWith(QLatin1String(".png")), qPrintable(path));
        QCOMPARE(bar->currentMessage(), QStringLiteral("Screenshot saved: ") + QDir::toNativeSeparators(path));
        QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().isEmpty(), WAIT_MS);
        QVERIFY2(shown.elapsed() >= 3000, qPrintable(QString::number(shown.elapsed())));
    }

    // A screenshot that cannot be written opens the non-modal warning box
    // with its path and claims nothing in the status bar.
    void failedScreenshotOpensTheWarningBox()
    {
        const QString dir = _window->deviceScreenshotDir();
        QVERIFY(QDir(dir).removeRecursively());
        QFile blocker(dir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStatusBar* bar = _window->ui()->sb_main;
        bar->clearMessage();
        const QString before = _window->lastScreenshotPath();
        TestSupport::DialogSpy dialogs;

        _window->slotDoScreenshot();
        QVERIFY(QFile::remove(dir));
        QVERIFY(QDir().mkpath(dir));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QVERIFY(!dialogs.last().modal);
        QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("failed to save a screenshot at path: ") + dir),
                 qPrintable(dialogs.last().text));
        QVERIFY(bar->currentMessage().isEmpty());
        QCOMPARE(_window->lastScreenshotPath(), before);
    }
};

TESSALY_TEST_CLASS(TestMainWindow)
#include "tst_MainWindow.moc"
