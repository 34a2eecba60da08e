#pragma once

#include "core/common/EnumPrinter.h"

#include <QHash>
#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace KHM {

// Chart types of a KHM view; the values are stored in settings profiles.
enum class EKHMChartType : uint16_t {
    SPECTRUM = 0,
    // Bound of the valid types.
    END = 1,
};

inline uint qHash(EKHMChartType value, uint seed = 0)
{
    return ::qHash(static_cast<uint16_t>(value), seed);
}

} // namespace KHM
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::KHM::EKHMChartType)

namespace ZCore {

template <>
struct EnumPrinter<ZChart::KHM::EKHMChartType> {
    static QString toString(ZChart::KHM::EKHMChartType value);
};

} // namespace ZCore
