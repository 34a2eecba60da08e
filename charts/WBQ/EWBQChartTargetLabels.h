#pragma once

#include "core/common/EnumPrinter.h"

#include <cstdint>

namespace ZChart {
namespace WBQ {

// The title of a view's x axis.
enum class EWBQChartTargetLabels : uint16_t {
    FREQUENCY = 0,
    TIME = 1,
    DISTANCE = 2,
};

} // namespace WBQ
} // namespace ZChart

namespace ZCore {

template <>
struct EnumPrinter<ZChart::WBQ::EWBQChartTargetLabels> {
    static QString toString(ZChart::WBQ::EWBQChartTargetLabels value);
};

} // namespace ZCore
