#pragma once

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace WBQ {

// Scan channels of the WBQ analyzer; BOTH measures S11 and S21 together.
enum class EWBQScanChannels : uint16_t {
    BOTH = 0,
    S11 = 1,
    S21 = 2,
};

} // namespace WBQ
} // namespace ZData

Q_DECLARE_METATYPE(ZData::WBQ::EWBQScanChannels)
