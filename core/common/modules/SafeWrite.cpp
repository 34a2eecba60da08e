#include "SafeWrite.h"

#include <QSaveFile>

namespace ZCore {
namespace UtilityModules {
namespace SafeWrite {

namespace {

QString reasonOf(const QSaveFile& file)
{
    const QString reason = file.errorString();
    return reason.isEmpty() || file.error() == QFileDevice::NoError ? QStringLiteral("unknown error") : reason;
}

} // namespace

bool commit(QSaveFile& file, QString& error)
{
    if (!file.isOpen()) {
        error = QStringLiteral("file is not open");
        return false;
    }
    // flush() can fail silently inside commit(): check it while the
    // temporary file can still be dropped.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        error = reasonOf(file);
        discard(file);
        return false;
    }
    if (!file.commit()) {
        error = reasonOf(file);
        return false;
    }
    return true;
}

void discard(QSaveFile& file)
{
    if (!file.isOpen())
        return;
    file.cancelWriting();
    // A cancelled commit removes the temporary file and renames nothing.
    file.commit();
}

bool writeWhole(const QString& path, const QByteArray& data, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = reasonOf(file);
        return false;
    }
    if (file.write(data) != data.size()) {
        error = reasonOf(file);
        discard(file);
        return false;
    }
    return commit(file, error);
}

} // namespace SafeWrite
} // namespace UtilityModules
} // namespace ZCore
