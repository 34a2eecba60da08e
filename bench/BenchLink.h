#pragma once

// What the benchmarks of the scan path share: one offscreen application in a
// sandbox with the services, the settings and the serial link's managers,
// and a fake instrument on a pseudo-terminal that the link connects to as a
// user connects. Requests then go through the command queue and the device
// manager onto the port, and replies come back through the receiver and the
// device manager, as in a real sweep.

#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"

#include <QByteArray>
#include <QObject>
#include <benchmark/benchmark.h>
#include <functional>

namespace Bench {

// Far beyond what any step takes on a loaded machine with sanitizers.
constexpr int WAIT_MS = 120000;

// A little-endian 32-bit float, as the instruments write their values.
void putFloat(QByteArray& out, float value);

// Once per process, before anything else of the system; false when the
// settings could not start.
bool startApplication();

// Turns the event loop until done() holds, without sleeping; false when
// timeout_ms passed first.
bool runUntil(const std::function<bool()>& done, int timeout_ms = WAIT_MS);

// The fake instrument of the model, connected and through its start-up,
// after which the family starts sweeping; pause_sweep(timeout_ms) waits for
// that sweep, pauses it and empties the queue. Made and connected once per
// process, the link then stays open; null when a step failed (said on
// stderr). The family's scan command is answered by what the benchmark
// installs (FakeInstrument::setCommandHandler).
TestSupport::FakeInstrument* connectedInstrument(const TestSupport::FakeDeviceModel& model,
                                                 const std::function<bool(int)>& pause_sweep);

// The thread's processor time from each reply the device manager hands on
// until the family's data scan signals processed: what the data scan spends
// on a reply (its call, checks, parsing, accumulation, pipelines, signals),
// apart from the link's share of a round trip.
class HandlingClock {
public:
    template <typename Sender, typename Signal>
    HandlingClock(const Sender* data_scan, Signal processed)
    {
        connectStart();
        _stop = QObject::connect(data_scan, processed, [this] { stop(); });
    }
    ~HandlingClock();
    HandlingClock(const HandlingClock&) = delete;
    HandlingClock& operator=(const HandlingClock&) = delete;

    // The counter "handling": seconds per iteration.
    void report(benchmark::State& state) const;

private:
    void connectStart();
    void stop();

    QMetaObject::Connection _start;
    QMetaObject::Connection _stop;
    double _started = -1.0;
    double _seconds = 0.0;
};

} // namespace Bench
