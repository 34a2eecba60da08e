#include "NetworkFileFetcher.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/HashCheck.h"
#include "core/common/modules/SafeWrite.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/sm/TNetworkReplyTimeout.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace ZData {
namespace SM {

NetworkFileFetcher::NetworkFileFetcher() : _net_manager(new QNetworkAccessManager) {}

NetworkFileFetcher::~NetworkFileFetcher()
{
    delete _net_manager;
    ZCore::UtilityModules::SafeWrite::discard(_file);
}

QString NetworkFileFetcher::tag() const
{
    static const QString the_tag = QStringLiteral("NetworkFileFetcher");
    return the_tag;
}

void NetworkFileFetcher::setUseTimeout(bool use_timeout)
{
    _use_timeout = use_timeout;
}

void NetworkFileFetcher::fetchToFileChecked(const QString& url, const QByteArray& expected_hash,
                                            const QString& file_path)
{
    _expected_hash = expected_hash;
    fetchToFile(url, file_path);
}

void NetworkFileFetcher::fetchToFile(const QString& url, const QString& file_path)
{
    if (file_path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given file path is empty";
        return;
    }
    // Emptied at once: until a complete download replaces it, the file holds nothing.
    QFile target(file_path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << tag() << ">> failed to use given path as an output file: " + file_path;
        return;
    }
    target.close();
    _file.setFileName(file_path);
    fetch(url, &_file);
}

void NetworkFileFetcher::fetch(const QString& url, QIODevice* output_device)
{
    if (_current_reply) {
        Z_ASSERT(false);
        return;
    }
    if (!Z_ASSERT_PTR(output_device))
        return;
    _output_device = output_device;
    if (!_output_device->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << tag() << ">> failed to open output device: " + _output_device->errorString();
        return;
    }
    if (!Z_ASSERT_PTR(_net_manager))
        return;
    // No redirect policy: a redirect answer finishes like any other reply.
    _current_reply = _net_manager->get(QNetworkRequest(QUrl(url)));
    if (_use_timeout)
        new TNetworkReplyTimeout(_current_reply, TLinkTiming::scaled(TLinkTiming::SERVER_REPLY_TIMEOUT_MS),
                                 TNetworkReplyTimeout::ACTION_ABORT);
    connect(_current_reply, &QNetworkReply::errorOccurred, this, &NetworkFileFetcher::slotProcessReplyError);
    connect(_current_reply, &QNetworkReply::downloadProgress, this,
            &NetworkFileFetcher::slotProcessReplyDownloadProgress);
    connect(_current_reply, &QNetworkReply::finished, this, &NetworkFileFetcher::slotDownloadFinished);
}

void NetworkFileFetcher::slotProcessReplyDownloadProgress(qint64 received, qint64 total)
{
    emit signalProgress(double(received) / double(total) * 100.0);
}

void NetworkFileFetcher::slotDownloadFinished()
{
    if (!Z_ASSERT_PTR(_current_reply))
        return;
    if (_current_reply->error() != QNetworkReply::NoError)
        return; // the error path has run already
    if (!_output_device || !_output_device->isOpen()) {
        Z_ASSERT(false);
        return;
    }
    const QByteArray body = _current_reply->readAll();
    _current_reply->deleteLater();
    if (_expected_hash.isEmpty()
        || ZCore::UtilityModules::Generics::checkDataHash(body, _expected_hash, QCryptographicHash::Sha256)) {
        const qint64 written = _output_device->write(body);
        QString error = _output_device->errorString();
        bool complete = written == body.size();
        if (_output_device != &_file)
            _output_device->close();
        else if (complete)
            // A short write on a full disk shows only when the buffer is flushed.
            complete = ZCore::UtilityModules::SafeWrite::commit(_file, error);
        else
            ZCore::UtilityModules::SafeWrite::discard(_file);
        if (complete) {
            emit signalFinished();
            return;
        }
        qWarning().noquote() << tag() << ">> failed to write downloaded data: " + error;
        emit signalFailed();
        return;
    }
    qWarning().noquote() << tag() << ">> failed to correctly download file.";
    if (_output_device == &_file)
        ZCore::UtilityModules::SafeWrite::discard(_file);
    emit signalFailed();
}

void NetworkFileFetcher::slotProcessReplyError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError) {
        Z_ASSERT(false);
        return;
    }
    if (_current_reply) {
        qWarning().noquote() << tag() << ">> error text: " + _current_reply->errorString();
        _current_reply->deleteLater();
    } else {
        qWarning().noquote() << tag() << ">> reply is empty, but qt_error_string says: " + qt_error_string(error);
    }
    if (_output_device == &_file)
        ZCore::UtilityModules::SafeWrite::discard(_file);
    emit signalFailed();
}

} // namespace SM
} // namespace ZData
