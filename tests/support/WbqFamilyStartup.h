#pragma once

#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"

#include <QTest>

namespace TestSupport {

// After its start-up a WBQ instrument's family reads the factory
// calibration from slot 0, takes it into use and starts sweeping. Tests of
// the device layer wait for that and pause the sweep, so that the link
// carries only their own traffic again.
inline bool pauseWbqSweepAfterStartup(int timeout_ms)
{
    using ZData::WBQ::SWBQCalibration;
    using ZData::WBQ::SWBQDataScan;
    const bool sweeping = QTest::qWaitFor(
        [] {
            return SWBQCalibration::instance()->getCalibState() == SWBQCalibration::STATE_SUCCESS
                && !SWBQDataScan::instance()->isPaused();
        },
        timeout_ms);
    if (!sweeping)
        return false;
    SWBQDataScan::instance()->setIsPaused(true, true);
    return QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, timeout_ms);
}

} // namespace TestSupport
