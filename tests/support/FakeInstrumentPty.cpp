/*
 * Carries bytes between a FakeInstrument and a pseudo-terminal, driven by two socket notifiers on
 * the non-blocking master. Host bytes pass from slotReadMaster() to feed(); replies come back by
 * signal to slotInstrumentWrote(), which queues them in _out for flush(). Whatever the terminal
 * does not take at once stays in _out until the write notifier fires. open() begins with close(),
 * and a failed step in it ends in close() too, so once it returns, the descriptors, notifiers and
 * path are either all present or all gone.
 */
#include "FakeInstrumentPty.h"

#include "FakeInstrument.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace TestSupport {

FakeInstrumentPty::FakeInstrumentPty(FakeInstrument* instrument, QObject* parent)
    : QObject(parent)
    , _instrument(instrument)
{
    if (_instrument)
        connect(_instrument, &FakeInstrument::signalReplyWritten, this, &FakeInstrumentPty::slotInstrumentWrote);
}

FakeInstrumentPty::~FakeInstrumentPty()
{
    close();
}

// The text is built from errno before close() runs, because the system calls in there may
// overwrite it. Returns false so that open() can return the result directly.
bool FakeInstrumentPty::fail(const QString& what)
{
    _error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    close();
    return false;
}

bool FakeInstrumentPty::open()
{
    close();
    _error.clear();

    _master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (_master < 0)
        return fail(QStringLiteral("posix_openpt"));
    if (::fcntl(_master, F_SETFD, FD_CLOEXEC) < 0)
        return fail(QStringLiteral("fcntl FD_CLOEXEC"));
    // Both loops on the master depend on this flag: slotReadMaster() reads until EAGAIN and
    // flush() writes until EAGAIN. On a blocking descriptor they would stall the event loop.
    const int flags = ::fcntl(_master, F_GETFL);
    if (flags < 0 || ::fcntl(_master, F_SETFL, flags | O_NONBLOCK) < 0)
        return fail(QStringLiteral("fcntl O_NONBLOCK"));
    if (::grantpt(_master) < 0)
        return fail(QStringLiteral("grantpt"));
    if (::unlockpt(_master) < 0)
        return fail(QStringLiteral("unlockpt"));
    char name[128];
    if (::ptsname_r(_master, name, sizeof name) != 0)
        return fail(QStringLiteral("ptsname"));
    const QString path = QString::fromLocal8Bit(name);

    // Raw from the start: no echo and no line discipline may touch frames
    // that arrive before the host configures the port.
    _slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (_slave < 0)
        return fail(QStringLiteral("open %1").arg(path));
    termios tio{};
    if (::tcgetattr(_slave, &tio) < 0)
        return fail(QStringLiteral("tcgetattr"));
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(_slave, TCSANOW, &tio) < 0)
        return fail(QStringLiteral("tcsetattr"));

    // Set before signalPlugged, so a receiver that calls slavePath() already gets the new
    // terminal.
    _slave_path = path;
    _read_notifier = new QSocketNotifier(_master, QSocketNotifier::Read, this);
    connect(_read_notifier, &QSocketNotifier::activated, this, &FakeInstrumentPty::slotReadMaster);
    _write_notifier = new QSocketNotifier(_master, QSocketNotifier::Write, this);
    // Stays off until flush() finds the terminal full. A terminal with room counts as writable, so
    // an enabled notifier would fire over and over with nothing to send.
    _write_notifier->setEnabled(false);
    connect(_write_notifier, &QSocketNotifier::activated, this, &FakeInstrumentPty::slotWriteMaster);
    emit signalPlugged(_slave_path);
    return true;
}

void FakeInstrumentPty::close()
{
    // Notifiers go before their descriptor.
    delete _read_notifier;
    _read_notifier = nullptr;
    delete _write_notifier;
    _write_notifier = nullptr;
    _out.clear();
    // Noted before the descriptor is reset. It keeps a close() on an unplugged port silent, such
    // as the one at the start of a first open().
    const bool was_open = _master >= 0;
    if (_slave >= 0)
        ::close(_slave);
    _slave = -1;
    if (_master >= 0)
        ::close(_master);
    _master = -1;
    _slave_path.clear();
    // Comes last, so receivers of signalUnplugged find isOpen() false and the path empty.
    if (was_open) {
        if (_instrument)
            _instrument->resetLink();
        emit signalUnplugged();
    }
}

bool FakeInstrumentPty::replug()
{
    close();
    return open();
}

// Drains the master in pieces of up to 4096 bytes and feeds the instrument once with the whole, so
// one wake-up gives one feed() call.
void FakeInstrumentPty::slotReadMaster()
{
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(_master, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // EIO or end of file: no slave left. Stop listening rather than spin.
        if (_read_notifier)
            _read_notifier->setEnabled(false);
        break;
    }
    if (!received.isEmpty() && _instrument)
        _instrument->feed(received); // replies arrive through slotInstrumentWrote
}

void FakeInstrumentPty::slotInstrumentWrote(const QByteArray& bytes)
{
    if (_master < 0)
        return; // unplugged: the bytes go nowhere
    _out.append(bytes);
    flush();
}

void FakeInstrumentPty::slotWriteMaster()
{
    flush();
}

// Sends as much of _out as the terminal takes, dropping the written bytes from the front so that
// order is kept after a partial write. Called for new replies and again when the write notifier
// fires.
void FakeInstrumentPty::flush()
{
    while (!_out.isEmpty()) {
        const ssize_t n = ::write(_master, _out.constData(), size_t(_out.size()));
        if (n > 0) {
            _out.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Terminal full: the rest stays queued and the notifier calls back once there is room.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            _write_notifier->setEnabled(true);
            return;
        }
        _out.clear(); // the terminal is gone
        break;
    }
    if (_write_notifier)
        _write_notifier->setEnabled(false);
}

} // namespace TestSupport
