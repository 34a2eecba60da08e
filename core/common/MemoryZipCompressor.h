#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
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
    // One file the caller found, under the given entry name: its bytes from
    // offset on, at most length of them (to its end when length is
    // negative), so a file that grows meanwhile still gives the part chosen
    // now. A file gone by then is left out, not an error.
    void addFile(const QString& path, const QString& entry_name, qint64 offset = 0, qint64 length = -1);
    // The files of a directory (not below it) whose names are not valid
    // text, which a directory listing leaves out: each under a safe name
    // (bytes outside ASCII percent-encoded) behind the prefix, at most its
    // first length bytes (all when negative). Directories added with
    // addFiles get theirs by themselves.
    void addFilesNamedNotText(const QString& dir, const QString& entry_prefix, qint64 length = -1);
    // Files left out are listed, each with why, in one more text entry of
    // this name (none when nothing was left out). Left out are a symbolic
    // link that leads out of the directory it was found in, and a file found
    // by listing that is gone or not a regular file.
    void setLeftOutListName(const QString& entry_name);
    // What was left out, once finished.
    QStringList leftOut() const;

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
        qint64 offset = 0;
        qint64 length = -1;
        bool listed = false; // found by the caller's own listing
        bool names_not_text = false;
    };
    struct Result {
        QByteArray archive;
        short error_code = NoError;
        QString error_path;
        QStringList left_out;
    };

    static void build(const QVector<Item>& items, const QString& left_out_name, Result& result,
                      const std::atomic<bool>& cancel);
    void slotWorkerEnded();

    QVector<Item> _items;
    QString _left_out_name;
    QStringList _left_out;
    QThread* _thread = nullptr;
    std::shared_ptr<Result> _result;
    std::shared_ptr<std::atomic<bool>> _cancel;
};

} // namespace ZCore
