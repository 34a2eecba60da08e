#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/TVersion.h"

namespace ZData {

// What a device type means to the application: the class whose services
// drive it, and the oldest firmware those services work with.
struct TDeviceTypeEntry {
    EDeviceClasses deviceClass = EDeviceClasses::DEFAULT;
    ZCore::TVersion requiredFirmware{0, 0, 0};

    // {DEFAULT, 0.0.0}: unknown types and devices in their bootloader.
    static const TDeviceTypeEntry& defaultEntry();
};

} // namespace ZData
