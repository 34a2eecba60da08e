#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZChart {
namespace WBQ {

// What a mark reads out. The values are stored in settings profiles.
enum class EWBQMarkType : uint16_t {
    TRACE = 0,
    RE_IM = 1,
    MAG = 2,
    LMAG = 3,
    SWR = 4,
    IMPED = 5,
    ADMIT = 6,
    LOSS = 7,
    DTF_POINT = 8,
    DTF_PEAK = 9,
    MIN_VALUE = 10,
    MAX_VALUE = 11,
};

} // namespace WBQ
} // namespace ZChart

Q_DECLARE_METATYPE(ZChart::WBQ::EWBQMarkType)

namespace ZCore {

template <>
struct EnumPrinter<ZChart::WBQ::EWBQMarkType> {
    static QString toString(ZChart::WBQ::EWBQMarkType value);
};

} // namespace ZCore
