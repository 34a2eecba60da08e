/*
 * Packs files and directories into a zip archive in memory, on a worker thread. The add methods
 * queue items and start() hands a copy of the queue to build(), which expands it into single files
 * and streams them through libarchive into a byte array. The worker shares only the Result and the
 * cancel flag with this object, and the Result is read after the thread has been joined.
 * slotWorkerEnded() then emits either finished or error. Files that can't sensibly be packed are
 * skipped and listed with a reason instead of failing the archive.
 */
#include "MemoryZipCompressor.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ZCore {

namespace {

// The unit of reading, and so also how much is packed between two looks at the cancel flag.
constexpr qint64 READ_BLOCK = 64 * 1024;

// One file to pack, opened through path or, when raw_path is set, through raw_path with path left
// empty.
struct Entry {
    QString path;
    QString name;
    qint64 offset = 0;
    // -1 means up to the end of the file.
    qint64 length = -1;
    QString root;        // canonical directory a symbolic link must not lead out of
    bool listed = false; // found by walking a directory, not named by the caller
    QByteArray raw_path; // a name that is not text: opened by its bytes, never through a link
};

#ifdef Q_OS_UNIX
// The regular files of a directory whose names are not text: Qt's own
// listing leaves them out, since their names would not come back.
QList<QByteArray> namesNotText(const QString& dir)
{
    QList<QByteArray> out;
    const QByteArray dir_raw = QFile::encodeName(dir);
    DIR* handle = ::opendir(dir_raw.constData());
    // A directory that can't be opened counts as having no such names.
    if (!handle)
        return out;
    while (const struct dirent* item = ::readdir(handle)) {
        const QByteArray name(item->d_name);
        // A name is text if decoding and encoding it gives the same bytes. In a UTF-8 locale a
        // lone byte 0xFF decodes to the replacement character, comes back as three other bytes,
        // and is kept here. The file type is not checked until openEntry().
        if (name == "." || name == ".." || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        out.append(name);
    }
    ::closedir(handle);
    return out;
}
#endif

// A name that is not text, as text: every byte outside ASCII percent-encoded.
QString safeName(const QByteArray& raw)
{
    // The percent sign is not among the characters left as they are, so different names stay
    // different: the byte 0xFF after "a" gives "a%FF", while a literal "a%FF" gives "a%25FF".
    return QString::fromLatin1(raw.toPercentEncoding(" !#$&'()+,;=@[]^{}~"));
}

// The files of a directory (not below it) whose names are not text, each
// under a safe name behind the prefix.
void collectNamesNotText(const QString& dir, const QString& prefix, const QString& root, qint64 length,
                         QVector<Entry>& out)
{
#ifdef Q_OS_UNIX
    const QByteArray dir_raw = QFile::encodeName(QDir(dir).absolutePath());
    // Only the name in the archive is encoded; raw_path keeps the original bytes, without which
    // the file could not be opened again.
    for (const QByteArray& name : namesNotText(dir))
        out.append({QString(), prefix + safeName(name), 0, length, root, true, dir_raw + '/' + name});
#else
    Q_UNUSED(dir)
    Q_UNUSED(prefix)
    Q_UNUSED(root)
    Q_UNUSED(length)
    Q_UNUSED(out)
#endif
}

// Opens what an entry names; false with the reason it is left out, or an
// empty reason when the file cannot be read at all.
bool openEntry(const Entry& entry, QFile& file, qint64& mtime, QString& left_out)
{
    if (entry.raw_path.isEmpty()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        mtime = QFileInfo(file).lastModified().toSecsSinceEpoch();
        return true;
    }
#ifdef Q_OS_UNIX
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps a pipe
    // without a writer from blocking the worker. The type is then checked on the open descriptor,
    // so the file checked is the file read.
    const int fd = ::open(entry.raw_path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        left_out = QStringLiteral("not a regular file");
        return false;
    }
    mtime = qint64(info.st_mtime);
    // AutoCloseHandle passes the descriptor to the QFile, which closes it; without the flag it
    // would stay open.
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    Q_UNUSED(file)
    Q_UNUSED(mtime)
    left_out = QStringLiteral("not a regular file");
    return false;
#endif
}

// Why a file is left out of the archive; empty when it is taken.
QString leftOutReason(const Entry& entry)
{
    if (!entry.raw_path.isEmpty())
        return QString(); // opened without following a link
    const QFileInfo info(entry.path);
    if (info.isSymLink()) {
        // The canonical path is empty for a dangling link. The slash after the root keeps a
        // sibling out: with root /data/logs, a target in /data/logs2 doesn't match.
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || !target.startsWith(entry.root + QLatin1Char('/')))
            return QStringLiteral("a symbolic link leading out of ") + entry.root;
    }
    // A listed file may vanish before its turn and is then only noted. One that is not listed goes
    // on to openEntry(), where its absence fails the archive.
    if (entry.listed && !info.exists())
        return QStringLiteral("it is gone");
    // A pipe would block the worker in open() for good, a socket fail the whole archive.
    if (entry.listed && !info.isFile())
        return QStringLiteral("not a regular file");
    return QString();
}

// The size goes into the header before any data, so build() must write exactly that many bytes.
// Entries are stored as regular files with mode 0644, whatever the source has. The caller frees
// the entry.
struct archive_entry* newEntry(const QString& name, qint64 size, qint64 mtime)
{
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    archive_entry_set_size(entry, size);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, mtime, 0);
    return entry;
}

// libarchive's write callback: client_data is the archive's byte array, and returning the full
// length reports the block as written.
la_ssize_t appendToArray(struct archive*, void* client_data, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client_data)->append(static_cast<const char*>(buffer), int(length));
    return la_ssize_t(length);
}

// Breadth-first: the plain files of a directory as the file system lists
// them, then its subdirectories in the order found.
void collectDirectory(const QString& root, QVector<Entry>& out)
{
    // Entry names start with the directory's own name: for /data/logs, the file /data/logs/a/b.txt
    // becomes "logs/a/b.txt". Directories get no entries, so an empty one leaves no trace.
    const QDir root_dir(root);
    const QString root_name = root_dir.dirName();
    const QString canonical_root = root_dir.canonicalPath();
    QQueue<QString> pending;
    pending.enqueue(root_dir.absolutePath());
    while (!pending.isEmpty()) {
        const QDir dir(pending.dequeue());
        // QDir::System also brings in dangling links, pipes and sockets, so that leftOutReason()
        // can name them in the list.
        const QFileInfoList files =
            dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& file : files)
            out.append({file.absoluteFilePath(),
                        root_name + QLatin1Char('/') + root_dir.relativeFilePath(file.absoluteFilePath()), 0, -1,
                        canonical_root, true, QByteArray()});
        // For the root itself this is ".", which must not get into the names: the prefix is
        // "logs/" there and "logs/a/" one level down.
        const QString relative = root_dir.relativeFilePath(dir.absolutePath());
        collectNamesNotText(dir.absolutePath(),
                            root_name + QLatin1Char('/') + (relative == QLatin1String(".") ? QString() : relative + QLatin1Char('/')),
                            canonical_root, -1, out);
        // Links to directories are not followed, which keeps the walk inside the root and free of
        // loops.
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
        // The flag is read only in the block loop of build(), so the wait also lasts through a
        // directory walk under way. A QThread must not be deleted while it runs.
        _cancel->store(true);
        _thread->wait(); // the worker checks the flag between blocks
        delete _thread;
    }
}

void MemoryZipCompressor::addFiles(const QString& path)
{
    // Takes a file or a directory. Not being listed, a path that doesn't exist fails the whole
    // archive.
    _items.append({path, QString(), 0, -1, false, false});
}

void MemoryZipCompressor::addFile(const QString& path, const QString& entry_name, qint64 offset, qint64 length)
{
    // Listed, so a file that is missing by then is noted as left out and the rest is still packed.
    _items.append({path, entry_name, offset, length, true, false});
}

void MemoryZipCompressor::addFilesNamedNotText(const QString& dir, const QString& entry_prefix, qint64 length)
{
    _items.append({dir, entry_prefix, 0, length, true, true});
}

void MemoryZipCompressor::setLeftOutListName(const QString& entry_name)
{
    _left_out_name = entry_name;
}

// Holds the result of the last run that ended, failed runs included; during a run it still shows
// the one before.
QStringList MemoryZipCompressor::leftOut() const
{
    return _left_out;
}

bool MemoryZipCompressor::isRunning() const
{
    // Stays true until slotWorkerEnded() has run, even if the worker is already done.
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
    // The worker gets copies and shared pointers, never this object, so items added during a run
    // wait for the next start(). The queue is not emptied here.
    const QVector<Item> items = _items;
    const QString left_out_name = _left_out_name;
    std::shared_ptr<Result> result = _result;
    std::shared_ptr<std::atomic<bool>> cancel = _cancel;
    _thread = QThread::create(
        [items, left_out_name, result, cancel] { build(items, left_out_name, *result, *cancel); });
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
    // Cleared before the signals go out, so a receiver can call start() again from its slot. The
    // local result pointer keeps this run's data alive meanwhile.
    _thread = nullptr;
    const std::shared_ptr<Result> result = std::move(_result);
    _left_out = result->left_out;
    if (result->error_code != NoError) {
        emit error(result->error_code, result->error_path);
        return;
    }
    // The buffer belongs to this object and is handed over unopened; the receiver has to open it
    // before reading.
    auto* archive = new QBuffer(this);
    archive->setData(result->archive);
    emit finished(archive);
}

void MemoryZipCompressor::build(const QVector<Item>& items, const QString& left_out_name, Result& result,
                                const std::atomic<bool>& cancel)
{
    auto fail = [&result](short code, const QString& path) {
        result.error_code = code;
        result.error_path = path;
        result.archive.clear();
    };

    QVector<Entry> entries;
    for (const Item& item : items) {
        const QFileInfo info(item.path);
        // A dangling link doesn't exist for QFileInfo, but it is let through so that
        // leftOutReason() can skip it with a reason.
        if (!info.exists() && !info.isSymLink() && !item.listed)
            return fail(FileDoesNotExist, item.path);
        if (item.names_not_text)
            collectNamesNotText(item.path, item.entry_name, info.canonicalFilePath(), item.length, entries);
        else if (info.isDir())
            collectDirectory(item.path, entries);
        else
            entries.append({info.absoluteFilePath(), item.entry_name.isEmpty() ? info.fileName() : item.entry_name,
                            item.offset, item.length, info.absoluteDir().canonicalPath(), item.listed, QByteArray()});
    }

    struct archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_zip_set_compression_deflate(zip);
    // Asks libarchive not to pad the output to a full block.
    archive_write_set_bytes_in_last_block(zip, 1);
    if (archive_write_open(zip, &result.archive, nullptr, appendToArray, nullptr) != ARCHIVE_OK) {
        fail(ArchiveWriteFailed, QString::fromUtf8(archive_error_string(zip)));
        archive_write_free(zip);
        return;
    }
    QByteArray block(int(READ_BLOCK), Qt::Uninitialized);
    for (const Entry& item : qAsConst(entries)) {
        const QString reason = leftOutReason(item);
        if (!reason.isEmpty()) {
            result.left_out.append(item.name + QStringLiteral(": ") + reason);
            continue;
        }
        QFile file(item.path);
        qint64 mtime = 0;
        QString not_taken;
        if (!openEntry(item, file, mtime, not_taken)) {
            if (!not_taken.isEmpty()) {
                result.left_out.append(item.name + QStringLiteral(": ") + not_taken);
                continue;
            }
            fail(file.exists() ? FileNotReadable : FileDoesNotExist, item.path);
            break;
        }
        // The part asked for, as far as the file reaches now.
        const qint64 file_size = file.size();
        // With a file of 1000 bytes, offset 900 and length 200 give start 900 and size 100; offset
        // 1200 gives start 1000 and size 0, an empty entry.
        const qint64 start = qBound(qint64(0), item.offset, file_size);
        const qint64 size = item.length >= 0 ? qMin(item.length, file_size - start) : file_size - start;
        file.seek(start);
        struct archive_entry* entry = newEntry(item.name, size, mtime);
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
            // At the end of the file or on a read error, zeros fill the block, so the entry still
            // gets its declared size.
            if (got <= 0) {
                std::fill(block.begin(), block.begin() + int(wanted), '\0');
                got = wanted;
            }
            ok = archive_write_data(zip, block.constData(), size_t(got)) == la_ssize_t(got);
            left -= got;
        }
        // The break on cancel leaves only the block loop; this one ends the loop over the files.
        if (result.error_code != NoError)
            break;
        if (!ok || archive_write_finish_entry(zip) != ARCHIVE_OK) {
            fail(ArchiveWriteFailed, item.path);
            break;
        }
    }
    // Written last, when the reasons are complete, with one line per file; an empty list name or
    // nothing left out means no such entry.
    if (result.error_code == NoError && !left_out_name.isEmpty() && !result.left_out.isEmpty()) {
        const QByteArray text = (result.left_out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        struct archive_entry* entry = newEntry(left_out_name, text.size(), QDateTime::currentSecsSinceEpoch());
        const bool ok = archive_write_header(zip, entry) == ARCHIVE_OK
                        && archive_write_data(zip, text.constData(), size_t(text.size())) == la_ssize_t(text.size())
                        && archive_write_finish_entry(zip) == ARCHIVE_OK;
        archive_entry_free(entry);
        if (!ok)
            fail(ArchiveWriteFailed, left_out_name);
    }
    // Closing writes the zip's central directory, so it can fail on its own. An earlier error is
    // kept.
    if (archive_write_close(zip) != ARCHIVE_OK && result.error_code == NoError)
        fail(ArchiveWriteFailed, QString::fromUtf8(archive_error_string(zip)));
    archive_write_free(zip);
    // Closing may have appended bytes after fail() emptied the array, so it is emptied again.
    if (result.error_code != NoError)
        result.archive.clear();
}

} // namespace ZCore
