#pragma once

#include <QProcess>
#include <QtGlobal>

namespace TestSupport {

// The application executable as a child process, with what a test may need
// to change about that process: it ignores SIGXFSZ, so that a file-size
// limit put on it while it runs (limitFileSize) makes its writes fail as on a
// full disk instead of ending it; and it may run as another user
// (setUserId, for a test run as root that needs permissions to bind).
class AppProcess : public QProcess {
public:
    using QProcess::QProcess;

    // Lowers the file-size limit (RLIMIT_FSIZE) of the running process.
    bool limitFileSize(qint64 max_file_bytes) const;
    // Effective and real user and group of the process; -1 keeps the test's.
    void setUserId(int uid) { _uid = uid; }
    // Reads the standard error (the read channel) into errors until text
    // shows there; false when the process ended or timeout_ms passed first.
    bool readErrorsUntil(QByteArray& errors, const QByteArray& text, int timeout_ms);
    // Asks the process to end (SIGTERM) and reads its standard error into
    // errors until it has ended. A box that opens meanwhile, known by
    // box_mark in the errors, gets one more request, which closes it as a
    // user would. False when it did not end within timeout_ms.
    bool terminateClosingBoxes(QByteArray& errors, const QByteArray& box_mark, int timeout_ms);

protected:
    void setupChildProcess() override;

private:
    int _uid = -1;
};

} // namespace TestSupport
