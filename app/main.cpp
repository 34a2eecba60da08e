#include "app/LaunchOptionsParser.h"
#include "app/SingleInstanceGuard.h"
#include "app/StartupSplash.h"
#include "app/TLaunchOptions.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/AppInfo.h"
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

#include <QApplication>
#include <QDebug>
#include <QTimer>
#include <memory>

namespace {

// Starts one manager the way the application initializer will: its tag in
// the log, init(), and a critical line when it fails.
template <typename Manager>
void initManager(Manager* manager, ZApp::StartupSplash& splash)
{
    qInfo().noquote() << "Tessaly >> Loading " + manager->tag() + "...";
    splash.showLoadingMessage(manager->tag(), true);
    if (!manager->init())
        qCritical().noquote() << ZCore::UtilityModules::Generics::tag()
                              << ">> " + qtTrId("ql_err_failed_manager_init").arg(manager->tag());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<ZApp::TLaunchOptions> launch_options = ZApp::LaunchOptionsParser::parse(app);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationVersion(QStringLiteral("2.11.10"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));

    // The logger comes first so that every later manager logs into the file.
    if (!ZCore::Logger::instance()->init())
        return 1;
    ZData::TDeviceReply::registerMetaType();
    qInfo().noquote() << ZCore::UtilityModules::Generics::tag() << ">> "
                             + ZCore::UtilityModules::Generics::logAppInfo();
    ZApp::LaunchOptionsParser::log(*launch_options);

    ZApp::SingleInstanceGuard instance_guard(launch_options->ignore_single_instance);
    instance_guard.initSingleInstance();
    instance_guard.initLocalServer();
    if (instance_guard.mustStop()) {
        qWarning().noquote() << "AppInitializer >> closing this secondary instance..";
        return 1;
    }

    ZApp::StartupSplash splash;
    splash.setEnabled(true);
    splash.setVariant(ZApp::StartupSplash::storedVariant());
    splash.init();

    initManager(ZCore::LM::TranslateRegistry::instance(), splash);
    initManager(ZCore::MLocalization::instance(), splash);
    initManager(ZCore::MNotify::instance(), splash);
    initManager(ZData::DM::CommandQueue::instance(), splash);
    ZCore::ServicesRepo::init();
    initManager(ZCore::AppConfigurator::instance(), splash);
    initManager(ZCore::MSettings::instance(), splash);
    initManager(ZData::MDeviceMessage::instance(), splash);
    initManager(ZData::DM::SerialPort::instance(), splash);
    initManager(ZData::DM::TcpLink::instance(), splash);
    initManager(ZData::MConnection::instance(), splash);
    initManager(ZData::MDevice::instance(), splash);
    initManager(ZData::MDeviceID::instance(), splash);
    ZData::MServer::instance()->setLaunchOptions(launch_options.get());
    initManager(ZData::MServer::instance(), splash);

    splash.showLoadingMessage(QStringLiteral("application's default language"), true);
    ZCore::MLocalization::instance()->loadDefaultLanguage();
    qInfo().noquote() << "Tessaly >> Setting default application preset...";
    splash.showMessage(QStringLiteral("Setting default application preset..."), true);
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    // Everything is written while the loop still runs: the managers are
    // statics, destroyed after the YAML library's own.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { ZCore::MSettings::instance()->shutDown(); });

    // Until the main window exists there is nothing to show: restore the
    // profile on the first turn of the loop, then quit.
    QTimer::singleShot(0, [] {
        ZCore::MSettings::instance()->requestImmediateRestore();
        QCoreApplication::quit();
    });
    splash.close();
    return app.exec();
}
