#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace TestSupport {

// A fresh home folder for starting the real application executable, so a
// run reads and leaves its settings, logs and lock file only there.
class TempAppHome {
public:
    struct TRun {
        bool started = false;
        bool asked = false;  // to close, as it was still running
        bool ended = false;  // in time
        QProcess::ExitStatus status = QProcess::CrashExit;
        int exit_code = -1;
        QString error;
        QByteArray out;
        QByteArray err;

        // The exit code of a normal end, else -1.
        int code() const { return ended && status == QProcess::NormalExit ? exit_code : -1; }
    };

    explicit TempAppHome(const QString& program);
    ~TempAppHome();

    // Makes the folders the application expects; with own_temp_folder its
    // temporary folder (where the local server's socket lives) is inside
    // the home too. False when one could not be made.
    bool create(bool own_temp_folder = false);

    QString path() const;
    QString filePath(const QString& name) const;
    QString appDataPath() const;
    QProcessEnvironment environment() const;
    // An environment variable every later run gets on top of the home's.
    void setEnvironmentValue(const QString& name, const QString& value) { _extra_env.insert(name, value); }

    // Sets program, arguments and environment; the caller starts it.
    void setUp(QProcess& app, const QStringList& arguments = {}) const;
    // One start that runs until running_mark shows on its stderr (by default
    // once its event loop turns) and is then asked to close (SIGTERM, which
    // closes the main window as a user would); one that ends before is left
    // to end by itself. Killed when it does not end in time.
    TRun run(const QStringList& arguments = {},
             const QByteArray& running_mark = QByteArrayLiteral("requestImmediateRestore() emitting")) const;

private:
    QString _program;
    std::unique_ptr<QTemporaryDir> _dir;
    bool _own_temp_folder = false;
    QProcessEnvironment _extra_env;
};

}
