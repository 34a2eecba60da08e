#pragma once

#include "core/managers/ntf/ZNotification.h"

namespace ZChart {
namespace JNX {

class ZJNXMark;

namespace Ntf {

// A chained JNX mark asks the first other mark of its index for its place.
struct MarkSyncPosRequest {
    static ZCore::NM::ZNotification key() { return {ZCore::NM::ZNotification::ECategory::CHARTS, 3}; }

    ZJNXMark* sender = nullptr;
    bool handled = false;
};

} // namespace Ntf
} // namespace JNX
} // namespace ZChart
