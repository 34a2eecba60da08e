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
    qint64 length = readPiece();
    if (length > 0 && _buffer.at(int(length - 1)) != '\n' && !_device->atEnd()) {
        // Overlong: drop the rest of the line piece by piece.
        length = 0;
        while (!_device->atEnd()) {
            const qint64 rest = readPiece();
            if (rest <= 0 || _buffer.at(int(rest - 1)) == '\n')
                break;
        }
    }
    if (length > 0 && _buffer.at(int(length - 1)) == '\n')
        --length;
    if (length > 0 && _buffer.at(int(length - 1)) == '\r')
        --length;
    _last = QString::fromUtf8(_buffer.constData(), int(qMax<qint64>(length, 0)));
    line = _last;
    return true;
}

// Into one buffer kept for every line: a line read into a buffer of its
// own would cost an allocation of the longest line each time.
qint64 TraceTextLines::readPiece()
{
    if (_buffer.size() != int(MAX_LINE_BYTES + 1))
        _buffer.resize(int(MAX_LINE_BYTES + 1));
    return _device->readLine(_buffer.data(), MAX_LINE_BYTES + 1);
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
