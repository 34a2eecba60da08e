#pragma once

#include <cstdint>

namespace ZData {

// Running state a device reports about itself.
enum class EDeviceStates : uint8_t {
    MAINAPP = 0,
    BOOTLOADER = 1,
    UNDEFINED = 255,
};

} // namespace ZData
