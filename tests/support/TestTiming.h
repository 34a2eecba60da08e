#pragma once

namespace TestSupport {

// The limit of a wait that ends on an event: far beyond what the event takes
// on a small machine with every core busy, so that only a fault reaches it.
// A passing wait ends on the event, never on this limit.
constexpr int EVENT_WAIT_MS = 120000;

} // namespace TestSupport
