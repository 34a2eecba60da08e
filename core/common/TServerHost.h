#pragma once

#include <QString>

namespace ZCore {

// Host of the update server, optionally with ":port". Firmware, application
// updates and bug reports all go to this one host. A deployment sets it at
// build time (CMake cache entry TESSALY_UPDATE_SERVER_HOST); without that the
// built-in default is used. setHost() replaces it for the running process
// before the network clients start (tests point it at a loopback server).
struct TServerHost {
    static QString defaultHost();
    static QString host();
    // An empty text goes back to the default.
    static void setHost(const QString& host);
};

} // namespace ZCore
