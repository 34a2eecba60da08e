#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace ZData {
namespace WBQ {

// Calibration standards as bits; a calibration holds any combination.
enum class EWBQCalibrationType : uint8_t {
    FACTORY = 0,
    OPEN = 1,
    SHORT = 2,
    LOAD = 4,
    BASIC = 7,
    THROUGH = 8,
    FULL = 15,
};

} // namespace WBQ
} // namespace ZData

Q_DECLARE_METATYPE(ZData::WBQ::EWBQCalibrationType)

namespace ZCore {

template <>
struct EnumPrinter<ZData::WBQ::EWBQCalibrationType> {
    static QString toString(ZData::WBQ::EWBQCalibrationType value);
};

} // namespace ZCore
