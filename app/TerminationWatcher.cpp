/*
 * Carries a signal from its handler into the event loop through file-wide descriptors, because a
 * handler gets no object to work on. The constructor needs the socket pair and notifier in place
 * before it installs the handlers; the destructor takes the handlers away first.
 */
#include "app/TerminationWatcher.h"

#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ZApp {

namespace {

// -1 marks the pair as unused.
int g_signal_pipe[2] = {-1, -1};
constexpr int WATCHED_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

void handleSignal(int signal_number)
{
    // A signal number fits in one byte, e.g. 15 for SIGTERM.
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    // Nothing to do when the pipe is full: a close is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[0], &byte, 1);
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject* parent)
    : QObject(parent)
{
    // Failing here leaves _notifier null, so the destructor touches neither handlers nor
    // descriptors.
    if (g_signal_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_pipe) != 0) {
        qWarning().noquote() << "AppInitializer >> termination signals are not watched";
        return;
    }
    _notifier = new QSocketNotifier(g_signal_pipe[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::slotReadSignal);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : WATCHED_SIGNALS)
        ::sigaction(signal_number, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : WATCHED_SIGNALS)
        ::sigaction(signal_number, &action, nullptr);
    delete _notifier;
    _notifier = nullptr;
    ::close(g_signal_pipe[0]);
    ::close(g_signal_pipe[1]);
    // Lets a later watcher pass the constructor's check.
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
}

void TerminationWatcher::slotReadSignal()
{
    unsigned char byte = 0;
    // Further bytes keep the descriptor readable, so the notifier fires again.
    if (::read(g_signal_pipe[1], &byte, 1) != 1)
        return;
    emit signalTerminationRequested(int(byte));
}

} // namespace ZApp
