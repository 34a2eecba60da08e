#pragma once

#include <cstdint>

namespace ZData {
namespace KHM {
namespace DS {

// Tracking-generator modes; also the stored value and the last byte of the
// generator command.
enum class EKHMGeneratorMode : uint8_t {
    DISABLED = 0,
    POINT = 1,
    S21 = 2,
};

} // namespace DS
} // namespace KHM
} // namespace ZData
