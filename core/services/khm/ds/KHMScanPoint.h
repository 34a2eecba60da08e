#pragma once

#include <cmath>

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

// No instrument reports a level this far from 0 dBm (10^1000 W): a larger
// one is a damaged reply, not a measurement.
constexpr float MAX_REPORTED_LEVEL_DB = 10000.0f;

// A level that can have been measured: finite and within the bound. Any
// other is taken as not measured, like a NaN.
inline bool isMeasuredLevel(double level)
{
    return std::fabs(level) <= double(MAX_REPORTED_LEVEL_DB);
}

} // namespace DS
} // namespace KHM
} // namespace ZData
