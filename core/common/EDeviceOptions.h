#pragma once

#include <cstdint>

namespace ZData {

// Option ids a device reports in its options reply; each id is the hash of
// the option's key text, so the values are fixed by the devices.
enum class EDeviceOptions : uint32_t {
    BANDWIDTH = 1143,
    MAX_SLICE_POINTS = 1347,
    PRESETS_COUNT = 1362,
    SCAN_RANGE = 1410,
    RF_INPUT = 22185,
    RF_OUTPUT = 22191,
    MSCAN = 5404510,
};

} // namespace ZData
