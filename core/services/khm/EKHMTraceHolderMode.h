#pragma once

#include <cstdint>

namespace ZData {
namespace KHM {

// What the trace holder keeps of the live sweep: nothing, the lowest or the
// highest level seen at each point, or a running average over 5, 10 or 20
// sweeps.
enum class EKHMTraceHolderMode : uint8_t {
    OFF = 0,
    MIN = 1,
    MAX = 2,
    AVER5 = 3,
    AVER10 = 4,
    AVER20 = 5,
};

} // namespace KHM
} // namespace ZData
