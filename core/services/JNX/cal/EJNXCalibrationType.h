#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace ZData {
namespace JNX {

// One-port calibration standards as bits; a calibration holds any
// combination of them.
enum class EJNXCalibrationType : uint8_t {
    FACTORY = 0,
    OPEN = 1,
    SHORT = 2,
    LOAD = 4,
    FULL = 7,
};

} // namespace JNX
} // namespace ZData

Q_DECLARE_METATYPE(ZData::JNX::EJNXCalibrationType)

namespace ZCore {

template <>
struct EnumPrinter<ZData::JNX::EJNXCalibrationType> {
    static QString toString(ZData::JNX::EJNXCalibrationType value);
};

} // namespace ZCore
