/*
 * Collects the logs, the settings profiles and an info file, has them zipped in memory and posts
 * the archive as a form. One send runs as a chain of slots: slotSend writes the info file and
 * starts the compressor, slotCompressorFinished posts the archive, and slotRequestSent or
 * slotRequestError ends it. While the compressor works, the process locale is switched and the
 * logger writes no file; endCompressing undoes both and has to run on each way out of that state,
 * the destructor included. The dialog stays disabled from the start of a send until it closes or a
 * failure hands it back for editing.
 */
#include "BugReport.h"

#include "core/common/MemoryZipCompressor.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/AppInfo.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/UI.h"
#include "core/managers/Logger.h"
#include "core/managers/MServer.h"
#include "core/managers/MSettings.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/sm/TNetworkReplyTimeout.h"
#include "ui_BugReport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <clocale>

namespace {

// Every file under the log directory, newest first.
QFileInfoList logFilesNewestFirst(const QString& log_dir)
{
    // The order decides what is sent: slotSend walks this list until its byte budget is spent, so
    // the files at the end are the ones cut or dropped. An empty directory path gives an empty
    // list.
    QFileInfoList files;
    if (log_dir.isEmpty())
        return files;
    // The filter lists files alone, yet the Subdirectories flag still descends into the folders
    // below.
    QDirIterator it(log_dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.append(it.fileInfo());
    }
    // Files of equal time are ordered by name, descending, so that a set of logs written within
    // one timestamp step still has a fixed order. With equal names in different folders too, the
    // stable sort keeps the order of the walk.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime a_time = a.lastModified();
        const QDateTime b_time = b.lastModified();
        return a_time != b_time ? a_time > b_time : a.fileName() > b.fileName();
    });
    return files;
}

} // namespace

BugReport::BugReport(QWidget* parent) : QDialog(parent), _ui(new Ui::BugReportUI)
{
    _ui->setupUi(this);
    loadConnections();
    qWarning().noquote() << tag() << ">> opened bug report dialog";
}

BugReport::~BugReport()
{
    // Closed while the archive was being made: its worker stops before the
    // locale and the log file come back.
    if (_compressing) {
        // The compressor is a direct child of the dialog until its archive is posted, which is how
        // it is found here. Deleting it by hand is needed because QObject would delete the
        // children only after this destructor's body.
        qDeleteAll(findChildren<ZCore::MemoryZipCompressor*>(QString(), Qt::FindDirectChildrenOnly));
        endCompressing();
    }
    delete _ui;
    // The info file stays on disk through failed sends and goes with the dialog.
    if (_info_file.exists())
        _info_file.remove();
}

QString BugReport::tag() const
{
    static const QString the_tag = QStringLiteral("BugReport");
    return the_tag;
}

void BugReport::loadConnections()
{
    // Closing destroys the dialog, so it has to be created with new, and nobody may keep a plain
    // pointer to it past close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    connect(_ui->le_sender_info, &QLineEdit::textChanged, this, &BugReport::slotSenderInfoChanged);
    connect(_ui->b_send, &QPushButton::released, this, &BugReport::slotSend);
    connect(_ui->b_cancel, &QPushButton::released, this, &BugReport::slotCancel);
}

// Sending needs a sender text. The text is not trimmed, so a single space is enough.
void BugReport::slotSenderInfoChanged(const QString& new_text)
{
    const bool blocked = _ui->le_sender_info->blockSignals(true);
    _ui->b_send->setEnabled(!new_text.isEmpty());
    _ui->le_sender_info->blockSignals(blocked);
}

QString BugReport::senderText() const
{
    return QStringLiteral("sender: ") + _ui->le_sender_info->text();
}

// Each call makes a new file named after the current time. The sender is not written here; it
// travels as the form's caption.
bool BugReport::writeInfoFile(QString& error_text)
{
    const QString path = QString(ZCore::Constants::FMT_DIR_NAME_EXT)
                             .arg(ZCore::UtilityModules::Path::appTempDirPath(),
                                  _info_file_name + QLatin1Char('_') + ZCore::UtilityModules::UI::timestampText(),
                                  _info_file_ext);
    // The file of an earlier attempt has to go before _info_file takes the new name, since
    // afterwards nothing would remember the old one and it would stay in the temporary folder.
    if (_info_file.exists())
        _info_file.remove();
    _info_file.setFileName(path);
    if (!_info_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        error_text = _info_file.errorString();
        qWarning().noquote() << tag() << ">> failed to open file for writing: " + path;
        return false;
    }
    QTextStream stream(&_info_file);
    // Without a codec the stream would write in the locale's encoding and the summary could lose
    // characters.
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(false);
    if (stream.status() != QTextStream::Ok) {
        qWarning().noquote() << tag() << ">> failed to target text stream to given file: " + path;
        _info_file.close();
        return true; // the report goes out with the empty file
    }
    const QStringList lines{QStringLiteral("summary:"), _ui->te_summary->toPlainText(), QStringLiteral("---"),
                            QStringLiteral("gathered system info:"),
                            ZCore::UtilityModules::Generics::logAppInfo()};
    // An empty summary still has its own (empty) line.
    stream << lines.join(QLatin1Char('\n')) << '\n';
    // The compressor gets this file by name, so the text has to leave the stream's buffer and the
    // file has to be closed before slotSend goes on.
    stream.flush();
    _info_file.close();
    return true;
}

void BugReport::slotSend()
{
    // Disabling the dialog disables its buttons as well, so a second send can't start while one is
    // running.
    setEnabled(false);
    QString error_text;
    if (!writeInfoFile(error_text) || !_info_file.exists()) {
        qWarning().noquote() << tag() << ">> failed to create info file";
        // Back to editing, with the reason: nothing was started.
        setEnabled(true);
        ZCore::UtilityModules::Dialogs::warning(
            tag() + QStringLiteral(" >> ")
                + qtTrId("ql_bugreport_failed_info_file").arg(_info_file.fileName(), error_text),
            this);
        return;
    }

    auto* compressor = new ZCore::MemoryZipCompressor(this);
    // The newest logs up to the limit; of a file over what is left, its end.
    // Each as it is now: a log that grows meanwhile keeps its beginning.
    const QString log_dir = ZCore::Logger::instance()->logDirPath();
    // Example with the limit of 8 MiB and logs of 5, 4 and 1 MiB, newest first: the first goes in
    // whole and leaves 3 MiB, the second gives its last 3 MiB from offset 1 MiB, and the third is
    // not reached.
    qint64 budget = MAX_LOG_BYTES;
    for (const QFileInfo& log : logFilesNewestFirst(log_dir)) {
        if (budget <= 0)
            break;
        const qint64 size = log.size();
        const qint64 take = qMin(size, budget);
        compressor->addFile(log.absoluteFilePath(),
                            QStringLiteral("logs/") + QDir(log_dir).relativeFilePath(log.absoluteFilePath()),
                            size - take, take);
        budget -= take;
    }
    // The listing leaves out names that are not text: they go under safe names.
    compressor->addFilesNamedNotText(log_dir, QStringLiteral("logs/"), qMax(budget, qint64(0)));
    compressor->setLeftOutListName(QLatin1String(LEFT_OUT_ENTRY));
    const QString profiles_root = ZCore::MSettings::instance()->profilesRootPath();
    if (ZCore::UtilityModules::Path::isDir(profiles_root))
        compressor->addFiles(profiles_root);
    compressor->addFiles(_info_file.fileName());
    connect(compressor, &ZCore::MemoryZipCompressor::finished, this, &BugReport::slotCompressorFinished);
    connect(compressor, &ZCore::MemoryZipCompressor::error, this, &BugReport::slotCompressorError);

    qInfo().noquote() << tag() << ">> compressing bug report data..";
    // From here until endCompressing the log files are not written to while the worker reads them.
    // The message above comes first so that it still reaches the file.
    ZCore::Logger::instance()->suspendFileOutput();
    _compressing = true;
    // setlocale returns a pointer into storage that its next call may overwrite, so the name is
    // copied before the locale changes. The locale belongs to the whole process, not to this
    // dialog.
    _saved_locale = QString::fromUtf8(std::setlocale(LC_ALL, nullptr));
    std::setlocale(LC_ALL, "en_US.UTF-8");
    compressor->start();
}

void BugReport::restoreLocale()
{
    std::setlocale(LC_ALL, _saved_locale.toUtf8().constData());
}

void BugReport::endCompressing()
{
    // Clearing the flag keeps the destructor from restoring a second time. Both compressor slots
    // call this before they log, so their own messages land in the log file again.
    _compressing = false;
    restoreLocale();
    ZCore::Logger::instance()->resumeFileOutput();
}

void BugReport::slotCompressorFinished(QBuffer* archive)
{
    endCompressing();
    qInfo().noquote() << tag() << ">> successfully compressed bug report data";
    if (auto* compressor = qobject_cast<ZCore::MemoryZipCompressor*>(sender())) {
        for (const QString& left_out : compressor->leftOut())
            qWarning().noquote() << tag() << ">> left out of the bug report: " + left_out;
    }
    if (!Z_ASSERT_PTR(archive)) {
        slotCancel();
        return;
    }

    // Ownership is handed down so that the data outlives the upload: the archive belongs to the
    // form, the form and the compressor to the reply, and the reply to the network manager, a
    // child of the dialog.
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart caption;
    caption.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"caption\""));
    caption.setBody(senderText().toUtf8());

    const QString file_name = _archive_name + QLatin1Char('_') + ZCore::UtilityModules::UI::timestampText()
                              + QLatin1Char('.') + _archive_ext;
    QHttpPart document;
    document.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/zip"));
    document.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"document\"; filename=\"%1\"").arg(file_name));
    // The form reads the buffer while the upload runs, so it has to be open for reading. QHttpPart
    // does not take over its device, hence the parent set below.
    archive->open(QIODevice::ReadOnly);
    document.setBodyDevice(archive);
    archive->setParent(multipart);
    multipart->append(document);
    multipart->append(caption);

    const QNetworkRequest request(QUrl(ZData::MServer::instance()->bugReportUrl()));
    auto* manager = new QNetworkAccessManager(this);
    qInfo().noquote() << tag() << ">> sending bug report to the server..";
    QNetworkReply* reply = manager->post(request, multipart);
    multipart->setParent(reply);
    // A server that takes the upload and never answers must not hold the
    // dialog: silence in both directions for the time-out ends it.
    new ZData::SM::TNetworkReplyTimeout(reply, ZData::TLinkTiming::scaled(ZData::TLinkTiming::SERVER_REPLY_TIMEOUT_MS),
                                        ZData::SM::TNetworkReplyTimeout::ACTION_ABORT);
    if (auto* compressor = qobject_cast<ZCore::MemoryZipCompressor*>(sender()))
        compressor->setParent(reply);
    connect(reply, &QNetworkReply::finished, this, &BugReport::slotRequestSent);
    connect(reply, &QNetworkReply::errorOccurred, this, &BugReport::slotRequestError);
}

// Without an archive there is nothing to post, so the dialog closes after the warning, unlike a
// failed send, which returns to editing.
void BugReport::slotCompressorError(short error_code, const QString& archive_path)
{
    endCompressing();
    const QString text = tag() + QStringLiteral(" >> ")
                         + qtTrId("ql_bugreport_failed_compress")
                               .arg(archive_path, ZCore::MemoryZipCompressor::errorCodeText(error_code));
    ZCore::UtilityModules::Dialogs::warning(text);
    if (auto* compressor = qobject_cast<ZCore::MemoryZipCompressor*>(sender()))
        compressor->deleteLater();
    slotCancel();
}

// A reply without a network error counts as delivered, whatever its body says; the body is only
// logged. Qt reports HTTP error statuses as network errors, so those take the other path.
void BugReport::slotRequestSent()
{
    auto* network_reply = qobject_cast<QNetworkReply*>(sender());
    if (Z_ASSERT_PTR(network_reply)) {
        if (network_reply->error() != QNetworkReply::NoError)
            return; // the error path has run already
        qInfo().noquote() << tag() << ">> got reply from telegram bot: " + QString::fromUtf8(network_reply->readAll());
        network_reply->close();
        network_reply->deleteLater();
    }
    slotCancel();
}

void BugReport::slotRequestError(QNetworkReply::NetworkError error)
{
    QString reason = qt_error_string(error);
    if (auto* network_reply = qobject_cast<QNetworkReply*>(sender())) {
        reason = network_reply->errorString();
        qWarning().noquote() << tag() << ">> failed to get reply: " + reason;
        // Qt emits finished after errorOccurred. Cutting the connections first keeps
        // slotRequestSent from running for this reply, and deleteLater is used because the reply
        // is still delivering its signal.
        disconnect(network_reply, nullptr, this, nullptr);
        network_reply->close();
        network_reply->deleteLater();
    } else {
        qWarning().noquote() << tag() << ">> failed to get reply, qt_error_string says: " + reason;
    }
    reportSendingFailed(reason);
}

// Back to editing, with the reason: the user may send again or cancel.
void BugReport::reportSendingFailed(const QString& reason)
{
    setEnabled(true);
    ZCore::UtilityModules::Dialogs::warning(
        tag() + QStringLiteral(" >> ") + qtTrId("ql_bugreport_failed_send").arg(reason), this);
}

void BugReport::slotCancel()
{
    qWarning().noquote() << tag() << ">> closed bug report dialog";
    close();
}
