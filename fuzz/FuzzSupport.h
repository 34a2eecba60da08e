#pragma once

// What the fuzz targets share: the check that turns a broken property into a
// finding, an application object, quiet logs, and a sandboxed home folder so
// that readers which keep files under the standard locations never touch
// the user's own.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#define FUZZ_CHECK(expr)                                                                                     \
    do {                                                                                                     \
        if (!(expr)) {                                                                                       \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, #expr);             \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace FuzzSupport {

inline void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// One application for the whole run; logs are dropped unless
// TESSALY_FUZZ_VERBOSE is set (readers log every refusal).
inline void startApplication(int* argc, char*** argv)
{
    static int app_argc = 1;
    static char* app_argv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz")), nullptr};
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    QCoreApplication::setOrganizationName(QStringLiteral("Dornick"));
    static QCoreApplication app(app_argc, app_argv);
    if (!qEnvironmentVariableIsSet("TESSALY_FUZZ_VERBOSE"))
        qInstallMessageHandler(dropMessages);
}

// HOME and the XDG folders in a temporary folder, and Qt's test mode for
// the standard paths. Call before the application exists.
inline QString sandboxHome()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tessaly-fuzz-XXXXXX"));
    if (!home.isValid())
        std::abort();
    const QString path = home.path();
    qputenv("HOME", path.toUtf8());
    qputenv("XDG_DATA_HOME", (path + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (path + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (path + QStringLiteral("/.runtime")).toUtf8());
    QDir().mkpath(path + QStringLiteral("/.runtime"));
    QFile::setPermissions(path + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);
    return path;
}

// A scratch folder for the readers that take a path.
inline QString scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessaly-fuzz-files-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads an input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _left(size) {}
    bool atEnd() const { return _left == 0; }
    size_t left() const { return _left; }
    quint8 byte()
    {
        if (_left == 0)
            return 0;
        --_left;
        return *_data++;
    }
    quint16 word()
    {
        const quint8 low = byte();
        return quint16(low | (byte() << 8));
    }
    QByteArray take(size_t count)
    {
        count = count < _left ? count : _left;
        QByteArray out(reinterpret_cast<const char*>(_data), int(count));
        _data += count;
        _left -= count;
        return out;
    }
    QByteArray rest() { return take(_left); }

private:
    const uint8_t* _data;
    size_t _left;
};

// A trace text as written, with a line that holds no point (one of kinds,
// which varies with the seed) before each point line after the header and at
// its end, and an overlong line before the first: what a reader must pass over.
inline QByteArray withLinesOfNoPoint(const QByteArray& written, size_t seed, const QList<QByteArray>& kinds,
                                     int header_lines)
{
    const QList<QByteArray> lines = written.split('\n');
    QByteArray padded;
    for (int i = 0; i < lines.size(); ++i) {
        if (i == header_lines)
            padded += QByteArray(9000, '1') + '\n';
        else if (i > header_lines)
            padded += kinds.at(int((seed + size_t(i)) % size_t(kinds.size()))) + '\n';
        padded += lines.at(i);
        if (i + 1 < lines.size())
            padded += '\n';
    }
    return padded;
}

// A part of a value as a sweep may hand it to a writer: kind 1 NaN, 2 and 3
// the infinities, else the float of the input's next 32 bits.
inline float valuePart(int kind, Input& in)
{
    const quint32 bits = quint32(in.word()) | (quint32(in.word()) << 16);
    switch (kind) {
    case 1: return std::numeric_limits<float>::quiet_NaN();
    case 2: return std::numeric_limits<float>::infinity();
    case 3: return -std::numeric_limits<float>::infinity();
    default: break;
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace FuzzSupport
