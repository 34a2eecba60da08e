#pragma once

#include "core/managers/ntf/ZNotification.h"

namespace ZChart {
namespace JNX {
namespace Ntf {

// The chained mode of one mark index, for every active JNX marks store.
struct MarkSetChainedMode {
    static ZCore::NM::ZNotification key() { return {ZCore::NM::ZNotification::ECategory::CHARTS, 1}; }

    quint16 mark_index = 0;
    bool on = false;
};

} // namespace Ntf
} // namespace JNX
} // namespace ZChart
