/*
 * Collects Qt messages through a process-wide handler. The handler is static, so it finds the
 * recording object through a global pointer, which the constructor sets and the destructor
 * restores. The queries work on a copy of the list taken under the mutex, so other threads can go
 * on logging meanwhile.
 */
#include "LogCapture.h"

#include <QMutexLocker>
#include <QStringList>

namespace TestSupport {

namespace {
LogCapture* g_active = nullptr;
}

LogCapture::LogCapture()
    : _outer(g_active)
{
    // Set before the handler is installed, so that the first message already finds its recorder.
    g_active = this;
    _previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(_previous);
    g_active = _outer;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    LogCapture* capture = g_active;
    if (!capture)
        return;
    {
        QMutexLocker lock(&capture->_mutex);
        capture->_entries.append({type, text});
    }
    // The lock has been released here, so the previous handler runs without holding up the
    // readers.
    if (capture->_previous)
        capture->_previous(type, context, text);
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker lock(&_mutex);
    return _entries;
}

QStringList LogCapture::texts() const
{
    QStringList result;
    for (const Entry& entry : entries())
        result << entry.text;
    return result;
}

QStringList LogCapture::texts(QtMsgType type) const
{
    QStringList result;
    for (const Entry& entry : entries())
        if (entry.type == type)
            result << entry.text;
    return result;
}

bool LogCapture::contains(const QString& fragment) const
{
    return count(fragment) > 0;
}

bool LogCapture::contains(QtMsgType type, const QString& fragment) const
{
    for (const Entry& entry : entries())
        if (entry.type == type && entry.text.contains(fragment))
            return true;
    return false;
}

// Counts messages, not occurrences: "aa" in "aaaa" adds 1.
int LogCapture::count(const QString& fragment) const
{
    int n = 0;
    for (const Entry& entry : entries())
        if (entry.text.contains(fragment))
            ++n;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker lock(&_mutex);
    _entries.clear();
}

} // namespace TestSupport
