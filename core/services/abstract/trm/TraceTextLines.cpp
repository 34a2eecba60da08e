#include "TraceTextLines.h"

#include <QIODevice>

namespace ZData {
namespace TrM {

TraceTextLines::TraceTextLines(QIODevice* device)
    : _device(device)
    , _origin(device ? device->pos() : 0)
    , _line_start(_origin)
{
}

bool TraceTextLines::next(QString& line)
{
    if (_unread) {
        _unread = false;
        line = _last;
        return true;
    }
    if (!_device || _device->atEnd())
        return false;
    _line_start = _device->pos();
    QByteArray bytes = _device->readLine(MAX_LINE_BYTES);
    if (!bytes.endsWith('\n') && !_device->atEnd()) {
        // Overlong: drop the rest of the line piece by piece.
        bytes.clear();
        while (!_device->atEnd()) {
            const QByteArray rest = _device->readLine(MAX_LINE_BYTES);
            if (rest.isEmpty() || rest.endsWith('\n'))
                break;
        }
    }
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    _last = QString::fromUtf8(bytes);
    line = _last;
    return true;
}

void TraceTextLines::unread()
{
    _unread = true;
}

qint64 TraceTextLines::lineStart() const
{
    return _line_start;
}

bool TraceTextLines::seekTo(qint64 pos)
{
    if (!_device || _device->isSequential())
        return false;
    _unread = false;
    return _device->seek(pos < 0 ? _origin : pos);
}

} // namespace TrM
} // namespace ZData
