#pragma once

namespace ZData {

// Delays of the device link and of the update-server client in
// milliseconds. The values are fixed by the instrument protocol and the
// server's expectations. Every such timer passes its delay through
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
    // before the one retry. The transport's own time-out (connecting,
    // writing, waiting for the response) is scaled as well.
    static constexpr int HTTP_RESPONSE_GRACE_MS = 250;
    static constexpr int HTTP_RETRY_PAUSE_MS = 30;
    // From the end of a start-up that found the reboot flag until the
    // firmware update starts by itself.
    static constexpr int SILENT_UPDATE_DELAY_MS = 200;
    // Over TCP a firmware chunk's element finishes this long after its reply.
    static constexpr int UPDATE_CHUNK_FINISH_TCP_MS = 20;
    // Update server: pause before each retry of a failed request, and the
    // silence after which a request is aborted.
    static constexpr int SERVER_RETRY_DELAY_MS = 5000;
    static constexpr int SERVER_REPLY_TIMEOUT_MS = 10000;

    // 1 in the application.
    static int divisor;

    // The delay a timer is started with: ms / divisor, at least 1 ms once shortened.
    static int scaled(int ms);
};

} // namespace ZData
