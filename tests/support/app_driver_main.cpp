// The application itself, driven from inside for scripts that run it on a
// real display: once its window is up it opens the device connector, enters
// the bridge address given in TESSALY_DRIVER_BRIDGE ("host:port"), clicks
// Connect, waits for TESSALY_DRIVER_SWEEPS finished sweeps of a network or
// spectrum analyzer (3 when unset; 0 for an instrument that does not sweep:
// then only until its device class is loaded),
// prints the chart views on show ("views <tag>; <tag>; ...") and the page
// shown ("page <name>"), takes a screenshot with the window's own action, prints
// "screenshot <path> <width>x<height>", and closes the window as a user
// would. Where the window lies, frame included, on its screen is printed
// once started, before it connects, and again at the screenshot ("frame
// <started|finished> <x> <y> <width>x<height> screen <width>x<height>"). Ends with 2 when no sweep comes within TESSALY_DRIVER_TIMEOUT_S
// seconds (60 when unset). TESSALY_DRIVER_THEME=1 switches to the dark
// theme through the settings page just before the screenshot, and
// TESSALY_DRIVER_LANG=<n> picks the n-th language of its list;
// TESSALY_DRIVER_ARRANGE=<n> places the views by the n-th arrangement;
// TESSALY_DRIVER_PAGE names the page widget to show in it (such as
// "p_khm_scan"). TESSALY_DRIVER_CLICKS names buttons (separated by blanks)
// clicked in turn once the sweeps are done, each as soon as it is enabled
// (such as a calibration page's standards, whose buttons stay disabled
// while one is measured); the run goes on once the last one is enabled
// again. Before the screenshot it also prints the status bar's texts
// ("status <text> | <text> ..."). TESSALY_DRIVER_EARLY=1 connects at the
// first turn of the loop at which the window's connect button takes a
// click, however early in the start that is, instead of waiting for the
// default class, and prints "connect taken before the default class was
// loaded" when the start had not finished by then. TESSALY_DRIVER_CLOSE_EARLY=1
// instead closes the window at the first turn of the loop at which it shows,
// as its frame's close button would, prints "closed before the default class
// was loaded" when the start had not finished by then, and ends with 2 when
// the application still runs 30 s later. TESSALY_DRIVER_BOXES=1 answers
// every message box at once as Escape would, and prints each as
// "box <title> | <text>" (the text on one line). TESSALY_DRIVER_UPDATE_HOST
// ("host:port") points the application at an update server of the
// caller's (with --force_http, plain http). TESSALY_DRIVER_CHOOSE
// names a combo box: instead of waiting for sweeps, the driver waits until
// the instrument is ready and the combo box takes input, 500 ms more (so
// that a slice is out when the instrument answers slowly), then selects the
// item after its current one, prints "chosen <name> <index> <text> waiting"
// when the change waits (the box turns disabled) or "... at-once" when it
// does not, and closes the window 150 ms later, as a user would (with
// TESSALY_DRIVER_CHOOSE_END=sigterm it sends itself SIGTERM instead).

#include "app/AppInitializer.h"
#include "charts/abstract/AChartView.h"
#include "core/common/TServerHost.h"
#include "core/common/modules/Dialogs.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/khm/SKHMDataScan.h"
#include "ui/forms/DeviceConnector.h"
#include "ui/forms/MainWindow.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int POLL_MS = 20;

template <typename T>
T* control(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

void fail(const char* reason)
{
    std::fprintf(stderr, "app_driver: %s\n", reason);
    QCoreApplication::exit(2);
}

void takeScreenshotAndClose(MainWindow* window);

// A sweep of a network analyzer ends when its last point is processed: the
// last-slice signal comes after every slice once the first sweep has
// reached its end, so the parsed slice's place tells instead.
class SweepEnd {
public:
    void parsed(const ZData::Abstract::ARangeSliced* range, quint32 start, quint16 length)
    {
        _last_point_parsed = range && start + length >= range->getPoints();
    }
    // True once for the slice that ends the sweep.
    bool processed() { return std::exchange(_last_point_parsed, false); }

private:
    bool _last_point_parsed = false;
};

void finish(MainWindow* window)
{
    bool ok = false;
    const int language = qEnvironmentVariableIntValue("TESSALY_DRIVER_LANG", &ok);
    if (ok)
        window->ui()->comb_sh_settings_lang->setCurrentIndex(language);
    const int theme = qEnvironmentVariableIntValue("TESSALY_DRIVER_THEME", &ok);
    if (ok)
        window->ui()->comb_sh_settings_theme->setCurrentIndex(theme);
    const QString page_name = qEnvironmentVariable("TESSALY_DRIVER_PAGE");
    if (!page_name.isEmpty()) {
        QWidget* page = control<QWidget>(window, qPrintable(page_name));
        const int index = page ? window->ui()->nav_bar_menu->indexOf(page) : -1;
        if (index < 0)
            return fail("TESSALY_DRIVER_PAGE names no page of the window");
        window->openNavPage(index);
    }
    QStringList shown;
    for (const ZChart::Abstract::AChartView* view : window->chartViews()) {
        if (view->isVisible())
            shown << view->tag();
    }
    std::printf("views %s\n", qPrintable(shown.join(QStringLiteral("; "))));
    const QWidget* current = window->ui()->nav_bar_menu->currentWidget();
    std::printf("page %s\n", current ? qPrintable(current->objectName()) : "");
    // What the status bar tells of the instrument: its labels and read-only
    // text fields, in the order they were made.
    QStringList status;
    for (const QWidget* widget : window->statusBar()->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text().trimmed();
        else if (const auto* field = qobject_cast<const QTextEdit*>(widget))
            text = field->toPlainText().trimmed();
        if (!text.isEmpty())
            status << text;
    }
    std::printf("status %s\n", qPrintable(status.join(QStringLiteral(" | "))));
    // The screenshot shows the window as a person sees it: once the new
    // theme and page are laid out, one event-loop turn later.
    QTimer::singleShot(0, window, [window] { takeScreenshotAndClose(window); });
}

void printFrame(const QWidget* window, const char* when)
{
    const QRect frame = window->frameGeometry();
    const QSize screen = window->screen() ? window->screen()->geometry().size() : QSize();
    std::printf("frame %s %d %d %dx%d screen %dx%d\n", when, frame.x(), frame.y(), frame.width(), frame.height(),
                screen.width(), screen.height());
    std::fflush(stdout);
}

// Runs then once the button is enabled, looking again every POLL_MS.
void whenEnabled(MainWindow* window, QAbstractButton* button, const std::function<void()>& then)
{
    if (button->isEnabled())
        return then();
    QTimer::singleShot(POLL_MS, window, [window, button, then] { whenEnabled(window, button, then); });
}

// Clicks the named buttons in turn, each once it is enabled, and finishes
// once the last one is enabled again.
void clickInTurn(MainWindow* window, QStringList names)
{
    if (names.isEmpty())
        return finish(window);
    auto* button = control<QAbstractButton>(window, qPrintable(names.takeFirst()));
    if (!button)
        return fail("TESSALY_DRIVER_CLICKS names no button of the window");
    whenEnabled(window, button, [window, button, names] {
        button->click();
        if (!names.isEmpty())
            return clickInTurn(window, names);
        // Give the click's own work its turn before it is looked at.
        QTimer::singleShot(POLL_MS, window, [window, button] {
            whenEnabled(window, button, [window] { finish(window); });
        });
    });
}

void clickThenFinish(MainWindow* window)
{
    clickInTurn(window, qEnvironmentVariable("TESSALY_DRIVER_CLICKS").split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void takeScreenshotAndClose(MainWindow* window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->slotDoScreenshot();
    const QSize size = window->grab().size();
    std::printf("screenshot %s %dx%d\n", qPrintable(window->lastScreenshotPath()), size.width(), size.height());
    printFrame(window, "finished");
    std::fflush(stdout);
    window->close();
}

// Selects the next item of the combo box once it takes input, then closes
// the window shortly after (see TESSALY_DRIVER_CHOOSE).
void chooseThenClose(MainWindow* window, const QString& name)
{
    auto* combo = control<QComboBox>(window, qPrintable(name));
    if (!combo)
        return fail("TESSALY_DRIVER_CHOOSE names no combo box of the window");
    if (!combo->isEnabled() || !ZData::MDevice::instance()->isDeviceReady() || combo->count() < 2) {
        QTimer::singleShot(POLL_MS, window, [window, name] { chooseThenClose(window, name); });
        return;
    }
    QTimer::singleShot(500, window, [window, combo, name] {
        const int index = (combo->currentIndex() + 1) % combo->count();
        combo->setCurrentIndex(index);
        std::printf("chosen %s %d %s %s\n", qPrintable(name), index, qPrintable(combo->itemText(index)),
                    combo->isEnabled() ? "at-once" : "waiting");
        std::fflush(stdout);
        const bool terminate = qEnvironmentVariable("TESSALY_DRIVER_CHOOSE_END") == QLatin1String("sigterm");
        QTimer::singleShot(150, window, [window, terminate] {
            if (terminate)
                ::kill(::getpid(), SIGTERM);
            else
                window->close();
        });
    });
}

void connectToBridge(MainWindow* window)
{
    const QString bridge = qEnvironmentVariable("TESSALY_DRIVER_BRIDGE");
    const int colon = bridge.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return fail("TESSALY_DRIVER_BRIDGE is not host:port");
    window->ui()->b_connect_device->click();
    DeviceConnector* connector = window->deviceConnector();
    auto* tabs = control<QTabWidget>(connector, "transport_tabs");
    auto* address = control<QLineEdit>(connector, "edit_ip_address");
    auto* port = control<QLineEdit>(connector, "edit_port");
    auto* connect_button = control<QPushButton>(connector, "btn_connect");
    if (!tabs || !address || !port || !connect_button)
        return fail("the device connector has not the expected controls");
    tabs->setCurrentIndex(1);
    address->setText(bridge.left(colon));
    port->setText(bridge.mid(colon + 1));
    connect_button->click();

    const QString choose = qEnvironmentVariable("TESSALY_DRIVER_CHOOSE");
    if (!choose.isEmpty()) {
        bool timeout_ok = false;
        const int timeout_s = qEnvironmentVariableIntValue("TESSALY_DRIVER_TIMEOUT_S", &timeout_ok);
        QTimer::singleShot((timeout_ok && timeout_s > 0 ? timeout_s : 60) * 1000, window, [window] {
            if (window->isVisible())
                fail("the combo box did not take input in time");
        });
        return chooseThenClose(window, choose);
    }

    bool ok = false;
    // The views are placed once the instrument's class is loaded, so that
    // each of them sweeps before the screenshot.
    const int arrangement = qEnvironmentVariableIntValue("TESSALY_DRIVER_ARRANGE", &ok);
    if (ok) {
        QObject::connect(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished, window,
                         [window, arrangement] { window->applyChartArrangement(arrangement); });
    }
    const int wanted = qEnvironmentVariableIntValue("TESSALY_DRIVER_SWEEPS", &ok);
    const auto sweeps = std::make_shared<int>(0);
    const int target = ok && wanted >= 0 ? wanted : 3;
    if (target == 0) {
        // Nothing to sweep: done once the start-up has loaded the device's class.
        QObject::connect(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished, window, [window] {
            if (ZCore::AppConfigurator::instance()->activeDeviceClass() != ZData::EDeviceClasses::DEFAULT)
                QTimer::singleShot(0, window, [window] { finish(window); });
        });
    }
    // A network analyzer's sweep counts when its last point is processed.
    using ZData::WBQ::SWBQDataScan;
    SWBQDataScan* wbq_scan = SWBQDataScan::instance();
    const auto wbq_sweep = std::make_shared<SweepEnd>();
    QObject::connect(wbq_scan, &SWBQDataScan::signalParsedScanChannelData, window,
                     [wbq_scan, wbq_sweep](ZData::WBQ::EWBQScanChannels, quint32 start, quint16 length) {
                         wbq_sweep->parsed(wbq_scan->getRangeSliced(), start, length);
                     });
    QObject::connect(wbq_scan, &SWBQDataScan::signalProcessedScanChannelData, window,
                     [window, sweeps, target, wbq_sweep] {
                         if (wbq_sweep->processed() && ++*sweeps == target)
                             QTimer::singleShot(0, window, [window] { clickThenFinish(window); });
                     });
    using ZData::JNX::SJNXDataScan;
    SJNXDataScan* jnx_scan = SJNXDataScan::instance();
    const auto jnx_sweep = std::make_shared<SweepEnd>();
    QObject::connect(jnx_scan, &SJNXDataScan::signalParsedScanChannelData, window,
                     [jnx_scan, jnx_sweep](quint32 start, quint16 length) {
                         jnx_sweep->parsed(jnx_scan->getScanRange(), start, length);
                     });
    QObject::connect(jnx_scan, &SJNXDataScan::signalProcessedScanChannelData, window,
                     [window, sweeps, target, jnx_sweep] {
                         if (jnx_sweep->processed() && ++*sweeps == target)
                             QTimer::singleShot(0, window, [window] { clickThenFinish(window); });
                     });
    // A spectrum analyzer's sweep counts when its first range's pass ends.
    using ZData::KHM::SKHMDataScan;
    QObject::connect(SKHMDataScan::instance(), &SKHMDataScan::signalProcessedLastRangeSlice, window,
                     [window, sweeps, target](ZData::KHM::EKHMRangeNo range_no) {
                         if (range_no != ZData::KHM::EKHMRangeNo::FIRST)
                             return;
                         if (++*sweeps == target)
                             QTimer::singleShot(0, window, [window] { clickThenFinish(window); });
                     });
    const int timeout_s = qEnvironmentVariableIntValue("TESSALY_DRIVER_TIMEOUT_S", &ok);
    QTimer::singleShot((ok && timeout_s > 0 ? timeout_s : 60) * 1000, window, [window, sweeps, target] {
        // Still open: the sweeps, or the clicks' work after them, did not end.
        if (*sweeps < target || window->isVisible())
            fail("the instrument did not sweep in time");
    });
}

// Runs on every event-loop turn until the window and the default preset are
// there (a turn may come while the application still starts up).
void whenStarted()
{
    MainWindow* window = ZApp::AppInitializer::instance()->mainWindow();
    // Asked by class first: the preset of no class is a soft assertion.
    const ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
    const bool class_loaded
        = configurator->activeDeviceClass() != ZData::EDeviceClasses(-1) && configurator->activePreset() != nullptr;
    if (qEnvironmentVariableIntValue("TESSALY_DRIVER_CLOSE_EARLY") == 1) {
        if (!window || !window->isVisible()) {
            QTimer::singleShot(0, whenStarted);
            return;
        }
        if (!class_loaded)
            std::printf("closed before the default class was loaded\n");
        std::fflush(stdout);
        window->close();
        QTimer::singleShot(30000, [] { fail("the application runs on with its window closed"); });
        return;
    }
    if (qEnvironmentVariableIntValue("TESSALY_DRIVER_EARLY") == 1) {
        // As a user clicking again and again from the moment the window shows.
        if (!window || !window->isVisible() || !window->ui()->b_connect_device->isEnabled()) {
            QTimer::singleShot(0, whenStarted);
            return;
        }
        if (!class_loaded)
            std::printf("connect taken before the default class was loaded\n");
        return connectToBridge(window);
    }
    if (!window || !class_loaded) {
        QTimer::singleShot(POLL_MS, whenStarted);
        return;
    }
    printFrame(window, "started");
    connectToBridge(window);
}

void armDriver()
{
    // The update server for a run by hand ("host:port").
    const QString update_host = qEnvironmentVariable("TESSALY_DRIVER_UPDATE_HOST");
    if (!update_host.isEmpty())
        ZCore::TServerHost::setHost(update_host);
    if (qEnvironmentVariableIntValue("TESSALY_DRIVER_BOXES") == 1) {
        ZCore::UtilityModules::Dialogs::setTestHook([](const ZCore::UtilityModules::Dialogs::BoxRequest& box) {
            QString text = box.text;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            std::printf("box %s | %s\n", qPrintable(box.title), qPrintable(text));
            std::fflush(stdout);
            return QMessageBox::NoButton;
        });
    }
    QTimer::singleShot(0, whenStarted);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(armDriver)

int main(int argc, char** argv)
{
    ZApp::AppInitializer* initializer = ZApp::AppInitializer::instance();
    initializer->setSplashEnabled(true);
    return initializer->run(argc, argv);
}
