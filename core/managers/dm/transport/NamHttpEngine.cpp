#include "NamHttpEngine.h"

#include "core/common/ZAssert.h"
#include "core/managers/dm/transport/BridgePayloadCodec.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace ZData::Transport {

namespace {

const char* const PING_PATH = "/ping";

bool isAcceptableStatus(int status)
{
    return (status >= 200 && status <= 399) || status == 404;
}

QString hexPreview(const QByteArray& bytes, int count)
{
    return QString::fromLatin1(bytes.left(count).toHex(' '));
}

} // namespace

NamHttpEngine::NamHttpEngine(int max_head_bytes, int max_body_bytes, QObject* parent)
    : QObject(parent)
    , _maxHeadBytes(max_head_bytes)
    , _maxBodyBytes(max_body_bytes)
{
}

void NamHttpEngine::init()
{
    delete _manager;
    _manager = new QNetworkAccessManager(this);
}

void NamHttpEngine::release()
{
    delete _manager;
    _manager = nullptr;
}

QNetworkRequest NamHttpEngine::buildRequest() const
{
    QNetworkRequest request;
    request.setRawHeader("User-Agent", "Go-http-client/1.1");
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& header : _settings.headers)
        request.setRawHeader(header.first, header.second);
    request.setTransferTimeout(_settings.timeoutMs);
    return request;
}

bool NamHttpEngine::send(const QByteArray& payload)
{
    if (!Z_ASSERT_PTR(_manager))
        return false;
    QNetworkRequest request = buildRequest();
    QUrl url(_settings.baseUrl + _settings.endpoint);
    const QByteArray key = _settings.payloadKey.toUtf8();
    QByteArray body;
    if (_settings.httpGet) {
        QUrlQuery query(url);
        query.addQueryItem(_settings.payloadKey,
                           QString::fromLatin1(BridgePayloadCodec::queryValue(_settings.postMode, payload)));
        url.setQuery(query);
    } else if (_settings.postMode == BridgePayloadCodec::POST_MULTIPART) {
        const QByteArray boundary = "----QuenlinBoundary" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
        body = BridgePayloadCodec::multipartBody(key, boundary, payload);
    } else {
        const BridgePayloadCodec::TBody post = BridgePayloadCodec::postBody(_settings.postMode, key, payload);
        request.setHeader(QNetworkRequest::ContentTypeHeader, post.contentType);
        body = post.body;
    }
    request.setUrl(url);

    dropCurrent();

    const QString preview = hexPreview(payload, 32);
    if (_settings.httpGet)
        logDebug(QStringLiteral("[TCP] >> write(): GET %1, bytes=%2, payload_preview=%3")
                     .arg(url.toString(QUrl::FullyEncoded), QString::number(payload.size()), preview));
    else
        logDebug(QStringLiteral("[TCP] >> write(): POST %1%2, bytes=%3, payload_preview=%4")
                     .arg(_settings.baseUrl, _settings.endpoint, QString::number(payload.size()), preview));

    watchReply(_settings.httpGet ? _manager->get(request) : _manager->post(request, body));
    return true;
}

void NamHttpEngine::sendFollowUpGet()
{
    if (!Z_ASSERT_PTR(_manager))
        return;
    QNetworkRequest request = buildRequest();
    QUrl url(_settings.baseUrl + _settings.receiveEndpoint);
    if (!_settings.receiveQuery.isEmpty())
        url.setQuery(_settings.receiveQuery);
    request.setUrl(url);
    dropCurrent();
    logDebug(QStringLiteral("[TCP] >> follow-up GET: ") + url.toString(QUrl::FullyEncoded));
    watchReply(_manager->get(request));
}

void NamHttpEngine::sendKeepAlive()
{
    if (!_manager)
        return;
    QNetworkRequest request = buildRequest();
    request.setUrl(QUrl(_settings.baseUrl + QLatin1String(PING_PATH)));
    QNetworkReply* reply = _manager->get(request);
    // The body is not wanted; do not let a chatty peer fill memory with it.
    reply->setReadBufferSize(_maxHeadBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && !isAcceptableStatus(status)) {
            emit signalError(QStringLiteral("Keep-alive failed"));
            logWarning(QStringLiteral("[TCP] << keep-alive failed, httpStatus=%1: %2").arg(status).arg(reply->errorString()));
        }
        reply->deleteLater();
    });
}

void NamHttpEngine::dropCurrent()
{
    if (_reply)
        dropReply(_reply);
}

void NamHttpEngine::watchReply(QNetworkReply* reply)
{
    _reply = reply;
    _firstChunkPending = true;
    reply->setReadBufferSize(_maxBodyBytes);
    connect(reply, &QObject::destroyed, this, [this, reply] {
        _replyBodies.remove(reply);
        if (_reply == reply)
            _reply = nullptr;
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { replyReadyRead(reply); });
    connect(reply, &QNetworkReply::errorOccurred, this,
            [this, reply](QNetworkReply::NetworkError code) { replyError(reply, code); });
}

void NamHttpEngine::dropReply(QNetworkReply* reply)
{
    disconnect(reply, nullptr, this, nullptr);
    _replyBodies.remove(reply);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    if (_reply == reply)
        _reply = nullptr;
}

void NamHttpEngine::replyReadyRead(QNetworkReply* reply)
{
    if (!reply)
        return;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty())
        return;

    // Pieces are kept whole until the reply has finished: half a JSON text
    // decodes to nothing, or to the wrong bytes.
    QByteArray& body = _replyBodies[reply];
    if (body.size() + bytes.size() > _maxBodyBytes) {
        logWarning(QStringLiteral("[TCP] << write(): reply larger than %1 bytes, dropped").arg(_maxBodyBytes));
        dropReply(reply);
        emit signalError(QStringLiteral("Response too large"));
        return;
    }
    body += bytes;

    const QString preview = hexPreview(bytes, 32);
    if (_firstChunkPending) {
        _firstChunkPending = false;
        logFirstChunk(reply, bytes, preview);
    }
    logInfo(QStringLiteral("[TCP] << write(): chunk readyRead bytes=%1, preview=%2, startsWithFrameStart=%3")
                .arg(bytes.size())
                .arg(preview)
                .arg(bytes.at(0) == char(0xAA) ? QStringLiteral("true") : QStringLiteral("false")));
}

void NamHttpEngine::logFirstChunk(QNetworkReply* reply, const QByteArray& bytes, const QString& preview) const
{
    QStringList raw_headers;
    const QList<QNetworkReply::RawHeaderPair> pairs = reply->rawHeaderPairs();
    for (const auto& pair : pairs)
        raw_headers << QString::fromLatin1(pair.first + ": " + pair.second);
    logDebug(QStringLiteral("[TCP] << write(): readyRead bytes=%1, content-type=%2, preview=%3, headers=[%4]")
                 .arg(bytes.size())
                 .arg(QString::fromLatin1(reply->rawHeader("Content-Type")), preview,
                      raw_headers.join(QStringLiteral("; "))));
}

void NamHttpEngine::replyFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString content_type = QString::fromLatin1(reply->rawHeader("Content-Type"));

    QByteArray body = _replyBodies.take(reply);
    const QByteArray rest = reply->readAll();
    if (body.size() + rest.size() <= _maxBodyBytes)
        body += rest;
    // A network failure mid-body leaves it incomplete; an HTTP error status
    // still comes with a whole body.
    const int error = int(reply->error());
    const bool whole = error == QNetworkReply::NoError || (error >= 201 && error <= 299) || (error >= 401 && error <= 499);
    if (!body.isEmpty()) {
        if (whole) {
            const QPair<bool, QByteArray> found = BridgePayloadCodec::extractPayload(
                body, content_type, _settings.payloadKey.toUtf8(),
                _settings.postMode == BridgePayloadCodec::POST_FORM_HEX);
            emit signalPayload(found.first ? found.second : body);
        } else {
            logWarning(QStringLiteral("[TCP] << write(): incomplete body dropped, bytes=%1, err=%2")
                           .arg(body.size())
                           .arg(reply->errorString()));
        }
    }

    emit signalReplyEnded(status, isAcceptableStatus(status), content_type, reply->errorString());
    dropReply(reply);
}

void NamHttpEngine::replyError(QNetworkReply* reply, QNetworkReply::NetworkError code)
{
    const QString text = reply ? reply->errorString() : QString();
    if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::RemoteHostClosedError) {
        logInfo(QStringLiteral("[TCP] << write(): non-fatal network error -> ") + text);
    } else {
        emit signalError(QStringLiteral("Network error: %1").arg(text));
        logWarning(QStringLiteral("[TCP] << write(): network error -> ") + text);
    }
    if (reply && _reply == reply)
        _reply = nullptr;
}

void NamHttpEngine::logDebug(const QString& text) const
{
    qDebug().noquote() << _settings.logName << text;
}

void NamHttpEngine::logInfo(const QString& text) const
{
    qInfo().noquote() << _settings.logName << text;
}

void NamHttpEngine::logWarning(const QString& text) const
{
    qWarning().noquote() << _settings.logName << text;
}

} // namespace ZData::Transport
