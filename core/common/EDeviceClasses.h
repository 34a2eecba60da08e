#pragma once

#include <QMetaType>
#include <cstdint>

namespace ZData {

// Device classes; the configurators use -1 for "no class".
enum class EDeviceClasses : uint32_t {
    DEFAULT = 0,
    VNA_JNX = 1,
    VNA_WBQ = 2,
    VNA_FQ_TEST = 3,
    KHM = 4,
    MYB = 5,
    _COUNT = 6,
};

} // namespace ZData

Q_DECLARE_METATYPE(ZData::EDeviceClasses)
