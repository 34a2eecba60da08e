#pragma once

#include "core/common/ZConstants.h"

#include <QLatin1String>

namespace ZApp {

// The four switches of the command line, parsed once at start-up. Readers
// never change the record. The option names are shared by the parser and
// every reader.
struct TLaunchOptions {
    static constexpr QLatin1String FORCE_HTTP = ZCore::Constants::latin1("force_http");
    static constexpr QLatin1String IGNORE_SINGLE_INSTANCE = ZCore::Constants::latin1("ignore_single_instance");
    static constexpr QLatin1String FORCE_FIRMWARE_UPDATE = ZCore::Constants::latin1("force_firmware_update");
    static constexpr QLatin1String USE_DEV_UPDATES = ZCore::Constants::latin1("use_dev_updates");

    // The update server is reached over plain http instead of https.
    bool force_http = false;
    // No lock file and no local server: several instances may run.
    bool ignore_single_instance = false;
    // Firmware updates are offered whatever the server's version says.
    bool force_firmware_update = false;
    // Application updates come from the pre-release channel.
    bool use_dev_updates = false;
};

} // namespace ZApp
