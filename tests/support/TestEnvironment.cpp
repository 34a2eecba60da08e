#include "TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>

namespace TestSupport {

TestEnvironment& TestEnvironment::instance()
{
    static TestEnvironment environment;
    return environment;
}

void TestEnvironment::setUp()
{
    // Headless unless a script asks for a real display (TESSALY_TEST_PLATFORM=xcb).
    qputenv("QT_QPA_PLATFORM", qgetenv("TESSALY_TEST_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                           : qgetenv("TESSALY_TEST_PLATFORM"));
    _home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tessaly-test-XXXXXX");
    Q_ASSERT(_home->isValid());
    qputenv("HOME", _home->path().toUtf8());
    qputenv("XDG_DATA_HOME", (_home->path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (_home->path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (_home->path() + "/.cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (_home->path() + "/.runtime").toUtf8());
    QDir().mkpath(_home->path() + "/.runtime");
    QFile::setPermissions(_home->path() + "/.runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);
}

QString TestEnvironment::homePath() const
{
    return _home ? _home->path() : QString();
}

QString TestEnvironment::appDataPath() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(path);
    return path;
}

void TestEnvironment::resetAppData() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Never remove anything outside the sandbox.
    if (!_home || !path.startsWith(_home->path()))
        return;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

} // namespace TestSupport
