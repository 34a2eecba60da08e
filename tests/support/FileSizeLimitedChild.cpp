#include "FileSizeLimitedChild.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

namespace {

bool writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

FileSizeLimitedChild::TResult FileSizeLimitedChild::run(qint64 max_file_bytes, const std::function<QByteArray()>& body,
                                                        int timeout_ms)
{
    TResult result;
    int pipe_fds[2] = {-1, -1};
    if (::pipe(pipe_fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(pipe_fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        limit.rlim_cur = rlim_t(max_file_bytes);
        limit.rlim_max = rlim_t(max_file_bytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        const QByteArray output = body();
        // _exit: nothing of the test process (static destructors, leak
        // checks, buffered output) runs twice.
        ::_exit(writeAll(pipe_fds[1], output) ? 0 : 4);
    }
    ::close(pipe_fds[1]);
    QElapsedTimer timer;
    timer.start();
    bool open = true;
    while (open && timer.elapsed() < timeout_ms) {
        struct pollfd readable {pipe_fds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, 100);
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, int(n));
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    ::close(pipe_fds[0]);
    if (open)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.ended = !open && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace TestSupport
