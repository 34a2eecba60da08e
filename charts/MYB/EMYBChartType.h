#pragma once

#include "core/common/EnumPrinter.h"

#include <QHash>
#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace MYB {

// Chart types of a MYB view; the values are stored in settings profiles.
enum class EMYBChartType : uint16_t {
    SPECTRUM = 0,
    OSCILL = 1,
    ALTIMETER = 2,
    PRESSURE = 3,
    TEMPERATURE = 4,
    CALIB = 5,
    // Bound of the valid types.
    END = 6,
};

inline uint qHash(EMYBChartType value, uint seed = 0)
{
    return ::qHash(static_cast<uint16_t>(value), seed);
}

} // namespace MYB
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::MYB::EMYBChartType)

namespace ZCore {

// Translated texts: the chart title, and the name on a switch button (the
// altitude and calibration types have no switch).
template <>
struct EnumPrinter<ZChart::MYB::EMYBChartType> {
    static QString toString(ZChart::MYB::EMYBChartType value);
    static QString toSwitchString(ZChart::MYB::EMYBChartType value);
};

} // namespace ZCore
