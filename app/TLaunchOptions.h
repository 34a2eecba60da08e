#pragma once

#include <QLatin1String>

namespace ZApp {

// The four switches of the command line, parsed once at start-up. Readers
// never change the record. The option names are shared by the parser and
// every reader.
struct TLaunchOptions {
    static constexpr QLatin1String FORCE_HTTP{"force_http"};
    static constexpr QLatin1String IGNORE_SINGLE_INSTANCE{"ignore_single_instance"};
    static constexpr QLatin1String FORCE_FIRMWARE_UPDATE{"force_firmware_update"};
    static constexpr QLatin1String USE_DEV_UPDATES{"use_dev_updates"};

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
