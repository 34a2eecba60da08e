/*
 * Decides by a lock file whether this process is the primary instance, then links the instances
 * through a local server. initSingleInstance() must run first: it sets the primary flag or a lock
 * problem, and initLocalServer() reads both to listen, to knock or to do neither. A knock is a
 * bare connection, which the primary takes and drops. The lock is held no longer than the guard
 * lives, so the owner must keep the guard for the whole run.
 */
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
#include <QSysInfo>

#include <cerrno>
#include <signal.h>
#include <sys/types.h>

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
    // The application-data folder depends on the organization and application names, so both must
    // be set before a guard is built with the defaults; otherwise instances would look at
    // different files.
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
        // Counts as primary without holding a lock, so several starts with the switch can all
        // answer true.
        _primary_instance = true;
        return;
    }
    qInfo().noquote() << tag() << ">> target lockfile is located at: " + _lock_file_path;

    // QLockFile does not create missing folders, so on a first start the lock would fail without
    // this.
    QDir().mkpath(QFileInfo(_lock_file_path).absolutePath());
    _lock_file = std::make_unique<QLockFile>(_lock_file_path);
    // Age never makes a lock stale: only a holder that has ended does.
    _lock_file->setStaleLockTime(0);
    if (_lock_file->tryLock(0)) {
        qInfo().noquote() << tag() << ">> locked successfully lockfile, thus it is the primary instance";
        _primary_instance = true;
        return;
    }
    // Only a lock that exists can belong to another instance; a file that
    // cannot even be made (no permission, a read-only folder) belongs to no one.
    if (_lock_file->error() == QLockFile::LockFailedError) {
        // A file locked by a running process cannot be removed. Once removed,
        // the lock is held from now on, or a later start would become a
        // second primary.
        if (_lock_file->removeStaleLockFile() && _lock_file->tryLock(0)) {
            qInfo().noquote() << tag()
                              << "[ WIN ] >> successfully removed stale lockfile, thus it is the primary instance";
            _primary_instance = true;
            return;
        }
        // The error is read again because the second tryLock() may have changed it. If two starts
        // clear the same dead file, the slower one fails its second try, finds the faster one's
        // live process here and ends as a secondary.
        if (_lock_file->error() == QLockFile::LockFailedError && hasLiveHolder()) {
            qWarning().noquote() << tag()
                                 << "[ WIN ] >> failed to remove stale lockfile, thus it is not the primary instance";
            _primary_instance = false;
            return;
        }
    }
    // Each case must set a text that is not empty, because lockUnusable() tests just that. With an
    // empty one the failure would pass for an ordinary secondary instance, which knocks and closes
    // without telling the user why.
    switch (_lock_file->error()) {
    case QLockFile::PermissionError:
        _lock_problem = QStringLiteral("permission denied");
        break;
    case QLockFile::LockFailedError:
        _lock_problem = QStringLiteral("a lock file without a running holder cannot be removed");
        break;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        _lock_problem = QStringLiteral("unknown error");
        break;
    }
    qWarning().noquote() << tag() << ">> lockfile cannot be used: " + _lock_file_path + " (" + _lock_problem + ")";
    _primary_instance = false;
}

bool SingleInstanceGuard::hasLiveHolder() const
{
    // An unreadable lock file names no holder. A pid of 0 or below is refused as well, since
    // kill() takes such values for process groups and could succeed without any holder.
    qint64 pid = 0;
    QString host;
    QString app;
    if (!_lock_file->getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    // A holder on another machine (a shared home folder) cannot be checked.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user, so it still counts as live; for a pid that has ended, kill() gives
    // -1 with ESRCH and the result is false.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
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
    else if (!lockUnusable())
        knock();
}

void SingleInstanceGuard::listen()
{
    // The socket options have to be set before listen(), which creates the socket with them.
    _local_server = std::make_unique<QLocalServer>();
    // Only processes of the same user may knock.
    _local_server->setSocketOptions(QLocalServer::UserAccessOption);
    // This connection is made before initMainWindow() adds the window's slot to the same signal.
    // Slots run in the order of connection, so the knock is already taken when the window's slot
    // runs.
    QObject::connect(_local_server.get(), &QLocalServer::newConnection, _local_server.get(), [this] { takeKnocks(); });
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
    // On Unix a socket file outlives a process that crashed, and the name then stays in use. Only
    // the holder of the lock gets here, so the name is taken for a leftover, removed and tried
    // once more.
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

// The knock is the whole message. A connection left pending counts against
// the server's limit, past which later knocks are no longer announced.
void SingleInstanceGuard::takeKnocks()
{
    // One signal may find several knocks waiting, so the queue is emptied until it returns null.
    // The sockets are children of the server and would pile up until its end without
    // deleteLater().
    while (QLocalSocket* socket = _local_server->nextPendingConnection()) {
        qInfo().noquote() << tag() << ">> a later start knocked";
        socket->abort();
        socket->deleteLater();
    }
}

void SingleInstanceGuard::knock()
{
    bool open = false;
    {
        // Nothing is written, as connecting is enough to raise newConnection in the primary. The
        // inner scope destroys the socket before the result is logged.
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
    // Also true when the lock file is unusable, so a caller that wants to report the reason must
    // ask lockUnusable() first, as AppInitializer::run() does.
    return !_ignored && !_primary_instance;
}

bool SingleInstanceGuard::holdsLock() const
{
    return _lock_file && _lock_file->isLocked();
}

QLocalServer* SingleInstanceGuard::localServer() const
{
    // The object stays in place even if both tries to listen failed, so a non-null pointer does
    // not prove that knocks can arrive.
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
