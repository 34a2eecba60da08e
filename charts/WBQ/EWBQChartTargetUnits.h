#pragma once

#include "core/common/EnumPrinter.h"

#include <cstdint>

namespace ZChart {
namespace WBQ {

// The unit of a view's x axis.
enum class EWBQChartTargetUnits : uint16_t {
    FREQUENCY = 0,
    TIME = 1,
    DISTANCE = 2,
};

} // namespace WBQ
} // namespace ZChart

namespace ZCore {

// MHz, ns or m.
template <>
struct EnumPrinter<ZChart::WBQ::EWBQChartTargetUnits> {
    static QString toString(ZChart::WBQ::EWBQChartTargetUnits value);
};

} // namespace ZCore
