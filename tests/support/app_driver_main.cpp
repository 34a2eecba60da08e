// The application itself, driven from inside for scripts that run it on a
// real display: once its window is up it opens the device connector, enters
// the bridge address given in TESSALY_DRIVER_BRIDGE ("host:port"), clicks
// Connect, waits for TESSALY_DRIVER_SWEEPS finished sweeps of a network or
// spectrum analyzer (3 when unset; 0 for an instrument that does not sweep:
// then only until its device class is loaded),
// prints the chart views on show ("views <tag>; <tag>; ...") and the page
// shown ("page <name>"), takes a screenshot with the window's own action, prints
// "screenshot <path> <width>x<height>" and closes the window as a user
// would. Ends with 2 when no sweep comes within TESSALY_DRIVER_TIMEOUT_S
// seconds (60 when unset). TESSALY_DRIVER_THEME=1 switches to the dark
// theme through the settings page just before the screenshot;
// TESSALY_DRIVER_PAGE names the page widget to show in it (such as
// "p_khm_scan").

#include "app/AppInitializer.h"
#include "charts/abstract/AChartView.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "ui/forms/DeviceConnector.h"
#include "ui/forms/MainWindow.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <memory>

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

void finish(MainWindow* window)
{
    bool ok = false;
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
    // The screenshot shows the window as a person sees it: once the new
    // theme and page are laid out, one event-loop turn later.
    QTimer::singleShot(0, window, [window] { takeScreenshotAndClose(window); });
}

void takeScreenshotAndClose(MainWindow* window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->slotDoScreenshot();
    const QSize size = window->grab().size();
    std::printf("screenshot %s %dx%d\n", qPrintable(window->lastScreenshotPath()), size.width(), size.height());
    std::fflush(stdout);
    window->close();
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

    bool ok = false;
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
    // A sweep counts when its last point is processed: the last-slice signal
    // comes after every slice once the first sweep has reached its end.
    using ZData::WBQ::SWBQDataScan;
    SWBQDataScan* data_scan = SWBQDataScan::instance();
    const auto last_point_parsed = std::make_shared<bool>(false);
    QObject::connect(data_scan, &SWBQDataScan::signalParsedScanChannelData, window,
                     [data_scan, last_point_parsed](ZData::WBQ::EWBQScanChannels, quint32 start, quint16 length) {
                         const ZData::WBQ::DS::WBQRangeSliced* range = data_scan->getRangeSliced();
                         *last_point_parsed = range && start + length >= range->getPoints();
                     });
    QObject::connect(data_scan, &SWBQDataScan::signalProcessedScanChannelData, window,
                     [window, sweeps, target, last_point_parsed] {
                         if (!*last_point_parsed)
                             return;
                         *last_point_parsed = false;
                         if (++*sweeps == target)
                             QTimer::singleShot(0, window, [window] { finish(window); });
                     });
    // A spectrum analyzer's sweep counts when its first range's pass ends.
    using ZData::KHM::SKHMDataScan;
    QObject::connect(SKHMDataScan::instance(), &SKHMDataScan::signalProcessedLastRangeSlice, window,
                     [window, sweeps, target](ZData::KHM::EKHMRangeNo range_no) {
                         if (range_no != ZData::KHM::EKHMRangeNo::FIRST)
                             return;
                         if (++*sweeps == target)
                             QTimer::singleShot(0, window, [window] { finish(window); });
                     });
    const int timeout_s = qEnvironmentVariableIntValue("TESSALY_DRIVER_TIMEOUT_S", &ok);
    QTimer::singleShot((ok && timeout_s > 0 ? timeout_s : 60) * 1000, window, [window, sweeps, target] {
        if (*sweeps < target || (target == 0 && window->isVisible()))
            fail("the instrument did not sweep in time");
    });
}

// Runs on every event-loop turn until the window and the default preset are
// there (a turn may come while the application still starts up).
void whenStarted()
{
    MainWindow* window = ZApp::AppInitializer::instance()->mainWindow();
    if (!window || ZCore::AppConfigurator::instance()->activePreset() == nullptr) {
        QTimer::singleShot(POLL_MS, whenStarted);
        return;
    }
    connectToBridge(window);
}

void armDriver()
{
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
