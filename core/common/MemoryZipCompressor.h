#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <memory>

class QBuffer;
class QThread;

namespace ZCore {

// Builds a zip archive (deflate) in memory from files and directories, in a
// worker thread of its own, and reports the result by signal on the thread
// that started it. The files are read in blocks, so only the archive itself
// is held in memory.
class MemoryZipCompressor : public QObject {
    Q_OBJECT

public:
    enum ErrorCode : short {
        NoError = 0,
        FileDoesNotExist,
        FileNotReadable,
        ArchiveWriteFailed,
        Cancelled,
    };

    explicit MemoryZipCompressor(QObject* parent = nullptr);
    // A running worker is told to stop, and the archive is dropped.
    ~MemoryZipCompressor() override;

    // A file becomes one entry named after its file name; a directory
    // contributes every file below it, breadth-first, each named by the
    // directory's own name followed by its path below the directory.
    void addFiles(const QString& path);
    // One file under the given entry name. A file larger than max_bytes
    // (when not negative) contributes only its last max_bytes.
    void addFile(const QString& path, const QString& entry_name, qint64 max_bytes = -1);

    void start();
    bool isRunning() const;

    // "MemoryZipCompressor::FileDoesNotExist" and so on.
    static QString errorCodeText(short error_code);

signals:
    // The archive; owned by the compressor.
    void finished(QBuffer* archive);
    void error(short error_code, QString path);

private:
    struct Item {
        QString path;
        QString entry_name; // empty: from the path
        qint64 max_bytes = -1;
    };
    struct Result {
        QByteArray archive;
        short error_code = NoError;
        QString error_path;
    };

    static void build(const QVector<Item>& items, Result& result, const std::atomic<bool>& cancel);
    void slotWorkerEnded();

    QVector<Item> _items;
    QThread* _thread = nullptr;
    std::shared_ptr<Result> _result;
    std::shared_ptr<std::atomic<bool>> _cancel;
};

} // namespace ZCore
