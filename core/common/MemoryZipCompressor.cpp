#include "MemoryZipCompressor.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

namespace ZCore {

namespace {

constexpr qint64 READ_BLOCK = 64 * 1024;

struct Entry {
    QString path;
    QString name;
    qint64 max_bytes = -1;
};

la_ssize_t appendToArray(struct archive*, void* client_data, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client_data)->append(static_cast<const char*>(buffer), int(length));
    return la_ssize_t(length);
}

// Breadth-first: the plain files of a directory as the file system lists
// them, then its subdirectories in the order found.
void collectDirectory(const QString& root, QVector<Entry>& out)
{
    const QDir root_dir(root);
    const QString root_name = root_dir.dirName();
    QQueue<QString> pending;
    pending.enqueue(root_dir.absolutePath());
    while (!pending.isEmpty()) {
        const QDir dir(pending.dequeue());
        const QFileInfoList files =
            dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& file : files)
            out.append({file.absoluteFilePath(),
                        root_name + QLatin1Char('/') + root_dir.relativeFilePath(file.absoluteFilePath()), -1});
        const QFileInfoList dirs =
            dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
        for (const QFileInfo& sub : dirs)
            pending.enqueue(sub.absoluteFilePath());
    }
}

} // namespace

MemoryZipCompressor::MemoryZipCompressor(QObject* parent) : QObject(parent) {}

MemoryZipCompressor::~MemoryZipCompressor()
{
    if (_thread) {
        _cancel->store(true);
        _thread->wait(); // the worker checks the flag between blocks
        delete _thread;
    }
}

void MemoryZipCompressor::addFiles(const QString& path)
{
    _items.append({path, QString(), -1});
}

void MemoryZipCompressor::addFile(const QString& path, const QString& entry_name, qint64 max_bytes)
{
    _items.append({path, entry_name, max_bytes});
}

bool MemoryZipCompressor::isRunning() const
{
    return _thread != nullptr;
}

QString MemoryZipCompressor::errorCodeText(short error_code)
{
    switch (error_code) {
    case NoError: return QStringLiteral("MemoryZipCompressor::NoError");
    case FileDoesNotExist: return QStringLiteral("MemoryZipCompressor::FileDoesNotExist");
    case FileNotReadable: return QStringLiteral("MemoryZipCompressor::FileNotReadable");
    case ArchiveWriteFailed: return QStringLiteral("MemoryZipCompressor::ArchiveWriteFailed");
    case Cancelled: return QStringLiteral("MemoryZipCompressor::Cancelled");
    }
    return QStringLiteral("MemoryZipCompressor::%1").arg(error_code);
}

void MemoryZipCompressor::start()
{
    if (_thread)
        return;
    _result = std::make_shared<Result>();
    _cancel = std::make_shared<std::atomic<bool>>(false);
    const QVector<Item> items = _items;
    std::shared_ptr<Result> result = _result;
    std::shared_ptr<std::atomic<bool>> cancel = _cancel;
    _thread = QThread::create([items, result, cancel] { build(items, *result, *cancel); });
    // finished comes from the worker; the slot runs on this object's thread.
    connect(_thread, &QThread::finished, this, &MemoryZipCompressor::slotWorkerEnded, Qt::QueuedConnection);
    _thread->start();
}

void MemoryZipCompressor::slotWorkerEnded()
{
    if (!_thread)
        return;
    _thread->wait(); // finished is emitted as the thread ends; this returns at once
    delete _thread;
    _thread = nullptr;
    const std::shared_ptr<Result> result = std::move(_result);
    if (result->error_code != NoError) {
        emit error(result->error_code, result->error_path);
        return;
    }
    auto* archive = new QBuffer(this);
    archive->setData(result->archive);
    emit finished(archive);
}

void MemoryZipCompressor::build(const QVector<Item>& items, Result& result, const std::atomic<bool>& cancel)
{
    auto fail = [&result](short code, const QString& path) {
        result.error_code = code;
        result.error_path = path;
        result.archive.clear();
    };

    QVector<Entry> entries;
    for (const Item& item : items) {
        const QFileInfo info(item.path);
        if (!info.exists())
            return fail(FileDoesNotExist, item.path);
        if (info.isDir())
            collectDirectory(item.path, entries);
        else
            entries.append({info.absoluteFilePath(), item.entry_name.isEmpty() ? info.fileName() : item.entry_name,
                            item.max_bytes});
    }

    struct archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_zip_set_compression_deflate(zip);
    archive_write_set_bytes_in_last_block(zip, 1);
    if (archive_write_open(zip, &result.archive, nullptr, appendToArray, nullptr) != ARCHIVE_OK) {
        fail(ArchiveWriteFailed, QString::fromUtf8(archive_error_string(zip)));
        archive_write_free(zip);
        return;
    }
    QByteArray block(int(READ_BLOCK), Qt::Uninitialized);
    for (const Entry& item : qAsConst(entries)) {
        QFile file(item.path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(file.exists() ? FileNotReadable : FileDoesNotExist, item.path);
            break;
        }
        qint64 size = file.size();
        if (item.max_bytes >= 0 && size > item.max_bytes) {
            file.seek(size - item.max_bytes);
            size = item.max_bytes;
        }
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, item.name.toUtf8().constData());
        archive_entry_set_size(entry, size);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, QFileInfo(file).lastModified().toSecsSinceEpoch(), 0);
        bool ok = archive_write_header(zip, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
        // Exactly the size declared: a file that shrank meanwhile is padded.
        for (qint64 left = size; ok && left > 0;) {
            if (cancel.load()) {
                fail(Cancelled, item.path);
                break;
            }
            const qint64 wanted = qMin(left, READ_BLOCK);
            qint64 got = file.read(block.data(), wanted);
            if (got <= 0) {
                std::fill(block.begin(), block.begin() + int(wanted), '\0');
                got = wanted;
            }
            ok = archive_write_data(zip, block.constData(), size_t(got)) == la_ssize_t(got);
            left -= got;
        }
        if (result.error_code != NoError)
            break;
        if (!ok || archive_write_finish_entry(zip) != ARCHIVE_OK) {
            fail(ArchiveWriteFailed, item.path);
            break;
        }
    }
    if (archive_write_close(zip) != ARCHIVE_OK && result.error_code == NoError)
        fail(ArchiveWriteFailed, QString::fromUtf8(archive_error_string(zip)));
    archive_write_free(zip);
    if (result.error_code != NoError)
        result.archive.clear();
}

} // namespace ZCore
