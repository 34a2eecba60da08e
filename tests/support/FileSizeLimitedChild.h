#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace TestSupport {

// Runs part of a test in a forked child process under a file-size limit
// (RLIMIT_FSIZE with SIGXFSZ ignored): a write past the limit fails with
// EFBIG, as on a full disk, and the limit never reaches the test process.
// The child's findings come back as the text its body returns; QTest checks
// made inside the child are not seen by the test, so the body only reports.
class FileSizeLimitedChild {
public:
    struct TResult {
        bool ended = false;   // exited by itself, in time, with 0
        QByteArray output;    // what the body returned
    };

    static TResult run(qint64 max_file_bytes, const std::function<QByteArray()>& body, int timeout_ms = 60000);
};

} // namespace TestSupport
