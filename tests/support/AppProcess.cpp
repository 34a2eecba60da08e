/*
 * Steers a child process from the parent by polling its state and standard error, while
 * setupChildProcess() prepares it before exec. The caller's errors buffer grows across calls, so
 * text read earlier still counts.
 */
#include "AppProcess.h"

#include <QElapsedTimer>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace TestSupport {

bool AppProcess::limitFileSize(qint64 max_file_bytes) const
{
    // Without a running child processId() is 0, which prlimit takes as the calling process, so the
    // test itself would be limited.
    if (state() != QProcess::Running)
        return false;
    struct rlimit limit {};
    limit.rlim_cur = rlim_t(max_file_bytes);
    limit.rlim_max = rlim_t(max_file_bytes);
    return ::prlimit(pid_t(processId()), RLIMIT_FSIZE, &limit, nullptr) == 0;
}

bool AppProcess::readErrorsUntil(QByteArray& errors, const QByteArray& text, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    errors += readAllStandardError();
    // The time is checked between waits of up to 1000 ms, so the call can overrun timeout_ms by
    // about a second.
    while (!errors.contains(text) && state() == QProcess::Running && timer.elapsed() < timeout_ms) {
        waitForReadyRead(1000);
        errors += readAllStandardError();
    }
    return errors.contains(text);
}

bool AppProcess::terminateClosingBoxes(QByteArray& errors, const QByteArray& box_mark, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    errors += readAllStandardError();
    // Boxes already reported are the baseline; only a higher count triggers another request.
    int boxes = errors.count(box_mark);
    terminate();
    while (state() != QProcess::NotRunning && timer.elapsed() < timeout_ms) {
        waitForReadyRead(1000);
        errors += readAllStandardError();
        const int seen = errors.count(box_mark);
        if (seen > boxes && state() == QProcess::Running) {
            boxes = seen;
            terminate();
        }
    }
    waitForFinished(1000);
    errors += readAllStandardError();
    return state() == QProcess::NotRunning;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void AppProcess::setupChildProcess()
{
    ::signal(SIGXFSZ, SIG_IGN);
    if (_uid >= 0) {
        const gid_t gid = gid_t(_uid);
        // Groups go first, because after setuid gives up root they can no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid_t(_uid)) != 0)
            ::_exit(126);
    }
}

} // namespace TestSupport
