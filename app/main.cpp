#include "app/SingleInstanceGuard.h"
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
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDebug>
#include <QTimer>
#include <memory>

namespace {

// Starts one manager the way the application initializer will: its tag in
// the log, init(), and a critical line when it fails.
template <typename Manager>
void initManager(Manager* manager)
{
    qInfo().noquote() << "Tessaly >> Loading " + manager->tag() + "...";
    if (!manager->init())
        qCritical().noquote() << ZCore::UtilityModules::Generics::tag()
                              << ">> " + qtTrId("ql_err_failed_manager_init").arg(manager->tag());
}

// The four switches of the command line. Help and unknown switches end the
// process inside the parser.
std::unique_ptr<ZApp::TLaunchOptions> parseLaunchOptions(const QApplication& app)
{
    using ZApp::TLaunchOptions;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {TLaunchOptions::FORCE_HTTP,
         QStringLiteral("Forces app to use HTTP instead of HTTPS during communications with server.")},
        {TLaunchOptions::IGNORE_SINGLE_INSTANCE,
         QStringLiteral("Ignores single instance restriction (lock file is ignored), disables local server used "
                        "for communication between instances.")},
        {TLaunchOptions::FORCE_FIRMWARE_UPDATE,
         QStringLiteral("Ignores firmware version check of any connected device against an actual one from server.")},
        {TLaunchOptions::USE_DEV_UPDATES, QStringLiteral("Sets app updater's channel to dev (pre-releases)")},
    });
    parser.process(app);

    auto options = std::make_unique<TLaunchOptions>();
    options->force_http = parser.isSet(TLaunchOptions::FORCE_HTTP);
    options->ignore_single_instance = parser.isSet(TLaunchOptions::IGNORE_SINGLE_INSTANCE);
    options->force_firmware_update = parser.isSet(TLaunchOptions::FORCE_FIRMWARE_UPDATE);
    options->use_dev_updates = parser.isSet(TLaunchOptions::USE_DEV_UPDATES);
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<ZApp::TLaunchOptions> launch_options = parseLaunchOptions(app);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationVersion(QStringLiteral("2.11.10"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));

    // The logger comes first so that every later manager logs into the file.
    if (!ZCore::Logger::instance()->init())
        return 1;
    ZData::TDeviceReply::registerMetaType();
    qInfo().noquote() << ZCore::UtilityModules::Generics::tag() << ">> "
                             + ZCore::UtilityModules::Generics::logAppInfo();

    ZApp::SingleInstanceGuard instance_guard(launch_options->ignore_single_instance);
    instance_guard.initSingleInstance();
    instance_guard.initLocalServer();
    if (instance_guard.mustStop()) {
        qWarning().noquote() << "AppInitializer >> closing this secondary instance..";
        return 1;
    }

    initManager(ZCore::LM::TranslateRegistry::instance());
    initManager(ZCore::MLocalization::instance());
    initManager(ZCore::MNotify::instance());
    initManager(ZData::DM::CommandQueue::instance());
    ZCore::ServicesRepo::init();
    initManager(ZCore::AppConfigurator::instance());
    initManager(ZCore::MSettings::instance());
    initManager(ZData::MDeviceMessage::instance());
    initManager(ZData::DM::SerialPort::instance());
    initManager(ZData::DM::TcpLink::instance());
    initManager(ZData::MConnection::instance());
    initManager(ZData::MDevice::instance());
    initManager(ZData::MDeviceID::instance());
    ZData::MServer::instance()->setLaunchOptions(launch_options.get());
    initManager(ZData::MServer::instance());

    ZCore::MLocalization::instance()->loadDefaultLanguage();
    qInfo().noquote() << "Tessaly >> Setting default application preset...";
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
    return app.exec();
}
