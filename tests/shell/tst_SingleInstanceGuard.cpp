#include "app/SingleInstanceGuard.h"
#include "core/managers/Logger.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

using ZApp::SingleInstanceGuard;

// The lock file and local server that keep one process per user, driven
// in-process: each guard stands for one process start.
class TestSingleInstanceGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    QString lockPath() const { return _dir->filePath("Tessaly_instance.lock"); }
    // An absolute name keeps the socket inside the test's own folder.
    QString serverName() const { return _dir->filePath("srv"); }

    std::unique_ptr<SingleInstanceGuard> start(bool ignored = false) const
    {
        auto guard = std::make_unique<SingleInstanceGuard>(ignored, lockPath(), serverName());
        guard->initSingleInstance();
        guard->initLocalServer();
        return guard;
    }

    // A lock file as a running process of this name writes it, but held by
    // nobody: what a holder that ended without unlocking leaves when its
    // process id is still in use.
    void leaveUnheldLockFile() const
    {
        QByteArray content;
        {
            QLockFile lock(lockPath());
            QVERIFY(lock.tryLock(0));
            QFile file(lockPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            content = file.readAll();
        }
        QVERIFY(!QFile::exists(lockPath()));
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

private slots:
    // The guard tells the logger its decision; made here, the logger does not
    // take the message handler away from a capture later.
    void initTestCase() { ZCore::Logger::instance(); }

    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }
    void cleanup() { _dir.reset(); }

    void secondStartKnocksAndMustStop()
    {
        TestSupport::LogCapture log;
        const auto first = start();
        QVERIFY(first->isPrimaryInstance());
        QVERIFY(first->holdsLock());
        QVERIFY(first->localServer() && first->localServer()->isListening());
        QVERIFY(log.contains(QtInfoMsg, "AppInitializer >> locked successfully lockfile, thus it is the primary instance"));
        QSignalSpy knocks(first->localServer(), &QLocalServer::newConnection);

        const auto second = start();
        QVERIFY(!second->isPrimaryInstance());
        QVERIFY(second->mustStop());
        QVERIFY(!second->holdsLock());
        QVERIFY(!second->localServer());
        QVERIFY(log.contains(QtWarningMsg,
                             "AppInitializer [ WIN ] >> failed to remove stale lockfile, thus it is not the primary instance"));
        QVERIFY(log.contains(QtInfoMsg, "AppInitializer >> signaled the primary instance of running this secondary one"));
        QVERIFY(knocks.count() == 1 || knocks.wait(TestSupport::EVENT_WAIT_MS));
    }

    // A socket file accepts connections only from its owner.
    void serverAcceptsOnlyTheSameUser()
    {
        const auto first = start();
        QVERIFY(first->localServer() && first->localServer()->isListening());
        const QFileInfo socket(first->localServer()->fullServerName());
        QVERIFY(socket.exists());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(socket.permissions() & others, QFileDevice::Permissions());
    }

    // After removing a lock file left behind, the process holds the lock, so
    // a later start is a secondary one and not a second primary.
    void clearedStaleLockIsTakenAgain()
    {
        leaveUnheldLockFile();
        if (QTest::currentTestFailed())
            return;
        TestSupport::LogCapture log;
        const auto first = start();
        QVERIFY(log.contains(QtInfoMsg,
                             "AppInitializer [ WIN ] >> successfully removed stale lockfile, thus it is the primary instance"));
        QVERIFY(first->isPrimaryInstance());
        QVERIFY(first->holdsLock());

        const auto second = start();
        QVERIFY(!second->isPrimaryInstance());
        QVERIFY(second->mustStop());
    }

    void ignoredGuardTakesNothing()
    {
        TestSupport::LogCapture log;
        const auto first = start(true);
        const auto second = start(true);
        for (const auto* guard : {first.get(), second.get()}) {
            QVERIFY(guard->isPrimaryInstance());
            QVERIFY(!guard->mustStop());
            QVERIFY(!guard->holdsLock());
            QVERIFY(!guard->localServer());
        }
        QVERIFY(!QFile::exists(lockPath()));
        QCOMPARE(log.count("AppInitializer >> single instance is ignored"), 2);
        QCOMPARE(log.count("AppInitializer >> IPC is ignored"), 2);
    }

    // A socket file left by a primary that crashed does not keep the next
    // primary from listening.
    void leftoverServerIsReplaced()
    {
        const QByteArray path = QFile::encodeName(serverName());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(serverName()));

        const auto first = start();
        QVERIFY(first->localServer() && first->localServer()->isListening());
        QSignalSpy knocks(first->localServer(), &QLocalServer::newConnection);
        const auto second = start();
        QVERIFY(second->mustStop());
        QVERIFY(knocks.count() == 1 || knocks.wait(TestSupport::EVENT_WAIT_MS));
    }

    void lockFileIsReleasedWithTheGuard()
    {
        start().reset();
        QVERIFY(!QFile::exists(lockPath()));
        const auto next = start();
        QVERIFY(next->isPrimaryInstance());
        QVERIFY(next->holdsLock());
    }
};

TESSALY_TEST_CLASS(TestSingleInstanceGuard)
#include "tst_SingleInstanceGuard.moc"
