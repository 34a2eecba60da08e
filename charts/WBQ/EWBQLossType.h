#pragma once

#include "core/common/EnumPrinter.h"

#include <cstdint>

namespace ZChart {
namespace WBQ {

// How the loss chart shows the cable loss.
enum class EWBQLossType : uint16_t {
    LOSS_DB = 0,
    LOSS_DB_PER_METER = 1,
};

} // namespace WBQ
} // namespace ZChart

namespace ZCore {

// The unit of the loss axis: dB or dB/m.
template <>
struct EnumPrinter<ZChart::WBQ::EWBQLossType> {
    static QString toString(ZChart::WBQ::EWBQLossType value);
};

} // namespace ZCore
