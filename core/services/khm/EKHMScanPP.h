#pragma once

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace KHM {

// Post-processing switches of the KHM scan, as bits of one 16-bit word.
enum class EKHMScanPP : uint16_t {
    THROUGH_CALIBRATION = 1,
};

} // namespace KHM
} // namespace ZData

Q_DECLARE_METATYPE(ZData::KHM::EKHMScanPP)
