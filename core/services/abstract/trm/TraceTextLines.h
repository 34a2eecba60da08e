#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace ZData {
namespace TrM {

// Line reader of the trace texts of every family. A trace file is outside
// input, so a line is never held beyond MAX_LINE_BYTES: a longer one is read
// past and handed out as an empty line (no trace text is that long). CR LF
// and LF line ends read the same.
class TraceTextLines {
public:
    static constexpr qint64 MAX_LINE_BYTES = 8192;
    // A trace of the most points a sweep holds takes well under 1 MiB;
    // reading a larger text line by line would hold the GUI thread for long,
    // so such a file is refused before it is read.
    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;

    explicit TraceTextLines(QIODevice* device);

    // The next line without its line end; false at the end of the device.
    bool next(QString& line);
    // The next call of next() gives the last line again.
    void unread();
    // Position where the last line handed out begins.
    qint64 lineStart() const;
    // Continues reading at a position taken from lineStart(), or at the
    // beginning with the default; false on a device that cannot seek.
    bool seekTo(qint64 pos = -1);

private:
    // At most MAX_LINE_BYTES bytes of the line into _buffer; their count.
    qint64 readPiece();

    QIODevice* _device;
    qint64 _origin;
    qint64 _line_start;
    QByteArray _buffer;
    QString _last;
    bool _unread = false;
};

} // namespace TrM
} // namespace ZData
