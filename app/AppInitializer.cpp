#include "app/AppInitializer.h"

#include "app/LaunchOptionsParser.h"
#include "app/SingleInstanceGuard.h"
#include "app/StartupSplash.h"
#include "app/TLaunchOptions.h"
#include "app/TerminationWatcher.h"
#include "app/updater/AppUpdater.h"
#include "core/common/AppVersions.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/UI.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/Logger.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MNotify.h"
#include "core/managers/MServer.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/abstract/ASDataScan.h"
#include "ui/configurator/ChartsRepo.h"
#include "ui/controllers/abstract/APgController.h"
#include "ui/controllers/shared/PCShSettings.h"
#include "ui/configurator/PFCharts.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/forms/MainWindow.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QLocalServer>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>

namespace ZApp {

namespace {

// A failed component is logged and start-up goes on without it.
void logInitFailure(const QString& component_tag)
{
    qCritical().noquote() << ZCore::UtilityModules::Generics::tag()
                          << ">> " + qtTrId("ql_err_failed_manager_init").arg(component_tag);
}

} // namespace

AppInitializer::AppInitializer() = default;

AppInitializer::~AppInitializer() = default;

QString AppInitializer::tag() const
{
    return QStringLiteral("AppInitializer");
}

int AppInitializer::run(int& argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);
    auto app = std::make_unique<QApplication>(argc, argv);
    _app = app.get();
    parseLaunchOptions();

    QFont message_font = QApplication::font();
    message_font.setPointSize(10);
    QApplication::setFont(message_font, "QMessageBox");

    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationVersion(ZCore::AppVersions::appVersion().toString());
    QApplication::setOrganizationName(QStringLiteral("Dornick"));

    // First, so that a box shown from here on (the logger's, the instance
    // guard's) ends with a termination request.
    initTerminationWatcher();
    initLogger();
    logLaunchOptions();
    initInstanceNames();
    initDirs();
    initSingleInstance();
    initLocalServer();
    if (_instance_guard->lockUnusable()) {
        // Told before any translation is loaded, like the logger's own failures.
        const QString folder = QFileInfo(_instance_guard->lockFilePath()).absolutePath();
        const QString text = tag() + QStringLiteral(" >> ")
                             + QStringLiteral("the application cannot check that it runs only once, because its lock "
                                              "file cannot be used in the folder: %1 (%2).\nPlease, check that this "
                                              "folder can be written and try again.")
                                   .arg(folder, _instance_guard->lockProblem());
        qWarning().noquote() << text;
        ZCore::UtilityModules::Dialogs::criticalWithTitle(text, QStringLiteral("Critical error"));
        cleanup();
        _app = nullptr;
        app.reset();
        return 1;
    }
    if (!_launch_options->ignore_single_instance && !_instance_guard->isPrimaryInstance()) {
        qWarning().noquote() << tag() << ">> closing this secondary instance..";
        cleanup();
        _app = nullptr;
        app.reset();
        return 1;
    }

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ZCore::UtilityModules::UI::loadStyleSheet(QStringLiteral(":/styles/default.qss"));
    initSplashScreen();
    initManagers();
    initUIConfig();

    showLoadingMessage(QStringLiteral("application's default language"), true);
    ZCore::MLocalization::instance()->loadDefaultLanguage();
    Controller::Shared::PCShSettings::applyStoredTheme(ZData::EDeviceClasses::DEFAULT);
    initMainWindow();
    // The splash's messages let events through: until the default class is
    // loaded the window takes no input, so that nothing the user does (a
    // connect, say) finds the start half done.
    if (_main_window)
        _main_window->setEnabled(false);
    initControllers();

    showSplashMessage(QStringLiteral("Setting default application preset..."), true);
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    if (_main_window)
        _main_window->setEnabled(true);

    Updater::AppUpdater* updater = Updater::AppUpdater::instance();
    updater->setLaunchOptions(_launch_options.get());
    updater->setDialogParent(_main_window);
    if (!updater->init())
        logInitFailure(updater->tag());

    // The profile is restored once more on the first turn of the loop, after
    // the splash has gone.
    QTimer::singleShot(0, [] { ZCore::MSettings::instance()->requestImmediateRestore(); });
    // The one place the profile is written at exit: the loop has ended, the
    // pages and services still stand. A setting still waiting for the slice
    // out takes effect first, so that it is written too.
    connect(
        _app, &QCoreApplication::aboutToQuit, _app,
        [] {
            // Asked by class first: the preset of no class is a soft assertion.
            const ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
            const ZCore::AppConfigPreset* preset = configurator->activeDeviceClass() != ZData::EDeviceClasses(-1)
                                                       ? configurator->activePreset()
                                                       : nullptr;
            if (ZData::Abstract::ASDataScan* data_scan = preset ? preset->dataScan() : nullptr)
                data_scan->endIterationAtExit();
            ZCore::MSettings::instance()->shutDown();
        },
        Qt::DirectConnection);

    const int exit_code = exec();
    cleanup();
    _app = nullptr;
    app.reset();
    return exit_code;
}

int AppInitializer::exec()
{
    if (_splash_enabled && Z_ASSERT_PTR(_splash_screen))
        _splash_screen->close();
    if (_main_window)
        _main_window->removeEventFilter(this);
    // A request that came while a start-up box ran its own loop, or a close
    // of the window while the start went on, found no loop of the
    // application's to end (Qt's quit on the last window closed needs one).
    const bool closed = _closed_at_start && _main_window && !_main_window->isVisible();
    if (closed)
        qInfo().noquote() << tag() << ">> the main window was closed during the start, closing..";
    if (_termination_requested || closed)
        QMetaObject::invokeMethod(_app, &QCoreApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}

void AppInitializer::cleanup()
{
    _splash_screen.reset();
    // The guard holds the lock file (released here) and the local server.
    _instance_guard.reset();
    _termination_watcher.reset();
    // The active class's pages give back what their resource step made
    // while the widgets it went into still stand.
    if (_main_window) {
        const ZData::EDeviceClasses active = UI::UIConfigurator::instance()->activeDeviceClass();
        for (Controller::Abstract::APgController* page : UI::UIConfig::PgControllersRepo::instance()->controllers(active))
            page->unload();
    }
    delete _main_window;
    _main_window = nullptr;
    _launch_options.reset();
}

void AppInitializer::showSplashMessage(const QString& text, bool with_version)
{
    if (_splash_enabled && _splash_screen)
        _splash_screen->showMessage(text, with_version);
}

void AppInitializer::showLoadingMessage(const QString& name, bool with_version)
{
    if (_splash_enabled && _splash_screen)
        _splash_screen->showLoadingMessage(name, with_version);
}

void AppInitializer::parseLaunchOptions()
{
    _launch_options = LaunchOptionsParser::parse(*_app);
}

void AppInitializer::logLaunchOptions()
{
    LaunchOptionsParser::log(*_launch_options);
}

void AppInitializer::initLogger()
{
    if (!ZCore::Logger::instance()->init())
        logInitFailure(ZCore::Logger::instance()->tag());
    ZData::TDeviceReply::registerMetaType();
    qInfo().noquote() << tag() << ">> Qt build: " + ZCore::AppVersions::qtBuildVersionText();
    qInfo().noquote() << tag()
                      << QStringLiteral(">> initializing application ver. %1..").arg(QCoreApplication::applicationVersion());
}

void AppInitializer::initTerminationWatcher()
{
    _termination_watcher = std::make_unique<TerminationWatcher>();
    connect(_termination_watcher.get(), &TerminationWatcher::signalTerminationRequested, this,
            &AppInitializer::slotTerminationRequested);
}

// Ends the run as a user's close of the window would: the profile is saved
// and the loop ends with 0. A box open meanwhile (at start-up or at exit)
// runs a loop of its own; closing every window ends it too.
void AppInitializer::slotTerminationRequested(int signal_number)
{
    qInfo().noquote() << tag() << QStringLiteral(">> got signal %1, closing..").arg(signal_number);
    _termination_requested = true;
    if (_main_window)
        _main_window->close();
    QApplication::closeAllWindows();
}

bool AppInitializer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _main_window && event->type() == QEvent::Close)
        _closed_at_start = true;
    return QObject::eventFilter(watched, event);
}

void AppInitializer::initInstanceNames()
{
    _temp_dir_path = QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                                 _temp_dir_name);
}

void AppInitializer::initDirs()
{
    qDebug().noquote() << tag() << ">> ZApp::AppInitializer::initDirs..";
    ZCore::UtilityModules::Path::createDir(_temp_dir_path, QStringLiteral("TEMP_DIR"));
}

void AppInitializer::initSingleInstance()
{
    _instance_guard = std::make_unique<SingleInstanceGuard>(_launch_options->ignore_single_instance);
    _instance_guard->initSingleInstance();
}

void AppInitializer::initLocalServer()
{
    _instance_guard->initLocalServer();
}

void AppInitializer::initSplashScreen()
{
    _splash_screen = std::make_unique<StartupSplash>();
    _splash_screen->setEnabled(_splash_enabled);
    _splash_screen->setVariant(StartupSplash::storedVariant());
    _splash_screen->init();
}

void AppInitializer::initManagers()
{
    const auto init = [this](auto* component) {
        showLoadingMessage(component->tag(), true);
        if (!component->init())
            logInitFailure(component->tag());
    };
    init(ZCore::LM::TranslateRegistry::instance());
    init(ZCore::MLocalization::instance());
    init(ZCore::MNotify::instance());
    init(ZData::DM::CommandQueue::instance());
    showLoadingMessage(QStringLiteral("ServicesRepo"), true);
    ZCore::ServicesRepo::init();
    init(ZCore::AppConfigurator::instance());
    init(ZCore::MSettings::instance());
    init(ZData::MDeviceMessage::instance());
    init(ZData::DM::SerialPort::instance());
    init(ZData::DM::TcpLink::instance());
    init(ZData::MConnection::instance());
    init(ZData::MDevice::instance());
    init(ZData::MDeviceID::instance());
    ZData::MServer::instance()->setLaunchOptions(_launch_options.get());
    init(ZData::MServer::instance());
}

void AppInitializer::initUIConfig()
{
    const auto init = [this](auto* component) {
        showLoadingMessage(component->tag(), true);
        if (!component->init())
            logInitFailure(component->tag());
    };
    init(UI::UIConfig::PFCharts::instance());
    init(UI::UIConfig::ChartsRepo::instance());
}

void AppInitializer::initMainWindow()
{
    showLoadingMessage(QStringLiteral("MainWindow"), true);
    qInfo().noquote() << tag() << ">> loading Main Window..";
    _main_window = new MainWindow();
    // The window shows before the loop runs: a close then ends the run once
    // the start is done (exec).
    _main_window->installEventFilter(this);
    if (_launch_options->ignore_single_instance)
        return;
    QLocalServer* local_server = _instance_guard->localServer();
    if (Z_ASSERT_PTR(local_server))
        connect(local_server, &QLocalServer::newConnection, _main_window, &MainWindow::slotActivateWindow);
}

void AppInitializer::initControllers()
{
    if (!Z_ASSERT_PTR(_main_window))
        return;
    showLoadingMessage(QStringLiteral("PgControllersRepo"), true);
    UI::UIConfig::PgControllersRepo::instance()->populateLists(_main_window);
    UI::UIConfigurator* configurator = UI::UIConfigurator::instance();
    showLoadingMessage(configurator->tag(), true);
    if (!configurator->init())
        logInitFailure(configurator->tag());
}

} // namespace ZApp
