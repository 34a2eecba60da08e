#pragma once

#include "core/managers/dm/CommandQueue.h"
#include "core/services/JNX/SJNXDataScan.h"

#include <QTest>

namespace TestSupport {

// After its start-up a JNX instrument's family reads the factory
// calibration and starts sweeping. Tests of the device layer wait for that
// and pause the sweep, so that the link carries only their own traffic again.
inline bool pauseJnxSweepAfterStartup(int timeout_ms)
{
    using ZData::JNX::SJNXDataScan;
    if (!QTest::qWaitFor([] { return !SJNXDataScan::instance()->isPaused(); }, timeout_ms))
        return false;
    SJNXDataScan::instance()->setIsPaused(true, true);
    return QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, timeout_ms);
}

} // namespace TestSupport
