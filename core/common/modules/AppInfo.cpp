#include "AppInfo.h"

#include "core/common/AppVersions.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

QString logAppInfo()
{
    const QStringList lines = {
        QStringLiteral("app full name: ") + QCoreApplication::applicationName() + QStringLiteral(" ver. ")
            + QCoreApplication::applicationVersion(),
        QStringLiteral("app install path: ") + QCoreApplication::applicationDirPath(),
        QStringLiteral("app data path: ") + QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStringLiteral("Qt build ABI (arch, endian, word size): ") + QSysInfo::buildAbi(),
        QStringLiteral("Qt version: ") + AppVersions::qtBuildVersionText(),
        QStringLiteral("current cpu arch: ") + QSysInfo::currentCpuArchitecture(),
        QStringLiteral("kernel: ") + QSysInfo::kernelType() + QStringLiteral(" ver. ") + QSysInfo::kernelVersion(),
        QStringLiteral("OS info: ") + QSysInfo::prettyProductName(),
        QStringLiteral("host name: ") + QSysInfo::machineHostName(),
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
