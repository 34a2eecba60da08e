#include "TempAppHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace TestSupport {

TempAppHome::TempAppHome(const QString& program)
    : _program(program)
{
}

TempAppHome::~TempAppHome() = default;

bool TempAppHome::create(bool own_temp_folder)
{
    _own_temp_folder = own_temp_folder;
    _dir = std::make_unique<QTemporaryDir>();
    if (!_dir->isValid())
        return false;
    if (own_temp_folder && !QDir().mkpath(filePath("tmp")))
        return false;
    return QDir().mkpath(filePath(".runtime"))
           && QFile::setPermissions(filePath(".runtime"),
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString TempAppHome::path() const
{
    return _dir ? _dir->path() : QString();
}

QString TempAppHome::filePath(const QString& name) const
{
    return _dir ? _dir->filePath(name) : QString();
}

QString TempAppHome::appDataPath() const
{
    return filePath(".local/share/Dornick/Tessaly");
}

QProcessEnvironment TempAppHome::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", path());
    env.insert("XDG_DATA_HOME", filePath(".local/share"));
    env.insert("XDG_CONFIG_HOME", filePath(".config"));
    env.insert("XDG_CACHE_HOME", filePath(".cache"));
    env.insert("XDG_RUNTIME_DIR", filePath(".runtime"));
    if (_own_temp_folder)
        env.insert("TMPDIR", filePath("tmp"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(_extra_env);
    return env;
}

void TempAppHome::setUp(QProcess& app, const QStringList& arguments) const
{
    app.setProgram(_program);
    app.setArguments(arguments);
    app.setProcessEnvironment(environment());
}

TempAppHome::TRun TempAppHome::run(const QStringList& arguments, const QByteArray& running_mark) const
{
    QProcess app;
    setUp(app, arguments);
    app.setReadChannel(QProcess::StandardError);
    app.start();
    TRun result;
    result.started = app.waitForStarted(30000);
    if (!result.started) {
        result.error = app.errorString();
        return result;
    }
    while (!result.err.contains(running_mark) && app.waitForReadyRead(180000))
        result.err += app.readAllStandardError();
    if (app.state() == QProcess::Running) {
        result.asked = true;
        app.terminate();
    }
    result.ended = app.state() == QProcess::NotRunning || app.waitForFinished(180000);
    if (!result.ended) {
        app.kill();
        app.waitForFinished(10000);
    }
    result.status = app.exitStatus();
    result.exit_code = app.exitCode();
    result.out = app.readAllStandardOutput();
    result.err += app.readAllStandardError();
    return result;
}

}
