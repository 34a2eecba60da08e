#pragma once

#include "core/services/khm/EKHMRangeNo.h"

#include <functional>
#include <memory>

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
// comes it disconnects itself, then acts. A change still waiting when the
// scan drops its pending calls (the link closed, the family unloaded)
// never acts: it runs its dropped action instead, so the page gives back
// what it held for it. The connections go with the context object.
class DeferredIterationCall {
public:
    using Action = std::function<void()>;

    DeferredIterationCall(DeferredIterationCall&&) = default;
    DeferredIterationCall& operator=(DeferredIterationCall&&) = default;
    ~DeferredIterationCall();

    // Runs action at the data scan's next finished iteration, unless the
    // context object is destroyed or the scan drops its pending calls
    // first. The caller asks the scan to end its iteration (restart or
    // rewind) afterwards.
    static void connect(ZData::Abstract::ASDataScan* data_scan, QObject* context, Action action,
                        Action dropped = Action());
    // connect, then the WBQ data scan's restart: the action runs inside
    // this call when the scan is paused, otherwise after the slice in flight.
    static void restartWbqScan(ZData::WBQ::SWBQDataScan* data_scan, QObject* context, Action action,
                               Action dropped = Action());
    // The same on the JNX data scan, the WBQ scan's one-port twin.
    static void restartWbqScan(ZData::JNX::SJNXDataScan* data_scan, QObject* context, Action action,
                               Action dropped = Action());
    // connect, then the KHM data scan's rewind of the range: the scan
    // pauses after the slice in flight (the action runs inside this call
    // when it is paused already); the action resumes it.
    static void rewindKhmScan(ZData::KHM::SKHMDataScan* data_scan, ZData::KHM::EKHMRangeNo range_no,
                              QObject* context, Action action, Action dropped = Action());

    void operator()();

private:
    struct Pending;
    explicit DeferredIterationCall(std::shared_ptr<Pending> pending);

    std::shared_ptr<Pending> _pending;
};

} // namespace Controller
