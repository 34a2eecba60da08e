#pragma once

#include <QMetaType>
#include <cstdint>

namespace ZData {
namespace WBQ {

// Channels of one scan; 65535 stands for "none" where a channel is stored.
enum class EWBQScanChannels : uint16_t {
    BOTH = 0,
    S11 = 1,
    S21 = 2,
};

} // namespace WBQ
} // namespace ZData

Q_DECLARE_METATYPE(ZData::WBQ::EWBQScanChannels)
