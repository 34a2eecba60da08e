#pragma once

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace WBQ {

// Post-processing switches of the scan, as bits of one 16-bit flag word.
enum class EWBQScanPP : uint16_t {
    CALIBRATION = 1,
    EL_DELAY = 2,
    REF_RESIST = 4,
};

} // namespace WBQ
} // namespace ZData

Q_DECLARE_METATYPE(ZData::WBQ::EWBQScanPP)
