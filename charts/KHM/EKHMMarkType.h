#pragma once

#include "core/common/EnumPrinter.h"

#include <QHash>
#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace KHM {

// What a KHM mark follows; the values are stored in settings profiles.
enum class EKHMMarkType : uint16_t {
    TRACE = 0,
    // Moved to the lowest level of each scan.
    MIN_VALUE = 1,
    // Moved to the highest level of each scan.
    MAX_VALUE = 2,
};

inline uint qHash(EKHMMarkType value, uint seed = 0)
{
    return ::qHash(static_cast<uint16_t>(value), seed);
}

} // namespace KHM
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::KHM::EKHMMarkType)

namespace ZCore {

template <>
struct EnumPrinter<ZChart::KHM::EKHMMarkType> {
    static QString toString(ZChart::KHM::EKHMMarkType value);
};

} // namespace ZCore
