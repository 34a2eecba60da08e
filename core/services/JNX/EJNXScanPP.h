#pragma once

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace JNX {

// Post-processing switches of the JNX scan, as bits of one 16-bit flag word.
enum class EJNXScanPP : uint16_t {
    CALIBRATION = 1,
    EL_DELAY = 2,
    REF_RESIST = 4,
};

} // namespace JNX
} // namespace ZData

Q_DECLARE_METATYPE(ZData::JNX::EJNXScanPP)
