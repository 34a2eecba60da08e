#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace TestSupport {

// The process-wide sandbox of a test executable: offscreen platform, Qt's
// test mode for standard paths, and HOME pointed at a temporary folder, so
// the application-data location never reaches the user's real data.
class TestEnvironment {
public:
    static TestEnvironment& instance();

    // Call before the QApplication exists.
    void setUp();

    QString homePath() const;
    // The writable application-data location (created if missing).
    QString appDataPath() const;
    // Empties the application-data location; call from init() of a test
    // that needs a fresh one.
    void resetAppData() const;

private:
    std::unique_ptr<QTemporaryDir> _home;
};

} // namespace TestSupport
