#pragma once

#include "core/managers/ntf/ZNotification.h"

namespace ZChart {
namespace JNX {

class ZJNXMark;

namespace Ntf {

// A chained JNX mark moved: its place as a fraction of its own x axis.
struct MarkChainMove {
    static ZCore::NM::ZNotification key() { return {ZCore::NM::ZNotification::ECategory::CHARTS, 2}; }

    ZJNXMark* sender = nullptr;
    double axis_fraction = 0.0;
    bool handled = false;
};

} // namespace Ntf
} // namespace JNX
} // namespace ZChart
