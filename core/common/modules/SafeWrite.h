#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Completing a QSaveFile so that a failed write never replaces the file
// that was there. QSaveFile::commit() flushes its buffer itself but renames
// the temporary file even when that flush failed (a full disk, a file-size
// limit), so a small document could come out empty or short; the buffer is
// flushed and checked here first.
namespace ZCore {
namespace UtilityModules {
namespace SafeWrite {

// Flushes the written content and renames it over the target. On any
// failure, of this step or of an earlier write, the temporary file is
// dropped, the target stays as it was, error gets the reason and the result
// is false.
bool commit(QSaveFile& file, QString& error);
// Drops what was written so far; the target stays as it was.
void discard(QSaveFile& file);
// Replaces the file at path with data in one step (open, write, commit).
bool writeWhole(const QString& path, const QByteArray& data, QString& error);

} // namespace SafeWrite
} // namespace UtilityModules
} // namespace ZCore
