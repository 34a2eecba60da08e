#pragma once

namespace ZData {
namespace KHM {
namespace DS {

// One spectrum point as the instrument reports it: frequency in MHz and
// level in dBm (dB relative to the through while it is subtracted).
struct KHMScanPoint {
    float frequency = 0.0f;
    float level = 0.0f;
};

static_assert(sizeof(KHMScanPoint) == 8, "a point is two floats, as on the wire");

} // namespace DS
} // namespace KHM
} // namespace ZData
