#pragma once

#include <QString>

// File and directory tests, directory creation and file-name parts.
namespace ZCore {
namespace UtilityModules {
namespace Path {

QString tag();

// True when the path exists and is a directory (false for an empty path).
bool isDir(const QString& path);
// True when the path exists and is a file.
bool isFile(const QString& path);
// Creates the directory with all missing parents unless it exists; the label
// only names the directory in the log line. True when it exists afterwards.
bool createDir(const QString& path, const QString& label);
// File name up to its first dot ("a.b.c" -> "a").
QString baseName(const QString& path);
// The application's temporary directory: "tmp" in the application-data
// location (not created here).
QString appTempDirPath();
// Text after the last dot of the file name ("a.b.c" -> "c").
QString suffix(const QString& path);

} // namespace Path
} // namespace UtilityModules
} // namespace ZCore
