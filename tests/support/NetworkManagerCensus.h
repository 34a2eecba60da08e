#pragma once

#include <QStringList>

namespace TestSupport {

// Hears of every object the main thread makes and destroys (through Qt's
// hook table for debugging tools), so that the end of a test executable can
// tell which network managers outlived the application's shutdown step. A
// manager still running its thread when the application object goes may
// deliver a timer to it half destroyed: a crash at exit on a busy machine.
class NetworkManagerCensus {
public:
    // Call before the QApplication exists; later calls do nothing.
    static void install();
    // The class and object names of the network managers alive now.
    static QStringList alive();
};

} // namespace TestSupport
