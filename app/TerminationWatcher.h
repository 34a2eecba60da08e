#pragma once

#include <QObject>

class QSocketNotifier;

namespace ZApp {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, a service manager
// stopping the program) into a Qt signal on the GUI thread, so the
// application closes its window and saves the profile as on a user's close.
// The handler only writes a byte into a socket pair; the notifier reads it
// inside the event loop. One watcher per process.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    bool isWatching() const { return _notifier != nullptr; }

signals:
    void signalTerminationRequested(int signal_number);

private:
    void slotReadSignal();

    QSocketNotifier* _notifier = nullptr;
};

} // namespace ZApp
