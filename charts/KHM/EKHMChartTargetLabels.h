#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace KHM {

// What the x of a KHM chart is.
enum class EKHMChartTargetLabels : uint16_t {
    FREQUENCY = 0,
};

} // namespace KHM
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::KHM::EKHMChartTargetLabels)

namespace ZCore {

template <>
struct EnumPrinter<ZChart::KHM::EKHMChartTargetLabels> {
    static QString toString(ZChart::KHM::EKHMChartTargetLabels value);
};

} // namespace ZCore
