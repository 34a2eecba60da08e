#pragma once

#include "core/services/khm/EKHMRangeNo.h"

#include <functional>

class QObject;

namespace ZData {
namespace Abstract {
class ASDataScan;
}
namespace KHM {
class SKHMDataScan;
}
namespace JNX {
class SJNXDataScan;
}
namespace WBQ {
class SWBQDataScan;
}
} // namespace ZData

namespace Controller {

// A change a page must not make in the middle of a slice (point count,
// bandwidth, scan channel, calibration steps, a device slot read). It is
// connected once to the data scan's signalFinishedIteration; when that
// comes it disconnects itself, then acts. When the link ends before the
// slice does, a setting takes effect then, as at the slice's end, and the
// next link sweeps with it; a step that needs the instrument never acts. A
// change still waiting when the family unloads never acts either. One that
// never acts runs its dropped action instead, so the page gives back what
// it held for it. The connections go with the context object.
class DeferredIterationCall {
public:
    using Action = std::function<void()>;

    // What a change still waiting does when the link ends.
    enum class EAtLinkEnd {
        // A step that needs the instrument (a standard, a slot read): it
        // is dropped.
        Drop,
        // A setting: it acts as at the slice's end.
        Apply,
    };

    // Runs action at the data scan's next finished iteration, unless the
    // context object is destroyed or the scan drops its pending calls
    // first. The caller asks the scan to end its iteration (restart or
    // rewind) afterwards.
    static void connect(ZData::Abstract::ASDataScan* data_scan, QObject* context, Action action,
                        Action dropped = Action(), EAtLinkEnd at_link_end = EAtLinkEnd::Drop);
    // connect, then the WBQ data scan's restart: the action runs inside
    // this call when the scan is paused, otherwise after the slice in flight.
    static void restartWbqScan(ZData::WBQ::SWBQDataScan* data_scan, QObject* context, Action action,
                               Action dropped = Action(), EAtLinkEnd at_link_end = EAtLinkEnd::Drop);
    // The same on the JNX data scan, the WBQ scan's one-port twin.
    static void restartWbqScan(ZData::JNX::SJNXDataScan* data_scan, QObject* context, Action action,
                               Action dropped = Action(), EAtLinkEnd at_link_end = EAtLinkEnd::Drop);
    // connect, then the KHM data scan's rewind of the range: the scan
    // pauses after the slice in flight (the action runs inside this call
    // when it is paused already); the action resumes it.
    static void rewindKhmScan(ZData::KHM::SKHMDataScan* data_scan, ZData::KHM::EKHMRangeNo range_no,
                              QObject* context, Action action, Action dropped = Action(),
                              EAtLinkEnd at_link_end = EAtLinkEnd::Drop);

    DeferredIterationCall() = delete;

private:
    struct Pending;
};

} // namespace Controller
