#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace KHM {

// Scan ranges of a KHM sweep; FIRST is the one the through calibration and
// the S21 layout apply to.
enum class EKHMRangeNo : uint8_t {
    FIRST = 0,
    SECOND = 1,
    THIRD = 2,
    FOURTH = 3,
};

} // namespace KHM
} // namespace ZData

Q_DECLARE_METATYPE(ZData::KHM::EKHMRangeNo)

namespace ZCore {

// "EKHMRangeNo::FIRST" .. "EKHMRangeNo::FOURTH"; other values print as
// their number.
template <>
struct EnumPrinter<ZData::KHM::EKHMRangeNo> {
    static QString toString(ZData::KHM::EKHMRangeNo value);
};

} // namespace ZCore
