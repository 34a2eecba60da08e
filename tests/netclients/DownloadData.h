#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

// What the download tests serve and compare: patterned bytes no two
// offsets alike in a row, their hex SHA-256 and a file's bytes.
namespace DownloadData {

inline QByteArray patterned(int size, int step, int offset)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(i * step + offset);
    return out;
}

inline QByteArray sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// "<missing>" for a file that cannot be read, so it never equals an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}
