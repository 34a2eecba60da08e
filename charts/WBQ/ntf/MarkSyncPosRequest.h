#pragma once

#include "core/managers/ntf/ZNotification.h"

namespace ZChart {
namespace WBQ {

class ZWBQMark;

namespace Ntf {

// A chained mark asks its twins in the other views for the chain's place.
struct MarkSyncPosRequest {
    static ZCore::NM::ZNotification key() { return {ZCore::NM::ZNotification::ECategory::CHARTS, 3}; }

    ZWBQMark* sender = nullptr;
    bool handled = false;
};

} // namespace Ntf
} // namespace WBQ
} // namespace ZChart
