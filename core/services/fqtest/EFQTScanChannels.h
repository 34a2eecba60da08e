#pragma once

#include "core/common/EnumPrinter.h"

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace FQT {

// The three levels the FQT instrument reads for every frequency, in the
// order of its reply; the values are stored in settings profiles.
enum class EFQTScanChannels : uint16_t {
    Reflected = 0,
    Incident = 1,
    Transmitted = 2,
};

} // namespace FQT
} // namespace ZData

Q_DECLARE_METATYPE(ZData::FQT::EFQTScanChannels)

namespace ZCore {

// Not translated: the texts are the chart titles of the FQT views.
template <>
struct EnumPrinter<ZData::FQT::EFQTScanChannels> {
    static QString toString(ZData::FQT::EFQTScanChannels value);
};

} // namespace ZCore
