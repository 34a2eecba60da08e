/*
 * Moves the state of a slice request between sent, answered and reset.
 */
#include "ScanSliceRequest.h"

namespace ZData {
namespace Abstract {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void ScanSliceRequest::setSent(quint32 start, const QVector<quint64>& frequencies)
{
    _start = start;
    _frequencies = frequencies;
    _expected = true;
    _sent = true;
    _replied = false;
}

void ScanSliceRequest::setReplied()
{
    // The expected flag is left alone, so it still tells whether this reply was wanted.
    _sent = false;
    _replied = true;
}

void ScanSliceRequest::reset()
{
    // With sent and replied both false, mayQueue() depends on the queued flag alone.
    _expected = false;
    _sent = false;
    _replied = false;
}

QString ScanSliceRequest::flagsText() const
{
    return QStringLiteral("is_expecting=%1 was_sent=%2 was_replied=%3")
        .arg(boolText(_expected), boolText(_sent), boolText(_replied));
}

} // namespace Abstract
} // namespace ZData
