#include "app/SingleInstanceGuard.h"

#include "core/managers/Logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace ZApp {

SingleInstanceGuard::SingleInstanceGuard(bool ignored)
    : SingleInstanceGuard(ignored, defaultLockFilePath(), defaultLocalServerName())
{
}

SingleInstanceGuard::SingleInstanceGuard(bool ignored, const QString& lock_file_path,
                                         const QString& local_server_name)
    : _ignored(ignored)
    , _lock_file_path(lock_file_path)
    , _local_server_name(local_server_name)
{
}

// The lock goes first (unlocking removes the file), then the server.
SingleInstanceGuard::~SingleInstanceGuard()
{
    _lock_file.reset();
    _local_server.reset();
}

QString SingleInstanceGuard::defaultLockFilePath()
{
    return QStringLiteral("%1/%2.%3")
        .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
             QCoreApplication::applicationName() + QStringLiteral("_instance"), QStringLiteral("lock"));
}

QString SingleInstanceGuard::defaultLocalServerName()
{
    return QCoreApplication::applicationName() + QStringLiteral("_local_server");
}

QString SingleInstanceGuard::tag()
{
    return QStringLiteral("AppInitializer");
}

void SingleInstanceGuard::initSingleInstance()
{
    if (_ignored) {
        qWarning().noquote() << tag() << ">> single instance is ignored";
        _primary_instance = true;
        return;
    }
    qInfo().noquote() << tag() << ">> target lockfile is located at: " + _lock_file_path;

    QDir().mkpath(QFileInfo(_lock_file_path).absolutePath());
    _lock_file = std::make_unique<QLockFile>(_lock_file_path);
    // Age never makes a lock stale: only a holder that has ended does.
    _lock_file->setStaleLockTime(0);
    if (_lock_file->tryLock(0)) {
        qInfo().noquote() << tag() << ">> locked successfully lockfile, thus it is the primary instance";
        _primary_instance = true;
        return;
    }
    // A file locked by a running process cannot be removed.
    if (!_lock_file->removeStaleLockFile()) {
        qWarning().noquote() << tag()
                             << "[ WIN ] >> failed to remove stale lockfile, thus it is not the primary instance";
        _primary_instance = false;
        return;
    }
    qInfo().noquote() << tag()
                      << "[ WIN ] >> successfully removed stale lockfile, thus it is the primary instance";
    _primary_instance = true;
    // Hold the lock from now on, or a later start would become a second primary.
    _lock_file->tryLock(0);
}

void SingleInstanceGuard::initLocalServer()
{
    if (_ignored) {
        qWarning().noquote() << tag() << ">> IPC is ignored";
        return;
    }
    ZCore::Logger::instance()->setPrimaryInstance(_primary_instance);
    if (_primary_instance)
        listen();
    else
        knock();
}

void SingleInstanceGuard::listen()
{
    _local_server = std::make_unique<QLocalServer>();
    // Only processes of the same user may knock.
    _local_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString launched = QStringLiteral(">> the primary instance successfully launched local server: ");
    if (_local_server->listen(_local_server_name)) {
        qInfo().noquote() << tag() << launched + _local_server_name;
        return;
    }
    if (_local_server->serverError() != QAbstractSocket::AddressInUseError) {
        qWarning().noquote() << tag()
                             << ">> failed to launch local server.\nGot error: " + _local_server->errorString();
        return;
    }
    qWarning().noquote() << tag()
                         << ">> target address for local server cannot be used: " + _local_server_name + ".\n"
                                + "Removing server and trying to launch it one more time..";
    if (!QLocalServer::removeServer(_local_server_name)) {
        qWarning().noquote() << tag() << ">> failed to remove local server. Something is wrong..";
        return;
    }
    qInfo().noquote() << tag() << ">> successfully removed local server. Launching it one more time..";
    if (_local_server->listen(_local_server_name))
        qInfo().noquote() << tag() << launched + _local_server_name;
    else
        qWarning().noquote() << tag()
                             << ">> again failed to launch local server.\nGot error: " + _local_server->errorString();
}

void SingleInstanceGuard::knock()
{
    bool open = false;
    {
        QLocalSocket socket;
        socket.connectToServer(_local_server_name, QIODevice::ReadWrite);
        open = socket.isOpen();
    }
    if (open)
        qInfo().noquote() << tag() << ">> signaled the primary instance of running this secondary one";
    else
        qWarning().noquote() << tag()
                             << ">> failed to connect to the primary instance from this secondary one. Something is wrong..";
}

bool SingleInstanceGuard::isPrimaryInstance() const
{
    return _primary_instance;
}

bool SingleInstanceGuard::mustStop() const
{
    return !_ignored && !_primary_instance;
}

bool SingleInstanceGuard::holdsLock() const
{
    return _lock_file && _lock_file->isLocked();
}

QLocalServer* SingleInstanceGuard::localServer() const
{
    return _local_server.get();
}

QString SingleInstanceGuard::lockFilePath() const
{
    return _lock_file_path;
}

QString SingleInstanceGuard::localServerName() const
{
    return _local_server_name;
}

} // namespace ZApp
