#pragma once

#include "core/managers/ntf/ZNotification.h"

#include <QtGlobal>

namespace ZChart {
namespace WBQ {
namespace Ntf {

// A mark index chained or unchained in every active view.
struct MarkSetChainedMode {
    static ZCore::NM::ZNotification key() { return {ZCore::NM::ZNotification::ECategory::CHARTS, 1}; }

    quint16 mark_index = 0;
    bool on = false;
};

} // namespace Ntf
} // namespace WBQ
} // namespace ZChart
