#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>

class QObject;

namespace ZData {
namespace Abstract {
class ASDataScan;
}
namespace WBQ {
class SWBQDataScan;
}
} // namespace ZData

namespace Controller {

// A change a page must not make in the middle of a slice (point count,
// bandwidth, scan channel, calibration steps, a device slot read). It is
// connected once to the data scan's signalFinishedIteration; when that
// comes it disconnects itself, then acts. The heap-held connection goes
// with the call, which goes with the context object.
class DeferredIterationCall {
public:
    using Action = std::function<void()>;

    DeferredIterationCall(DeferredIterationCall&&) = default;
    DeferredIterationCall& operator=(DeferredIterationCall&&) = default;
    ~DeferredIterationCall();

    // Runs action at the data scan's next finished iteration, unless the
    // context object is destroyed first. The caller asks the scan to end
    // its iteration (restart or rewind) afterwards.
    static void connect(ZData::Abstract::ASDataScan* data_scan, QObject* context, Action action);
    // connect, then the WBQ data scan's restart: the action runs inside
    // this call when the scan is paused, otherwise after the slice in flight.
    static void restartWbqScan(ZData::WBQ::SWBQDataScan* data_scan, QObject* context, Action action);

    void operator()();

private:
    explicit DeferredIterationCall(Action action);

    Action _action;
    std::unique_ptr<QMetaObject::Connection> _connection;
};

} // namespace Controller
