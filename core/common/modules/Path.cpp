#include "Path.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>

namespace ZCore {
namespace UtilityModules {
namespace Path {

QString tag()
{
    return QStringLiteral("Utility::Path");
}

bool isDir(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool createDir(const QString& path, const QString& label)
{
    if (isDir(path))
        return true;
    if (!path.isEmpty() && QDir().mkpath(path)) {
        qInfo().noquote() << tag() << QStringLiteral(">> created dir [ %1 ] at: ").arg(label) + path;
        return true;
    }
    qWarning().noquote() << tag() << QStringLiteral(">> failed to create dir [ %1 ] at: ").arg(label) + path;
    return false;
}

QString baseName(const QString& path)
{
    return QFileInfo(path).baseName();
}

QString appTempDirPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/tmp");
}

QString suffix(const QString& path)
{
    return QFileInfo(path).suffix();
}

} // namespace Path
} // namespace UtilityModules
} // namespace ZCore
