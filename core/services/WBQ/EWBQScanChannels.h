#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace WBQ {

// Channels of a WBQ sweep.
enum class EWBQScanChannels : uint16_t {
    BOTH = 0,
    S11 = 1,
    S21 = 2,
};

} // namespace WBQ
} // namespace ZData

Q_DECLARE_METATYPE(ZData::WBQ::EWBQScanChannels)

namespace ZCore {

// "S11, S21", "S11", "S21"; other values print as their number.
template <>
struct EnumPrinter<ZData::WBQ::EWBQScanChannels> {
    static QString toString(ZData::WBQ::EWBQScanChannels value);
};

} // namespace ZCore
