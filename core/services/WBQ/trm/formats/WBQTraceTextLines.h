#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Formats {

// Line reader of the trace texts. A trace file is outside input, so a line
// is never held beyond MAX_LINE_BYTES: a longer one is read past and handed
// out as an empty line (no trace text is that long).
class WBQTraceTextLines {
public:
    static constexpr qint64 MAX_LINE_BYTES = 8192;

    explicit WBQTraceTextLines(QIODevice* device);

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
    QIODevice* _device;
    qint64 _origin;
    qint64 _line_start;
    QString _last;
    bool _unread = false;
};

} // namespace Formats
} // namespace TrM
} // namespace WBQ
} // namespace ZData
