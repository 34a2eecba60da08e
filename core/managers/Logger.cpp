#include "Logger.h"

#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/UI.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>
#include <atomic>

namespace ZCore {

namespace {

const char* const kFilterRules = "*.debug=false";
const char* const kMessagePattern =
    "[ %{time process} ][ %{if-debug}  DEBUG  %{endif}%{if-info}  INFO   %{endif}%{if-warning} WARNING "
    "%{endif}%{if-critical} CRITICAL%{endif}%{if-fatal}  FATAL  %{endif} ]: %{message}";
const char* const kCriticalTitle = "Critical error";

// The logger whose handler is installed (the singleton in the application).
std::atomic<Logger*> g_handler_owner{nullptr};

// Set while a thread holds the file mutex inside the handler: a message that
// Qt itself logs from there must not lock the mutex again.
thread_local bool t_in_file_section = false;

struct FileSectionMark {
    FileSectionMark() { t_in_file_section = true; }
    ~FileSectionMark() { t_in_file_section = false; }
};

} // namespace

Logger::Logger()
    : _log_dir_name(QStringLiteral("logs"))
    , _log_ext(QStringLiteral("log"))
    , _running_total(0)
    , _previous_handler(qInstallMessageHandler(nullptr))
    , _primary_instance(false)
{
    // Only init takes the handler over: a logger that is made (for its
    // signal, say) but not initialised leaves the installed one in place.
    qInstallMessageHandler(_previous_handler);
}

Logger::~Logger()
{
    // Nothing may reach this object once it is gone (the singleton dies at
    // exit, and other destructors may still log): when init installed ours,
    // the handler it replaced comes back.
    Logger* self = this;
    if (g_handler_owner.compare_exchange_strong(self, nullptr))
        qInstallMessageHandler(_previous_handler);

    QMutexLocker lock(&_mutex);
    _stream.flush();
    if (!_primary_instance && !_file.fileName().isEmpty()) {
        // Only the file name is marked; a ".log" inside a directory name stays.
        const QFileInfo info(_log_file_path);
        const QString name = info.fileName().replace(QLatin1Char('.') + _log_ext,
                                                     QStringLiteral(".secondary-") + _log_ext);
        const QString secondary_path = info.dir().filePath(name);
        if (_file.rename(secondary_path))
            _log_file_path = secondary_path;
    }
    _stream.setDevice(nullptr);
    _file.close();
}

QString Logger::tag() const
{
    return QStringLiteral("Logger");
}

bool Logger::init()
{
    QLoggingCategory::setFilterRules(QLatin1String(kFilterRules));
    qSetMessagePattern(QLatin1String(kMessagePattern));

    qDebug().noquote() << tag() << ">> ZCore::Logger::init..";
    initPaths();
    if (!initDirs())
        return false;
    if (!initFiles())
        return false;

    {
        QMutexLocker lock(&_mutex);
        if (!attachStream()) {
            const QTextStream::Status status = _stream.status();
            lock.unlock();
            UtilityModules::Dialogs::criticalWithTitle(
                QStringLiteral("failed to create logger text stream: ") + QString::number(status),
                QLatin1String(kCriticalTitle), nullptr);
            return false;
        }
    }

    g_handler_owner.store(this);
    qInstallMessageHandler(&Logger::messageHandler);

    initCleanup();
    return true;
}

void Logger::initPaths()
{
    const QString app_data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QMutexLocker lock(&_mutex);
    _log_dir_path = Constants::FMT_DIR_NAME.arg(app_data, _log_dir_name);
    // Another process started in the same second must not truncate our file.
    _log_file_path = freshLogFilePath(_log_dir_path, UtilityModules::UI::timestampText());
}

bool Logger::initDirs()
{
    qDebug().noquote() << tag() << ">> ZCore::Logger::initDirs..";
    const QString dir = logDirPath();
    if (UtilityModules::Path::createDir(dir, QStringLiteral("LOG_DIR")))
        return true;
    UtilityModules::Dialogs::criticalWithTitle(QStringLiteral("failed to create dir used to store logs at: ") + dir,
                                               QLatin1String(kCriticalTitle), nullptr);
    return false;
}

bool Logger::initFiles()
{
    qDebug().noquote() << tag() << ">> ZCore::Logger::initFiles..";
    bool opened = false;
    QString path;
    {
        QMutexLocker lock(&_mutex);
        path = _log_file_path;
        _file.setFileName(path);
        opened = _file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    if (!opened) {
        UtilityModules::Dialogs::criticalWithTitle(QStringLiteral("failed to create log file at: ") + path,
                                                   QLatin1String(kCriticalTitle), nullptr);
        return false;
    }
    qInfo().noquote() << tag() << ">> created [ LOG_FILE ] at: " + path;
    return true;
}

void Logger::initCleanup()
{
    qDebug().noquote() << tag() << ">> ZCore::Logger::initCleanup..";
    QMutexLocker lock(&_mutex);
    const FileSectionMark mark;
    if (QDir(_log_dir_path).exists()) {
        const QFileInfoList listing = logListing();
        const QString current = QFileInfo(_log_file_path).absoluteFilePath();
        for (int i = _limits.file_count; i < listing.size(); ++i) {
            // A clock set back leaves older files "newer" than ours; ours stays anyway.
            if (listing.at(i).absoluteFilePath() != current)
                QFile::remove(listing.at(i).absoluteFilePath());
        }
    }
    trimLocked();
}

QFileInfoList Logger::logListing() const
{
    // Files marked secondary at exit are logs all the same: they count
    // towards both limits and go, oldest first, like the others.
    const QDir dir(_log_dir_path);
    return dir.entryInfoList(QStringList{QStringLiteral("*.") + _log_ext, QStringLiteral("*.secondary-") + _log_ext},
                             QDir::Files | QDir::NoSymLinks | QDir::Writable | QDir::NoDotAndDotDot,
                             QDir::Time);
}

void Logger::trimToSizeLimit()
{
    QMutexLocker lock(&_mutex);
    const FileSectionMark mark;
    trimLocked();
}

void Logger::trimLocked()
{
    const QFileInfoList listing = logListing();
    qint64 sum = 0;
    for (const QFileInfo& info : listing)
        sum += info.size();

    const QString current = QFileInfo(_log_file_path).absoluteFilePath();
    for (int i = listing.size() - 1; i >= 0; --i) {
        if (sum <= _limits.total_size)
            break;
        const QFileInfo& info = listing.at(i);
        if (info.absoluteFilePath() == current)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            sum -= info.size();
    }
    _running_total = sum;
}

void Logger::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (Logger* logger = g_handler_owner.load())
        logger->handleMessage(type, context, text);
}

void Logger::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (_previous_handler)
        _previous_handler(type, context, text);

    const QString line = qFormatLogMessage(type, context, text);
    emit signalNewMessage(line);

    if (!t_in_file_section) {
        QMutexLocker lock(&_mutex);
        const FileSectionMark mark;
        if (_file.isOpen()) {
            const qint64 line_size = line.toUtf8().size() + 1;
            bool writable = true;
            const qint64 size = _file.size();
            if (size > 0 && size + line_size > _limits.rotation_size) {
                rotateFile();
                writable = _file.isOpen();
            }
            if (writable) {
                if (_running_total + line_size > _limits.total_size)
                    trimLocked();
                const qint64 size_before = _file.size();
                _stream << line << '\n';
                _stream.flush();
                _running_total += _file.size() - size_before;
                if (_running_total > _limits.total_size)
                    trimLocked();
            }
        }
    }

    if (type == QtCriticalMsg || type == QtFatalMsg)
        openMessageBox(type, text);
}

void Logger::openMessageBox(QtMsgType type, const QString& text) const
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto show = [type, text]() {
        if (type == QtFatalMsg)
            UtilityModules::Dialogs::fatal(text, nullptr);
        else
            UtilityModules::Dialogs::critical(text, nullptr);
    };
    // Widgets live on the GUI thread only: a message from any other thread
    // gets its box there, at the next turn of the event loop.
    // On the GUI thread too, a running event loop gets the box at its next
    // turn: Qt prints whatever is logged inside a message handler straight to
    // stderr, so a box opened here would keep the box's own result line and
    // every message logged while it is open out of the file and the log
    // window. A fatal box must come before the process ends, and before the
    // event loop runs nothing would show a posted box.
    QThread* gui_thread = app->thread();
    if (QThread::currentThread() == gui_thread && (type == QtFatalMsg || gui_thread->loopLevel() == 0))
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

bool Logger::attachStream()
{
    _stream.resetStatus();
    _stream.setDevice(&_file);
    _stream.setCodec("UTF-8");
    _stream.setGenerateByteOrderMark(false);
    return _stream.status() == QTextStream::Ok;
}

bool Logger::rotateFile()
{
    _stream.flush();
    _stream.setDevice(nullptr);
    _file.close();

    const QString archive_path = archivePathFor(_log_file_path);
    if (!QFile::rename(_log_file_path, archive_path)) {
        // Keep logging into the old file; the next message tries again.
        if (_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            attachStream();
        return false;
    }

    _log_file_path = freshLogFilePath(_log_dir_path, UtilityModules::UI::timestampText());
    _file.setFileName(_log_file_path);
    if (_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return attachStream();
    if (_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        attachStream();
    return false;
}

QString Logger::archivePathFor(const QString& file_path) const
{
    const QFileInfo info(file_path);
    const QString base = info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString candidate = info.dir().filePath(
            QStringLiteral("%1.archive-%2.%3").arg(base, QString::number(n), _log_ext));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString Logger::freshLogFilePath(const QString& dir, const QString& stamp) const
{
    QString path = Constants::FMT_DIR_NAME_EXT.arg(dir, stamp, _log_ext);
    for (int n = 1; QFileInfo::exists(path); ++n) {
        const QString middle = QStringLiteral("%1-rotation-%2").arg(stamp, QString::number(n));
        path = Constants::FMT_DIR_NAME_EXT.arg(dir, middle, _log_ext);
    }
    return path;
}

void Logger::suspendFileOutput()
{
    QMutexLocker lock(&_mutex);
    const FileSectionMark mark;
    _stream.flush();
    _stream.setDevice(nullptr);
    _file.close();
}

void Logger::resumeFileOutput()
{
    QMutexLocker lock(&_mutex);
    const FileSectionMark mark;
    // A resume without a suspend, or before init, has nothing to reopen.
    if (_file.isOpen() || _file.fileName().isEmpty())
        return;
    if (_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        attachStream();
}

void Logger::setPrimaryInstance(bool primary)
{
    QMutexLocker lock(&_mutex);
    _primary_instance = primary;
}

QString Logger::logDirPath() const
{
    QMutexLocker lock(&_mutex);
    return _log_dir_path;
}

QString Logger::logFilePath() const
{
    QMutexLocker lock(&_mutex);
    return _log_file_path;
}

Logger::Limits Logger::limits() const
{
    QMutexLocker lock(&_mutex);
    return _limits;
}

void Logger::setLimits(const Limits& limits)
{
    QMutexLocker lock(&_mutex);
    _limits = limits;
}

} // namespace ZCore
