#pragma once

#include "core/managers/dm/CommandQueue.h"
#include "core/services/khm/SKHMDataScan.h"

#include <QTest>

namespace TestSupport {

// After its start-up a KHM instrument's family sets up the tracking
// generator and starts sweeping. Tests of the device layer wait for that and
// pause the sweep, so that the link carries only their own traffic again.
inline bool pauseKhmSweepAfterStartup(int timeout_ms)
{
    using ZData::KHM::SKHMDataScan;
    if (!QTest::qWaitFor([] { return !SKHMDataScan::instance()->isPaused(); }, timeout_ms))
        return false;
    SKHMDataScan::instance()->setIsPaused(true, true);
    return QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, timeout_ms);
}

} // namespace TestSupport
