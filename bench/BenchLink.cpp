#include "BenchLink.h"

#include "core/managers/MDevice.h"
#include "core/managers/dm/SerialPort.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeInstrumentPty.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Bench {

void putFloat(QByteArray& out, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[4];
    qToLittleEndian<quint32>(bits, bytes);
    out.append(bytes, 4);
}

bool startApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static bool ready = false;
    // Kept to the end of the process: destroyed at exit they would outlive
    // the singletons they reach.
    static QApplication* app = nullptr;
    if (app)
        return ready;
    TestSupport::TestEnvironment::instance().setUp();
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setOrganizationName(QStringLiteral("Dornick"));
    app = new QApplication(argc, argv);
    // The log would only cost console time; the benchmarks check the data.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    // A waiting event loop wakes at least this often, so that a wait that
    // no event ends still sees its deadline.
    auto* wake = new QTimer(app);
    wake->start(100);
    ready = TestSupport::initLinkManagers();
    return ready;
}

bool runUntil(const std::function<bool()>& done, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Outside a running loop objects let go with deleteLater wait for this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

TestSupport::FakeInstrument* connectedInstrument(const TestSupport::FakeDeviceModel& model,
                                                 const std::function<bool(int)>& pause_sweep)
{
    static TestSupport::FakeInstrument* instrument = nullptr;
    static bool tried = false;
    if (tried)
        return instrument;
    tried = true;
    const auto fail = [](const char* what) -> TestSupport::FakeInstrument* {
        std::fprintf(stderr, "bench: %s\n", what);
        return nullptr;
    };
    if (!startApplication())
        return fail("the settings did not start");
    // Both kept to the end of the process, as the link that uses them.
    auto* device = new TestSupport::FakeInstrument(model);
    auto* pty = new TestSupport::FakeInstrumentPty(device);
    if (!pty->open())
        return fail(qPrintable(QStringLiteral("no pseudo-terminal: ") + pty->errorString()));
    ZData::DM::SerialPort::instance()->setPortName(pty->slavePath());
    bool started = false;
    const QMetaObject::Connection startup = QObject::connect(
        ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished, [&started] { started = true; });
    ZData::DM::SerialPort::instance()->open(QString());
    const bool finished = runUntil([&started] { return started; });
    QObject::disconnect(startup);
    if (!finished)
        return fail("the instrument's start-up did not finish");
    if (!pause_sweep(WAIT_MS))
        return fail("the family did not start sweeping after the start-up");
    instrument = device;
    return instrument;
}

namespace {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

} // namespace

void HandlingClock::connectStart()
{
    _start = QObject::connect(ZData::MDevice::instance(), &ZData::MDevice::signalExternalProcessDeviceReply,
                              [this] { _started = threadSeconds(); });
}

HandlingClock::~HandlingClock()
{
    QObject::disconnect(_start);
    QObject::disconnect(_stop);
}

void HandlingClock::stop()
{
    if (_started < 0.0)
        return;
    _seconds += threadSeconds() - _started;
    _started = -1.0;
}

void HandlingClock::report(benchmark::State& state) const
{
    state.counters["handling"] = benchmark::Counter(_seconds, benchmark::Counter::kAvgIterations);
}

} // namespace Bench
