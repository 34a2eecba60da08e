#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace KHM {

// Why a through reference, or the capture of one, was given up.
enum class EKHMThroughDrop : uint8_t {
    // FIRST's start or stop moved: the reference's points lie elsewhere.
    RANGE_CHANGED = 0,
    // The generator left the mode a capture ran in.
    MODE_CHANGED = 1,
    // Another RF output: every level moves by the step.
    OUTPUT_CHANGED = 2,
    // The serial port or the HTTP bridge closed.
    LINK_CLOSED = 3,
};

} // namespace KHM
} // namespace ZData

Q_DECLARE_METATYPE(ZData::KHM::EKHMThroughDrop)

namespace ZCore {

// "EKHMThroughDrop::RANGE_CHANGED" .. "EKHMThroughDrop::LINK_CLOSED"; other
// values print as their number.
template <>
struct EnumPrinter<ZData::KHM::EKHMThroughDrop> {
    static QString toString(ZData::KHM::EKHMThroughDrop value);
};

} // namespace ZCore
