#pragma once

namespace ZData {

// Delays of the device link in milliseconds. The values are fixed by the
// instrument protocol. Every timer of the link passes its delay through
// scaled(), so tests can shorten all of them at once by raising `divisor`;
// nothing else changes it.
struct TLinkTiming {
    static constexpr int DEFAULT_REPLY_TIMEOUT_MS = 10000;
    static constexpr int LONG_REPLY_TIMEOUT_MS = 15000;
    static constexpr int UPDATE_REPLY_TIMEOUT_MS = 120000;
    // From a successful serial open until the link reports itself opened.
    static constexpr int SERIAL_SETTLE_MS = 150;
    // From the TCP transport's opened signal until the TCP link reports itself opened.
    static constexpr int TCP_SETTLE_MS = 350;
    // Bytes that came over TCP outside a reception wait this long for one to begin.
    static constexpr int TCP_PENDING_DELIVERY_MS = 25;
    // Raw-wire HTTP: grace beyond the time-out for a response, and the pause
    // before the one retry.
    static constexpr int HTTP_RESPONSE_GRACE_MS = 250;
    static constexpr int HTTP_RETRY_PAUSE_MS = 30;
    // From the end of a start-up that found the reboot flag until the
    // firmware update starts by itself.
    static constexpr int SILENT_UPDATE_DELAY_MS = 200;

    // 1 in the application.
    static int divisor;

    // The delay a timer is started with: ms / divisor, at least 1 ms once shortened.
    static int scaled(int ms);
};

} // namespace ZData
