#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The update server as the application meets it: form-encoded POSTs to
// "update.php" on a loopback HTTP server. A request with only the device
// number asks for the actual version, one with the device type for the
// firmware image, one with the device's version reports it. Replies are
// "#OK: " and the version, "#OK: " and two skipped characters before the
// Base64 image, "#OK: " for a report, or "#Error: " and a code. Other paths
// get 404.
class FakeUpdateServer {
public:
    enum class Kind { ActualVersion, Image, ReportVersion, Other };

    FakeUpdateServer();
    ~FakeUpdateServer();

    bool listen();
    // "127.0.0.1:<port>", the host the application is pointed at.
    QString address() const;
    LoopbackHttpServer& http() { return _http; }

    void setActualVersion(const QString& text);
    void setImage(const QByteArray& image);
    // Image requests are answered "#Error: <code>" instead (0: the image again).
    void setImageError(int code);
    // The next n image replies are held back until releaseImageReplies.
    void holdImageReplies(int n);
    // Writes the first max replies held back (-1: all).
    int releaseImageReplies(int max = -1);

    int requestCount(Kind kind) const;
    // The device versions reported, in order.
    QStringList reportedVersions() const;

    static Kind kindOf(const LoopbackHttpServer::Request& request);
    static QByteArray imageReply(const QByteArray& image);

private:
    struct State {
        mutable QMutex mutex;
        QString actual_version = QStringLiteral("1.0.0");
        QByteArray image;
        int image_error = 0;
        int hold_images = 0;
    };

    LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request);

    // Read by the handler on the server thread.
    State _state;
    LoopbackHttpServer _http;
};

} // namespace TestSupport
