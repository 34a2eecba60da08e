#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <functional>

namespace ZCore {
class ITaggable;
}

namespace ZData {
namespace TrM {

// What every family's formatter does around reading and writing a trace
// file. A save checks everything before the file is touched and replaces
// the file only by a complete write, so a refused or failed save leaves an
// existing file as it was. Messages go out under the owner's tag; the ones
// the user must see as warning boxes.
class TraceFileAccess {
public:
    // Opens the file at path for reading. A missing file is only logged; a
    // file that does not open, or is larger than max_bytes (a huge text read
    // line by line would hold the GUI thread for long), is refused with its
    // box. False when the file is not to be read.
    static bool openForReading(const ZCore::ITaggable& owner, const QString& path, qint64 max_bytes, QFile& file);

    // The entry idx of the device's bandwidth list, in whole hertz. False,
    // with a warning box that says why, for an empty list, an index past its
    // end or a value that is no bandwidth: the trace is then not saved.
    static bool bandwidthHz(const ZCore::ITaggable& owner, const QVector<float>& bandwidths, int idx, quint32& hz);

    // Replaces the file at path with what write puts on the device (opened
    // write-only with the extra mode flags). A device or pipe at path is
    // refused: replacing it would take the node away, and writing a pipe
    // could block. write runs only once the file is open; when the content
    // cannot be completed, undo runs (write may have stamped the trace) and
    // the target stays as it was. Failures show the cant-create warning box.
    static bool write(const ZCore::ITaggable& owner, const QString& path, QIODevice::OpenMode extra,
                      const std::function<void(QIODevice*)>& write, const std::function<void()>& undo);

    // A save refused for want of a scan range to take the trace from: told
    // to the user with its warning box.
    static void reportNoScanRange(const ZCore::ITaggable& owner);

    // A trace of no points (a save before any sweep) would write a file that
    // reads back as no trace at all: false, with its warning box.
    static bool hasPoints(const ZCore::ITaggable& owner, int points, const QString& path);

    // A file read is a trace only when it held the points its header
    // counts: none is no trace, fewer is a file cut short (padding it would
    // draw points that were never measured). held counts points read, never
    // lines that hold none. False, with its warning box.
    static bool holdsAllPoints(const ZCore::ITaggable& owner, int held, int counted, const QString& path);

    // A file that opened but whose header a reader refused (a points count
    // beyond max_points, or numbers that are none): told to the user with
    // its warning box, which says what is wrong instead of blaming the path.
    static void reportDamagedHeader(const ZCore::ITaggable& owner, int max_points, const QString& path);
};

} // namespace TrM
} // namespace ZData
