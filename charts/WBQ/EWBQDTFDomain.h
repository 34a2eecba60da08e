#pragma once

#include "core/common/EnumPrinter.h"

#include <cstdint>

namespace ZChart {
namespace WBQ {

// The x axis of the distance-to-fault chart: one-way time in ns or
// distance in metres.
enum class EWBQDTFDomain : uint16_t {
    TIME = 0,
    DISTANCE = 1,
};

} // namespace WBQ
} // namespace ZChart

namespace ZCore {

template <>
struct EnumPrinter<ZChart::WBQ::EWBQDTFDomain> {
    // The domain's name.
    static QString toString(ZChart::WBQ::EWBQDTFDomain value);
    // The domain's unit: ns or m.
    static QString toUnitString(ZChart::WBQ::EWBQDTFDomain value);
};

} // namespace ZCore
