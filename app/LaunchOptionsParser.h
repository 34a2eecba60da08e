#pragma once

#include "app/TLaunchOptions.h"

#include <QCommandLineOption>
#include <QList>

#include <memory>

class QCoreApplication;

namespace ZApp {

// Reads the four switches of the command line into the launch-options
// record. Help and unknown switches end the process inside the parser: help
// with code 0, an unknown switch with the parser's message and code 1.
class LaunchOptionsParser {
public:
    // The four switch definitions, built once and kept for the process.
    static const QList<QCommandLineOption>& launchOptions();
    static std::unique_ptr<TLaunchOptions> parse(const QCoreApplication& app);
    // The command line as given and the flags as read, once the logger is up.
    static void log(const TLaunchOptions& options);
};

} // namespace ZApp
