#pragma once

#include "core/managers/ntf/ZNotification.h"

#include <QSet>

namespace ZChart {
namespace JNX {

class ZJNXMarksStore;

namespace Ntf {

// A JNX marks store that comes on asks the active stores for the chained
// indices.
struct MarkSyncChainedListRequest {
    static ZCore::NM::ZNotification key() { return {ZCore::NM::ZNotification::ECategory::CHARTS, 0}; }

    ZJNXMarksStore* sender = nullptr;
    bool answered = false;
    QSet<quint16> chained_indices;
};

} // namespace Ntf
} // namespace JNX
} // namespace ZChart
