#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace KHM {

// The unit of the x of a KHM chart.
enum class EKHMChartTargetUnits : uint16_t {
    MHZ = 0,
};

} // namespace KHM
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::KHM::EKHMChartTargetUnits)

namespace ZCore {

template <>
struct EnumPrinter<ZChart::KHM::EKHMChartTargetUnits> {
    static QString toString(ZChart::KHM::EKHMChartTargetUnits value);
};

} // namespace ZCore
