#pragma once

#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace ZApp {

// Keeps one process per user: the first one holds a lock file in the
// application-data directory and listens on a local server; a later one
// finds the lock taken by a live holder, knocks once on that server and is
// told to stop. Nothing passes over the local connection: the knock is the
// message. A lock file that can be neither taken nor cleared with no live
// holder (no permission, not a file) makes neither: the start must stop
// and say why (lockProblem).
class SingleInstanceGuard {
public:
    // With ignored set there is no lock file and no local server.
    explicit SingleInstanceGuard(bool ignored);
    // For tests: explicit lock file path and server name.
    SingleInstanceGuard(bool ignored, const QString& lock_file_path, const QString& local_server_name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // "<app data>/<application name>_instance.lock".
    static QString defaultLockFilePath();
    // "<application name>_local_server".
    static QString defaultLocalServerName();

    // Decides the primary-instance flag by the lock file.
    void initSingleInstance();
    // True when the lock file could not be used although no other instance
    // holds it; the reason is in lockProblem().
    bool lockUnusable() const { return !_lock_problem.isEmpty(); }
    QString lockProblem() const { return _lock_problem; }
    // Tells the logger the decision, then listens (primary) or knocks (secondary).
    void initLocalServer();

    bool isPrimaryInstance() const;
    // True when the process must stop here as a secondary instance.
    bool mustStop() const;
    bool holdsLock() const;
    // Listening server of the primary instance; null otherwise.
    QLocalServer* localServer() const;

    QString lockFilePath() const;
    QString localServerName() const;

private:
    static QString tag();
    void listen();
    void knock();
    bool hasLiveHolder() const;
    void takeKnocks();

    const bool _ignored;
    const QString _lock_file_path;
    const QString _local_server_name;
    std::unique_ptr<QLockFile> _lock_file;
    std::unique_ptr<QLocalServer> _local_server;
    bool _primary_instance = false;
    QString _lock_problem;
};

} // namespace ZApp
