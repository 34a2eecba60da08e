#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QFile>
#include <QFileInfoList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QtGlobal>

namespace ZCore {

// The process-wide file logger and Qt message handler. Every message goes to
// the handler installed before it, then out as signalNewMessage, then into
// the current log file (rotated at a size limit, old files, secondary ones
// included, pruned by count and total size). Critical and fatal messages
// also open a message box, on the GUI thread.
class Logger : public QObject, public TSingleton<Logger>, public IInitializable {
    Q_OBJECT
    friend class TSingleton<Logger>;

public:
    // Size and count limits of the log files.
    struct Limits {
        qint64 rotation_size = 0x1E00000;   // per file
        qint64 total_size = 0x80000000LL;   // over all log files
        int file_count = 30;                // kept at start-up
    };

    QString tag() const override;
    bool init() override;

    // The installed Qt message handler; reaches the logger that installed it.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    // Deletes old files until the total is within the limit and recounts it.
    void trimToSizeLimit();
    void suspendFileOutput();
    void resumeFileOutput();
    void setPrimaryInstance(bool primary);

    QString logDirPath() const;
    QString logFilePath() const;

    Limits limits() const;
    void setLimits(const Limits& limits);

signals:
    void signalNewMessage(QString new_message);

protected:
    Logger();
    ~Logger() override;

    void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
    // Closes, archives and replaces the current file; mutex held.
    bool rotateFile();
    // First free "<base>.archive-<n>.log" next to the file.
    QString archivePathFor(const QString& file_path) const;
    // "<dir>/<stamp>.log", or the first free "<dir>/<stamp>-rotation-<n>.log".
    QString freshLogFilePath(const QString& dir, const QString& stamp) const;

private:
    void initPaths();
    bool initDirs();
    bool initFiles();
    void initCleanup();
    void trimLocked();
    bool attachStream();
    QFileInfoList logListing() const;
    void openMessageBox(QtMsgType type, const QString& text) const;

    const QString _log_dir_name;
    const QString _log_ext;
    QString _log_dir_path;
    QString _log_file_path;
    QFile _file;
    QTextStream _stream;
    mutable QMutex _mutex;
    qint64 _running_total;
    QtMessageHandler _previous_handler;
    bool _primary_instance;
    Limits _limits;
};

} // namespace ZCore
