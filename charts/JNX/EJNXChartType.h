#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace JNX {

// What a JNX chart view draws. The values are stored in settings profiles.
enum class EJNXChartType : uint16_t {
    SMITH = 0,
    POLAR = 1,
    LIN_PHASE = 2,
    LIN_MAG = 3,
    LOG_MAG = 4,
    SWR = 5,
    DTF = 6,
    LOSS = 7,
    IMP_ABS = 8,
    IMP_RE = 9,
    IMP_IM = 10,
    END = 11,
    NONE = 0xFFFF,
};

inline uint qHash(EJNXChartType type, uint seed = 0)
{
    return ::qHash(static_cast<uint16_t>(type), seed);
}

// The WBQ chart type that draws the same thing: the JNX chart math runs on
// the WBQ layouts and conversions. NONE for a value outside the enum.
WBQ::EWBQChartType wbqTwin(EJNXChartType type);

} // namespace JNX
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::JNX::EJNXChartType)

namespace ZCore {

// Translated chart names.
template <>
struct EnumPrinter<ZChart::JNX::EJNXChartType> {
    static QString toString(ZChart::JNX::EJNXChartType value);
};

} // namespace ZCore
