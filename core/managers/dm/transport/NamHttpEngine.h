#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;

namespace ZData::Transport {

// The HTTP bridge through the Qt network access manager: sends a payload as
// a GET query item or a POST body, the follow-up GET to the receive endpoint
// and the keep-alive ping, and collects each reply's body until it has
// finished. What to do with a finished reply is left to the owner.
class NamHttpEngine : public QObject {
    Q_OBJECT
public:
    struct TSettings {
        QString logName;
        QString baseUrl;
        QString endpoint;
        QString receiveEndpoint;
        QString receiveQuery;
        QString payloadKey;
        int postMode = 0;
        bool httpGet = false;
        int timeoutMs = 5000;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    NamHttpEngine(int max_head_bytes, int max_body_bytes, QObject* parent = nullptr);

    void setSettings(const TSettings& settings) { _settings = settings; }
    // A fresh manager; the one before, and its replies, are deleted.
    void init();
    bool hasManager() const { return _manager != nullptr; }
    // Deletes the manager (its network thread ends); init() makes a new one.
    void release();

    // False when there is no manager to send with.
    bool send(const QByteArray& payload);
    void sendFollowUpGet();
    void sendKeepAlive();
    // Gives up the current reply; its cancellation is no failure to report.
    void dropCurrent();

    // The standard request headers, the configured ones and the time-out.
    QNetworkRequest buildRequest() const;

    // The reply's signals, also reachable through the transport's slots.
    void replyReadyRead(QNetworkReply* reply);
    void replyFinished(QNetworkReply* reply);
    void replyError(QNetworkReply* reply, QNetworkReply::NetworkError code);

signals:
    // Device bytes (or the whole body when no payload is found in it) of a
    // reply that finished with a whole body.
    void signalPayload(const QByteArray& bytes);
    // A reply finished; sent after its payload and before it is deleted.
    void signalReplyEnded(int status, bool acceptable, const QString& content_type, const QString& error_text);
    void signalError(const QString& text);

private:
    void watchReply(QNetworkReply* reply);
    void dropReply(QNetworkReply* reply);
    void logFirstChunk(QNetworkReply* reply, const QByteArray& bytes, const QString& preview) const;

    void logDebug(const QString& text) const;
    void logInfo(const QString& text) const;
    void logWarning(const QString& text) const;

    const int _maxHeadBytes;
    const int _maxBodyBytes;
    TSettings _settings;
    QNetworkAccessManager* _manager = nullptr;
    QNetworkReply* _reply = nullptr;
    bool _firstChunkPending = false;
    // Bodies of replies, decoded once the reply has finished.
    QHash<QNetworkReply*, QByteArray> _replyBodies;
};

} // namespace ZData::Transport
