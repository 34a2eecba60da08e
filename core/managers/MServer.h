#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace ZApp {
struct TLaunchOptions;
}

namespace ZCore {
class TVersion;
}

namespace ZData {

namespace DM {
class CommandQueueElem;
}

// Client of the update server: the latest firmware version of a device, its
// firmware image, and the version a device reports. Every request is a
// form-encoded POST to one endpoint; a failed request is tried up to three
// times. Several requests may be in flight at once: each keeps its own
// record, and each reply is handled with its own code and message.
class MServer : public QObject, public ZCore::TSingleton<MServer>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<MServer>;

public:
    static constexpr qint64 MAX_REPLY_SIZE = 4 * 1024 * 1024;

    QString tag() const override;
    // Applies the launch options, builds the URLs from the server host
    // (ZCore::TServerHost) and connects the device manager's server
    // commands. May run again: the URLs are rebuilt, nothing is doubled.
    bool init() override;

    // Whoever starts the managers hands the launch options over before
    // init(). Not owned.
    void setLaunchOptions(const ZApp::TLaunchOptions* launch_options);
    // The options handed over, for the pages that follow them; null when none were.
    const ZApp::TLaunchOptions* launchOptions() const { return _launch_options; }

    void requestActualVersion();
    void requestUpdate();
    void sendActualVersion(const ZCore::TVersion& version);

    // State of the reply handled last, valid while signalGotReply is
    // emitted and until the next reply is handled.
    // Its code: an EServerCommands value, -1 before any reply.
    int lastCommand() const;
    // The request kind it answered (GET_UPDATE, GET_ACTUAL_VERSION or
    // SEND_ACTUAL_VERSION), -1 before any reply.
    int lastRequestCommand() const;
    const QString& lastMessage() const;
    // The firmware image of the last successful firmware reply; emptied by
    // a firmware reply without an image and by clearing the cache.
    const QByteArray& updateFile() const;
    QString bugReportUrl() const;

signals:
    void signalSentRequest();
    void signalGotReply();
    void signalDisabledUpdate();

public slots:
    void slotPrepareProcessData(ZData::DM::CommandQueueElem* current_process);
    void slotProcessSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void slotProcessReply();
    // Acts on the reply state set for the reply being handled.
    void handleServerCommand();
    void slotProcessReplyError(QNetworkReply::NetworkError error);

private:
    // One request, kept with its reply while it is in flight.
    struct TRequest {
        int command = -1;
        QUrl url;
        QUrlQuery query; // values stored percent-encoded
        int retry_count = 0;
        quint64 serial = 0; // kept by its retries
        bool oversized = false; // its reply went beyond the bound and was ended
    };
    // What one reply said.
    struct TReply {
        int command = -1;
        int request_command = -1;
        quint64 request_serial = 0;
        QByteArray body;
        QString message;
    };

    MServer();
    ~MServer() override;

    void applyLaunchOptions();
    void initUrls();
    void post(const TRequest& request);
    void extractReplyData(TReply& reply) const;
    void handleReply(const TReply& reply);
    // A firmware request answered after a newer one was posted: its image
    // (or its error) belongs to a request nobody waits for any more.
    bool isSupersededUpdate(int request_command, quint64 serial) const;

    // A post routine: the manager and its thread end before the application object.
    static void endNetworkAtExit();
    static void addField(QUrlQuery& query, const QString& name, const QString& value);
    // The most a reply to the request may bring: a firmware image of the
    // largest plausible size, or a few MiB for anything else.
    static qint64 replyBound(int request_command);
    void slotReplyDataArrived();
    void warnRefused(int request_command) const;
    // The firmware image of a successful firmware reply, decoded into the cache.
    void takeUpdateImage();

    int _last_command = -1;
    QByteArray _last_reply;
    QString _last_message;
    QByteArray _update_file;
    QPointer<QNetworkAccessManager> _network_manager;
    int _last_request_command = -1;
    QHash<QNetworkReply*, TRequest> _requests;
    quint64 _last_serial = 0;
    quint64 _latest_update_serial = 0;

    const ZApp::TLaunchOptions* _launch_options = nullptr;
    QUrl _base_url;
    QUrl _update_url;
    QUrl _bug_report_url;
};

} // namespace ZData
