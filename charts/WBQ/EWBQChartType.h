#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace WBQ {

// What a WBQ chart view draws. The values are stored in settings profiles.
enum class EWBQChartType : uint16_t {
    SMITH = 0,
    POLAR = 1,
    LIN_PHASE = 2,
    LIN_MAG = 3,
    LOG_MAG = 4,
    SWR = 5,
    DTF = 6,
    LOSS = 7,
    UNWRAP_PHASE = 8,
    GROUP_DELAY = 9,
    IMP_ABS = 10,
    IMP_RE = 11,
    IMP_IM = 12,
    END = 13,
    NONE = 0xFFFF,
};

inline uint qHash(EWBQChartType type, uint seed = 0)
{
    return ::qHash(static_cast<uint16_t>(type), seed);
}

} // namespace WBQ
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::WBQ::EWBQChartType)

namespace ZCore {

// Translated chart names.
template <>
struct EnumPrinter<ZChart::WBQ::EWBQChartType> {
    static QString toString(ZChart::WBQ::EWBQChartType value);
};

} // namespace ZCore
