#include "NetworkFileFetcher.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/HashCheck.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/sm/TNetworkReplyTimeout.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace ZData {
namespace SM {

NetworkFileFetcher::NetworkFileFetcher() : _net_manager(new QNetworkAccessManager) {}

NetworkFileFetcher::~NetworkFileFetcher()
{
    delete _net_manager;
    _file.close();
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
    _file.setFileName(file_path);
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << tag() << ">> failed to use given path as an output file: " + file_path;
        return;
    }
    _file.close();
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
        _output_device->close();
        if (written == body.size()) {
            emit signalFinished();
            return;
        }
        qWarning().noquote() << tag() << ">> failed to write downloaded data: " + _output_device->errorString();
        emit signalFailed();
        return;
    }
    qWarning().noquote() << tag() << ">> failed to correctly download file.";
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
    emit signalFailed();
}

} // namespace SM
} // namespace ZData
